/*
 * Dialog that edits one USUARIO row and that user's UsuarioMenu permission rows. Acoes must be
 * filled before the dialog is shown, because FormShow builds the checkable action list from it and
 * then resets the form. Leaving the code field loads the permissions and the user, and sets
 * estado_ to Inserindo or Editando. Confirming validates the fields and gravar rewrites everything
 * in one transaction. After a save, a delete or a cancel, the form goes back to the code field in
 * the Fechado state. The password field shows a fixed mask; senhaIntacta_ records whether the user
 * changed it, and gravar either keeps the stored value or hashes the newly typed one. User 1 has
 * every permission checked, has the permission controls disabled, and cannot be deleted.
 */
#include "shell/TFrCadUsuarios.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/TFrPesquisa.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/ui/TeclaNumerica.h"
#include "common/values/DataHora.h"
#include "data/TDM.h"
#include "shell/Senhas.h"

#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace keva {

namespace {

// Item data role under which each entry cell carries its action's objectName.
constexpr int PapelNome = Qt::UserRole;

// Stands in the password field for a stored password, which cannot be shown.
// Nobody types this character, so whatever the user types replaces it.
const QChar MarcaSenha(0xE000);
// Always eight marks, whatever the stored value, so the mask gives away nothing about the stored
// value's length.
const QString SenhaMascarada(8, MarcaSenha);

// SQLite's extended code for a refused reference.
constexpr int RestricaoChaveEstrangeira = 787;

} // namespace

