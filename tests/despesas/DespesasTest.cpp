// Expenses payable without screens, on a real database: series and copies,
// the validation order, marking paid/unpaid, the search's filters and the
// plans of its statements.
#include "data/ArqIni.h"
#include "despesas/Lancamentos.h"
#include "../support/BancoApp.h"

#include <functional>
#include <gtest/gtest.h>

using namespace keva;
using namespace keva::despesas;
using namespace Qt::StringLiterals;

namespace {

class Despesas : public teste::TesteComBanco {
protected:
    // The base SetUp must run first because it provides bd(). The rows added after it are origin
    // 2, which completo() uses as codOri, and suppliers 7 and 8, which completo() and the supplier
    // filters point at; both suppliers are in category 2.
    void SetUp() override
    {
        TesteComBanco::SetUp();
        bd().executar(u"INSERT INTO Origem (COD_ORI, DESC_ORI) VALUES (2, 'Loja')"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, ID_CAT) VALUES (7, 'FORNECEDOR SETE', 2)"_s);
        bd().executar(u"INSERT INTO Cliente (COD_CLI, nome, ID_CAT) VALUES (8, 'OUTRO FORNECEDOR', 2)"_s);
    }

    // Builds an entry that passes validarNovo: due 31 Jan 2025, value 150.00 (15000 cents), origin
    // 2, supplier 7, document "NF 10". The bank, account and holder fields are filled only when
    // forma is FormaCheque, and the cheque "000101" set there is the number the series tests count
    // up from.
    static Lancamento completo(int forma = 2)
    {
        Lancamento l = novoLancamento(1, QDate(2025, 1, 31));
        l.valor = Money::fromCents(15000);
        l.idPgto = forma;
        l.descricao = u"Aluguel"_s;
        l.codOri = 2;
        l.codCli = 7;
        l.documento = u"NF 10"_s;
        if (forma == FormaCheque) {
            l.banco = u"001"_s;
            l.agencia = u"1234"_s;
            l.conta = u"55555"_s;
            l.cheque = u"000101"_s;
            l.nomeCorrentista = u"EMPRESA"_s;
            l.cnpj = u"11222333000181"_s;
        }
        return l;
    }

    // Takes the entry by value, so the caller's copy never sees the changes prepararGravacao
    // makes. Returns the id inserir gives the new row.
    qint64 gravar(Lancamento l)
    {
        prepararGravacao(l);
        return inserir(bd(), l);
    }

    // Runs the search with today fixed at 10 Mar 2025, so DIAS and any date worked out from today
    // are the same on every run. Descriptions come back in the query's own order, and some tests
    // compare that order.
    QStringList descricoes(const FiltroLanc &f)
    {
        const pesquisa::Consulta c = montarConsulta(f, QDate(2025, 3, 10));
        const Linhas l = bd().consultar(c.sql, c.parametros);
        QStringList r;
        for (int i = 0; i < l.quantidade(); ++i)
            r << l.valor(i, u"DS_LANCAMENTO"_s).texto();
        return r;
    }

