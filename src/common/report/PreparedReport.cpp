/*
 * Lays out a Report over a DataSource as pages of placed bands, then paints those pages. The
 * constructor turns A4 paper and the margins into layout units, splits the printable width among
 * the columns by weight, and builds the title, page-header and detail bands from the report's
 * title lines and columns plus the report's own cells. run() checks the fields, measures every
 * band, splits the rows into nested runs of equal group keys and places bands top to bottom,
 * opening a page when one does not fit. paintPage() then draws a page from what run() placed, so
 * run() must come first. Context hands cells the row values, range sums, variables and page
 * numbers.
 */
#include "common/report/PreparedReport.h"

#include "common/report/Format.h"
#include "common/values/DataHora.h"
#include "common/values/Money.h"

#include <QPageSize>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace keva::report {

namespace {

constexpr double kHPad = 22;        // text inset from a cell's sides
constexpr double kVPad = 6;         // band inset at top and bottom
constexpr double kRuleSpace = 10;   // room taken by a rule
// Pen width of a rule, in layout units.
constexpr double kRuleWidth = 5;
// Tolerance for comparing y positions, so that rounding does not push a band that exactly fits
// onto the next page.
constexpr double kEps = 0.01;

// Equality of group keys: two nulls match, and null never matches a value; Money compares by
// amount; if either side is a string, both are compared as formatted text, so values that print
// alike fall in one group.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.metaType() == QMetaType::fromType<Money>() && b.metaType() == QMetaType::fromType<Money>())
        return a.value<Money>() == b.value<Money>();
    if (a.metaType() == QMetaType::fromType<QString>() || b.metaType() == QMetaType::fromType<QString>())
        return formatValue(a) == formatValue(b);
    return a == b;
}

// Lines of a text broken to a width, at word boundaries, or anywhere for a
// word longer than the width.
QStringList breakLines(const QString &text, const QFont &font, double width)
{
    QStringList out;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &para : paragraphs) {
        // An empty paragraph still yields one blank line, so blank lines count toward the height.
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // A cell narrower than its padding still gets a positive width, so the layout keeps
            // making lines.
            line.setLineWidth(std::max(1.0, width));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine l = layout.lineAt(i);
            QString s = para.mid(l.textStart(), l.textLength());
            // Trailing spaces left at a break are dropped so that they are not drawn or measured.
            while (!s.isEmpty() && s.back().isSpace())
                s.chop(1);
            out << s;
        }
    }
    return out;
}

// Strips trailing whitespace so that right and centre alignment use the visible width.
QString trimmedRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

// ---------------------------------------------------------------- Context

QVariant Context::value(const QString &field) const
{
    // No report, or no current row (-1 for page footers and empty lists), gives a null value.
    if (!rep_ || row_ < 0)
        return {};
    // The case-folded index filled by run() is tried first; a name missing from it falls back to
    // the source's own lookup.
    const auto it = rep_->fieldIndex_.constFind(field.toCaseFolded());
    const int f = it != rep_->fieldIndex_.cend() ? *it : rep_->source_.fieldIndex(field);
    return f < 0 ? QVariant() : rep_->source_.value(row_, f);
}

