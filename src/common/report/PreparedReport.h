#pragma once

#include "common/report/Report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSizeF>
#include <map>
#include <memory>
#include <tuple>

class QPainter;

namespace keva::report {

// A report laid out over a source: which band instances go on which page and
// where. Pages are painted on demand, so a long report's first page shows
// as soon as the layout is done. Lengths are in units of 1/720 inch; fonts
// are sized in the same units, so text measures the same on every device.
// The Report and the DataSource must outlive it.
class PreparedReport {
public:
    static constexpr double kUnitsPerInch = 720.0;
    static double mm(double millimetres) { return millimetres / 25.4 * kUnitsPerInch; }

    PreparedReport(const Report &report, const DataSource &source);

    // Checks field names and lays out all pages; false and a message when
    // the description names a field the source lacks.
    // The progress counts rows twice (measured, then placed); with it
    // answering false, run stops and returns false with an empty message.
    bool run(QString *error, const Progress &progress = {});

    int pageCount() const { return int(pages_.size()); }
    QSizeF pageSize() const { return pageSize_; }   // units
    QPageLayout::Orientation orientation() const { return report_.orientation(); }
    const Report &report() const { return report_; }
    const DataSource &source() const { return source_; }
    QDateTime printedAt() const { return printedAt_; }

    // Paints a page (0-based) with the painter's coordinates in units and the
    // origin at the paper's top-left corner.
    void paintPage(QPainter &painter, int page) const;
    // Sets the painter's scale for a device of the given resolution.
    static void scaleToDevice(QPainter &painter, double dotsPerInch);

private:
    friend class Context;

    enum class Kind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    struct Placed {
        const Band *band;
        Kind kind;
        int row, first, last;
        double y, height;
    };
    struct Page {
        std::vector<Placed> items;
        int firstRow = -1, lastRow = -1;
    };
    struct Segment {
        int first, last;
        std::vector<Segment> children;
        double height = 0;
        double lead = 0;     // header and first line: what must fit to start the group
    };
    struct Fonts {
        QFont font;
        QFontMetricsF metrics;
        // Widths of texts already measured: a long list repeats its
        // situations, destinations and names, and shaping is the costly part.
        mutable QHash<QString, double> widths;
        double width(const QString &text) const;
    };
    struct CellBox { double x, width; };

    // Band evaluation.
    QVariant cellValue(const Cell &c, const Context &ctx) const;
    QString cellText(const Cell &c, const Context &ctx) const;
    const Fonts &fontFor(const Band &b, const Cell &c) const;
    const Fonts &fontOf(double pt, bool bold, bool italic) const;
    CellBox boxOf(const Cell &c) const;
    std::vector<double> lineHeights(const Band &b, const Context &ctx) const;
    double cellHeight(const Band &b, const Cell &c, const Context &ctx) const;
    double bandHeight(const Band &b, const Context &ctx) const;
    double bandHeightAt(const Band &b, int row, int first, int last) const;
    bool bandIsConstant(const Band &b) const;
    Context contextFor(int row, int first, int last, int page) const;
    void paintBand(QPainter &p, const Placed &pl, int page) const;
    double textHeight(const QString &text, const Fonts &f, double width) const;

    // Layout.
    QVariant groupKey(int level, int row) const;
    void buildSegments(int level, int first, int last, std::vector<Segment> &out);
    void measureSegments(int level, std::vector<Segment> &segs);
    void newPage();
    void place(const Band *band, Kind kind, int row, int first, int last, double height, double keepWithNext = 0);
    void placeSegments(int level, const std::vector<Segment> &segs);
    double bodyTop(int pageIndex) const;
    bool checkFields(QString *error) const;
    bool advance(int rows);

    const Report &report_;
    const DataSource &source_;
    QDateTime printedAt_;
    QSizeF pageSize_;
    double left_ = 0, top_ = 0, width_ = 0, bottomLimit_ = 0;
    std::vector<double> colX_, colW_;
    Band title_, pageHeader_, detail_;
    std::vector<int> groupField_;
    std::vector<Page> pages_;
    std::vector<double> detailHeight_;
    double titleHeight_ = 0, pageHeaderHeight_ = 0, pageFooterHeight_ = 0;
    double y_ = 0;
    Progress progress_;
    int done_ = 0, total_ = 0, nextReport_ = 0;
    bool cancelled_ = false;
    mutable std::map<std::tuple<int, bool, bool>, std::unique_ptr<Fonts>> fonts_;
    mutable QHash<QString, int> fieldIndex_;
    mutable std::map<const Band *, double> constantHeight_;
};

} // namespace keva::report
