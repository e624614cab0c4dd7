#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace keva {

class ArqIni;

// The received-cheque search without widgets: the filters as the screen
// holds them, the statement they make (every typed value bound), its title,
// the order choices, the totals and the remembered choices of the ini file.
namespace pesquisa {

// A date range as typed in two masked fields ("dd/mm/yyyy"). It filters only
// when both fields are filled (hold a digit); a filled date that cannot be
// read counts as today.
struct Periodo {
    QString de, ate;
};
// Whether a range that filters (both fields filled) ends before it starts,
// its dates read as the search reads them.
bool invertido(const Periodo &periodo, QDate hoje);

enum class Ordem { Nome, Vencimento };

// Every filter of the search, in the screen's order. Texts are taken as
// typed and trimmed; an empty text, a value of 0 and a code of 0 ("Todas",
// "Todos") do not filter.
struct FiltroCheque {
    QString titular;                  // Nome contains
    QString cpf;                      // masked text, equals the stored CPF
    QString cnpj;                     // masked text, equals the stored CNPJ
    QString banco, agencia, conta;    // equal
    QString numero;                   // "Cheque Nº", equal
    Money valor;                      // equal, when above 0
    Periodo vencimento, emissao;
    Periodo cobranca;                 // only with usarProximaCobranca
    Periodo lancamento, alteracao;    // the date part of DT_CADASTRO / DT_ALTERACAO
    int codOrigem = 0;
    QString nomeOrigem;               // as the list shows it (title only)
    QString destino, observacao;      // contain
    int codSituacao = 0;
    QString nomeSituacao;
    qint64 codCliente = 0;
    QString nomeCliente;

    Ordem ordem = Ordem::Nome;
    // Config.UsarProximaCobranca: the collection-date range is on the screen.
    bool usarProximaCobranca = false;
};

// The statement of a search, in the system's dialect.
struct Consulta {
    QString sql;        // rows: Cheque.*, DESC_SIT, DESC_ORI, NomeCliente, in the chosen order
    QString sqlTotais;  // one row: the totals of the same rows (see Totais)
    Parametros parametros;
    QString titulo;     // "Relação de Cheques" and the fragment of each filter used
};

// The typed text as a Like pattern for "contains" (with ESCAPE '\'): what
// the user typed is literal, % and _ included.
QString padraoContem(const QString &texto);

// hoje: what an unreadable date counts as.
Consulta montarConsulta(const FiltroCheque &f, QDate hoje);
// The bill searches share the filters: which column of a table each one
// compares. An empty column: the filter does not apply to that table.
struct ColunasFiltro {
    QString nome, cpf, cnpj, banco, agencia, conta, numero, valor, vencimento, emissao, cobranca, lancamento, alteracao,
        origem, destino, observacao, situacao, cliente;
    QString fragmentoNumero = QStringLiteral(" Cheque Nro ");
};
ColunasFiltro colunasCheque();
// The conditions of the filled filters (" AND ..." each, every typed value
// bound under a name of the code) and their title fragments, in the order
// of the screen. The same filter gives the same parameter name and value on
// any table, so the conditions of two tables can share one Parametros.
struct Condicoes {
    QString where;
    Parametros parametros;
    QString fragmentos;
    // " WHERE ..." of the conditions, or nothing.
    QString clausula() const;
};
Condicoes condicoes(const FiltroCheque &f, const ColunasFiltro &colunas, QDate hoje);
// Builds conditions one filter at a time, for searches whose filters are
// not the cheque search's: an empty column adds only the title fragment.
class Montagem {
public:
    explicit Montagem(QDate hoje) : hoje_(hoje) {}
    void igual(const QString &coluna, const QString &parametro, const Valor &v, const QString &fragmento);
    // "contains": the typed text is literal, % and _ included
    void contem(const QString &coluna, const QString &parametro, const QString &texto, const QString &fragmento);
    // only when both dates hold a digit; an unreadable one is hoje
    void periodo(const QString &coluna, const QString &parametro, const Periodo &per, const QString &fragmento);
    Condicoes c_;

private:
    QDate hoje_;
};
Consulta montarConsulta(const FiltroCheque &f);

// "Ordenar por": the captions, in the order of Ordem.
QStringList opcoesOrdem();

// Totals of the listed rows: "Registros" (count of id), "Total" (sum of
// Valor) and the sums of the charge and discount columns; nulls count as 0.
struct Totais {
    int registros = 0;
    Money total, juro, multa, taxa, valorFinal, juroDesconto, liquidoDesconto;
    bool operator==(const Totais &) const = default;
};
// Over rows already read (the list held by the screen, of sql or any row
// set with the same column names); colunaId is what "Registros" counts.
Totais totalizar(const Linhas &linhas, const QString &colunaId = QStringLiteral("ID"));
// From the database (sqlTotais), without reading the rows.
Totais lerTotais(BancoDados &bd, const Consulta &c);

// The three lists of the filters, each headed by its "all" entry (code 0):
// situations by DESC_SIT ("Todas"), origins by DESC_ORI ("Todas"), clients
// by NOME ("Todos").
struct ItemLista {
    qint64 codigo = 0;
    QString nome;
};
std::vector<ItemLista> listaSituacoes(BancoDados &bd);
std::vector<ItemLista> listaOrigens(BancoDados &bd);
std::vector<ItemLista> listaClientes(BancoDados &bd);

// Remembered choices, ini section "Pesquisa" (the bill search keeps its
// own, SecaoTitulos): the situation and the origin (written after each
// search) and the client (read only; default 0). A value that is not a code
// reads as 0.
struct Escolhas {
    int situacao = 0;
    int origem = 0;
    qint64 cliente = 0;
};
inline const QString SecaoCheques = QStringLiteral("Pesquisa");
inline const QString SecaoTitulos = QStringLiteral("PesquisaTitulo");
Escolhas lerEscolhas(const ArqIni &ini, const QString &secao = SecaoCheques);
// Throws ErroArqIni when the file cannot be written.
void gravarEscolhas(ArqIni &ini, int situacao, int origem, const QString &secao = SecaoCheques);

} // namespace pesquisa
} // namespace keva
