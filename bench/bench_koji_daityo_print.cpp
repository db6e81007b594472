// The construction ledger printed whole: the ledger of bench_ledger's large project (20,000 lines) on
// its screen, offscreen, every page loaded, and its six sheets built by the totals host through the
// report control and saved, beside libxlsxwriter writing the same data cells into as many sheets;
// the request, the build and the save are timed three times, interleaved with libxlsxwriter, and their
// medians compared; then all pages drawn to PDF (left out with --no-pdf). Run by hand:
// build/bin/bench_koji_daityo_print [project lines] [other lines] [projects] [--no-pdf]   (20000 100000 200)
// With VELNA_BENCH_KEEP=<file> the filled database is kept, and VELNA_BENCH_REUSE=<file> starts from it;
// VELNA_BENCH_PDF=<file> keeps the PDF.
#include "BenchFigures.h"
#include "LedgerBenchData.h"

#include <TestDb.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <costing/Fkoji_daityo.h>
#include <data/DMdb_syukei.h>
#include <platform/Settings.h>
#include <printing/Fpreview_vb.h>
#include <printing/PrintHost.h>
#include <printing/xlsx/PageOutput.h>
#include <printing/xlsx/TXlsReport.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

#include <xlsxwriter.h>

using namespace ledgerbench;