// Adds a field over rows first_..last_. Money is added as raw amounts, doubles and floats as
// reals, other numbers as integers, and strings that parse as Money as amounts. Nulls, invalid
// values and unparsable strings are skipped, and an unknown field gives integer 0.
QVariant Context::sum(const QString &field) const
{
    if (!rep_)
        return {};
    const int f = rep_->source_.fieldIndex(field);
    __int128 money = 0; // ten-thousandths, wide enough for any number of rows
    qint64 whole = 0;
    double real = 0;
    bool anyMoney = false, anyReal = false;
    for (int r = first_; f >= 0 && r <= last_; ++r) {
        const QVariant v = rep_->source_.value(r, f);
        if (v.isNull() || !v.isValid())
            continue;
        if (v.metaType() == QMetaType::fromType<Money>()) {
            money += v.value<Money>().raw();
            anyMoney = true;
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            real += v.toDouble();
            anyReal = true;
        } else if (isNumeric(v)) {
            whole += v.toLongLong();
        } else if (const auto m = Money::parse(v.toString())) {
            money += m->raw();
            anyMoney = true;
        }
    }
    // Any amount makes the result Money: integers are scaled into raw units and added exactly, and
    // the real part is added once at the end.
    if (anyMoney) {
        const __int128 exato = money + __int128(whole) * Money::Scale;
        try {
            return QVariant::fromValue(Money::fromRaw(divRoundHalfEven(exato, 1)) + Money::fromDouble(real));
        } catch (const ErroDinheiro &) {
            // Beyond what an amount holds: the nearest real, never a wrapped amount.
            return double(exato) / Money::Scale + real;
        }
    }
    // With no amounts, any real makes the result a double that includes the integers.
    if (anyReal)
        return real + double(whole);
    // Only integers, or no values at all, gives a qint64.
    return whole;
}

QVariant Context::variable(const QString &name) const
{
    return rep_ ? rep_->report_.variable(name) : QVariant();
}

// printedAt_ is taken once, in the constructor, so every page and cell shows the same moment.
QDateTime Context::printedAt() const
{
    return rep_ ? rep_->printedAt_ : QDateTime();
}

// ---------------------------------------------------------- PreparedReport

PreparedReport::PreparedReport(const Report &report, const DataSource &source)
    : report_(report), source_(source), printedAt_(agora())
{
    // A4 size in millimetres, swapped for landscape, then converted to layout units.
    QSizeF paper = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    if (report.orientation() == QPageLayout::Landscape)
        paper.transpose();
    pageSize_ = QSizeF(mm(paper.width()), mm(paper.height()));
    const QMarginsF m = report.marginsMm();
    left_ = mm(m.left());
    top_ = mm(m.top());
    // Printable width between the left and right margins.
    width_ = pageSize_.width() - mm(m.left()) - mm(m.right());
    // Lowest y a band may reach; run() later takes the page footer's height off this.
    bottomLimit_ = pageSize_.height() - mm(m.bottom());

    const auto &cols = report.columns();
    // Negative weights count as zero both here and in each share.
    double total = 0;
    for (const Column &c : cols)
        total += std::max(0.0, c.weight);
    double x = 0;
    for (const Column &c : cols) {
        // Each column gets its share of the width, e.g. weights 1 and 3 over 800 units give widths
        // 200 and 600 at x 0 and 200. When every weight is zero, every column has width 0.
        const double w = total > 0 ? width_ * std::max(0.0, c.weight) / total : 0;
        colX_.push_back(x);
        colW_.push_back(w);
        x += w;
    }

    // The title band: the run-time lines, then the band's own cells.
    title_ = report.title();
    // The report's title cells are re-added below the generated title lines.
    title_.cells.clear();
    const QStringList lines = report.titleLines();
    for (int i = 0; i < lines.size(); ++i)
        title_.add(Cell::label(lines[i]).atMm(0).center().wrapped().strong().size(i == 0 ? 13 : 10).onLine(i));
    for (Cell c : report.title().cells) {
        c.line += int(lines.size());
        title_.add(std::move(c));
    }

    pageHeader_ = report.pageHeader();
    pageHeader_.cells.clear();
    // One label per column carrying the column's title and alignment, followed by the report's own
    // header cells.
    for (std::size_t i = 0; i < cols.size(); ++i) {
        Cell c = Cell::label(cols[i].title).at(int(i));
        c.align = cols[i].align;
        pageHeader_.add(std::move(c));
    }
    for (const Cell &c : report.pageHeader().cells)
        pageHeader_.add(c);

    detail_ = report.detail();
    detail_.cells.clear();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        // A column without a field stays blank in the detail band.
        if (cols[i].field.isEmpty())
            continue;
        Cell c = Cell::field(cols[i].field, cols[i].format).at(int(i));
        c.align = cols[i].align;
        c.wrap = cols[i].wrap;
        c.blankWhenZero = cols[i].blankWhenZero;
        detail_.add(std::move(c));
    }
    for (const Cell &c : report.detail().cells)
        detail_.add(c);
}

