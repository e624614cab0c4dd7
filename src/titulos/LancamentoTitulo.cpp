/*
 * Reads, checks and writes bills in the TITULO table, with every value passed as a bound
 * parameter. Rows come back through deLinha, and primeiro keeps only the first row. Writes go out
 * through valoresEditaveis, whose parameter names serve both the INSERT in gravarNovo and
 * sql::Alterar. Each write opens a Transacao and tests CaixaFechado before touching anything. It
 * confirms only at the end, so every early return leaves the transaction unconfirmed. Charge
 * computation copies the bill's money columns into an EncargosCheque, runs the cheque calculation
 * on it, and writes the charge fields back.
 */
#include "titulos/LancamentoTitulo.h"

#include "data/TDM.h"

namespace keva::titulos {

namespace {

// An empty text is stored as null, as an empty field always was.
Valor texto(const QString &s)
{
    // Both an empty string and no text at all become a null column, so a cleared field and a
    // never-filled field are stored the same way.
    return s.isEmpty() ? Valor() : Valor(s);
}

// An empty optional binds as null, which keeps COD_CLI, COD_ORI and Valor null until they are set.
template <class T> Valor opcional(const std::optional<T> &v)
{
    return v ? Valor(*v) : Valor();
}

// Builds a Titulo from row i by column name. COD_CLI, COD_ORI and Valor stay empty when null. A
// null COD_SIT or Operador becomes 1, matching the struct's defaults.
Titulo deLinha(const Linhas &l, int i)
{
    auto campo = [&](const char *nome) -> const Valor & { return l.valor(i, QLatin1String(nome)); };
    Titulo t;
    t.id = campo("ID_TIT").inteiro();
    if (!campo("COD_CLI").ehNulo())
        t.codCli = campo("COD_CLI").inteiro();
    t.codSit = campo("COD_SIT").ehNulo() ? 1 : int(campo("COD_SIT").inteiro());
    if (!campo("COD_ORI").ehNulo())
        t.codOri = int(campo("COD_ORI").inteiro());
    // NUM_TIT is trimmed on reading as well as on writing, so padding in a stored number never
    // reaches the screen.
    t.numero = campo("NUM_TIT").texto().trimmed();
    t.emissao = campo("Emissao").data();
    t.vencimento = campo("Vencimento").data();
    t.proximaCobranca = campo("ProximaCobranca").data();
    if (!campo("Valor").ehNulo())
        t.valor = campo("Valor").dinheiro();
    t.nome = campo("Nome").texto();
    t.destino = campo("Destino").texto();
    t.cpf = campo("CPF").texto();
    t.cnpj = campo("CNPJ").texto();
    t.observacao = campo("Observacao").texto();
    t.contrato = campo("Contrato").texto();
    t.percJuro = campo("percJuro").dinheiro();
    t.percMulta = campo("PercMulta").dinheiro();
    t.valorTaxa = campo("ValorTaxa").dinheiro();
    t.operador = campo("Operador").ehNulo() ? 1 : int(campo("Operador").inteiro());
    t.valorJuro = campo("ValorJuro").dinheiro();
    t.valorMulta = campo("ValorMulta").dinheiro();
    t.valorFinal = campo("ValorFinal").dinheiro();
    return t;
}

// Only row 0 is used. PorNumero has TOP 1 and the id lookups match at most one id, so nothing else
// is expected.
std::optional<Titulo> primeiro(const Linhas &l)
{
    if (l.vazia())
        return std::nullopt;
    return deLinha(l, 0);
}

// The columns the screen edits, with their values.
Parametros valoresEditaveis(const Titulo &t)
{
    // The keys must match the placeholders of the INSERT in gravarNovo and of sql::Alterar. A
    // renamed key leaves that placeholder unbound in both statements.
    return Parametros()
        .set(QStringLiteral("CodCli"), opcional(t.codCli))
        .set(QStringLiteral("CodSit"), t.codSit)
        .set(QStringLiteral("CodOri"), opcional(t.codOri))
        .set(QStringLiteral("Numero"), t.numero.trimmed())
        .set(QStringLiteral("Emissao"), t.emissao)
        .set(QStringLiteral("Vencimento"), t.vencimento)
        .set(QStringLiteral("ProximaCobranca"), t.proximaCobranca)
        .set(QStringLiteral("Valor"), opcional(t.valor))
        .set(QStringLiteral("Nome"), texto(t.nome))
        .set(QStringLiteral("Destino"), texto(t.destino))
        .set(QStringLiteral("CPF"), texto(t.cpf))
        .set(QStringLiteral("CNPJ"), texto(t.cnpj))
        .set(QStringLiteral("Observacao"), texto(t.observacao))
        .set(QStringLiteral("Contrato"), texto(t.contrato))
        .set(QStringLiteral("PercJuro"), t.percJuro)
        .set(QStringLiteral("PercMulta"), t.percMulta)
        .set(QStringLiteral("ValorTaxa"), t.valorTaxa)
        .set(QStringLiteral("Operador"), t.operador)
        .set(QStringLiteral("ValorJuro"), t.valorJuro)
        .set(QStringLiteral("ValorMulta"), t.valorMulta)
        .set(QStringLiteral("ValorFinal"), t.valorFinal);
}

// Treats a CPF/CNPJ field that still shows only its empty mask, or holds only blanks, as not
// filled. Any other text is returned untrimmed.
QString preenchido(const QString &texto, const QString &mascaraVazia)
{
    if (texto == mascaraVazia || texto.trimmed().isEmpty())
        return {};
    return texto;
}

} // namespace

namespace sql {

const QString PorId = QStringLiteral("SELECT * FROM Titulo WHERE ID_TIT = :Id");
const QString PorNumero = QStringLiteral("SELECT TOP 1 * FROM Titulo WHERE NUM_TIT = :Numero ORDER BY ID_TIT");
// whether the number is taken: the number index alone answers
const QString ExisteNumero = QStringLiteral("SELECT Count(*) FROM Titulo WHERE NUM_TIT = :Numero");
// the greatest id from the client's index entries, then that one row
const QString UltimoDoCliente = QStringLiteral(
    "SELECT * FROM Titulo WHERE ID_TIT = (SELECT Max(ID_TIT) FROM Titulo WHERE COD_CLI = :CodCli)");
// in the order of IX_Titulo_Cliente (the id rides on every index entry)
const QString DoCliente = QStringLiteral(
    "SELECT ID_TIT, NUM_TIT, Emissao, Vencimento, Valor FROM TITULO WHERE COD_CLI = :CodCli "
    "ORDER BY Vencimento DESC, ID_TIT DESC");
const QString TotaisPorSituacao = QStringLiteral(
    "SELECT SitCheque.COD_SIT, SitCheque.DESC_SIT, Count(Titulo.id_tit) AS NTitulos, Sum(Titulo.Valor) AS Valores "
    "FROM Titulo INNER JOIN SitCheque ON Titulo.COD_SIT = SitCheque.COD_SIT "
    "WHERE Titulo.cod_cli = :CodCli GROUP BY SitCheque.COD_SIT, SitCheque.DESC_SIT ORDER BY SitCheque.DESC_SIT");
// the issue date falls on the day: a range, so a stored time part counts too
const QString EmitidosNoDia = QStringLiteral(
    "SELECT ID_TIT, Vencimento, NUM_TIT, Valor, ValorTaxa, ValorJuro, ValorMulta, ValorFinal FROM Titulo "
    "WHERE COD_CLI = :CodCli AND Emissao >= :Dia AND Emissao < :DiaSeguinte ORDER BY Vencimento, NUM_TIT");
const QString DevolvidosCliente = QStringLiteral(
    "SELECT Count(*) AS Quantidade, Sum(Valor) AS Total FROM Titulo WHERE cod_sit = 3 AND cod_cli = :Pessoa");
const QString DevolvidosCPF = QStringLiteral(
    "SELECT Count(*) AS Quantidade, Sum(Valor) AS Total FROM Titulo WHERE cod_sit = 3 AND CPF = :Pessoa");
const QString DevolvidosCNPJ = QStringLiteral(
    "SELECT Count(*) AS Quantidade, Sum(Valor) AS Total FROM Titulo WHERE cod_sit = 3 AND CNPJ = :Pessoa");
const QString Alterar = QStringLiteral(
    "UPDATE Titulo SET COD_CLI = :CodCli, COD_SIT = :CodSit, COD_ORI = :CodOri, NUM_TIT = :Numero, Emissao = :Emissao, "
    "Vencimento = :Vencimento, ProximaCobranca = :ProximaCobranca, Valor = :Valor, Nome = :Nome, Destino = :Destino, "
    "CPF = :CPF, CNPJ = :CNPJ, Observacao = :Observacao, Contrato = :Contrato, percJuro = :PercJuro, "
    "PercMulta = :PercMulta, ValorTaxa = :ValorTaxa, Operador = :Operador, ValorJuro = :ValorJuro, "
    "ValorMulta = :ValorMulta, ValorFinal = :ValorFinal WHERE ID_TIT = :Id");
const QString Excluir = QStringLiteral("DELETE FROM Titulo WHERE ID_TIT = :Id");
// an installment: the model bill with its own number, due date and value
const QString CopiarParcela = QStringLiteral(
    "INSERT INTO Titulo (COD_CLI, COD_SIT, COD_ORI, NUM_TIT, Emissao, Vencimento, DataDeposito, Valor, Nome, Destino, "
    "CPF, CNPJ, Observacao, Contrato, ProximaCobranca, percJuro, PercMulta, ValorTaxa, Operador, ValorFinal, ValorJuro, "
    "ValorMulta, COD_USU, DT_CADASTRO, DT_ALTERACAO) "
    "SELECT COD_CLI, COD_SIT, COD_ORI, :Numero, Emissao, :Vencimento, DataDeposito, :Valor, Nome, Destino, CPF, CNPJ, "
    "Observacao, Contrato, ProximaCobranca, percJuro, PercMulta, ValorTaxa, Operador, ValorFinal, ValorJuro, ValorMulta, "
    "COD_USU, DT_CADASTRO, DT_ALTERACAO FROM Titulo WHERE ID_TIT = :Id");

} // namespace sql

// Copies the fields the charge calculation needs. A bill with no value yet is computed as a
// default Money.
EncargosCheque Titulo::encargos() const
{
    EncargosCheque e;
    e.valor = valor.value_or(Money());
    e.emissao = emissao;
    e.vencimento = vencimento;
    e.percJuro = percJuro;
    e.percMulta = percMulta;
    e.valorTaxa = valorTaxa;
    e.operador = operador;
    e.valorJuro = valorJuro;
    e.valorMulta = valorMulta;
    e.valorFinal = valorFinal;
    return e;
}

// Writes back only the rate, fee and computed charge fields. Valor, the dates and operador on the
// bill are left as they were.
void Titulo::definirEncargos(const EncargosCheque &e)
{
    percJuro = e.percJuro;
    percMulta = e.percMulta;
    valorTaxa = e.valorTaxa;
    valorJuro = e.valorJuro;
    valorMulta = e.valorMulta;
    valorFinal = e.valorFinal;
}

// Reads the shared charge settings and then turns off preencherPadroes, so a zero rate or fee on a
// bill is not replaced by a default.
ConfigJuro configJuroTitulo(TDM &dm)
{
    ConfigJuro c = lerConfigJuro(dm);
    c.preencherPadroes = false;
    return c;
}

// Works on a copy of the config, so the caller's settings keep their preencherPadroes. The bill's
// charge fields are replaced by whatever CalcularJuro leaves in e.
ResultadoJuro CalcularJuroTitulo(Titulo &t, const ConfigJuro &config, QDate hoje)
{
    EncargosCheque e = t.encargos();
    ConfigJuro c = config;
    c.preencherPadroes = false;
    const ResultadoJuro r = CalcularJuro(e, c, hoje);
    t.definirEncargos(e);
    return r;
}

std::optional<Titulo> lerTituloPorId(BancoDados &bd, qint64 id)
{
    return primeiro(bd.consultar(sql::PorId, {{QStringLiteral("Id"), id}}));
}

std::optional<Titulo> lerTituloPorNumero(BancoDados &bd, const QString &numero)
{
    // A blank number returns nothing without querying, so an empty number never matches a bill
    // stored with an empty NUM_TIT.
    const QString n = numero.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    return primeiro(bd.consultar(sql::PorNumero, {{QStringLiteral("Numero"), n}}));
}

std::optional<Titulo> ultimoTituloDoCliente(BancoDados &bd, qint64 codCli)
{
    return primeiro(bd.consultar(sql::UltimoDoCliente, {{QStringLiteral("CodCli"), codCli}}));
}

Linhas titulosDoCliente(BancoDados &bd, qint64 codCli)
{
    return bd.consultar(sql::DoCliente, {{QStringLiteral("CodCli"), codCli}});
}

Linhas totaisPorSituacao(BancoDados &bd, qint64 codCli)
{
    return bd.consultar(sql::TotaisPorSituacao, {{QStringLiteral("CodCli"), codCli}});
}

Linhas titulosEmitidosNoDia(BancoDados &bd, qint64 codCli, QDate dia)
{
    // The day is bound as a half-open range, from D inclusive to D plus one day exclusive, so a
    // value stored at 15:30 on D still falls inside it.
    return bd.consultar(sql::EmitidosNoDia, Parametros()
                                                .set(QStringLiteral("CodCli"), codCli)
                                                .set(QStringLiteral("Dia"), dia)
                                                .set(QStringLiteral("DiaSeguinte"), dia.addDays(1)));
}

std::optional<TitulosDevolvidos> contarTitulosDevolvidos(BancoDados &bd, const QString &codCli, const QString &cpf,
                                                         const QString &cnpj)
{
    // Only the first non-empty key is used, in the order client code, CPF, CNPJ. A filled CPF is
    // ignored whenever a code is present.
    const QString cod = codCli.trimmed();
    const QString umCpf = preenchido(cpf, QStringLiteral("   .   .   -  "));
    const QString umCnpj = preenchido(cnpj, QStringLiteral("  .   .   /    -  "));
    const QString *consulta = nullptr;
    Valor pessoa;
    if (!cod.isEmpty()) {
        bool numero = false;
        const qlonglong n = cod.toLongLong(&numero);
        consulta = &sql::DevolvidosCliente;
        // A code that parses as an integer binds as a number. Any other text binds as the text
        // itself.
        pessoa = numero ? Valor(n) : Valor(cod);
    } else if (!umCpf.isEmpty()) {
        consulta = &sql::DevolvidosCPF;
        pessoa = umCpf.trimmed();
    } else if (!umCnpj.isEmpty()) {
        consulta = &sql::DevolvidosCNPJ;
        pessoa = umCnpj.trimmed();
    } else {
        return std::nullopt;
    }
    const Linhas l = bd.consultar(*consulta, {{QStringLiteral("Pessoa"), pessoa}});
    TitulosDevolvidos r;
    // The query is a bare aggregate, so row 0 is read directly for the count and the sum.
    r.quantidade = int(l.valor(0, 0).inteiro());
    r.total = l.valor(0, 1).dinheiro();
    return r;
}

QString textoTitulosDevolvidos(const TitulosDevolvidos &t)
{
    // Returns an empty string for zero or a negative count. A count of 1 uses the singular
    // wording, and for example a count of 4 reads "4 títulos devolvidos" followed by "no valor
    // total de".
    if (t.quantidade <= 0)
        return {};
    const bool um = t.quantidade == 1;
    return QStringLiteral("Essa pessoa tem \r\n")
        + (um ? QStringLiteral("1 título devolvido") : QStringLiteral("%1 títulos devolvidos").arg(t.quantidade))
        + QStringLiteral("\r\n") + (um ? QStringLiteral("no valor de ") : QStringLiteral("no valor total de "))
        + t.total.formatCurrency();
}

qint64 vincularClientePorNome(BancoDados &bd, qint64 idTitulo, const QString &nome)
{
    Transacao t(bd);
    const QString n = nome.trimmed();
    const Linhas l = bd.consultar(QStringLiteral(" SELECT COD_CLI FROM Cliente Where nome = :Nome "),
                                  {{QStringLiteral("Nome"), n}});
    qint64 codigo = 0;
    // The client is reused only when exactly one client has the exact trimmed name. With no match,
    // or two or more, a new client is created instead of picking one.
    if (l.quantidade() == 1) {
        codigo = l.valor(0, 0).inteiro();
    } else {
        // none, or several that cannot be told apart: a client of its own
        codigo = bd.escalar(QStringLiteral("select max( cod_cli ) as codigo from cliente")).inteiro() + 1;
        bd.executar(QStringLiteral("INSERT INTO Cliente (COD_CLI, nome) VALUES (:CodCli, :Nome)"),
                    Parametros().set(QStringLiteral("CodCli"), codigo).set(QStringLiteral("Nome"), n));
    }
    // The bill is linked in both cases, and the work is confirmed only after both the client
    // insert and the update.
    bd.executar(QStringLiteral("UPDATE Titulo SET COD_CLI = :CodCli WHERE ID_TIT = :Id"),
                Parametros().set(QStringLiteral("CodCli"), codigo).set(QStringLiteral("Id"), idTitulo));
    t.confirmar();
    return codigo;
}

ResultadoNovo gravarNovo(TDM &dm, Titulo &t, bool vincularPorNome)
{
    BancoDados &bd = dm.bd();
    Transacao tr(bd);
    ResultadoNovo r;
    // The closed-cash check comes before the number is trimmed. When it fails, t is returned
    // untouched.
    if (dm.CaixaFechado()) {
        r.resultado = Resultado::CaixaFechado;
        return r;
    }
    // The trimmed number is both checked and inserted, so " 123" and "123" count as the same
    // number.
    t.numero = t.numero.trimmed();
    // The count runs inside the same transaction as the insert, so the check and the write stay
    // together. Any count above zero refuses the bill.
    if (bd.escalar(sql::ExisteNumero, {{QStringLiteral("Numero"), t.numero}}).inteiro() > 0) {
        r.resultado = Resultado::NumeroEmUso;
        return r;
    }
    bd.executar(QStringLiteral(
                    "INSERT INTO Titulo (COD_CLI, COD_SIT, COD_ORI, NUM_TIT, Emissao, Vencimento, ProximaCobranca, Valor, "
                    "Nome, Destino, CPF, CNPJ, Observacao, Contrato, percJuro, PercMulta, ValorTaxa, Operador, ValorJuro, "
                    "ValorMulta, ValorFinal) VALUES (:CodCli, :CodSit, :CodOri, :Numero, :Emissao, :Vencimento, "
                    ":ProximaCobranca, :Valor, :Nome, :Destino, :CPF, :CNPJ, :Observacao, :Contrato, :PercJuro, "
                    ":PercMulta, :ValorTaxa, :Operador, :ValorJuro, :ValorMulta, :ValorFinal)"),
                valoresEditaveis(t));
    // The new id is read right after the INSERT, before any linking statement runs.
    const qint64 id = bd.ultimoIdInserido();
    std::optional<qint64> vinculado;
    // Linking runs only when the caller asks for it and the bill has no client. A bill that
    // already has a client keeps it.
    if (vincularPorNome && !t.codCli)
        vinculado = vincularClientePorNome(bd, id, t.nome);
    tr.confirmar();
    // t gets its id and linked client only after confirmar. On any failure t.id stays as it was,
    // normally 0.
    t.id = id;
    if (vinculado)
        t.codCli = vinculado;
    r.clienteVinculado = vinculado;
    return r;
}

Resultado gravarAlteracao(TDM &dm, const Titulo &t)
{
    BancoDados &bd = dm.bd();
    Transacao tr(bd);
    if (dm.CaixaFechado())
        return Resultado::CaixaFechado;
    Parametros p = valoresEditaveis(t);
    p.set(QStringLiteral("Id"), t.id);
    // Zero affected rows means no row has this id, so NaoExiste is returned without confirming.
    if (bd.executar(sql::Alterar, p) == 0)
        return Resultado::NaoExiste;
    tr.confirmar();
    return Resultado::Gravou;
}

Resultado excluirTitulo(TDM &dm, qint64 id)
{
    BancoDados &bd = dm.bd();
    Transacao tr(bd);
    if (dm.CaixaFechado())
        return Resultado::CaixaFechado;
    // As in gravarAlteracao, deleting an id that no longer exists returns NaoExiste and confirms
    // nothing.
    if (bd.executar(sql::Excluir, {{QStringLiteral("Id"), id}}) == 0)
        return Resultado::NaoExiste;
    tr.confirmar();
    return Resultado::Gravou;
}

} // namespace keva::titulos
