/*
 * Sends a PreparedReport to a PDF file, a printer or an e-mail attachment. writePdf paints every
 * page into an in-memory QPdfWriter, may append an information dictionary with the author, and
 * saves the bytes through QSaveFile. printTo paints a page range on any QPrinter, and
 * printWithDialog sets up the printer and asks the user for the range. savePdfAs and sendByEmail
 * both pick a free name, write through writePdf under a progress box, and then hand the file to
 * the desktop.
 */
#include "common/report/Output.h"

#include "common/report/CaixaProgresso.h"
#include "common/report/Desktop.h"
#include "common/report/PreparedReport.h"
#include "common/ui/Dialogos.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

namespace keva::report {

namespace {

// Dots per inch for both the PDF writer and the page scaling, so that painter units match the
// writer's device.
constexpr int kPdfResolution = 1200;

// The pdfTitle option, falling back to the document name when it is empty.
QString titleOf(const PreparedReport &r)
{
    const QString t = r.report().options().pdfTitle;
    return t.isEmpty() ? r.report().documentName() : t;
}

// Each UTF-16 unit becomes four uppercase hex digits; for example, "é" gives "<FEFF00E9>".
QByteArray pdfText(const QString &s)
{
    // UTF-16BE with its byte order mark: the one PDF string form that holds
    // any character.
    QByteArray out("<FEFF");
    for (const QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Escapes &, <, > and the double quote, which covers the element text and the double-quoted
// CreatorTool attribute below.
QString xmlEscaped(const QString &s)
{
    return s.toHtmlEscaped();
}

QByteArray xmpMetadata(const QString &title, const QString &author, const QString &tool)
{
    const QString xmp = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">\n"
        "      <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
        "      <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "    </rdf:Description>\n"
        "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" xmp:CreatorTool=\"%3\"/>\n"
        "  </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end='w'?>")
        .arg(xmlEscaped(title), xmlEscaped(author), xmlEscaped(tool));
    return xmp.toUtf8();
}

// Qt's PDF writer has no author entry: add a document information
// dictionary with it as an incremental update, which every reader honours.
bool appendInfo(QByteArray &pdf, const QString &title, const QString &author, const QString &tool)
{
    const int sx = int(pdf.lastIndexOf("startxref"));
    const int tr = int(pdf.lastIndexOf("trailer"));
    if (sx < 0 || tr < 0 || tr > sx)
        return false;
    const QString tail = QString::fromLatin1(pdf.mid(tr));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+)\\s+R"));
    static const QRegularExpression xrefRe(QStringLiteral("startxref\\s+(\\d+)"));
    const auto size = sizeRe.match(tail);
    const auto root = rootRe.match(tail);
    const auto prev = xrefRe.match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        return false;
    const int obj = size.captured(1).toInt();
    if (!pdf.endsWith('\n'))
        pdf += '\n';
    // The byte offset of the new object, recorded for its xref entry.
    const qint64 objOffset = pdf.size();
    const QByteArray date = "D:" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    pdf += QByteArray::number(obj) + " 0 obj\n<<\n/Title " + pdfText(title) + "\n/Author " + pdfText(author) +
           "\n/Creator " + pdfText(tool) + "\n/Producer " + pdfText(QStringLiteral("Qt " QT_VERSION_STR)) +
           "\n/CreationDate (" + date + ")\n>>\nendobj\n";
    const qint64 xrefOffset = pdf.size();
    // An xref entry is exactly 20 bytes: a 10-digit offset, a 5-digit generation, "n", and a space
    // before the newline.
    pdf += "xref\n" + QByteArray::number(obj) + " 1\n" +
           QByteArray::number(objOffset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(obj + 1) + "\n/Root " + root.captured(1).toLatin1() +
           " R\n/Info " + QByteArray::number(obj) + " 0 R\n/Prev " + prev.captured(1).toLatin1() +
           "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return true;
}

// The margins are zero; the page content is placed by paintPage itself.
QPageLayout layoutOf(const PreparedReport &r)
{
    return QPageLayout(QPageSize(QPageSize::A4), r.orientation(), QMarginsF(0, 0, 0, 0));
}

} // namespace

// Returns false with *error set on failure. It also returns false with *error cleared when
// progress asks to stop, so callers can tell a cancel, which needs no message, from a failure.
bool writePdf(const PreparedReport &report, const QString &path, QString *error, const Progress &progress)
{
    const QString title = titleOf(report);
    const QString author = report.report().options().pdfAuthor;
    const QString tool = QStringLiteral("Controle de Cheques KEVA");

    QByteArray bytes;
    {
        // The whole PDF is built in memory so that appendInfo can extend it before anything
        // reaches the disk.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(layoutOf(report));
        writer.setTitle(title);
        writer.setCreator(tool);
        writer.setDocumentXmpMetadata(xmpMetadata(title, author, tool));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Não foi possível preparar o PDF.");
            return false;
        }
        for (int i = 0; i < report.pageCount(); ++i) {
            // Progress is asked only every 20 pages, starting with page 0; returning false stops
            // the writing.
            if (progress && i % 20 == 0 && !progress(i, report.pageCount())) {
                painter.end();
                if (error)
                    error->clear();
                return false;
            }
            if (i > 0)
                writer.newPage();
            painter.save();
            PreparedReport::scaleToDevice(painter, kPdfResolution);
            report.paintPage(painter, i);
            painter.restore();
        }
        painter.end();
    }
    // Without an author no dictionary is added. When appendInfo cannot find the trailer keys, the
    // PDF is saved as Qt produced it.
    if (!author.isEmpty())
        appendInfo(bytes, title, author, tool);

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

// Pages are 1-based: a fromPage of 0 or less means page 1, and a toPage of 0 or less means the
// last page. toPage is capped at the page count; for example, 3 to 99 on a 5-page report prints
// pages 3 to 5. A fromPage past the end prints no page.
bool printTo(const PreparedReport &report, QPrinter &printer, int fromPage, int toPage, QString *error)
{
    const int count = report.pageCount();
    int first = fromPage > 0 ? fromPage : 1;
    int last = toPage > 0 ? std::min(toPage, count) : count;
    printer.setFullPage(true);
    printer.setDocName(report.report().documentName());
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressão.");
        return false;
    }
    const double dpi = printer.resolution();
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        painter.save();
        PreparedReport::scaleToDevice(painter, dpi);
        report.paintPage(painter, i - 1);
        painter.restore();
    }
    return painter.end();
}