// Collects each field named by a Field or Sum cell in any band, and each group field, that the
// source does not know, listing every name once. Groups with a key function need no field.
bool PreparedReport::checkFields(QString *error) const
{
    auto known = [&](const QString &name) { return source_.fieldIndex(name) >= 0; };
    QStringList missing;
    auto checkBand = [&](const Band &b) {
        for (const Cell &c : b.cells) {
            if ((c.kind == Cell::Kind::Field || c.kind == Cell::Kind::Sum) && !known(c.text) && !missing.contains(c.text))
                missing << c.text;
        }
    };
    // Title, page header and detail are the bands built by the constructor; summary and page
    // footer are the report's own.
    for (const Band *b : {&title_, &pageHeader_, &detail_, &report_.summary(), &report_.pageFooter()})
        checkBand(*b);
    for (const Group &g : report_.groups()) {
        checkBand(g.header);
        checkBand(g.footer);
        if (!g.key && !known(g.field) && !missing.contains(g.field))
            missing << g.field;
    }
    if (missing.isEmpty())
        return true;
    if (error) {
        *error = QStringLiteral("O relatório \"%1\" usa campos que a lista não tem: %2")
                     .arg(report_.documentName(), missing.join(QStringLiteral(", ")));
    }
    return false;
}

// Counts finished rows and calls the progress callback at most once every 500 rows. Once the
// callback answers false, cancelled_ stays set until run() resets it. Example: from 0, adding 1
// reports at 1 and sets the next report for 501.
bool PreparedReport::advance(int rows)
{
    done_ += rows;
    if (!progress_ || cancelled_ || done_ < nextReport_)
        return !cancelled_;
    nextReport_ = done_ + 500;
    if (!progress_(done_, total_))
        cancelled_ = true;
    return !cancelled_;
}

bool PreparedReport::run(QString *error, const Progress &progress)
{
    if (!checkFields(error))
        return false;
    progress_ = progress;
    cancelled_ = false;
    done_ = nextReport_ = 0;
    // Two passes count: measuring rows, then placing detail rows (place() advances one per detail
    // row).
    total_ = 2 * source_.rowCount();
    // For field names differing only by case, the first field keeps the key.
    for (int f = 0; f < source_.fieldCount(); ++f) {
        const QString key = source_.fieldName(f).toCaseFolded();
        if (!fieldIndex_.contains(key))
            fieldIndex_.insert(key, f);
    }
    // -1 marks a group whose key comes from its key function.
    for (const Group &g : report_.groups())
        groupField_.push_back(g.key ? -1 : source_.fieldIndex(g.field));

    const int n = source_.rowCount();
    // The title is measured with row 0 and the range of all rows, so sums in it cover the whole
    // list; -1 is used when the list is empty.
    titleHeight_ = title_.visible ? bandHeightAt(title_, n > 0 ? 0 : -1, 0, n - 1) : 0;
    if (pageHeader_.cells.empty())
        pageHeader_.visible = false;   // no columns, nothing to repeat
    pageHeaderHeight_ = pageHeader_.visible ? bandHeightAt(pageHeader_, n > 0 ? 0 : -1, 0, n - 1) : 0;
    pageFooterHeight_ = report_.pageFooter().visible ? bandHeightAt(report_.pageFooter(), -1, 0, -1) : 0;
    // The footer's space is removed from the body area on every page.
    bottomLimit_ -= pageFooterHeight_;

    detailHeight_.assign(std::size_t(n), 0.0);
    if (detail_.visible) {
        // A band whose height cannot depend on the row is measured once on row 0; otherwise each
        // row is measured, with progress.
        if (bandIsConstant(detail_)) {
            const double h = n > 0 ? bandHeightAt(detail_, 0, 0, 0) : 0;
            std::fill(detailHeight_.begin(), detailHeight_.end(), h);
        } else {
            for (int r = 0; r < n; ++r) {
                detailHeight_[std::size_t(r)] = bandHeightAt(detail_, r, r, r);
                if (!advance(1))
                    break;
            }
        }
    }
    // Brings the count to n after the measuring pass, even when no row was measured one by one. A
    // cancel returns false with an empty error, so cancelling is not treated as a failure.
    if (cancelled_ || !advance(n - done_)) {
        if (error)
            error->clear();
        return false;
    }

    std::vector<Segment> segments;
    if (!report_.groups().empty() && n > 0) {
        buildSegments(0, 0, n - 1, segments);
        measureSegments(0, segments);
    }

    pages_.clear();
    newPage();
    if (n > 0) {
        // Without groups, rows are placed in order; rows of height 0 (hidden detail) take no
        // space.
        if (segments.empty()) {
            for (int r = 0; r < n; ++r) {
                if (detailHeight_[std::size_t(r)] > 0)
                    place(&detail_, Kind::Detail, r, r, r, detailHeight_[std::size_t(r)]);
            }
        } else {
            placeSegments(0, segments);
        }
    }
    if (cancelled_) {
        if (error)
            error->clear();
        return false;
    }
    const Band &summary = report_.summary();
    // The summary follows the last row with the whole list as its range, only if it has cells or a
    // minimum height.
    if (summary.visible && (!summary.cells.empty() || summary.minHeightMm > 0))
        place(&summary, Kind::Summary, n - 1, 0, n - 1, bandHeightAt(summary, n - 1, 0, n - 1));
    return true;
}

