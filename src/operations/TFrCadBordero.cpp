/*
 * Register screen for one borderô on top of TFrCadastroBase: the constructor lays out the code,
 * the description, an information group and ten interest-rate fields, and the base class drives
 * the record through the overrides here, each of which goes to bordero:: functions on DM().bd().
 * mostrar copies a bordero::Dados into the widgets and lerCampos reads them back, giving nothing
 * and pointing at the offending widget when a date or rate cannot be read. campoInvalido and
 * gravar both go through lerCampos, so a row is only written once every field reads.
 * ImprimirBordero is static, so other screens print a borderô without opening this one.
 */
#include "operations/TFrCadBordero.h"

#include "common/ui/CampoData.h"
#include "common/cadastro/EventosFoco.h"
#include "common/ui/Dialogos.h"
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
#include <QVBoxLayout>

namespace keva {

namespace {

// A line edit owned by pai, with its object name and its maximum length in characters.
QLineEdit *campo(QWidget *pai, const char *nome, int tamanho)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    return e;
}

} // namespace

TFrCadBordero::TFrCadBordero(QWidget *parent)
    : TFrCadastroBase(QStringLiteral("TFrCadBordero"), QStringLiteral("Cadastro de Borderô"), parent)
{
    EdCod = criarCampoCodigo(QStringLiteral("EdCod"));
    usarLocalizar(QStringLiteral("BORDERO"), QStringLiteral("COD_BOR"), QStringLiteral("DESC_BOR"), QStringLiteral("CadBordero"),
                  false, true);
    EdCod->setContextMenuPolicy(Qt::ActionsContextMenu); // its pop-up menu: "&Localizar"
    EdDesc = campo(this, "EdDesc", 200);

    auto *info = new QGroupBox(QStringLiteral("Informações"), this);
    EdAgencia = campo(info, "EdAgencia", 6);
    EdCidade = campo(info, "EdCidade", 200);
    EdOperacao = campo(info, "EdOperacao", 10);
    EdCedente = campo(info, "EdCedente", 20);
    EdCedenteDV = campo(info, "EdCedenteDV", 5);
    EdDtMov = novoCampoData(info, "EdDtMov");
    EdCarteira = campo(info, "EdCarteira", 20);
    EdTitulo = campo(info, "EdTitulo", 20);
    EdDevedor = campo(info, "EdDevedor", 200);
    EdCNPJ = campo(info, "EdCNPJ", 250);
    EdResponsavel = campo(info, "EdResponsavel", 200);
    CbTac = new QComboBox(info);
    CbTac->setObjectName(QStringLiteral("CbTac"));
    // The blank first item carries an invalid QVariant: lerCampos leaves tac empty when it is
    // chosen, and mostrar selects it when the row has no tac.
    CbTac->addItem(QString(), QVariant());
    CbTac->addItem(QStringLiteral("1 - Cobra a TAC do Borderô"), 1);
    CbTac->addItem(QStringLiteral("2 - Cobra a TAC de forma progressiva durante a semana"), 2);

    auto *gi = new QGridLayout(info);
    // Puts the label at row linha and the widget on the row below, spanning largura columns, so
    // each pair takes two grid rows (0, 2, 4 and so on).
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
    // Each row i of the grid holds a period's monthly rate (k = 0, columns 0 and 1) and annual
    // rate (k = 1, columns 2 and 3); j = 2i + k, so "61 a 90 Anual" is i = 2, k = 1, j = 5, named
    // "Ed" plus ColunasTaxa[5].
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

    BuImprimir = criarBotao(QStringLiteral("Imprimir"), QStringLiteral("BuImprimir"));
    connect(BuImprimir, &QPushButton::clicked, this, &TFrCadBordero::BuImprimirClick);

    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    topo->addWidget(EdCod, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 1);
    topo->addWidget(EdDesc, 1, 1);
    topo->setColumnStretch(1, 1);
    auto *meio = new QHBoxLayout;
    meio->addWidget(info, 3);
    meio->addWidget(taxas, 2, Qt::AlignTop);
    auto *todos = new QVBoxLayout;
    todos->addLayout(topo);
    todos->addLayout(meio);
    montar(todos, {BuOK, BuCancelar, BuExcluir, BuFechar, BuImprimir});
    // the fields sit in group boxes: their tab order is set here
    const QList<QWidget *> ordem = campos();
    // ordem starts at EdDesc and ends at EdTaxa[9], so Tab runs from the code through the
    // information fields and the rates to OK.
    setTabOrder(EdCod, ordem.front());
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    setTabOrder(ordem.back(), BuOK);
}

QList<QWidget *> TFrCadBordero::campos() const
{
    // This order is the tab order and also the set that limparCampos and habilitarCampos act on;
    // the rates come last in ColunasTaxa order.
    QList<QWidget *> l{EdDesc,     EdAgencia, EdCidade, EdOperacao, EdCedente,     EdCedenteDV, EdDtMov,
                       EdCarteira, EdTitulo,  EdCNPJ,   EdDevedor,  EdResponsavel, CbTac};
    for (QLineEdit *e : EdTaxa)
        l << e;
    return l;
}

