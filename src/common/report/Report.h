#pragma once

#include "common/report/DataSource.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace keva::report {

class Context;
using Expr = std::function<QVariant(const Context &)>;

// Told how far a long piece of work is (done of total); answering false
// stops it (the user cancelled).
using Progress = std::function<bool(int done, int total)>;

enum class Align { Left, Center, Right };

// One printed thing inside a band: a text, a field of the current row, a sum
// or count over the band's rows, a computed value, a run-time variable, the
// page description, the print date, or a picture. It sits on one line of
// its band (or at top() millimetres below the band's top, for forms), across
// report columns [col, col + span) or at an absolute place in millimetres
// from the left margin.
struct Cell {
    enum class Kind { Text, Field, Sum, Count, Calc, Variable, PageNumber, PrintDateTime, Image };

    Kind kind = Kind::Text;
    QString text;        // literal text, field name or variable name
    QString format;      // display mask (Format.h)
    Expr calc;
    QImage image;

    int col = -1;
    int span = 1;
    double xMm = 0;
    double widthMm = 0;  // 0: to the right margin
    int line = 0;
    double topMm = -1;   // >= 0: placed this far below the band's top instead of on a line
    Align align = Align::Left;
    bool wrap = false;
    bool blankWhenZero = false;
    bool bold = false;
    bool italic = false;
    double sizePt = 0;   // 0: the band's size
    double heightMm = 0; // pictures; otherwise the least height of the line

    static Cell label(const QString &text);
    static Cell field(const QString &name, const QString &format = {});
    static Cell sum(const QString &name, const QString &format = {});
    static Cell count(const QString &format = QStringLiteral("#,0;-#,0"));
    static Cell computed(Expr calc, const QString &format = {});
    static Cell variable(const QString &name, const QString &format = {});
    static Cell pageNumber();      // "Página X de Y"
    static Cell printDateTime();   // "dd/mm/yyyy hh:nn:ss" of the run
    static Cell picture(const QImage &image, double heightMm);

    Cell &at(int column, int columns = 1) { col = column; span = columns; return *this; }
    Cell &atMm(double x, double width = 0) { col = -1; xMm = x; widthMm = width; return *this; }
    Cell &onLine(int n) { line = n; return *this; }
    Cell &top(double mm) { topMm = mm; return *this; }
    Cell &right() { align = Align::Right; return *this; }
    Cell &center() { align = Align::Center; return *this; }
    Cell &wrapped() { wrap = true; return *this; }
    Cell &blankZero() { blankWhenZero = true; return *this; }
    Cell &strong() { bold = true; return *this; }
    Cell &size(double pt) { sizePt = pt; return *this; }
    Cell &mask(const QString &f) { format = f; return *this; }
};

struct Band {
    std::vector<Cell> cells;
    bool visible = true;
    bool ruleAbove = false;
    bool ruleBelow = false;
    double fontPt = 0;          // 0: the report's size
    bool bold = false;          // default weight of its cells
    double minHeightMm = 0;
    double spaceBeforeMm = 0;
    double spaceAfterMm = 0;

    Band &add(Cell c) { cells.push_back(std::move(c)); return *this; }
};

// Breaks whenever its key changes from one row to the next (within the
// enclosing group). Header before the group's rows, footer after them; sums
// and counts in either cover the group's rows.
struct Group {
    QString field;   // key = this field's value ...
    Expr key;        // ... or this, when set
    Band header;
    Band footer;
    bool keepTogether = true;   // start on a new page when it fits on one but not here
};

// A column of the list: its title in the page header and its field in the
// detail line, with the column's place given as a share of the page width.
struct Column {
    Column(QString title, QString field, double weight = 1, Align align = Align::Left, QString format = {})
        : title(std::move(title)), field(std::move(field)), weight(weight), align(align), format(std::move(format)) {}

    QString title;     // "\n" stacks titles ("Correntista\nDestino")
    QString field;     // empty: no detail cell
    double weight = 1;
    Align align = Align::Left;
    QString format;
    bool wrap = false;
    bool blankWhenZero = false;

    Column &wrapped() { wrap = true; return *this; }
    Column &blankZero() { blankWhenZero = true; return *this; }
};

// What ConfiguraRelatorio sets before a report is shown or printed.
struct OutputOptions {
    bool allowSaveFile = false;      // "Salvar PDF" offered
    bool keepPrinterSettings = false;
    bool allowEmail = false;
    QString emailSubject;
    QString emailAttachmentName;     // file name without ".pdf"; empty: the document name
    bool openPdfAfterSave = false;
    QString pdfAuthor;
    QString pdfTitle;
};

class PreparedReport;

