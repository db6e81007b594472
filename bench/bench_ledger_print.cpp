// A vendor's purchase ledger of 20,000 rows printed through the purchase print host (455 pages of 44
// rows, the month break on, a slip of three lines, its tax and its total, and a payment, by turns), its
// pages built and saved, beside libxlsxwriter writing the same data cells into as many sheets; then
// every page drawn to PDF. Each side runs in a process of its own. Needs the shipped templates beside
// the program (bin/print). Run by hand: build/bin/bench_ledger_print [rows]
#include <printing/Fpreview_vb.h>
#include <printing/PrintHost.h>
#include <printing/xlsx/PageOutput.h>
#include <printing/xlsx/TXlsReport.h>

#include <controls/PrintRequest.h>
#include <platform/Money.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// The libxlsxwriter side opens a new sheet after this many rows, while runHost is not given the
// figure, so the print host breaks its own pages. 20,000 rows make 455 sheets, the last one
// holding 24 rows.
constexpr int RowsPerPage = 44;

// The order is a contract with rowOf, which returns its 18 values by position, and with
// runLibxlsxwriter, which picks them by index: 3 is the date, 7 and 8 the text, 9 the quantity, 12
// to 14 the amounts and 17 the project. A name added or moved here has to move there too.
const QStringList Fields = {u"SORT_ID0"_s, u"SORT_ID"_s, u"DENPYO_GROUP_ID"_s, u"DENPYO_DATE"_s, u"DENPYO_Y"_s,
                            u"DENPYO_M"_s, u"NOHIN_DATE"_s, u"SAIMOKU_NAME"_s, u"DENPYO_BIKOU"_s, u"SU"_s,
                            u"TANI"_s, u"TANKA"_s, u"KINGAKU"_s, u"KESSAI"_s, u"ZANDAKA"_s, u"SYOKEI_FLG"_s,
                            u"SYOKEI"_s, u"KOJI_NAME_S"_s};

// Row n of the ledger: the opening row, then groups of six rows (three lines, tax, total, payment), a
// group every other day.
QVariantList rowOf(int n, double& balance)
{
    // The opening row shows the balance as passed in and has no date, which is why the date cells
    // are tested before they are written.
    if (n == 0)
        return {-1, -1, u"0"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), u"【繰越残高】"_s, QVariant(),
                QVariant(), QVariant(), QVariant(), QVariant(), balance, QVariant(), QVariant(), QVariant()};
    // Row 0 is taken off first, so n = 1 to 6 give g = 0 with k = 0 to 5, and n = 7 starts group
    // 0000000002, dated 2020-01-03.
    const int g = (n - 1) / 6, k = (n - 1) % 6;
    const QDateTime d(QDate(2020, 1, 1).addDays(g * 2), QTime(0, 0));
    const QString group = QStringLiteral("%1").arg(g + 1, 10, 10, QLatin1Char('0'));
    switch (k) {
    case 3:
        return {0, 1, group, d, d.date().year(), d.date().month(), QVariant(), QVariant(), u"【消費税】"_s, QVariant(),
                QVariant(), QVariant(), 300.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    case 4:
        // Three lines of 1000 and 300 tax make 3300. The balance moves only here and at the
        // payment, so a caller must ask for the rows in order, once each: 50000 becomes 53300,
        // then 52300.
        balance += 3300;
        return {0, 2, group, d, d.date().year(), d.date().month(), QVariant(), QVariant(), u"【仕入合計】"_s, QVariant(),
                QVariant(), QVariant(), 3300.0, QVariant(), balance, QVariant(), QVariant(), QVariant()};
    case 5:
        balance -= 1000;
        return {1, 3, group, d, d.date().year(), d.date().month(), QVariant(), u"振込"_s, QVariant(), QVariant(),
                QVariant(), QVariant(), QVariant(), 1000.0, balance, QVariant(), QVariant(), QVariant()};
    default:
        return {0, 0, group, d, d.date().year(), d.date().month(), d, u"生コン%1"_s.arg(k + 1), u"打設"_s, 12.5,
                u"m3"_s, 80.0, 1000.0, QVariant(), QVariant(), QVariant(), QVariant(), u"工事A"_s};
    }
}

