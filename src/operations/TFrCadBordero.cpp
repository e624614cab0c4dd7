#include "operations/TFrCadBordero.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "operations/FormularioBordero.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace keva {

namespace {

const QString textoIncluir = QStringLiteral("&Incluir");
const QString textoAlterar = QStringLiteral("&Alterar");

QLineEdit *campo(QWidget *pai, const char *nome, int tamanho)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    return e;
}

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrCadBordero::TFrCadBordero(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCadBordero"));
    setWindowTitle(QStringLiteral("Cadastro de Borderô"));
    setModal(true);

    EdCod = campo(this, "EdCod", 9);
    EdCod->setFixedWidth(90);
    EdCod->setToolTip(QStringLiteral("F3: localizar pela descrição"));
    TeclaNumerica::instalar(EdCod);
    AcLocalizar = new QAction(QStringLiteral("&Localizar"), EdCod);
    AcLocalizar->setObjectName(QStringLiteral("AcLocalizar"));
    AcLocalizar->setShortcut(QKeySequence(Qt::Key_F3));
    AcLocalizar->setShortcutContext(Qt::WidgetShortcut);
    EdCod->addAction(AcLocalizar);
    EdCod->setContextMenuPolicy(Qt::ActionsContextMenu);
    EdDesc = campo(this, "EdDesc", 200);

    auto *info = new QGroupBox(QStringLiteral("Informações"), this);
    EdAgencia = campo(info, "EdAgencia", 6);
    EdCidade = campo(info, "EdCidade", 200);
    EdOperacao = campo(info, "EdOperacao", 10);
    EdCedente = campo(info, "EdCedente", 20);
    EdCedenteDV = campo(info, "EdCedenteDV", 5);
    EdDtMov = campo(info, "EdDtMov", 10);
    EdDtMov->setInputMask(QStringLiteral("99/99/9999;_"));
    EdCarteira = campo(info, "EdCarteira", 20);
    EdTitulo = campo(info, "EdTitulo", 20);
    EdDevedor = campo(info, "EdDevedor", 200);
    EdCNPJ = campo(info, "EdCNPJ", 250);
    EdResponsavel = campo(info, "EdResponsavel", 200);
    CbTac = new QComboBox(info);
    CbTac->setObjectName(QStringLiteral("CbTac"));
    CbTac->addItem(QString(), QVariant());
    CbTac->addItem(QStringLiteral("1 - Cobra a TAC do Borderô"), 1);
    CbTac->addItem(QStringLiteral("2 - Cobra a TAC de forma progressiva durante a semana"), 2);

    auto *gi = new QGridLayout(info);
    auto par = [&](int linha, int coluna, const QString &rotulo, QWidget *w, int largura = 1) {
        gi->addWidget(new QLabel(rotulo, info), linha, coluna);
        gi->addWidget(w, linha + 1, coluna, 1, largura);
    };
    par(0, 0, QStringLiteral("Agência"), EdAgencia);
    par(0, 1, QStringLiteral("Cidade"), EdCidade, 3);
    par(2, 0, QStringLiteral("Operação"), EdOperacao);
    par(2, 1, QStringLiteral("Cedente"), EdCedente);
    par(2, 2, QStringLiteral("DV"), EdCedenteDV);
    par(2, 3, QStringLiteral("Data Movimento"), EdDtMov);
    par(4, 0, QStringLiteral("Carteira"), EdCarteira);
    par(4, 1, QStringLiteral("Título"), EdTitulo);
    par(4, 2, QStringLiteral("CNPJ"), EdCNPJ, 2);
    par(6, 0, QStringLiteral("Devedor"), EdDevedor, 4);
    par(8, 0, QStringLiteral("Responsável"), EdResponsavel, 4);
    par(10, 0, QStringLiteral("TAC"), CbTac, 4);

    auto *taxas = new QGroupBox(QStringLiteral("Taxa de Juro"), this);
    auto *gt = new QGridLayout(taxas);
    const char *const prazos[] = {"06 a 30", "31 a 60", "61 a 90", "91 a 120", "121 a 150"};
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 2; ++k) {
            const size_t j = size_t(2 * i + k);
            EdTaxa[j] = campo(taxas, "", 20);
            EdTaxa[j]->setObjectName(QStringLiteral("Ed") + QLatin1String(bordero::ColunasTaxa[j]));
            EdTaxa[j]->setAlignment(Qt::AlignRight);
            EdTaxa[j]->setMinimumWidth(80);
            EdTaxa[j]->setMaximumWidth(100);
            gt->addWidget(new QLabel(QLatin1String(prazos[i]) + (k == 0 ? QStringLiteral(" Mensal") : QStringLiteral(" Anual")), taxas), i,
                          2 * k);
            gt->addWidget(EdTaxa[j], i, 2 * k + 1);
        }
    }

    BuOK = botao(this, textoIncluir, "BuOK");
    BuCancelar = botao(this, QStringLiteral("&Cancelar"), "BuCancelar");
    BuFechar = botao(this, QStringLiteral("&Fechar"), "BuFechar");
    BuExcluir = botao(this, QStringLiteral("&Excluir"), "BuExcluir");
    BuImprimir = botao(this, QStringLiteral("Imprimir"), "BuImprimir");

    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    topo->addWidget(EdCod, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 1);
    topo->addWidget(EdDesc, 1, 1);
    topo->setColumnStretch(1, 1);
    auto *meio = new QHBoxLayout;
    meio->addWidget(info, 3);
    meio->addWidget(taxas, 2, Qt::AlignTop);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BuImprimir);
    botoes->addStretch();
    for (QPushButton *b : {BuOK, BuCancelar, BuExcluir, BuFechar})
        botoes->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(meio);
    layout->addLayout(botoes);

    QWidget *ordem[] = {EdCod,      EdDesc,   EdAgencia,  EdCidade, EdOperacao, EdCedente,     EdCedenteDV, EdDtMov,
                        EdCarteira, EdTitulo, EdCNPJ,     EdDevedor, EdResponsavel, CbTac};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    setTabOrder(CbTac, EdTaxa[0]);
    for (size_t i = 1; i < EdTaxa.size(); ++i)
        setTabOrder(EdTaxa[i - 1], EdTaxa[i]);
    setTabOrder(EdTaxa.back(), BuOK);
    setTabOrder(BuOK, BuCancelar);
    setTabOrder(BuCancelar, BuExcluir);
    setTabOrder(BuExcluir, BuFechar);
    setTabOrder(BuFechar, BuImprimir);

    connect(BuOK, &QPushButton::clicked, this, &TFrCadBordero::BuOKClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCadBordero::BuCancelarClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCadBordero::BuExcluirClick);
    connect(BuImprimir, &QPushButton::clicked, this, &TFrCadBordero::BuImprimirClick);
    connect(BuFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(AcLocalizar, &QAction::triggered, this, &TFrCadBordero::AcLocalizarExecute);

    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCod, [this] { EdCodEnter(); });
    foco_->aoSair(EdCod, [this] { EdCodExit(); });
    NavegacaoTeclado::instalar(this);
}