// A key function sees a context for that single row; otherwise the group's field is read from the
// row.
QVariant PreparedReport::groupKey(int level, int row) const
{
    const Group &g = report_.groups()[std::size_t(level)];
    if (g.key)
        return g.key(contextFor(row, row, row, 0));
    return source_.value(row, groupField_[std::size_t(level)]);
}

// Splits rows first..last into runs of consecutive equal keys and recurses into each run for the
// next level. Rows are not sorted, so keys A A B A give three runs: 0-1, 2 and 3. The loop runs to
// last + 1 to close the final run.
void PreparedReport::buildSegments(int level, int first, int last, std::vector<Segment> &out)
{
    if (level >= int(report_.groups().size()))
        return;
    int start = first;
    QVariant key = groupKey(level, first);
    for (int r = first + 1; r <= last + 1; ++r) {
        QVariant next;
        if (r <= last) {
            next = groupKey(level, r);
            if (sameKey(next, key))
                continue;
        }
        Segment s{start, r - 1, {}, 0, 0};
        buildSegments(level + 1, start, r - 1, s.children);
        out.push_back(std::move(s));
        start = r;
        key = next;
    }
}

// Sets each segment's height (header + body + footer) and its lead (header plus the first detail
// row, or plus the first child's lead). For example, a 40-unit header over a child with lead 30
// gives lead 70.
void PreparedReport::measureSegments(int level, std::vector<Segment> &segs)
{
    const Group &g = report_.groups()[std::size_t(level)];
    const bool innermost = level + 1 >= int(report_.groups().size());
    for (Segment &s : segs) {
        const double header = g.header.visible ? bandHeightAt(g.header, s.first, s.first, s.last) : 0;
        const double footer = g.footer.visible ? bandHeightAt(g.footer, s.last, s.first, s.last) : 0;
        double body = 0, firstLine = 0;
        if (innermost) {
            for (int r = s.first; r <= s.last; ++r)
                body += detailHeight_[std::size_t(r)];
            firstLine = detailHeight_[std::size_t(s.first)];
        } else {
            measureSegments(level + 1, s.children);
            for (const Segment &c : s.children)
                body += c.height;
            firstLine = s.children.empty() ? 0 : s.children.front().lead;
        }
        s.height = header + body + footer;
        s.lead = header + firstLine;
    }
}

