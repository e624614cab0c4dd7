#pragma once

#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QString>
#include <vector>

namespace keva {

// What the three bar charts of the cheques show, without widgets.
namespace graficos {

enum class Filtro { DataESituacao = 0, Situacao = 1 };

struct Barra {
    QString rotulo;   // situation description, or "2009-3"
    double valor = 0; // amount (reais) or number of cheques
};

struct Escolha {
    QDate de, ate;                   // due dates, both included
    Filtro filtro = Filtro::DataESituacao;
    // The month charts' situation range, both bounds included: with "Todos"
    // the least code minus 1 to the greatest, else the chosen code twice.
    qint64 sit1 = 0, sit2 = 0;
    QString nomeSituacao;            // empty: "Todos"
};

// "Todos" first (value: the least code minus 1), then each situation by
// description with its code.
struct ItemSituacao {
    qint64 codigo = 0;
    QString nome;
};
std::vector<ItemSituacao> listaSituacoes(BancoDados &bd);
// The range for "Todos": least code - 1 and greatest code (0, 0 without rows).
std::pair<qint64, qint64> faixaTodas(BancoDados &bd);

// Sum of Valor per trimmed situation description (by description); the
// situation choice does not apply. Only situations with cheques.
std::vector<Barra> porSituacao(BancoDados &bd, const Escolha &e);
// Per year and month of the due date, in calendar order: the sum of Valor,
// or (quantidade) the number of cheques.
std::vector<Barra> porMes(BancoDados &bd, const Escolha &e, bool quantidade);

QString tituloPorSituacao();
// "Cheques por Mês", or "Cheques por Mês - " + the situation.
QString tituloPorMes(const Escolha &e);

// The marks and axes' texts: "R$ 1.234,50", "R$ 1.234,567" (up to three
// decimals), "1.234".
QString formatoValorBarra(double v);   // "R$ #,##0.00#"
QString formatoValorEixo(double v);    // "R$ #,##0.###"
QString formatoQuantidadeBarra(double v); // "#,##0.#"
QString formatoQuantidadeEixo(double v);  // "#,##0"

} // namespace graficos
} // namespace keva
