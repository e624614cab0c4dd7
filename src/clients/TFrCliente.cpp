/*
 * Edits one client: a code field in the header, five tab pages of fields, and commands to save,
 * delete, cancel, open the client's cheques and preview the client report. The table campos_ links
 * each line edit to its Cliente column and label, and it drives clearing, read-only switching,
 * loading, reading back and width limits. The state lives in estado_. EdCodCliEnter resets it to
 * Nenhum and proposes a code. EdCodCliExit loads an existing client (Editando) or starts a new one
 * (Inserindo). The save, delete and cheque commands act on that state and on the user's CLII_USU,
 * CLIA_USU and CLID_USU rights, all through the clientes functions. Tag brings a code in and
 * returns the saved code.
 */
#include "clients/TFrCliente.h"

#include "cheques/AvisoDevolvidos.h"
#include "clients/Clientes.h"
#include "clients/RelatorioCliente.h"
#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/Maiusculas.h"
#include "common/cadastro/Referencias.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/report/FonteLinhas.h"
#include "common/report/Report.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "data/TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace keva {

// Set elsewhere in the program to open the cheque screen for a client code. While it is unset, the
// Cheques button stays disabled and its click does nothing.
std::function<void(qint64)> TFrCliente::AbrirCheques;

namespace {

QLineEdit *novoEdit(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

QPushButton *botaoPagina(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Turned off so the button does not become the dialog's default when it gets focus; otherwise
    // Enter in a field could click it.
    b->setAutoDefault(false);
    return b;
}

// Width of a declared "TEXT(n)"; 0 when it has none.
int larguraDeclarada(const QString &tipo)
{
    // Matches only at the start and ignores case. For example, "varchar( 40 )" gives 40, while
    // "INTEGER" or "TEXT" with no width gives 0.
    static const QRegularExpression re(QStringLiteral(R"(^\s*(?:TEXT|CHAR|VARCHAR)\s*\(\s*(\d+)\s*\))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(tipo);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A page laid out as rows of label + field pairs, labels right-aligned.
class Grade {
public:
    // Columns 0 and 2 hold labels and columns 1 and 3 hold fields. The left field column stretches
    // 3 and the right one 2. The grid sits at the top, then a stretch, then the row of page
    // buttons at the bottom.
    explicit Grade(QWidget *pagina)
        : g_(new QGridLayout)
    {
        g_->setHorizontalSpacing(8);
        g_->setVerticalSpacing(6);
        g_->setColumnStretch(1, 3);
        g_->setColumnStretch(3, 2);
        auto *v = new QVBoxLayout(pagina);
        v->addLayout(g_);
        v->addStretch(1);
        botoes_ = new QHBoxLayout;
        v->addLayout(botoes_);
    }
    // A field at column 0 (left pair) or 2 (right pair); span 3 takes the row.
    void campo(int linha, int coluna, const QString &rotulo, QWidget *w, int span = 1)
    {
        auto *l = new QLabel(rotulo);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(w);
        g_->addWidget(l, linha, coluna);
        // The field starts at coluna + 1 and spans span columns, so span 3 from column 0 covers
        // columns 1 to 3, the whole row.
        g_->addWidget(w, linha, coluna + 1, 1, span);
    }
    void botoes(QPushButton *anterior, QPushButton *proxima)
    {
        // Either button may be null. The stretch always goes in, which keeps the "next" button at
        // the right even on the first page.
        if (anterior)
            botoes_->addWidget(anterior);
        botoes_->addStretch(1);
        if (proxima)
            botoes_->addWidget(proxima);
    }

private:
    QGridLayout *g_;
    QHBoxLayout *botoes_;
};

const QString textoFaltaCampos = QStringLiteral("Falta preencher alguns campos!");

} // namespace

TFrCliente::TFrCliente(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCliente"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente"));
    setModal(true);

    // Header: code and name.
    EdCodCli = novoEdit(this, "EdCodCli");
    // Allows up to 9 digits. The width fits ten zeros plus padding.
    EdCodCli->setMaxLength(9);
    EdCodCli->setFixedWidth(EdCodCli->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    EdCodCli->setToolTip(QStringLiteral("Código; F3 localiza pelo nome"));
    BuPesquisar = new QToolButton(this);
    BuPesquisar->setObjectName(QStringLiteral("BuPesquisar"));
    BuPesquisar->setText(QStringLiteral("..."));
    BuPesquisar->setToolTip(QStringLiteral("Localizar (F3)"));
    // Tab skips this button. F3 in the code field starts the same search (see eventFilter).
    BuPesquisar->setFocusPolicy(Qt::NoFocus);
    EdNome = novoEdit(this, "EdNome");

    // Pages.
    PcPaginas = new QTabWidget(this);
    PcPaginas->setObjectName(QStringLiteral("PcPaginas"));
    TsPessoal = new QWidget;
    TsReferencias = new QWidget;
    TsConjuge = new QWidget;
    TsComercial = new QWidget;
    TsObservacao = new QWidget;
    PcPaginas->addTab(TsPessoal, QStringLiteral("Pessoal"));
    PcPaginas->addTab(TsReferencias, QStringLiteral("Referências"));
    PcPaginas->addTab(TsConjuge, QStringLiteral("Cônjugue"));
    PcPaginas->addTab(TsComercial, QStringLiteral("Comercial"));
    PcPaginas->addTab(TsObservacao, QStringLiteral("Observação"));

    EdCelular = novoEdit(TsPessoal, "EdCelular");
    EdResidencial = novoEdit(TsPessoal, "EdResidencial");
    EdEndereco = novoEdit(TsPessoal, "EdEndereco");
    EdBairro = novoEdit(TsPessoal, "EdBairro");
    EdCidade = novoEdit(TsPessoal, "EdCidade");
    EdUF = novoEdit(TsPessoal, "EdUF");
    EdUF->setValidator(new Maiusculas(EdUF));
    // Wide enough for three wide letters, which is enough for a state code.
    EdUF->setFixedWidth(EdUF->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 16);
    EdCEP = novoEdit(TsPessoal, "EdCEP");
    EdEmail = novoEdit(TsPessoal, "EdEmail");
    EdSite = novoEdit(TsPessoal, "EdSite");
    EdContato = novoEdit(TsPessoal, "EdContato");
    EdCPF = novoEdit(TsPessoal, "EdCPF");
    CbTipo = new QComboBox(TsPessoal);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    BuPessoalProx = botaoPagina(TsPessoal, "BuPessoalProx", QStringLiteral("Referências >>"));
    {
        Grade g(TsPessoal);
        g.campo(0, 0, QStringLiteral("Celular"), EdCelular);
        g.campo(0, 2, QStringLiteral("Fone Residencial"), EdResidencial);
        g.campo(1, 0, QStringLiteral("Endereço"), EdEndereco, 3);
        g.campo(2, 0, QStringLiteral("Bairro"), EdBairro);
        g.campo(2, 2, QStringLiteral("Cidade"), EdCidade);
        // UF and CEP share the left cell of row 3 through an inner widget. The CEP label therefore
        // sits inside that cell rather than in the grid's label column.
        auto *ufCep = new QWidget(TsPessoal);
        auto *h = new QHBoxLayout(ufCep);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(EdUF);
        auto *rotuloCep = new QLabel(QStringLiteral("CEP"), ufCep);
        rotuloCep->setBuddy(EdCEP);
        h->addSpacing(12);
        h->addWidget(rotuloCep);
        h->addWidget(EdCEP, 1);
        g.campo(3, 0, QStringLiteral("UF"), ufCep);
        g.campo(3, 2, QStringLiteral("CPF/CNPJ"), EdCPF);
        g.campo(4, 0, QStringLiteral("E-mail"), EdEmail, 3);
        g.campo(5, 0, QStringLiteral("Site"), EdSite);
        g.campo(5, 2, QStringLiteral("Contato"), EdContato);
        g.campo(6, 0, QStringLiteral("Tipo"), CbTipo);
        g.botoes(nullptr, BuPessoalProx);
    }

    EdRef1Nome = novoEdit(TsReferencias, "EdRef1Nome");
    EdRef1Fone = novoEdit(TsReferencias, "EdRef1Fone");
    EdRef2Nome = novoEdit(TsReferencias, "EdRef2Nome");
    EdRef2Fone = novoEdit(TsReferencias, "EdRef2Fone");
    EdRef3Nome = novoEdit(TsReferencias, "EdRef3Nome");
    EdRef3Fone = novoEdit(TsReferencias, "EdRef3Fone");
    EdContaDesde = novoEdit(TsReferencias, "EdContaDesde");
    BuRefAnt = botaoPagina(TsReferencias, "BuRefAnt", QStringLiteral("<< Pessoal"));
    BuRefProx = botaoPagina(TsReferencias, "BuRefProx", QStringLiteral("Cônjugue >>"));
    {
        Grade g(TsReferencias);
        g.campo(0, 0, QStringLiteral("Referência 1"), EdRef1Nome);
        g.campo(0, 2, QStringLiteral("Fone"), EdRef1Fone);
        g.campo(1, 0, QStringLiteral("Referência 2"), EdRef2Nome);
        g.campo(1, 2, QStringLiteral("Fone"), EdRef2Fone);
        g.campo(2, 0, QStringLiteral("Referência 3"), EdRef3Nome);
        g.campo(2, 2, QStringLiteral("Fone"), EdRef3Fone);
        g.campo(3, 0, QStringLiteral("Conta Bancária Desde"), EdContaDesde);
        g.botoes(BuRefAnt, BuRefProx);
    }

    EdConjuge = novoEdit(TsConjuge, "EdConjuge");
    EdConjugeFone = novoEdit(TsConjuge, "EdConjugeFone");
    EdConjugeTrabalho = novoEdit(TsConjuge, "EdConjugeTrabalho");
    BuConjAnt = botaoPagina(TsConjuge, "BuConjAnt", QStringLiteral("<< Referências"));
    BuConjProx = botaoPagina(TsConjuge, "BuConjProx", QStringLiteral("Comercial >>"));
    {
        Grade g(TsConjuge);
        g.campo(0, 0, QStringLiteral("Nome do Cônjuge"), EdConjuge, 3);
        g.campo(1, 0, QStringLiteral("Fone Comercial"), EdConjugeFone);
        g.campo(2, 0, QStringLiteral("Trabalha em"), EdConjugeTrabalho, 3);
        g.botoes(BuConjAnt, BuConjProx);
    }

    EdEmpresa = novoEdit(TsComercial, "EdEmpresa");
    EdFonePro = novoEdit(TsComercial, "EdFonePro");
    EdEnderecoTrabalho = novoEdit(TsComercial, "EdEnderecoTrabalho");
    EdSalario = novoEdit(TsComercial, "EdSalario");
    EdLimite = novoEdit(TsComercial, "EdLimite");
    for (QLineEdit *e : {EdSalario, EdLimite}) {
        e->setAlignment(Qt::AlignRight);
        // Salário and Limite are right-aligned and show a currency placeholder while empty;
        // editingFinished below reformats what is typed.
        e->setPlaceholderText(QStringLiteral("R$ 0,00"));
    }
    BuComAnt = botaoPagina(TsComercial, "BuComAnt", QStringLiteral("<< Cônjugue"));
    BuComProx = botaoPagina(TsComercial, "BuComProx", QStringLiteral("Observação >>"));
    {
        Grade g(TsComercial);
        g.campo(0, 0, QStringLiteral("Empresa"), EdEmpresa, 3);
        g.campo(1, 0, QStringLiteral("Telefone"), EdFonePro);
        g.campo(2, 0, QStringLiteral("Endereço"), EdEnderecoTrabalho, 3);
        g.campo(3, 0, QStringLiteral("Salário"), EdSalario);
        g.campo(4, 0, QStringLiteral("Limite"), EdLimite);
        g.botoes(BuComAnt, BuComProx);
    }

    MmObs = new QPlainTextEdit(TsObservacao);
    MmObs->setObjectName(QStringLiteral("MmObs"));
    // Tab leaves the remarks instead of inserting a tab character, which keeps keyboard navigation
    // working.
    MmObs->setTabChangesFocus(true);
    (new QVBoxLayout(TsObservacao))->addWidget(MmObs);

    // Commands.
    BuSalvar = botaoPagina(this, "BuSalvar", QStringLiteral("&Salvar"));
    BuExcluir = botaoPagina(this, "BuExcluir", QStringLiteral("&Excluir"));
    BuCancelar = botaoPagina(this, "BuCancelar", QStringLiteral("&Cancelar"));
    BuCheques = botaoPagina(this, "BuCheques", QStringLiteral("C&heques"));
    BuVisualizar = botaoPagina(this, "BuVisualizar", QStringLiteral("&Visualizar"));
    BuFechar = botaoPagina(this, "BuFechar", QStringLiteral("&Fechar"));
    BuCheques->setToolTip(QStringLiteral("Cheques deste cliente"));
    BuVisualizar->setToolTip(QStringLiteral("Informações do Cliente"));

    auto *cabecalho = new QHBoxLayout;
    auto *rotuloCodigo = new QLabel(QStringLiteral("Código"), this);
    rotuloCodigo->setBuddy(EdCodCli);
    auto *rotuloNome = new QLabel(QStringLiteral("Nome"), this);
    rotuloNome->setBuddy(EdNome);
    cabecalho->addWidget(rotuloCodigo);
    cabecalho->addWidget(EdCodCli);
    cabecalho->addWidget(BuPesquisar);
    cabecalho->addSpacing(12);
    cabecalho->addWidget(rotuloNome);
    cabecalho->addWidget(EdNome, 1);
    auto *comandos = new QHBoxLayout;
    comandos->addWidget(BuSalvar);
    comandos->addWidget(BuExcluir);
    comandos->addWidget(BuCancelar);
    comandos->addStretch(1);
    comandos->addWidget(BuCheques);
    comandos->addWidget(BuVisualizar);
    comandos->addSpacing(12);
    comandos->addWidget(BuFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cabecalho);
    layout->addWidget(PcPaginas, 1);
    layout->addLayout(comandos);
    resize(720, 400);

    // The order of this table is the page order that the tab order below is built from. The
    // dinheiro flag marks Salario and LIMITE: they are shown, read and written as Money and get no
    // width limit. obs and ID_CAT are not here; MmObs and CbTipo handle them separately.
    campos_ = {
        {EdNome, QStringLiteral("nome"), QStringLiteral("Nome"), false},
        {EdCelular, QStringLiteral("celular"), QStringLiteral("Celular"), false},
        {EdResidencial, QStringLiteral("Residencial"), QStringLiteral("Fone Residencial"), false},
        {EdEndereco, QStringLiteral("endereco"), QStringLiteral("Endereço"), false},
        {EdBairro, QStringLiteral("Bairro"), QStringLiteral("Bairro"), false},
        {EdCidade, QStringLiteral("cidade"), QStringLiteral("Cidade"), false},
        {EdUF, QStringLiteral("UF"), QStringLiteral("UF"), false},
        {EdCEP, QStringLiteral("CEP"), QStringLiteral("CEP"), false},
        {EdEmail, QStringLiteral("email"), QStringLiteral("E-mail"), false},
        {EdSite, QStringLiteral("site"), QStringLiteral("Site"), false},
        {EdContato, QStringLiteral("Contato"), QStringLiteral("Contato"), false},
        {EdCPF, QStringLiteral("CPF_CLI"), QStringLiteral("CPF/CNPJ"), false},
        {EdRef1Nome, QStringLiteral("Ref1Nome"), QStringLiteral("Referência 1"), false},
        {EdRef1Fone, QStringLiteral("Ref1Fone"), QStringLiteral("Fone"), false},
        {EdRef2Nome, QStringLiteral("Ref2Nome"), QStringLiteral("Referência 2"), false},
        {EdRef2Fone, QStringLiteral("Ref2Fone"), QStringLiteral("Fone"), false},
        {EdRef3Nome, QStringLiteral("Ref3Nome"), QStringLiteral("Referência 3"), false},
        {EdRef3Fone, QStringLiteral("Ref3Fone"), QStringLiteral("Fone"), false},
        {EdContaDesde, QStringLiteral("ContaDesde"), QStringLiteral("Conta Bancária Desde"), false},
        {EdConjuge, QStringLiteral("Conjuge"), QStringLiteral("Nome do Cônjuge"), false},
        {EdConjugeFone, QStringLiteral("ConjugeFone"), QStringLiteral("Fone Comercial"), false},
        {EdConjugeTrabalho, QStringLiteral("ConjugeTrabalho"), QStringLiteral("Trabalha em"), false},
        {EdEmpresa, QStringLiteral("TrabalhoEmpresa"), QStringLiteral("Empresa"), false},
        {EdFonePro, QStringLiteral("fonepro"), QStringLiteral("Telefone"), false},
        {EdEnderecoTrabalho, QStringLiteral("EnderecoTrabalho"), QStringLiteral("Endereço"), false},
        {EdSalario, QStringLiteral("Salario"), QStringLiteral("Salário"), true},
        {EdLimite, QStringLiteral("LIMITE"), QStringLiteral("Limite"), true},
    };

    // Tab order: header, then each page's fields and its page buttons, then the commands.
    QList<QWidget *> ordem{EdCodCli, EdNome};
    // EdNome is skipped because it is already placed after the code. After each page's last field
    // in the table come that page's extra widgets and page buttons.
    for (const Campo &c : campos_) {
        if (c.edit == EdNome)
            continue;
        ordem << c.edit;
        if (c.edit == EdCPF)
            ordem << CbTipo << BuPessoalProx;
        else if (c.edit == EdContaDesde)
            ordem << BuRefAnt << BuRefProx;
        else if (c.edit == EdConjugeTrabalho)
            ordem << BuConjAnt << BuConjProx;
        else if (c.edit == EdLimite)
            ordem << BuComAnt << BuComProx;
    }
    ordem << MmObs << BuSalvar << BuExcluir << BuCancelar << BuCheques << BuVisualizar << BuFechar;
    // Links each widget to the next, making one chain from the code field to Fechar.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    // the page order on the Pessoal page is the visual one: UF and CEP after Cidade
    setTabOrder(EdCidade, EdUF);
    // These calls come after the chain and override it for the Pessoal page, so Tab follows the
    // screen: Cidade, UF, CEP, CPF/CNPJ, E-mail, Site, Contato, Tipo.
    setTabOrder(EdUF, EdCEP);
    setTabOrder(EdCEP, EdCPF);
    setTabOrder(EdCPF, EdEmail);
    setTabOrder(EdEmail, EdSite);
    setTabOrder(EdSite, EdContato);
    setTabOrder(EdContato, CbTipo);

    connect(BuPesquisar, &QToolButton::clicked, this, &TFrCliente::BuPesquisarClick);
    connect(BuSalvar, &QPushButton::clicked, this, &TFrCliente::BuSalvarClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCliente::BuExcluirClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCliente::BuCancelarClick);
    connect(BuCheques, &QPushButton::clicked, this, &TFrCliente::BuChequesClick);
    connect(BuVisualizar, &QPushButton::clicked, this, &TFrCliente::BuVisualizarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCliente::BuFecharClick);
    // Each page button goes to its neighbour page through irParaPagina, which also puts the cursor
    // in that page's first field.
    const std::pair<QPushButton *, QWidget *> paginas[] = {
        {BuPessoalProx, TsReferencias}, {BuRefAnt, TsPessoal},   {BuRefProx, TsConjuge},
        {BuConjAnt, TsReferencias},     {BuConjProx, TsComercial}, {BuComAnt, TsConjuge},
        {BuComProx, TsObservacao},
    };
    for (auto [botao, pagina] : paginas)
        connect(botao, &QPushButton::clicked, this, [this, p = pagina] { irParaPagina(p); });
    // When the user leaves Salário or Limite, an amount that parses is rewritten in currency
    // format. Text that does not parse stays as typed and is rejected by lerCampos when saving.
    for (QLineEdit *e : {EdSalario, EdLimite})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (const auto m = Money::parse(e->text()))
                e->setText(m->formatCurrency());
        });

    TeclaNumerica::instalar(EdCodCli);
    // Lets eventFilter catch F3 in the code field.
    EdCodCli->installEventFilter(this);
    foco_ = new EventosFoco(this);
    // Entering the code field resets the form; leaving it resolves the typed code. Loading a
    // client depends on these two focus events.
    foco_->aoEntrar(EdCodCli, [this] { EdCodCliEnter(); });
    foco_->aoSair(EdCodCli, [this] { EdCodCliExit(); });
    NavegacaoTeclado::instalar(this);
    // The form starts empty and read-only, with its commands disabled until a code is resolved.
    limparCampos();
    permitirEdicao(false);
    for (QPushButton *b : {BuSalvar, BuExcluir, BuCheques, BuVisualizar})
        b->setEnabled(false);
}

void TFrCliente::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only non-spontaneous show events, from show() or exec(), run FormShow. The window system
    // showing the dialog again does not reset the form.
    if (!event->spontaneous())
        FormShow();
}