// A report description: bands, groups, columns and formats. A screen keeps
// one, sets its run-time texts and variables, then previews, prints or
// saves it over a DataSource. For example:
//
//   Report r;
//   r.setDocumentName("Relatório de Cheques");
//   r.setOrientation(QPageLayout::Landscape);
//   r.setTitleLines({titulo, nomeEmpresa});
//   r.setColumns({Column("Cliente", "NomeCli", 16).wrapped(),
//                 Column("Vencimento", "Vencimento", 8, Align::Left, "dd/mm/yyyy"),
//                 Column("Valor", "Valor", 9, Align::Right, "#,0.00;(#,0.00)")});
//   Group &mes = r.addGroup("Mes");
//   mes.header.add(Cell::field("Vencimento", "mmmm - yyyy").at(0, 2));
//   mes.footer.add(Cell::label("Total em Cheques do Mês:").at(0, 2).right());
//   mes.footer.add(Cell::sum("Valor", "$#,0.00;-$#,0.00").at(2).right());
//   r.summary().add(Cell::label("Nº de Cheques:").at(0, 2).right());
//   r.summary().add(Cell::count().at(2).right());
//   ConfiguraRelatorio(r);
//   r.preview(fonte, this);
class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void setDocumentName(const QString &name) { documentName_ = name; }
    QString documentName() const { return documentName_; }

    void setOrientation(QPageLayout::Orientation o) { orientation_ = o; }
    QPageLayout::Orientation orientation() const { return orientation_; }
    void setMarginsMm(double all) { margins_ = QMarginsF(all, all, all, all); }
    void setMarginsMm(const QMarginsF &m) { margins_ = m; }
    QMarginsF marginsMm() const { return margins_; }
    void setFontSize(double pt) { fontPt_ = pt; }
    double fontSize() const { return fontPt_; }

    // Centred lines at the top of the first page, the first one larger;
    // they wrap when long. The title band's own cells follow them.
    void setTitleLines(const QStringList &lines) { titleLines_ = lines; }
    QStringList titleLines() const { return titleLines_; }

    // The columns build the page header (titles) and the detail line
    // (fields); cells added to pageHeader() and detail() come on top.
    void setColumns(std::vector<Column> columns) { columns_ = std::move(columns); }
    const std::vector<Column> &columns() const { return columns_; }
    int columnIndex(const QString &title) const;

    Band &title() { return title_; }
    Band &pageHeader() { return pageHeader_; }
    Band &detail() { return detail_; }
    Band &summary() { return summary_; }
    Band &pageFooter() { return pageFooter_; }
    // The lists' usual footer: a rule, the print date and time on the left,
    // "Página n de m" on the right, in small type.
    Band &standardPageFooter();
    const Band &title() const { return title_; }
    const Band &pageHeader() const { return pageHeader_; }
    const Band &detail() const { return detail_; }
    const Band &summary() const { return summary_; }
    const Band &pageFooter() const { return pageFooter_; }

    // Outer group first.
    Group &addGroup(const QString &field);
    Group &addGroup(Expr key);
    std::vector<Group> &groups() { return groups_; }
    const std::vector<Group> &groups() const { return groups_; }

    void setVariable(const QString &name, const QVariant &value) { variables_.insert(name, value); }
    QVariant variable(const QString &name) const { return variables_.value(name); }

    OutputOptions &options() { return options_; }
    const OutputOptions &options() const { return options_; }

    // Lays the rows out on pages; nothing and an error text when the
    // description names a field the source does not have (nothing and an
    // empty text when progress answered false).
    std::shared_ptr<PreparedReport> prepare(const DataSource &source, QString *error = nullptr,
                                            const Progress &progress = {}) const;

    // Outputs. Errors are shown to the user and reported by the result.
    // Long reports show a progress box while they are laid out, and the
    // window keeps answering meanwhile.
    void preview(const DataSource &source, QWidget *parent = nullptr) const;
    bool print(const DataSource &source, QWidget *parent = nullptr) const;
    bool savePdf(const DataSource &source, const QString &path, QString *error = nullptr) const;

    // The printer kept between runs when keepPrinterSettings is on.
    QPrinter *printer() const;

private:
    QString documentName_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{6.35, 6.35, 6.35, 6.35};
    double fontPt_ = 8;
    QStringList titleLines_;
    std::vector<Column> columns_;
    Band title_, pageHeader_, detail_, summary_, pageFooter_;
    std::vector<Group> groups_;
    QHash<QString, QVariant> variables_;
    OutputOptions options_;
    mutable std::unique_ptr<QPrinter> printer_;
};

// What a computed cell can read.
class Context {
public:
    // Field of the current row: the row of a detail line, the first row of
    // a group header, the last row of a group footer or of the summary.
    QVariant value(const QString &field) const;
    // Sum of a field over the band's rows (group, whole report, or page),
    // skipping nulls: Money stays exact; integers give qint64, reals double.
    QVariant sum(const QString &field) const;
    qint64 count() const { return last_ >= first_ ? qint64(last_ - first_ + 1) : 0; }
    QVariant variable(const QString &name) const;
    int page() const { return page_; }
    int pageCount() const { return pageCount_; }
    int row() const { return row_; }
    QDateTime printedAt() const;

private:
    friend class PreparedReport;
    const PreparedReport *rep_ = nullptr;
    int row_ = -1, first_ = 0, last_ = -1, page_ = 0, pageCount_ = 0;
};

// Applies the output options every printed report shares: saving to file,
// keeping the printer settings, e-mail with the document name as subject,
// the PDF not opened after saving, PDF title and author.
void ConfiguraRelatorio(Report &report);

// The maker's web address shown in the author of every PDF.
extern const char *const kSiteFabricante;

} // namespace keva::report