// Top of the body area: below the margin, below the title on the first page only, and below the
// page header on every page.
double PreparedReport::bodyTop(int pageIndex) const
{
    return top_ + (pageIndex == 0 ? titleHeight_ : 0) + pageHeaderHeight_;
}

void PreparedReport::newPage()
{
    pages_.emplace_back();
    y_ = bodyTop(int(pages_.size()) - 1);
}

// Starts a new page when the band plus keepWithNext does not fit. A band at the top of a page is
// always placed, so an oversized band overflows rather than opening empty pages forever.
void PreparedReport::place(const Band *band, Kind kind, int row, int first, int last, double height, double keepWithNext)
{
    const bool atTop = y_ <= bodyTop(int(pages_.size()) - 1) + kEps;
    if (!atTop && y_ + height + keepWithNext > bottomLimit_ + kEps)
        newPage();
    Page &page = pages_.back();
    page.items.push_back({band, kind, row, first, last, y_, height});
    // Detail rows record each page's first and last row, which the page header and footer contexts
    // use.
    if (kind == Kind::Detail) {
        if (page.firstRow < 0)
            page.firstRow = row;
        page.lastRow = row;
        advance(1);
    }
    y_ += height;
}

void PreparedReport::placeSegments(int level, const std::vector<Segment> &segs)
{
    const Group &g = report_.groups()[std::size_t(level)];
    const bool innermost = level + 1 >= int(report_.groups().size());
    // Body height on any page after the first.
    const double fullBody = bottomLimit_ - bodyTop(1);
    for (const Segment &s : segs) {
        if (cancelled_)
            return;
        const bool atTop = y_ <= bodyTop(int(pages_.size()) - 1) + kEps;
        // keepTogether moves a segment to a fresh page only when it misses here but would fit on a
        // full page; a taller segment just flows.
        if (g.keepTogether && !atTop && y_ + s.height > bottomLimit_ + kEps && s.height <= fullBody + kEps)
            newPage();
        if (g.header.visible) {
            const double h = bandHeightAt(g.header, s.first, s.first, s.last);
            // Passes the first following line's height as keepWithNext, so a header never sits
            // alone at a page bottom.
            place(&g.header, Kind::GroupHeader, s.first, s.first, s.last, h, s.lead - h);
        }
        if (innermost) {
            for (int r = s.first; r <= s.last; ++r) {
                if (detailHeight_[std::size_t(r)] > 0)
                    place(&detail_, Kind::Detail, r, r, r, detailHeight_[std::size_t(r)]);
            }
        } else {
            placeSegments(level + 1, s.children);
        }
        if (g.footer.visible)
            place(&g.footer, Kind::GroupFooter, s.last, s.first, s.last, bandHeightAt(g.footer, s.last, s.first, s.last));
    }
}

// ------------------------------------------------------------- bands

Context PreparedReport::contextFor(int row, int first, int last, int page) const
{
    Context c;
    c.rep_ = this;
    c.row_ = row;
    c.first_ = first;
    c.last_ = last;
    c.page_ = page + 1;
    c.pageCount_ = pageCount();
    return c;
}

// Fonts are cached by size in tenths of a point (9.5 pt gives 95, never below 1) plus bold and
// italic. Each entry is built once and held by unique_ptr, so the returned reference stays valid
// as the cache grows.
const PreparedReport::Fonts &PreparedReport::fontOf(double pt, bool bold, bool italic) const
{
    const int px = std::max(1, int(std::lround(pt * 10)));
    auto &slot = fonts_[{px, bold, italic}];
    if (!slot) {
        QFont f;
        f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
        f.setPixelSize(px);
        f.setBold(bold);
        f.setItalic(italic);
        f.setHintingPreference(QFont::PreferNoHinting);
        slot = std::make_unique<Fonts>(Fonts{f, QFontMetricsF(f), {}});
    }
    return *slot;
}

