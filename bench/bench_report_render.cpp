// A 1,000-page report in the print preview: how long until page 1 is on the screen, how long 最後 takes
// to paint, every page drawn to PDF, and, when LibreOffice is installed, its PDF conversion of the same
// saved workbook. Targets: page 1 within 1 s of opening, 最後 within 0.2 s.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/bench_report_render [pages]
#include <printing/Fpreview_vb.h>
#include <printing/xlsx/PageOutput.h>
#include <printing/xlsx/TemplateSource.h>
#include <printing/xlsx/TXlsReport.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Tied to the template below, whose detail rows run from 4 to 43. Another value needs the row
// heights and the formatted ranges there changed as well.
constexpr int RowsPerPage = 40;

// Row 4 carries the ** names that fill() writes through; rows 5 to 43 hold only formats, so the
// rows it reaches by offset are already styled. The sheet name has to stay the one passed to
// openPage.
const char* const Template = R"({
  "font": {"name": "ＭＳ Ｐゴシック", "size": 9},
  "sheets": [{
    "name": "台帳", "paper": 9, "orientation": "portrait", "fitToWidth": 1, "fitToHeight": 0,
    "margins": [12, 10, 15, 15, 7, 7], "header": "&L工事台帳&R&D", "footer": "&C&P / &N",
    "columns": {"A": 10, "B": 26, "C:F": 11},
    "rows": {"1": 30, "4:43": 15},
    "formats": {
      "title": {"size": 14, "bold": true, "align": "center", "valign": "center"},
      "head": {"bold": true, "border": "medium", "align": "center", "fill": "#DDEBF7"},
      "date": {"numFormat": "yyyy/m/d", "border": "thin", "align": "center"},
      "text": {"border": "thin"},
      "kin": {"numFormat": "#,##0;[Red]-#,##0", "border": "thin"},
      "su": {"numFormat": "#,##0.00", "border": "thin"}
    },
    "merges": {"A1:F1": ["**TITLE", "title"]},
    "cells": {
      "A3": ["日付", "head"], "B3": ["摘要", "head"], "C3": ["数量", "head"], "D3": ["単価", "head"],
      "E3": ["金額", "head"], "F3": ["累計", "head"],
      "A4": ["**HIZUKE", "date"], "B4": ["**TEKIYO", "text"], "C4": ["**SURYO", "su"], "D4": ["**TANKA", "kin"],
      "E4": ["**KINGAKU", "kin"], "F4": ["**RUIKEI", "kin"],
      "A5:A43": [null, "date"], "B5:B43": [null, "text"], "C5:C43": [null, "su"], "D5:F43": [null, "kin"]
    }
  }]
})";

// The workbook at path must already exist, as it serves as the template. Each page is opened,
// filled and closed in turn, while the running total carries on across pages, so the last row of
// the report holds the sum of all amounts.
void fill(TXlsReport& r, const QString& path, int pages)
{
    r.setFileName(path);
    r.beginReport();
    qint64 sum = 0;
    for (int p = 0; p < pages; ++p) {
        r.openPage(QStringLiteral("台帳"));
        r.cell(QStringLiteral("**TITLE")).setValue(QStringLiteral("工事台帳　第%1頁").arg(p + 1));
        for (int i = 0; i < RowsPerPage; ++i) {
            // The row number over the whole report: the sixth row of the third page is 2 * 40 + 5
            // = 85.
            const int n = p * RowsPerPage + i;
            // Every seventh amount is negative, which brings the red half of the kin format into
            // use. For n = 6 the value is 1000 + 47 514, so -48 514 is written.
            const qint64 amount = (n % 7 == 6 ? -1 : 1) * (1000 + (n * 7919) % 250000);
            sum += amount;
            // The last argument is the offset from the named cell: 0 is row 4 and 39 is row 43.
            // The date moves on by one day for each 40 rows, so all rows of a page share it.
            r.cell(QStringLiteral("**HIZUKE"), 0, i).setValue(QDate(2026, 1, 1).addDays(n / 40));
            r.cell(QStringLiteral("**TEKIYO"), 0, i).setValue(QStringLiteral("資材購入 その%1").arg(n + 1));
            // Dividing by 4.0 and not 4 keeps the fraction: quantities run from 0 to 12.25 in
            // quarters, which the two decimals of the su format show.
            r.cell(QStringLiteral("**SURYO"), 0, i).setValue((n % 50) / 4.0);
            r.cell(QStringLiteral("**TANKA"), 0, i).setValue(qint64(1200 + n % 900));
            r.cell(QStringLiteral("**KINGAKU"), 0, i).setValue(amount);
            r.cell(QStringLiteral("**RUIKEI"), 0, i).setValue(sum);
        }
        r.closePage();
    }
}