bool TFrCliente::eventFilter(QObject *obj, QEvent *event)
{
    // F3 opens the name search. Returning true consumes the key so the field does not handle it.
    if (obj == EdCodCli && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        BuPesquisarClick();
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

void TFrCliente::carregarCategorias()
{
    // Categories are reloaded on each show. Each item holds ID_CAT as a qint64, which is why
    // findData elsewhere looks them up with qint64 values. On a database error the list stays
    // empty and the error is shown.
    CbTipo->clear();
    try {
        const Linhas l = clientes::categorias(DM().bd());
        for (int i = 0; i < l.quantidade(); ++i)
            CbTipo->addItem(l.valor(i, 1).texto(), QVariant::fromValue(l.valor(i, 0).inteiro()));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    // No category is selected, so a combo the user never touches reads back as a null ID_CAT.
    CbTipo->setCurrentIndex(-1);
}

void TFrCliente::limitarLarguras()
{
    try {
        // "where 1 = 0" returns no rows but still gives the column types. Each text field's
        // maximum length follows its declared width: TEXT(40) gives 40, and no width gives 32767.
        // Columns missing from the table also get 32767.
        const Linhas l = DM().bd().consultar(QStringLiteral("Select * from cliente where 1 = 0"));
        for (const Campo &c : campos_) {
            if (c.dinheiro)
                continue;
            const int i = l.indice(c.coluna);
            const int n = i >= 0 ? larguraDeclarada(l.tipoDeclarado(i)) : 0;
            c.edit->setMaxLength(n > 0 ? n : 32767);
        }
    } catch (const ErroBanco &) {
        // the fields keep their limits; saving reports any problem
    }
}

void TFrCliente::FormShow()
{
    carregarCategorias();
    limitarLarguras();
    setWindowTitle(QStringLiteral("Cadastro de ") + DM().CadastroDe);
    // A Tag below 1 means no client was asked for, so the form waits at the code field with a
    // proposed code. Otherwise the Enter/setText/Exit sequence acts as if the user typed Tag and
    // left the field.
    if (Tag < 1) {
        voltarAoCodigo();
        return;
    }
    EdCodCliEnter();
    EdCodCli->setText(QString::number(Tag));
    EdCodCliExit();
    // Nenhum after the exit means the code was not loaded or was refused. QuemChamou "LIMITE"
    // opens the Comercial page at the Limite field.
    if (estado_ == Estado::Nenhum) {
        foco_->mover(EdCodCli);
    } else if (QuemChamou == QLatin1String("LIMITE")) {
        PcPaginas->setCurrentWidget(TsComercial);
        foco_->mover(EdLimite);
    } else {
        foco_->mover(EdNome);
    }
}

void TFrCliente::limparCampos()
{
    for (const Campo &c : campos_)
        c.edit->clear();
    MmObs->clear();
    CbTipo->setCurrentIndex(-1);
}

void TFrCliente::permitirEdicao(bool permitir)
{
    for (const Campo &c : campos_)
        c.edit->setReadOnly(!permitir);
    MmObs->setReadOnly(!permitir);
    CbTipo->setEnabled(permitir);
}

void TFrCliente::mostrarLinha(const Linhas &l)
{
    for (const Campo &c : campos_) {
        const int i = l.indice(c.coluna);
        // A column missing from the row gives a null Valor and an empty field. A null money value
        // stays empty instead of showing a zero amount.
        const Valor v = i >= 0 ? l.valor(0, i) : Valor();
        if (c.dinheiro)
            c.edit->setText(v.ehNulo() ? QString() : v.dinheiro().formatCurrency());
        else
            c.edit->setText(v.texto());
        // Puts the cursor at the start so long values show their beginning.
        c.edit->setCursorPosition(0);
    }
    MmObs->setPlainText(l.valor(0, QStringLiteral("obs")).texto());
    const Valor cat = l.valor(0, QStringLiteral("ID_CAT"));
    // findData gives -1 when the category is not in the combo, so the combo shows no selection.
    CbTipo->setCurrentIndex(cat.ehNulo() ? -1 : CbTipo->findData(QVariant::fromValue(cat.inteiro())));
}

void TFrCliente::voltarAoCodigo()
{
    foco_->mover(EdCodCli);
    EdCodCliEnter();
}

void TFrCliente::irParaPagina(QWidget *pagina)
{
    PcPaginas->setCurrentWidget(pagina);
    // the cursor on the page's first field
    const std::pair<QWidget *, QWidget *> primeiros[] = {
        {TsPessoal, EdCelular}, {TsReferencias, EdRef1Nome}, {TsConjuge, EdConjuge},
        {TsComercial, EdEmpresa}, {TsObservacao, MmObs},
    };
    // A page not listed here changes the tab but moves no focus.
    for (auto [p, campo] : primeiros)
        if (p == pagina)
            foco_->mover(campo);
}

void TFrCliente::EdCodCliEnter()
{
    // Every field is cleared and made read-only and all commands are disabled, so nothing from the
    // previous client can be saved under a new code.
    PcPaginas->setCurrentWidget(TsPessoal);
    estado_ = Estado::Nenhum;
    codigo_ = 0;
    limparCampos();
    permitirEdicao(false);
    for (QPushButton *b : {BuSalvar, BuExcluir, BuCheques, BuVisualizar})
        b->setEnabled(false);
    try {
        // Example: a highest code of 57 proposes 58 for a user with CLII_USU, and 57 otherwise,
        // which opens the last client when the field is left. On a database error the field is
        // cleared, so leaving it does nothing.
        const qint64 maior = clientes::maiorCodigo(DM().bd());
        // without the right to insert, the last client rather than a new code
        EdCodCli->setText(QString::number(DM().CLII_USU ? maior + 1 : maior));
    } catch (const ErroBanco &e) {
        EdCodCli->clear();
        MsgErro(e.mensagem());
    }
    // Selects the proposal so typed digits replace it.
    EdCodCli->selectAll();
}

void TFrCliente::EdCodCliExit()
{
    const QString texto = EdCodCli->text().trimmed();
    // An empty code leaves the form in Nenhum, with no message.
    if (texto.isEmpty())
        return;
    bool numero = false;
    const qint64 codigo = texto.toLongLong(&numero);
    // "abc", "0" or "-3" are not valid and are not looked up, so linha stays empty. The insert
    // right is checked before validity, so a user without CLII_USU sees the permission message
    // even for "abc".
    const bool valido = numero && codigo > 0;
    Linhas linha;
    try {
        if (valido)
            linha = clientes::carregar(DM().bd(), codigo);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        voltarAoCodigo();
        return;
    }
    // The client was found. The code is shown again as a number ("007" becomes "7") and any
    // returned cheques are listed. An error from that listing is reported, but the client stays
    // loaded.
    if (!linha.vazia()) {
        codigo_ = codigo;
        EdCodCli->setText(QString::number(codigo));
        mostrarLinha(linha);
        try {
            ListarChequesDevolvidos(QString::number(codigo));
        } catch (const ErroBanco &e) {
            MsgErro(e.mensagem());
        }
        estado_ = Estado::Editando;
        // Editing and Salvar need CLIA_USU, Excluir needs CLID_USU, and Visualizar is always
        // available.
        permitirEdicao(DM().CLIA_USU);
        BuSalvar->setEnabled(DM().CLIA_USU);
        BuExcluir->setEnabled(DM().CLID_USU);
        BuCheques->setEnabled(bool(AbrirCheques));
        BuVisualizar->setEnabled(true);
        return;
    }
    if (!DM().CLII_USU) {
        MsgSimples(QStringLiteral("você não tem permissão de cadastrar novos clientes"));
        voltarAoCodigo();
        return;
    }
    if (!valido) {
        MsgSimples(QStringLiteral("O código deve ser um número maior que zero."));
        voltarAoCodigo();
        return;
    }
    // New client: empty fields, the IdCat category preselected (looked up as qint64 to match the
    // item data), editable, and Salvar on. Excluir, Cheques and Visualizar stay disabled.
    codigo_ = codigo;
    EdCodCli->setText(QString::number(codigo));
    limparCampos();
    CbTipo->setCurrentIndex(CbTipo->findData(QVariant::fromValue(qint64(IdCat))));
    estado_ = Estado::Inserindo;
    permitirEdicao(true);
    BuSalvar->setEnabled(true);
}

bool TFrCliente::lerCampos(QHash<QString, Valor> &dados)
{
    // A non-money field with empty text becomes null; otherwise its text is stored untrimmed. A
    // blank money field becomes null. Unparsable money shows a message, opens Comercial, focuses
    // the field and returns false, leaving dados partly filled.
    for (const Campo &c : campos_) {
        const QString t = c.edit->text();
        if (!c.dinheiro) {
            dados.insert(c.coluna, t.isEmpty() ? Valor() : Valor(t));
            continue;
        }
        if (t.trimmed().isEmpty()) {
            dados.insert(c.coluna, Valor());
            continue;
        }
        const auto m = Money::parse(t);
        if (!m) {
            MsgSimples(QStringLiteral("O valor de %1 não é válido.").arg(c.rotulo));
            PcPaginas->setCurrentWidget(TsComercial);
            foco_->mover(c.edit);
            return false;
        }
        dados.insert(c.coluna, *m);
    }
    const QString obs = MmObs->toPlainText();
    // Remarks and category come last. No category gives a null ID_CAT, which incluir turns into 1
    // while alterar writes the null.
    dados.insert(QStringLiteral("obs"), obs.isEmpty() ? Valor() : Valor(obs));
    const QVariant cat = CbTipo->currentData();
    dados.insert(QStringLiteral("ID_CAT"), cat.isValid() ? Valor(cat.toLongLong()) : Valor());
    return true;
}

bool TFrCliente::gravar()
{
    QHash<QString, Valor> dados;
    if (!lerCampos(dados))
        return false;
    try {
        // In Nenhum, nothing is written and false is returned.
        if (estado_ == Estado::Editando)
            clientes::alterar(DM().bd(), codigo_, dados);
        else if (estado_ == Estado::Inserindo)
            clientes::incluir(DM().bd(), codigo_, dados);
        else
            return false;
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return false;
    }
    return true;
}

void TFrCliente::BuSalvarClick()
{
    // When editing, a user without CLIA_USU gets silently nothing, and a refused confirmation
    // drops the changes by going back to the code field. When inserting, a name is required.
    switch (estado_) {
    case Estado::Editando:
        if (!DM().CLIA_USU)
            return;
        if (!ConfirmaAlteracao()) {
            voltarAoCodigo();
            return;
        }
        break;
    case Estado::Inserindo:
        if (!DM().CLII_USU)
            return;
        if (EdNome->text().trimmed().isEmpty()) {
            MsgSimples(textoFaltaCampos);
            foco_->mover(EdNome);
            return;
        }
        break;
    case Estado::Nenhum:
        voltarAoCodigo();
        return;
    }
    if (!gravar())
        return;
    // The saved code goes into Tag before accept() closes the dialog, so the caller can read which
    // client was saved.
    Tag = int(codigo_);
    accept();
}

void TFrCliente::BuExcluirClick()
{
    // usos is checked here so the list can be shown before asking for confirmation. excluir checks
    // it again inside its transaction and throws ExclusaoRecusada if a reference appears in
    // between.
    if (estado_ != Estado::Editando || !DM().CLID_USU)
        return;
    try {
        const QStringList usos = clientes::usos(DM().bd(), codigo_);
        if (!usos.isEmpty()) {
            MsgInformacao(textoExclusaoRecusada(usos), IconeMsg::Aviso);
            return;
        }
        if (!ConfirmaExclusao())
            return;
        clientes::excluir(DM().bd(), codigo_);
    } catch (const clientes::ExclusaoRecusada &e) {
        MsgInformacao(e.texto(), IconeMsg::Aviso);
        return;
    } catch (const ErroBanco &e) {
        MsgErro(QStringLiteral("Não foi possível excluir o cliente: %1").arg(e.mensagem()));
        return;
    }
    voltarAoCodigo();
}

void TFrCliente::BuCancelarClick()
{
    voltarAoCodigo();
}

void TFrCliente::BuChequesClick()
{
    // Pending data is saved first, without asking: a new client needs a name, and an edited client
    // is saved only with CLIA_USU. A failed save stops here.
    if (!AbrirCheques || estado_ == Estado::Nenhum)
        return;
    // what is pending is saved first, without asking
    if (estado_ == Estado::Inserindo) {
        if (EdNome->text().trimmed().isEmpty()) {
            MsgSimples(textoFaltaCampos);
            foco_->mover(EdNome);
            return;
        }
        if (!gravar())
            return;
    } else if (DM().CLIA_USU) {
        if (!gravar())
            return;
    }
    const qint64 codigo = codigo_;
    // estado_ is cleared before the callback runs, and the form is reset after it returns, so no
    // client stays loaded once the cheque screen has been used.
    estado_ = Estado::Nenhum;
    AbrirCheques(codigo);
    voltarAoCodigo();
}

void TFrCliente::BuVisualizarClick()
{
    if (estado_ != Estado::Editando)
        return;
    try {
        // The row is read again from the database, so the preview shows only saved data and leaves
        // out unsaved edits on screen.
        const Linhas l = clientes::carregar(DM().bd(), codigo_);
        if (l.vazia()) {
            MsgNaoEncontrou();
            return;
        }
        report::Report r;
        montarRelatorioCliente(r, l);
        report::ConfiguraRelatorio(r);
        // ConfiguraRelatorio runs after the layout is built. The preview gets a FonteLinhas over
        // the same row.
        r.preview(FonteLinhas(l), this);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrCliente::BuFecharClick()
{
    reject();
}

void TFrCliente::BuPesquisarClick()
{
    // Pesquisar returns the chosen code as text, or an empty string when cancelled. The same
    // Enter/setText/Exit sequence as FormShow then loads it.
    const QString cod = Pesquisar(QStringLiteral("CLIENTE"), QStringLiteral("COD_CLI"), QStringLiteral("nome"),
                                  QStringLiteral("Cliente"));
    if (cod.isEmpty())
        return;
    EdCodCliEnter();
    EdCodCli->setText(cod);
    EdCodCliExit();
    if (estado_ != Estado::Nenhum)
        foco_->mover(EdNome);
}

} // namespace keva
