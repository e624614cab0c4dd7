#pragma once

#include "common/values/Money.h"

#include <QDate>
#include <QString>

namespace keva {

class Linhas;
class TDM;

// Interest, fine and fee of a received cheque (and of a bill), without
// widgets. The caller copies its open row into EncargosCheque, calls
// CalcularJuro and writes the row's fields back; it posts the row itself.
//
//   EncargosCheque e = EncargosCheque::deLinha(qrCheque, 0);
//   ResultadoJuro r = CalcularJuro(e, lerConfigJuro(DM()), hoje());
//   StatusJuro->setText(r.textoJuro); StatusFinal->setText(r.textoFinal);
//   ... set percJuro, PercMulta, ValorTaxa, ValorJuro, ValorMulta, ValorFinal from e
//
// Call it only for an open row; with no row open the status texts are
// simply emptied.

// Which period is charged (Config.CampoJuro).
enum class PeriodoJuro {
    EmissaoAteVencimento, // "Vencimento", and any unknown value
    EmissaoAteHoje,       // "Emissao"
    VencimentoAteHoje,    // "VencimentoHoje"
};
PeriodoJuro periodoJuro(const QString &campoJuro);

// The configured charges.
struct ConfigJuro {
    bool usarCobranca = false;  // Config.UsarCobranca = 1: charges in use on the screen
    QString campoJuro;          // Config.CampoJuro
    Money percJuroMensal;       // default monthly interest, percent
    Money percMulta;            // default fine, percent
    Money valorTaxa;            // default fee, reais
    // A rate or fee of exactly 0 on the row takes the configured default.
    // Bills keep their own values as they stand (the defaults are copied
    // into them when they are created).
    bool preencherPadroes = true;
};

// UsarCobranca and CampoJuro read from Config now (the business may have
// changed them since start-up), the defaults from the data module.
ConfigJuro lerConfigJuro(TDM &dm);

// The charge columns of one open row of Cheque (or Titulo).
struct EncargosCheque {
    Money valor;            // Valor
    QDate emissao;          // Emissao (null when empty)
    QDate vencimento;       // Vencimento (null when empty)
    Money percJuro;         // percJuro, monthly percent
    Money percMulta;        // PercMulta, percent
    Money valorTaxa;        // ValorTaxa, reais
    int operador = 1;       // Operador: 1 adds the charges, -1 subtracts them
    Money valorJuro;        // ValorJuro
    Money valorMulta;       // ValorMulta
    Money valorFinal;       // ValorFinal

    // From a row read from Cheque or Titulo (nulls read as 0 / empty).
    static EncargosCheque deLinha(const Linhas &linhas, int linha);
};

// What the computation shows in the status bar.
struct ResultadoJuro {
    QString textoJuro;      // "Juro entre 01/02 e 18/03 ( 45 dias )  R$ 45,00", or ""
    QString textoFinal;     // "Final R$ 1.070,00", or ""
    int dias = 0;           // days charged (0 when the computation stopped before)
    bool calculou = false;  // ValorJuro, ValorMulta and ValorFinal were set
};

// Computes the charges of the row in place:
// - stops (texts empty, row untouched) without both dates, with Valor not
//   above 0, or with the charges not in use;
// - a monthly rate of exactly 0 takes the configured default; still not above
//   0, stops;
// - days of the chosen period not above 0: stops, the stored interest, fine
//   and final value stay as they were;
// - months = days / 30 to 4 decimals (half to even); interest = the integer
//   part of Valor x months x rate, in centavos (truncated);
// - a fee of exactly 0 takes the configured fee;
// - the fine is charged only with interest: Valor x fine rate to 4 decimals,
//   then to a whole number (half to even), in centavos;
// - final = Valor + Operador x (fee + interest + fine).
ResultadoJuro CalcularJuro(EncargosCheque &linha, const ConfigJuro &config, QDate hoje);

} // namespace keva
