/*
 * Builds report descriptions and runs them. The Cell factories each set a kind and the text or
 * format it reads, and the constructor gives the bands their default look. Every output first lays
 * the report out through prepare. preview and print also show a progress box and any error, while
 * savePdf reports its error only to the caller.
 */
#include "common/values/Fabricante.h"
#include "common/report/Report.h"

#include "common/ui/Dialogos.h"
#include "common/report/CaixaProgresso.h"
#include "common/report/Output.h"
#include "common/report/PreparedReport.h"
#include "common/report/PreviewWindow.h"
#include "common/values/Money.h"

#include <QApplication>
#include <QPrinter>

namespace keva::report {

// Defined here from the maker's short address so that ConfiguraRelatorio can put it in every PDF's
// author.
const char *const kSiteFabricante = keva::fabricante::SiteCurto;

Cell Cell::label(const QString &text)
{
    Cell c;
    c.kind = Kind::Text;
    c.text = text;
    return c;
}

Cell Cell::field(const QString &name, const QString &format)
{
    Cell c;
    c.kind = Kind::Field;
    c.text = name;
    c.format = format;
    return c;
}

Cell Cell::sum(const QString &name, const QString &format)
{
    // Built through field so the name and format land in the same members; only the kind differs.
    Cell c = field(name, format);
    c.kind = Kind::Sum;
    return c;
}

Cell Cell::count(const QString &format)
{
    Cell c;
    c.kind = Kind::Count;
    c.format = format;
    return c;
}

Cell Cell::computed(Expr calc, const QString &format)
{
    Cell c;
    c.kind = Kind::Calc;
    c.calc = std::move(calc);
    c.format = format;
    return c;
}

Cell Cell::variable(const QString &name, const QString &format)
{
    Cell c = field(name, format);
    c.kind = Kind::Variable;
    return c;
}

Cell Cell::pageNumber()
{
    Cell c;
    c.kind = Kind::PageNumber;
    return c;
}

Cell Cell::printDateTime()
{
    Cell c;
    c.kind = Kind::PrintDateTime;
    // Default mask for the run's timestamp; callers can replace it with mask().
    c.format = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    return c;
}

Cell Cell::picture(const QImage &image, double heightMm)
{
    Cell c;
    c.kind = Kind::Image;
    c.image = image;
    c.heightMm = heightMm;
    return c;
}

Report::Report()
{
    // Defaults every report starts with. The footer's two cells both begin at 0 mm with width 0,
    // which means up to the right margin, and the page number is right-aligned within that same
    // span.
    title_.spaceAfterMm = 2;
    pageHeader_.bold = true;
    pageHeader_.ruleBelow = true;
    summary_.bold = true;
    summary_.ruleAbove = true;
    summary_.spaceBeforeMm = 1;
    pageFooter_.ruleAbove = true;
    pageFooter_.fontPt = 7;
    pageFooter_.add(Cell::printDateTime().atMm(0));
    pageFooter_.add(Cell::pageNumber().atMm(0).right());
}

Report::~Report() = default;

Band &Report::standardPageFooter()
{
    Band &p = pageFooter_;
    p.ruleAbove = true;
    p.fontPt = 7;
    // Appends to the existing footer band rather than replacing its cells: the date in the first
    // 90 mm, and the page number from 100 mm to the right margin.
    p.add(Cell::printDateTime().atMm(0, 90));
    p.add(Cell::pageNumber().atMm(100, 0).right());
    return p;
}

int Report::columnIndex(const QString &title) const
{
    // Title comparison ignores case; the first match wins, and −1 means no column has that title.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].title.compare(title, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Group &Report::addGroup(const QString &field)
{
    Group g;
    g.field = field;
    g.header.bold = true;
    g.header.spaceBeforeMm = 1;
    g.footer.bold = true;
    groups_.push_back(std::move(g));
    // The reference points into a vector, so it is only valid until the next addGroup call may
    // reallocate it.
    return groups_.back();
}

Group &Report::addGroup(Expr key)
{
    // The field is left empty, so the group's key comes from the expression instead.
    Group &g = addGroup(QString());
    g.key = std::move(key);
    return g;
}

std::shared_ptr<PreparedReport> Report::prepare(const DataSource &source, QString *error, const Progress &progress) const
{
    auto prepared = std::make_shared<PreparedReport>(*this, source);
    // On failure the error text, when asked for, is filled by run; cancelling leaves it empty.
    if (!prepared->run(error, progress))
        return nullptr;
    return prepared;
}

namespace {

// Prepares with the progress box; an error is shown, a cancel is silent.
std::shared_ptr<PreparedReport> prepareShowing(const Report &r, const DataSource &source, QWidget *parent)
{
    QString error;
    std::shared_ptr<PreparedReport> prepared;
    {
        CaixaProgresso caixa(QStringLiteral("Preparando o relatório..."), parent);
        prepared = r.prepare(source, &error, caixa.progresso());
    }
    // An empty error after a failed prepare means the user cancelled, so nothing is shown.
    if (!prepared && !error.isEmpty())
        MsgErro(error);
    return prepared;
}

} // namespace

void Report::preview(const DataSource &source, QWidget *parent) const
{
    const auto prepared = prepareShowing(*this, source, parent);
    if (!prepared)
        return;
    // The window holds the shared pointer, keeping the laid-out pages alive while it runs modally.
    PreviewWindow window(prepared, parent);
    window.showMaximized();
    window.exec();
}

bool Report::print(const DataSource &source, QWidget *parent) const
{
    const auto prepared = prepareShowing(*this, source, parent);
    if (!prepared)
        return false;
    return printWithDialog(*prepared, parent);
}

bool Report::savePdf(const DataSource &source, const QString &path, QString *error) const
{
    // No progress box and no message here: failures go only to the caller through error.
    const auto prepared = prepare(source, error);
    return prepared && writePdf(*prepared, path, error);
}

QPrinter *Report::printer() const
{
    // Created on first use and kept in a mutable member, so a const report reuses the same printer
    // and its settings across runs.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer_.get();
}

void ConfiguraRelatorio(Report &report)
{
    OutputOptions &o = report.options();
    o.allowSaveFile = true;
    o.keepPrinterSettings = true;
    o.allowEmail = true;
    o.emailSubject = report.documentName();
    o.openPdfAfterSave = false;
    // The author is a fixed text wrapped around kSiteFabricante; the subject and title both take
    // the document name as it is at this call.
    o.pdfAuthor = QStringLiteral("Cheque KEVA ( ") + QString::fromUtf8(kSiteFabricante) + QStringLiteral(" )");
    o.pdfTitle = report.documentName();
}

} // namespace keva::report
