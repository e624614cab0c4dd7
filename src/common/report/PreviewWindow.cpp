/*
 * Shows a prepared report's pages stacked vertically in a scroll area, with a kGap margin around
 * each page. PagesView sizes itself from the page size times the zoom. It paints only the pages
 * that meet the exposed area, and keeps each page's rendered image in a small cache until the zoom
 * changes. PreviewWindow wraps the view with a toolbar for output actions, page navigation and
 * zoom. The page spin box follows scrolling, and zoom changes keep the current page in view.
 */
#include "common/report/PreviewWindow.h"

#include "common/report/Output.h"
#include "common/report/PreparedReport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace keva::report {

namespace {
constexpr int kGap = 16;   // pixels between and around pages
}

PagesView::PagesView(std::shared_ptr<const PreparedReport> report, QWidget *parent)
    : QWidget(parent), report_(std::move(report))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    relayout();
}

double PagesView::pixelsPerUnit() const
{
    // Converts report units to screen pixels. At zoom 1 and 96 logical dpi this is 96 / 720 ≈
    // 0.133, so a page 6120 units wide becomes 816 px.
    return zoom_ * logicalDpiX() / PreparedReport::kUnitsPerInch;
}

void PagesView::setZoom(double zoom)
{
    // A non-positive or unchanged zoom is ignored, so an equal value keeps the cached images.
    if (zoom <= 0 || std::abs(zoom - zoom_) < 1e-6)
        return;
    zoom_ = zoom;
    // Cached images were rendered at the old scale, so they must be dropped before the next paint.
    cache_.clear();
    relayout();
    update();
}

void PagesView::relayout()
{
    // The scroll area does not resize its widget, so the view's size comes only from sizeHint and
    // must be reset after every zoom change.
    resize(sizeHint());
}

QSize PagesView::sizeHint() const
{
    const QSizeF page = report_->pageSize() * pixelsPerUnit();
    const int n = report_->pageCount();
    // One page column plus a gap on each side. The height is n times (page + gap) plus one closing
    // gap; three 1056 px pages give 3 × 1072 + 16 = 3232.
    return QSize(int(std::ceil(page.width())) + 2 * kGap, n * (int(std::ceil(page.height())) + kGap) + kGap);
}

QRect PagesView::pageRect(int page) const
{
    const QSizeF size = report_->pageSize() * pixelsPerUnit();
    const int w = int(std::ceil(size.width()));
    const int h = int(std::ceil(size.height()));
    // Centres the page when the view is wider than it, but never closer than kGap to the left
    // edge.
    const int x = std::max(kGap, (width() - w) / 2);
    return QRect(x, kGap + page * (h + kGap), w, h);
}

int PagesView::pageAt(int y) const
{
    const int h = int(std::ceil(report_->pageSize().height() * pixelsPerUnit())) + kGap;
    // Splits y at the middle of each gap, so page i spans from 8 + i × (h + 16). A y past the last
    // page, or above the first, is clamped into 0..pageCount − 1.
    return std::clamp((y - kGap / 2) / std::max(1, h), 0, std::max(0, report_->pageCount() - 1));
}

QImage PagesView::pageImage(int page)
{
    // The cache keeps at most 8 pages at the default cost of one each, so scrolling back over
    // recent pages does not repaint them.
    if (QImage *cached = cache_.object(page))
        return *cached;
    const qreal dpr = devicePixelRatioF();
    const QRect r = pageRect(page);
    // Allocated at physical pixels, with the device pixel ratio set so the painter still works in
    // logical pixels and the image stays sharp on high-density screens.
    auto *image = new QImage(r.size() * dpr, QImage::Format_RGB32);
    image->setDevicePixelRatio(dpr);
    image->fill(Qt::white);
    {
        QPainter p(image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const double s = pixelsPerUnit();
        p.scale(s, s);
        report_->paintPage(p, page);
    }
    // Counts actual renders, not cache hits; renderedPages() exposes it.
    ++rendered_;
    // The copy is taken before insert because the cache owns the image afterwards and may delete
    // it during eviction.
    const QImage copy = *image;
    cache_.insert(page, image);
    return copy;
}

void PagesView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor(128, 128, 128));
    const int n = report_->pageCount();
    if (n == 0)
        return;
    // Starts at the first page under the exposed area instead of testing every page from the top.
    const int firstPage = pageAt(event->rect().top());
    for (int i = firstPage; i < n; ++i) {
        const QRect r = pageRect(i);
        // Pages lie in order downward, so once one starts below the exposed area none of the later
        // ones can meet it.
        if (r.top() > event->rect().bottom())
            break;
        if (!r.intersects(event->rect()))
            continue;
        // A dark rectangle offset 3 px, drawn before the page, shows as a shadow on its right and
        // bottom.
        p.fillRect(r.translated(3, 3), QColor(60, 60, 60));
        p.drawImage(r.topLeft(), pageImage(i));
    }
}

