#pragma once

#include "common/report/Report.h"
#include "reports/RelatorioCheques.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QVBoxLayout;

namespace keva {

class ModeloLinhas;

// What the cheque report screens share: "&Imprimir", "Excel" and "&Fechar",
// the query run for either, "Não Encontrou!" when it has no rows, the
// business name under the title, and the report kept for the printer
// settings.
class TelaRelCheques : public QDialog {
    Q_OBJECT
public:
    QPushButton *BuImprimir;
    QPushButton *BuExcel;
    QPushButton *BuFechar;

    void BuImprimirClick() { gerar(false); }
    void BuExcelClick() { gerar(true); }
    void BuFecharClick() { close(); }

    // The report as last described (tests read it).
    report::Report &relatorio() { return relatorio_; }

protected:
    explicit TelaRelCheques(const QString &nome, const QString &titulo, QWidget *parent);

    // The statement and the layout of the screen's report; false (after
    // telling the user) when the filters cannot be used.
    virtual bool montar(relcheques::Consulta &c) = 0;
    virtual void descrever(const relcheques::Consulta &c, const QString &empresa) = 0;
    virtual QString nomePlanilha() const { return QStringLiteral("Cheques"); }
    // Told when the query has no rows ("Não Encontrou!").
    virtual void naoEncontrou();

    QLineEdit *novaData(const char *nome);
    static QDate lerCampoData(const QLineEdit *campo);
    QVBoxLayout *corpo_;
    report::Report relatorio_;

private:
    void gerar(bool excel);
};

// "Relatório de Cheques": by due date (Tag 0) or by bank (Tag 1).
class TFrRelCheques : public TelaRelCheques {
    Q_OBJECT
public:
    explicit TFrRelCheques(QWidget *parent = nullptr);

    int Tag = 0;
    QLineEdit *EdDataIni;
    QLineEdit *EdDataFim;

    // "Cheques do Dia": today's cheques by due date without this screen;
    // previews them or says "Não Encontrou!".
    static void imprimirChequesDoDia(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;
    bool montar(relcheques::Consulta &c) override;
    void descrever(const relcheques::Consulta &c, const QString &empresa) override;

private:
    relcheques::Tipo tipo() const;
};

// The situation / origin choice with its "Opção" and dates.
class TFrRelChequeSit : public TelaRelCheques {
    Q_OBJECT
public:
    explicit TFrRelChequeSit(QWidget *parent = nullptr);

    QComboBox *CbSituacao;
    QRadioButton *RbDataSituacao;   // "Filtrar por Data e Situação"
    QRadioButton *RbSituacao;       // "Filtrar por Situação"
    QLineEdit *EdDataIni;
    QLineEdit *EdDataFim;

protected:
    void showEvent(QShowEvent *e) override;
    bool montar(relcheques::Consulta &c) override;
    void descrever(const relcheques::Consulta &c, const QString &empresa) override;
};

class TFrRelChequeOrigem : public TelaRelCheques {
    Q_OBJECT
public:
    explicit TFrRelChequeOrigem(QWidget *parent = nullptr);

    QComboBox *CbOrigem;
    QRadioButton *RbDataOrigem;     // "Filtrar por Data e Origem"
    QRadioButton *RbOrigem;         // "Filtrar por Origem"
    QLineEdit *EdDataIni;
    QLineEdit *EdDataFim;
    QListWidget *ClSituacoes;       // "Filtro de Situações"

protected:
    void showEvent(QShowEvent *e) override;
    bool montar(relcheques::Consulta &c) override;
    void descrever(const relcheques::Consulta &c, const QString &empresa) override;
};

// By correntista: "&Listar" shows the rows first; printing and the
// spreadsheet follow a listing that found rows, until a filter is left.
class TFrRelChequeCPF : public TelaRelCheques {
    Q_OBJECT
public:
    explicit TFrRelChequeCPF(QWidget *parent = nullptr);

    QLineEdit *EdCPF, *EdNome, *EdCNPJ, *EdObservacao;      // "Informações do Correntista"
    QLineEdit *EdCPFCli, *EdNomeCli, *EdCNPJCli;            // "Informações do Cliente"
    QPushButton *BuListar;
    QTableView *GrLista;

    void BuListarClick();
    int linhasListadas() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    bool montar(relcheques::Consulta &c) override;
    void descrever(const relcheques::Consulta &c, const QString &empresa) override;

private:
    relcheques::Filtro filtro() const;
    ModeloLinhas *modelo_;
};

class TFrRelChequeCliente : public TelaRelCheques {
    Q_OBJECT
public:
    explicit TFrRelChequeCliente(QWidget *parent = nullptr);

    QLineEdit *EdCodCli;
    QPushButton *BuPesqCli;     // F3
    QLabel *LbNomeCli;

    void EdCodCliExit();
    void BuPesqCliClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    bool montar(relcheques::Consulta &c) override;
    void descrever(const relcheques::Consulta &c, const QString &empresa) override;
};

// "Cheques Pendentes": pending cheques by client with limit and balance.
class TFrRelChequeClienteAberto : public TelaRelCheques {
    Q_OBJECT
public:
    explicit TFrRelChequeClienteAberto(QWidget *parent = nullptr);

    QListWidget *ClSituacoes;
    QCheckBox *CkVencimento, *CkEmissao, *CkDetalhes;
    QLineEdit *EdVencDe, *EdVencAte, *EdEmiDe, *EdEmiAte;

    relcheques::FiltroPendentes filtro() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool montar(relcheques::Consulta &c) override;
    void descrever(const relcheques::Consulta &c, const QString &empresa) override;
    QString nomePlanilha() const override { return QStringLiteral("Cheques Pendentes"); }

private:
    QWidget *painelVenc_, *painelEmi_;
};

} // namespace keva
