/*
 * Prices cheque discounts and saves them in numbered lots. Rows are read by carregarCheques or
 * buscarLote through linhaDe, which also records in lido the lot, interest, net value and base
 * date found in the database. gerarValores fills in interest and net values for unpriced rows from
 * a base date and a rate in percent per 30 days; the arithmetic is done in long double and brought
 * back to money exactly by paraDinheiro. salvar writes the priced rows in one transaction,
 * refusing any row whose stored values no longer match lido, and gives rows without a lot one new
 * shared number. The default rate is kept in an ini section.
 */
#include "operations/DescontoCheques.h"

#include "data/ArqIni.h"
#include "data/BancoDados.h"

#include <cmath>
#include <cstdint>

namespace keva::desconto {

namespace sql {

// The columns of a working-list row; Cliente.Nome only when the cheque has a client.
#define KEVA_COLUNAS_DESCONTO                                                                                      \
    "SELECT Cheque.ID, Cheque.Valor, Cheque.Vencimento, Cheque.Cheque, Cheque.Banco, Cheque.Agencia, Cheque.Conta, " \
    "Cheque.Nome AS Correntista, Cliente.Nome AS NomeCliente, Cheque.DataBaseDesconto, Cheque.LoteDesconto, "      \
    "Cheque.DiasJuroDesconto, Cheque.ValorJuroDesconto, Cheque.ValorLiquidoDesconto, Cheque.TaxaDesconto "

const QString ChequePorId = QStringLiteral(
    KEVA_COLUNAS_DESCONTO "FROM Cheque LEFT JOIN Cliente ON Cheque.cod_cli = Cliente.cod_cli WHERE Cheque.ID = :Id");

// Only cheques whose situation exists, as the lot was always listed.
const QString ChequesDoLote = QStringLiteral(
    KEVA_COLUNAS_DESCONTO
    "FROM (SitCheque INNER JOIN Cheque ON SitCheque.COD_SIT = Cheque.COD_SIT) "
    "LEFT JOIN Cliente ON Cheque.cod_cli = Cliente.cod_cli "
    "WHERE Cheque.LoteDesconto = :Lote ORDER BY Cliente.Nome, Cheque.DataBaseDesconto");

#undef KEVA_COLUNAS_DESCONTO

// The highest lot over every cheque; salvar adds 1 to it to number a new lot.
const QString MaiorLote = QStringLiteral("select max(LoteDesconto) as Lote from cheque");

const QString DescontoGravado = QStringLiteral(
    "SELECT LoteDesconto, ValorJuroDesconto, ValorLiquidoDesconto, DataBaseDesconto FROM Cheque WHERE ID = :Id");

const QString GravarDesconto = QStringLiteral(
    "UPDATE Cheque SET DataBaseDesconto = :DataBase, LoteDesconto = :Lote, TaxaDesconto = :Taxa, "
    "DiasJuroDesconto = :Dias, ValorJuroDesconto = :Juro, ValorLiquidoDesconto = :Liquido WHERE ID = :Id");

} // namespace sql

namespace {

// The ini section and key under which the default rate is read and written.
const QString SecaoIni = QStringLiteral("DescontoCheques");
const QString ChaveTaxa = QStringLiteral("TaxaJuro");

// raw() holds the amount in units of 0.0001, so dividing by 10000 gives the decimal value; for
// example, raw 1234500 becomes 123.45.
long double comoReal(Money m)
{
    return static_cast<long double>(m.raw()) / 10000.0L;
}

// The exact value of x rounded to 0.0001, half to even. Going through
// x * 10000 in long double would round first and turn a value just below a
// tie into the tie.
Money paraDinheiro(long double x)
{
    // NaN and infinity cannot become money and are refused with ErroDinheiro.
    if (!std::isfinite(x))
        throw ErroDinheiro("O valor calculado não é um número.");
    if (x == 0)
        return Money();
    int expoente = 0;
    const long double fracao = std::frexp(std::fabs(x), &expoente); // |x| = fracao x 2^expoente, fracao in [0.5, 1)
    // the 64 bits of the mantissa as an integer: |x| = mantissa x 2^(expoente - 64)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fracao, 64));
    // Multiplying by Money::Scale before any division keeps the whole value as an integer, so the
    // only rounding is the final divRoundHalfEven.
    __int128 numerador = static_cast<__int128>(mantissa) * Money::Scale;
    if (x < 0)
        numerador = -numerador;
    // deslocamento is the power of two the numerator is divided by. Example: x = 1.5 gives fracao
    // 0.75, expoente 1, mantissa 0.75 × 2^64 and deslocamento 63, so the quotient is exactly 1.5 ×
    // Scale.
    const int deslocamento = 64 - expoente;
    // A non-positive shift means a large value, which is multiplied instead of divided; the shift
    // is capped so the multiplied numerator stays within __int128.
    if (deslocamento <= 0) {
        if (deslocamento < -40)
            throw ErroDinheiro("O valor calculado está fora do limite.");
        return Money::fromRaw(divRoundHalfEven(numerador * (static_cast<__int128>(1) << -deslocamento), 1));
    }
    // From a shift of 120 the value rounds to zero; smaller shifts keep 1 << deslocamento inside
    // __int128.
    if (deslocamento >= 120)
        return Money(); // below 2^-40
    return Money::fromRaw(divRoundHalfEven(numerador, static_cast<__int128>(1) << deslocamento));
}

// A null column stays an empty optional rather than becoming zero, so "not priced" and "priced at
// 0" stay distinct.
std::optional<Money> dinheiroOpcional(const Valor &v)
{
    if (v.ehNulo())
        return std::nullopt;
    return v.dinheiro();
}

std::optional<qint64> inteiroOpcional(const Valor &v)
{
    if (v.ehNulo())
        return std::nullopt;
    return v.inteiro();
}

// The reverse direction: an empty optional binds SQL null.
Valor opcional(const std::optional<qint64> &v)
{
    return v ? Valor(static_cast<long long>(*v)) : Valor();
}

Valor opcional(const std::optional<Money> &v)
{
    return v ? Valor(*v) : Valor();
}

LinhaDesconto linhaDe(const Linhas &l, int i)
{
    auto v = [&](const char *coluna) -> const Valor & { return l.valor(i, QLatin1String(coluna)); };
    LinhaDesconto r;
    r.id = v("ID").inteiro();
    bool numerico = false;
    // A cheque number that is not numeric after trimming leaves numero empty, and mensagemDeixados
    // then prints it blank.
    const qint64 numero = v("Cheque").texto().trimmed().toLongLong(&numerico);
    if (numerico)
        r.numero = numero;
    r.valor = v("Valor").ehNulo() ? Money() : v("Valor").dinheiro();
    r.vencimento = v("Vencimento").ehNulo() ? QDate() : v("Vencimento").data();
    r.banco = v("Banco").texto();
    r.agencia = v("Agencia").texto();
    r.conta = v("Conta").texto();
    r.correntista = v("Correntista").texto();
    r.nomeCliente = v("NomeCliente").ehNulo() ? QString() : v("NomeCliente").texto();
    // lido takes the stored values whether or not the cheque has a lot; salvar compares it with a
    // fresh read to detect a change made by another workstation.
    r.lido.lote = inteiroOpcional(v("LoteDesconto"));
    r.lido.juro = dinheiroOpcional(v("ValorJuroDesconto"));
    r.lido.liquido = dinheiroOpcional(v("ValorLiquidoDesconto"));
    r.lido.dataBase = v("DataBaseDesconto").ehNulo() ? QDate() : v("DataBaseDesconto").data();
    // The discount values only belong to a cheque that was saved in a lot.
    r.lote = inteiroOpcional(v("LoteDesconto"));
    // Without a lot these fields stay empty, even when the columns hold values.
    if (r.lote) {
        r.dataBase = v("DataBaseDesconto").ehNulo() ? QDate() : v("DataBaseDesconto").data();
        r.dias = inteiroOpcional(v("DiasJuroDesconto"));
        r.juro = dinheiroOpcional(v("ValorJuroDesconto"));
        r.liquido = dinheiroOpcional(v("ValorLiquidoDesconto"));
        // carried so that saving the lot again keeps the rate it was priced at
        r.taxa = dinheiroOpcional(v("TaxaDesconto"));
    }
    return r;
}

} // namespace

// A missing interest or net value counts as zero; quantidade counts every row, priced or not.
Totais totalizar(const ListaDesconto &lista)
{
    Totais t;
    for (const LinhaDesconto &l : lista) {
        ++t.quantidade;
        t.valor += l.valor;
        t.juro += l.juro.value_or(Money());
        t.liquido += l.liquido.value_or(Money());
    }
    return t;
}

Money taxaComoDinheiro(double taxa)
{
    return Money::fromDouble(taxa);
}

// An invalid date on either side gives 0 days; a due date before the base date gives a negative
// count.
qint64 diasDesconto(QDate dataBase, QDate vencimento)
{
    if (!dataBase.isValid() || !vencimento.isValid())
        return 0;
    return dataBase.daysTo(vencimento);
}

// Interest at taxa percent per 30 days, pro rata by day, before any cents rounding. Example: valor
// 1000.00, taxa 3, dias 45 gives 1000 × 3 / 30 × 45 / 100 = 45.0000.
Money juroBruto(Money valor, Money taxa, qint64 dias)
{
    // the order of the operations is part of the result: it decides ties
    const long double bruto = comoReal(valor) * comoReal(taxa) / 30.0L * static_cast<long double>(dias) / 100.0L;
    return paraDinheiro(bruto);
}

Money juroDesconto(Money valor, Money taxa, qint64 dias)
{
    // A due date on or before the base date costs no interest.
    if (dias <= 0)
        return Money();
    // Rounded to cents half away from zero, so a gross value of 12.345 gives 12.35.
    return juroBruto(valor, taxa, dias).roundedHalfAway(2);
}

// Returns the number of rows priced. An ErroDinheiro from the arithmetic propagates out, leaving
// the rows before it already priced.
int gerarValores(ListaDesconto &lista, QDate dataBase, double taxa)
{
    const Money taxaDinheiro = taxaComoDinheiro(taxa);
    int precificadas = 0;
    for (LinhaDesconto &l : lista) {
        if (l.precificada())
            continue;
        // computed aside, so a row whose amounts overflow stays unpriced
        const qint64 dias = diasDesconto(dataBase, l.vencimento);
        const Money juro = juroDesconto(l.valor, taxaDinheiro, dias);
        const Money liquido = l.valor - juro;
        l.dataBase = dataBase;
        l.taxa = taxaDinheiro;
        l.dias = dias;
        l.juro = juro;
        l.liquido = liquido;
        ++precificadas;
    }
    return precificadas;
}

// Clears the pricing but keeps lote and lido, so a later save is still checked against what was
// read.
void limparDadosDoLote(ListaDesconto &lista)
{
    for (LinhaDesconto &l : lista) {
        l.dataBase = QDate();
        l.taxa.reset();
        l.dias.reset();
        l.juro.reset();
        l.liquido.reset();
    }
}

// One query per id, in the order of ids; an id no longer present in Cheque is dropped without
// notice.
ListaDesconto carregarCheques(BancoDados &bd, const QList<qint64> &ids)
{
    ListaDesconto lista;
    lista.reserve(size_t(ids.size()));
    for (const qint64 id : ids) {
        const Linhas l = bd.consultar(sql::ChequePorId, {{QStringLiteral("Id"), static_cast<long long>(id)}});
        if (!l.vazia())
            lista.push_back(linhaDe(l, 0));
    }
    return lista;
}

// Blank or non-numeric text gives 0.
qint64 lerNumeroLote(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Ordered by client name and then base date; cheques whose situation is missing from SitCheque are
// not returned.
ListaDesconto buscarLote(BancoDados &bd, qint64 lote)
{
    const Linhas l = bd.consultar(sql::ChequesDoLote, {{QStringLiteral("Lote"), static_cast<long long>(lote)}});
    ListaDesconto lista;
    lista.reserve(size_t(l.quantidade()));
    for (int i = 0; i < l.quantidade(); ++i)
        lista.push_back(linhaDe(l, i));
    return lista;
}

// Unpriced rows are skipped, and so is a cheque deleted since the listing, without a note. A
// cheque whose stored lot, interest, net value or base date differs from lido goes to deixados.
ResultadoGravacao salvar(BancoDados &bd, ListaDesconto &lista)
{
    ResultadoGravacao r;
    std::vector<size_t> semLote, gravadas;
    Transacao t(bd);
    for (size_t i = 0; i < lista.size(); ++i) {
        const LinhaDesconto &l = lista[i];
        if (!l.precificada())
            continue;
        // under the write lock: the cheque as this list read it, or left out
        const Linhas agora = bd.consultar(sql::DescontoGravado, {{QStringLiteral("Id"), static_cast<long long>(l.id)}});
        if (agora.vazia())
            continue;
        LinhaDesconto::Lido guardado;
        guardado.lote = inteiroOpcional(agora.valor(0, 0));
        guardado.juro = dinheiroOpcional(agora.valor(0, 1));
        guardado.liquido = dinheiroOpcional(agora.valor(0, 2));
        guardado.dataBase = agora.valor(0, 3).ehNulo() ? QDate() : agora.valor(0, 3).data();
        if (!(guardado == l.lido)) {
            r.deixados.push_back(i);
            continue;
        }
        std::optional<qint64> lote = l.lote;
        // The new number is taken at the first row without a lot and shared by every other such
        // row in this save.
        if (!lote) {
            // under the write lock: another workstation cannot take the same number
            if (!r.loteNovo)
                r.loteNovo = bd.escalar(sql::MaiorLote).inteiro() + 1;
            lote = r.loteNovo;
            semLote.push_back(i);
        }
        const int escritas = bd.executar(sql::GravarDesconto,
                                         Parametros()
                                             .set(QStringLiteral("DataBase"), l.dataBase)
                                             .set(QStringLiteral("Lote"), opcional(lote))
                                             .set(QStringLiteral("Taxa"), opcional(l.taxa))
                                             .set(QStringLiteral("Dias"), opcional(l.dias))
                                             .set(QStringLiteral("Juro"), opcional(l.juro))
                                             .set(QStringLiteral("Liquido"), opcional(l.liquido))
                                             .set(QStringLiteral("Id"), static_cast<long long>(l.id)));
        // Only rows the UPDATE actually changed count as saved and have their lido refreshed.
        if (escritas > 0) {
            ++r.gravados;
            gravadas.push_back(i);
        }
    }
    t.confirmar();
    // The list is updated only after the commit, so an exception before it leaves lote and lido as
    // they were.
    for (size_t i : semLote)
        lista[i].lote = r.loteNovo;
    // what the cheques hold now, so the next save from this list is not refused
    for (size_t i : gravadas) {
        LinhaDesconto &l = lista[i];
        l.lido = LinhaDesconto::Lido{l.lote, l.juro, l.liquido, l.dataBase};
    }
    return r;
}

QString mensagemDeixados(const ListaDesconto &lista, const std::vector<size_t> &deixados)
{
    if (deixados.empty())
        return {};
    QString texto = QStringLiteral("Estes cheques ficaram de fora: mudaram depois de listados.");
    for (size_t i : deixados) {
        const LinhaDesconto &l = lista.at(i);
        // The cheque number is zero-padded to six digits, so 42 is printed as 000042.
        texto += QStringLiteral("\nCheque %1 - Banco %2, Agência %3, Conta %4 - %5: movido por outra estação")
                     .arg(l.numero ? QString::number(*l.numero).rightJustified(6, u'0') : QString(), l.banco, l.agencia, l.conta,
                          l.valor.formatCurrency());
    }
    return texto;
}

double lerTaxaJuro(const ArqIni &ini)
{
    // Gives 0 when the key is absent, the default passed to lerReal.
    return ini.lerReal(SecaoIni, ChaveTaxa, 0);
}

void gravarTaxaJuro(ArqIni &ini, double taxa)
{
    ini.escreverReal(SecaoIni, ChaveTaxa, taxa);
}

} // namespace keva::desconto
