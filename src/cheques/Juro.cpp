/*
 * Computes the interest, fine and fee of a cheque row from the Config table and the defaults held
 * by TDM, and returns display texts. Nothing is charged unless billing is on, the value and rate
 * are positive and the period spans at least one day. On an overflow or an early exit, valorJuro,
 * valorMulta and valorFinal keep their stored values. Arithmetic runs on Money raw values widened
 * to 128 bits, with half-to-even rounding where noted.
 */
#include "cheques/Juro.h"

#include "data/BancoDados.h"
#include "data/TDM.h"

#include <limits>

namespace keva {

namespace {

constexpr std::int64_t maxRaw = std::numeric_limits<std::int64_t>::max();

// whether a raw amount fits the money columns
bool cabe(__int128 raw)
{
    // The bound is symmetric, so the most negative int64 is excluded and any accepted value's
    // negation also fits.
    return raw <= maxRaw && raw >= -maxRaw;
}

QString diaMes(QDate d)
{
    return d.toString(QStringLiteral("dd/MM"));
}

} // namespace

// Matching ignores case and surrounding blanks; an empty or unrecognised setting means emission to
// due date.
PeriodoJuro periodoJuro(const QString &campoJuro)
{
    const QString c = campoJuro.trimmed();
    if (c.compare(QLatin1String("Emissao"), Qt::CaseInsensitive) == 0)
        return PeriodoJuro::EmissaoAteHoje;
    if (c.compare(QLatin1String("VencimentoHoje"), Qt::CaseInsensitive) == 0)
        return PeriodoJuro::VencimentoAteHoje;
    return PeriodoJuro::EmissaoAteVencimento;
}

ConfigJuro lerConfigJuro(TDM &dm)
{
    ConfigJuro c;
    const Linhas l = dm.bd().consultar(QStringLiteral("Select UsarCobranca, CampoJuro from Config"));
    // With no Config row, usarCobranca and campoJuro keep their struct defaults.
    if (!l.vazia()) {
        c.usarCobranca = l.valor(0, 0).inteiro() == 1;
        c.campoJuro = l.valor(0, 1).texto().trimmed();
    }
    c.percJuroMensal = dm.PercJuroMensal;
    c.percMulta = dm.PercMulta;
    c.valorTaxa = dm.ValorTaxa;
    return c;
}

EncargosCheque EncargosCheque::deLinha(const Linhas &linhas, int linha)
{
    // Fields are looked up by column name, so the query behind linhas must expose all ten names.
    auto campo = [&](const char *nome) -> const Valor & { return linhas.valor(linha, QLatin1String(nome)); };
    EncargosCheque e;
    e.valor = campo("Valor").dinheiro();
    e.emissao = campo("Emissao").data();
    e.vencimento = campo("Vencimento").data();
    e.percJuro = campo("percJuro").dinheiro();
    e.percMulta = campo("PercMulta").dinheiro();
    e.valorTaxa = campo("ValorTaxa").dinheiro();
    e.operador = int(campo("Operador").inteiro());
    e.valorJuro = campo("ValorJuro").dinheiro();
    e.valorMulta = campo("ValorMulta").dinheiro();
    e.valorFinal = campo("ValorFinal").dinheiro();
    return e;
}

ResultadoJuro CalcularJuro(EncargosCheque &linha, const ConfigJuro &config, QDate hoje)
{
    ResultadoJuro r;
    const Money zero;
    const Money v = linha.valor;
    if (!linha.emissao.isValid() || !linha.vencimento.isValid() || v <= zero || !config.usarCobranca)
        return r;

    // The default rate fills in only when the row has none and a positive default exists. The row
    // keeps the filled rate even if a later step returns early.
    if (config.preencherPadroes && linha.percJuro.isZero() && config.percJuroMensal > zero)
        linha.percJuro = config.percJuroMensal;
    const Money p = linha.percJuro;
    if (p <= zero)
        return r;

    QDate d1 = linha.emissao, d2 = linha.vencimento;
    switch (periodoJuro(config.campoJuro)) {
    case PeriodoJuro::EmissaoAteVencimento:
        break;
    case PeriodoJuro::EmissaoAteHoje:
        d2 = hoje;
        break;
    case PeriodoJuro::VencimentoAteHoje:
        d1 = linha.vencimento;
        d2 = hoje;
        break;
    }
    // A zero or negative day count gives no charges, for example a due date before emission, or
    // VencimentoAteHoje with today not yet past due.
    const qint64 dias = d1.daysTo(d2);
    if (dias <= 0)
        return r; // the stored charges stay as they were

    // months to 4 decimals, half to even
    const std::int64_t meses = divRoundHalfEven(__int128(dias) * Money::Scale, 30);
    // V x months x P carries 12 decimals; its integer part is the interest in centavos
    __int128 vm = 0, produto = 0;
    // If either product overflows, the calculation is abandoned with calculou false.
    if (__builtin_mul_overflow(__int128(v.raw()), __int128(meses), &vm)
        || __builtin_mul_overflow(vm, __int128(p.raw()), &produto))
        return r;
    const __int128 escala12 = __int128(Money::Scale) * Money::Scale * Money::Scale;
    // The integer part is truncated, not rounded. For example, V 1000,00 over 45 days (1.5000
    // months) at P 2 gives 3000 centavos, which is 30,00.
    const __int128 jRaw = produto / escala12 * 100;
    if (!cabe(jRaw))
        return r;
    const Money j = Money::fromRaw(std::int64_t(jRaw));
    // dias is set even when the interest comes to zero, but textoJuro is set only when the
    // interest is positive.
    r.dias = int(dias);
    if (j > zero)
        r.textoJuro = QStringLiteral("Juro entre %1 e %2 ( %3 dias )  %4")
                          .arg(diaMes(d1), diaMes(d2), QString::number(dias), j.formatCurrency());

    if (config.preencherPadroes && linha.valorTaxa.isZero() && config.valorTaxa > zero)
        linha.valorTaxa = config.valorTaxa;
    const Money t = linha.valorTaxa;

    Money m;
    // A fine applies only when there is positive interest.
    if (j > zero) {
        if (config.preencherPadroes && linha.percMulta.isZero() && config.percMulta > zero)
            linha.percMulta = config.percMulta;
        // V x F to 4 decimals, then to a whole number, both half to even
        const __int128 vf = __int128(v.raw()) * linha.percMulta.raw();
        // The quotient plus one is checked so that rounding up cannot push the value past the
        // money range.
        if (!cabe(vf / Money::Scale + 1))
            return r;
        // For example, V 1000,00 with F 2 gives 2000, rounded to a whole 2000, and the division by
        // 100 below makes a fine of 20,00.
        const Money vezes = Money::fromRaw(divRoundHalfEven(vf, Money::Scale));
        if (vezes > zero)
            m = Money::fromRaw(vezes.roundedHalfEven(0).raw() / 100);
    }

    // operador multiplies all three charges, so its value decides whether they are added,
    // subtracted or scaled. The wide sum is checked before the Money arithmetic below.
    const __int128 finalRaw = __int128(v.raw()) + __int128(linha.operador) * (__int128(t.raw()) + j.raw() + m.raw());
    if (!cabe(finalRaw))
        return r;
    const Money encargos = t + j + m;
    linha.valorJuro = j;
    linha.valorMulta = m;
    linha.valorFinal = v + encargos * linha.operador;
    r.calculou = true;
    // textoFinal stays empty when the final value is not positive, though calculou is still true.
    if (linha.valorFinal > zero)
        r.textoFinal = QStringLiteral("Final %1").arg(linha.valorFinal.formatCurrency());
    return r;
}

} // namespace keva
