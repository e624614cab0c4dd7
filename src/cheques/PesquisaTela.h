#pragma once

#include "cheques/PesquisaCheque.h"
#include "common/report/DataSource.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace keva {

class FonteLinhas;

// What the search screens (cheques, bills, both) share: the views over one
// result held in memory, the source that prints and exports it in a view's
// order, and the look of their filters.

// A column of a view: the list's field under the title shown.
struct ColunaPesquisa {
    QString campo;
    QString titulo;
};

// One view of the shared list: the chosen fields under their titles, values
// typed (Money, dates, numbers) so that the grid formats and sorts them.
class ModeloPesquisa : public QAbstractTableModel {
public:
    ModeloPesquisa(std::vector<ColunaPesquisa> colunas, QObject *pai);

    void carregar(std::shared_ptr<const FonteLinhas> dados);
    void fechar() { carregar(nullptr); }

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;

private:
    std::vector<ColunaPesquisa> colunas_;
    std::vector<int> indices_;
    std::shared_ptr<const FonteLinhas> dados_;
};

// The listed rows in a view's order, every field of the list under the
// title the screen shows for it: what is printed and what goes to the
// spreadsheet.
class FontePesquisa : public DataSource {
public:
    FontePesquisa(const FonteLinhas &dados, std::vector<int> ordem, std::function<QString(const QString &)> titulo);

    int rowCount() const override { return int(ordem_.size()); }
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString fieldTitle(int field) const override;
    std::optional<TipoCampo> fieldType(int field) const override;
    QVariant value(int row, int field) const override;

private:
    const FonteLinhas &dados_;
    std::vector<int> ordem_;
    std::function<QString(const QString &)> titulo_;
};

// The title a field gets in the spreadsheet: the first of the views that
// shows it, else its name.
QString tituloDoCampo(const std::vector<const std::vector<ColunaPesquisa> *> &vistas, const QString &campo);

// The "CPF/CNPJ" cell of the printed lists: the CPF when it is whole (14
// characters trimmed), otherwise the CNPJ when it is (longer than 14),
// otherwise nothing.
QString documentoCpfCnpj(const QVariant &cpf, const QVariant &cnpj);

// The controls of the filter panels, as every search screen draws them.
namespace telapesquisa {
inline const QString MascaraCPF = QStringLiteral("999.999.999-99;_");
inline const QString MascaraCNPJ = QStringLiteral("99.999.999/9999-99;_");

QLineEdit *novoEdit(QWidget *pai, const char *nome, const QString &mascara = {}, int largura = 0);
QLineEdit *novoTotal(QWidget *pai, const char *nome);
QComboBox *novaLista(QWidget *pai, const char *nome);
QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto, int icone = -1);
QTableView *novaGrade(QWidget *pai, const char *nome);
void rotulo(QGridLayout *grade, int linha, int coluna, const QString &texto, QWidget *campo);
// "entre" [de] "e" [ate] in one row.
QWidget *periodo(QWidget *pai, QLineEdit *&de, const char *nomeDe, QLineEdit *&ate, const char *nomeAte);
// The first filter row of every search: "Titular" (up to tamanhoNome
// characters, the size of the table's Nome), "CPF" and "CNPJ".
void linhaTitular(QWidget *pai, QGridLayout *grade, int tamanhoNome, QLineEdit *&titular, QLineEdit *&cpf,
                  QLineEdit *&cnpj);
// The filter row every search has: "Origem", "Destino" and "Observação".
void linhaOrigemDestino(QWidget *pai, QGridLayout *grade, int linha, QComboBox *&origem, QLineEdit *&destino,
                        QLineEdit *&observacao);
// Chooses the entry with that code, else the first ("Todas", "Todos").
void escolher(QComboBox *lista, qint64 codigo);
// Fills the situation, origin and client filters (each headed by its "all"
// entry) and chooses the remembered codes; a database error is shown.
void carregarListas(QComboBox *situacao, QComboBox *origem, QComboBox *cliente, const pesquisa::Escolhas &escolhas);
// Config.UsarCobranca and Config.UsarProximaCobranca (1 = on); a database
// error is shown and reads as off.
struct UsoConfig {
    bool cobranca = false;
    bool proximaCobranca = false;
};
UsoConfig lerUsoConfig();
// The remembered choices of an ini section; an ini error is shown and reads
// as none. gravar...: after a search; an error is shown.
pesquisa::Escolhas lerEscolhasIni(const QString &secao);
void gravarEscolhasIni(const QString &secao, int situacao, int origem);
} // namespace telapesquisa

} // namespace keva
