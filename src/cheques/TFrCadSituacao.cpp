/*
 * Situation register built on TFrCadastroBase, with a sortable list of every situation below the
 * fields. The list is loaded at construction, again on entering the code and after each save. A
 * double click on a row opens that situation and switches the screen to mode "Menu". Three Sim/Não
 * combos map their positions straight to the 0/1 flags of Situacao, both when reading and when
 * saving.
 */
#include "cheques/TFrCadSituacao.h"

#include "cheques/Situacoes.h"
#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/ModeloLinhas.h"
#include "common/ui/Dialogos.h"
#include "common/ui/Grade.h"
#include "data/TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace keva {

namespace {

// This text is written by GrSituacoesDblClick and compared in naoConfirmou with case counted,
// unlike the origin screen.
const QString modoMenu = QStringLiteral("Menu");

QComboBox *comboSimNao(QWidget *pai, const char *nome)
{
    auto *cb = new QComboBox(pai);
    cb->setObjectName(QLatin1String(nome));
    cb->addItems({QStringLiteral("Não"), QStringLiteral("Sim")}); // position = stored value
    return cb;
}

} // namespace

TFrCadSituacao::TFrCadSituacao(QWidget *parent)
    : TFrCadastroBase(QStringLiteral("TFrCadSituacao"), QStringLiteral("Cadastro de Situação"), parent)
{
    EdCodSit = criarCampoCodigo(QStringLiteral("EdCodSit"));
    usarLocalizar(QStringLiteral("SitCheque"), QStringLiteral("COD_SIT"), QStringLiteral("DESC_SIT"),
                  QStringLiteral("FrCadSituacao"), false, true);
    EdDescSit = new QLineEdit(this);
    EdDescSit->setObjectName(QStringLiteral("EdDescSit"));
    EdDescSit->setMaxLength(50);
    CbDevolvido = comboSimNao(this, "CbDevolvido");
    CbCompensado = comboSimNao(this, "CbCompensado");
    CbLimite = comboSimNao(this, "CbLimite");
    BuNovo = criarBotao(QStringLiteral("Novo"), QStringLiteral("BuNovo"));

    GrSituacoes = new QTableView(this);
    GrSituacoes->setObjectName(QStringLiteral("GrSituacoes"));
    // Each pair is a field of listarSituacoes' result and its title. The first names must match
    // that query's aliases, and textoNaLista and the double click read "Cod" by name.
    modelo_ = new ModeloLinhas({{QStringLiteral("Cod"), QStringLiteral("Cod")},
                                {QStringLiteral("Situacao"), QStringLiteral("Situação")},
                                {QStringLiteral("Devolvidos"), QStringLiteral("Devolvidos")},
                                {QStringLiteral("Compensados"), QStringLiteral("Compensados")},
                                {QStringLiteral("Limite"), QStringLiteral("Limite")}},
                               this);
    // The grid shows the proxy set up here, so rows on screen must be mapped through
    // ordem_->proxy() to reach modelo_.
    ordem_ = configurarGrade(GrSituacoes, modelo_);
    GrSituacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrSituacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrSituacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    GrSituacoes->verticalHeader()->hide();
    GrSituacoes->verticalHeader()->setDefaultSectionSize(GrSituacoes->fontMetrics().height() + 6);
    GrSituacoes->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Column 1, the description, takes whatever width is left after the code column (50) and the
    // three flag columns (100 each).
    GrSituacoes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GrSituacoes->setColumnWidth(0, 50);
    for (int c = 2; c <= 4; ++c)
        GrSituacoes->setColumnWidth(c, 100);
    GrSituacoes->setMinimumSize(560, 220);

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    campos->addWidget(EdCodSit, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Situação"), this), 0, 1, 1, 3);
    campos->addWidget(EdDescSit, 1, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Contabiliza Devolvidos"), this), 2, 1);
    campos->addWidget(CbDevolvido, 3, 1);
    campos->addWidget(new QLabel(QStringLiteral("Contabiliza Compensados"), this), 2, 2);
    campos->addWidget(CbCompensado, 3, 2);
    campos->addWidget(new QLabel(QStringLiteral("Contabiliza no Limite"), this), 2, 3);
    campos->addWidget(CbLimite, 3, 3);
    campos->setColumnStretch(1, 1);
    campos->setColumnStretch(2, 1);
    campos->setColumnStretch(3, 1);
    // The grid goes to montar beside the fields, and ListarSituacoes fills it before the first
    // showing.
    montar(campos, {BuNovo, BuOK, BuExcluir, BuFechar}, GrSituacoes);

    connect(BuNovo, &QPushButton::clicked, this, &TFrCadSituacao::BuNovoClick);
    connect(GrSituacoes, &QTableView::doubleClicked, this, &TFrCadSituacao::GrSituacoesDblClick);
    ListarSituacoes();
}

void TFrCadSituacao::ListarSituacoes()
{
    try {
        // The ordering is reset only after a successful load; on ErroBanco the model is closed so
        // no stale rows stay on screen.
        modelo_->carregar(listarSituacoes(DM().bd()));
        ordem_->limpar();
    } catch (const ErroBanco &e) {
        modelo_->fechar();
        mostrarErro(e);
    }
}

int TFrCadSituacao::quantidadeNaLista() const
{
    // Counts rows as the proxy shows them.
    return ordem_->proxy()->rowCount();
}

QString TFrCadSituacao::textoNaLista(int linha, const QString &campo) const
{
    // The row on screen is mapped through the proxy, so row 0 is the first line as sorted, not the
    // first row read.
    const QModelIndex i = ordem_->proxy()->mapToSource(ordem_->proxy()->index(linha, 0));
    return modelo_->valor(i.row(), campo).texto();
}

qint64 TFrCadSituacao::proximoCodigo()
{
    return proximoCodigoSituacao(DM().bd());
}

bool TFrCadSituacao::lerRegistro(const QString &codigo)
{
    const auto s = lerSituacao(DM().bd(), codigo.toInt());
    if (!s)
        return false;
    EdDescSit->setText(s->descricao);
    // The flag is used directly as the combo index. flag() in lerSituacao gives only 0 or 1, which
    // are the two positions each combo has.
    CbDevolvido->setCurrentIndex(s->inDevolvido);
    CbCompensado->setCurrentIndex(s->inCompensado);
    CbLimite->setCurrentIndex(s->inLimite);
    return true;
}

void TFrCadSituacao::limparCampos()
{
    EdDescSit->clear();
    for (QComboBox *cb : {CbDevolvido, CbCompensado, CbLimite})
        cb->setCurrentIndex(0);
}

void TFrCadSituacao::habilitarCampos(bool sim)
{
    EdDescSit->setReadOnly(!sim);
    for (QComboBox *cb : {CbDevolvido, CbCompensado, CbLimite})
        cb->setEnabled(sim);
    // Enabled only in Editando, whatever sim says.
    BuNovo->setEnabled(estado() == Estado::Editando);
}

QWidget *TFrCadSituacao::campoEmFalta()
{
    if (!EdDescSit->text().trimmed().isEmpty())
        return nullptr;
    MsgSimples(QStringLiteral("Falta preencher alguns campos!"));
    return EdDescSit;
}

void TFrCadSituacao::gravar()
{
    // Index 1 is "Sim" and stores 1; index 0, or -1 for a blank combo, stores 0.
    const Situacao s{codigoAberto().toInt(), EdDescSit->text(), CbDevolvido->currentIndex() == 1 ? 1 : 0,
                     CbCompensado->currentIndex() == 1 ? 1 : 0, CbLimite->currentIndex() == 1 ? 1 : 0};
    if (estado() == Estado::Editando)
        alterarSituacao(DM().bd(), s);
    else
        incluirSituacao(DM().bd(), s);
}

void TFrCadSituacao::aposGravar()
{
    // Set on every save, so a caller such as the cheque form can take the code and reload its own
    // combo.
    CodRetorno = codigoAberto();
    ListarSituacoes();
    // A new situation closes the dialog at once with accept; an edited one keeps it open.
    if (estado() == Estado::Novo) {
        accept();
        return;
    }
    // the screen stays open on the situation saved
    EdDescSit->setText(EdDescSit->text().trimmed());
}

QString TFrCadSituacao::motivoNaoExcluir()
{
    return motivoNaoExcluirSituacao(DM().bd(), codigoAberto().toInt());
}

QString TFrCadSituacao::excluirRegistro()
{
    return excluirSituacao(DM().bd(), codigoAberto().toInt());
}

void TFrCadSituacao::naoConfirmou()
{
    // An exact match with modoMenu returns to the code; anything else rejects the dialog.
    if (QuemChamou == modoMenu)
        voltarAoCodigo();
    else
        reject();
}

void TFrCadSituacao::BuNovoClick()
{
    // Clearing the code and running its Enter and Exit handlers is the same pair
    // TFrCadOrigem::FormShow uses to start a record; the cursor then goes to the description.
    EdCodSit->clear();
    CodigoEnter();
    CodigoExit();
    foco()->mover(EdDescSit);
}

void TFrCadSituacao::GrSituacoesDblClick()
{
    const QModelIndex atual = GrSituacoes->currentIndex();
    if (!atual.isValid())
        return;
    // The clicked index belongs to the proxy and is mapped to modelo_ before "Cod" is read.
    const QModelIndex i = ordem_->proxy()->mapToSource(atual);
    const QString codigo = modelo_->valor(i.row(), QStringLiteral("Cod")).texto();
    if (codigo.isEmpty())
        return;
    EdCodSit->setText(codigo);
    // CodigoExit opens the code just written. The mode is set only afterwards, so a later
    // unconfirmed OK returns to the code instead of closing the dialog.
    CodigoExit();
    QuemChamou = modoMenu;
    foco()->mover(EdDescSit);
}

} // namespace keva
