#pragma once

#include "titulos/SerieTitulos.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace keva {

class EventosFoco;
class ModeloParcelas;

// "Assistente para cadastro de títulos": the further installments of a bill
// just saved, with consecutive numbers and due dates at a fixed interval.
// The bill screen saves them when the assistant closes with Tag 1.
//
//   auto &fr = telas().tela<TFrTituloAssistente>();
//   fr.Preparar(numeroSeguinte, valor, vencimento);
//   telas().mostrar(fr);
//   if (fr.Tag == 1) gravarParcelas(DM(), id, fr.parcelas());
class TFrTituloAssistente : public QDialog {
    Q_OBJECT
public:
    explicit TFrTituloAssistente(QWidget *parent = nullptr);

    // Output: 1 = save the list, 0 = discard it.
    int Tag = 0;

    QLineEdit *EdNumero, *EdValor, *EdVencimento;
    QSpinBox *EdParcelas;
    QComboBox *CbIntervalo;  // "Mensal" 30, "Semanal" 7, "Quinzenal" 15, "Dias" 0
    QSpinBox *EdDias;
    QPushButton *BuGerar, *BuSalvar, *BuCancelar, *BuFechar;
    QTableView *GrParcelas;
    QLabel *LbTotalCheque, *LbTotalValor;

    // The base of the series: the first number, the value and installment
    // 2's due date; "Parcelas" 0, "Mensal", an empty list.
    // No base number: the field starts empty, with the cursor, for the user to type it.
    void Preparar(std::optional<qint64> numeroBase, Money valor, QDate vencimento);
    const std::vector<titulos::Parcela> &parcelas() const { return parcelas_; }

    void CbIntervaloExit();
    void BuGerarClick();
    void BuSalvarClick();
    void BuCancelarClick();
    void BuFecharClick();

    // Esc and the window's close button discard the list too.
    void reject() override;

private:
    void mostrarLista();

    EventosFoco *foco_;
    ModeloParcelas *modelo_;
    std::vector<titulos::Parcela> parcelas_;
};

} // namespace keva