const PreparedReport::Fonts &PreparedReport::fontFor(const Band &b, const Cell &c) const
{
    // Size comes from the cell, else the band, else the report. Bold comes from the cell or the
    // band, italic from the cell only.
    const double pt = c.sizePt > 0 ? c.sizePt : (b.fontPt > 0 ? b.fontPt : report_.fontSize());
    return fontOf(pt, c.bold || b.bold, c.italic);
}

// A column cell starts at its column, clamped to the last, and spans at least one column, cut off
// at the last. With widths 100, 200 and 300, column 1 spanning 5 gives x 100 and width 500. Any
// other cell uses xMm, and widthMm or else the rest of the printable width.
PreparedReport::CellBox PreparedReport::boxOf(const Cell &c) const
{
    if (c.col >= 0 && !colX_.empty()) {
        const int from = std::min(c.col, int(colX_.size()) - 1);
        const int to = std::min(from + std::max(1, c.span), int(colX_.size()));
        double w = 0;
        for (int i = from; i < to; ++i)
            w += colW_[std::size_t(i)];
        return {colX_[std::size_t(from)], w};
    }
    const double x = mm(c.xMm);
    return {x, c.widthMm > 0 ? mm(c.widthMm) : std::max(0.0, width_ - x)};
}

QVariant PreparedReport::cellValue(const Cell &c, const Context &ctx) const
{
    switch (c.kind) {
    case Cell::Kind::Text: return c.text;
    case Cell::Kind::Field: return ctx.value(c.text);
    case Cell::Kind::Sum: return ctx.sum(c.text);
    case Cell::Kind::Count: return ctx.count();
    case Cell::Kind::Calc: return c.calc ? c.calc(ctx) : QVariant();
    case Cell::Kind::Variable: return report_.variable(c.text);
    case Cell::Kind::PageNumber:
        // Filled per page from the context passed in.
        return QStringLiteral("Página %1 de %2").arg(ctx.page()).arg(ctx.pageCount());
    case Cell::Kind::PrintDateTime: return printedAt_;
    // Images are drawn from the cell's picture, not from a value.
    case Cell::Kind::Image: return {};
    }
    return {};
}

// Text and page-number cells skip formatting; a non-wrapping cell has its newlines turned into
// spaces so it stays one line.
QString PreparedReport::cellText(const Cell &c, const Context &ctx) const
{
    if (c.kind == Cell::Kind::Text || c.kind == Cell::Kind::PageNumber)
        return cellValue(c, ctx).toString();
    QString s = formatValue(cellValue(c, ctx), c.format, c.blankWhenZero);
    if (!c.wrap)
        s.replace(u'\n', u' ');
    return s;
}

// Memoises text widths; past 100000 entries the whole cache is dropped to bound memory.
double PreparedReport::Fonts::width(const QString &text) const
{
    const auto it = widths.constFind(text);
    if (it != widths.cend())
        return *it;
    if (widths.size() > 100000)
        widths.clear();
    const double w = metrics.horizontalAdvance(text);
    widths.insert(text, w);
    return w;
}

// A single line that fits is one line spacing; otherwise the count of broken lines, at least one,
// times the spacing.
double PreparedReport::textHeight(const QString &text, const Fonts &f, double width) const
{
    const double line = f.metrics.lineSpacing();
    if (!text.contains(u'\n') && f.width(text) <= width)
        return line;
    return line * double(std::max<qsizetype>(1, breakLines(text, f.font, width).size()));
}

// Images take their set height. Wrapping cells and multi-line labels are measured inside the box
// minus padding on both sides. No cell is shorter than heightMm.
double PreparedReport::cellHeight(const Band &b, const Cell &c, const Context &ctx) const
{
    if (c.kind == Cell::Kind::Image)
        return mm(c.heightMm);
    const Fonts &f = fontFor(b, c);
    double h = f.metrics.lineSpacing();
    if (c.wrap || (c.kind == Cell::Kind::Text && c.text.contains(u'\n')))
        h = textHeight(cellText(c, ctx), f, boxOf(c).width - 2 * kHPad);
    return std::max(h, mm(c.heightMm));
}

