#include "data/schema/Indices.h"

#include "data/BancoDados.h"

#include <QStringList>

namespace keva::schema {

namespace {

const char *const IndiceChave = "IX_Cheque_Chave";

bool existeIndice(BancoDados &bd, const QString &nome)
{
    if (bd.noServidor())
        return !bd.consultar(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = 'public' AND indexname = lower(:Nome)"),
                             {{QStringLiteral("Nome"), nome}})
                    .vazia();
    return bd.escalar(QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE type = 'index' AND name = :Nome"),
                      {{QStringLiteral("Nome"), nome}})
               .inteiro()
        > 0;
}

// Whether the stored index has the columns of the list (an older shape is
// made again).
bool mesmasColunas(BancoDados &bd, const Indice &i)
{
    // the name comes from the fixed list (on the server: each key column as
    // pg_get_indexdef names it; "k > 0" is its boolean "pretty", the dialect
    // turns True into 1)
    const Linhas l = bd.noServidor()
        ? bd.consultar(QStringLiteral("SELECT pg_get_indexdef(c.oid, k, k > 0) AS name FROM pg_class c, "
                                      "generate_series(1, (SELECT x.indnatts FROM pg_index x WHERE x.indexrelid = c.oid)) AS k "
                                      "WHERE c.relname = lower(:Nome) AND c.relkind = 'i' ORDER BY k"),
                       {{QStringLiteral("Nome"), QString::fromLatin1(i.nome)}})
        : bd.consultar(QStringLiteral("PRAGMA index_info(%1)").arg(QLatin1String(i.nome)));
    if (l.quantidade() != int(i.colunas.size()))
        return false;
    const int coluna = l.indice(QStringLiteral("name"));
    for (int k = 0; k < l.quantidade(); ++k)
        if (l.valor(k, coluna).texto().compare(QLatin1String(i.colunas[size_t(k)]), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QString listaColunas(const Indice &i)
{
    QStringList colunas;
    for (const char *c : i.colunas)
        colunas << QLatin1String(c);
    return colunas.join(QStringLiteral(", "));
}

bool podeCriar(BancoDados &bd, const Indice &i)
{
    const QString tabela = QLatin1String(i.tabela);
    if (!bd.existeTabela(tabela))
        return false;
    for (const char *c : i.colunas)
        if (!bd.existeColuna(tabela, QLatin1String(c)))
            return false;
    // names from the fixed list only
    if (i.unico)
        return bd.consultar(QStringLiteral("SELECT 1 FROM %1 GROUP BY %2 HAVING Count(*) > 1 LIMIT 1").arg(tabela, listaColunas(i))).vazia();
    return true;
}

} // namespace

const std::vector<Indice> &indices()
{
    // Without statistics the engine takes, between two equally good indexes,
    // the one created last: the situation's (a few values for the whole
    // table) comes first, so any other equality (client, CPF) wins over it.
    static const std::vector<Indice> lista{
        // lists that filter on the situation, by due date
        {"IX_Cheque_Situacao", "Cheque", {"cod_sit", "Vencimento"}},
        // received cheques: due date (due-today summary, date-range lists)
        {"IX_Cheque_Vencimento", "Cheque", {"Vencimento"}},
        // a client's cheques newest due date first, a page at a time; with the
        // situation and value, the totals, limit and returned cheques read the
        // index alone
        {"IX_Cheque_Cliente", "Cheque", {"COD_CLI", "Vencimento", "ID", "cod_sit", "Valor"}},
        // a client's cheques registered on one day
        {"IX_Cheque_ClienteCadastro", "Cheque", {"COD_CLI", "DT_CADASTRO"}},
        // the cheque's key; the account first, so an account's cheques are a seek too
        {IndiceChave, "Cheque", {"Conta", "Agencia", "Banco", "Cheque"}},
        // returned cheques of a correntista known only by CPF or CNPJ
        {"IX_Cheque_CPF", "Cheque", {"CPF"}},
        {"IX_Cheque_CNPJ", "Cheque", {"CNPJ"}},
        // discount: a lot's cheques, the next lot number
        {"IX_Cheque_Lote", "Cheque", {"LoteDesconto"}},
        // history: of one cheque (also its deletion), the next operation number, operations of a day
        {"IX_LogCheque_Cheque", "LogCheque", {"ID_CHEQUE"}},
        {"IX_LogCheque_Operacao", "LogCheque", {"COD_OPERACAO"}},
        {"IX_LogCheque_DataDeposito", "LogCheque", {"DataDeposito"}},
        {"IX_MovConta_Operacao", "MOVCONTA", {"COD_OPERACAO"}},
        // rows that refer to a cheque, checked when a cheque is deleted
        {"IX_BorderoDet_Cheque", "BorderoDet", {"ID_CHEQUE"}},
        {"IX_RemessaDet_Cheque", "REMESSA_DET", {"ID_CHEQUE"}},
        {"IX_PedidoCheque_Cheque", "PEDIDO_CHEQUE", {"ID_CHEQUE"}},
        // bills: a client's bills by due date, due dates
        {"IX_Titulo_Cliente", "TITULO", {"COD_CLI", "Vencimento"}},
        {"IX_Titulo_Vencimento", "TITULO", {"Vencimento"}},
        // returned bills of a payer known by CPF or CNPJ
        {"IX_Titulo_CPF", "TITULO", {"CPF"}},
        {"IX_Titulo_CNPJ", "TITULO", {"CNPJ"}},
        // a bill by its number, across clients (leaving the number, saving a
        // new bill, the series skipping numbers in use); last, so that it wins
        // over the client's index when a statement filters on both
        {"IX_Titulo_Numero", "TITULO", {"NUM_TIT"}},
        // ledger movements of one cash register on a day, by document and
        // description: the statement import's duplicate test is one seek even
        // when a statement has hundreds of lines a day; with
        // the amounts it answers from the index alone, so the planner never
        // prefers the movement list's IX_MovContas_Caixa for it
        {"IX_MovContas_CaixaDataDocHist", "MOVCONTAS", {"COD_CAIXA", "DTACONTA", "NRODOCUMENTO", "HISTORICO", "VLRENTRADA", "VLRSAIDA"}},
        // the statement import's test by the bank's id: one seek, from the index alone
        {"IX_MovContas_Fitid", "MOVCONTAS", {"COD_CAIXA", "FITID", "CONTA_FITID", "DTACONTA", "VLRENTRADA", "VLRSAIDA"}},
        // ledger movements: the list and the balance before a period, of all
        // cash registers or of one (the amounts make both read the index alone);
        // the trial balance's grouped pass by account; a user's last movement
        // of a type. The account's and the register's also serve the engine's
        // reference checks when an account or register is deleted.
        {"IX_MovContas_Data", "MOVCONTAS", {"DTACONTA", "VLRENTRADA", "VLRSAIDA"}},
        {"IX_MovContas_Caixa", "MOVCONTAS", {"COD_CAIXA", "DTACONTA", "VLRENTRADA", "VLRSAIDA"}},
        {"IX_MovContas_Plano", "MOVCONTAS", {"ID_PLANOCONTAS", "DTACONTA", "COD_CAIXA", "VLRENTRADA", "VLRSAIDA"}},
        {"IX_MovContas_Usuario", "MOVCONTAS", {"COD_USU", "COD_TMOV"}},
        // issued cheques: an account's cheques in registration order (the
        // next number), due dates (search, report), a recipient's cheques
        {"IX_ChequeEmi_Ordem", "ChequeEmi", {"COD_CON", "ORDEM_CADASTRO"}},
        {"IX_ChequeEmi_Vencimento", "ChequeEmi", {"Vencimento"}},
        {"IX_ChequeEmi_Fornecedor", "ChequeEmi", {"COD_FOR"}},
        // expenses: the default search (unpaid) by due date; first of its
        // table, so a due-date, supplier or lot index wins over it
        {"IX_Lancamentos_Pago", "LANCAMENTOS", {"IN_PAGO", "DT_VENCIMENTO"}},
        // expenses by due date, by payment date; a supplier's by due date
        // (also the supplier list and deleting a client); a lot by installment
        {"IX_Lancamentos_Vencimento", "LANCAMENTOS", {"DT_VENCIMENTO"}},
        {"IX_Lancamentos_Pagamento", "LANCAMENTOS", {"DT_PAGAMENTO"}},
        {"IX_Lancamentos_Cliente", "LANCAMENTOS", {"COD_CLI", "DT_VENCIMENTO"}},
        {"IX_Lancamentos_Lote", "LANCAMENTOS", {"ID_LOTE", "NR_PARCELA"}},
        // one account per mask: two accounts with one mask would both be the
        // parent of the same children in the tree and the trial balance
        {"IX_PlanoContas_MascaraUnica", "PLANOCONTAS", {"MASC_CDC"}, true},
    };
    return lista;
}

void garantirIndices(BancoDados &bd)
{
    std::vector<const Indice *> faltam, refazer;
    for (const Indice &i : indices()) {
        if (!existeIndice(bd, QLatin1String(i.nome))) {
            if (podeCriar(bd, i))
                faltam.push_back(&i);
        } else if (!mesmasColunas(bd, i)) {
            refazer.push_back(&i);
            faltam.push_back(&i);
        }
    }
    if (faltam.empty())
        return;
    Transacao t(bd);
    for (const Indice *i : refazer)
        bd.executar(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i->nome)));
    for (const Indice *i : faltam) {
        if (QLatin1String(i->nome) == QLatin1String(IndiceChave)) {
            // The key is compared as stored, so that the index serves: older
            // rows keep no blanks around it (the screens always trimmed them
            // before comparing).
            bd.executar(QStringLiteral(
                "UPDATE Cheque SET Banco = Trim(Banco), Agencia = Trim(Agencia), Conta = Trim(Conta), Cheque = Trim(Cheque) "
                "WHERE Banco <> Trim(Banco) OR Agencia <> Trim(Agencia) OR Conta <> Trim(Conta) OR Cheque <> Trim(Cheque)"));
        }
        // names from the fixed list above only
        bd.executar(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                        .arg(i->unico ? QStringLiteral("UNIQUE ") : QString(), QLatin1String(i->nome), QLatin1String(i->tabela), listaColunas(*i)));
    }
    t.confirmar();
}

} // namespace keva::schema