void TFrCadBordero::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrCadBordero::FormShow()
{
    if (Tag <= 0) {
        EdCodEnter();
    } else {
        limpar();
        EdCod->setText(QString::number(Tag));
        CodRetorno.clear();
    }
    EdCodExit();
    foco_->mover(EdDesc);
}

void TFrCadBordero::limpar()
{
    estado_ = Estado::Nenhum;
    for (QLineEdit *e : {EdDesc, EdAgencia, EdCidade, EdOperacao, EdCedente, EdCedenteDV, EdDtMov, EdCarteira, EdTitulo,
                         EdDevedor, EdCNPJ, EdResponsavel})
        e->clear();
    for (QLineEdit *e : EdTaxa)
        e->clear();
    CbTac->setCurrentIndex(0);
    BuOK->setText(textoIncluir);
    for (QPushButton *b : {BuOK, BuExcluir, BuImprimir})
        b->setEnabled(false);
}

void TFrCadBordero::EdCodEnter()
{
    limpar(); // unsaved changes are dropped
    try {
        EdCod->setText(QString::number(bordero::proximoNumero(DM().bd())));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    EdCod->selectAll();
}

void TFrCadBordero::mostrar(const bordero::Dados &d)
{
    EdDesc->setText(d.descricao);
    EdAgencia->setText(d.agencia);
    EdCidade->setText(d.cidade);
    EdOperacao->setText(d.operacao);
    EdCedente->setText(d.cedente);
    EdCedenteDV->setText(d.cedenteDV);
    EdDtMov->setText(d.dtMov.isValid() ? formatarData(d.dtMov) : QString());
    EdCarteira->setText(d.carteira);
    EdTitulo->setText(d.titulo);
    EdDevedor->setText(d.devedor);
    EdCNPJ->setText(d.cnpj);
    EdResponsavel->setText(d.responsavel);
    const int i = d.tac ? CbTac->findData(*d.tac) : 0;
    if (i < 0) // a value the list does not offer stays visible and saved
        CbTac->addItem(QString::number(*d.tac), *d.tac);
    CbTac->setCurrentIndex(i < 0 ? CbTac->count() - 1 : i);
    for (size_t j = 0; j < EdTaxa.size(); ++j)
        EdTaxa[j]->setText(d.taxas[j] ? d.taxas[j]->format() : QString());
}

void TFrCadBordero::EdCodExit()
{
    const QString texto = EdCod->text().trimmed();
    if (texto.isEmpty())
        return;
    bool ok = false;
    const int cod = texto.toInt(&ok);
    if (!ok || cod <= 0) {
        limpar();
        return;
    }
    try {
        if (const auto d = bordero::ler(DM().bd(), cod)) {
            limpar();
            mostrar(*d);
            estado_ = Estado::Editando;
            BuOK->setText(textoAlterar);
            BuExcluir->setEnabled(true);
            BuImprimir->setEnabled(true);
        } else {
            limpar();
            mostrar(bordero::novo(DM().bd(), cod, hoje()));
            estado_ = Estado::Novo;
        }
        BuOK->setEnabled(true);
    } catch (const ErroBanco &e) {
        limpar();
        MsgErro(e.mensagem());
    }
}

std::optional<bordero::Dados> TFrCadBordero::lerCampos()
{
    bordero::Dados d;
    d.cod = EdCod->text().trimmed().toInt();
    d.descricao = EdDesc->text().trimmed();
    d.agencia = EdAgencia->text().trimmed();
    d.cidade = EdCidade->text().trimmed();
    d.operacao = EdOperacao->text().trimmed();
    d.cedente = EdCedente->text().trimmed();
    d.cedenteDV = EdCedenteDV->text().trimmed();
    d.carteira = EdCarteira->text().trimmed();
    d.titulo = EdTitulo->text().trimmed();
    d.devedor = EdDevedor->text().trimmed();
    d.cnpj = EdCNPJ->text().trimmed();
    d.responsavel = EdResponsavel->text().trimmed();
    if (CbTac->currentData().isValid())
        d.tac = CbTac->currentData().toInt();
    QString digitos = EdDtMov->text();
    digitos.remove(u'/');
    if (!digitos.trimmed().isEmpty()) {
        if (!DataValida(EdDtMov->text())) {
            foco_->mover(EdDtMov);
            return std::nullopt;
        }
        d.dtMov = *lerData(EdDtMov->text());
    }
    for (size_t j = 0; j < EdTaxa.size(); ++j) {
        const QString t = EdTaxa[j]->text().trimmed();
        if (t.isEmpty())
            continue;
        d.taxas[j] = Money::parse(t);
        if (!d.taxas[j]) {
            MsgInformacao(QStringLiteral("O valor digitado não é válido: ") + t);
            foco_->mover(EdTaxa[j]);
            return std::nullopt;
        }
    }
    return d;
}

void TFrCadBordero::BuOKClick()
{
    if (estado_ == Estado::Nenhum) {
        reject();
        return;
    }
    if (estado_ == Estado::Editando) {
        if (!ConfirmaAlteracao()) {
            reject();
            return;
        }
    } else {
        EdDesc->setText(EdDesc->text().trimmed());
        if (EdDesc->text().isEmpty()) {
            MsgInformacao(QStringLiteral("Falta preencher alguns campos!"));
            foco_->mover(EdDesc);
            return;
        }
    }
    const auto d = lerCampos();
    if (!d)
        return;
    try {
        bordero::gravar(DM().bd(), *d, estado_ == Estado::Novo);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    CodRetorno = QString::number(d->cod);
    accept();
}

void TFrCadBordero::BuCancelarClick()
{
    EdCod->setFocus();
    EdCodEnter();
}

void TFrCadBordero::BuExcluirClick()
{
    if (estado_ != Estado::Editando || !ConfirmaExclusao())
        return;
    try {
        bordero::excluir(DM().bd(), EdCod->text().trimmed().toInt());
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    EdCod->setFocus();
    EdCodEnter();
}

void TFrCadBordero::BuImprimirClick()
{
    ImprimirBordero(EdCod->text().trimmed(), this);
}

void TFrCadBordero::AcLocalizarExecute()
{
    const QString codigo = Pesquisar(QStringLiteral("BORDERO"), QStringLiteral("COD_BOR"), QStringLiteral("DESC_BOR"),
                                     QStringLiteral("CadBordero"));
    if (codigo.isEmpty())
        return;
    EdCod->setText(codigo);
    EdCodExit();
    foco_->mover(EdDesc);
}

void TFrCadBordero::ImprimirBordero(const QString &numero, QWidget *pai)
{
    bool ok = false;
    const int cod = numero.trimmed().toInt(&ok);
    try {
        const auto imp = ok ? bordero::prepararImpressao(DM().bd(), cod) : std::nullopt;
        if (!imp) {
            MsgNaoEncontrou();
            return;
        }
        imp->relatorio->preview(*imp->fonte, pai);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

} // namespace keva