// Only a wrapping cell other than plain text can change height from row to row.
bool PreparedReport::bandIsConstant(const Band &b) const
{
    for (const Cell &c : b.cells) {
        if (c.wrap && c.kind != Cell::Kind::Text)
            return false;
    }
    return true;
}

// A band has as many lines as its highest line index plus one, and each line takes its tallest
// cell. Cells with topMm set are placed absolutely and skipped here. An empty line gets the band
// font's line spacing.
std::vector<double> PreparedReport::lineHeights(const Band &b, const Context &ctx) const
{
    int lines = 1;
    for (const Cell &c : b.cells)
        lines = std::max(lines, c.line + 1);
    std::vector<double> h(std::size_t(lines), 0.0);
    const double baseLine = fontOf(b.fontPt > 0 ? b.fontPt : report_.fontSize(), b.bold, false).metrics.lineSpacing();
    for (const Cell &c : b.cells) {
        if (c.topMm >= 0)
            continue;
        double &slot = h[std::size_t(std::max(0, c.line))];
        slot = std::max(slot, cellHeight(b, c, ctx));
    }
    for (double &v : h) {
        if (v <= 0)
            v = baseLine;
    }
    return h;
}

// Adds spacing, padding and rules to the line heights, or to the bottom of the deepest absolute
// cell if that is lower, never below minHeightMm.
double PreparedReport::bandHeight(const Band &b, const Context &ctx) const
{
    double h = mm(b.spaceBeforeMm) + mm(b.spaceAfterMm) + 2 * kVPad;
    if (b.ruleAbove)
        h += kRuleSpace;
    if (b.ruleBelow)
        h += kRuleSpace;
    double lines = 0;
    for (double v : lineHeights(b, ctx))
        lines += v;
    for (const Cell &c : b.cells) {
        if (c.topMm >= 0)
            lines = std::max(lines, mm(c.topMm) + cellHeight(b, c, ctx));
    }
    return std::max(h + lines, mm(b.minHeightMm));
}

// Heights of constant bands are cached by band address, so the first measurement serves every
// later row.
double PreparedReport::bandHeightAt(const Band &b, int row, int first, int last) const
{
    const bool constant = bandIsConstant(b);
    if (constant) {
        const auto it = constantHeight_.find(&b);
        if (it != constantHeight_.end())
            return it->second;
    }
    const double h = bandHeight(b, contextFor(row, first, last, 0));
    if (constant)
        constantHeight_[&b] = h;
    return h;
}

// Maps layout units to device dots, given kUnitsPerInch layout units per inch.
void PreparedReport::scaleToDevice(QPainter &painter, double dotsPerInch)
{
    const double s = dotsPerInch / kUnitsPerInch;
    painter.scale(s, s);
}

