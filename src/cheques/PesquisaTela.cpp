/*
 * Holds one search result in memory, shows it through table models, and prints or exports it
 * through a source that can reorder its rows; it also builds the filter controls the search
 * screens share. ModeloPesquisa looks up each column's field position once, in carregar, and reads
 * every cell through that position. FontePesquisa sends each printed row through an order vector
 * onto the same rows. The telapesquisa helpers create named widgets, fill the three filter lists
 * from the database, and read and write the remembered choices; each of them shows a database or
 * ini error in a message instead of letting it propagate.
 */
#include "cheques/PesquisaTela.h"

#include "common/ui/CampoData.h"
#include "common/report/FonteLinhas.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "data/ArqIni.h"
#include "data/TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace keva {

ModeloPesquisa::ModeloPesquisa(std::vector<ColunaPesquisa> colunas, QObject *pai)
    : QAbstractTableModel(pai), colunas_(std::move(colunas))
{
}

void ModeloPesquisa::carregar(std::shared_ptr<const FonteLinhas> dados)
{
    // The reset covers both the new data and the rebuilt indices_, so a view never reads a column
    // position that was computed for the previous result.
    beginResetModel();
    dados_ = std::move(dados);
    indices_.clear();
    // Positions are looked up once per load. Without data (fechar) every position is -1, and
    // data() treats any negative position as an empty cell.
    for (const ColunaPesquisa &c : colunas_)
        indices_.push_back(dados_ ? dados_->linhas().indice(c.campo) : -1);
    endResetModel();
}

int ModeloPesquisa::rowCount(const QModelIndex &pai) const
{
    // A valid parent would mean a child of a cell, which this flat table does not have; without
    // data there are no rows.
    return pai.isValid() || !dados_ ? 0 : dados_->linhas().quantidade();
}

int ModeloPesquisa::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloPesquisa::data(const QModelIndex &i, int papel) const
{
    // Only the display and edit roles carry values. The value stays typed (paraVariant) so the
    // grid can format and sort it.
    if (!i.isValid() || !dados_ || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return {};
    const int c = indices_[size_t(i.column())];
    return c < 0 ? QVariant() : dados_->linhas().valor(i.row(), c).paraVariant();
}

QVariant ModeloPesquisa::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal || secao < 0 || secao >= int(colunas_.size()))
        return QAbstractTableModel::headerData(secao, o, papel);
    if (papel == Qt::DisplayRole)
        return colunas_[size_t(secao)].titulo;
    // NomeCampoRole gives back the field name behind a header section, alongside the title that is
    // shown.
    if (papel == NomeCampoRole)
        return colunas_[size_t(secao)].campo;
    return {};
}

// dados_ is held by reference, so the FonteLinhas must outlive this source.
FontePesquisa::FontePesquisa(const FonteLinhas &dados, std::vector<int> ordem, std::function<QString(const QString &)> titulo)
    : dados_(dados), ordem_(std::move(ordem)), titulo_(std::move(titulo))
{
}

int FontePesquisa::fieldCount() const
{
    return dados_.fieldCount();
}

QString FontePesquisa::fieldName(int field) const
{
    return dados_.fieldName(field);
}

QString FontePesquisa::fieldTitle(int field) const
{
    // Without a title function, a field's name is also its title.
    return titulo_ ? titulo_(dados_.fieldName(field)) : dados_.fieldName(field);
}

std::optional<TipoCampo> FontePesquisa::fieldType(int field) const
{
    return dados_.fieldType(field);
}

QVariant FontePesquisa::value(int row, int field) const
{
    // row indexes ordem_, whose entries are row positions in dados_. A view's order is therefore
    // reproduced without copying rows, and every entry must be a valid row of dados_.
    return dados_.value(ordem_[size_t(row)], field);
}

QString tituloDoCampo(const std::vector<const std::vector<ColunaPesquisa> *> &vistas, const QString &campo)
{
    // Views are searched in the order given and the match ignores case, so the first view that
    // lists the field supplies its title; for example, campo "valor" matches a column "Valor".
    for (const auto *lista : vistas)
        for (const ColunaPesquisa &c : *lista)
            if (c.campo.compare(campo, Qt::CaseInsensitive) == 0)
                return c.titulo;
    return campo;
}

