#pragma once

#include "common/report/Report.h"

#include <QString>

class QPrinter;
class QWidget;

namespace keva::report {

class PreparedReport;

// Writes the report as a PDF (title and author from the report's output
// options). The file is replaced only when the whole PDF was written;
// progress counts pages (answering false stops, nothing written, no error).
bool writePdf(const PreparedReport &report, const QString &path, QString *error = nullptr,
              const Progress &progress = {});

// Prints pages [fromPage, toPage] (1-based; 0, 0 = all) on a printer that
// is already set up.
bool printTo(const PreparedReport &report, QPrinter &printer, int fromPage = 0, int toPage = 0,
             QString *error = nullptr);

// The system's print dialog, then printing. False when cancelled or failed
// (failures are shown to the user).
bool printWithDialog(const PreparedReport &report, QWidget *parent);

// Asks where to save and writes the PDF; false when cancelled or failed.
bool savePdfAs(const PreparedReport &report, QWidget *parent);

// Writes the PDF in the reports folder and opens the desktop's mail program
// with it attached; without one, tells the user where the PDF was saved.
// Returns the PDF's path, or "" when it could not be written.
QString sendByEmail(const PreparedReport &report);

} // namespace keva::report
