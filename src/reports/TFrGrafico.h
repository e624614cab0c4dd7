#pragma once

#include "reports/DadosGraficos.h"

#include <QDialog>
#include <array>
#include <vector>

class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QChartView;

namespace keva {

// "Gráficos": three bar charts of the received cheques (value per
// situation, value and number per month of due date), one per tab.
class TFrGrafico : public QDialog {
    Q_OBJECT
public:
    explicit TFrGrafico(QWidget *parent = nullptr);

    enum Grafico { PorSituacao = 0, PorMesValores = 1, PorMesQuantidade = 2 };

    QLineEdit *EdDataIni;      // "Vencimento de "
    QLineEdit *EdDataFim;      // "Até"
    QComboBox *CbSituacao;     // "Todos", then the situations (code as data)
    QComboBox *CbFiltro;       // "Data e Situação" (0), "Situação" (1)
    QPushButton *BuListar;
    QPushButton *BuFechar;
    QTabWidget *PcGraficos;
    std::array<QChartView *, 3> Graficos{};

    // When set, "Imprimir" prints here instead of the default printer.
    QPrinter *Impressora = nullptr;

    void BuListarClick();
    void BuFecharClick() { close(); }
    // The pop-up menu's actions on one chart.
    void SalvarImagem(Grafico g);
    void Imprimir(Grafico g);

    // What each chart shows: its bars in order, and its title.
    const std::vector<graficos::Barra> &barras(Grafico g) const { return barras_[std::size_t(g)]; }
    QString titulo(Grafico g) const;
    // The mark above each bar, as drawn.
    QStringList marcas(Grafico g) const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    graficos::Escolha escolha() const;
    void desenhar(Grafico g, const QString &titulo, const std::vector<graficos::Barra> &barras);
    void limpar();

    std::array<std::vector<graficos::Barra>, 3> barras_;
};

} // namespace keva
