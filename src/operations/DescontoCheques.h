#pragma once

#include "common/values/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace keva {

class ArqIni;
class BancoDados;

// Discount of received cheques at a monthly rate, without widgets: the
// working list of the discount screen, its pricing, its lots and the rate
// remembered in the ini file. The screen keeps a std::vector<LinhaDesconto>
// and calls these routines; only carregarCheques, buscarLote and salvar
// touch the database.
namespace desconto {

// One cheque of the working list. The discount fields are empty (no value)
// until the row is priced or the cheque comes from a saved lot.
struct LinhaDesconto {
    qint64 id = 0;                  // Cheque.ID
    std::optional<qint64> numero;   // Cheque.Cheque as a number (none when not a number)
    Money valor;                    // Valor (an empty value counts as 0)
    QDate vencimento;               // null when the cheque has none
    QString banco, agencia, conta;
    QString correntista;            // Cheque.Nome
    QString nomeCliente;            // Cliente.Nome, empty without a client

    QDate dataBase;                 // DataBaseDesconto, null when empty
    std::optional<qint64> lote;     // LoteDesconto
    std::optional<qint64> dias;     // DiasJuroDesconto
    std::optional<Money> juro;      // ValorJuroDesconto: none = unpriced
    std::optional<Money> liquido;   // ValorLiquidoDesconto
    std::optional<Money> taxa;      // TaxaDesconto, monthly percent

    // The discount columns as the cheque held them when read (or last
    // saved from this list): a save writes the cheque only while they are
    // still so, so another workstation's lot or clearing is not overwritten.
    struct Lido {
        std::optional<qint64> lote;
        std::optional<Money> juro, liquido;
        QDate dataBase;
        bool operator==(const Lido &) const = default;
    } lido;

    bool precificada() const { return juro.has_value(); }
};

using ListaDesconto = std::vector<LinhaDesconto>;

struct Totais {
    int quantidade = 0;
    Money valor, juro, liquido; // empty discount fields count as 0
};
Totais totalizar(const ListaDesconto &lista);

// --- pricing ---

// The rate field's value as money (half to even at 0.0001).
Money taxaComoDinheiro(double taxa);

// Whole days from the base date to the due date; zero or negative when due
// on or before the base date, 0 without a due date.
qint64 diasDesconto(QDate dataBase, QDate vencimento);

// valor x taxa / 30 x dias / 100 in long double, from the three amounts,
// then to 0.0001 (the exact value of the long double, half to even).
Money juroBruto(Money valor, Money taxa, qint64 dias);

// The discount interest: 0.00 for dias <= 0, else the raw interest to the
// centavo with halves away from zero.
Money juroDesconto(Money valor, Money taxa, qint64 dias);

// "Gerar Valores": prices every unpriced row, first to last, at this base
// date and rate; priced rows are left exactly as they are. Returns how many
// rows were priced (the screen enables "Salvar" when above 0). The screen
// writes the rate to the ini file first (gravarTaxaJuro).
int gerarValores(ListaDesconto &lista, QDate dataBase, double taxa);

// "Limpar dados do lote" (after the user confirmed): every row unpriced,
// its lot kept. Nothing is written to the database.
void limparDadosDoLote(ListaDesconto &lista);

// --- the database ---

// The rows of the cheques selected in the search, in this order (ids of
// cheques that no longer exist are left out). A cheque of a saved lot comes
// with its discount values and its stored rate, so saving it again keeps
// the rate.
ListaDesconto carregarCheques(BancoDados &bd, const QList<qint64> &ids);

// The lot number typed in "Lote Nº": 0 when it is not a whole number.
qint64 lerNumeroLote(const QString &texto);

// "Buscar Lote": the cheques of the lot whose situation exists, by client
// name and base date, with their discount values and stored rate. An unknown
// lot gives an empty list.
ListaDesconto buscarLote(BancoDados &bd, qint64 lote);

struct ResultadoGravacao {
    int gravados = 0;               // cheques written (the screen's result tag is 1 when above 0)
    std::optional<qint64> loteNovo; // the lot taken for the rows without one
    std::vector<size_t> deixados;   // rows whose cheque another workstation priced or cleared meanwhile
};

// The words telling which rows a save left out ("movido por outra
// estação"); empty when none was.
QString mensagemDeixados(const ListaDesconto &lista, const std::vector<size_t> &deixados);

// "Salvar": writes every priced row into its cheque, all or nothing, in one
// transaction. Rows without a lot get one new number, the largest stored
// lot + 1 read under the write lock (1 for the first lot); rows of a lot
// keep theirs. Unpriced rows and cheques that no longer exist are skipped;
// a cheque whose discount columns changed since it was read (LinhaDesconto::
// lido, checked under the write lock) is left out (deixados), the rest saved.
// The rows receive the new lot only once everything is written; on an
// error (ErroBanco) nothing is written and the list is unchanged.
ResultadoGravacao salvar(BancoDados &bd, ListaDesconto &lista);

// --- the rate remembered in the ini file ([DescontoCheques] TaxaJuro) ---

double lerTaxaJuro(const ArqIni &ini);
void gravarTaxaJuro(ArqIni &ini, double taxa); // throws ErroArqIni

// The statements on Cheque, for the plan checks.
namespace sql {
extern const QString ChequePorId;   // :Id
extern const QString ChequesDoLote; // :Lote
extern const QString MaiorLote;
extern const QString GravarDesconto;
} // namespace sql

} // namespace desconto
} // namespace keva