    // SQLite's EXPLAIN QUERY PLAN returns one row per step. Joining their detail texts with " | "
    // lets a single contains() find an index name or a full scan anywhere in the plan.
    QString plano(const QString &sql, const Parametros &p)
    {
        const Linhas l = bd().consultar(u"EXPLAIN QUERY PLAN "_s + sql, p);
        QStringList passos;
        for (int i = 0; i < l.quantidade(); ++i)
            passos << l.valor(i, u"detail"_s).texto();
        return passos.join(u" | "_s);
    }
};

TEST_F(Despesas, SerieDaParcela2De4CriaSo3e4NaSequenciaDaSalva)
{
    Lancamento l = completo(FormaCheque);
    l.parcela = 2;
    l.parcelas = 4;
    l.vencimento = QDate(2025, 2, 10);
    // prepararGravacao runs before gravarNovo, as on the screen; for a cheque it sets the document
    // to the cheque number, which is checked just below.
    prepararGravacao(l);
    const Lancamento salvo = gravarNovo(bd(), l, Repete::Mensal, false);
    // The first saved row opens the lot, so its idLote equals its own id.
    EXPECT_EQ(salvo.idLote, salvo.id);
    EXPECT_EQ(salvo.documento, u"000101"_s);

    // The lot comes back with the saved row first and the generated rows after it, in installment
    // order. Starting from 2 of 4, only installments 3 and 4 are added, which makes three rows in
    // all.
    const std::vector<Lancamento> lote = lerLote(bd(), salvo.id);
    ASSERT_EQ(lote.size(), 3u);
    EXPECT_EQ(lote[0].id, salvo.id);
    // installment 3 follows installment 2 by one month and one cheque:
    // no month and no cheque of the book is skipped
    EXPECT_EQ(lote[1].parcela, 3);
    EXPECT_EQ(lote[1].vencimento, QDate(2025, 3, 10));
    EXPECT_EQ(lote[1].cheque, u"000102"_s);
    EXPECT_EQ(lote[2].parcela, 4);
    EXPECT_EQ(lote[2].vencimento, QDate(2025, 4, 10));
    EXPECT_EQ(lote[2].cheque, u"000103"_s);
    // Every row of the lot carries the same count, lot, bank, CNPJ, value and supplier, and type
    // "D". Each row's document equals its own cheque number.
    for (const Lancamento &e : lote) {
        EXPECT_EQ(e.parcelas, 4);
        EXPECT_EQ(e.idLote, salvo.id);
        EXPECT_EQ(e.documento, e.cheque);
        EXPECT_EQ(e.banco, u"001"_s);
        EXPECT_EQ(e.cnpj, u"11222333000181"_s);
        EXPECT_EQ(e.valor, Money::fromCents(15000));
        EXPECT_EQ(e.codCli, 7);
        EXPECT_EQ(e.tipo, u"D"_s);
    }
}

TEST_F(Despesas, SerieMensalDe31DeJaneiroCortaSoOsMesesCurtos)
{
    // Both years run on the same database, and each checks only its own lot; 2024 is a leap year
    // and 2025 is not.
    for (int ano : {2025, 2024}) {
        Lancamento l = completo();
        l.parcelas = 3;
        l.vencimento = QDate(ano, 1, 31);
        const Lancamento salvo = gravarNovo(bd(), l, Repete::Mensal, false);
        const std::vector<Lancamento> lote = lerLote(bd(), salvo.id);
        ASSERT_EQ(lote.size(), 3u);
        // February is cut to its last day (28, or 29 in 2024), but March returns to 31. So each
        // due date is worked out from the first one and not from the cut date before it, which
        // would have given 28 or 29 March.
        EXPECT_EQ(lote[1].vencimento, QDate(ano, 2, ano == 2024 ? 29 : 28));
        EXPECT_EQ(lote[2].vencimento, QDate(ano, 3, 31));
        // Not a cheque, so the typed document is copied as is instead of being replaced by a
        // cheque number.
        EXPECT_EQ(lote[1].documento, u"NF 10"_s);
    }
}

TEST_F(Despesas, CadaIntervaloDeRepeticao)
{
    // From 31 Jan 2025: Semanal adds 7 days (7 and 14 Feb), and Quinzenal adds 15 (15 Feb, then 2
    // Mar, since February 2025 has 28 days). The month-based intervals cut the date only in
    // shorter months, e.g. Trimestral gives 30 Apr and then 31 Jul.
    const QDate base(2025, 1, 31);
    const struct {
        Repete r;
        QDate segunda, terceira;
    } casos[] = {
        {Repete::Semanal, {2025, 2, 7}, {2025, 2, 14}},
        {Repete::Quinzenal, {2025, 2, 15}, {2025, 3, 2}},
        {Repete::Mensal, {2025, 2, 28}, {2025, 3, 31}},
        {Repete::Bimestral, {2025, 3, 31}, {2025, 5, 31}},
        {Repete::Trimestral, {2025, 4, 30}, {2025, 7, 31}},
        {Repete::Semestral, {2025, 7, 31}, {2026, 1, 31}},
        {Repete::Anual, {2026, 1, 31}, {2027, 1, 31}},
    };
    for (const auto &c : casos) {
        Lancamento l = completo();
        // id and idLote are set as on a saved row, since the series is built off an existing lot.
        l.id = 1;
        l.idLote = 1;
        l.parcelas = 3;
        l.vencimento = base;
        // With a count of 3, the series holds the two rows after the base row; the base row itself
        // is not part of it.
        const auto serie = gerarSerie(l, c.r, 1);
        ASSERT_EQ(serie.size(), 2u);
        // Streaming int(c.r) names the interval that failed.
        EXPECT_EQ(serie[0].vencimento, c.segunda) << int(c.r);
        EXPECT_EQ(serie[1].vencimento, c.terceira) << int(c.r);
    }
    EXPECT_TRUE(gerarSerie(completo(), Repete::Nao, 1).empty());
    // Eight options: as many as the seven intervals in the table plus Nao.
    EXPECT_EQ(opcoesRepete().size(), 8);
}

TEST_F(Despesas, CopiaMesmoCorrentista)
{
    Lancamento l = completo(FormaCheque);
    l.parcela = 1;
    l.parcelas = 2;
    prepararGravacao(l);
    // Repete::Nao with the same-holder flag saves just this row, installment 1 of 2.
    const Lancamento primeiro = gravarNovo(bd(), l, Repete::Nao, true);
    EXPECT_EQ(primeiro.idLote, primeiro.id); // the first opens the lot

    // The copy is a new unsaved row (id 0) in the same lot, with the next installment and the
    // holder's bank, account and CNPJ. Its due date and value stay those of the original, not the
    // date passed in.
    Lancamento copia = copiaMesmoCorrentista(primeiro, 1, QDate(2025, 6, 1));
    EXPECT_EQ(copia.id, 0);
    EXPECT_EQ(copia.idLote, primeiro.id);
    EXPECT_EQ(copia.parcela, 2);
    EXPECT_EQ(copia.parcelas, 2);
    EXPECT_TRUE(copia.cheque.isEmpty()); // the user types the next cheque
    EXPECT_EQ(copia.banco, u"001"_s);
    EXPECT_EQ(copia.conta, u"55555"_s);
    EXPECT_EQ(copia.nomeCorrentista, u"EMPRESA"_s);
    EXPECT_EQ(copia.cnpj, u"11222333000181"_s);
    EXPECT_EQ(copia.vencimento, primeiro.vencimento);
    EXPECT_EQ(copia.valor, primeiro.valor);

    // The cheque number is typed before saving, as on the screen.
    copia.cheque = u"000102"_s;
    prepararGravacao(copia);
    const Lancamento segundo = gravarNovo(bd(), copia, Repete::Nao, true);
    EXPECT_EQ(segundo.idLote, primeiro.id); // keeps the lot
    EXPECT_EQ(segundo.documento, u"000102"_s);
    // the installment never passes the count
    EXPECT_EQ(copiaMesmoCorrentista(segundo, 1, QDate(2025, 6, 1)).parcela, 2);
    EXPECT_EQ(lerLote(bd(), primeiro.id).size(), 2u);
}

TEST_F(Despesas, ValidacaoNaOrdemDaTela)
{
    // fields filled one at a time in the screen's order: each step shows the next message
    Lancamento l;
    // After reset() the value counts as missing, which brings the first message. Assigning Money()
    // in the next step is enough to get past it.
    l.valor.reset();
    const QString combinacao = u"A combinação de repete e mesmo correntista não é possível, \r repete criar "
                               u"automaticamente os próximos registros  \r enquanto mesmo correntista vai lançando "
                               u"novo registro como uma cópia"_s;
    // Each step's filler works on the same entry, repete and flag, so the fields fill up step by
    // step. A null message means the combination text is expected.
    const struct {
        std::function<void(Lancamento &, Repete &, bool &)> preencher;
        const char *mensagem;
        Campo campo;
    } passos[] = {
        {[](Lancamento &, Repete &, bool &) {}, "Informe o valor", Campo::Valor},
        {[](Lancamento &x, Repete &, bool &) { x.valor = Money(); }, "Informe o Tipo de Documento", Campo::Tipo},
        {[](Lancamento &x, Repete &, bool &) { x.idPgto = FormaCheque; }, "Informe a descrição", Campo::Descricao},
        {[](Lancamento &x, Repete &, bool &) { x.descricao = u" x "_s; }, "Informe a Origem", Campo::Origem},
        {[](Lancamento &x, Repete &, bool &) { x.codOri = 2; }, "Informe o Fornecedor", Campo::Fornecedor},
        {[](Lancamento &x, Repete &r, bool &m) {
             // With the supplier set, only the cheque fields are still missing. Asking for Mensal
             // together with the same-holder copy on a cheque is refused before those fields, on
             // the Repete field.
             x.codCli = 7;
             r = Repete::Mensal;
             m = true;
         },
         nullptr, Campo::Repete},
        {[](Lancamento &, Repete &r, bool &) { r = Repete::Nao; }, "Informe o Banco", Campo::Banco},
        {[](Lancamento &x, Repete &, bool &) { x.banco = u"1"_s; }, "Informe a Agência", Campo::Agencia},
        {[](Lancamento &x, Repete &, bool &) { x.agencia = u"1"_s; }, "Informe a Conta", Campo::Conta},
        {[](Lancamento &x, Repete &, bool &) { x.conta = u"1"_s; }, "Informe o número do Cheque", Campo::Cheque},
        {[](Lancamento &x, Repete &, bool &) { x.cheque = u"12"_s; }, "Informe o número do Cheque com 6 dígitos", Campo::Cheque},
        {[](Lancamento &x, Repete &, bool &) { x.cheque = u"12345A"_s; }, "Informe o número do Cheque com 6 dígitos", Campo::Cheque},
    };
    Repete repete = Repete::Nao;
    bool mesmo = false;
    for (const auto &p : passos) {
        p.preencher(l, repete, mesmo);
        // validarNovo returns the first failing field with its message, or nothing when every
        // check passes. With false as the second argument no document number is asked.
        const auto f = validarNovo(l, false, repete, mesmo);
        ASSERT_TRUE(f.has_value()) << p.mensagem;
        EXPECT_EQ(f->mensagem, p.mensagem ? QString::fromUtf8(p.mensagem) : combinacao);
        EXPECT_EQ(f->campo, p.campo);
    }
    // Six digits pass, and prepararGravacao then copies the cheque number into the document.
    l.cheque = u"000012"_s;
    EXPECT_FALSE(validarNovo(l, false, repete, mesmo).has_value());
    prepararGravacao(l);
    EXPECT_EQ(l.documento, u"000012"_s);

    // the document panel asks the number right after the value; a cheque
    // (with its panel shown) is never asked for one
    Lancamento d = completo();
    // A blank document with idPgto 0, and true for the document panel, fails on the document
    // number even though every later field is filled.
    d.documento = u"  "_s;
    d.idPgto = 0;
    EXPECT_EQ(validarNovo(d, true, Repete::Nao, false)->mensagem, u"Informe o Número do Documento"_s);
    EXPECT_FALSE(validarNovo(completo(), true, Repete::Mensal, true).has_value()); // not a cheque: no combination rule
}

TEST_F(Despesas, MarcarPagoENaoPagoContaSoOsQueMudam)
{
    // b is stored already paid on 2 Jan 2025; a and c are unpaid.
    Lancamento a = completo(), b = completo(), c = completo();
    b.inPago = u"S"_s;
    b.pagamento = QDateTime(QDate(2025, 1, 2), QTime(8, 0), QTimeZone::utc());
    const qint64 ia = gravar(a), ib = gravar(b), ic = gravar(c);
    const QDateTime agora(QDate(2025, 3, 10), QTime(14, 30, 5), QTimeZone::utc());

    // marcarPago returns how many rows it changed: a and c but not b, so 2. Both changed rows get
    // agora as their payment and change time.
    EXPECT_EQ(marcarPago(bd(), {ia, ib, ic}, true, agora), 2);
    for (qint64 id : {ia, ic}) {
        const Lancamento l = *ler(bd(), id);
        EXPECT_EQ(l.inPago, u"S"_s);
        EXPECT_EQ(l.pagamento, agora);
        EXPECT_EQ(l.alteracao, agora);
    }
    EXPECT_EQ(ler(bd(), ib)->pagamento, b.pagamento); // already paid: untouched

    // Unmarking a changes one row, sets IN_PAGO back to "N" and clears its payment date.
    EXPECT_EQ(marcarPago(bd(), {ia}, false, agora.addSecs(60)), 1);
    const Lancamento l = *ler(bd(), ia);
    EXPECT_EQ(l.inPago, u"N"_s);
    EXPECT_FALSE(l.pagamento.isValid());
    // Unmarking it again finds nothing to change, so the count is 0.
    EXPECT_EQ(marcarPago(bd(), {ia}, false, agora), 0);
}

TEST_F(Despesas, EdicaoAcertaOPagamento)
{
    const QDateTime agora(QDate(2025, 3, 10), QTime(9, 0), QTimeZone::utc());
    Lancamento l = completo();
    l.inPago = u"S"_s;
    // A paid entry with no payment date takes agora.
    acertarPagamento(l, agora);
    EXPECT_EQ(l.pagamento, agora);
    const QDateTime antes = agora.addDays(-3);
    l.pagamento = antes;
    acertarPagamento(l, agora);
    EXPECT_EQ(l.pagamento, antes); // a typed date stays
    l.inPago = u"N"_s;
    // An unpaid entry loses any payment date it had.
    acertarPagamento(l, agora);
    EXPECT_FALSE(l.pagamento.isValid());
}

TEST_F(Despesas, FiltrosDeTextoSaoLiterais)
{
    // The rows come in pairs, where a live LIKE wildcard or a dropped quote would also hit the
    // partner: "50% off"/"500 off", "a_b"/"axb", "O'Brien"/"Obrien". Description and observation
    // get the same text, so both filters are checked against the same rows.
    for (const char *d : {"50% off", "500 off", "a_b", "axb", "O'Brien", "Obrien"}) {
        Lancamento l = completo();
        l.descricao = QString::fromUtf8(d);
        l.observacao = QString::fromUtf8(d);
        gravar(l);
    }
    // "%" and "_" find only the row that contains them, " off" finds both rows as a plain
    // substring, and a lone backslash finds nothing.
    const struct {
        const char *texto;
        QStringList achados;
    } casos[] = {
        {"%", {u"50% off"_s}},
        {"_", {u"a_b"_s}},
        {"'", {u"O'Brien"_s}},
        {" off", {u"50% off"_s, u"500 off"_s}},
        {"\\", {}},
    };
    for (const auto &c : casos) {
        FiltroLanc f;
        f.descricao = QString::fromUtf8(c.texto);
        QStringList r = descricoes(f);
        // Sorted because every one of these rows has the same due date, so their order from the
        // search is not under test.
        r.sort();
        EXPECT_EQ(r, c.achados) << c.texto;
        FiltroLanc o;
        o.observacao = QString::fromUtf8(c.texto);
        r = descricoes(o);
        r.sort();
        EXPECT_EQ(r, c.achados) << c.texto;
    }
}

TEST_F(Despesas, FiltrosDatasEValoresETitulo)
{
    const auto dt = [](int d, int m, int h, int mi) {
        return QDateTime(QDate(2025, m, d), QTime(h, mi), QTimeZone::utc());
    };
    // The four rows straddle 1 Mar 2025: 23:59 the day before, 00:00 and 23:59 on that day, and
    // 00:00 the day after. Their values, forms, suppliers and paid flags differ, so each filter
    // below leaves a different set.
    const struct {
        const char *desc;
        QDateTime cadastro;
        QDate vencimento;
        qint64 centavos;
        int forma;
        qint64 cli;
        const char *pago;
    } linhas[] = {
        {"antes", dt(28, 2, 23, 59), {2025, 3, 5}, 1000, 2, 7, "N"},
        {"cedo", dt(1, 3, 0, 0), {2025, 3, 20}, 2000, 3, 7, "S"},
        {"tarde", dt(1, 3, 23, 59), {2025, 3, 10}, 1000, 2, 8, "N"},
        {"depois", dt(2, 3, 0, 0), {2025, 4, 1}, 3000, 4, 8, "N"},
    };
    for (const auto &x : linhas) {
        Lancamento l = completo(x.forma);
        l.descricao = QString::fromUtf8(x.desc);
        l.cadastro = x.cadastro;
        l.vencimento = x.vencimento;
        l.valor = Money::fromCents(x.centavos);
        l.codCli = x.cli;
        l.inPago = QString::fromUtf8(x.pago);
        gravar(l);
    }
    FiltroLanc f;
    // A one-day registration range covers that whole day from 00:00 to 23:59, so it finds cedo and
    // tarde but neither neighbour. tarde comes first because it is due 10 Mar and cedo 20 Mar.
    f.cadastro = {u"01/03/2025"_s, u"01/03/2025"_s};
    EXPECT_EQ(descricoes(f), (QStringList{u"tarde"_s, u"cedo"_s})); // by due date

    FiltroLanc g;
    // Due 5 to 10 Mar with both ends included keeps antes and tarde, both 10.00 and unpaid;
    // supplier 8 then leaves only tarde. The name fields go only into the title.
    g.vencimento = {u"05/03/2025"_s, u"10/03/2025"_s};
    g.valor = Money::fromCents(1000);
    g.situacao = u"N"_s;
    g.nomeSituacao = u"Não Pago"_s;
    g.codCli = 8;
    g.nomeCli = u"OUTRO FORNECEDOR"_s;
    EXPECT_EQ(descricoes(g), QStringList{u"tarde"_s});
    // The title joins the value as R$ 10,00 (1000 cents), the due range, the situation name and
    // the client name.
    EXPECT_EQ(montarConsulta(g, QDate(2025, 3, 10)).titulo,
              u"Relação de Despesas  no valor de R$ 10,00 com Vencimento entre 05/03/2025 e 10/03/2025 Situação: "
              u"Não Pago Cliente: OUTRO FORNECEDOR"_s);

    FiltroLanc h;
    // cedo is the only row with forma 3. The CNPJ typed with punctuation still matches the digits
    // stored, and "0101" is a part of cheque "000101".
    h.idPgto = 3;
    h.cnpj = u"11.222.333/0001-81"_s;
    h.cheque = u"0101"_s;
    EXPECT_EQ(descricoes(h), QStringList{u"cedo"_s});
    FiltroLanc vazio;
    vazio.cpf = u"___.___.___-__"_s; // an empty mask filters nothing
    EXPECT_EQ(descricoes(vazio).size(), 4);

    // DIAS: due date minus today
    const pesquisa::Consulta c = montarConsulta(FiltroLanc{}, QDate(2025, 3, 10));
    const Linhas l = bd().consultar(c.sql, c.parametros);
    EXPECT_EQ(l.valor(0, u"DIAS"_s).inteiro(), -5);
    EXPECT_EQ(l.valor(0, u"NOME_CLIENTE"_s).texto(), u"FORNECEDOR SETE"_s);
    EXPECT_EQ(l.valor(0, u"NOME_PGTO"_s).texto(), u"Dinheiro"_s);
    EXPECT_EQ(l.valor(0, u"DESC_ORI"_s).texto(), u"Loja"_s);

    // Only suppliers 7 and 8 have entries, yet the list holds three items, with FORNECEDOR SETE
    // second.
    const auto fornecedores = listaFornecedoresComLancamento(bd());
    ASSERT_EQ(fornecedores.size(), 3u);
    EXPECT_EQ(fornecedores[1].nome, u"FORNECEDOR SETE"_s);
}

TEST_F(Despesas, LoteAcertaDocumentosDosCheques)
{
    Lancamento l = completo(FormaCheque);
    // A weekly cheque series of three, starting at cheque 000101.
    l.parcelas = 3;
    prepararGravacao(l);
    const Lancamento salvo = gravarNovo(bd(), l, Repete::Semanal, false);
    std::vector<Lancamento> lote = lerLote(bd(), salvo.id);
    ASSERT_EQ(lote.size(), 3u);
    lote[1].documento = u"outro"_s;
    lote[1].valor = Money::fromCents(99);
    lote[1].vencimento = QDate(2025, 9, 9);
    // gravarLinhaLote stores this one row of the lot with its document, value and due date
    // changed.
    gravarLinhaLote(bd(), lote[1]);
    // acertarDocumentosCheque returns how many rows it set back. Only row 1 has a document other
    // than its cheque, so the count is 1, and the value and due-date changes stay.
    EXPECT_EQ(acertarDocumentosCheque(bd(), salvo.id), 1);
    const Lancamento lido = *ler(bd(), lote[1].id);
    EXPECT_EQ(lido.documento, lido.cheque);
    EXPECT_EQ(lido.valor, Money::fromCents(99));
    EXPECT_EQ(lido.vencimento, QDate(2025, 9, 9));
}

TEST_F(Despesas, EscolhasLembradas)
{
    ArqIni &ini = dm().ini();
    // With nothing written yet, the situation reads as "N" and the origin as 0.
    EscolhasLanc e = lerEscolhas(ini);
    EXPECT_EQ(e.situacao, u"N"_s);
    EXPECT_EQ(e.origem, 0);
    // The origin goes first and the situation second, as the values read back show.
    gravarEscolhas(ini, 2, u"0"_s);
    e = lerEscolhas(ini);
    EXPECT_EQ(e.situacao, u"0"_s);
    EXPECT_EQ(e.origem, 2);
}

TEST_F(Despesas, PlanosBuscamPorIndice)
{
    SO_NO_ARQUIVO();
    // A plan passes only when LANCAMENTOS is never fully scanned and the named index shows up.
    const auto confere = [](const QString &plano, const char *indice) {
        EXPECT_FALSE(plano.contains(u"SCAN TABLE LANCAMENTOS"_s)) << plano.toStdString();
        EXPECT_TRUE(plano.contains(QLatin1String(indice))) << indice << ": " << plano.toStdString();
    };
    const QDate hoje(2025, 3, 10);
    FiltroLanc padrao;
    // The default search, unpaid only, goes through the paid-flag index.
    padrao.situacao = u"N"_s;
    const pesquisa::Consulta c1 = montarConsulta(padrao, hoje);
    confere(plano(c1.sql, c1.parametros), "IX_Lancamentos_Pago");

    FiltroLanc venc;
    venc.vencimento = {u"01/03/2025"_s, u"31/03/2025"_s};
    const pesquisa::Consulta c2 = montarConsulta(venc, hoje);
    confere(plano(c2.sql, c2.parametros), "IX_Lancamentos_Vencimento");
    venc.situacao = u"N"_s; // both in one seek
    const pesquisa::Consulta c2b = montarConsulta(venc, hoje);
    // One seek on one index covers both filters: an equality on IN_PAGO followed by a range on
    // DT_VENCIMENTO.
    confere(plano(c2b.sql, c2b.parametros), "IX_Lancamentos_Pago (IN_PAGO=? AND DT_VENCIMENTO>?");

    FiltroLanc pag;
    pag.pagamento = {u"01/03/2025"_s, u"31/03/2025"_s};
    const pesquisa::Consulta c3 = montarConsulta(pag, hoje);
    confere(plano(c3.sql, c3.parametros), "IX_Lancamentos_Pagamento");

    FiltroLanc cli = padrao;
    // A supplier added to the unpaid filter makes the plan use the supplier index instead.
    cli.codCli = 7;
    const pesquisa::Consulta c4 = montarConsulta(cli, hoje);
    confere(plano(c4.sql, c4.parametros), "IX_Lancamentos_Cliente");

    // The lot read, the read by id (through the primary key) and the supplier list each go through
    // their own index.
    confere(plano(sql::Lote, {{u"Lote"_s, 1}}), "IX_Lancamentos_Lote");
    confere(plano(sql::PorId, {{u"Id"_s, 1}}), "PRIMARY KEY");
    confere(plano(sql::Fornecedores, {}), "IX_Lancamentos_Cliente");
}

} // namespace
