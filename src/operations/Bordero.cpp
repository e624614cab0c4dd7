/*
 * Keeps borderô records in the Bordero table and links cheques to them through BorderoDet. ler
 * loads one record by code, and novo proposes an unsaved one that copies its operation data from
 * the highest other code. gravar builds an INSERT or UPDATE from fixed column lists, and
 * recalcularTotais recounts the linked cheques and stores the count and sum. linhasImpressao
 * refreshes those totals before returning the joined rows. descontar runs deposito::moverLote with
 * steps that first check the borderô exists, skip cheques already linked and insert each new link.
 */
#include "operations/Bordero.h"

#include "data/TDM.h"

namespace keva::bordero {

namespace {

// The one parameter name every query here uses for the borderô code.
const QString Cod = QStringLiteral("Cod");

// Empty text is stored as NULL rather than as an empty string.
Valor textoOuNulo(const QString &s)
{
    return s.isEmpty() ? Valor() : Valor(s);
}

// The operation data a new borderô copies from the latest other one.
void copiarOperacao(const Linhas &l, Dados &d)
{
    // A NULL tac or rate column becomes nullopt, so an unset value stays apart from zero; the
    // rates are read column by column in ColunasTaxa order into the matching taxas slot.
    const Valor &tac = l.valor(0, QStringLiteral("tac"));
    d.tac = tac.ehNulo() ? std::nullopt : std::optional<int>(int(tac.inteiro()));
    d.cidade = l.valor(0, QStringLiteral("Cidade")).texto();
    d.agencia = l.valor(0, QStringLiteral("Agencia")).texto();
    d.operacao = l.valor(0, QStringLiteral("Operacao")).texto();
    d.cedente = l.valor(0, QStringLiteral("Cedente")).texto();
    d.cedenteDV = l.valor(0, QStringLiteral("CedenteDV")).texto();
    d.carteira = l.valor(0, QStringLiteral("Carteira")).texto();
    d.titulo = l.valor(0, QStringLiteral("Titulo")).texto();
    d.devedor = l.valor(0, QStringLiteral("Devedor")).texto();
    d.responsavel = l.valor(0, QStringLiteral("Responsavel")).texto();
    d.cnpj = l.valor(0, QStringLiteral("CNPJ")).texto();
    for (size_t i = 0; i < ColunasTaxa.size(); ++i) {
        const Valor &v = l.valor(0, QLatin1String(ColunasTaxa[i]));
        d.taxas[i] = v.ehNulo() ? std::nullopt : std::optional<Money>(v.dinheiro());
    }
}

// SELECT * is used because the callers read the columns by name.
Linhas lerLinha(BancoDados &bd, int cod)
{
    return bd.consultar(QStringLiteral("SELECT * FROM Bordero WHERE COD_BOR = :Cod"), {{Cod, cod}});
}

} // namespace

// Pads the number to three digits without cutting longer ones: 7 gives "Borderô 007" and 1234
// gives "Borderô 1234".
QString descricaoProposta(int numero)
{
    return QStringLiteral("Borderô ") + QString::number(numero).rightJustified(3, u'0');
}

int proximoNumero(BancoDados &bd)
{
    const Valor v = bd.escalar(QStringLiteral("SELECT Max(COD_BOR) FROM Bordero"));
    // An empty table gives a NULL maximum and so 1; a maximum of 41 gives 42.
    return v.ehNulo() ? 1 : int(v.inteiro()) + 1;
}

int ultimoNumero(BancoDados &bd)
{
    const Valor v = bd.escalar(QStringLiteral(" Select max(cod_bor) as ultimo from bordero "));
    // Gives the highest code in the table, and also 1 when the table is empty.
    return v.ehNulo() ? 1 : int(v.inteiro());
}

bool existe(BancoDados &bd, int cod)
{
    // A non-null scalar means a row with that code was found.
    return !bd.escalar(QStringLiteral("SELECT COD_BOR FROM Bordero WHERE COD_BOR = :Cod"), {{Cod, cod}}).ehNulo();
}

// Gives nullopt when no row has the code. The description is trimmed, only the date part of DtMov
// is kept, and NCheque and ValorTotal are the totals stored by the last recalcularTotais.
std::optional<Dados> ler(BancoDados &bd, int cod)
{
    const Linhas l = lerLinha(bd, cod);
    if (l.vazia())
        return std::nullopt;
    Dados d;
    d.cod = cod;
    d.descricao = l.valor(0, QStringLiteral("DESC_BOR")).texto().trimmed();
    d.nCheque = int(l.valor(0, QStringLiteral("NCheque")).inteiro());
    d.valorTotal = l.valor(0, QStringLiteral("ValorTotal")).dinheiro();
    d.dtMov = l.valor(0, QStringLiteral("DtMov")).dataHora().date();
    copiarOperacao(l, d);
    return d;
}

// Writes nothing. The latest record is looked up excluding cod itself, so proposing a code that
// already exists copies from a different one; with no other record, the operation fields keep
// Dados' defaults.
Dados novo(BancoDados &bd, int cod, QDate hoje)
{
    Dados d;
    d.cod = cod;
    d.descricao = descricaoProposta(cod);
    d.dtMov = hoje;
    const Valor ultimo =
        bd.escalar(QStringLiteral(" Select max(cod_bor) as ultimo from bordero where cod_bor <> :Cod"), {{Cod, cod}});
    if (!ultimo.ehNulo()) {
        const Linhas l = lerLinha(bd, int(ultimo.inteiro()));
        if (!l.vazia())
            copiarOperacao(l, d);
    }
    return d;
}

void gravar(BancoDados &bd, const Dados &d, bool inserir)
{
    // texto and valores are parallel arrays of eleven entries each: a column and its value must
    // sit at the same index.
    static const char *const texto[] = {"DESC_BOR", "Cidade",  "Agencia", "Operacao",    "Cedente", "CedenteDV",
                                        "Carteira", "Titulo", "Devedor", "Responsavel", "CNPJ"};
    const QString valores[] = {d.descricao, d.cidade,  d.agencia, d.operacao,    d.cedente, d.cedenteDV,
                               d.carteira,  d.titulo, d.devedor, d.responsavel, d.cnpj};
    // Each column name is also its parameter name. An insert reads "INSERT INTO Bordero (COD_BOR,
    // tac, DtMov, DESC_BOR, …) VALUES (:Cod, :tac, :DtMov, :DESC_BOR, …)".
    QStringList colunas{QStringLiteral("tac"), QStringLiteral("DtMov")};
    Parametros p;
    p.set(QStringLiteral("tac"), d.tac ? Valor(*d.tac) : Valor());
    // An invalid date is stored as NULL.
    p.set(QStringLiteral("DtMov"), d.dtMov.isValid() ? Valor(d.dtMov) : Valor());
    for (size_t i = 0; i < std::size(texto); ++i) {
        colunas << QLatin1String(texto[i]);
        p.set(QLatin1String(texto[i]), textoOuNulo(valores[i]));
    }
    for (size_t i = 0; i < ColunasTaxa.size(); ++i) {
        colunas << QLatin1String(ColunasTaxa[i]);
        p.set(QLatin1String(ColunasTaxa[i]), d.taxas[i] ? Valor(*d.taxas[i]) : Valor());
    }
    // NCheque and ValorTotal are not in the lists, so saving never changes the totals; only
    // recalcularTotais writes them.
    p.set(Cod, d.cod);
    // column and parameter names come from the lists above, never from input
    QString sql;
    if (inserir) {
        sql = QStringLiteral("INSERT INTO Bordero (COD_BOR, ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:Cod, :") +
              colunas.join(QStringLiteral(", :")) + u')';
    } else {
        QStringList pares;
        for (const QString &c : colunas)
            pares << c + QStringLiteral(" = :") + c;
        sql = QStringLiteral("UPDATE Bordero SET ") + pares.join(QStringLiteral(", ")) + QStringLiteral(" WHERE COD_BOR = :Cod");
    }
    // a change asked for before the question: the borderô may be gone since
    if (bd.executar(sql, p) == 0)
        throw ErroBanco(QStringLiteral("O borderô Nº %1 foi excluído por outra estação; nada foi gravado.").arg(d.cod));
}

void excluir(BancoDados &bd, int cod)
{
    // Deletes only the Bordero row; its BorderoDet links are not touched here.
    bd.executar(QStringLiteral("DELETE FROM Bordero WHERE COD_BOR = :Cod"), {{Cod, cod}});
}

Totais recalcularTotais(BancoDados &bd, int cod)
{
    // The count, the sum and the update run in one transaction, confirmed only after the update.
    // The inner join leaves out links whose cheque row is missing.
    Transacao t(bd);
    const Linhas l = bd.consultar(QStringLiteral(" Select Count(BorderoDet.ID_CHEQUE) as NCheque, Sum(CHEQUE.VALOR) as Soma "
                                                 " FROM BorderoDet JOIN CHEQUE ON CHEQUE.ID = BorderoDet.ID_CHEQUE "
                                                 " WHERE BorderoDet.COD_BOR = :Cod"),
                                  {{Cod, cod}});
    Totais r;
    r.nCheque = int(l.valor(0, 0).inteiro());
    r.valorTotal = l.valor(0, 1).dinheiro();
    bd.executar(QStringLiteral(" UPDATE Bordero SET NCheque = :NCheque, ValorTotal = :Soma WHERE cod_bor = :Cod"),
                Parametros().set(QStringLiteral("NCheque"), r.nCheque).set(QStringLiteral("Soma"), r.valorTotal).set(Cod, cod));
    t.confirmar();
    return r;
}

QString sqlLinhas()
{
    // The cheque's agency is aliased AgenciaC because Bordero.* brings its own Agencia column;
    // ordering by due date, then ID, keeps the order of cheques with the same date fixed.
    return QStringLiteral("SELECT Cheque.Banco, Cheque.Agencia AS AgenciaC, Cheque.Conta, Cheque.Cheque, Cheque.Vencimento,"
                          " Cheque.Valor, Bordero.*"
                          " FROM BorderoDet JOIN Cheque ON Cheque.ID = BorderoDet.ID_CHEQUE"
                          " JOIN Bordero ON Bordero.COD_BOR = BorderoDet.COD_BOR"
                          " WHERE BorderoDet.COD_BOR = :Cod ORDER BY Cheque.Vencimento, Cheque.ID");
}

Linhas linhasImpressao(BancoDados &bd, int cod)
{
    // Recalculated first, so the NCheque and ValorTotal that Bordero.* brings into each row match
    // the cheques listed.
    recalcularTotais(bd, cod);
    return bd.consultar(sqlLinhas(), {{Cod, cod}});
}

QString mensagemInexistente(int cod)
{
    return QStringLiteral("O borderô Nº %1 não existe. Grave-o no cadastro (\"Novo\" ou \"Editar\") antes de descontar os cheques.")
        .arg(cod);
}

Resultado descontar(TDM &dm, const deposito::Lista &lote, int cod, const QString &destino, int codSitDestino,
                    std::optional<int> codOri, const QDateTime &momento)
{
    deposito::Etapas e;
    // The operation number step is turned off for a borderô.
    e.numerarOperacao = false;
    // checked under the write lock: no other workstation deletes it meanwhile
    e.inicio = [cod](BancoDados &bd) {
        if (!existe(bd, cod))
            throw ErroBanco(mensagemInexistente(cod));
    };
    // Answers true only when no BorderoDet row yet links this cheque to the borderô, so a cheque
    // already in it is not linked twice.
    e.incluir = [cod](BancoDados &bd, const deposito::LinhaDeposito &c) {
        return bd.escalar(QStringLiteral("SELECT ID_CHEQUE FROM BorderoDet WHERE COD_BOR = :Cod AND ID_CHEQUE = :Id"),
                          {{Cod, cod}, {QStringLiteral("Id"), c.id}})
            .ehNulo();
    };
    // Links each moved cheque to the borderô; the totals are not updated here.
    e.depois = [cod](BancoDados &bd, const deposito::LinhaDeposito &c) {
        bd.executar(QStringLiteral(" INSERT INTO BorderoDet ( COD_BOR, ID_CHEQUE ) VALUES (:Cod, :Id)"),
                    {{Cod, cod}, {QStringLiteral("Id"), c.id}});
    };
    return deposito::moverLote(dm, lote, destino, codSitDestino, codOri, momento, e);
}

} // namespace keva::bordero
