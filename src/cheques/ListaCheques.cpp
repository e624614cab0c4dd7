/*
 * Table model that shows the cheques of one client or one bank account and loads them in pages.
 * doCliente and daConta pass abrir a callback that sets the source and returns the count and sum
 * of the whole list. abrir then reads the first page inside the same model reset. After that,
 * fetchMore adds one page at a time and carregarTudo reads all the rest. The pages are kept in
 * order in paginas_, with lidas_ counting their rows, and valor finds a row by walking through
 * them.
 */
#include "cheques/ListaCheques.h"

namespace keva {

namespace {

// Indexed by Coluna, so the order must match the enum; the Numero column reads the field "Cheque".
// Titulos follows the same order.
const char *const Campos[] = {"Banco", "Agencia", "Conta", "Cheque", "Emissao", "Vencimento", "Valor"};
const char *const Titulos[] = {"Banco", "Agência", "Conta", "Nº Cheque", "Data Emissão", "Data Vencimento", "Valor"};

} // namespace

ListaCheques::ListaCheques(std::function<BancoDados &()> conexao, QObject *parent)
    : QAbstractTableModel(parent), conexao_(std::move(conexao))
{
}

// Clears only what was read; origem_ and the filter fields are set by the callback that abrir runs
// after this.
void ListaCheques::recomecar()
{
    total_ = {};
    paginas_.clear();
    lidas_ = 0;
}

void ListaCheques::doCliente(qint64 codCli)
{
    // The lambda captures by reference, which works because abrir calls it right away, before this
    // method returns.
    abrir([&] {
        origem_ = Origem::Cliente;
        codCli_ = codCli;
        return lancamento::totalChequesDoCliente(conexao_(), codCli);
    });
}

void ListaCheques::daConta(const QString &banco, const QString &agencia, const QString &conta)
{
    abrir([&] {
        origem_ = Origem::Conta;
        banco_ = banco;
        agencia_ = agencia;
        conta_ = conta;
        return lancamento::totalChequesDaConta(conexao_(), banco, agencia, conta);
    });
}

// If choosing or reading throws, the model goes back to empty and closed and the reset is still
// ended before the exception is rethrown, so a view is never left in the middle of a reset.
void ListaCheques::abrir(const std::function<lancamento::TotalLista()> &escolher)
{
    beginResetModel();
    recomecar();
    aberto_ = true;
    try {
        total_ = escolher();
        // This runs inside the reset, so the first page needs no beginInsertRows.
        acrescentar(TamanhoPagina);
    } catch (...) {
        recomecar();
        aberto_ = false;
        endResetModel();
        throw;
    }
    endResetModel();
}

void ListaCheques::fechar()
{
    beginResetModel();
    recomecar();
    origem_ = Origem::Nenhuma;
    aberto_ = false;
    endResetModel();
}

// Any source other than Cliente reads by account; callers rule out Nenhuma first.
Linhas ListaCheques::ler(int inicio, int quantidade)
{
    if (origem_ == Origem::Cliente)
        return lancamento::paginaChequesDoCliente(conexao_(), codCli_, inicio, quantidade);
    return lancamento::paginaChequesDaConta(conexao_(), banco_, agencia_, conta_, inicio, quantidade);
}

// Reads up to quantidade more rows (< 0: all the rest) while the model is
// being reset.
void ListaCheques::acrescentar(int quantidade)
{
    // Example: with a count of 450, 400 rows read and a request for 200, 50 rows come back and the
    // count stays 450; if only 30 come back, the count shrinks to 430.
    if (origem_ == Origem::Nenhuma || lidas_ >= total_.quantidade)
        return;
    Linhas l = ler(lidas_, quantidade);
    const int n = l.quantidade();
    // fewer rows than counted: deleted meanwhile by another workstation
    if (quantidade < 0 || n < quantidade)
        total_.quantidade = lidas_ + n;
    if (n == 0)
        return;
    lidas_ += n;
    paginas_.push_back(std::move(l));
}

void ListaCheques::carregarTudo()
{
    if (!canFetchMore({}))
        return;
    const int antes = lidas_;
    // A count of -1 asks ler for all the remaining rows in one page.
    Linhas l = ler(lidas_, -1);
    if (l.vazia()) {
        total_.quantidade = lidas_;
        return;
    }
    // All the rest is inserted as one block; afterwards the count equals lidas_, so canFetchMore
    // turns false.
    beginInsertRows({}, antes, antes + l.quantidade() - 1);
    lidas_ += l.quantidade();
    total_.quantidade = lidas_;
    paginas_.push_back(std::move(l));
    endInsertRows();
}

keva::Valor ListaCheques::valor(int linha, const QString &campo) const
{
    if (linha < 0 || linha >= lidas_)
        return {};
    // every page but the last has TamanhoPagina rows, except after carregarTudo
    for (const Linhas &p : paginas_) {
        if (linha < p.quantidade()) {
            const int c = p.indice(campo);
            return c < 0 ? keva::Valor() : p.valor(linha, c);
        }
        linha -= p.quantidade();
    }
    return {};
}

int ListaCheques::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : lidas_;
}

int ListaCheques::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : NColunas;
}

QVariant ListaCheques::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return {};
    if (indice.column() < 0 || indice.column() >= NColunas)
        return {};
    return valor(indice.row(), QLatin1String(Campos[indice.column()])).paraVariant();
}

QVariant ListaCheques::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= NColunas)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    // The titles hold accented characters in UTF-8, hence fromUtf8.
    return QString::fromUtf8(Titulos[secao]);
}

bool ListaCheques::canFetchMore(const QModelIndex &pai) const
{
    // Only the top level fetches, and only while fewer rows have been read than were counted.
    return !pai.isValid() && origem_ != Origem::Nenhuma && lidas_ < total_.quantidade;
}

void ListaCheques::fetchMore(const QModelIndex &pai)
{
    if (!canFetchMore(pai))
        return;
    try {
        const int antes = lidas_;
        Linhas l = ler(lidas_, TamanhoPagina);
        // A short page means the end has been reached, so the count is trimmed to the rows that
        // actually exist.
        if (l.quantidade() < TamanhoPagina)
            total_.quantidade = lidas_ + l.quantidade();
        if (l.vazia())
            return;
        beginInsertRows({}, antes, antes + l.quantidade() - 1);
        lidas_ += l.quantidade();
        paginas_.push_back(std::move(l));
        endInsertRows();
    } catch (const ErroBanco &) {
        // the rows read stay; scrolling again tries again
    }
}

} // namespace keva
