#pragma once

#include "common/report/Report.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QString>
#include <vector>

namespace keva {

// The printed lists of received cheques, without widgets: each member's
// statement (every typed value bound), its title and its layout. The
// screens read the rows, then preview them or send them to a spreadsheet.
namespace relcheques {

enum class Tipo { PorVencimento, PorBanco, PorSituacao, PorCorrentista, PorOrigem, PorCliente };

// The filters of one member; each member reads only its own.
struct Filtro {
    Tipo tipo = Tipo::PorVencimento;
    QDate de, ate;               // due dates, both included
    bool comDatas = true;        // by situation / origin: "Filtrar por Data e ..."

    qint64 codSituacao = 0;      // by situation
    QString nomeSituacao;
    qint64 codOrigem = 0;        // by origin
    QString nomeOrigem;
    // By origin: the checked situations; todasSituacoes: every one checked,
    // so the situation does not filter.
    std::vector<qint64> situacoes;
    bool todasSituacoes = true;

    // By correntista: the cheque's CPF, CNPJ (masked text, equal when it
    // holds a digit), name and remark (contain); the client's CPF and CNPJ
    // (both against CPF_CLI) and name (contains).
    QString cpf, nome, cnpj, observacao;
    QString cpfCliente, nomeCliente, cnpjCliente;

    qint64 codCliente = 0;       // one client
};

struct Consulta {
    QString sql;
    Parametros parametros;
    QString titulo;
};

Consulta montarConsulta(const Filtro &f);

// "Relatório de Cheques que vencem em 05/03/2020" and its kin.
QString titulo(const Filtro &f);

// The layout of a member: A4 landscape, the title and the business name,
// columns, groups and totals; the rows come from montarConsulta.
void descrever(report::Report &r, Tipo tipo, const QString &titulo, const QString &empresa);

// Pending cheques by client ("Cheques Pendentes").
struct FiltroPendentes {
    std::vector<qint64> situacoes;       // checked codes, in the list's order
    bool filtrarVencimento = false;
    QDate vencDe, vencAte;
    bool filtrarEmissao = false;
    QDate emiDe, emiAte;
    bool detalhes = true;                // "Mostrar Detalhes"
};

Consulta montarPendentes(const FiltroPendentes &f);
// "Situações: 1, 3 vencimento entre ... e ... emitidos em ..."
QString linhaFiltroPendentes(const FiltroPendentes &f);
void descreverPendentes(report::Report &r, const QString &empresa, const QString &linhaFiltro, bool detalhes);

// The business's name for the titles (Config.nome), trimmed.
QString nomeEmpresa(BancoDados &bd);

// A situation or origin list: code and description, by description.
struct Item {
    qint64 codigo = 0;
    QString nome;
};
std::vector<Item> situacoes(BancoDados &bd);
std::vector<Item> origens(BancoDados &bd);

} // namespace relcheques
} // namespace keva