bool printWithDialog(const PreparedReport &report, QWidget *parent)
{
    const OutputOptions &opt = report.report().options();
    std::unique_ptr<QPrinter> own;
    QPrinter *printer = nullptr;
    // Uses the report's own printer, so the user's choices carry over to later prints; otherwise a
    // fresh high-resolution printer is used for this print only.
    if (opt.keepPrinterSettings) {
        printer = report.report().printer();
    } else {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = own.get();
    }
    printer->setPageOrientation(report.orientation());
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(true);

    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, report.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = 0, to = 0;
    // With no page range chosen, from and to stay 0, which printTo reads as all pages.
    if (printer->printRange() == QPrinter::PageRange) {
        from = printer->fromPage();
        to = printer->toPage();
    }
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = printTo(report, *printer, from, to, &error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        MsgErro(error);
    return ok;
}

bool savePdfAs(const PreparedReport &report, QWidget *parent)
{
    const QString suggested = nomeLivre(pastaDeSaida(QStringLiteral("Relatórios")), report.report().documentName(),
                                        QStringLiteral(".pdf"));
    QString path = dialogos().salvarArquivo(QStringLiteral("Salvar relatório em PDF"), suggested,
                                            QStringLiteral("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    // The extension is added when the user typed a name without it; the check ignores case.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    bool ok;
    {
        // The progress box is scoped so that it closes before any error box or any attempt to open
        // the file.
        CaixaProgresso caixa(QStringLiteral("Gravando o PDF..."));
        ok = writePdf(report, path, &error, caixa.progresso());
    }
    if (!ok) {
        if (!error.isEmpty())
            MsgErro(error);
        return false;
    }
    if (report.report().options().openPdfAfterSave)
        abrirArquivoOuAvisar(path);
    return true;
}

// Returns the path of the written PDF, or "" when writing failed or was cancelled. The path is
// still returned when no mail program takes the file; in that case the user is told where the file
// is.
QString sendByEmail(const PreparedReport &report)
{
    const OutputOptions &opt = report.report().options();
    const QString name = opt.emailAttachmentName.isEmpty() ? report.report().documentName() : opt.emailAttachmentName;
    const QString path = nomeLivre(pastaDeSaida(QStringLiteral("Relatórios")), name, QStringLiteral(".pdf"));
    QString error;
    bool ok;
    {
        CaixaProgresso caixa(QStringLiteral("Gravando o PDF..."));
        ok = writePdf(report, path, &error, caixa.progresso());
    }
    if (!ok) {
        if (!error.isEmpty())
            MsgErro(error);
        return {};
    }
    const QString subject = opt.emailSubject.isEmpty() ? report.report().documentName() : opt.emailSubject;
    if (!acoesDesktop().enviarEmail || !acoesDesktop().enviarEmail(subject, path)) {
        MsgInformacao(QStringLiteral("Não foi possível abrir o programa de e-mail.\n"
                                     "O relatório foi gravado em:\n%1")
                          .arg(QDir::toNativeSeparators(path)));
    }
    return path;
}

} // namespace keva::report
