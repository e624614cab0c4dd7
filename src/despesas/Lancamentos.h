#pragma once

#include "cheques/PesquisaCheque.h"
#include "common/values/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace keva {

class BancoDados;

// Expenses payable (LANCAMENTOS with TIPO 'D'): the search, the marking of
// paid/unpaid, one entry read and written, the series and the same-holder
// copy, the lot. No widgets; statements are bound, texts in despesas::sql
// so tests read their plans.
namespace despesas {

// ID_PGTO of a cheque of the business: the screen shows the cheque panel.
inline constexpr int FormaCheque = 3;

// ---------------------------------------------------------------- search

struct FiltroLanc {
    Money valor;                 // equal, when above 0
    QString cnpj, cpf;           // masked as typed; compared as digits
    QString cheque;              // contains
    pesquisa::Periodo vencimento, cadastro, pagamento;
    int codOrigem = 0;
    QString nomeOrigem;
    QString documento, observacao, descricao; // contain
    QString situacao;            // "", "N" or "S"
    QString nomeSituacao;
    int idPgto = 0;
    QString nomeForma;
    qint64 codCli = 0;
    QString nomeCli;
};

// Rows: NOME_USU, NOME_CLIENTE, DESC_ORI, NOME_PGTO, every column of the
// entry, DIAS (due date - today); by due date, supplier name, id. Title
// "Relação de Despesas " and a fragment per filter, in the screen's order.
pesquisa::Consulta montarConsulta(const FiltroLanc &f, QDate hoje);

// "Situação": captions and codes ("" = Todas).
struct Opcao {
    QString codigo;
    QString nome;
};
std::vector<Opcao> opcoesSituacao();
// Lists of the filters, each headed by its "all" entry (code 0): suppliers
// that have entries ("Todos"), forms by name ("Todas"). Origins: pesquisa::listaOrigens.
std::vector<pesquisa::ItemLista> listaFornecedoresComLancamento(BancoDados &bd);
std::vector<pesquisa::ItemLista> listaFormas(BancoDados &bd);

// Remembered choices, ini section "PesquisaLANC".
inline const QString SecaoIni = QStringLiteral("PesquisaLANC");
struct EscolhasLanc {
    qint64 cliente = 0;
    int forma = 0;
    int origem = 0;
    QString situacao = QStringLiteral("N");
};
EscolhasLanc lerEscolhas(const ArqIni &ini);
// After a search: the origin and the situation. Throws ErroArqIni.
void gravarEscolhas(ArqIni &ini, int origem, const QString &situacao);

// Marks the entries paid (pago) or unpaid; only those in the other state
// change, DT_PAGAMENTO = agora / empty and DT_ALTERACAO = agora. One
// transaction. Returns how many changed. Throws ErroBanco (nothing changed).
int marcarPago(BancoDados &bd, const std::vector<qint64> &ids, bool pago, const QDateTime &agora);

// ------------------------------------------------------------ one entry

struct Lancamento {
    qint64 id = 0;              // 0: not saved yet
    QString tipo = QStringLiteral("D");
    QDate vencimento;
    QDateTime pagamento;        // invalid: empty
    QString inPago = QStringLiteral("N");
    std::optional<Money> valor;
    int idPgto = 0;             // 0: empty
    int codOri = 0;
    qint64 codCli = 0;
    int parcela = 1, parcelas = 1;
    QString documento, descricao, observacao;
    QDateTime cadastro, alteracao;
    int codUsu = 0;
    qint64 idLote = 0;          // 0: no lot
    QString banco, agencia, conta, cheque, nomeCorrentista;
    QDate emissao;
    QString cpf, cnpj;

    bool ehCheque() const { return idPgto == FormaCheque; }
    bool operator==(const Lancamento &) const = default;
};

// A new entry's defaults: TIPO D, the user, N, 1 of 1, due and issued today.
Lancamento novoLancamento(int codUsu, QDate hoje);
std::optional<Lancamento> ler(BancoDados &bd, qint64 id);
// Inserts (DT_CADASTRO/DT_ALTERACAO now when empty) and returns the id.
qint64 inserir(BancoDados &bd, const Lancamento &l);
void alterar(BancoDados &bd, const Lancamento &l);
void excluir(BancoDados &bd, qint64 id);

// The paid state made consistent when an edit is saved: N empties the
// payment date; S without one gets agora.
void acertarPagamento(Lancamento &l, const QDateTime &agora);
// What is stored from the form: CPF/CNPJ as digits, a cheque's number as
// its document number.
void prepararGravacao(Lancamento &l);

// ------------------------------------------------------------ validation

enum class Repete { Nao, Anual, Bimestral, Mensal, Quinzenal, Semanal, Semestral, Trimestral };
// Captions of "Repete", in the order of Repete.
QStringList opcoesRepete();
// The due date `vezes` intervals after `data`; months by SomarMeses from
// `data` itself, so the day is clipped only in short months (31/01, 28/02, 31/03).
QDate moverIntervalo(QDate data, Repete r, int vezes);

enum class Campo { Valor, Documento, Tipo, Descricao, Origem, Fornecedor, Repete, Banco, Agencia, Conta, Cheque };
struct Falha {
    QString mensagem;
    Campo campo;
};
// A new entry before it is saved, in the screen's order; nothing when it
// may be saved. painelDocumento: the document panel is shown.
std::optional<Falha> validarNovo(const Lancamento &l, bool painelDocumento, Repete repete, bool mesmoCorrentista);

// ------------------------------------------------ series and copies

// The installments after the saved one (P+1 .. N) as new rows of its lot:
// installment k is due (k - P) intervals after the saved due date, and a
// cheque's number is the saved number + (k - P), six digits, which is also
// the document number.
std::vector<Lancamento> gerarSerie(const Lancamento &salvo, Repete r, int codUsu);

// The next entry of a same-holder sequence: the saved one's lot, next
// installment (never beyond the count), the same supplier, values and
// holder data, and no cheque number (the user types the next one).
Lancamento copiaMesmoCorrentista(const Lancamento &salvo, int codUsu, QDate hoje);

// Saves a new entry and its follow-up in one transaction: with
// mesmoCorrentista, the entry gets a lot (its own id) when it has none;
// otherwise, with a repeat, it opens its lot and the series is added.
// Returns the saved entry as stored (id and lot set).
Lancamento gravarNovo(BancoDados &bd, const Lancamento &l, Repete repete, bool mesmoCorrentista);

// ------------------------------------------------------------------ lot

// The lot's rows by installment (every column).
std::vector<Lancamento> lerLote(BancoDados &bd, qint64 lote);
// One row of the lot dialog: installment, document, due date, value, description.
void gravarLinhaLote(BancoDados &bd, const Lancamento &l);
// With a cheque as the first row's form, every row's document number
// becomes its cheque number. Returns the rows changed.
int acertarDocumentosCheque(BancoDados &bd, qint64 lote);

// Statement texts (plans are checked in tests).
namespace sql {
extern const QString PorId;
extern const QString Lote;
extern const QString Fornecedores;
} // namespace sql

} // namespace despesas
} // namespace keva