// Builds the widgets and connections only; nothing is read from the database until the dialog is
// shown.
TFrCadUsuarios::TFrCadUsuarios(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrCadUsuarios"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    setModal(true);

    LbAviso = new QLabel(QStringLiteral("Se o código de usuário 1 tiver senha \ncadastrada o sistema vai exigir \n"
                                        "usuário e senha. o usuário 1 tem direito \nde acesso a TODO o sistema."));
    LbAviso->setObjectName(QStringLiteral("LbAviso"));
    LbAviso->setFrameShape(QFrame::StyledPanel);
    LbAviso->setMargin(6);
    LbAviso->setStyleSheet(QStringLiteral("QLabel#LbAviso { color: rgb(150, 20, 20); font-weight: bold; }"));

    GbUsuario = new QGroupBox(QStringLiteral("Cadastro de Usuários"));
    EdCodigo = new QLineEdit;
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    // At most nine characters, so the toLongLong calls on this field can never overflow.
    EdCodigo->setMaxLength(9);
    EdCodigo->setMaximumWidth(90);
    EdCodigo->setToolTip(QStringLiteral("F3: localizar usuário"));
    TeclaNumerica::instalar(EdCodigo);
    // The filter turns F3 in the code field into the user search (see eventFilter).
    EdCodigo->installEventFilter(this);
    BuPesquisar = new QPushButton(QStringLiteral("..."));
    BuPesquisar->setObjectName(QStringLiteral("BuPesquisar"));
    BuPesquisar->setToolTip(QStringLiteral("Localizar usuário (F3)"));
    // Clicking a NoFocus button leaves focus in the code field, so its leave handler does not run;
    // BuPesquisarClick calls EdCodigoExit itself.
    BuPesquisar->setFocusPolicy(Qt::NoFocus);
    // With autoDefault off, none of the buttons becomes the dialog's default button for Enter.
    BuPesquisar->setAutoDefault(false);
    BuPesquisar->setFixedWidth(30);
    EdNome = new QLineEdit;
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdNome->setMaxLength(200);
    EdLogin = new QLineEdit;
    EdLogin->setObjectName(QStringLiteral("EdLogin"));
    EdLogin->setMaxLength(200);
    EdSenha = new QLineEdit;
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setEchoMode(QLineEdit::Password);
    EdSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    EdSenha->setMaxLength(200);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->setSpacing(2);
    linhaCodigo->addWidget(EdCodigo);
    linhaCodigo->addWidget(BuPesquisar);
    linhaCodigo->addStretch();
    auto *fu = new QFormLayout(GbUsuario);
    fu->addRow(QStringLiteral("Código"), linhaCodigo);
    fu->addRow(QStringLiteral("Nome"), EdNome);
    fu->addRow(QStringLiteral("Login"), EdLogin);
    fu->addRow(QStringLiteral("Senha"), EdSenha);

    GbMenu = new QGroupBox(QStringLiteral("Opções do Menu Disponível"));
    // Two columns; MontarLista sets the row count and fills the cells column by column.
    ListaMenu = new QTableWidget(0, 2);
    ListaMenu->setObjectName(QStringLiteral("ListaMenu"));
    ListaMenu->horizontalHeader()->hide();
    ListaMenu->verticalHeader()->hide();
    ListaMenu->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ListaMenu->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ListaMenu->setShowGrid(false);
    // Captions cannot be edited in place, but checkable cells still toggle on click.
    ListaMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListaMenu->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaMenu->setWordWrap(false);
    ListaMenu->setMinimumWidth(440);
    auto *lm = new QVBoxLayout(GbMenu);
    lm->addWidget(ListaMenu);

    auto caixa = [](const QString &texto, const char *nome) {
        auto *c = new QCheckBox(texto);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    GbClientes = new QGroupBox(QStringLiteral("Cadastro de Clientes"));
    CkCliInserir = caixa(QStringLiteral("Inserir"), "CkCliInserir");
    CkCliAlterar = caixa(QStringLiteral("Alterar"), "CkCliAlterar");
    CkCliExcluir = caixa(QStringLiteral("Excluir"), "CkCliExcluir");
    auto *lc = new QVBoxLayout(GbClientes);
    for (QCheckBox *c : {CkCliInserir, CkCliAlterar, CkCliExcluir})
        lc->addWidget(c);
    GbCheques = new QGroupBox(QStringLiteral("Cadastro de Cheques"));
    CkCheInserir = caixa(QStringLiteral("Inserir"), "CkCheInserir");
    CkCheAlterar = caixa(QStringLiteral("Alterar"), "CkCheAlterar");
    CkCheExcluir = caixa(QStringLiteral("Excluir"), "CkCheExcluir");
    auto *lq = new QVBoxLayout(GbCheques);
    for (QCheckBox *c : {CkCheInserir, CkCheAlterar, CkCheExcluir})
        lq->addWidget(c);

    BuConfirmar = new QPushButton(QStringLiteral("&Incluir"));
    BuConfirmar->setObjectName(QStringLiteral("BuConfirmar"));
    BuExcluir = new QPushButton(QStringLiteral("&Excluir"));
    BuExcluir->setObjectName(QStringLiteral("BuExcluir"));
    BuCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    BuCancelar->setObjectName(QStringLiteral("BuCancelar"));
    BuFechar = new QPushButton(QStringLiteral("&Fechar"));
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    for (QPushButton *b : {BuConfirmar, BuExcluir, BuCancelar, BuFechar})
        b->setAutoDefault(false);

    auto *direitos = new QHBoxLayout;
    direitos->addWidget(GbClientes);
    direitos->addWidget(GbCheques);
    auto *botoes = new QGridLayout;
    botoes->addWidget(BuConfirmar, 0, 0);
    botoes->addWidget(BuExcluir, 0, 1);
    botoes->addWidget(BuCancelar, 1, 0);
    botoes->addWidget(BuFechar, 1, 1);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(LbAviso);
    esquerda->addWidget(GbUsuario);
    esquerda->addLayout(direitos);
    esquerda->addStretch();
    esquerda->addLayout(botoes);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(esquerda);
    layout->addWidget(GbMenu, 1);

    QWidget *ordem[] = {EdCodigo, EdNome, EdLogin, EdSenha, ListaMenu, CkCliInserir, CkCliAlterar, CkCliExcluir,
                        CkCheInserir, CkCheAlterar, CkCheExcluir, BuConfirmar, BuExcluir, BuCancelar, BuFechar};
    // Starts at 1 and links each widget in `ordem` to the next one.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Entering the code field resets the form; leaving it loads the code that was typed.
    foco_ = new EventosFoco(this);
    foco_->aoEntrar(EdCodigo, [this] { EdCodigoEnter(); });
    foco_->aoSair(EdCodigo, [this] { EdCodigoExit(); });
    // textEdited fires only for the user's own edits, not for setText, so neither
    // mostrarSenhaGuardada nor the setText inside EdSenhaEdited triggers it again.
    connect(EdSenha, &QLineEdit::textEdited, this, &TFrCadUsuarios::EdSenhaEdited);
    connect(BuPesquisar, &QPushButton::clicked, this, &TFrCadUsuarios::BuPesquisarClick);
    connect(BuConfirmar, &QPushButton::clicked, this, &TFrCadUsuarios::BuConfirmarClick);
    connect(BuExcluir, &QPushButton::clicked, this, &TFrCadUsuarios::BuExcluirClick);
    connect(BuCancelar, &QPushButton::clicked, this, &TFrCadUsuarios::BuCancelarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrCadUsuarios::BuFecharClick);
    NavegacaoTeclado::instalar(this);
}

void TFrCadUsuarios::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimized window;
    // only a show made by the program rebuilds and resets the form.
    if (!event->spontaneous())
        FormShow();
}

