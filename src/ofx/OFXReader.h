#pragma once

#include "common/values/Money.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace keva {

// One transaction of a bank statement.
struct TOFXItem {
    QString MovType;   // <TRNTYPE>
    QDate MovDate;     // <DTPOSTED>, its first eight characters
    Money Value;       // <TRNAMT>: positive = credit, negative = debit
    QString ID;        // <FITID>
    QString Document;  // the last of <CHKNUM>, <CHECKNUM>, <REFNUM>
    QString Desc;      // <MEMO> (the text of a CDATA section too)
    int linha = 0;     // line of the file where the transaction starts
};

// A transaction left out of the list because it could not be read.
struct OFXIgnorada {
    int linha = 0;    // line of the file at fault
    QString motivo;   // Portuguese, for the user
};

// Reads an OFX 1.x (SGML), OFX 2 (XML) or OFC statement into a list of
// TOFXItem. Tags are read one per line; a line holding several tags (an
// XML file, a file without line breaks, the body on the <OFX> line) is
// first cut before each tag, which reads the usual one-tag-per-line files
// exactly as before.
//
// Encoding: a UTF-16 file is known by its byte-order mark; otherwise valid
// UTF-8 is read as UTF-8 (with or without a mark) and anything else as
// Windows-1252, whatever the header's CHARSET says (Brazilian banks often
// declare 1252 and send UTF-8, or the reverse).
//
// A transaction whose date or amount cannot be read, or that the end of
// the file cuts (no </STMTTRN> before it ends), is left out and recorded in
// ignoradas() with its line. A MEMO (or any value) may be a CDATA section.
class TOFXReader : public QObject {
public:
    explicit TOFXReader(QObject *owner = nullptr) : QObject(owner) {}

    QString OFXFile;
    int BankID = 0;
    QString BankName;
    QString AccountID;
    QString AccountType;
    Money FinalBalance;
    Money InitialBalance;

    // Reads OFXFile: true when an <OFX> or <OFC> tag was found; false when
    // the file does not exist, cannot be read or holds neither tag.
    bool Process();
    // The same over bytes already in memory.
    bool processar(const QByteArray &bytes);

    int Count() const { return int(itens_.size()); }
    const TOFXItem &Get(int iIndex) const { return itens_.at(size_t(iIndex)); }
    const std::vector<TOFXItem> &itens() const { return itens_; }
    const std::vector<OFXIgnorada> &ignoradas() const { return ignoradas_; }
    // Transactions the file lists twice (same FITID, date, amount, memo and
    // number as an earlier one): read once, the repeats listed here.
    const std::vector<OFXIgnorada> &repetidas() const { return repetidas_; }
    // "UTF-8", "UTF-16" or "Windows-1252": how the text was read.
    const QString &codificacao() const { return codificacao_; }

private:
    void limpar();
    std::vector<TOFXItem> itens_;
    std::vector<OFXIgnorada> ignoradas_;
    std::vector<OFXIgnorada> repetidas_;
    QString codificacao_;
};

namespace ofx {

// The number rule: every "." and "," is the decimal separator; an optional
// sign, blanks around; read exactly and rounded half to even at 0.0001.
// Nothing for anything else (thousands separators, exponents, letters) or
// an amount beyond the currency's range.
std::optional<Money> lerValor(const QString &texto);

// The date of <DTPOSTED>: year, month, day from its first eight characters
// (time and time zone ignored). Invalid date when they are not one.
QDate lerData(const QString &texto);

// The statement's bytes as text (see TOFXReader's encoding rule).
QString decodificar(const QByteArray &bytes, QString *codificacao = nullptr);

} // namespace ofx

} // namespace keva