// Peak resident memory of this process so far, read from the VmHWM line of /proc. Where that file
// or line is missing the result is -1, which the callers' division by 1024 prints as 0 MB.
qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int runHost(const QString& dir, int rows)
{
    PrintRequest r;
    r.REPORT_NAME = u"仕入帳"_s;
    r.COMMAND = u"A_SHIIRETYO"_s;
    r.PARAM_1 = u"ひばり生コン株式会社"_s;
    r.flags.insert(u"ShiiretyoKaiPage"_s, u"True"_s);
    r.flags.insert(u"SORT_KUBUN"_s, u"伝票日付順"_s);
    r.fieldNames = Fields;
    double balance = 50000;
    // The rows are made before the clock starts, so the host's time covers the printing and not
    // the making of its data.
    for (int n = 0; n < rows; ++n)
        r.values << rowOf(n, balance);
    QElapsedTimer t;
    qint64 built = 0, saved = 0, pdf = 0;
    int pages = 0;
    QString failure;
    // The sink receives the built preview, so the time on entry is the building time. It writes to
    // this function's locals by reference and must therefore have run by the time hosts.print
    // returns, since the results are read straight after.
    TF_preview_vb::setModalSink([&](TF_preview_vb& p) {
        built = t.elapsed();
        try {
            p.XlsReport1.saveAs(dir + QStringLiteral("/ledger.xlsx"));
            saved = t.elapsed();
            pages = p.XlsReport1.pageCount();
            // A clock of its own keeps the PDF drawing out of the saved time, the one compared
            // with libxlsxwriter.
            QElapsedTimer drawing;
            drawing.start();
            exportPdf(p.XlsReport1, dir + QStringLiteral("/ledger.pdf"), 1, pages);
            pdf = drawing.elapsed();
        } catch (const XlsReportError& e) {
            // The message is carried out in a string, so the exception does not pass through the
            // print host's code; the check after print turns it into exit code 1.
            failure = e.message();
        }
        return 0;
    });
    t.start();
    PrintHosts hosts;
    if (!hosts.print(nullptr, r) || !failure.isEmpty()) {
        QTextStream(stdout) << "host failed " << failure << '\n';
        return 1;
    }
    // saved counts from the start and includes built: 800 built and 1100 saved print as 800, 300
    // and total 1100. The peak is read after the PDF and so includes its drawing. The parent
    // process parses the RESULT line.
    QTextStream(stdout) << "host " << pages << " pages: built " << built << " ms, saved " << (saved - built)
                        << " ms, total " << saved << " ms, peak " << peakKb() / 1024 << " MB, "
                        << QFileInfo(dir + QStringLiteral("/ledger.xlsx")).size() / 1024 << " KB\n"
                        << "  all pages to PDF: " << pdf << " ms, "
                        << QFileInfo(dir + QStringLiteral("/ledger.pdf")).size() / 1024 << " KB\n"
                        << "RESULT " << saved << '\n';
    return 0;
}

