#pragma once

#include "common/values/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace keva {

class ArqIni;
class BancoDados;

// The custody remittance file for the bank (fixed-width records of 105
// characters: one header, one detail per cheque, one trailer), the cheques
// it lists and the business's custody agreements, without widgets.
namespace remessa {

inline constexpr int TamanhoRegistro = 105;

// One cheque of the working list, its texts trimmed.
struct ChequeRemessa {
    qint64 id = 0;
    QString banco, agencia, conta, cheque;
    Money valor;
    QDate vencimento;
    QString comp, tipificacao;          // FComp, FTipificacao
    QString dvBcoAg, dvCCT, dvCMC7;     // as stored; the file computes its own
    QString nome;                       // account holder
    QString cpfCnpj;                    // digits, space-filled 14
    QString serie = QStringLiteral("000");
};

// The cheques with a history row of that deposit date into that situation,
// once per such row, by due date, account holder and number.
std::vector<ChequeRemessa> listar(BancoDados &bd, QDate dataDeposito, int codSitDestino);
// The statement of listar (for the plan checks).
QString sqlListar();

// CPF, else CNPJ, else "0"; ".", "-" and "/" removed, trimmed, then
// space-filled 14.
QString cpfCnpj(const std::optional<QString> &cpf, const std::optional<QString> &cnpj);

// --- field rules ---
QString zeros(const QString &texto, int n);     // trimmed, "0" on the left, first n characters
QString espacos(const QString &texto, int n);   // trimmed, blanks on the right, first n characters
QString numero(qint64 valor, int n);            // at least n digits, never cut
QString valor(Money v, int n);                  // cents, truncated, n digits
QString data(QDate d);                          // yyyymmdd
// Modulo 11 with weights 2..9 from the right: 0 when the rest is 0 or 1,
// else 11 - rest. Digits only.
QChar digito(QStringView digitos);

// The agreement written in the header.
struct Cabecalho {
    QString conta;  // as typed; its digits as a number
    QString nome;
};

// A cheque left out of the file, and why.
struct Recusado {
    qint64 id = 0;
    QString cheque;  // "Cheque 123 (Banco 748, Agência 0101, Conta 12345)"
    QString motivo;
};

// The records of one file: header, details in the list's order, trailer.
struct Arquivo {
    QStringList registros;
    std::vector<Recusado> recusados;
    int cheques = 0;
    Money total;
};

// The digits of a bank field as people type it: dashes, dots, slashes and
// blanks are formatting and go; with comDigitoX, a check digit "X" at the
// end (after at least one character) is written 0, as banks' files do.
// Anything else stays, for motivoRecusa to refuse.
QString digitosDoCampo(const QString &texto, bool comDigitoX);

// Why the cheque cannot be written ("" when it can): a bank, branch,
// account, number, compensation code or tipificação holding anything but
// digits (once digitosDoCampo has taken the formatting out), or with more
// digits than its field (cutting would write another
// number), a due date missing, a value negative or too large for the field.
QString motivoRecusa(const ChequeRemessa &c);
QString descricao(const ChequeRemessa &c);

// Builds the records; a cheque with a motivoRecusa is left out (neither
// counted nor summed) and listed in recusados.
Arquivo montar(const Cabecalho &cab, const std::vector<ChequeRemessa> &cheques, QDate hoje);

// Checks the records as the bank would read them: every line 105
// characters, a header first, details, a trailer last, sequence numbers
// 1..n, every numeric field digits, the check digits recomputed, the
// trailer's count and total equal to the details'. "" when sound, else what
// is wrong, naming the record.
QString verificar(const QStringList &registros);

// The file's bytes: Windows-1252, every line followed by CR LF. Nothing
// (with the offending record in erro) when a character has no Windows-1252
// byte or is a control character.
std::optional<QByteArray> codificar(const QStringList &registros, QString *erro = nullptr);

// <pasta>/Remessa_Banco<banco>/MVTO<DDMM>.TXT; the bank must be digits
// (it names a folder).
QString caminhoArquivo(const QString &pastaAplicacao, const QString &banco, QDate hoje);

// Checks, encodes and writes the file whole (a temporary file renamed over
// the old one), creating the folder. Gives "" when written, else the
// reason; nothing is written then.
QString gravar(const QString &caminho, const QStringList &registros);

// --- agreements (table Convenio) ---
struct Convenio {
    int codigo = 0;
    QString banco;       // COD_BAN
    QString nome;
    QString agencia, agenciaDv;
    QString conta, contaDv;
};

std::vector<Convenio> listarConvenios(BancoDados &bd);   // by COD_CON, newest first
std::optional<Convenio> lerConvenio(BancoDados &bd, int codigo);
// NOME / Conta:CONTA+CONTADV / Agência:AGENCIA+AGENCIADV, each part trimmed.
QString textoConvenio(const Convenio &c);
// Updates the agreement of that bank, branch and account (its check digits
// and name) or inserts it with the next code; gives its code. Branch and
// account are whole numbers (the caller checks).
int salvarConvenio(BancoDados &bd, const Convenio &c);

// The agreement last used: ini [REMESSA] CODIGO.
QString lerConvenioLembrado(ArqIni &ini);
void gravarConvenioLembrado(ArqIni &ini, const QString &codigo);

} // namespace remessa
} // namespace keva