bool TFrCadUsuarios::eventFilter(QObject *obj, QEvent *event)
{
    // The F3 key press is consumed here and never reaches the line edit.
    if (obj == EdCodigo && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        BuPesquisarClick();
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

void TFrCadUsuarios::FormShow()
{
    EdCodigo->setText(QStringLiteral("1"));
    // The list must exist before EdCodigoEnter, because marcarTodos works on the cells created
    // here.
    MontarLista();
    EdCodigoEnter();
    foco_->mover(EdCodigo);
    EdCodigo->selectAll();
}

// The list is sorted by category, then caption; each category is a heading
// over its actions, in two columns filled top to bottom.
void TFrCadUsuarios::MontarLista()
{
    // Rebuilt from Acoes every time, so it follows whatever actions the caller set; null entries
    // are skipped.
    entradas_.clear();
    for (QAction *a : Acoes) {
        if (!a)
            continue;
        EntradaMenu e;
        // The category comes from the action's dynamic property "categoria"; all three texts are
        // cut to 100 characters.
        e.Categoria = a->property("categoria").toString().left(100);
        e.Caption = a->text().left(100);
        e.Nome = a->objectName().left(100);
        entradas_.push_back(e);
    }
    QCollator ordem(localeBR());
    ordem.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps the Acoes order for entries whose category and caption compare equal.
    std::stable_sort(entradas_.begin(), entradas_.end(), [&](const EntradaMenu &x, const EntradaMenu &y) {
        if (const int c = ordem.compare(x.Categoria, y.Categoria))
            return c < 0;
        return ordem.compare(x.Caption, y.Caption) < 0;
    });

    // The displayed sequence: -1 a heading, -2 a blank cell, else an entry.
    struct Posicao { int entrada; QString titulo; };
    std::vector<Posicao> sequencia;
    for (size_t i = 0; i < entradas_.size(); ++i) {
        // A heading is inserted whenever the category changes. The Item set just below is
        // provisional: blanks inserted later shift positions, and the fill loop sets the final
        // value.
        if (i == 0 || entradas_[i].Categoria != entradas_[i - 1].Categoria)
            sequencia.push_back({-1, entradas_[i].Categoria});
        entradas_[i].Item = int(sequencia.size());
        sequencia.push_back({int(i), {}});
    }
    // A heading never ends the first column: a blank pushes it over.
    int linhas = int(sequencia.size() + 1) / 2;
    for (int tentativa = 0; tentativa < 4 && linhas > 0; ++tentativa) {
        if (sequencia[size_t(linhas - 1)].entrada != -1)
            break;
        sequencia.insert(sequencia.begin() + linhas - 1, Posicao{-2, {}});
        linhas = int(sequencia.size() + 1) / 2;
    }

    // clear() deletes the old items; the pointers in entradas_ were already dropped when the
    // vector was rebuilt above.
    ListaMenu->clear();
    ListaMenu->setRowCount(linhas);
    QFont negrito = ListaMenu->font();
    negrito.setBold(true);
    for (size_t p = 0; p < sequencia.size(); ++p) {
        auto *celula = new QTableWidgetItem;
        const Posicao &pos = sequencia[p];
        // Headings can be enabled but never selected or checked, so they never reach marcados() or
        // gravar.
        if (pos.entrada == -1) {
            celula->setText(pos.titulo);
            celula->setFont(negrito);
            celula->setBackground(QColor(209, 228, 248));
            celula->setFlags(Qt::ItemIsEnabled);
        } else if (pos.entrada == -2) {
            celula->setFlags(Qt::NoItemFlags);
        } else {
            EntradaMenu &e = entradas_[size_t(pos.entrada)];
            // Final position, after any blanks have been inserted.
            e.Item = int(p);
            e.celula = celula;
            celula->setText(e.Caption);
            celula->setData(PapelNome, e.Nome);
            celula->setToolTip(e.Nome);
            celula->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            celula->setCheckState(Qt::Unchecked);
        }
        // The grid is filled column by column: with 4 rows, position 5 goes to row 1, column 1.
        ListaMenu->setItem(int(p) % linhas, int(p) / linhas, celula);
    }
    // Because linhas is rounded up, this fills at most one cell, the last one of column two, with
    // a disabled item.
    for (int p = int(sequencia.size()); p < linhas * 2; ++p) {
        auto *vazia = new QTableWidgetItem;
        vazia->setFlags(Qt::NoItemFlags);
        ListaMenu->setItem(p % linhas, p / linhas, vazia);
    }
    const int altura = linhas * ListaMenu->verticalHeader()->defaultSectionSize() + 2 * ListaMenu->frameWidth() + 2;
    // Rows times row height plus the frames, capped at 640 pixels; a longer list scrolls.
    ListaMenu->setMinimumHeight(std::min(altura, 640));
}

// Linear search by action name that returns the first match. The pointer refers into entradas_ and
// is valid only until the next MontarLista.
const TFrCadUsuarios::EntradaMenu *TFrCadUsuarios::entrada(const QString &nome) const
{
    for (const EntradaMenu &e : entradas_)
        if (e.Nome == nome)
            return &e;
    return nullptr;
}

bool TFrCadUsuarios::marcado(const QString &nome) const
{
    const EntradaMenu *e = entrada(nome);
    // An unknown name counts as unchecked.
    return e && e->celula && e->celula->checkState() == Qt::Checked;
}

void TFrCadUsuarios::marcar(const QString &nome, bool sim)
{
    // Names stored in the database that match no current action are ignored. Since gravar deletes
    // and reinserts only checked entries, those names are gone after the next save.
    if (const EntradaMenu *e = entrada(nome); e && e->celula)
        e->celula->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
}

QStringList TFrCadUsuarios::marcados() const
{
    QStringList r;
    for (const EntradaMenu &e : entradas_)
        if (e.celula && e.celula->checkState() == Qt::Checked)
            r << e.Nome;
    return r;
}

void TFrCadUsuarios::marcarTodos(bool sim)
{
    for (const EntradaMenu &e : entradas_)
        if (e.celula)
            e.celula->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
}

void TFrCadUsuarios::mostrarSenhaGuardada(bool tem)
{
    EdSenha->setText(tem ? SenhaMascarada : QString());
    // Marks the field as still showing what was loaded, even when that is empty.
    senhaIntacta_ = true;
}

// The first change of the field starts a new password: the mask of a stored
// one never becomes part of it, and emptying the field removes the password.
void TFrCadUsuarios::EdSenhaEdited(const QString &texto)
{
    // Only the first edit after a load does anything; later edits are taken as typed.
    if (!senhaIntacta_)
        return;
    senhaIntacta_ = false;
    // Typing into the mask keeps only the new characters: typing "a" after the mask leaves "a".
    // One backspace leaves seven marks, which become an empty field, and gravar then stores no
    // password.
    if (texto.contains(MarcaSenha)) {
        QString nova = texto;
        nova.remove(MarcaSenha);
        EdSenha->setText(nova);
    }
}

// Also runs whenever focus enters the code field, so tabbing back to the code discards unsaved
// edits to the form.
void TFrCadUsuarios::EdCodigoEnter()
{
    marcarTodos(false);
    // Fechado makes BuConfirmarClick do nothing until a code has been loaded.
    estado_ = Estado::Fechado;
    senhaGuardada_.clear();
    EdNome->clear();
    EdLogin->clear();
    mostrarSenhaGuardada(false);
    for (QCheckBox *c : {CkCliInserir, CkCliAlterar, CkCliExcluir, CkCheInserir, CkCheAlterar, CkCheExcluir})
        c->setChecked(false);
    BuConfirmar->setText(QStringLiteral("&Incluir"));
    BuConfirmar->setEnabled(false);
    BuExcluir->setEnabled(false);
}

void TFrCadUsuarios::EdCodigoExit()
{
    const QString texto = EdCodigo->text().trimmed();
    // An empty code leaves the form closed.
    if (texto.isEmpty())
        return;
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok) {
        MsgSimples(QStringLiteral("Código inválido!"));
        foco_->mover(EdCodigo);
        return;
    }
    try {
        BancoDados &bd = DM().bd();
        // 1. the permission list
        const bool administrador = codigo == 1;
        // For user 1 every action is checked and the controls are locked, so gravar always stores
        // the full permission list for that user.
        ListaMenu->setEnabled(!administrador);
        GbClientes->setEnabled(!administrador);
        GbCheques->setEnabled(!administrador);
        if (administrador) {
            marcarTodos(true);
        } else {
            marcarTodos(false);
            const Linhas menu = bd.consultar(QStringLiteral(" Select Caption, Nome from UsuarioMenu   where ID_SISTEMA = 1 AND COD_USU = :Cod"),
                                             {{QStringLiteral("Cod"), codigo}});
            // Only the Nome column is matched against the actions' object names.
            const int c = menu.indice(QStringLiteral("Nome"));
            for (int i = 0; i < menu.quantidade(); ++i)
                marcar(menu.valor(i, c).texto(), true);
        }
        // 2. the user
        const Linhas u = bd.consultar(QStringLiteral("SELECT * FROM USUARIO WHERE COD_USU = :valor "), {{QStringLiteral("valor"), codigo}});
        // With no user row, the form switches to insert mode with all six rights checked. The
        // permission list stays as loaded in step 1, which can include rows left behind by a
        // deleted user of the same code.
        if (u.vazia()) {
            estado_ = Estado::Inserindo;
            senhaGuardada_.clear();
            EdNome->clear();
            EdLogin->clear();
            mostrarSenhaGuardada(false);
            for (QCheckBox *c : {CkCliInserir, CkCliAlterar, CkCliExcluir, CkCheInserir, CkCheAlterar, CkCheExcluir})
                c->setChecked(true);
            BuConfirmar->setText(QStringLiteral("&Incluir"));
            BuConfirmar->setEnabled(true);
            BuExcluir->setEnabled(false);
            return;
        }
        estado_ = Estado::Editando;
        // The name is trimmed for display; the login is shown as stored, and gravar trims it
        // before saving.
        EdNome->setText(u.valor(0, QStringLiteral("NOME_USU")).texto().trimmed());
        EdLogin->setText(u.valor(0, QStringLiteral("LOGIN_USU")).texto());
        // The stored value is kept aside; the field shows only the mask, or nothing when the
        // column is empty.
        senhaGuardada_ = u.valor(0, QStringLiteral("SENHA_USU")).texto();
        mostrarSenhaGuardada(!senhaGuardada_.isEmpty());
        // A right is checked only when its column holds exactly 1; any other value leaves the box
        // unchecked.
        auto direito = [&](const char *coluna) { return u.valor(0, QLatin1String(coluna)).inteiro() == 1; };
        CkCliInserir->setChecked(direito("CLII_USU"));
        CkCliAlterar->setChecked(direito("CLIA_USU"));
        CkCliExcluir->setChecked(direito("CLID_USU"));
        CkCheInserir->setChecked(direito("CHEI_USU"));
        CkCheAlterar->setChecked(direito("CHEA_USU"));
        CkCheExcluir->setChecked(direito("CHED_USU"));
        BuConfirmar->setText(QStringLiteral("&Alterar"));
        BuConfirmar->setEnabled(true);
        // User 1 cannot be deleted; BuExcluirClick checks this again.
        BuExcluir->setEnabled(!administrador);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrCadUsuarios::BuPesquisarClick()
{
    const QString codigo = Pesquisar(QStringLiteral("USUARIO"), QStringLiteral("COD_USU"), QStringLiteral("NOME_USU"),
                                     QStringLiteral("CadastroUsuario"));
    // An empty result means nothing was chosen, and the form is left as it is.
    if (codigo.isEmpty())
        return;
    EdCodigo->setText(codigo);
    // The code field never lost focus, so its leave handler is called directly to load the chosen
    // user.
    EdCodigoExit();
    foco_->mover(EdNome);
}

void TFrCadUsuarios::voltarAoCodigo()
{
    EdCodigoEnter();
    foco_->mover(EdCodigo);
    EdCodigo->selectAll();
}

void TFrCadUsuarios::BuConfirmarClick()
{
    // Editing asks for confirmation first; inserting needs a name and a login that are not just
    // blanks; the Fechado state does nothing.
    if (estado_ == Estado::Editando) {
        if (!ConfirmaAlteracao())
            return;
    } else if (estado_ == Estado::Inserindo) {
        const char *falta = "Falta preencher alguns campos!";
        if (EdNome->text().trimmed().isEmpty()) {
            MsgSimples(QString::fromUtf8(falta));
            foco_->mover(EdNome);
            return;
        }
        if (EdLogin->text().trimmed().isEmpty()) {
            MsgSimples(QString::fromUtf8(falta));
            foco_->mover(EdLogin);
            return;
        }
    } else {
        return;
    }
    // On failure the form stays as it is, so the user can correct it.
    if (gravar())
        voltarAoCodigo();
}

// The permissions and the row, all or nothing.
bool TFrCadUsuarios::gravar()
{
    bool ok = false;
    const qint64 codigo = EdCodigo->text().trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    // A login with blanks around it could never be typed at the login.
    const QString login = EdLogin->text().trimmed();
    try {
        BancoDados &bd = DM().bd();
        // The login must not belong to another code. The check runs before the transaction and
        // compares the trimmed text exactly.
        const Linhas outro = bd.consultar(QStringLiteral("SELECT COD_USU, NOME_USU FROM USUARIO WHERE LOGIN_USU = :Login AND COD_USU <> :Cod"),
                                          {{QStringLiteral("Login"), login}, {QStringLiteral("Cod"), codigo}});
        if (!outro.vazia()) {
            MsgSimples(QStringLiteral("O login \"%1\" já pertence ao usuário %2 - %3.\nEscolha outro login.")
                           .arg(login, outro.valor(0, QStringLiteral("COD_USU")).texto(),
                                outro.valor(0, QStringLiteral("NOME_USU")).texto().trimmed()));
            foco_->mover(EdLogin);
            return false;
        }
        // If the field was left alone, the stored value is kept, or hashed if it was still stored
        // as typed. Otherwise the new text is hashed, and an empty field stores no password.
        // guardar can throw runtime_error, which is caught below.
        const QString senha = senhaIntacta_ ? senhas::manter(senhaGuardada_) : senhas::guardar(EdSenha->text());

        Transacao tr(bd);
        // The user's permissions are replaced as a whole: all rows are deleted, then one row is
        // inserted for each checked action.
        bd.executar(QStringLiteral(" delete from UsuarioMenu   where ID_SISTEMA = 1 AND COD_USU = :Cod"), {{QStringLiteral("Cod"), codigo}});
        for (const EntradaMenu &e : entradas_) {
            if (!e.celula || e.celula->checkState() != Qt::Checked)
                continue;
            bd.executar(QStringLiteral("INSERT INTO UsuarioMenu (ID_SISTEMA, COD_USU, Caption, Nome) VALUES (1, :Cod, :Caption, :Nome)"),
                        {{QStringLiteral("Cod"), codigo}, {QStringLiteral("Caption"), e.Caption}, {QStringLiteral("Nome"), e.Nome}});
        }
        // The name is stored exactly as typed; only the login is trimmed.
        Parametros p{{QStringLiteral("Cod"), codigo},
                     {QStringLiteral("Nome"), EdNome->text()},
                     {QStringLiteral("Login"), login},
                     {QStringLiteral("Senha"), senha},
                     {QStringLiteral("CLII"), CkCliInserir->isChecked() ? 1 : 0},
                     {QStringLiteral("CLIA"), CkCliAlterar->isChecked() ? 1 : 0},
                     {QStringLiteral("CLID"), CkCliExcluir->isChecked() ? 1 : 0},
                     {QStringLiteral("CHEI"), CkCheInserir->isChecked() ? 1 : 0},
                     {QStringLiteral("CHEA"), CkCheAlterar->isChecked() ? 1 : 0},
                     {QStringLiteral("CHED"), CkCheExcluir->isChecked() ? 1 : 0}};
        // Insert or update is chosen by the state set at load time, not by querying again here.
        if (estado_ == Estado::Inserindo) {
            bd.executar(QStringLiteral("INSERT INTO USUARIO (COD_USU, NOME_USU, LOGIN_USU, SENHA_USU, CLII_USU, CLIA_USU, CLID_USU, "
                                       "CHEI_USU, CHEA_USU, CHED_USU) VALUES (:Cod, :Nome, :Login, :Senha, :CLII, :CLIA, :CLID, :CHEI, :CHEA, :CHED)"),
                        p);
        } else {
            const int n = bd.executar(QStringLiteral("UPDATE USUARIO SET NOME_USU = :Nome, LOGIN_USU = :Login, SENHA_USU = :Senha, "
                                                     "CLII_USU = :CLII, CLIA_USU = :CLIA, CLID_USU = :CLID, CHEI_USU = :CHEI, "
                                                     "CHEA_USU = :CHEA, CHED_USU = :CHED WHERE COD_USU = :Cod"),
                                      p);
            // The row disappeared after it was loaded. Returning before confirmar also leaves the
            // permission rows written above unconfirmed.
            if (n == 0) {
                MsgSimples(QStringLiteral("O usuário %1 foi excluído em outra estação; nada foi gravado.").arg(codigo));
                return false;
            }
        }
        tr.confirmar();
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return false;
    } catch (const std::exception &e) {
        MsgErro(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TFrCadUsuarios::BuExcluirClick()
{
    if (estado_ != Estado::Editando)
        return;
    bool ok = false;
    const qint64 codigo = EdCodigo->text().trimmed().toLongLong(&ok);
    // A code that cannot be read, or user 1, is never deleted.
    if (!ok || codigo == 1)
        return;
    if (!ConfirmaExclusao())
        return;
    try {
        // Its UsuarioMenu rows stay: a user given this code later has them.
        DM().bd().executar(QStringLiteral("DELETE FROM USUARIO WHERE COD_USU = :Cod"), {{QStringLiteral("Cod"), codigo}});
    } catch (const ErroBanco &e) {
        // A delete refused by a foreign key gets a plain explanation; any other database error
        // shows its own message.
        if (e.codigo() == RestricaoChaveEstrangeira)
            MsgSimples(QStringLiteral("Este usuário não pode ser excluído: há lançamentos registrados em seu nome."));
        else
            MsgErro(e.mensagem());
        return;
    }
    voltarAoCodigo();
}

void TFrCadUsuarios::BuCancelarClick()
{
    voltarAoCodigo();
}

void TFrCadUsuarios::BuFecharClick()
{
    close();
}

} // namespace keva
