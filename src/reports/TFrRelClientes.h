#pragma once

#include "common/report/Report.h"

#include <QDialog>

class QPushButton;

namespace keva {

class Linhas;

// "Relatório de Clientes": the client list, printed or sent to a spreadsheet.
class TFrRelClientes : public QDialog {
    Q_OBJECT
public:
    explicit TFrRelClientes(QWidget *parent = nullptr);

    QPushButton *BuGeral;
    QPushButton *BuExcel;
    QPushButton *BuFechar;

    void BuGeralClick();
    void BuExcelClick();
    void BuFecharClick();

    // The report as it is printed (tests save it as PDF).
    report::Report &relatorio() { return relatorio_; }
    // The list's rows; nothing shown when empty ("Não Encontrou!").
    static Linhas consultar();
    // Residencial / Fone / celular / telefone, the non-empty ones.
    static QString fones(const QString &residencial, const QString &fone, const QString &celular, const QString &telefone);

private:
    report::Report relatorio_;
};

} // namespace keva