// Runs events until the view has painted more than `after` times; the milliseconds it took.
double untilPainted(const PreviewView& view, int after, QElapsedTimer& clock)
{
    // The caller starts the clock before the action it measures, so the action's own time is
    // included. The wait gives up after 30 seconds, so a result of 30 000 or more means that no
    // paint was seen.
    while (view.paintCount() <= after && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number becomes 0 and is raised to 1, so there is at least one page and
    // the time per page below never divides by zero.
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    const QString templatePath = dir.filePath(QStringLiteral("ledger.xlsx"));
    xlsx::buildTemplate(QByteArray(Template), templatePath);

    // The sink shows the window and returns at once instead of waiting for it to close. That lets
    // main go on to untilPainted, which runs the events itself.
    TF_preview_vb::setModalSink([](TF_preview_vb& p) {
        p.show();
        return 0;
    });
    TF_preview_vb preview;
    QElapsedTimer clock;
    clock.start();
    fill(preview.XlsReport1, templatePath, pages);
    const double filled = clock.nsecsElapsed() / 1e6;
    preview.REPORT_TITLE = QStringLiteral("工事台帳");
    preview.PAPER_NAME = QStringLiteral("A4 210 x 297 mm");
    // Read after fill(), because the report has its pages only then.
    preview.PAGE_COUNT = preview.XlsReport1.pageCount();

    // Filling is timed separately above. This figure covers the zoom, the page choice and the
    // opening, up to the first paint.
    clock.restart();
    preview.View->setZoom(PreviewView::FitWidth);
    preview.View->setPage(1);
    preview.ShowModal();
    const double firstPage = untilPainted(*preview.View, 0, clock);

    // The count is taken before the trigger, so paints already done do not end the wait: if it
    // stands at 3, the fourth paint does.
    const int before = preview.View->paintCount();
    clock.restart();
    preview.A_LAST->trigger();
    const double lastPage = untilPainted(*preview.View, before, clock);

    const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
    clock.restart();
    exportPdf(preview.XlsReport1, pdf, 1, pages);
    const double pdfMs = clock.nsecsElapsed() / 1e6;

    out << "report of " << pages << " pages (" << RowsPerPage << " rows of 6 cells a page), filled in "
        << QString::number(filled, 'f', 0) << " ms\n";
    // The targets are only printed beside the figures; missing one does not change the exit code.
    out << "preview: page 1 painted " << QString::number(firstPage, 'f', 1) << " ms after opening (target 1000 ms)\n";
    out << "preview: 最後 painted in " << QString::number(lastPage, 'f', 1) << " ms (target 200 ms)\n";
    out << "PDF of every page: " << QString::number(pdfMs, 'f', 0) << " ms, " << QString::number(pdfMs / pages, 'f', 2)
        << " ms a page, " << QFileInfo(pdf).size() / 1024 << " KiB\n";

    // An empty path means soffice was not found on PATH. The comparison is optional, so the run
    // still ends with 0.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        out << "LibreOffice: not installed (scripts/install-deps.sh --office), no comparison\n";
        return 0;
    }
    const QString xlsx = dir.filePath(QStringLiteral("saved.xlsx"));
    // Saved before the clock restarts, so writing the workbook is not charged to LibreOffice; its
    // start-up time is.
    preview.XlsReport1.saveAs(xlsx);
    QProcess lo;
    clock.restart();
    // A profile of its own in the temporary directory keeps the run apart from the user's
    // LibreOffice settings and from an instance already open.
    lo.start(office, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                      QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo-out")), xlsx});
    // A workbook of a thousand sheets keeps LibreOffice busy for long: ten minutes at most.
    if (!lo.waitForFinished(600000)) {
        // After the kill, the second wait gives the process time to end before the QProcess and
        // the temporary directory are destroyed.
        lo.kill();
        lo.waitForFinished();
        out << "LibreOffice PDF conversion of the saved workbook: not done after 600 s, stopped\n";
        return 0;
    }
    const double loMs = clock.nsecsElapsed() / 1e6;
    // LibreOffice names its output after the input, so saved.xlsx becomes saved.pdf in the output
    // directory. Whether that file exists decides between a size and the note that none was made.
    const QString loPdf = dir.filePath(QStringLiteral("lo-out/saved.pdf"));
    out << "LibreOffice PDF conversion of the saved workbook: " << QString::number(loMs, 'f', 0) << " ms"
        << (QFile::exists(loPdf) ? QStringLiteral(", %1 KiB").arg(QFileInfo(loPdf).size() / 1024) : QStringLiteral(", no PDF made"))
        << "\n";
    return 0;
}
