/*
 * Counts a person's cheques in situation 3 and sums their value with one aggregate query. The
 * lookup column comes from the first usable key: client code, then CPF, then CNPJ.
 * textoChequesDevolvidos then turns that result into the warning text, which is empty for a zero
 * count.
 */
#include "cheques/ChequesDevolvidos.h"

#include "data/BancoDados.h"

namespace keva {

namespace {

// A mask with nothing typed into it, or a blank text, counts as absent; any other text comes back
// untouched, punctuation included.
QString preenchido(const QString &texto, const QString &mascaraVazia)
{
    if (texto == mascaraVazia || texto.trimmed().isEmpty())
        return {};
    return texto;
}

} // namespace

std::optional<ChequesDevolvidos> contarChequesDevolvidos(BancoDados &bd, const QString &codCli, const QString &cpf,
                                                         const QString &cnpj)
{
    const QString cod = codCli.trimmed();
    const QString umCpf = preenchido(cpf, QStringLiteral("   .   .   -  "));
    const QString umCnpj = preenchido(cnpj, QStringLiteral("  .   .   /    -  "));
    QString condicao;
    Valor valor;
    if (!cod.isEmpty()) {
        bool numero = false;
        const qlonglong n = cod.toLongLong(&numero);
        condicao = QStringLiteral("cod_cli = :Pessoa");
        // A code such as "0042" binds as the number 42; a code that is not numeric binds as text.
        valor = numero ? Valor(n) : Valor(cod);
    } else if (!umCpf.isEmpty()) {
        condicao = QStringLiteral("CPF = :Pessoa");
        valor = umCpf;
    } else if (!umCnpj.isEmpty()) {
        condicao = QStringLiteral("CNPJ = :Pessoa");
        valor = umCnpj;
    } else {
        return std::nullopt;
    }
    // An aggregate query without GROUP BY always yields one row, so row 0 is read without a check.
    const Linhas l = bd.consultar(
        QStringLiteral("SELECT Count(*) AS Quantidade, Sum(Valor) AS Total FROM Cheque WHERE cod_sit = 3 AND ") + condicao,
        Parametros().set(QStringLiteral("Pessoa"), valor));
    ChequesDevolvidos r;
    r.quantidade = int(l.valor(0, 0).inteiro());
    r.total = l.valor(0, 1).dinheiro();
    return r;
}

QString textoChequesDevolvidos(const ChequesDevolvidos &c)
{
    if (c.quantidade <= 0)
        return {};
    // Singular wording is used only for exactly one cheque; 2 gives "2 cheques devolvidos" and "no
    // valor total de".
    const bool um = c.quantidade == 1;
    return QStringLiteral("Essa pessoa tem \r\n")
        + (um ? QStringLiteral("1 cheque devolvido") : QStringLiteral("%1 cheques devolvidos").arg(c.quantidade))
        + QStringLiteral("\r\n") + (um ? QStringLiteral("no valor de ") : QStringLiteral("no valor total de "))
        + c.total.formatCurrency();
}

} // namespace keva
