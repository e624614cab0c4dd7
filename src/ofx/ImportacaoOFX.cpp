/*
 * Turns the reader's transactions into rows for the import list, totals them, finds the cash
 * register whose account matches the statement, and writes the rows as MOVCONTAS movements.
 * importar runs everything inside one Transacao. It checks each row against the database for an
 * earlier import, by FITID first and then by description, document, date and amount. Per-key
 * counters hold the rows already seen and written in this run, so equal rows of one statement are
 * not mistaken for repeats of each other. The SQL builders are exposed so the same statements can
 * be checked apart, and two helpers format the reader's lists of skipped lines as messages.
 */
#include "ofx/ImportacaoOFX.h"

#include "ledger/Caixas.h"

#include <QHash>
#include <algorithm>

namespace keva::ofx {

namespace {

// Thrown from the loop when progresso answers false; it is caught outside the Transacao's scope,
// so confirmar is never reached.
struct Cancelada {};

// Sizes of the list's columns: what is compared and written.
constexpr int TamanhoHistorico = 250;
// Texts are cut to these sizes in linhasDoExtrato, so what is compared later is what gets written.
constexpr int TamanhoDocumento = 200;

// Applied after trimming, so surrounding blanks never use up the length.
constexpr int TamanhoFitid = 255;

// Texts as the database compares them (without regard to case, in one
// Unicode form).
QString comparavel(const QString &t) { return t.normalized(QString::NormalizationForm_C).toCaseFolded(); }

// Date and both raw amounts joined by NUL characters, so fields cannot run into each other; e.g. a
// debit and a credit of the same size on the same day give different keys because the amount sits
// in a different field.
QString valores(const LinhaExtrato &l)
{
    return l.Data.toString(Qt::ISODate) + QChar(0) + QString::number(l.Receita.raw()) + QChar(0)
        + QString::number(l.Despesa.raw());
}

// What the test by description and document compares.
QString chave(const LinhaExtrato &l, const QString &historico, const QString &documento)
{
    // Key of the IguaisTexto counters: equal keys mean the same SQL count would be asked.
    return comparavel(historico) + QChar(0) + comparavel(documento) + QChar(0) + valores(l);
}

// What the test by FITID compares (the account is the import's).
QString chaveFitid(const LinhaExtrato &l, const QString &fitid) { return comparavel(fitid) + QChar(0) + valores(l); }

// Only an amount's side is compared, the other side empty.
void lados(QString &sql, bool comEntrada, bool comSaida)
{
    // Exactly one side is bound for a non-zero amount and the other must be NULL; a zero amount
    // (both false) requires both sides NULL, matching how importar writes it.
    sql += comEntrada ? QStringLiteral("   and VLRENTRADA = :Valore ") : QStringLiteral("   and VLRENTRADA IS NULL ");
    sql += comSaida ? QStringLiteral("   and VLRSAIDA = :Valors ") : QStringLiteral("   and VLRSAIDA IS NULL ");
}

// Empty list gives an empty text; otherwise a heading, then at most 10 "linha N: motivo" lines;
// with 13 entries, 10 lines are listed and "… e mais 3." is added.
QString textoDasLinhas(const std::vector<OFXIgnorada> &lista, const QString &uma, const QString &varias)
{
    if (lista.empty())
        return {};
    const int n = int(lista.size());
    QString t = n == 1 ? uma : varias.arg(n);
    constexpr int Mostradas = 10;
    for (int i = 0; i < n && i < Mostradas; ++i)
        t += QStringLiteral("\nlinha %1: %2").arg(QString::number(lista[size_t(i)].linha), lista[size_t(i)].motivo);
    if (n > Mostradas)
        t += QStringLiteral("\n… e mais %1.").arg(n - Mostradas);
    return t;
}

} // namespace

// One row per reader item, in the reader's order.
std::vector<LinhaExtrato> linhasDoExtrato(const TOFXReader &leitor)
{
    std::vector<LinhaExtrato> r;
    r.reserve(size_t(leitor.Count()));
    for (const TOFXItem &i : leitor.itens()) {
        LinhaExtrato l;
        l.Data = i.MovDate;
        l.Historico = i.Desc.left(TamanhoHistorico);
        l.Documento = i.Document.left(TamanhoDocumento);
        l.Fitid = i.ID.trimmed().left(TamanhoFitid);
        l.Valor = i.Value.roundedHalfEven(4);
        // A zero value counts as a receipt (ehReceita is Valor >= 0), so both Receita and Despesa
        // stay zero; a negative value puts its absolute amount in Despesa.
        if (l.ehReceita())
            l.Receita = l.Valor;
        else
            l.Despesa = -l.Valor;
        r.push_back(std::move(l));
    }
    return r;
}

// saldo is receipts minus expenses: receipts 100 and expenses 30 give 70.
Totais totalizar(const std::vector<LinhaExtrato> &linhas)
{
    Totais t;
    for (const LinhaExtrato &l : linhas) {
        t.receitas += l.Receita;
        t.despesas += l.Despesa;
    }
    t.saldo = t.receitas - t.despesas;
    return t;
}

int caixaDaConta(BancoDados &bd, const QString &conta)
{
    // A blank account returns 0 without querying, as does an account no cash register holds.
    if (conta.trimmed().isEmpty())
        return 0;
    return caixas::caixaDaConta(bd, conta).value_or(0);
}

// Counts movements of the cash register with equal description, document and date, plus the side
// rules of lados; with semFitid only movements with a NULL FITID count.
QString sqlRepetida(bool comEntrada, bool comSaida, bool semFitid)
{
    QString sql = QStringLiteral("SELECT Count(*) FROM MOVCONTAS "
                                 " WHERE COD_CAIXA = :IdCaixa "
                                 "   and HISTORICO = :His "
                                 "   and NRODOCUMENTO = :NroDocumento "
                                 "   and DTACONTA = :DataLanc ");
    if (comEntrada)
        sql += QStringLiteral("   and VLRENTRADA = :Valore ");
    if (comSaida)
        sql += QStringLiteral("   and VLRSAIDA = :Valors ");
    if (!comEntrada && !comSaida)
        sql += QStringLiteral("   and VLRENTRADA IS NULL and VLRSAIDA IS NULL ");
    if (semFitid)
        sql += QStringLiteral("   and FITID IS NULL ");
    return sql;
}

// The account is compared too, and a statement without an account only matches movements stored
// without one.
QString sqlRepetidaFitid(bool comEntrada, bool comSaida, bool comConta)
{
    QString sql = QStringLiteral("SELECT Count(*) FROM MOVCONTAS "
                                 " WHERE COD_CAIXA = :IdCaixa "
                                 "   and FITID = :Fitid ");
    sql += comConta ? QStringLiteral("   and CONTA_FITID = :Conta ") : QStringLiteral("   and CONTA_FITID IS NULL ");
    sql += QStringLiteral("   and DTACONTA = :DataLanc ");
    lados(sql, comEntrada, comSaida);
    return sql;
}

// Returns an empty result, with invalid dates, when there are no rows; otherwise every row is
// either counted in repetidas or inserted and counted in gravadas.
ResultadoImportacao importar(BancoDados &bd, int codCaixa, const QString &conta, const std::vector<LinhaExtrato> &linhas,
                             const Valor &codUsu, const QDateTime &agora, const std::function<bool(int)> &progresso)
{
    ResultadoImportacao r;
    if (linhas.empty())
        return r;
    try {
        Transacao t(bd);
        // The next statement of this account proposes this cash register by itself.
        const QString contaLimpa = conta.trimmed();
        if (!contaLimpa.isEmpty()) {
            // The stored account is replaced only when it differs after trimming, so importing the
            // same account again writes nothing to MOV_CAIXA.
            const Valor atual = bd.escalar(QStringLiteral("SELECT NUM_CONTA FROM MOV_CAIXA WHERE COD_CAIXA = :Caixa"),
                                           {{QStringLiteral("Caixa"), codCaixa}});
            if (atual.texto().trimmed() != contaLimpa)
                caixas::definirNumConta(bd, codCaixa, contaLimpa);
        }
        // Lines of this statement alike to an earlier one of it: a statement
        // lists each transaction once (the reader already took out what it
        // lists twice), so two equal fees of a day are two movements. A line
        // is a repeat only while the movements that were there before this
        // import outnumber its equals met so far.
        struct Iguais {
            // Per FITID key: vistas is the rows of this statement already checked, gravadas the
            // movements this import has inserted and which the database count now includes.
            int vistas = 0, gravadas = 0;
        };
        // Two counts are kept because a FITID row falls back to a query restricted to FITID IS
        // NULL: only the rows written here without a FITID (gravadasSem) show up in that count,
        // while the query without the restriction sees all of them (gravadas).
        struct IguaisTexto {
            int vistasSem = 0, vistasCom = 0; // lines without / with a FITID that asked
            int gravadasSem = 0, gravadas = 0; // movements written without a FITID / in all
        };
        QHash<QString, Iguais> iguaisFitid;
        QHash<QString, IguaisTexto> iguais;
        // Stays null when the statement names no account; it is stored only with rows that carry a
        // FITID.
        const Valor contaFitid = contaLimpa.isEmpty() ? Valor() : Valor(contaLimpa);
        // Valore and Valors are bound only for the positive side, matching the placeholders
        // sqlRepetida adds.
        auto contar = [&](const QString &sql, const LinhaExtrato &l, const QString &historico, const QString &documento) {
            Parametros p{{QStringLiteral("IdCaixa"), codCaixa},
                         {QStringLiteral("His"), historico},
                         {QStringLiteral("NroDocumento"), documento},
                         {QStringLiteral("DataLanc"), l.Data}};
            if (l.Receita > Money())
                p.set(QStringLiteral("Valore"), l.Receita);
            if (l.Despesa > Money())
                p.set(QStringLiteral("Valors"), l.Despesa);
            return bd.escalar(sql, p).inteiro();
        };
        int feitas = 0;
        for (const LinhaExtrato &l : linhas) {
            const QString historico = l.Historico.trimmed();
            const QString documento = l.Documento.trimmed();
            const QString fitid = l.Fitid.trimmed();
            const bool entrada = l.Receita > Money(), saida = l.Despesa > Money();
            bool repetida = false;
            // With cash register 0 no check is made and every row is inserted.
            if (codCaixa != 0) {
                Iguais *f = nullptr;
                if (!fitid.isEmpty()) {
                    f = &iguaisFitid[chaveFitid(l, fitid)];
                    Parametros p{{QStringLiteral("IdCaixa"), codCaixa},
                                 {QStringLiteral("Fitid"), fitid},
                                 {QStringLiteral("DataLanc"), l.Data}};
                    if (!contaFitid.ehNulo())
                        p.set(QStringLiteral("Conta"), contaFitid);
                    if (entrada)
                        p.set(QStringLiteral("Valore"), l.Receita);
                    if (saida)
                        p.set(QStringLiteral("Valors"), l.Despesa);
                    // Movements that existed before this import: the database count minus those
                    // inserted in this run.
                    const qint64 antes =
                        bd.escalar(sqlRepetidaFitid(entrada, saida, !contaFitid.ehNulo()), p).inteiro() - f->gravadas;
                    // E.g. one earlier movement and two equal rows: the first row sees 1 > 0 and
                    // is a repeat; the second sees 1 > 1, false, and is written.
                    repetida = antes > f->vistas;
                    ++f->vistas;
                }
                // Without a FITID, by description, document, date and amount
                // (empty texts too: the counting keeps equal lines apart);
                // with one not found, the same among the movements without a
                // FITID (imported before the bank's ids were kept).
                IguaisTexto &g = iguais[chave(l, historico, documento)];
                // Rows without a FITID, and FITID rows not found by FITID, go through the text
                // test.
                if (!repetida) {
                    if (fitid.isEmpty()) {
                        // E.g. the database holds two equal movements and the statement three
                        // equal rows: rows one and two see 2 > 0 and 2 > 1 and are repeats; row
                        // three sees 2 > 2, false, and is inserted.
                        repetida = contar(sqlRepetida(entrada, saida), l, historico, documento) - g.gravadas > g.vistasSem;
                        ++g.vistasSem;
                    } else {
                        repetida = contar(sqlRepetida(entrada, saida, true), l, historico, documento) - g.gravadasSem
                            > g.vistasCom;
                        ++g.vistasCom;
                    }
                }
                // Counters go up only for rows about to be inserted, so later equal rows subtract
                // them from their database counts.
                if (!repetida) {
                    ++g.gravadas;
                    if (f)
                        ++f->gravadas;
                    else
                        ++g.gravadasSem;
                }
            }
            if (repetida) {
                ++r.repetidas;
            } else {
                // COD_TMOV is 1 for a positive Valor and 2 otherwise, zero included; a
                // non-positive side is stored as NULL, and without a FITID the account is stored
                // as NULL too.
                bd.executar(QStringLiteral("INSERT INTO MOVCONTAS (COD_CAIXA, COD_USU, Dthora, COD_TMOV, DTACONTA, "
                                           "HISTORICO, NRODOCUMENTO, VLRENTRADA, VLRSAIDA, FITID, CONTA_FITID) "
                                           "VALUES (:Caixa, :Usu, :Agora, :Tipo, :Data, :His, :Doc, :Entrada, :Saida, "
                                           ":Fitid, :ContaFitid)"),
                            {{QStringLiteral("Caixa"), codCaixa},
                             {QStringLiteral("Usu"), codUsu},
                             {QStringLiteral("Agora"), agora},
                             {QStringLiteral("Tipo"), l.Valor > Money() ? 1 : 2},
                             {QStringLiteral("Data"), l.Data},
                             {QStringLiteral("His"), historico},
                             {QStringLiteral("Doc"), documento},
                             {QStringLiteral("Entrada"), l.Receita > Money() ? Valor(l.Receita) : Valor()},
                             {QStringLiteral("Saida"), l.Despesa > Money() ? Valor(l.Despesa) : Valor()},
                             {QStringLiteral("Fitid"), fitid.isEmpty() ? Valor() : Valor(fitid)},
                             {QStringLiteral("ContaFitid"), fitid.isEmpty() ? Valor() : contaFitid}});
                ++r.gravadas;
            }
            ++feitas;
            // Called after every row, repeats included, with the number of rows handled so far.
            if (progresso && !progresso(feitas))
                throw Cancelada();
        }
        t.confirmar();
    } catch (const Cancelada &) {
        // A fresh result, so a cancelled import reports no counts and no dates.
        ResultadoImportacao c;
        c.cancelada = true;
        return c;
    }
    // statements come oldest or newest first
    const auto [primeira, ultima] = std::minmax_element(
        linhas.begin(), linhas.end(), [](const LinhaExtrato &a, const LinhaExtrato &b) { return a.Data < b.Data; });
    // minmax_element takes the first smallest and the last largest date, so it does not matter
    // whether the rows run oldest or newest first.
    r.dataInicial = primeira->Data;
    r.dataFinal = ultima->Data;
    return r;
}

QString textoIgnoradas(const std::vector<OFXIgnorada> &ignoradas)
{
    // Empty text when the reader left nothing out.
    return textoDasLinhas(ignoradas, QStringLiteral("1 transação do arquivo não pôde ser lida e ficou fora da lista:"),
                          QStringLiteral("%1 transações do arquivo não puderam ser lidas e ficaram fora da lista:"));
}

QString textoRepetidas(const std::vector<OFXIgnorada> &repetidas)
{
    // Empty text when the file repeats nothing.
    return textoDasLinhas(repetidas,
                          QStringLiteral("1 transação aparece repetida no arquivo e será importada uma vez só:"),
                          QStringLiteral("%1 transações aparecem repetidas no arquivo e serão importadas uma vez só:"));
}

} // namespace keva::ofx
