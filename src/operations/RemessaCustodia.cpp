/*
 * Produces custody remittance files and keeps the bank agreements they are sent under. listar
 * reads the cheques deposited on one day into one situation. montar turns them into fixed-width
 * records: one header, one detail per accepted cheque and one trailer, while cheques motivoRecusa
 * rejects go to a separate list. gravar checks the records again with verificar, maps them to
 * Windows-1252 bytes with codificar and only then writes the file, so a bad record never reaches
 * the disk. The Convenio functions read and upsert agreements in the database, and the remembered
 * agreement code is kept in the ini file.
 */
#include "operations/RemessaCustodia.h"

#include "data/ArqIni.h"
#include "data/BancoDados.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <array>

namespace keva::remessa {

namespace {

const QString SecaoIni = QStringLiteral("REMESSA");
const QString ChaveIni = QStringLiteral("CODIGO");

// An empty view also counts as all digits, so callers that need a value test for emptiness first,
// as caminhoArquivo and montar do.
bool soDigitos(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The digits without the leading zeros beyond the field: the same number,
// where cutting to the first n characters would write another.
QString semZerosExcedentes(const QString &texto, int n)
{
    QString s = texto.trimmed();
    // Stops at n characters or at the first non-zero: with n = 3, "00123" becomes "123", "0000"
    // becomes "000", and "1234" stays longer than n for motivoRecusa to refuse.
    while (s.size() > n && s.startsWith(u'0'))
        s.remove(0, 1);
    return s;
}

// zeros pads on the left and keeps the first n characters, e.g. campo("12", 4) gives "0012"; the
// excess zeros are gone first, so that cut never shortens a valid number.
QString campo(const QString &texto, int n) { return zeros(semZerosExcedentes(texto, n), n); }

bool separador(QChar c) { return c == u'-' || c == u'.' || c == u'/' || c.isSpace(); }

} // namespace

QString digitosDoCampo(const QString &texto, bool comDigitoX)
{
    QString s;
    s.reserve(texto.size());
    // Drops the separators only: "1234-5" becomes "12345", and letters stay in place for soDigitos
    // to refuse later.
    for (QChar c : texto)
        if (!separador(c))
            s += c;
    // a check digit X after the number, as banks write it: 0
    if (comDigitoX && s.size() > 1 && (s.back() == u'X' || s.back() == u'x') && soDigitos(QStringView(s).chopped(1)))
        s.back() = u'0';
    return s;
}

namespace {

// With a single record, index 0 is named the header.
QString nomeRegistro(int indice, int quantidade)
{
    if (indice == 0)
        return QStringLiteral("Header de Arquivo");
    if (indice == quantidade - 1)
        return QStringLiteral("Trailler de Arquivo");
    return QStringLiteral("Registro do Arquivo");
}

QString nomeCampoNaFrase(const char *campo) { return QString::fromUtf8(campo); }

// A blank text becomes a null Valor, so an empty branch or account is stored as NULL. Any other
// text goes through toLongLong, so "0123" is stored as 123 and a non-numeric text as 0.
Valor opcional(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return Valor();
    return Valor(t.toLongLong());
}

// A null AGENCIA or CONTA becomes an empty string, the reverse of what opcional does when saving.
Convenio lerLinha(const Linhas &l, int i)
{
    Convenio c;
    c.codigo = int(l.valor(i, QStringLiteral("COD_CON")).inteiro());
    c.banco = l.valor(i, QStringLiteral("COD_BAN")).texto();
    c.nome = l.valor(i, QStringLiteral("NOME")).texto();
    const Valor ag = l.valor(i, QStringLiteral("AGENCIA"));
    c.agencia = ag.ehNulo() ? QString() : ag.texto();
    c.agenciaDv = l.valor(i, QStringLiteral("AGENCIADV")).texto();
    const Valor ct = l.valor(i, QStringLiteral("CONTA"));
    c.conta = ct.ehNulo() ? QString() : ct.texto();
    c.contaDv = l.valor(i, QStringLiteral("CONTADV")).texto();
    return c;
}

// Windows-1252 byte of each character that has one; control characters
// (and the five bytes the code page leaves undefined) have none.
const QHash<char16_t, char> &tabela1252()
{
    // Filled once, on first use, by decoding each byte from 0x20 to 0xFF except 0x7F. A byte is
    // kept only when it decodes to one character outside the C1 control range, so codificar
    // refuses any character that has no byte here.
    static const QHash<char16_t, char> t = [] {
        QHash<char16_t, char> h;
        for (int b = 0x20; b <= 0xFF; ++b) {
            if (b == 0x7F)
                continue;
            const char byte = char(b);
            const QString s = ArqIni::decodificarWindows1252(QByteArrayView(&byte, 1));
            if (s.size() != 1)
                continue;
            const char16_t u = s.at(0).unicode();
            if (u >= 0x80 && u <= 0x9F)
                continue;
            h.insert(u, byte);
        }
        return h;
    }();
    return t;
}

} // namespace

QString sqlListar()
{
    // The day as a range: the date index serves, and a stored time of that
    // day still counts.
    return QStringLiteral(
        " SELECT Cheque.id, Cheque.Banco, Cheque.Agencia, Cheque.Conta, Cheque.Cheque, Cheque.Valor, Cheque.Vencimento,"
        " Cheque.FComp, Cheque.FTipificacao, Cheque.FDvBcoAg, Cheque.FDvCCT, Cheque.FDvCMC7, Cheque.Nome, Cheque.CPF,"
        " Cheque.CNPJ"
        " FROM Cheque INNER JOIN LogCheque ON Cheque.id = LogCheque.ID_CHEQUE"
        " WHERE LogCheque.DataDeposito >= :Dt AND LogCheque.DataDeposito < :DtSeguinte"
        " AND LogCheque.COD_SIT_DESTINO = :CodSitDestino"
        " ORDER BY Cheque.Vencimento, Cheque.Nome, Cheque.Cheque, LogCheque.ID_LOG");
}

std::vector<ChequeRemessa> listar(BancoDados &bd, QDate dataDeposito, int codSitDestino)
{
    const Linhas l = bd.consultar(sqlListar(), Parametros()
                                                   .set(QStringLiteral("Dt"), dataDeposito)
                                                   .set(QStringLiteral("DtSeguinte"), dataDeposito.addDays(1))
                                                   .set(QStringLiteral("CodSitDestino"), codSitDestino));
    std::vector<ChequeRemessa> r;
    r.reserve(size_t(l.quantidade()));
    // texto trims a column; talvez gives nullopt for a null or blank column and otherwise returns
    // the text untrimmed, for cpfCnpj to strip.
    auto texto = [&](int i, const char *coluna) { return l.valor(i, QLatin1String(coluna)).texto().trimmed(); };
    auto talvez = [&](int i, const char *coluna) -> std::optional<QString> {
        const Valor v = l.valor(i, QLatin1String(coluna));
        if (v.ehNulo() || v.texto().trimmed().isEmpty())
            return std::nullopt;
        return v.texto();
    };
    for (int i = 0; i < l.quantidade(); ++i) {
        ChequeRemessa c;
        c.id = l.valor(i, QStringLiteral("id")).inteiro();
        c.banco = texto(i, "Banco");
        c.agencia = texto(i, "Agencia");
        c.conta = texto(i, "Conta");
        c.cheque = texto(i, "Cheque");
        c.valor = l.valor(i, QStringLiteral("Valor")).dinheiro();
        c.vencimento = l.valor(i, QStringLiteral("Vencimento")).dataHora().date();
        c.comp = texto(i, "FComp");
        c.tipificacao = texto(i, "FTipificacao");
        c.dvBcoAg = texto(i, "FDvBcoAg");
        c.dvCCT = texto(i, "FDvCCT");
        c.dvCMC7 = texto(i, "FDvCMC7");
        c.nome = texto(i, "Nome");
        c.cpfCnpj = cpfCnpj(talvez(i, "CPF"), talvez(i, "CNPJ"));
        r.push_back(std::move(c));
    }
    return r;
}

QString cpfCnpj(const std::optional<QString> &cpf, const std::optional<QString> &cnpj)
{
    // The CPF wins over the CNPJ, and "0" stands in when neither exists. For example,
    // "123.456.789-09" loses its dots and dash and is padded with spaces to 14 characters.
    QString s = cpf ? *cpf : cnpj ? *cnpj : QStringLiteral("0");
    s.remove(u'.');
    s.remove(u'-');
    s.remove(u'/');
    return espacos(s, 14);
}

// Pads on the left, then cuts on the right, so zeros("12345", 3) gives "123".
QString zeros(const QString &texto, int n) { return texto.trimmed().rightJustified(n, u'0').left(n); }

// The true argument truncates, so the result is always exactly n characters.
QString espacos(const QString &texto, int n) { return texto.trimmed().leftJustified(n, u' ', true); }

// Pads but never cuts: a number wider than n comes out longer, and verificar rejects the record by
// its length.
QString numero(qint64 v, int n) { return QString::number(v).rightJustified(n, u'0'); }

// Integer division of raw() by 100 drops any finer fraction. The result is padded but never cut,
// which is why motivoRecusa checks that it fits 14 characters.
QString valor(Money v, int n) { return QString::number(v.raw() / 100).rightJustified(n, u'0'); }

// An invalid date gives an empty string, which shortens the record; montar writes only vencimentos
// that motivoRecusa found valid.
QString data(QDate d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }

// Modulo 11 with weights 2 to 9 running from the rightmost digit and repeating. For "123": 3·2 +
// 2·3 + 1·4 = 16, 16 % 11 = 5, and 11 − 5 = 6 gives '6'. A remainder of 0 or 1 gives '0'. Every
// character is assumed to be a digit.
QChar digito(QStringView digitos)
{
    int soma = 0, peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += (digitos[i].unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto <= 1 ? u'0' : QChar(u'0' + (11 - resto));
}

QString descricao(const ChequeRemessa &c)
{
    return QStringLiteral("Cheque %1 (Banco %2, Agência %3, Conta %4)").arg(c.cheque, c.banco, c.agencia, c.conta);
}

QString motivoRecusa(const ChequeRemessa &c)
{
    // texto refers to a string inside c, so a Campo is valid only during this call.
    struct Campo {
        const char *nome;
        const QString &texto;
        int tamanho;
        bool comDigitoX;
    };
    // The widths are the ones montar gives each column; only the branch and the account accept a
    // trailing X check digit.
    const Campo campos[] = {{"o banco", c.banco, 3, false},
                            {"a agência", c.agencia, 4, true},
                            {"a conta", c.conta, 10, true},
                            {"o número do cheque", c.cheque, 6, false},
                            {"o código de compensação", c.comp, 3, false},
                            {"a tipificação", c.tipificacao, 1, false}};
    for (const Campo &f : campos) {
        const QString t = f.texto.trimmed();
        const QString d = digitosDoCampo(t, f.comDigitoX);
        if (!soDigitos(d))
            return QStringLiteral("%1 (\"%2\") contém caracteres que não são dígitos")
                .arg(nomeCampoNaFrase(f.nome), t);
        // The length is measured after the excess leading zeros are removed, so "0001234" passes
        // as a 4-digit branch while "12345" is refused.
        if (semZerosExcedentes(d, f.tamanho).size() > f.tamanho)
            return QStringLiteral("%1 (\"%2\") tem mais de %3 dígitos").arg(nomeCampoNaFrase(f.nome), t).arg(f.tamanho);
    }
    if (!c.vencimento.isValid())
        return QStringLiteral("o cheque não tem data de vencimento");
    if (c.valor < Money())
        return QStringLiteral("o valor é negativo");
    // valor never cuts, so a string longer than 14 means the amount has more digits than the field
    // holds.
    if (valor(c.valor, 14).size() > 14)
        return QStringLiteral("o valor não cabe no arquivo");
    return {};
}

Arquivo montar(const Cabecalho &cab, const std::vector<ChequeRemessa> &cheques, QDate hoje)
{
    Arquivo a;
    int sequencia = 0;
    const QString conta = cab.conta.trimmed();
    // The header's account is reduced to its significant digits, or "0" when it is blank or not
    // numeric. rightJustified does not cut, so more than six significant digits make the header
    // too long for verificar.
    const QString contaNumero = !conta.isEmpty() && soDigitos(conta) ? semZerosExcedentes(conta, 1) : QStringLiteral("0");
    // Header: type 1, sequence, 6-character account, 50-character name and 42 blanks. NFC
    // normalization joins combining accents into single characters, which the Windows-1252 table
    // can encode.
    a.registros << QStringLiteral("1") + numero(++sequencia, 6) + contaNumero.rightJustified(6, u'0')
            + espacos(cab.nome.normalized(QString::NormalizationForm_C), 50) + QString(42, u' ');
    const QString dataHoje = data(hoje);
    for (const ChequeRemessa &c : cheques) {
        // A refused cheque takes no sequence number, so the numbers of the written records stay
        // consecutive, as verificar requires.
        if (const QString motivo = motivoRecusa(c); !motivo.isEmpty()) {
            a.recusados.push_back({c.id, descricao(c), motivo});
            continue;
        }
        const QString banco = campo(digitosDoCampo(c.banco, false), 3),
                      agencia = campo(digitosDoCampo(c.agencia, true), 4),
                      numeroCheque = campo(digitosDoCampo(c.cheque, false), 6),
                      contaCheque = campo(digitosDoCampo(c.conta, true), 10), comp = campo(digitosDoCampo(c.comp, false), 3);
        // Detail, by the 1-based positions verificar checks: 1 type, 2–7 sequence, 8 'E', 9–16
        // today, 17–19 bank, 20–23 branch, 24–29 cheque number, 30–39 account, 40–53 value, 54–61
        // due date, 62–63 "01", 64–66 compensation, 67 tipificação, 68–70 the check digits of
        // compensation+bank+branch, account and number, then serie, CPF/CNPJ and 18 blanks.
        a.registros << QStringLiteral("2") + numero(++sequencia, 6) + u'E' + dataHoje + banco + agencia + numeroCheque
                + contaCheque + valor(c.valor, 14) + data(c.vencimento) + QStringLiteral("01") + comp
                + campo(digitosDoCampo(c.tipificacao, false), 1) + digito(QString(comp + banco + agencia)) + digito(contaCheque)
                + digito(numeroCheque) + c.serie + espacos(c.cpfCnpj, 14) + QString(18, u' ');
        ++a.cheques;
        // the amounts as the details carry them, so the trailer is their sum
        a.total += c.valor.truncated(2);
    }
    // Trailer: type 3, sequence, the 15-digit total and 83 blanks.
    a.registros << QStringLiteral("3") + numero(++sequencia, 6) + valor(a.total, 15) + QString(83, u' ');
    return a;
}

QString verificar(const QStringList &registros)
{
    const int n = int(registros.size());
    if (n < 2)
        return QStringLiteral("O arquivo precisa de um \"Header de Arquivo\" e de um \"Trailler de Arquivo\".");
    qint64 soma = 0;
    for (int i = 0; i < n; ++i) {
        const QString &r = registros[i];
        const QString nome = nomeRegistro(i, n);
        auto erro = [&](const QString &o) { return QStringLiteral("Registro %1 (\"%2\"): %3").arg(i + 1).arg(nome, o); };
        // The length is tested first, so every at and mid below reads inside the record.
        if (r.size() != TamanhoRegistro)
            return QStringLiteral("Tamanho do \"%1\" Inválido\n").arg(nome)
                + erro(QStringLiteral("%1 caracteres em vez de %2.").arg(r.size()).arg(TamanhoRegistro));
        // The expected type follows from the position alone: first 1, last 3, all others 2.
        const QChar tipo = i == 0 ? u'1' : i == n - 1 ? u'3' : u'2';
        if (r.at(0) != tipo)
            return erro(QStringLiteral("o tipo é \"%1\" em vez de \"%2\".").arg(r.at(0)).arg(tipo));
        if (r.mid(1, 6) != numero(i + 1, 6))
            return erro(QStringLiteral("a sequência é %1 em vez de %2.").arg(r.mid(1, 6), numero(i + 1, 6)));
        // Takes 1-based inclusive positions: (8, 13) covers indexes 7 to 12, the header's six
        // account characters.
        auto digitos = [&](int de, int ate) { return soDigitos(QStringView(r).mid(de - 1, ate - de + 1)); };
        if (tipo == u'1') {
            if (!digitos(8, 13))
                return erro(QStringLiteral("a conta não é numérica."));
        } else if (tipo == u'2') {
            if (r.at(7) != u'E' || !digitos(9, 73) || r.mid(61, 2) != QLatin1String("01"))
                return erro(QStringLiteral("um campo numérico contém outros caracteres."));
            for (int p : {9, 54})
                if (!QDate::fromString(r.mid(p - 1, 8), QStringLiteral("yyyyMMdd")).isValid())
                    return erro(QStringLiteral("a data na posição %1 não é válida.").arg(p));
            // Rebuilds the first check digit's input in the same order montar used, compensation
            // then bank then branch.
            const QString compBancoAgencia = r.mid(63, 3) + r.mid(16, 3) + r.mid(19, 4);
            if (r.at(67) != digito(compBancoAgencia) || r.at(68) != digito(QStringView(r).mid(29, 10))
                || r.at(69) != digito(QStringView(r).mid(23, 6)))
                return erro(QStringLiteral("um dígito verificador não confere."));
            // Sums the 14-digit value fields, which the trailer's 15-digit total must equal.
            soma += r.mid(39, 14).toLongLong();
        } else {
            if (!digitos(8, 22))
                return erro(QStringLiteral("o total não é numérico."));
            if (r.mid(7, 15).toLongLong() != soma)
                return erro(QStringLiteral("o total não é a soma dos cheques."));
        }
        // the blanks the layout ends each record with
        const int brancos = tipo == u'1' ? 42 : tipo == u'2' ? 18 : 83;
        if (r.right(brancos) != QString(brancos, u' '))
            return erro(QStringLiteral("o final do registro não está em branco."));
    }
    return {};
}

// Maps each character through tabela1252 and ends every record, the last included, with CRLF. On
// the first character without a byte it returns nullopt and, when erro is given, names the record
// and the character, as U+XXXX when it is not printable.
std::optional<QByteArray> codificar(const QStringList &registros, QString *erro)
{
    const auto &t = tabela1252();
    QByteArray out;
    out.reserve(registros.size() * (TamanhoRegistro + 2));
    for (int i = 0; i < registros.size(); ++i) {
        for (QChar c : registros[i]) {
            const auto b = t.constFind(c.unicode());
            if (b == t.constEnd()) {
                if (erro)
                    *erro = QStringLiteral("Registro %1 (\"%2\"): o caractere \"%3\" não pode ser gravado no arquivo do banco.")
                                .arg(i + 1)
                                .arg(nomeRegistro(i, int(registros.size())), c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(int(c.unicode()), 4, 16, QChar(u'0')));
                return std::nullopt;
            }
            out.append(*b);
        }
        out.append("\r\n");
    }
    return out;
}

// For example, bank "123" on 5 March gives <pasta>/Remessa_Banco123/MVTO0503.TXT, so a second file
// on the same day and month replaces the first.
QString caminhoArquivo(const QString &pastaAplicacao, const QString &banco, QDate hoje)
{
    const QString b = banco.trimmed();
    // the bank names a folder: digits only, so it stays inside the application's
    if (b.isEmpty() || !soDigitos(b))
        return {};
    return QDir(pastaAplicacao).filePath(QStringLiteral("Remessa_Banco") + b + QStringLiteral("/MVTO")
                                         + hoje.toString(QStringLiteral("ddMM")) + QStringLiteral(".TXT"));
}

QString gravar(const QString &caminho, const QStringList &registros)
{
    // Both checks run before any folder or file is touched, so a failure leaves the disk
    // unchanged.
    if (QString e = verificar(registros); !e.isEmpty())
        return e;
    QString erro;
    const std::optional<QByteArray> bytes = codificar(registros, &erro);
    if (!bytes)
        return erro;
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (!QDir().mkpath(pasta))
        return QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(pasta));
    // complete or absent: written beside it, then renamed over the old file
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size() || !f.commit())
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
            .arg(QDir::toNativeSeparators(caminho), f.errorString());
    return {};
}

std::vector<Convenio> listarConvenios(BancoDados &bd)
{
    // Newest agreement code first.
    const Linhas l = bd.consultar(QStringLiteral(" Select * from Convenio order by COD_CON desc "));
    std::vector<Convenio> r;
    for (int i = 0; i < l.quantidade(); ++i)
        r.push_back(lerLinha(l, i));
    return r;
}

std::optional<Convenio> lerConvenio(BancoDados &bd, int codigo)
{
    const Linhas l = bd.consultar(QStringLiteral(" Select * from Convenio WHERE COD_CON = :Cod"),
                                  {{QStringLiteral("Cod"), codigo}});
    if (l.vazia())
        return std::nullopt;
    return lerLinha(l, 0);
}

QString textoConvenio(const Convenio &c)
{
    return c.nome.trimmed() + QStringLiteral(" / Conta:") + c.conta.trimmed() + c.contaDv.trimmed()
        + QStringLiteral(" / Agência:") + c.agencia.trimmed() + c.agenciaDv.trimmed();
}

int salvarConvenio(BancoDados &bd, const Convenio &c)
{
    // The branch and the account become numbers or NULL, so the lookup below compares them the way
    // they were stored.
    const Valor agencia = opcional(c.agencia), conta = opcional(c.conta);
    QString sql = QStringLiteral(" Select COD_CON from Convenio WHERE COD_BAN = :b ");
    Parametros p;
    p.set(QStringLiteral("b"), c.banco.trimmed());
    // an empty branch or account is stored null, and found as such
    if (agencia.ehNulo()) {
        sql += QStringLiteral(" and AGENCIA IS NULL ");
    } else {
        sql += QStringLiteral(" and AGENCIA = :a ");
        p.set(QStringLiteral("a"), agencia);
    }
    if (conta.ehNulo()) {
        sql += QStringLiteral(" and CONTA IS NULL ");
    } else {
        sql += QStringLiteral(" and CONTA = :c ");
        p.set(QStringLiteral("c"), conta);
    }
    // The lookup and the write share one transaction, so choosing between update and insert and
    // the write itself see the same rows.
    Transacao t(bd);
    const Valor achado = bd.escalar(sql, p);
    int codigo;
    if (!achado.ehNulo()) {
        codigo = int(achado.inteiro());
        // An agreement matches on bank, branch and account; only the check digits and the name are
        // replaced.
        bd.executar(QStringLiteral(" UPDATE Convenio SET CONTADV = :cdv, AGENCIADV = :adv, NOME = :n WHERE COD_CON = :cod "),
                    {{QStringLiteral("cdv"), c.contaDv.trimmed()},
                     {QStringLiteral("adv"), c.agenciaDv.trimmed()},
                     {QStringLiteral("n"), c.nome.trimmed()},
                     {QStringLiteral("cod"), codigo}});
    } else {
        // under the write lock: two workstations never take the same code
        const Valor ultimo = bd.escalar(QStringLiteral(" Select max(COD_CON) as ultimoConvenio from Convenio  "));
        // An empty table gives a null max, so the first code is 1.
        codigo = ultimo.ehNulo() ? 1 : int(ultimo.inteiro()) + 1;
        bd.executar(QStringLiteral(" INSERT INTO Convenio (COD_CON, COD_BAN, CONTA, CONTADV, AGENCIA, AGENCIADV, NOME) "
                                   " VALUES (:cod, :b, :c, :cdv, :a, :adv, :n) "),
                    Parametros()
                        .set(QStringLiteral("cod"), codigo)
                        .set(QStringLiteral("b"), c.banco.trimmed())
                        .set(QStringLiteral("c"), conta)
                        .set(QStringLiteral("cdv"), c.contaDv.trimmed())
                        .set(QStringLiteral("a"), agencia)
                        .set(QStringLiteral("adv"), c.agenciaDv.trimmed())
                        .set(QStringLiteral("n"), c.nome.trimmed()));
    }
    t.confirmar();
    return codigo;
}

// The code is kept as text under the REMESSA section, key CODIGO.
QString lerConvenioLembrado(ArqIni &ini) { return ini.lerTexto(SecaoIni, ChaveIni); }

void gravarConvenioLembrado(ArqIni &ini, const QString &codigo) { ini.escreverTexto(SecaoIni, ChaveIni, codigo); }

} // namespace keva::remessa
