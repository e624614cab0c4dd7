/*
 * Counts, for a row of a known register, how many rows of each dependent table still hold its
 * code. The result is turned into one refusal sentence. registros() is the fixed map from register
 * to dependent tables. usosDoRegistro() looks up the register's entry in it and runs one Count(*)
 * per dependent table that is present in the database. textoExclusaoRecusada() joins the non-zero
 * counts it returns.
 */
#include "common/cadastro/Referencias.h"

#include <vector>

namespace keva {

namespace {

// One dependent table of a register, with the columns that may hold the register's code and the
// wording for one or many rows.
struct Uso {
    const char *tabela;
    std::vector<const char *> colunas; // any of them equal to the code
    const char *singular;
    const char *plural;
};

struct Registro {
    const char *tabela;
    std::vector<Uso> usos;
};

const std::vector<Registro> &registros()
{
    // Built once on first call. Table and column names here go straight into SQL text, so they
    // must stay plain identifiers.
    static const std::vector<Registro> lista{
        {"CLIENTE",
         {
             {"CHEQUE", {"COD_CLI"}, "cheque recebido", "cheques recebidos"},
             {"CHEQUEEMI", {"COD_FOR"}, "cheque emitido", "cheques emitidos"},
             {"TITULO", {"COD_CLI"}, "título", "títulos"},
             {"LANCAMENTOS", {"COD_CLI"}, "lançamento de contas", "lançamentos de contas"},
             {"PEDIDO", {"ID_CLIENTE"}, "pedido", "pedidos"},
         }},
        {"SITCHEQUE",
         {
             {"CHEQUE", {"COD_SIT"}, "cheque recebido", "cheques recebidos"},
             {"CHEQUEEMI", {"COD_SIT"}, "cheque emitido", "cheques emitidos"},
             {"TITULO", {"COD_SIT"}, "título", "títulos"},
             {"LOGCHEQUE", {"COD_SIT_ORIGEM", "COD_SIT_DESTINO"}, "registro do histórico de cheques",
              "registros do histórico de cheques"},
         }},
        {"ORIGEM",
         {
             {"CHEQUE", {"COD_ORI"}, "cheque recebido", "cheques recebidos"},
             {"TITULO", {"COD_ORI"}, "título", "títulos"},
             {"LANCAMENTOS", {"COD_ORI"}, "lançamento de contas", "lançamentos de contas"},
             {"LOGCHEQUE", {"COD_ORI"}, "registro do histórico de cheques", "registros do histórico de cheques"},
         }},
    };
    return lista;
}

} // namespace

QStringList usosDoRegistro(BancoDados &bd, const QString &tabela, const Valor &codigo)
{
    QStringList usos;
    // A null code cannot be matched by "=", so it counts as unused.
    if (codigo.ehNulo())
        return usos;
    for (const Registro &r : registros()) {
        if (tabela.compare(QLatin1String(r.tabela), Qt::CaseInsensitive) != 0)
            continue;
        for (const Uso &u : r.usos) {
            const QString t = QLatin1String(u.tabela);
            // A database that lacks the table or one of the columns skips it instead of failing
            // the statement.
            if (!bd.existeTabela(t))
                continue;
            QStringList condicoes;
            for (const char *c : u.colunas)
                if (bd.existeColuna(t, QLatin1String(c)))
                    condicoes << QStringLiteral("%1 = :Codigo").arg(QLatin1String(c));
            if (condicoes.isEmpty())
                continue;
            const auto n = bd.escalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2").arg(t, condicoes.join(u" OR ")),
                                      Parametros().set(QStringLiteral("Codigo"), codigo))
                               .inteiro();
            // n == 1 picks the singular wording, so 1 gives "1 título" and 3 gives "3 cheques
            // recebidos".
            if (n > 0)
                usos << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? u.singular : u.plural));
        }
    }
    return usos;
}

QString textoExclusaoRecusada(const QStringList &usos)
{
    if (usos.isEmpty())
        return {};
    QString lista = usos.back();
    // Every item but the last is joined by commas, and " e " comes before the last: {"a", "b",
    // "c"} gives "a, b e c".
    if (usos.size() > 1)
        lista = QStringList(usos.begin(), usos.end() - 1).join(u", ") + QStringLiteral(" e ") + lista;
    // The singular "ligado" is used only for a single item counting one row: {"1 título"} gives
    // "ligado", while {"3 títulos"} and {"1 título", "2 pedidos"} give "ligados".
    const bool um = usos.size() == 1 && usos.front().startsWith(u"1 ");
    return QStringLiteral("Não é possível excluir este registro: ainda há %1 ligado%2 a ele.")
        .arg(lista, um ? QString() : QStringLiteral("s"));
}

} // namespace keva
