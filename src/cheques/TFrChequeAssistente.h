#pragma once

#include "cheques/SerieCheques.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace keva {

class EventosFoco;

// The rows of a proposed series: Ordem read-only; Numero, Valor and
// Vencimento edited in the grid (typed text checked, a bad one refused with
// a message and the cell left as it was).
class ModeloSerie : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { ColOrdem, ColNumero, ColValor, ColVencimento, NColunas };
    using QAbstractTableModel::QAbstractTableModel;

    void carregar(std::vector<serie::LinhaSerie> linhas);
    const std::vector<serie::LinhaSerie> &linhas() const { return linhas_; }

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    std::vector<serie::LinhaSerie> linhas_;
};

// "Assistente para cadastro de cheques": proposes the rest of a book of
// cheques after its first one was saved. The caller sets Numero, Valor,
// Vencimento and vLimiteCliente (and NumeroCheques), shows it, and when Tag
// is 1 creates the cheques of `lista` (TFrCheque::ChamarAssistente,
// TFrChequeEmitido::ChamarAssistente).
class TFrChequeAssistente : public QDialog {
    Q_OBJECT
public:
    explicit TFrChequeAssistente(QWidget *parent = nullptr);

    // Inputs.
    qint64 Numero = 0;
    Money Valor;
    QDate Vencimento;
    // What is left of the client's limit; empty: no limit to check (limits
    // not in use, a client without a limit, the issued cheques). A balance of
    // 0 or less refuses every list.
    std::optional<Money> vLimiteCliente;
    // "Número de Cheques" on showing: the received cheques leave it at 0, the
    // issued ones give their count of instalments. Used by one showing.
    int NumeroCheques = 0;
    // Output: 1 with the list after "Salvar e Fechar", else 0 and no list.
    int Tag = 0;
    std::vector<serie::LinhaSerie> lista;

    QLineEdit *EdNumero, *EdValor, *EdVencimento;
    QComboBox *CbIntervalo;
    QLineEdit *EdDias, *EdNumeroCheques;
    QPushButton *BuGerar;
    QTableView *GrCheques;
    QLineEdit *EdValorTotal, *EdTotalCheques;
    QPushButton *BuSalvar, *BuCancelar, *BuFechar;

    void FormShow();
    void CbIntervaloExit();
    void BuGerarClick();
    void BuSalvarClick();
    void BuCancelarClick();
    void BuFecharClick();

    serie::Intervalo intervalo() const;
    ModeloSerie *modelo() const { return modelo_; }

    // The refusal over the limit.
    static QString textoLimite(Money saldo);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void atualizarTotais();
    // After a generation or an edit: Salvar only while the list fits the limit.
    void conferirLimite(bool avisar);

    ModeloSerie *modelo_;
    EventosFoco *foco_;
};

} // namespace keva