// Draws a band from pl.y down: space before, the rule above centred in its space, padding, then
// the lines in order. The rule below is measured up from the band's placed bottom, so it stays at
// the bottom when minHeightMm made the band taller.
void PreparedReport::paintBand(QPainter &p, const Placed &pl, int page) const
{
    const Band &b = *pl.band;
    const Context ctx = contextFor(pl.row, pl.first, pl.last, page);
    const std::vector<double> heights = lineHeights(b, ctx);
    double y = pl.y + mm(b.spaceBeforeMm);
    QPen rule(Qt::black, kRuleWidth);
    if (b.ruleAbove) {
        p.setPen(rule);
        p.drawLine(QPointF(left_, y + kRuleSpace / 2), QPointF(left_ + width_, y + kRuleSpace / 2));
        y += kRuleSpace;
    }
    y += kVPad;
    const double contentTop = y;
    std::vector<double> lineTop(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        lineTop[i] = y;
        y += heights[i];
    }
    if (b.ruleBelow) {
        p.setPen(rule);
        const double ry = pl.y + pl.height - mm(b.spaceAfterMm) - kRuleSpace / 2;
        p.drawLine(QPointF(left_, ry), QPointF(left_ + width_, ry));
    }
    p.setPen(Qt::black);
    for (const Cell &c : b.cells) {
        const CellBox box = boxOf(c);
        // Absolute cells start topMm below the content top; the others start at their line's top.
        const double top = c.topMm >= 0 ? contentTop + mm(c.topMm) : lineTop[std::size_t(std::max(0, c.line))];
        if (c.kind == Cell::Kind::Image) {
            if (c.image.isNull())
                continue;
            QSizeF size = c.image.size();
            // Images are scaled to fit the box width and heightMm, keeping their aspect ratio,
            // then aligned inside the box.
            size.scale(box.width, mm(c.heightMm), Qt::KeepAspectRatio);
            double x = left_ + box.x;
            if (c.align == Align::Right)
                x += box.width - size.width();
            else if (c.align == Align::Center)
                x += (box.width - size.width()) / 2;
            p.drawImage(QRectF(QPointF(x, top), size), c.image);
            continue;
        }
        const QString text = cellText(c, ctx);
        if (text.isEmpty())
            continue;
        const Fonts &f = fontFor(b, c);
        p.setFont(f.font);
        const double inner = box.width - 2 * kHPad;
        const bool multi = c.wrap || (c.kind == Cell::Kind::Text && text.contains(u'\n'));
        QStringList lines;
        // Text is broken only when it is multi-line and either has newlines or is too wide; a
        // single line that is too wide ends in an ellipsis.
        if (multi && (text.contains(u'\n') || f.metrics.horizontalAdvance(text) > inner))
            lines = breakLines(text, f.font, inner);
        else
            lines << (f.metrics.horizontalAdvance(text) > inner ? f.metrics.elidedText(text, Qt::ElideRight, inner) : text);
        double baseline = top + f.metrics.ascent();
        for (const QString &raw : lines) {
            // Each line is aligned on its own, after trailing spaces are removed.
            const QString line = trimmedRight(raw);
            const double w = f.metrics.horizontalAdvance(line);
            double x = left_ + box.x + kHPad;
            if (c.align == Align::Right)
                x = left_ + box.x + box.width - kHPad - w;
            else if (c.align == Align::Center)
                x = left_ + box.x + (box.width - w) / 2;
            p.drawText(QPointF(x, baseline), line);
            baseline += f.metrics.lineSpacing();
        }
    }
}

void PreparedReport::paintPage(QPainter &painter, int page) const
{
    // Page numbers outside the placed pages draw nothing.
    if (page < 0 || page >= pageCount())
        return;
    const Page &pg = pages_[std::size_t(page)];
    const int n = source_.rowCount();
    // The title appears only on the first page, and the page header sits below it there.
    if (page == 0 && title_.visible)
        paintBand(painter, {&title_, Kind::Title, n > 0 ? 0 : -1, 0, n - 1, top_, titleHeight_}, page);
    if (pageHeader_.visible) {
        const double y = top_ + (page == 0 ? titleHeight_ : 0);
        // The page header's context spans the page's detail rows (-1 on a page with none).
        paintBand(painter, {&pageHeader_, Kind::PageHeader, pg.firstRow, pg.firstRow, pg.lastRow, y, pageHeaderHeight_}, page);
    }
    for (const Placed &pl : pg.items)
        paintBand(painter, pl, page);
    if (report_.pageFooter().visible) {
        // The footer is drawn at bottomLimit_, which run() already reduced by the footer height,
        // so it fills the space just above the bottom margin.
        paintBand(painter, {&report_.pageFooter(), Kind::PageFooter, pg.lastRow, pg.firstRow, pg.lastRow,
                            bottomLimit_, pageFooterHeight_}, page);
    }
}

} // namespace keva::report
