/*
 * Cleans raw band text from a reader and checks it character by character against the 34-character
 * template. It then verifies three modulo-10 check digits before cutting bank, branch, clearing
 * code, number, account and the single check characters into the public fields. analisar always
 * clears the fields and the message first, so an empty or failed read never leaves parts from an
 * earlier band. lerBanda chains normalizar into analisar.
 */
#include "cheques/Cmc7.h"

namespace keva {

namespace {

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Blanks and control characters, including the reader's framing bytes.
bool ehControle(QChar c) { return c.unicode() <= 32; }

// Scans inward from both ends over codes 0 to 32, so blanks inside the band are kept; an
// all-control text gives an empty string.
QString aparar(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && ehControle(texto.at(inicio)))
        ++inicio;
    while (fim > inicio && ehControle(texto.at(fim - 1)))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

} // namespace

QString Cmc7::normalizar(const QString &bruto)
{
    QString texto = aparar(bruto);

    // Readers that send only the 30 digits.
    if (texto.size() == 30 && !texto.startsWith(u'<')) {
        // Inserts the four separators around the 8-, 10- and 12-digit groups, so 30 digits become
        // 34 characters in the shape of Modelo.
        texto = u'<' + texto.mid(0, 8) + u'<' + texto.mid(8, 10) + u'>' + texto.mid(18, 12) + u':';
    }
    // Readers that end the band with another symbol.
    if (texto.size() == Tamanho && texto.back() != u':')
        texto.back() = u':';
    return texto;
}

void Cmc7::limpar()
{
    FBanco.clear();
    FAgencia.clear();
    FConta.clear();
    FNumero.clear();
    FComp.clear();
    FCMC7.clear();
    FTipificacao = FDvCCT = FDvBcoAg = FDvCMC7 = u' ';
    erro_.clear();
}

QChar Cmc7::digitoDaSoma(int soma)
{
    // The double modulo keeps the remainder non-negative even for a negative sum. For example,
    // soma 23 gives remainder 3 and digit 7, and soma 30 gives digit 0.
    const int resto = ((soma % 10) + 10) % 10;
    return QChar(u'0' + (10 - resto) % 10);
}

QChar Cmc7::digitoModulo10(QStringView digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        const int produto = (ehDigito(c) ? c.unicode() - u'0' : 0) * peso;
        // A product above 9 adds its two digits, so 7×2=14 adds 5. A non-digit counts as 0.
        soma += produto > 9 ? produto / 10 + produto % 10 : produto;
        peso = peso == 2 ? 1 : 2;
    }
    return digitoDaSoma(soma);
}

int Cmc7::digitosDaConta(int banco)
{
    switch (banco) {
    case 1:
    case 479:
        return 8;
    case 41:
    case 104:
        return 10;
    case 341:
        return 6;
    default:
        return 7;
    }
}

Cmc7::Resultado Cmc7::analisar(const QString &entrada)
{
    limpar();
    // trimmed() drops only whitespace here; stripping other control codes is left to normalizar.
    const QString texto = entrada.trimmed();
    if (texto.isEmpty())
        return Resultado::Vazio;

    if (texto.size() != Tamanho) {
        erro_ = QStringLiteral("Banda CMC7 deve ter 34 caracteres");
        return Resultado::Invalido;
    }
    for (int i = 0; i < Tamanho; ++i) {
        const QChar esperado = Modelo.at(i);
        const QChar c = texto.at(i);
        if (esperado == u'9') {
            if (!ehDigito(c)) {
                erro_ = QStringLiteral("Caracter da posição %1 da Banda deve ser numérico").arg(i + 1);
                return Resultado::Invalido;
            }
        } else if (c != esperado) {
            erro_ = QStringLiteral("Caracter da posição %1 da Banda deve ser %2").arg(i + 1).arg(esperado);
            return Resultado::Invalido;
        }
    }

    // d1..d30: the line without its separators.
    const QString d = texto.mid(1, 8) + texto.mid(10, 10) + texto.mid(21, 12);
    const auto digitos = [&d](int primeiro, int ultimo) {
        return QStringView(d).mid(primeiro - 1, ultimo - primeiro + 1);
    };
    // Check digits in d work in pairs: d8 guards d9–d18, d19 guards d1–d7, and d30 guards d20–d29.
    // Each test runs only when the one before it passed, and every failure gives the same message.
    const bool dv2 = digitoModulo10(digitos(9, 18)) == d.at(8 - 1);
    const bool dv1 = dv2 && digitoModulo10(digitos(1, 7)) == d.at(19 - 1);
    const bool dv3 = dv1 && digitoModulo10(digitos(20, 29)) == d.at(30 - 1);
    if (!dv3) {
        erro_ = QStringLiteral("CMC7 Inválido");
        return Resultado::Invalido;
    }

    // Positions below are 1-based positions of the line.
    const auto trecho = [&texto](int inicio, int tamanho) { return texto.mid(inicio - 1, tamanho); };
    const QString banco = trecho(2, 3);
    // An unknown bank code, or one that is not numeric (toInt gives 0), falls to the 7-digit
    // default.
    const int digitosConta = digitosDaConta(banco.toInt());
    FBanco = banco;
    FAgencia = trecho(5, 4);
    FDvCCT = texto.at(9 - 1);
    FComp = trecho(11, 3);
    FNumero = trecho(14, 6);
    FTipificacao = texto.at(20 - 1);
    FDvBcoAg = texto.at(22 - 1);
    // The account field ends at line position 32 and keeps its rightmost digits. With 8 digits,
    // for example, it spans positions 25 to 32.
    FConta = trecho(33 - digitosConta, digitosConta);
    FDvCMC7 = texto.at(33 - 1);
    FCMC7 = texto;
    return Resultado::Valido;
}

} // namespace keva
