/*
 * Shows a dialog with three bar charts of cheques: one by situation, one of values by month and
 * one of counts by month. The dates, situation and filter kind picked on screen become an Escolha.
 * BuListarClick runs the graficos queries and hands each result to desenhar, which rebuilds that
 * chart and keeps its bars in barras_. Each chart holds its value marks in a dynamic property, and
 * posicionarMarcas moves them whenever the plot area changes. A right click on a chart can save it
 * as a BMP or print it.
 */
#include "reports/TFrGrafico.h"

#include "common/ui/CampoData.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PeriodoTela.h"
#include "common/ui/NavegacaoTeclado.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"
#include "data/TDM.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

namespace keva {

using namespace graficos;

namespace {

// Name of the dynamic property on each chart that holds the list of text items shown above the
// bars; desenhar fills it, posicionarMarcas and marcas read it, and limpar and desenhar delete its
// items before resetting it.
const char *const kMarcas = "keva_marcas";

// Axis titles for one chart, and whether its values are counts (quantity marks, "%.0f" ticks)
// rather than money.
struct Forma {
    QString eixoX, eixoY;
    bool quantidade;
};

Forma formaDe(TFrGrafico::Grafico g)
{
    // Any value outside the three charts falls through to an empty Forma: blank axis titles and
    // money format.
    switch (g) {
    case TFrGrafico::PorSituacao: return {QStringLiteral("Situação"), QStringLiteral("Valores"), false};
    case TFrGrafico::PorMesValores: return {QStringLiteral("Ano-Mês"), QStringLiteral("Valores"), false};
    case TFrGrafico::PorMesQuantidade: return {QStringLiteral("Ano-Mês"), QStringLiteral("Quantidade de Cheques"), true};
    }
    return {};
}

QString marca(double v, bool quantidade)
{
    // Used both for the mark above a bar and for the bar's legend entry.
    return quantidade ? formatoQuantidadeBarra(v) : formatoValorBarra(v);
}

// Places the value marks above their bars (again whenever the plot moves).
void posicionarMarcas(QChart *chart)
{
    const auto series = chart->series();
    if (series.isEmpty())
        return;
    // desenhar adds exactly one series, so the first is the stacked one. Bar i is set i's value at
    // category i, so its top is the point (i, value), mapped in that series' coordinates.
    auto *s = static_cast<QStackedBarSeries *>(series.front());
    // Reads an empty list when the property was never set or was reset, so nothing is placed.
    const auto itens = chart->property(kMarcas).value<QList<QGraphicsSimpleTextItem *>>();
    const auto sets = s->barSets();
    for (int i = 0; i < itens.size() && i < sets.size(); ++i) {
        const QPointF topo = chart->mapToPosition(QPointF(i, sets[i]->at(i)), s);
        const QRectF r = itens[i]->boundingRect();
        // Centres the mark over the bar and raises it by its own height plus 2 pixels.
        itens[i]->setPos(topo.x() - r.width() / 2, topo.y() - r.height() - 2);
    }
}

} // namespace

TFrGrafico::TFrGrafico(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrGrafico"));
    setWindowTitle(QStringLiteral("Gráficos"));
    auto *l = new QVBoxLayout(this);
    auto *filtros = new QHBoxLayout;
    EdDataIni = novoCampoData(nullptr, "EdDataIni");
    EdDataFim = novoCampoData(nullptr, "EdDataFim");
    for (QLineEdit *e : {EdDataIni, EdDataFim})
        e->setMaximumWidth(e->sizeHint().width());
    // Set once: the dates are kept from one opening to the next.
    const QDate hj = hoje();
    // The default range runs from the first of the current month to today, e.g. 01/03/2020 to
    // 05/03/2020.
    EdDataIni->setText(formatarData(QDate(hj.year(), hj.month(), 1)));
    EdDataFim->setText(formatarData(hj));
    CbSituacao = new QComboBox;
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    CbSituacao->setMinimumWidth(160);
    CbFiltro = new QComboBox;
    CbFiltro->setObjectName(QStringLiteral("CbFiltro"));
    // escolha reads only the combo's index, where 1 means filtering by situation alone.
    CbFiltro->addItem(QStringLiteral("Data e Situação"), 0);
    CbFiltro->addItem(QStringLiteral("Situação"), 1);
    BuListar = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Listar"));
    BuListar->setObjectName(QStringLiteral("BuListar"));
    BuFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar"));
    BuFechar->setObjectName(QStringLiteral("BuFechar"));
    filtros->addWidget(new QLabel(QStringLiteral("Vencimento de ")));
    filtros->addWidget(EdDataIni);
    filtros->addWidget(new QLabel(QStringLiteral("Até")));
    filtros->addWidget(EdDataFim);
    filtros->addSpacing(12);
    filtros->addWidget(new QLabel(QStringLiteral("Situação")));
    filtros->addWidget(CbSituacao);
    filtros->addWidget(new QLabel(QStringLiteral("Filtro")));
    filtros->addWidget(CbFiltro);
    filtros->addStretch();
    filtros->addWidget(BuListar);
    filtros->addWidget(BuFechar);
    l->addLayout(filtros);

    PcGraficos = new QTabWidget;
    PcGraficos->setObjectName(QStringLiteral("PcGraficos"));
    // Tab order must follow the Grafico values, since Graficos[i] is reached as Grafico(i) by
    // desenhar, titulo and the context menu.
    const QString abas[] = {QStringLiteral("por Situação"), QStringLiteral("por Mês Valores"), QStringLiteral("por Mês Quantidade")};
    for (int i = 0; i < 3; ++i) {
        auto *v = new QChartView;
        v->setRenderHint(QPainter::Antialiasing);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        auto *chart = v->chart();
        chart->setLocalizeNumbers(true);
        chart->setLocale(localeBR());
        QFont f = chart->titleFont();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() + 2);
        chart->setTitleFont(f);
        chart->legend()->setAlignment(Qt::AlignRight);
        // Keeps the marks on their bars after a resize or an axis change, which both move the plot
        // area.
        connect(chart, &QChart::plotAreaChanged, v, [chart] { posicionarMarcas(chart); });
        // Captures i so the menu acts on the chart that was clicked.
        connect(v, &QWidget::customContextMenuRequested, this, [this, v, i](const QPoint &p) {
            QMenu menu(v);
            menu.addAction(QStringLiteral("Salvar Gráfico como Imagem"), this, [this, i] { SalvarImagem(Grafico(i)); });
            menu.addAction(QStringLiteral("Imprimir"), this, [this, i] { Imprimir(Grafico(i)); });
            menu.exec(v->mapToGlobal(p));
        });
        Graficos[std::size_t(i)] = v;
        PcGraficos->addTab(v, abas[i]);
    }
    l->addWidget(PcGraficos, 1);
    resize(980, 640);
    connect(BuListar, &QPushButton::clicked, this, &TFrGrafico::BuListarClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrGrafico::BuFecharClick);
    NavegacaoTeclado::instalar(this);
}