QString documentoCpfCnpj(const QVariant &cpf, const QVariant &cnpj)
{
    const QString c = cpf.toString().trimmed();
    // 14 is the length of the CPF mask "999.999.999-99". The CNPJ mask is 18 long, so only text
    // longer than 14 counts as a CNPJ.
    if (c.size() == 14)
        return c;
    const QString j = cnpj.toString().trimmed();
    return j.size() > 14 ? j : QString();
}

namespace telapesquisa {

QLineEdit *novoEdit(QWidget *pai, const char *nome, const QString &mascara, int largura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // An empty mask leaves the field as free text, and a width of 0 or less lets the layout size
    // it.
    if (!mascara.isEmpty())
        e->setInputMask(mascara);
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

QLineEdit *novoTotal(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    // Totals are read-only, out of the tab order, and right-aligned so the amounts line up.
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(130);
    return e;
}

QComboBox *novaLista(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    // The list is sized to 18 characters rather than to its longest entry, so a long client name
    // does not widen the panel.
    c->setMinimumContentsLength(18);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QPushButton *novoBotao(QWidget *pai, const char *nome, const QString &texto, int icone)
{
    // icone is a QStyle::StandardPixmap value; any negative value gives a button without an icon.
    auto *b = icone < 0 ? new QPushButton(texto, pai)
                        : new QPushButton(pai->style()->standardIcon(QStyle::StandardPixmap(icone)), texto, pai);
    b->setObjectName(QLatin1String(nome));
    // With autoDefault off, the button does not become the dialog's default button when it gets
    // focus.
    b->setAutoDefault(false);
    return b;
}

QTableView *novaGrade(QWidget *pai, const char *nome)
{
    auto *g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // Row height is the font height plus 6 pixels.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setDefaultSectionSize(95);
    return g;
}

void rotulo(QGridLayout *grade, int linha, int coluna, const QString &texto, QWidget *campo)
{
    // The label shares the field's parent, and setBuddy makes its & shortcut focus that field (for
    // example, "&Titular" responds to Alt+T).
    auto *r = new QLabel(texto, campo->parentWidget());
    r->setBuddy(campo);
    grade->addWidget(r, linha, coluna, Qt::AlignRight | Qt::AlignVCenter);
}

void linhaTitular(QWidget *pai, QGridLayout *grade, int tamanhoNome, QLineEdit *&titular, QLineEdit *&cpf,
                  QLineEdit *&cnpj)
{
    titular = novoEdit(pai, "EdTitular");
    titular->setMaxLength(tamanhoNome);
    cpf = novoEdit(pai, "EdCPF", MascaraCPF, 130);
    cnpj = novoEdit(pai, "EdCNPJ", MascaraCNPJ, 160);
    rotulo(grade, 0, 0, QStringLiteral("&Titular"), titular);
    // Titular spans columns 1 to 3, and the CPF and CNPJ pairs take columns 4–5 and 6–7, for eight
    // grid columns in all.
    grade->addWidget(titular, 0, 1, 1, 3);
    rotulo(grade, 0, 4, QStringLiteral("C&PF"), cpf);
    grade->addWidget(cpf, 0, 5);
    rotulo(grade, 0, 6, QStringLiteral("CNP&J"), cnpj);
    grade->addWidget(cnpj, 0, 7);
}

void linhaOrigemDestino(QWidget *pai, QGridLayout *grade, int linha, QComboBox *&origem, QLineEdit *&destino,
                        QLineEdit *&observacao)
{
    origem = novaLista(pai, "CbOrigem");
    destino = novoEdit(pai, "EdDestino");
    destino->setMaxLength(200);
    observacao = novoEdit(pai, "EdObservacao");
    observacao->setMaxLength(250);
    rotulo(grade, linha, 0, QStringLiteral("Orig&em"), origem);
    grade->addWidget(origem, linha, 1);
    rotulo(grade, linha, 2, QStringLiteral("Destino"), destino);
    grade->addWidget(destino, linha, 3);
    rotulo(grade, linha, 4, QStringLiteral("Observação"), observacao);
    // Observação spans columns 5 to 7, so this row fills the same eight columns as the Titular
    // row.
    grade->addWidget(observacao, linha, 5, 1, 3);
}

QWidget *periodo(QWidget *pai, QLineEdit *&de, const char *nomeDe, QLineEdit *&ate, const char *nomeAte)
{
    auto *w = new QWidget(pai);
    auto *l = new QHBoxLayout(w);
    // Zero margins let the pair of dates line up with the single-field cells of the grid.
    l->setContentsMargins(0, 0, 0, 0);
    de = novoCampoData(w, nomeDe);
    auto *e = new QLabel(QStringLiteral("e"), w);
    ate = novoCampoData(w, nomeAte);
    l->addWidget(de);
    l->addWidget(e);
    l->addWidget(ate);
    // The stretch keeps both dates at their own width, aligned to the left.
    l->addStretch(1);
    return w;
}

void escolher(QComboBox *lista, qint64 codigo)
{
    // A code that is not in the list (findData returns -1) falls back to index 0, which is the
    // "all" entry when the list has loaded.
    const int i = lista->findData(QVariant::fromValue(codigo));
    lista->setCurrentIndex(i >= 0 ? i : 0);
}

void carregarListas(QComboBox *situacao, QComboBox *origem, QComboBox *cliente, const pesquisa::Escolhas &escolhas)
{
    struct Alvo {
        QComboBox *lista;
        std::vector<pesquisa::ItemLista> (*ler)(BancoDados &);
        qint64 escolha;
    };
    // The situation and origin codes are int in Escolhas and widen to qint64 here, the type in
    // which all three lists store their item data.
    for (const Alvo &a : {Alvo{situacao, &pesquisa::listaSituacoes, escolhas.situacao},
                          Alvo{origem, &pesquisa::listaOrigens, escolhas.origem},
                          Alvo{cliente, &pesquisa::listaClientes, escolhas.cliente}}) {
        a.lista->clear();
        // An error while reading one list is shown and leaves that list empty; the remaining lists
        // are still loaded.
        try {
            for (const pesquisa::ItemLista &i : a.ler(DM().bd()))
                a.lista->addItem(i.nome.trimmed(), QVariant::fromValue(i.codigo));
        } catch (const ErroBanco &e) {
            MsgErro(e.mensagem());
        }
        // This runs even after an error, so each list still gets a current index.
        escolher(a.lista, a.escolha);
    }
}

UsoConfig lerUsoConfig()
{
    UsoConfig u;
    try {
        const Linhas cfg = DM().QrConfig();
        // Only the first Config row is read. A missing column, or any value other than 1, leaves a
        // flag off, as do an empty result and an error.
        if (!cfg.vazia()) {
            auto flag = [&](const char *coluna) {
                const int i = cfg.indice(QLatin1String(coluna));
                return i >= 0 && cfg.valor(0, i).inteiro() == 1;
            };
            u.cobranca = flag("UsarCobranca");
            u.proximaCobranca = flag("UsarProximaCobranca");
        }
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    return u;
}

pesquisa::Escolhas lerEscolhasIni(const QString &secao)
{
    try {
        return pesquisa::lerEscolhas(DM().ini(), secao);
    } catch (const ErroArqIni &e) {
        MsgErro(QString::fromUtf8(e.what()));
    }
    // Reached only after an ini error: all codes are 0, which selects the "all" entries.
    return {};
}

void gravarEscolhasIni(const QString &secao, int situacao, int origem)
{
    try {
        pesquisa::gravarEscolhas(DM().ini(), situacao, origem, secao);
    } catch (const ErroArqIni &e) {
        MsgErro(QString::fromUtf8(e.what()));
    }
}

} // namespace telapesquisa
} // namespace keva
