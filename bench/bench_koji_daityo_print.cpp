// The construction ledger printed whole: the ledger of bench_ledger's large project (20,000 lines) on
// its screen, offscreen, every page loaded, and its six sheets built by the totals host through the
// report control and saved, beside libxlsxwriter writing the same data cells into as many sheets;
// then all pages drawn to PDF. Run by hand: build/bin/bench_koji_daityo_print [project lines] [other
// lines] [projects]   (20000 100000 200)
#include "BenchFigures.h"
#include "LedgerBenchData.h"

#include <TestDb.h>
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int ledgerLines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int otherLines = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const int projects = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 200;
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
        auto conn = db.connect();
        fill(*conn, ledgerLines, otherLines, projects, out);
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

        // The request, the six sheets filled, and the workbook saved.
        t.restart();
        const PrintRequest request = w->ledgerPrintRequest(QString());
        const qint64 handed = t.elapsed();
        TXlsReport report;
        int shown = 0;
        TF_preview_vb::setModalSink([&](TF_preview_vb& p) {
            report = p.XlsReport1;
            ++shown;
            return 0;
        });
        t.restart();
        hosts.print(nullptr, request);
        const qint64 filled = t.elapsed();
        TF_preview_vb::setModalSink({});
        if (shown != 1) {
            out << "no preview\n";
            return 1;
        }
        t.restart();
        const QString saved = dir.filePath(QStringLiteral("koji_daityo.xlsx"));
        report.saveAs(saved);
        const qint64 save = t.elapsed();
        QMap<QString, int> perSheet;
        for (const xlsx::Page& page : report.pages())
            perSheet[page.sheet->name] += 1;
        out << "request handed over: " << handed << " ms\n";
        for (auto it = perSheet.begin(); it != perSheet.end(); ++it)
            out << "  " << it.key() << ": " << it.value() << " pages\n";
        const qint64 control = filled + save;
        out << "six sheets, " << report.pageCount() << " pages: filled " << filled << " ms, saved " << save << " ms ("
            << QFileInfo(saved).size() / 1024 << " KB), built and saved " << control << " ms, with the request "
            << handed + control << " ms\n";

        const QString plain = dir.filePath(QStringLiteral("plain.xlsx"));
        const qint64 lxw = plainWorkbook(report, plain);
        out << "libxlsxwriter, the same cells in " << report.pageCount() << " sheets: " << lxw << " ms ("
            << QFileInfo(plain).size() / 1024 << " KB)\n";
        out << "ratio built and saved / libxlsxwriter " << bench::ratio(control, lxw) << ", with the request "
            << bench::ratio(handed + control, lxw) << " (target at most 2.00x)\n";

        t.restart();
        exportPdf(report, dir.filePath(QStringLiteral("koji_daityo.pdf")), 1, report.pageCount());
        out << "all " << report.pageCount() << " pages to PDF: " << t.elapsed() << " ms ("
            << QFileInfo(dir.filePath(QStringLiteral("koji_daityo.pdf"))).size() / 1024 << " KB)\n";
        delete w;
        PrintHostOpener::install(nullptr);
        DM_db_syukei = nullptr;
    } catch (const std::exception& e) {
        out << "failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
