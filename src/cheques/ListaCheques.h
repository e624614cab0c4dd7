#pragma once

#include "cheques/LancamentoCheque.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

namespace keva {

// The "Cheques Cadastrados" list of the cheque entry: a client's or an
// account's cheques, newest due date first. It counts and sums the whole
// list at once, then reads rows a page at a time as the grid scrolls
// (fetchMore), so a client with 20,000 cheques shows at once. A proxy that
// sorts it must first call carregarTudo(): a sort over part of the rows
// would be wrong.
class ListaCheques : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Banco, Agencia, Conta, Numero, Emissao, Vencimento, Valor, NColunas };
    static constexpr int TamanhoPagina = 200;

    // conexao gives the connection each time (it may have been reopened).
    explicit ListaCheques(std::function<BancoDados &()> conexao, QObject *parent = nullptr);

    void doCliente(qint64 codCli);
    void daConta(const QString &banco, const QString &agencia, const QString &conta);
    void fechar();
    bool aberto() const { return aberto_; }

    // The whole list, read or not.
    int quantidade() const { return total_.quantidade; }
    Money soma() const { return total_.soma; }
    // Reads the rows not read yet.
    void carregarTudo();

    // Value of a field of a row read (Banco, Agencia, Conta, Cheque, Emissao,
    // Vencimento, Valor, ID); null outside the rows.
    keva::Valor valor(int linha, const QString &campo) const;

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &pai) const override;
    void fetchMore(const QModelIndex &pai) override;

private:
    Linhas ler(int inicio, int quantidade);
    // Chooses the list (and returns its count and total), then reads its
    // first page, all in one model reset.
    void abrir(const std::function<lancamento::TotalLista()> &escolher);
    void acrescentar(int quantidade);
    void recomecar();

    std::function<BancoDados &()> conexao_;
    enum class Origem { Nenhuma, Cliente, Conta } origem_ = Origem::Nenhuma;
    qint64 codCli_ = 0;
    QString banco_, agencia_, conta_;
    lancamento::TotalLista total_;
    std::vector<Linhas> paginas_; // in order; every one but the last has TamanhoPagina rows
    int lidas_ = 0;
    bool aberto_ = false;
};

} // namespace keva
