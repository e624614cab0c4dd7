/*
 * Runs the settings dialog: it loads the single Config row and the ini section Figura into four
 * tabs and writes both back on Ok. Each show that the program itself causes calls FormShow, which
 * reads the ini and the row. FormShow sets editando_ only when the row was read, so BuOkClick does
 * nothing after a failed load. The three numeric fields are tracked in campos_: typing marks them,
 * leaving a field reparses and reformats it, and BuOkClick reparses any field still marked before
 * saving. Saving writes the ini first, then reads the picture file, then updates Config and the
 * cheques' operators inside one Transacao.
 */
#include "shell/TFrConfig.h"

#include "common/cadastro/EventosFoco.h"
#include "common/report/Format.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "data/TDM.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace keva {

// Shown by BuOkClick when the chosen picture's extension is not BMP, JPG or JPEG.
const QString TFrConfig::TextoFormatoNaoSuportado =
    QStringLiteral("Formado de imagem não suportado! Formato suportado: Jpeg ou Bitmap");

namespace {

const QString MascaraPercentual = QStringLiteral(",0.00;(,0.00)");
const QString MascaraMoeda = QStringLiteral("'R$ ',0.00;('R$ ',0.00)");

// Builds a line edit with an object name and a character limit; the layout it is later added to
// becomes its parent.
QLineEdit *texto(const char *nome, int tamanho)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    return e;
}

QCheckBox *caixa(const QString &legenda, const char *nome)
{
    auto *c = new QCheckBox(legenda);
    c->setObjectName(QLatin1String(nome));
    return c;
}

// Builds one tab page that stacks the given widgets; the trailing stretch keeps them at the top
// when the page is taller than its contents.
QWidget *pagina(std::initializer_list<QWidget *> partes)
{
    auto *p = new QWidget;
    auto *l = new QVBoxLayout(p);
    for (QWidget *w : partes)
        l->addWidget(w);
    l->addStretch();
    return p;
}

} // namespace

