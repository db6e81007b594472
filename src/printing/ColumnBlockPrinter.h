#pragma once
// A report whose value columns are the calling screen's grid columns from a first column on: a page
// holds a fixed number of column slots, one slot pitch apart, and a wider grid is printed again, block
// by block, each block a complete pass over all rows on pages of its own (RowNo from 0 in each).
// Blocks m = ⌈(C − first) / slots⌉, block b starts at grid column first + b · slots. Declared once per
// report: the sheet and paper, the headings written on every page, the slot titles, the fixed cells of
// a row, the total-row test with its colouring (every slot, also those a short last block leaves
// empty) and how a value is written. Runs inside a host's run(); print() refuses up front when there
// is no block at all, so no empty preview is opened.
#include "RowReport.h"

#include <controls/MultiTitleRxDBGrid.h>
#include <controls/PrintRequest.h>

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class PrintHost;
class TXlsReport;
class XlsCell;

struct ColumnBlockPrinter {
    // The rows and columns printed: the columns the screen sent (those it shows, in its order), and per
    // row a column's value, its display text and a field by name.
    struct Source {
        QList<GridColumn> columns;
        int rowCount = 0;
        std::function<QVariant(int row, int column)> value;
        std::function<QString(int row, int column)> text;
        std::function<QVariant(int row, const QString& field)> field;

        // PRINT_GRID with the request's rows and values; a column whose field the rows lack reads null.
        static Source of(const PrintRequest& request);
        // A grid handed over by name (its columns and display texts); values are read from the texts.
        static Source of(const PrintRequest::Sheet& sheet);
    };

    // One column block: its number from 0, the count, the first grid column and how many slots it fills.
    struct Block {
        int index = 0;
        int count = 0;
        int first = 0;
        int filled = 0;
    };

    // What one paper size gives: the sheet, the rows-per-page value (a page holds rows 0..N), the slots
    // per block and their pitch in template columns.
    struct Layout {
        int rowsPerPage = 26;
        int slotsPerBlock = 1;
        int slotPitch = 1;
    };

    // A heading cell written at (0, 0) on every page: PARAM_n, else the caption of a grid column
    // (unchanged), else a fixed text.
    struct Heading {
        QString placeholder;
        int param = 0;       // 1..4: PARAM_n
        int column = -1;     // >= 0: that grid column's caption
        QString text = {};
    };

    // A fixed cell of a row, x columns right of its placeholder: a named field, or the value of a grid
    // column, written the RowReport way. On a total row it is written as on other rows, skipped, or
    // given a text instead.
    struct Fixed {
        enum class OnTotal { Same, Skip, Text };
        QString placeholder;
        QString field = {};
        RowReport::Put put = RowReport::Put::Text;
        bool skipNull = false;
        int column = -1;     // >= 0: the value of that grid column instead of a field
        OnTotal onTotal = OnTotal::Same;
        QString totalText = {};
        int x = 0;
    };

    // A cell x columns right of its placeholder.
    struct At {
        QString placeholder;
        int x = 0;
    };

    // How a slot's value is written; a null value never writes anything.
    enum class Value {
        Money,        // the value as a currency amount
        WholeNumber,  // rounded half away from zero (Roundoff); 0 is not written
        NonZero,      // at four decimals; 0 is not written
        DisplayText,  // the column's display text as the screen shows it
    };

    using TotalTest = std::function<bool(const Source&, int row)>;

    // Layout.
    QString sheet;      // as chosen for the paper (see choose())
    QString paper;      // the preview's paper text; empty leaves it
    Layout layout;
    int firstColumn = 0;
    QString titleCell = QStringLiteral("**TITLE");
    QString valueCell = QStringLiteral("**KIN");
    bool titleLines = false;  // ";" in a slot title starts a new line

    QList<Heading> headings;
    // After a page opens and its headings are written, before the slot titles (page texts, …).
    std::function<void(PrintHost&, const Block&)> pageStart;
    // Formats a slot title before it is written (marks of total columns).
    std::function<void(XlsCell&, const GridColumn&)> titleFormat;

    QList<Fixed> fixed;

    TotalTest isTotal;              // none: no total rows
    QStringList totalColoured;      // fixed cells coloured at x = 0 on a total row
    QList<At> totalColouredAt;      // further cells coloured on a total row, at their offsets
    QString totalBold;              // given 614 = 22 on a total row (before its colour)
    QStringList totalBoldCells;     // further cells given 614 = 22 on a total row
    bool colourValueSlots = true;   // every slot's value cell coloured on a total row

    // A row the report writes itself, after the total colours (the lines of a breakdown under their
    // row); false leaves the row to the fixed cells and the slots.
    std::function<bool(TXlsReport&, const Source&, int row, int y, const Block&)> ownRow;

    Value value = Value::Money;
    // A slot the report writes itself (a text column among the amounts); false leaves it to value.
    std::function<bool(XlsCell&, const Source&, int row, int column)> slotWriter;
    QString numberFormat;           // set on a value cell before its value is written

    // The sheet, paper text and layout for a paper: A4 takes the sheet and a4, B4 the sheet followed
    // by "(B4)" and b4 (PrintHost::paper).
    void choose(PaperSize size, const QString& a4Sheet, Layout a4, Layout b4);

    int blockCount(int columnCount) const;
    Block block(int index, int columnCount) const;

    // Inside a host's run(): sets the sheet, rows per page, row pitch 1 and the paper text, then prints
    // every block. Writes no page when there is no block.
    void fill(PrintHost& host, const Source& source) const;
    void fill(PrintHost& host) const;
    // The whole command over the host's request: run(fill), the preview without a page when there
    // is no block. True when the preview was shown.
    bool print(PrintHost& host) const;

    // Total-row tests.
    static TotalTest lastRow();
    static TotalTest sortIdIs(int id);
    static TotalTest sortIdAtLeast(int id);
    static TotalTest markerIn(const QString& field);  // the summary-row marker (printvalue)
};

// The column-wise lists of the print hosts, set for the request's paper.
namespace ColumnLists {
// Whether a report of that name is one of them.
bool has(const QString& reportName);
// The printer of the request's report (its layout chosen by the request's PrintSize).
ColumnBlockPrinter printer(const PrintRequest& request);
}  // namespace ColumnLists
