/*
 * Plans a series of cheques with consecutive numbers and spaced due dates, totals it, and records
 * it in one transaction. gerar produces the rows. gravar skips numbers that are already stored or
 * repeated, computes the charges of each new cheque, checks the client's remaining limit against
 * the whole batch before writing any of them, and confirms the transaction after the inserts.
 */
#include "cheques/SerieCheques.h"

#include "data/BancoDados.h"

namespace keva::serie {

int diasDoIntervalo(Intervalo intervalo)
{
    switch (intervalo) {
    case Intervalo::Mensal: return 30;
    case Intervalo::Semanal: return 7;
    case Intervalo::Quinzenal: return 15;
    case Intervalo::Dias: return 0;
    }
    return 0;
}

QDate proximoMensal(QDate atual, int diaBase)
{
    // addMonths takes a day the month lacks to its last day
    QDate d = atual.addMonths(1);
    const int ultimo = d.daysInMonth();
    // This moves back to the base day when the month has it. From 31 Jan, addMonths gives 28 Feb
    // (the last day); the next step from 28 Feb gives 28 Mar, which becomes 31 Mar because diaBase
    // is 31.
    if (d.day() < diaBase && d.day() < ultimo && ultimo >= diaBase)
        d = QDate(d.year(), d.month(), diaBase);
    return d;
}

std::vector<LinhaSerie> gerar(qint64 numeroBase, Money valor, QDate vencimento, Intervalo intervalo, int dias,
                              int quantidade)
{
    std::vector<LinhaSerie> linhas;
    // A single cheque, or none, is not a series: quantidade must be at least 2, otherwise the
    // result is empty.
    if (quantidade <= 1 || !vencimento.isValid())
        return linhas;
    // Non-monthly intervals step by dias, which must be positive.
    if (intervalo != Intervalo::Mensal && dias < 1)
        return linhas;
    linhas.reserve(size_t(quantidade));
    QDate d = vencimento;
    for (int i = 0; i < quantidade; ++i) {
        // ordem counts from 1 and the number from numeroBase; for example, base 100 with 3 cheques
        // gives numbers 100, 101 and 102.
        linhas.push_back({i + 1, numeroBase + i, valor, d});
        // Monthly steps always aim at the first due date's day, so a short month does not shift
        // the dates that follow it.
        d = intervalo == Intervalo::Mensal ? proximoMensal(d, vencimento.day()) : d.addDays(dias);
    }
    return linhas;
}

Money total(const std::vector<LinhaSerie> &linhas)
{
    Money t;
    for (const auto &l : linhas)
        t += l.valor;
    return t;
}

bool cabeNoSaldo(Money totalLista, std::optional<Money> saldoLimite)
{
    // No limit means the total fits; a limit of 0 or less never fits, whatever the total.
    return !saldoLimite || (*saldoLimite > Money() && totalLista <= *saldoLimite);
}

QString numeroTexto(qint64 numero)
{
    // Numbers are padded to six digits, so 42 becomes "000042", the form checked against stored
    // cheques below.
    return QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

ResultadoGravacao gravar(BancoDados &bd, const lancamento::ChequeRecebido &base,
                         const std::vector<LinhaSerie> &linhas, const ConfigJuro &config, QDate hoje,
                         bool usarLimite)
{
    ResultadoGravacao r;
    // Everything below runs inside one transaction; a return or an exception before confirmar
    // leaves it unconfirmed.
    Transacao t(bd);
    std::vector<lancamento::ChequeRecebido> novos;
    QStringList vistos;
    for (const auto &l : linhas) {
        // Rows with ordem 0 or less are left out and are not reported as skipped.
        if (l.ordem <= 0)
            continue;
        const QString numero = numeroTexto(l.numero);
        // a number twice in the edited list is created once
        if (vistos.contains(numero)
            || bd.escalar(lancamento::sql::ExisteChave,
                          Parametros()
                              .set(QStringLiteral("Banco"), base.banco.trimmed())
                              .set(QStringLiteral("Agencia"), base.agencia.trimmed())
                              .set(QStringLiteral("Conta"), base.conta.trimmed())
                              .set(QStringLiteral("Numero"), numero))
                       .inteiro()
                   > 0) {
            r.pulados << numero;
            continue;
        }
        vistos << numero;
        // Each copy of base keeps base's other fields but gets its own number, due date and value.
        // id is set to 0 and the f... fields are cleared, so none of them is carried over from
        // base.
        lancamento::ChequeRecebido c = base;
        c.id = 0;
        c.numero = numero;
        c.vencimento = l.vencimento;
        c.valor = l.valor;
        c.fcmc7.clear();
        c.fcomp.clear();
        c.ftipificacao.clear();
        c.fdvcct.clear();
        c.fdvbcoag.clear();
        c.fdvcmc7.clear();
        EncargosCheque e = c.encargos();
        // Charges are computed for each cheque from its own due date and value, as of hoje.
        CalcularJuro(e, config, hoje);
        c.definirEncargos(e);
        novos.push_back(std::move(c));
    }
    if (usarLimite && base.codCli) {
        const Money limite = lancamento::getLimiteCliente(bd, *base.codCli);
        if (limite > Money()) {
            const Money saldo = limite - lancamento::getLimiteUsado(bd, *base.codCli);
            Money soma;
            for (const auto &c : novos)
                soma += c.valor.value_or(Money());
            // The check covers the whole batch. If it does not fit, nothing is written, the
            // skipped numbers are dropped from the result, and only excedeLimite and the balance
            // are reported; an empty batch never exceeds the limit.
            if (!novos.empty() && (saldo <= Money() || soma > saldo)) {
                r.excedeLimite = true;
                r.saldoLimite = saldo;
                r.pulados.clear();
                return r;
            }
        }
    }
    for (auto &c : novos) {
        // A failed insert is reported among the skipped numbers, while the other cheques are still
        // written and confirmed.
        if (lancamento::gravarNovo(bd, c))
            r.criados.push_back(c.id);
        else
            r.pulados << c.numero;
    }
    t.confirmar();
    return r;
}

} // namespace keva::serie
