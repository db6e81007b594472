#pragma once
// Pages of a report onto paper: a printer or a PDF file, through the page renderer. Pages from..to
// (1-based, clamped to the report) are drawn copies times, one copy after the other; after each page
// the progress callback hears (pages done, pages in all) and may answer false to stop there.
#include <QString>

#include <functional>

class QPagedPaintDevice;
class TXlsReport;

struct PrintOutcome {
    int pages = 0;        // pages drawn
    bool stopped = false; // the progress callback asked to stop
    bool failed = false;  // the device could not be painted on
};

using PrintProgress = std::function<bool(int done, int total)>;

// A printer must be set up as a full page (QPrinter::setFullPage(true)); the paper of each page is set
// on the device before the page is drawn.
PrintOutcome printPages(const TXlsReport& report, QPagedPaintDevice& device, int from, int to, int copies = 1,
                        const PrintProgress& progress = {});

// Writes pages from..to as a PDF file titled `title` (the template's name when empty); false when the
// progress callback stopped it midway. Throws XlsReportError naming the file when it cannot be written.
bool exportPdf(const TXlsReport& report, const QString& path, int from, int to, const QString& title = {},
               const PrintProgress& progress = {});
