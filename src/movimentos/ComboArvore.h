#pragma once

#include "movimentos/ContasPlano.h"

#include <QComboBox>

class QStandardItemModel;
class QTreeView;

namespace keva {

// A drop-down whose list is the account tree: any node can be chosen, and
// the box shows its text (description - mask). The first row is empty: no
// account.
class ComboArvore : public QComboBox {
    Q_OBJECT
public:
    explicit ComboArvore(QWidget *parent = nullptr);

    void carregar(const std::vector<movimentos::NoConta> &raizes);
    // Chooses the node with this text; false (and the empty row) when none.
    bool selecionarTexto(const QString &texto);
    QTreeView *arvore() const { return arvore_; }
    QStandardItemModel *modelo() const { return modelo_; }

    void showPopup() override;

private:
    void selecionar(const QModelIndex &indice);
    QStandardItemModel *modelo_;
    QTreeView *arvore_;
};

} // namespace keva
