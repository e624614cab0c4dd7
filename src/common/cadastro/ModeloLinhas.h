#pragma once

#include "data/BancoDados.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <vector>

namespace keva {

// The rows of a query shown in a grid: chosen fields under their titles,
// typed values (Money, QDateTime, numbers) in DisplayRole and EditRole, so
// that the grid helpers format and sort them. A model that was never loaded,
// or was closed, is "closed"; a loaded one is open even with no rows.
class ModeloLinhas : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
    };

    explicit ModeloLinhas(std::vector<Coluna> colunas, QObject *parent = nullptr);

    void carregar(Linhas linhas);
    void fechar();
    bool aberto() const { return aberto_; }
    const Linhas &linhas() const { return linhas_; }

    // Value of a field of a row (any field of the query, shown or not);
    // null outside the rows or for an unknown field.
    Valor valor(int linha, const QString &campo) const;
    // First row whose field equals valor as text (codes); -1 when none.
    int linhaDe(const QString &campo, const QString &valor) const;

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    std::vector<Coluna> colunas_;
    std::vector<int> indices_; // column of the query for each shown column
    Linhas linhas_;
    bool aberto_ = false;
};

// Sums of money computed by the database come back as raw ten-thousandths;
// this model shows the named columns as money.
class ModeloComDinheiro : public ModeloLinhas {
    Q_OBJECT
public:
    ModeloComDinheiro(std::vector<Coluna> colunas, const QStringList &dinheiro, QObject *parent = nullptr);
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;

private:
    QHash<int, QString> campos_;
};

} // namespace keva
