#pragma once
// A list report that prints one template row per row of the calling screen, declared instead of
// written: its sheet, the heading cells it fills from PARAM_n on every page, the cells of a row
// (placeholder, field, how the value is written, whether a null is skipped) and its total row, which
// the report either appends after the rows ("合　　　計" and the dataset's aggregates) or finds in the
// data (SORT_ID 1) and only colours. fill() runs the frame's page loop over the request's rows.
// A line may take several template rows (row pitch), the total band is then coloured over all of them;
// subtotal rows are told by a test of the row and either coloured or printed with cells of their own;
// amount cells may hang on a flag of the request; a one-page report writes its totals to fixed cells.
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class PrintHost;
class TXlsReport;
struct PrintRequest;

struct RowReport {
    enum class Put {
        Text,      // as text, as stored (an empty value empties the cell)
        OneLine,   // text with every line break removed
        Date,      // a date value
        Amount,    // a currency amount as a number
        Id,        // a ten-digit id as the integer it reads as; other text is not written
        Integer,   // a whole number; null is 0
        NumberText,  // a number written as its text ("2015")
        Mark,      // "●" when the value is "1", else nothing
        // Added with the two-row lists:
        Pattern,   // text formatted with `pattern` (",0.####" …)
        Present,   // `mark` when the value is not empty, else nothing ("同")
        NumberOrZero,  // a number; null is 0
    };
    struct Cell {
        QString placeholder;
        QString field;
        Put put = Put::Text;
        bool skipNull = false;       // not written when the value is null
        bool dataRowsOnly = false;   // not written on the data's own total rows (SORT_ID 1)
        // A value made from several fields of row n (the address of the partner lists).
        std::function<QVariant(const PrintRequest&, int row)> compute;
        QString pattern;             // Pattern: the number pattern
        QString mark;                // Present: the text written
        QString gate;                // written only when the request's flag of this name is "1"
        bool firstRowBold = false;   // 614 = 22 on the list's first row only
    };
    struct Heading {
        QString placeholder;
        int param = 1;  // PARAM_1 .. PARAM_4
    };
    struct Total {
        // Fixed: the sums alone, in cells of their own (offset 0, 0): no band, no page test.
        enum class Kind { None, Appended, InData, Fixed };
        Kind kind = Kind::None;
        QString colourFrom;      // the first of the cells coloured to the right
        int colourWidth = 108;
        QString labelCell;       // Appended: gets "合　　　計"; both: 614 = 22 when labelBold
        bool labelBold = false;
        struct Sum {
            QString placeholder;
            QString aggregate;
            QString gate = {};   // written only when the request's flag of this name is "1"
        };
        QList<Sum> sums;         // Appended, Fixed: written when the aggregate is not null
        // Added with the two-row lists:
        QStringList colourCells = {};  // Appended: these cells alone are coloured instead of the band
        QString label = {};      // Appended: the label (empty: "合　　　計")
    };
    // Rows of the data that the report marks apart from its lines: coloured over the band and their
    // label cell made bold (the stock list), or printed with a label and cells of their own (the
    // slip's subtotals).
    struct Subtotal {
        std::function<bool(const PrintRequest&, int row)> test;  // null: no such rows
        bool colour = false;     // the band from total.colourFrom
        QString labelCell;       // 614 = 22
        QString label;           // written to labelCell; with it the row prints `cells` instead
        QList<Cell> cells;
    };
    // Rows per page and row pitch the report sets itself after the start step (0: the table's).
    struct Layout {
        int rowsPerPage = 0;
        int rowPitch = 0;
    };

    QString name;    // the report name, REPORT_NAME
    QString sheet;   // the template sheet each page is made from
    QString paper;   // the preview's paper text (empty: as A_PRE_SYORI left it)
    QList<Heading> headings;
    QList<Cell> cells;
    Total total;
    Subtotal subtotal = {};
    Layout layout = {};
    // Offered on B4 as well: the request's PrintSize picks the sheet and paper (PrintHost::paper), and
    // B4 takes this layout.
    bool offersB4 = false;
    Layout b4Layout = {};
    // Every row on the first page, without a page test.
    bool onePage = false;

    // The label of the total rows the report adds itself.
    static const QString& totalLabel();

    // One cell of row offset y written as the cell declares (skipNull, Put); the column-block lists use it too.
    static void write(TXlsReport& report, const Cell& cell, int y, const QVariant& value);
    // The same x columns right of the placeholder.
    static void write(TXlsReport& report, const Cell& cell, int x, int y, const QVariant& value);

    // The page loop inside a host's run(): first page, the rows with page breaks, the total row.
    void fill(PrintHost& host) const;

    // Every list declared so far, by report name.
    static const QList<RowReport>& all();
    // Declared in their own files: the purchase host's two-row lists and stock reports
    // (StockReports.cpp), the daily-report host's lists (NippoReports.cpp).
    static QList<RowReport> purchaseLineReports();
    static QList<RowReport> nippoReports();
    static const RowReport* find(const QString& name);
};