PreviewWindow::PreviewWindow(std::shared_ptr<const PreparedReport> report, QWidget *parent)
    : QDialog(parent), report_(std::move(report))
{
    const Report &rep = report_->report();
    setWindowTitle(QStringLiteral("Visualização - ") + rep.documentName());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);

    const OutputOptions &opt = rep.options();
    acPrint_ = bar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("&Imprimir"));
    acPrint_->setShortcut(QKeySequence::Print);
    connect(acPrint_, &QAction::triggered, this, [this] { printWithDialog(*report_, this); });
    acSave_ = bar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Salvar &PDF"));
    acSave_->setVisible(opt.allowSaveFile);
    connect(acSave_, &QAction::triggered, this, [this] { savePdfAs(*report_, this); });
    acEmail_ = bar->addAction(QIcon::fromTheme(QStringLiteral("mail-send")), QStringLiteral("Enviar por &e-mail"));
    acEmail_->setVisible(opt.allowEmail);
    connect(acEmail_, &QAction::triggered, this, [this] { sendByEmail(*report_); });
    bar->addSeparator();

    auto *first = bar->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Primeira"));
    auto *prev = bar->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Anterior"));
    page_ = new QSpinBox(bar);
    // The range keeps a minimum of 1 even for a report with no pages, because a spin box needs a
    // non-empty range.
    page_->setRange(1, std::max(1, report_->pageCount()));
    page_->setAccessibleName(QStringLiteral("Página"));
    bar->addWidget(page_);
    pageOf_ = new QLabel(QStringLiteral(" de %1 ").arg(report_->pageCount()), bar);
    bar->addWidget(pageOf_);
    auto *next = bar->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Próxima"));
    auto *last = bar->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Última"));
    connect(first, &QAction::triggered, this, [this] { goToPage(1); });
    connect(prev, &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { goToPage(pageCount()); });
    connect(page_, &QSpinBox::editingFinished, this, [this] { goToPage(page_->value()); });
    bar->addSeparator();

    zoom_ = new QComboBox(bar);
    zoom_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int pct : {50, 75, 100, 125, 150, 200})
        zoom_->addItem(QStringLiteral("%1 %").arg(pct), pct);
    zoom_->addItem(QStringLiteral("Largura da página"), -1);
    zoom_->addItem(QStringLiteral("Página inteira"), -2);
    // Index 2 is the 100 % entry, which matches the view's starting zoom of 1.0.
    zoom_->setCurrentIndex(2);
    bar->addWidget(zoom_);
    connect(zoom_, &QComboBox::activated, this, &PreviewWindow::zoomChosen);
    bar->addSeparator();
    auto *close = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Fechar"));
    connect(close, &QAction::triggered, this, &QDialog::reject);

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_ = new PagesView(report_, scroll_);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(false);
    layout->addWidget(scroll_, 1);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::scrolled);
    scroll_->setFocus();   // arrows and Page Up/Down move through the pages
    // The whole screen even where no window manager honours "maximised".
    if (QScreen *tela = screen())
        setGeometry(tela->availableGeometry());
    else
        resize(1000, 700);
}

int PreviewWindow::pageCount() const
{
    return report_->pageCount();
}

int PreviewWindow::currentPage() const
{
    return page_->value();
}

void PreviewWindow::goToPage(int page)
{
    // Out-of-range requests, such as "previous" on page 1, stop at the first or last page.
    page = std::clamp(page, 1, std::max(1, pageCount()));
    // Puts the page's top half a gap below the viewport's top. The spin box is set afterwards
    // because the scroll triggers scrolled(), which can pick a different page near the end where
    // the scroll bar cannot reach the requested page.
    scroll_->verticalScrollBar()->setValue(view_->pageRect(page - 1).top() - kGap / 2);
    page_->setValue(page);
}

void PreviewWindow::scrolled()
{
    // The page a third of the way down the viewport counts as current; with a 900 px viewport this
    // is the scroll value plus 300.
    const int y = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 3;
    page_->setValue(view_->pageAt(y) + 1);
}

void PreviewWindow::setZoomPercent(int percent)
{
    // Page positions change with the zoom, so the current page is remembered before zooming and
    // scrolled back to afterwards.
    const int keep = currentPage();
    view_->setZoom(percent / 100.0);
    goToPage(keep);
}

void PreviewWindow::zoomChosen(int index)
{
    // Positive data is a percentage; −1 fits the page width and −2 fits the whole page.
    const int v = zoom_->itemData(index).toInt();
    if (v > 0) {
        setZoomPercent(v);
        return;
    }
    // The page's size in pixels at 100 %, so the ratio of room to page is the zoom factor
    // directly.
    const QSizeF page = report_->pageSize() * (logicalDpiX() / PreparedReport::kUnitsPerInch);
    const QSize room = scroll_->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // For example, a 1000 px viewport leaves 968 px of room; an 816 px page gives z ≈ 1.186, so
    // 118 %.
    double z = room.width() / page.width();
    if (v == -2)
        z = std::min(z, room.height() / page.height());
    // The result is floored at 10 % so a tiny viewport cannot produce a zero or unusable zoom.
    setZoomPercent(std::max(10, int(z * 100)));
}

} // namespace keva::report