int runLibxlsxwriter(const QString& dir, int rows)
{
    QElapsedTimer t;
    t.start();
    const QString out = dir + QStringLiteral("/plain.xlsx");
    lxw_workbook* book = workbook_new(QFile::encodeName(out).constData());
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy/mm/dd");
    lxw_format* kin = workbook_add_format(book);
    format_set_num_format(kin, "#,##0");
    lxw_format* text = workbook_add_format(book);
    format_set_border(text, LXW_BORDER_THIN);
    double balance = 50000;
    int pages = 0;
    lxw_worksheet* ws = nullptr;
    // row starts at the limit so that the first pass opens the first sheet; after that a sheet is
    // opened whenever 44 rows are full.
    for (int n = 0, row = RowsPerPage; n < rows; ++n, ++row) {
        if (row >= RowsPerPage) {
            ws = workbook_add_worksheet(book, QStringLiteral("仕入帳_%1").arg(++pages).toUtf8().constData());
            worksheet_write_string(ws, 1, 0, "ひばり生コン株式会社", text);
            row = 0;
        }
        const QVariantList v = rowOf(n, balance);
        // Zero-based rows 3 to 46 hold the data, below the vendor's name in row 1.
        const lxw_row_t r = lxw_row_t(3 + row);
        if (v[3].isValid()) {
            const QDate d = v[3].toDateTime().date();
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_datetime(ws, r, 0, &dt, date);
            worksheet_write_datetime(ws, r, 1, &dt, date);
        }
        worksheet_write_string(ws, r, 2, (v[7].toString() + u'　' + v[8].toString()).toUtf8().constData(), text);
        // Only purchase lines have a quantity. The three texts repeat the constants in rowOf's
        // default case and have to change with them.
        if (v[9].isValid()) {
            worksheet_write_string(ws, r, 3, "12.5", text);
            worksheet_write_string(ws, r, 4, "m3", text);
            worksheet_write_string(ws, r, 5, "80", text);
        }
        // Values 12, 13 and 14 go to columns 6, 7 and 8; an unset one leaves its cell out instead
        // of writing a zero.
        for (int c : {12, 13, 14})
            if (v[c].isValid())
                worksheet_write_number(ws, r, lxw_col_t(c - 6), v[c].toDouble(), kin);
        worksheet_write_string(ws, r, 9, v[17].toString().toUtf8().constData(), text);
    }
    // libxlsxwriter assembles and compresses the file on closing, so the clock is read after this
    // call.
    if (workbook_close(book) != LXW_NO_ERROR)
        return 1;
    const qint64 total = t.elapsed();
    QTextStream(stdout) << "libxlsxwriter " << pages << " sheets: " << total << " ms, peak " << peakKb() / 1024
                        << " MB, " << QFileInfo(out).size() / 1024 << " KB\n"
                        << "RESULT " << total << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const QStringList args = [&] {
        QStringList a;
        for (int i = 0; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    // The program starts itself with --side, the side's name, the directory and the row count.
    // This branch comes before the parent's QCoreApplication, because the host side needs a
    // QApplication and a process may have only one application object.
    if (args.size() >= 4 && args[1] == QStringLiteral("--side")) {
        const int rows = args.value(4, QStringLiteral("20000")).toInt();
        if (args[2] == QStringLiteral("host")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication app(argc, argv);
            return runHost(args[3], rows);
        }
        return runLibxlsxwriter(args[3], rows);
    }
    QCoreApplication app(argc, argv);
    const QString rows = args.value(1, QStringLiteral("20000"));
    QTemporaryDir dir;
    QTextStream out(stdout);
    out << rows << " ledger rows, " << RowsPerPage << " rows a page\n";
    qint64 times[2] = {0, 0};
    const char* sides[2] = {"libxlsxwriter", "host"};
    for (int i = 0; i < 2; ++i) {
        QProcess p;
        // Errors go straight to the console, while standard output stays readable here for the
        // RESULT line.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(app.applicationFilePath(), {QStringLiteral("--side"), QString::fromLatin1(sides[i]), dir.path(), rows});
        p.waitForFinished(-1);
        for (const QByteArray& l : p.readAllStandardOutput().split('\n')) {
            if (l.startsWith("RESULT "))
                times[i] = l.mid(7).toLongLong();
            else if (!l.isEmpty())
                out << "  " << l << '\n';
        }
        // Tested after the output has been passed on, so a failing side's own message is still
        // shown.
        if (p.exitCode() != 0) {
            out << sides[i] << " failed\n";
            return 1;
        }
    }
    // times follows the order of sides, so this is host over libxlsxwriter: 3000 ms against 2000
    // ms gives 1.50. The floor of 1 keeps a zero time from dividing.
    out << "host (built and saved) / libxlsxwriter: "
        << QString::number(double(times[1]) / double(std::max<qint64>(times[0], 1)), 'f', 2) << " (target: at most 2.00)\n";
    return 0;
}
