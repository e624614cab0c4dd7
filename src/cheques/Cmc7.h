#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace keva {

// The magnetic CMC7 band of a Brazilian cheque: normalisation of what the
// reader (or the user) delivered, validation against the band's template and
// its three modulo-10 check digits, and the parts cut from it.
//
// Template (34 characters): "<99999999<9999999999>999999999999:"
class Cmc7 {
public:
    enum class Resultado {
        Vazio,    // nothing to read: no message, parts cleared
        Valido,   // every part filled
        Invalido  // erro() holds the message, parts cleared
    };

    static constexpr int Tamanho = 34;
    static constexpr QStringView Modelo = u"<99999999<9999999999>999999999999:";

    // Trims control characters and blanks (codes up to 32) at both ends,
    // rebuilds the 30-digit form some readers send and forces the final ":".
    static QString normalizar(const QString &bruto);

    // Clears every part, validates the text and, when valid, fills the parts.
    Resultado analisar(const QString &texto);
    // normalizar() followed by analisar().
    Resultado lerBanda(const QString &bruto) { return analisar(normalizar(bruto)); }

    void limpar();
    bool lido() const { return !FBanco.isEmpty(); }
    // Message of the last failed analisar(); empty otherwise.
    const QString &erro() const { return erro_; }

    // Modulo-10 check digit: weights 2 and 1 alternating from the rightmost
    // digit, products above 9 reduced to the sum of their digits. Expects
    // ASCII digits only.
    static QChar digitoModulo10(QStringView digitos);
    // The check digit for a weighted sum: (10 - soma mod 10) mod 10.
    static QChar digitoDaSoma(int soma);
    // How many digits of the 10-digit account field a bank uses.
    static int digitosDaConta(int banco);

    // Parts of the last valid band. Texts are empty and the single
    // characters a blank when nothing valid was read.
    QString FBanco;        // 3 digits (COMPE)
    QString FAgencia;      // 4 digits
    QString FConta;        // 6 to 10 digits, by bank
    QString FNumero;       // 6 digits
    QString FComp;         // 3 digits, clearing code
    QChar FTipificacao = u' ';
    QChar FDvCCT = u' ';   // check digit of block 2
    QChar FDvBcoAg = u' '; // check digit of bank and branch
    QChar FDvCMC7 = u' ';  // check digit of the account field
    QString FCMC7;         // the whole 34-character band

private:
    QString erro_;
};

} // namespace keva
