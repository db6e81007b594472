// A 20,000-line report through the report control (44 rows a page: 455 pages of 12 cells a row, and a
// total row coloured over 108 cells), filled and saved, beside libxlsxwriter writing the same data cells,
// one format each, into as many sheets. Each side runs in a process of its own so that its peak memory
// is its own. Run by hand: build/bin/bench_xlsx_report [lines]
#include <printing/xlsx/TemplateSource.h>
#include <printing/xlsx/TXlsReport.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

namespace {

// Equals the template's data rows, 4 to 47, so that row offsets 0 to 43 stay on bordered cells.
// Change the two together.
constexpr int RowsPerPage = 44;
// Sizes the tag and format arrays below, but the column loops also use the literal indexes 2, 3,
// 10 and 11, which have to follow any change here.
constexpr int Columns = 12;

// Only row 4 carries the data tags **C0 to **C11; the fill reaches the later rows by an offset
// from them. A5:L47 has no content and just the bordered format.
const char* const Template = R"({
  "font": {"name": "ＭＳ Ｐゴシック", "size": 9},
  "sheets": [{
    "name": "売上帳", "paper": 9, "orientation": "landscape", "fitToWidth": 1, "fitToHeight": 0,
    "margins": [10, 10, 15, 15, 8, 8],
    "columns": {"A": 10, "B": 24, "C:L": 11},
    "formats": {
      "title": {"size": 14, "bold": true, "align": "center"},
      "head": {"bold": true, "border": "thin", "align": "center", "fill": "#DDEBF7"},
      "date": {"numFormat": "yyyy/m/d", "border": "thin"},
      "text": {"border": "thin"},
      "kin": {"numFormat": "#,##0", "border": "thin"},
      "su": {"numFormat": "#,##0.00", "border": "thin"}
    },
    "merges": {"A1:L1": ["**TITLE", "title"]},
    "cells": {
      "A3": ["日付", "head"], "B3": ["得意先", "head"], "C3:L3": ["金額", "head"],
      "A4": ["**C0", "date"], "B4": ["**C1", "text"], "C4": ["**C2", "su"], "D4": ["**C3", "kin"],
      "E4": ["**C4", "kin"], "F4": ["**C5", "kin"], "G4": ["**C6", "kin"], "H4": ["**C7", "kin"],
      "I4": ["**C8", "kin"], "J4": ["**C9", "kin"], "K4": ["**C10", "text"], "L4": ["**C11", "kin"],
      "A5:L47": [null, "text"]
    }
  }]
})";

double value(int line, int col) { return (line * 37 + col * 1013) % 100000 + 0.5 * (col % 2); }
QString text(int line, int col) { return QStringLiteral("得意先%1-%2").arg(line % 500).arg(col); }
QDate date(int line) { return QDate(2024, 4, 1).addDays(line % 365); }

// Peak resident memory of the whole process so far, in kB, or -1 where /proc does not provide it.
// It never falls again, so a side measured second in the same process would inherit the first
// one's peak.
qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The line has the form "VmHWM:", blanks, number, "kB": mid(6) drops the label, trimmed() the
    // blanks, and the first word left is the number.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int runControl(const QString& dir, int lines)
{
    const QString templatePath = dir + QStringLiteral("/bench_template.xlsx");
    // The template is built before the clock starts, so its cost is not part of the result.
    xlsx::buildTemplate(QByteArray(Template), templatePath);
    QElapsedTimer t;
    t.start();
    TXlsReport r;
    r.setFileName(templatePath);
    r.beginReport();
    // Starting at a full page makes the first nextRow() open page one, when there is no page to
    // close yet.
    int row = RowsPerPage;
    // Has to run before each row is written: after row offset 43 it closes the page, opens the
    // next with its title and starts again at offset 0.
    const auto nextRow = [&] {
        if (row >= RowsPerPage) {
            if (r.isPageOpen())
                r.closePage();
            r.openPage(QStringLiteral("売上帳"));
            r.cell(QStringLiteral("**TITLE")).setValue(QStringLiteral("売上帳"));
            row = 0;
        }
    };
    static const QString names[Columns] = {"**C0", "**C1", "**C2", "**C3", "**C4", "**C5",
                                           "**C6", "**C7", "**C8", "**C9", "**C10", "**C11"};
    for (int line = 0; line < lines; ++line) {
        nextRow();
        r.cell(names[0], 0, row).setValue(date(line));
        r.cell(names[1], 0, row).setValue(text(line, 1));
        r.cell(names[2], 0, row).setValue(value(line, 2));
        // Columns 3 to 9 and 11 go in as Money, column 2 as a plain double, so both kinds of
        // number are exercised.
        for (int c = 3; c < 10; ++c)
            r.cell(names[c], 0, row).setValue(Money(value(line, c)));
        r.cell(names[10], 0, row).setValue(text(line, 10));
        r.cell(names[11], 0, row).setValue(Money(value(line, 11)));
        ++row;
    }
    // The total row may need a page of its own. 20,000 lines fill 454 pages and 24 rows of the
    // next, so it lands at offset 24 there; 44 lines would open a second page just for it.
    nextRow();
    // Runs far past the template's 12 columns, so cells the template does not describe are
    // coloured too.
    for (int x = 0; x < 108; ++x)
        r.cell(names[0], x, row).setColor(22);
    r.cell(names[1], 0, row).setSetting614(22);
    r.cell(names[1], 0, row).setValue(QStringLiteral("合　　　計"));
    // nextRow() closes a page only when another follows, so the last one is closed here, before
    // the save.
    r.closePage();
    const qint64 filled = t.elapsed();
    const QString out = dir + QStringLiteral("/report.xlsx");
    r.saveAs(out);
    const qint64 total = t.elapsed();
    // main() picks the time out of the line starting with "RESULT " and echoes the others, so that
    // prefix and the bare number after it must stay.
    QTextStream(stdout) << "control " << r.pageCount() << " pages: filled " << filled << " ms, saved "
                        << (total - filled) << " ms, total " << total << " ms, peak " << peakKb() / 1024 << " MB, "
                        << QFileInfo(out).size() / 1024 << " KB\n"
                        << "RESULT " << total << '\n';
    return 0;
}