TFrConfig::TFrConfig(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrConfig"));
    setWindowTitle(QStringLiteral("Configuração"));
    setModal(true);

    // Informações
    EdNome = texto("EdNome", 200);
    EdEndereco = texto("EdEndereco", 200);
    EdCidade = texto("EdCidade", 100);
    EdTelefone = texto("EdTelefone", 50);
    EdSite = texto("EdSite", 100);
    EdEmail = texto("EdEmail", 100);
    auto *gbInformacoes = new QGroupBox(QStringLiteral("Informações"));
    auto *fi = new QFormLayout(gbInformacoes);
    fi->addRow(QStringLiteral("Nome"), EdNome);
    fi->addRow(QStringLiteral("Endereço"), EdEndereco);
    fi->addRow(QStringLiteral("Cidade"), EdCidade);
    fi->addRow(QStringLiteral("Fone Residencial"), EdTelefone);
    fi->addRow(QStringLiteral("Site"), EdSite);
    fi->addRow(QStringLiteral("E-mail"), EdEmail);
    EdTextCliente = texto("EdTextCliente", 50);
    auto *gbOutras = new QGroupBox(QStringLiteral("Outras Configurações"));
    auto *fo = new QFormLayout(gbOutras);
    fo->addRow(QStringLiteral("Cadastro de "), EdTextCliente);

    // Aparência
    RgFigura = new QGroupBox(QStringLiteral("Mostrar Figuras"));
    RgFigura->setObjectName(QStringLiteral("RgFigura"));
    RbImagemPadrao = new QRadioButton(QStringLiteral("Imagem padrão"));
    RbImagemPadrao->setObjectName(QStringLiteral("RbImagemPadrao"));
    RbNaoMostrar = new QRadioButton(QStringLiteral("Não mostrar"));
    RbNaoMostrar->setObjectName(QStringLiteral("RbNaoMostrar"));
    RbLocalizarArquivo = new QRadioButton(QStringLiteral("Localizar Arquivo"));
    RbLocalizarArquivo->setObjectName(QStringLiteral("RbLocalizarArquivo"));
    // The ids 0, 1 and 2 are the values stored in the ini key Figura/Opcao and the values returned
    // by opcaoFigura.
    grupoFigura_ = new QButtonGroup(this);
    grupoFigura_->addButton(RbImagemPadrao, 0);
    grupoFigura_->addButton(RbNaoMostrar, 1);
    grupoFigura_->addButton(RbLocalizarArquivo, 2);
    auto *lr = new QVBoxLayout(RgFigura);
    for (QRadioButton *r : {RbImagemPadrao, RbNaoMostrar, RbLocalizarArquivo})
        lr->addWidget(r);
    // 32767 is QLineEdit's default maximum length.
    EdArquivo = texto("EdArquivo", 32767);
    BuAbrir = new QPushButton(QStringLiteral("Abrir"));
    BuAbrir->setObjectName(QStringLiteral("BuAbrir"));
    BuAbrir->setAutoDefault(false);
    auto *gbFigura = new QGroupBox(QStringLiteral("Configuração da figura na tela principal"));
    auto *lf = new QVBoxLayout(gbFigura);
    lf->addWidget(RgFigura);
    lf->addWidget(new QLabel(QStringLiteral("Arquivo da Imagem Principal:")));
    auto *linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(EdArquivo, 1);
    linhaArquivo->addWidget(BuAbrir);
    lf->addLayout(linhaArquivo);

    // Funcionalidades
    CkUsarAssis = caixa(QStringLiteral("Habilitar assistente para cadastro de cheques no cadastro de cheques."), "CkUsarAssis");
    CkUsarRemessa = caixa(QStringLiteral("Habilitar a função de gerar arquivo de remessa para custódia."), "CkUsarRemessa");
    CkUsarContrato = caixa(QStringLiteral("Habilitar o campo contrato no cadastro do cheque."), "CkUsarContrato");
    CkUsarProximaCobranca = caixa(QStringLiteral("Habilitar o campo próxima cobrança."), "CkUsarProximaCobranca");
    CkUsarLimite = caixa(QStringLiteral("Habilitar o controle de Limite por Cliente"), "CkUsarLimite");

    // Cobrança
    CkUsarCobranca = caixa(QStringLiteral("Usar Cobrança"), "CkUsarCobranca");
    EdPercMulta = texto("EdPercMulta", 30);
    EdPercJuroMes = texto("EdPercJuroMes", 30);
    EdValorTaxa = texto("EdValorTaxa", 30);
    for (QLineEdit *e : {EdPercMulta, EdPercJuroMes, EdValorTaxa}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
    }
    // FormShow matches the stored CampoJuro text against this item data, not the caption, and
    // valorDaLista saves the same data.
    CbCampoJuro = new QComboBox;
    CbCampoJuro->setObjectName(QStringLiteral("CbCampoJuro"));
    CbCampoJuro->addItem(QStringLiteral("Emissão até Vencimento"), QStringLiteral("Vencimento"));
    CbCampoJuro->addItem(QStringLiteral("Emissão até hoje"), QStringLiteral("Emissao"));
    CbCampoJuro->addItem(QStringLiteral("Vencimento até hoje"), QStringLiteral("VencimentoHoje"));
    CbJuroOperador = new QComboBox;
    CbJuroOperador->setObjectName(QStringLiteral("CbJuroOperador"));
    // The data 1 and -1 are the operator values; valorDaLista turns these ints into Money, and
    // FormShow maps the stored Money back to an item by its raw value.
    CbJuroOperador->addItem(QStringLiteral("Somar ao Valor do Cheque"), 1);
    CbJuroOperador->addItem(QStringLiteral("Descontar do Valor do Cheque"), -1);
    CkUsuarioPodeAlterarJuro = caixa(QStringLiteral("Usuário pode alterar Percentuais, taxa e valor Final"), "CkUsuarioPodeAlterarJuro");
    auto *gbCobranca = new QGroupBox(QStringLiteral("Cobrança"));
    auto *fc = new QFormLayout(gbCobranca);
    fc->addRow(CkUsarCobranca);
    fc->addRow(QStringLiteral("% Multa"), EdPercMulta);
    fc->addRow(QStringLiteral("% Juro Mensal"), EdPercJuroMes);
    fc->addRow(QStringLiteral("Calcular Juro e Multa Baseados em"), CbCampoJuro);
    fc->addRow(QStringLiteral("Operação"), CbJuroOperador);
    fc->addRow(QStringLiteral("Valor Taxa (Exemplo Custo de consulta ao SPC )"), EdValorTaxa);
    fc->addRow(CkUsuarioPodeAlterarJuro);

    PcPaginas = new QTabWidget;
    PcPaginas->setObjectName(QStringLiteral("PcPaginas"));
    PcPaginas->addTab(pagina({gbInformacoes, gbOutras}), QStringLiteral("Informações"));
    PcPaginas->addTab(pagina({gbFigura}), QStringLiteral("Aparência"));
    PcPaginas->addTab(pagina({CkUsarAssis, CkUsarRemessa, CkUsarContrato, CkUsarProximaCobranca, CkUsarLimite}),
                      QStringLiteral("Funcionalidades"));
    PcPaginas->addTab(pagina({gbCobranca}), QStringLiteral("Cobrança"));

    BuOk = new QPushButton(QStringLiteral("&Ok"));
    BuOk->setObjectName(QStringLiteral("BuOk"));
    BuFechar = new QPushButton(QStringLiteral("&Fechar"));
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    for (QPushButton *b : {BuOk, BuFechar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BuOk);
    botoes->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PcPaginas, 1);
    layout->addLayout(botoes);
    setMinimumSize(560, 400);

    // The tab order follows the order of the tabs, pairing each widget with the one before it.
    QWidget *ordem[] = {EdNome, EdEndereco, EdCidade, EdTelefone, EdSite, EdEmail, EdTextCliente,
                        RbImagemPadrao, RbNaoMostrar, RbLocalizarArquivo, EdArquivo, BuAbrir,
                        CkUsarAssis, CkUsarRemessa, CkUsarContrato, CkUsarProximaCobranca, CkUsarLimite,
                        CkUsarCobranca, EdPercMulta, EdPercJuroMes, CbCampoJuro, CbJuroOperador, EdValorTaxa,
                        CkUsuarioPodeAlterarJuro, BuOk, BuFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Entry i of campos_ matches column i of colunasValor in FormShow (PercMulta, PercJuroMes,
    // ValorTaxa) and the numero() call for the same column in BuOkClick; each entry starts null
    // and unedited.
    campos_[0] = {EdPercMulta, MascaraPercentual, Money(), true, false};
    campos_[1] = {EdPercJuroMes, MascaraPercentual, Money(), true, false};
    campos_[2] = {EdValorTaxa, MascaraMoeda, Money(), true, false};
    foco_ = new EventosFoco(this);
    for (CampoValor &c : campos_) {
        QLineEdit *ed = c.ed;
        // textEdited fires only when the user types, not on setText, so the reformatting done by
        // mostrarValor never marks a field as edited.
        connect(ed, &QLineEdit::textEdited, this, [this, ed] { campo(ed).editado = true; });
        // On leaving a field, only text the user changed is reparsed; a readable value is
        // redisplayed with its mask, and an unreadable one sends focus back through lerValor.
        foco_->aoSair(ed, [this, ed] {
            CampoValor &c = campo(ed);
            if (c.editado && lerValor(c))
                mostrarValor(c);
        });
    }

    connect(grupoFigura_, &QButtonGroup::idClicked, this, &TFrConfig::RgFiguraClick);
    connect(BuAbrir, &QPushButton::clicked, this, &TFrConfig::BuAbrirClick);
    connect(BuOk, &QPushButton::clicked, this, &TFrConfig::BuOkClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrConfig::BuFecharClick);
    NavegacaoTeclado::instalar(this);
}

// Finds the record of a value field by its editor; in this file it is only called with the three
// editors stored in campos_.
TFrConfig::CampoValor &TFrConfig::campo(QLineEdit *ed)
{
    for (CampoValor &c : campos_)
        if (c.ed == ed)
            return c;
    return campos_[0];
}

// A null value shows as an empty field; any other value is formatted with the field's mask.
// Clearing editado records that the text now matches valor.
void TFrConfig::mostrarValor(CampoValor &c)
{
    c.ed->setText(c.nulo ? QString() : report::formatNumber(QVariant::fromValue(c.valor), c.mascara));
    c.editado = false;
}

bool TFrConfig::lerValor(CampoValor &c)
{
    // Trimmed empty text is accepted as null, so clearing a field stores NULL in its column.
    const QString t = c.ed->text().trimmed();
    if (t.isEmpty()) {
        c.nulo = true;
        c.valor = Money();
        return true;
    }
    const auto v = Money::parse(t);
    if (!v) {
        MsgSimples(QStringLiteral("\"%1\" não é um valor válido.").arg(t));
        // Index 3 is the Cobrança tab, the page holding all three value fields, so the error
        // appears with the offending field in view.
        PcPaginas->setCurrentIndex(3);
        foco_->mover(c.ed);
        c.ed->selectAll();
        return false;
    }
    c.valor = *v;
    c.nulo = false;
    return true;
}

void TFrConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; only shows the program causes reload the data, so unsaved edits survive the
    // others.
    if (!event->spontaneous())
        FormShow();
}

int TFrConfig::opcaoFigura() const
{
    // Returns -1 when no button is checked.
    return grupoFigura_->checkedId();
}

void TFrConfig::definirOpcaoFigura(int opcao)
{
    // An id with no button, such as 7 from an edited ini, unchecks the current button instead. An
    // exclusive group refuses to uncheck its checked button, so exclusivity is lifted for that one
    // call.
    if (QAbstractButton *b = grupoFigura_->button(opcao)) {
        b->setChecked(true);
    } else if (QAbstractButton *marcado = grupoFigura_->checkedButton()) {
        grupoFigura_->setExclusive(false);
        marcado->setChecked(false);
        grupoFigura_->setExclusive(true);
    }
    // Called directly because setChecked does not emit idClicked, which only user clicks send.
    RgFiguraClick();
}

void TFrConfig::RgFiguraClick()
{
    // Only option 2 (Localizar Arquivo) lets the user pick a file.
    const bool arquivo = opcaoFigura() == 2;
    EdArquivo->setEnabled(arquivo);
    BuAbrir->setEnabled(arquivo);
    QPalette p = EdArquivo->palette();
    // The field's background takes the dialog's Base color when enabled and its Button color when
    // disabled. It is set for all three color groups, so it looks the same whether or not the
    // window is active.
    const QColor fundo = palette().color(arquivo ? QPalette::Base : QPalette::Button);
    p.setColor(QPalette::Active, QPalette::Base, fundo);
    p.setColor(QPalette::Inactive, QPalette::Base, fundo);
    p.setColor(QPalette::Disabled, QPalette::Base, fundo);
    EdArquivo->setPalette(p);
}

void TFrConfig::FormShow()
{
    // Cleared first so that any early return below leaves the dialog unable to save, because
    // BuOkClick ignores clicks while editando_ is false.
    editando_ = false;
    ArqIni &ini = DM().ini();
    definirOpcaoFigura(ini.lerInteiro(QStringLiteral("Figura"), QStringLiteral("Opcao"), 0));
    EdArquivo->setText(ini.lerTexto(QStringLiteral("Figura"), QStringLiteral("Local")));

    Linhas c;
    try {
        c = DM().QrConfig();
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return;
    }
    if (c.vazia()) {
        MsgErro(QStringLiteral("A tabela Config não tem a linha de configuração"));
        return;
    }
    // A column an older database still lacks reads as null.
    auto v = [&](const char *coluna) -> Valor {
        const int i = c.indice(QLatin1String(coluna));
        return i < 0 ? Valor() : c.valor(0, i);
    };
    EdNome->setText(v("nome").texto());
    EdEndereco->setText(v("endereco").texto());
    EdCidade->setText(v("cidade").texto());
    EdTelefone->setText(v("telefone").texto());
    EdSite->setText(v("site").texto());
    EdEmail->setText(v("email").texto());
    EdTextCliente->setText(v("textCliente").texto());
    // A flag counts as set only for the integer 1; any other value leaves its box unchecked.
    CkUsarAssis->setChecked(v("UsarAssis").inteiro() == 1);
    CkUsarRemessa->setChecked(v("UsarRemessa").inteiro() == 1);
    CkUsarContrato->setChecked(v("UsarContrato").inteiro() == 1);
    CkUsarProximaCobranca->setChecked(v("UsarProximaCobranca").inteiro() == 1);
    CkUsarLimite->setChecked(v("UsarLimite").inteiro() == 1);
    CkUsarCobranca->setChecked(v("UsarCobranca").inteiro() == 1);
    CkUsuarioPodeAlterarJuro->setChecked(v("UsuarioPodeAlterarJuro").inteiro() == 1);
    const char *colunasValor[] = {"PercMulta", "PercJuroMes", "ValorTaxa"};
    for (int i = 0; i < 3; ++i) {
        const Valor x = v(colunasValor[i]);
        campos_[i].nulo = x.ehNulo();
        campos_[i].valor = x.dinheiro();
        mostrarValor(campos_[i]);
    }
    campoJuroOriginal_ = v("CampoJuro");
    // The stored text is trimmed before the lookup. Text that matches no item data gives index -1
    // and a blank list, and the stored value is kept in campoJuroOriginal_ so that saving writes
    // it back unchanged.
    CbCampoJuro->setCurrentIndex(CbCampoJuro->findData(campoJuroOriginal_.texto().trimmed()));
    operadorOriginal_ = v("JuroOperador");
    // The operator is compared by its raw value: a raw value equal to Money::Scale selects item 0
    // (Somar), its negative selects item 1 (Descontar), and anything else leaves no item selected,
    // so the stored value is saved again as it was.
    const qint64 operador = operadorOriginal_.dinheiro().raw();
    CbJuroOperador->setCurrentIndex(operador == Money::Scale ? 0 : operador == -Money::Scale ? 1 : -1);

    // Set only once every field has been filled, which enables Ok.
    editando_ = true;
    PcPaginas->setCurrentIndex(0);
    foco_->mover(EdNome);
}

void TFrConfig::BuAbrirClick()
{
    const QString atual = EdArquivo->text().trimmed();
    // The file dialog opens in the folder of the current path, or in its default folder when the
    // field is empty.
    const QString pasta = atual.isEmpty() ? QString() : QFileInfo(atual).absolutePath();
    const QString escolhido = dialogos().abrirArquivo(
        QStringLiteral("Abrir"), pasta,
        QStringLiteral("Imagens (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP);;Todos os arquivos (*)"));
    if (!escolhido.isEmpty())
        EdArquivo->setText(QDir::toNativeSeparators(escolhido));
}

// The value of a list: the chosen item's, or the stored one when the stored
// value is none of the items and nothing was chosen.
Valor TFrConfig::valorDaLista(const QComboBox *cb, const Valor &original) const
{
    // Example: CbCampoJuro left at -1 after loading an unknown text returns campoJuroOriginal_
    // untouched.
    if (cb->currentIndex() < 0)
        return original;
    const QVariant d = cb->currentData();
    // Int data come only from CbJuroOperador (1 or -1) and are saved as Money; the string data of
    // CbCampoJuro are saved as text.
    if (d.typeId() == QMetaType::Int)
        return Money::fromUnits(d.toInt());
    return d.toString();
}

void TFrConfig::BuOkClick()
{
    // Ignores Ok when FormShow did not finish loading.
    if (!editando_)
        return;
    // Fields still marked as edited are parsed now; the first unreadable one stops the save, with
    // that field focused.
    for (CampoValor &c : campos_)
        if (c.editado && !lerValor(c))
            return;
    if (!ConfirmaAlteracao())
        return;

    const QString caminho = EdArquivo->text();
    try {
        ArqIni &ini = DM().ini();
        // When no button is checked, -1 is saved as 0.
        ini.escreverInteiro(QStringLiteral("Figura"), QStringLiteral("Opcao"), opcaoFigura() < 0 ? 0 : opcaoFigura());
        ini.escreverTexto(QStringLiteral("Figura"), QStringLiteral("Local"), caminho);
    } catch (const ErroArqIni &e) {
        MsgErro(QString::fromUtf8(e.what()));
        return;
    }

    Valor imagem; // null: no stored picture
    if (!caminho.isEmpty()) {
        // Example: "C:\fotos\logo.jpeg" gives ".JPEG" and passes, while "logo.png", or "logo" with
        // no suffix, is rejected. A path of only spaces is not empty, so it reaches this check and
        // is rejected for its empty suffix.
        const QString extensao = QLatin1Char('.') + QFileInfo(caminho.trimmed()).suffix().toUpper();
        if (QFileInfo(caminho.trimmed()).suffix().isEmpty()
            || (extensao != QLatin1String(".BMP") && extensao != QLatin1String(".JPG") && extensao != QLatin1String(".JPEG"))) {
            MsgErro(TextoFormatoNaoSuportado);
            return;
        }
        QFile arquivo(caminho.trimmed());
        if (!arquivo.open(QIODevice::ReadOnly)) {
            MsgErro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(caminho.trimmed()), arquivo.errorString()));
            return;
        }
        const QByteArray bytes = arquivo.readAll();
        // readAll can fail after a successful open, so the device error is checked as well.
        if (arquivo.error() != QFileDevice::NoError) {
            MsgErro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(caminho.trimmed()), arquivo.errorString()));
            return;
        }
        imagem = bytes;
    }

    // Null fields bind a null Valor so their column is cleared; checkboxes are stored as 1 or 0,
    // the values FormShow tests for.
    auto numero = [](const CampoValor &c) { return c.nulo ? Valor() : Valor(c.valor); };
    auto marca = [](const QCheckBox *c) { return Valor(c->isChecked() ? 1 : 0); };
    TDM &dm = DM();
    try {
        BancoDados &bd = dm.bd();
        // The row and the cheques' operator change together.
        Transacao tr(bd);
        // With no WHERE clause, every Config row is updated; the table is meant to hold only the
        // single settings row.
        bd.executar(QStringLiteral(
                        "UPDATE Config SET nome = :nome, endereco = :endereco, cidade = :cidade, telefone = :telefone, site = :site, "
                        "email = :email, textCliente = :textCliente, Imagem = :Imagem, UsarAssis = :UsarAssis, UsarRemessa = :UsarRemessa, "
                        "UsarContrato = :UsarContrato, UsarProximaCobranca = :UsarProximaCobranca, UsarLimite = :UsarLimite, "
                        "UsarCobranca = :UsarCobranca, PercMulta = :PercMulta, PercJuroMes = :PercJuroMes, CampoJuro = :CampoJuro, "
                        "JuroOperador = :JuroOperador, ValorTaxa = :ValorTaxa, UsuarioPodeAlterarJuro = :UsuarioPodeAlterarJuro"),
                    {{QStringLiteral("nome"), EdNome->text()},
                     {QStringLiteral("endereco"), EdEndereco->text()},
                     {QStringLiteral("cidade"), EdCidade->text()},
                     {QStringLiteral("telefone"), EdTelefone->text()},
                     {QStringLiteral("site"), EdSite->text()},
                     {QStringLiteral("email"), EdEmail->text()},
                     {QStringLiteral("textCliente"), EdTextCliente->text()},
                     {QStringLiteral("Imagem"), imagem},
                     {QStringLiteral("UsarAssis"), marca(CkUsarAssis)},
                     {QStringLiteral("UsarRemessa"), marca(CkUsarRemessa)},
                     {QStringLiteral("UsarContrato"), marca(CkUsarContrato)},
                     {QStringLiteral("UsarProximaCobranca"), marca(CkUsarProximaCobranca)},
                     {QStringLiteral("UsarLimite"), marca(CkUsarLimite)},
                     {QStringLiteral("UsarCobranca"), marca(CkUsarCobranca)},
                     {QStringLiteral("PercMulta"), numero(campos_[0])},
                     {QStringLiteral("PercJuroMes"), numero(campos_[1])},
                     {QStringLiteral("CampoJuro"), valorDaLista(CbCampoJuro, campoJuroOriginal_)},
                     {QStringLiteral("JuroOperador"), valorDaLista(CbJuroOperador, operadorOriginal_)},
                     {QStringLiteral("ValorTaxa"), numero(campos_[2])},
                     {QStringLiteral("UsuarioPodeAlterarJuro"), marca(CkUsuarioPodeAlterarJuro)}});
        // dm.JuroOperador is read below, after this call, so the cheque update uses the operator
        // as this call leaves it.
        dm.AtualizarVariaveisJuro();
        // AtualizarOperador: every cheque with an operator takes the new one.
        // With no operation chosen (a new installation's empty column) the
        // cheques keep theirs instead of all dropping to 0.
        if (dm.JuroOperador == 1 || dm.JuroOperador == -1)
            bd.executar(QStringLiteral(" update cheque set Operador = :jr1  where Operador <> :jr2 "),
                        {{QStringLiteral("jr1"), dm.JuroOperador}, {QStringLiteral("jr2"), dm.JuroOperador}});
        tr.confirmar();
    } catch (const ErroBanco &e) {
        // The refresh has its own try so that a second database error cannot replace the first
        // one, which is the error shown.
        try {
            dm.AtualizarVariaveisJuro(); // back to what is stored
        } catch (const ErroBanco &) {
        }
        MsgErro(e.mensagem());
        return;
    }
    // Cleared before accept so that emEdicao reports false once the dialog has closed.
    editando_ = false;
    accept();
}

void TFrConfig::BuFecharClick()
{
    // Cleared so that emEdicao reports false after the dialog is closed without saving.
    editando_ = false;
    reject();
}

} // namespace keva