namespace {

// The same data cells as the report's pages: one sheet a page, each written cell at its place, numbers
// as numbers and texts as texts, one format.
qint64 plainWorkbook(const TXlsReport& report, const QString& path)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_format* format = workbook_add_format(book);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_num_format(format, "#,##0");
    for (size_t p = 0; p < report.pages().size(); ++p) {
        lxw_worksheet* ws = workbook_add_worksheet(book, QStringLiteral("P%1").arg(p + 1).toUtf8().constData());
        for (const auto& [key, cell] : report.pages()[p].cells) {
            const auto r = lxw_row_t(xlsx::keyRow(key));
            const auto c = lxw_col_t(xlsx::keyCol(key));
            if (cell.value.type == xlsx::CellValue::Type::Number)
                worksheet_write_number(ws, r, c, cell.value.number, format);
            else if (cell.value.type == xlsx::CellValue::Type::Text)
                worksheet_write_string(ws, r, c, cell.value.text.toUtf8().constData(), format);
        }
    }
    workbook_close(book);
    return t.elapsed();
}

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One line a measure: the figure, its goal and whether it holds.
void goal(QTextStream& out, const QString& what, const QString& figure, bool holds, const QString& most)
{
    out << "goal: " << what << " " << figure << ", at most " << most << ": " << (holds ? "holds" : "missed") << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    const bool pdf = !args.removeAll(QStringLiteral("--no-pdf"));
    const int ledgerLines = args.size() > 0 ? args.at(0).toInt() : 20000;
    const int otherLines = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int projects = args.size() > 2 ? args.at(2).toInt() : 200;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    ProgramSettings settings;
    settings.GRIDPass = dir.filePath(QStringLiteral("grids"));
    settings.TyohyoTotalColor = 41;
    ScreenContext::setSettings(&settings);
    TestDb db;
    if (!db.isValid()) {
        out << "no test database\n";
        return 1;
    }
    try {
        // VELNA_BENCH_KEEP keeps the filled database, VELNA_BENCH_REUSE starts from a kept one.
        if (!bench::reuseCopy(db.path(), out)) {
            auto filling = db.connect();
            fill(*filling, ledgerLines, otherLines, projects, out);
        }
        bench::keepCopy(db.path(), out);
        out.flush();
        auto conn = db.connect();
        TDM_db_syukei dm(conn.get());
        DM_db_syukei = &dm;
        {
            auto s = Settings::open();
            s->beginGroup(QStringLiteral("Fkoji_daityo"));
            s->setValue(QStringLiteral("DAITYO_ALL_FLG"), QStringLiteral("True"));
        }
        PrintHosts hosts;
        PrintHostOpener::install(&hosts);

        // The ledger on the project, every page loaded as a user would by showing it.
        QElapsedTimer t;
        t.start();
        TF_koji_daityo* w = TF_koji_daityo::openLedger(QStringLiteral("LEDGER"), true);
        while (!w->COMMIT_FLG())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (QWidget* page : {w->TabSheet2, w->TabSheet3, w->TabSheet4, w->TabSheet5, w->TabSheet6}) {
            w->PageControl1->setCurrentWidget(page);
            QApplication::processEvents();
        }
        out << "ledger totalled and every page loaded: " << t.elapsed() << " ms, " << w->data().CDS_GENKA_MEISAI->recordCount()
            << " cost lines\n";
        out.flush();

        // The request, the six sheets filled, and the workbook saved; libxlsxwriter after each round.
        constexpr int Rounds = 3;
        std::vector<qint64> handed, filled, saved, built, withRequest, plain;
        TXlsReport report;
        const QString savedPath = dir.filePath(QStringLiteral("koji_daityo.xlsx"));
        const QString plainPath = dir.filePath(QStringLiteral("plain.xlsx"));
        for (int round = 0; round < Rounds; ++round) {
            t.restart();
            const PrintRequest request = w->ledgerPrintRequest(QString());
            handed.push_back(t.elapsed());
            int shown = 0;
            // The pages are taken over from the preview as it closes, not copied.
            TF_preview_vb::setModalSink([&](TF_preview_vb& p) {
                report = std::move(p.XlsReport1);
                ++shown;
                return 0;
            });
            t.restart();
            // A message instead of the preview ends the run with its text rather than waiting for a key.
            Msg::Recorder boxes;
            hosts.print(nullptr, request);
            filled.push_back(t.elapsed());
            TF_preview_vb::setModalSink({});
            if (shown != 1) {
                out << "no preview: " << boxes.texts().join(QStringLiteral(" / ")) << "\n";
                return 1;
            }
            t.restart();
            report.saveAs(savedPath);
            saved.push_back(t.elapsed());
            built.push_back(filled.back() + saved.back());
            withRequest.push_back(handed.back() + built.back());
            plain.push_back(plainWorkbook(report, plainPath));
            out << "  round " << round + 1 << ": request " << handed.back() << " ms, filled " << filled.back() << " ms, saved "
                << saved.back() << " ms; libxlsxwriter " << plain.back() << " ms\n";
        }
        QMap<QString, int> perSheet;
        for (const xlsx::Page& page : report.pages())
            perSheet[page.sheet->name] += 1;
        for (auto it = perSheet.begin(); it != perSheet.end(); ++it)
            out << "  " << it.key() << ": " << it.value() << " pages\n";
        const qint64 control = median(built), lxw = median(plain);
        const qint64 requested = median(withRequest);
        out << "medians of " << Rounds << " rounds:\n";
        out << "request handed over: " << median(handed) << " ms\n";
        out << "six sheets, " << report.pageCount() << " pages: filled " << median(filled) << " ms, saved " << median(saved)
            << " ms (" << QFileInfo(savedPath).size() / 1024 << " KB), built and saved " << control << " ms, with the request "
            << requested << " ms\n";
        out << "libxlsxwriter, the same cells in " << report.pageCount() << " sheets: " << lxw << " ms ("
            << QFileInfo(plainPath).size() / 1024 << " KB)\n";

        qint64 pdfMs = -1;
        if (pdf) {
            t.restart();
            const std::clock_t cpu = std::clock();
            exportPdf(report, dir.filePath(QStringLiteral("koji_daityo.pdf")), 1, report.pageCount());
            pdfMs = t.elapsed();
            // The processor time beside the wall clock: on a loaded machine the wall clock waits for others.
            const qint64 pdfCpu = qint64(double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
            out << "all " << report.pageCount() << " pages to PDF: " << pdfMs << " ms, processor " << pdfCpu << " ms ("
                << QFileInfo(dir.filePath(QStringLiteral("koji_daityo.pdf"))).size() / 1024 << " KB, VELNA_PRINT_THREADS "
                << (qEnvironmentVariableIsSet("VELNA_PRINT_THREADS") ? qEnvironmentVariable("VELNA_PRINT_THREADS")
                                                                     : QStringLiteral("unset"))
                << ")\n";
            // VELNA_BENCH_PDF=<file> keeps the PDF, to compare pages drawn before and after a change.
            if (const QString keep = qEnvironmentVariable("VELNA_BENCH_PDF"); !keep.isEmpty()) {
                QFile::remove(keep);
                QFile::copy(dir.filePath(QStringLiteral("koji_daityo.pdf")), keep);
            }
        }
        goal(out, QStringLiteral("built and saved / libxlsxwriter"), bench::ratio(control, lxw), control * 2 <= lxw * 3,
             QStringLiteral("1.50x"));
        goal(out, QStringLiteral("with the request / libxlsxwriter"), bench::ratio(requested, lxw), requested * 2 <= lxw * 3,
             QStringLiteral("1.50x"));
        if (pdf)
            goal(out, QStringLiteral("all pages to PDF"), QString::number(pdfMs) + QStringLiteral(" ms"), pdfMs <= 8000,
                 QStringLiteral("8000 ms"));
        else
            out << "goal: all pages to PDF at most 8000 ms: not measured (--no-pdf)\n";
        delete w;
        PrintHostOpener::install(nullptr);
        DM_db_syukei = nullptr;
    } catch (const std::exception& e) {
        out << "failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