int runLibxlsxwriter(const QString& dir, int lines)
{
    QElapsedTimer t;
    t.start();
    const QString out = dir + QStringLiteral("/plain.xlsx");
    lxw_workbook* book = workbook_new(QFile::encodeName(out).constData());
    lxw_format* formats[Columns];
    // Text columns 1 and 10 also get a number format, which has no effect on strings.
    for (int c = 0; c < Columns; ++c) {
        formats[c] = workbook_add_format(book);
        format_set_border(formats[c], LXW_BORDER_THIN);
        format_set_num_format(formats[c], c == 0 ? "yyyy/m/d" : c == 2 ? "#,##0.00" : "#,##0");
    }
    // Rounds up: (20000 + 43) / 44 = 455. No total row is written on this side, so a multiple of
    // 44 lines gives one sheet fewer than the control has pages.
    const int pages = (lines + RowsPerPage - 1) / RowsPerPage;
    int line = 0;
    for (int p = 0; p < pages; ++p) {
        // Sheet names must be unique within a workbook, hence the running number.
        lxw_worksheet* ws = workbook_add_worksheet(book, QStringLiteral("売上帳_%1").arg(p + 1).toUtf8().constData());
        for (int row = 0; row < RowsPerPage && line < lines; ++row, ++line) {
            // Rows count from 0 here, so index 3 is row 4, the first data row of the template.
            const lxw_row_t r = lxw_row_t(3 + row);
            const QDate d = date(line);
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_datetime(ws, r, 0, &dt, formats[0]);
            worksheet_write_string(ws, r, 1, text(line, 1).toUtf8().constData(), formats[1]);
            for (int c = 2; c < 10; ++c)
                worksheet_write_number(ws, r, lxw_col_t(c), value(line, c), formats[c]);
            worksheet_write_string(ws, r, 10, text(line, 10).toUtf8().constData(), formats[10]);
            worksheet_write_number(ws, r, 11, value(line, 11), formats[11]);
        }
    }
    // Closing is what writes the file, and it frees the workbook with its formats, so the time is
    // taken only afterwards.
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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child's call: --side, side name, folder, lines. Any name other than "control" runs
    // libxlsxwriter.
    if (args.size() >= 4 && args[1] == QStringLiteral("--side")) {
        const int lines = args.value(4, QStringLiteral("20000")).toInt();
        return args[2] == QStringLiteral("control") ? runControl(args[3], lines) : runLibxlsxwriter(args[3], lines);
    }
    const QString lines = args.value(1, QStringLiteral("20000"));
    // Both children write into this folder, so it must outlive them; it is deleted with its files
    // when main() returns.
    QTemporaryDir dir;
    QTextStream out(stdout);
    out << lines << " lines, " << RowsPerPage << " rows a page, " << Columns << " cells a row\n";
    qint64 times[2] = {0, 0};
    // The order fixes the meaning of times[]: 0 is libxlsxwriter, 1 the control, as the ratio at
    // the end expects.
    const char* sides[2] = {"libxlsxwriter", "control"};
    for (int i = 0; i < 2; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(app.applicationFilePath(), {QStringLiteral("--side"), QString::fromLatin1(sides[i]), dir.path(), lines});
        // Waits without a time limit, since a large line count can exceed the default of 30
        // seconds.
        p.waitForFinished(-1);
        for (const QByteArray& l : p.readAllStandardOutput().split('\n')) {
            if (l.startsWith("RESULT "))
                times[i] = l.mid(7).toLongLong();
            else if (!l.isEmpty())
                out << "  " << l << '\n';
        }
        if (p.exitCode() != 0) {
            out << sides[i] << " failed\n";
            return 1;
        }
    }
    // The lower bound of 1 ms avoids a division by zero. 3000 ms against 2000 ms prints 1.50.
    out << "control / libxlsxwriter: " << QString::number(double(times[1]) / double(std::max<qint64>(times[0], 1)), 'f', 2)
        << " (target: at most 2.00)\n";
    return 0;
}
