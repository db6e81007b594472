#pragma once
// A list report that prints one template row per row of the calling screen, declared instead of
// written: its sheet, the heading cells it fills from PARAM_n on every page, the cells of a row
// (placeholder, field, how the value is written, whether a null is skipped) and its total row, which
// the report either appends after the rows ("合　　　計" and the dataset's aggregates) or finds in the
// data (SORT_ID 1) and only colours. fill() runs the frame's page loop over the request's rows.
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
    };
    struct Cell {
        QString placeholder;
        QString field;
        Put put = Put::Text;
        bool skipNull = false;       // not written when the value is null
        bool dataRowsOnly = false;   // not written on the data's own total rows (SORT_ID 1)
        // A value made from several fields of row n (the address of the partner lists).
        std::function<QVariant(const PrintRequest&, int row)> compute;
    };
    struct Heading {
        QString placeholder;
        int param = 1;  // PARAM_1 .. PARAM_4
    };
    struct Total {
        enum class Kind { None, Appended, InData };
        Kind kind = Kind::None;
        QString colourFrom;      // the first of the cells coloured to the right
        int colourWidth = 108;
        QString labelCell;       // Appended: gets "合　　　計"; both: 614 = 22 when labelBold
        bool labelBold = false;
        struct Sum {
            QString placeholder;
            QString aggregate;
        };
        QList<Sum> sums;         // Appended: written when the aggregate is not null
    };

    QString name;    // the report name, REPORT_NAME
    QString sheet;   // the template sheet each page is made from
    QString paper;   // the preview's paper text (empty: as A_PRE_SYORI left it)
    QList<Heading> headings;
    QList<Cell> cells;
    Total total;

    // The label of the total rows the report adds itself.
    static const QString& totalLabel();

    // One cell of row offset y written as the cell declares (skipNull, Put); the column-block lists use it too.
    static void write(TXlsReport& report, const Cell& cell, int y, const QVariant& value);

    // The page loop inside a host's run(): first page, the rows with page breaks, the total row.
    void fill(PrintHost& host) const;

    // Every list declared so far, by report name.
    static const QList<RowReport>& all();
    static const RowReport* find(const QString& name);
};