void TFrCadBordero::FormShow()
{
    // A new borderô runs CodigoEnter first; both paths then run CodigoExit on whatever code EdCod
    // now holds.
    if (Tag <= 0) {
        // a new borderô: what was returned before stays (nothing saved yet)
        foco()->mover(EdCod);
        CodigoEnter();
    } else {
        CodRetorno.clear();
        // The number goes into EdCod before CodigoExit reads it; CodRetorno is cleared only on
        // this path.
        EdCod->setText(QString::number(Tag));
    }
    CodigoExit();
    foco()->mover(EdDesc);
}

qint64 TFrCadBordero::proximoCodigo()
{
    return bordero::proximoNumero(DM().bd());
}

bool TFrCadBordero::lerRegistro(const QString &codigo)
{
    // A code that is not a number becomes 0.
    const int cod = codigo.toInt();
    if (const auto d = bordero::ler(DM().bd(), cod)) {
        mostrar(*d);
        return true;
    }
    // No row: the fields show bordero::novo's defaults for that code and today, and the result is
    // false.
    mostrar(bordero::novo(DM().bd(), cod, hoje()));
    return false;
}

void TFrCadBordero::limparCampos()
{
    for (QWidget *w : campos())
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
    CbTac->setCurrentIndex(0);
}

void TFrCadBordero::habilitarCampos(bool sim)
{
    for (QWidget *w : campos())
        w->setEnabled(sim);
    // Printing stays off while a new record is typed, whatever sim is: it needs a borderô that has
    // been saved.
    BuImprimir->setEnabled(estado() == Estado::Editando);
}

QWidget *TFrCadBordero::primeiroCampo() const
{
    return EdDesc;
}

QWidget *TFrCadBordero::campoEmFalta()
{
    // The trimmed text is written back, so a description of blanks counts as missing.
    EdDesc->setText(EdDesc->text().trimmed());
    if (!EdDesc->text().isEmpty())
        return nullptr;
    MsgInformacao(QStringLiteral("Falta preencher alguns campos!"));
    return EdDesc;
}

QWidget *TFrCadBordero::campoInvalido()
{
    QWidget *ruim = nullptr;
    // Only the bad-field output matters here; the row read is dropped.
    lerCampos(&ruim);
    return ruim;
}

void TFrCadBordero::gravar()
{
    QWidget *ruim = nullptr;
    // Nothing is written when a field cannot be read; the last argument is true only for a new
    // record.
    if (const auto d = lerCampos(&ruim))
        bordero::gravar(DM().bd(), *d, estado() == Estado::Novo);
}

QString TFrCadBordero::excluirRegistro()
{
    // a borderô with cheques linked is refused by the database (shown as such)
    bordero::excluir(DM().bd(), codigoAberto().toInt());
    return {};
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
    // With no tac the blank item is picked; findData gives -1 for a value not in the list, e.g.
    // tac 3 adds an item "3" and selects it as the last one.
    const int i = d.tac ? CbTac->findData(*d.tac) : 0;
    if (i < 0) // a value the list does not offer stays visible and saved
        CbTac->addItem(QString::number(*d.tac), *d.tac);
    CbTac->setCurrentIndex(i < 0 ? CbTac->count() - 1 : i);
    for (size_t j = 0; j < EdTaxa.size(); ++j)
        EdTaxa[j]->setText(d.taxas[j] ? d.taxas[j]->format() : QString());
}

std::optional<bordero::Dados> TFrCadBordero::lerCampos(QWidget **campoRuim)
{
    bordero::Dados d;
    // The code comes from the record the base has open, not from EdCod's text.
    d.cod = codigoAberto().toInt();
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
    // A field holding only slashes and blanks means no date, and dtMov stays invalid; anything
    // else must be a valid date or reading stops at EdDtMov.
    QString digitos = EdDtMov->text();
    digitos.remove(u'/');
    if (!digitos.trimmed().isEmpty()) {
        if (!DataValida(EdDtMov->text())) {
            *campoRuim = EdDtMov;
            return std::nullopt;
        }
        d.dtMov = *lerData(EdDtMov->text());
    }
    // Blank rates stay empty; the first non-blank one that Money::parse refuses is reported, named
    // and ends the reading.
    for (size_t j = 0; j < EdTaxa.size(); ++j) {
        const QString t = EdTaxa[j]->text().trimmed();
        if (t.isEmpty())
            continue;
        d.taxas[j] = Money::parse(t);
        if (!d.taxas[j]) {
            MsgInformacao(QStringLiteral("O valor digitado não é válido: ") + t);
            *campoRuim = EdTaxa[j];
            return std::nullopt;
        }
    }
    return d;
}

void TFrCadBordero::BuImprimirClick()
{
    ImprimirBordero(EdCod->text().trimmed(), this);
}

void TFrCadBordero::ImprimirBordero(const QString &numero, QWidget *pai)
{
    bool ok = false;
    // A number that does not parse skips the lookup and ends in MsgNaoEncontrou, as a missing
    // borderô does.
    const int cod = numero.trimmed().toInt(&ok);
    // Database errors while preparing or showing the report are shown to the user instead of
    // escaping.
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
