#pragma once

#include "operations/Deposito.h"

#include <QObject>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace keva {

class ModeloTabela;

// The two lists of the batch screens (deposit, borderô): the pending cheques
// and the batch, both kept in the deposit's order, with the same columns,
// painting, move buttons, totals and enabling rules. The screen places the
// widgets and names its own action button (enabled with the batch).
class ListasLote : public QObject {
    Q_OBJECT
public:
    ListasLote(QWidget *tela, const QString &tituloPendentes, const QString &tituloLote, const char *nomeGradeLote,
               const char *nomeTotalLote);

    QGroupBox *GbPendentes, *GbLote;
    QTableView *GrPendentes, *GrLote;
    QPushButton *BuIncluir, *BuIncluirTodos, *BuExcluirTodos, *BuExcluir, *BuAlterar;
    QLineEdit *EdTotalPendentes, *EdTotalLote;
    QPushButton *acao = nullptr; // "Depositar", "Descontar"

    deposito::Lista pendentes, lote;

    // The five move buttons and the pending total, in a row.
    QHBoxLayout *linhaBotoes(QWidget *tela) const;

    void incluir();
    void excluir();
    void incluirTodos();
    void excluirTodos();
    void habilitarPendentes(bool sim);
    void habilitarLote(bool sim);
    // Both lists emptied; the six buttons disabled.
    void esvaziar();
    // Reloads the grids and the totals after the lists changed.
    void atualizar();
    // Makes row `linha` (clamped) current; nothing on an empty grid.
    static void selecionar(QTableView *grade, int linha);
    // The current row of the pending grid (0 with none).
    int linhaPendente() const;

private:
    void mover(deposito::Lista &de, deposito::Lista &para, QTableView *grade);

    ModeloTabela *modPendentes_, *modLote_;
};

namespace gradelote {

// The situation drop-down ("Todas" first when asked), selecting code
// `escolher` (else the first item); the origin drop-down with "Todas".
void preencherSituacoes(BancoDados &bd, QComboBox *cb, bool todas, int escolher);
void preencherOrigens(BancoDados &bd, QComboBox *cb);

} // namespace gradelote
} // namespace keva