void TFrGrafico::showEvent(QShowEvent *e)
{
    // Every showing starts blank: the charts are emptied, the filter goes back to "Data e
    // Situação" and the situation list is reloaded.
    limpar();
    CbFiltro->setCurrentIndex(0);
    try {
        // Cleared before the query, so a database error leaves the list empty rather than stale.
        CbSituacao->clear();
        for (const ItemSituacao &s : listaSituacoes(DM().bd()))
            CbSituacao->addItem(s.nome, s.codigo);
        // Index 0 is the list's first entry, and BuListarClick takes index 0 to mean every
        // situation.
        CbSituacao->setCurrentIndex(0);
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
    QDialog::showEvent(e);
}

Escolha TFrGrafico::escolha() const
{
    Escolha e;
    // A date that cannot be read falls back to today.
    e.de = lerDataDigitada(EdDataIni->text()).value_or(hoje());
    e.ate = lerDataDigitada(EdDataFim->text()).value_or(hoje());
    e.filtro = CbFiltro->currentIndex() == 1 ? Filtro::Situacao : Filtro::DataESituacao;
    return e;
}

void TFrGrafico::BuListarClick()
{
    try {
        Escolha e = escolha();
        // An end date before the start date counts as out of order only when dates are filtered;
        // in that case nothing is listed.
        if (!PeriodosEmOrdem({{e.filtro == Filtro::DataESituacao && e.ate < e.de, EdDataFim}}))
            return;
        // Index 0, or -1 on an empty list, means every situation: faixaTodas supplies the code
        // range. Otherwise both bounds are the one code, e.g. code 3 gives sit1 = sit2 = 3, and
        // only then is nomeSituacao filled.
        if (CbSituacao->currentIndex() <= 0) {
            const auto [s1, s2] = faixaTodas(DM().bd());
            e.sit1 = s1;
            e.sit2 = s2;
        } else {
            e.sit1 = e.sit2 = CbSituacao->currentData().toLongLong();
            e.nomeSituacao = CbSituacao->currentText();
        }
        // All three queries run before any drawing, so an ErroBanco leaves every chart as it was.
        const auto sit = porSituacao(DM().bd(), e);
        const auto valores = porMes(DM().bd(), e, false);
        const auto quantidades = porMes(DM().bd(), e, true);
        desenhar(PorSituacao, tituloPorSituacao(), sit);
        desenhar(PorMesValores, tituloPorMes(e), valores);
        desenhar(PorMesQuantidade, tituloPorMes(e), quantidades);
    } catch (const ErroBanco &erro) {
        MsgErro(erro.mensagem());
    }
}

void TFrGrafico::limpar()
{
    // Deletes each chart's marks and axes, removes its series and clears its title and its stored
    // bars.
    for (int i = 0; i < 3; ++i) {
        QChart *c = Graficos[std::size_t(i)]->chart();
        const auto itens = c->property(kMarcas).value<QList<QGraphicsSimpleTextItem *>>();
        qDeleteAll(itens);
        c->setProperty(kMarcas, QVariant());
        c->removeAllSeries();
        for (QAbstractAxis *a : c->axes()) {
            c->removeAxis(a);
            delete a;
        }
        c->setTitle(QString());
        barras_[std::size_t(i)].clear();
    }
}

// Rebuilds one chart from scratch with the given bars, in their order. It also stores the bars in
// barras_ and recreates the marks, which it positions at once.
void TFrGrafico::desenhar(Grafico g, const QString &titulo, const std::vector<Barra> &barras)
{
    QChart *c = Graficos[std::size_t(g)]->chart();
    {
        const auto itens = c->property(kMarcas).value<QList<QGraphicsSimpleTextItem *>>();
        qDeleteAll(itens);
        c->setProperty(kMarcas, QVariant());
        c->removeAllSeries();
        for (QAbstractAxis *a : c->axes()) {
            c->removeAxis(a);
            delete a;
        }
    }
    barras_[std::size_t(g)] = barras;
    const Forma forma = formaDe(g);
    c->setTitle(titulo);

    // One set per bar, holding its value at its own category only: each bar
    // gets its colour and its own legend entry (label and value).
    auto *serie = new QStackedBarSeries;
    QStringList categorias;
    double maximo = 0;
    for (std::size_t i = 0; i < barras.size(); ++i) {
        // Legend text is the label, two spaces and the formatted value.
        auto *set = new QBarSet(barras[i].rotulo + QStringLiteral("  ") + marca(barras[i].valor, forma.quantidade));
        for (std::size_t j = 0; j < barras.size(); ++j)
            *set << (i == j ? barras[i].valor : 0.0);
        serie->append(set);
        categorias << barras[i].rotulo;
        maximo = std::max(maximo, barras[i].valor);
    }
    c->addSeries(serie);
    // Without bars the axis still needs a category, or Qt puts its title in
    // the chart's top corner.
    if (categorias.isEmpty())
        categorias << QStringLiteral(" ");
    auto *x = new QBarCategoryAxis;
    x->append(categorias);
    x->setTitleText(forma.eixoX);
    c->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    auto *y = new QValueAxis;
    y->setTitleText(forma.eixoY);
    // Adds 12% of headroom for the marks, e.g. a highest value of 1000 gives 1120 before
    // applyNiceNumbers rounds it. With no positive value, the range is 0 to 1.
    y->setRange(0, maximo > 0 ? maximo * 1.12 : 1);
    y->applyNiceNumbers();
    // The axis masks: "R$ #,##0.###" and "#,##0" (grouping by the chart's
    // Brazilian locale); decimals only when the ticks need them.
    const double passo = (y->max() - y->min()) / std::max(1, y->tickCount() - 1);
    // passo is the gap between ticks, and tickCount - 1 is kept at least 1. A step of 0.1 gives
    // ceil(1) = 1 decimal and 0.025 gives ceil(1.60) = 2, capped at 3. A step of 1 or more, or of
    // zero, gives none.
    const int decimais = passo >= 1 || passo <= 0 ? 0 : std::min(3, int(std::ceil(-std::log10(passo))));
    // Count charts always use whole numbers, whatever the step.
    y->setLabelFormat(forma.quantidade ? QStringLiteral("%.0f") : QStringLiteral("R$ %.") + QString::number(decimais) + u'f');
    c->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
    // With no bars there is no legend, only the empty axes.
    c->legend()->setVisible(!barras.empty());

    QList<QGraphicsSimpleTextItem *> itens;
    for (const Barra &b : barras) {
        // Created as children of the chart, in bar order, with z value 10 so they draw above the
        // bars.
        auto *t = new QGraphicsSimpleTextItem(marca(b.valor, forma.quantidade), c);
        t->setZValue(10);
        itens << t;
    }
    // Stored on the chart so posicionarMarcas, marcas, limpar and the next desenhar can find them.
    c->setProperty(kMarcas, QVariant::fromValue(itens));
    posicionarMarcas(c);
}

QString TFrGrafico::titulo(Grafico g) const
{
    // Reads back the title desenhar last set; after limpar it is empty.
    return Graficos[std::size_t(g)]->chart()->title();
}

QStringList TFrGrafico::marcas(Grafico g) const
{
    // Mark texts in bar order; empty when the chart has no bars or was cleared.
    QStringList r;
    const auto itens = Graficos[std::size_t(g)]->chart()->property(kMarcas).value<QList<QGraphicsSimpleTextItem *>>();
    for (const auto *t : itens)
        r << t->text();
    return r;
}

void TFrGrafico::SalvarImagem(Grafico g)
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Suggests "Gráfico.bmp" in the user's Pictures folder; an empty answer means the dialog was
    // cancelled.
    QString arquivo = dialogos().salvarArquivo(QStringLiteral("Salvar Gráfico"), QDir(pasta).filePath(QStringLiteral("Gráfico.bmp")),
                                               QStringLiteral("Bitmaps (*.bmp)"));
    if (arquivo.isEmpty())
        return;
    // The check ignores case, so "X.BMP" is kept while "vendas" becomes "vendas.bmp".
    if (!arquivo.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".bmp");
    // The chart lays its title, axes and legend out on a posted event: let it
    // run, or a chart drawn a moment ago is saved half laid out.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // grab captures the view as it is shown on screen, at screen resolution.
    if (!Graficos[std::size_t(g)]->grab().save(arquivo, "BMP"))
        MsgErro(QStringLiteral("Não foi possível gravar a imagem em %1").arg(QDir::toNativeSeparators(arquivo)));
}

void TFrGrafico::Imprimir(Grafico g)
{
    QPrinter padrao(QPrinter::HighResolution);
    // Uses Impressora when it is set, otherwise a local high-resolution printer. Only the local
    // one is checked for having a printer installed.
    QPrinter *p = Impressora ? Impressora : &padrao;
    if (!Impressora && p->outputFormat() == QPrinter::NativeFormat && p->printerName().isEmpty()) {
        MsgErro(QStringLiteral("Nenhuma impressora está instalada."));
        return;
    }
    // Sets landscape on whichever printer is used, so a set Impressora keeps that orientation
    // afterwards.
    p->setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(p)) {
        MsgErro(QStringLiteral("Não foi possível iniciar a impressão."));
        return;
    }
    // Same posted layout pass as in SalvarImagem, run before the scene is rendered.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QChartView *v = Graficos[std::size_t(g)];
    // The chart's scene, as the view shows it, drawn again at the page's
    // resolution (keeping its proportions).
    const QRectF pagina(QPointF(0, 0), p->pageLayout().paintRectPixels(p->resolution()).size());
    v->render(&painter, pagina, v->viewport()->rect(), Qt::KeepAspectRatio);
    painter.end();
}

} // namespace keva
