/*
 * A combo box whose popup is a QTreeView over a QStandardItemModel of the account tree, each item
 * showing textoConta's text and holding the account code in Qt::UserRole. carregar rebuilds the
 * tree under a blank first row and tries to reselect the text shown before. Since QComboBox picks
 * rows under its root index only, selecionar moves the root to the node's parent for the moment of
 * the choice and then back; showPopup resets the root, expands the whole tree and highlights the
 * current item.
 */
#include "movimentos/ComboArvore.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace keva {

namespace {

// Depth-first: each node's children are appended under its item, in the order given.
void acrescentar(QStandardItem *pai, const movimentos::NoConta &no)
{
    auto *item = new QStandardItem(movimentos::textoConta(no.conta.desc, no.conta.masc));
    item->setEditable(false);
    item->setData(no.conta.cod, Qt::UserRole);
    pai->appendRow(item);
    for (const auto &f : no.filhos)
        acrescentar(item, f);
}

} // namespace

ComboArvore::ComboArvore(QWidget *parent)
    : QComboBox(parent)
    , modelo_(new QStandardItemModel(this))
    , arvore_(new QTreeView)
{
    arvore_->setHeaderHidden(true);
    arvore_->setItemsExpandable(true);
    arvore_->setRootIsDecorated(true);
    setModel(modelo_);
    setView(arvore_);   // the box takes the view over
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(40);
    setMaxVisibleItems(20);
}

void ComboArvore::carregar(const std::vector<movimentos::NoConta> &raizes)
{
    // Kept before clear, since clearing the model drops the current selection.
    const QString atual = currentText();
    modelo_->clear();
    // Row 0 is a blank item meaning no account; the fallback in selecionarTexto lands on it.
    auto *vazio = new QStandardItem(QString());
    vazio->setEditable(false);
    modelo_->appendRow(vazio);
    for (const auto &r : raizes)
        acrescentar(modelo_->invisibleRootItem(), r);
    selecionarTexto(atual);
}

bool ComboArvore::selecionarTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        // The first item found anywhere in the tree whose text equals t, ignoring case, wins.
        const QModelIndexList achados =
            modelo_->match(modelo_->index(0, 0), Qt::DisplayRole, t, 1, Qt::MatchFixedString | Qt::MatchRecursive);
        if (!achados.isEmpty()) {
            selecionar(achados.first());
            return true;
        }
    }
    selecionar(modelo_->index(0, 0));
    // True for an empty text, which the blank row stands for; false when a text was given but not
    // found.
    return t.isEmpty();
}

void ComboArvore::selecionar(const QModelIndex &indice)
{
    // the box chooses rows of its root only: make the node's parent the root
    // for a moment (the chosen index is kept whole)
    setRootModelIndex(indice.parent());
    setCurrentIndex(indice.row());
    setRootModelIndex(QModelIndex());
}

void ComboArvore::showPopup()
{
    // Root reset in case it was left moved, so the popup shows the whole tree.
    setRootModelIndex(QModelIndex());
    arvore_->expandAll();
    QComboBox::showPopup();
    // Looked up by text after opening so the tree highlights a nested item too; with two equal
    // texts the first found is used.
    const QModelIndex atual = modelo_->match(modelo_->index(0, 0), Qt::DisplayRole, currentText(), 1,
                                             Qt::MatchFixedString | Qt::MatchRecursive).value(0);
    if (atual.isValid()) arvore_->setCurrentIndex(atual);
}

} // namespace keva
