/*
 * Prints a grid whose value columns may be too many for one page, by splitting them into blocks of
 * slots and passing over the rows again for each block. A Source hides whether data comes from the
 * request or a handed-over sheet; its functions keep pointers, so the request or sheet must
 * outlive it. fill() installs a heading callback on the host, then for each block begins a page,
 * walks the rows and closes the page. The callback and the row loop share the current block, which
 * must therefore be set before the page begins. The static tests at the end decide which rows
 * count as totals.
 */
#include "ColumnBlockPrinter.h"

#include "Fpreview_vb.h"
#include "PrintHost.h"
#include "ValueFormat.h"
#include "xlsx/TXlsReport.h"

#include <data/Rounding.h>

#include <cmath>

using namespace Qt::StringLiterals;

ColumnBlockPrinter::Source ColumnBlockPrinter::Source::of(const PrintRequest& request)
{
    Source s;
    s.columns = request.PRINT_GRID;
    // With raw values present they set the row count; a request carrying display rows alone is
    // counted by those, and value() then returns null throughout.
    s.rowCount = int(request.values.isEmpty() ? request.rows.size() : request.values.size());
    const PrintRequest* r = &request;
    // Field positions once, not per cell.
    QList<int> indexes;
    for (const GridColumn& c : s.columns)
        indexes << (c.fieldName.isEmpty() ? -1 : r->fieldIndex(c.fieldName));
    // The position list is copied into the function, but the rows are read through the pointer at
    // call time. An unknown field (-1) or a row outside the values gives null, which the slots
    // leave blank.
    s.value = [r, indexes](int row, int column) -> QVariant {
        const int i = indexes.value(column, -1);
        if (i < 0 || row < 0 || row >= r->values.size())
            return {};
        return r->values[row].value(i);
    };
    s.text = [r](int row, int column) { return r->rows.value(row).value(column); };
    s.field = [r](int row, const QString& field) { return r->value(row, field); };
    return s;
}

ColumnBlockPrinter::Source ColumnBlockPrinter::Source::of(const PrintRequest::Sheet& sheet)
{
    Source s;
    s.columns = sheet.columns;
    s.rowCount = int(sheet.rows.size());
    const PrintRequest::Sheet* g = &sheet;
    s.text = [g](int row, int column) { return g->rows.value(row).value(column); };
    // Recovers a value from display text: "1,234" loses its comma and becomes the number 1234,
    // blank text becomes null, and text that is no number stays text, which a numeric slot in
    // fill() rejects with an error.
    s.value = [g](int row, int column) -> QVariant {
        QString t = g->rows.value(row).value(column).trimmed();
        t.remove(u',');
        if (t.isEmpty())
            return {};
        bool ok = false;
        const double x = t.toDouble(&ok);
        return ok ? QVariant(x) : QVariant(t);
    };
    // Matches the field name without regard to case and returns the first matching column's
    // display text, not a parsed number; an unknown name gives null, not an error.
    s.field = [g](int row, const QString& field) -> QVariant {
        for (int c = 0; c < g->columns.size(); ++c)
            if (g->columns[c].fieldName.compare(field, Qt::CaseInsensitive) == 0)
                return g->rows.value(row).value(c);
        return {};
    };
    return s;
}

void ColumnBlockPrinter::choose(PaperSize size, const QString& a4Sheet, Layout a4, Layout b4)
{
    const PrintHost::Paper p = PrintHost::paper(size, a4Sheet);
    sheet = p.sheet;
    paper = p.name;
    layout = size == PaperSize::A4 ? a4 : b4;
}

// Rounds up so a partly filled last block counts. With 24 columns, firstColumn 3 and 11 slots, n
// is 21 and (21 + 10) / 11 gives 2 blocks. The guard also prevents a division by zero slots.
int ColumnBlockPrinter::blockCount(int columnCount) const
{
    const int n = columnCount - firstColumn;
    if (n <= 0 || layout.slotsPerBlock <= 0)
        return 0;
    return (n + layout.slotsPerBlock - 1) / layout.slotsPerBlock;
}

// For the same 24 columns, block 1 starts at 3 + 11 = 14 and fills 10 of its 11 slots. The clamp
// keeps first + k inside the grid for each k below filled, which the unchecked column lookups in
// fill() rely on.
ColumnBlockPrinter::Block ColumnBlockPrinter::block(int index, int columnCount) const
{
    Block b;
    b.index = index;
    b.count = blockCount(columnCount);
    b.first = firstColumn + index * layout.slotsPerBlock;
    b.filled = std::clamp(columnCount - b.first, 0, layout.slotsPerBlock);
    return b;
}

namespace {

QString headingParam(const PrintHost& host, int n)
{
    switch (n) {
    case 1: return host.PARAM_1;
    case 2: return host.PARAM_2;
    case 3: return host.PARAM_3;
    default: return host.PARAM_4;
    }
}

}  // namespace

void ColumnBlockPrinter::fill(PrintHost& host) const
{
    const Source s = Source::of(host.request());
    fill(host, s);
}

// May throw in the middle of a page when a slot value is not numeric.
void ColumnBlockPrinter::fill(PrintHost& host, const Source& source) const
{
    TXlsReport& report = host.report();
    host.SetSheetName(sheet);
    host.SetRowsPerPage(layout.rowsPerPage);
    host.SetRowPitch(1);
    if (!paper.isEmpty() && host.preview())
        host.preview()->PAPER_NAME = paper;

    const int columnCount = int(source.columns.size());
    const int pitch = layout.slotPitch;
    const int colour = PrintHost::totalColour();
    Block current;
    // Captures locals of this function by reference, current among them, so one callback serves
    // all blocks and sees whichever is being printed.
    host.writeHeadings = [&] {
        for (const Heading& h : headings) {
            QString t = h.text;
            if (h.param > 0)
                t = headingParam(host, h.param);
            else if (h.column >= 0)
                t = source.columns.value(h.column).caption;
            report.cell(h.placeholder, 0, 0).setValue(t);
        }
        if (pageStart)
            pageStart(host, current);
        for (int k = 0; k < current.filled; ++k) {
            const GridColumn& c = source.columns[current.first + k];
            XlsCell cell = report.cell(titleCell, k * pitch, 0);
            if (titleFormat)
                titleFormat(cell, c);
            cell.setValue(titleLines ? printvalue::semicolonLines(c.caption) : c.caption);
        }
    };
    // Removes the callback on every way out, exceptions included; left in place it would refer to
    // locals that no longer exist.
    struct Clear {
        PrintHost& h;
        ~Clear() { h.writeHeadings = nullptr; }
    } clear{host};

    const int blocks = blockCount(columnCount);
    for (int b = 0; b < blocks; ++b) {
        current = block(b, columnCount);
        host.beginFirstPage();
        for (int row = 0; row < source.rowCount; ++row) {
            host.breakPageIfFull();
            // Taken after the page-break check, because a new page changes the row number the
            // offset is built from.
            const int y = host.RowNo * host.RowPitch;
            const bool total = isTotal && isTotal(source, row);
            if (total) {
                if (!totalBold.isEmpty())
                    report.cell(totalBold, 0, y).setSetting614(22);
                for (const QString& p : totalBoldCells)
                    report.cell(p, 0, y).setSetting614(22);
                for (const QString& p : totalColoured)
                    report.cell(p, 0, y).setColor(colour);
                for (const At& a : totalColouredAt)
                    report.cell(a.placeholder, a.x, y).setColor(colour);
                if (colourValueSlots)
                    for (int k = 0; k < layout.slotsPerBlock; ++k)
                        report.cell(valueCell, k * pitch, y).setColor(colour);
            }
            // Total colours are already applied here. A row the report handles itself skips the
            // increment at the loop's end, so RowNo has to advance before the continue.
            if (ownRow && ownRow(report, source, row, y, current)) {
                host.SetRowNo(host.RowNo + 1);
                continue;
            }
            for (const Fixed& f : fixed) {
                if (total && f.onTotal == Fixed::OnTotal::Skip)
                    continue;
                if (total && f.onTotal == Fixed::OnTotal::Text) {
                    report.cell(f.placeholder, f.x, y).setValue(f.totalText);
                    continue;
                }
                RowReport::Cell c;
                c.placeholder = f.placeholder;
                c.put = f.put;
                c.skipNull = f.skipNull;
                // A grid column, when given, takes precedence over the field name.
                RowReport::write(report, c, f.x, y, f.column >= 0 ? source.value(row, f.column) : source.field(row, f.field));
            }
            for (int k = 0; k < current.filled; ++k) {
                const int column = current.first + k;
                const int x = k * pitch;
                // Runs before the null check, so a report can write something even for an empty
                // value; returning false passes the slot on to the normal handling.
                if (slotWriter) {
                    XlsCell cell = report.cell(valueCell, x, y);
                    if (slotWriter(cell, source, row, column))
                        continue;
                }
                // Display text never goes through the number conversion, so text that is not
                // numeric is fine here.
                if (value == Value::DisplayText) {
                    const QString t = source.text ? source.text(row, column) : QString();
                    if (!t.isEmpty())
                        report.cell(valueCell, x, y).setValue(t);
                    continue;
                }
                const QVariant v = source.value(row, column);
                if (printvalue::isNull(v))
                    continue;
                // Text in a numeric column ends the print with an error naming the column and the
                // value, rather than leaving a blank that looks like no amount.
                const auto number = printvalue::number(v);
                if (!number)
                    throw std::runtime_error(
                        u"%1: 「%2」は数値ではありません。"_s.arg(source.columns[column].caption, v.toString()).toStdString());
                double out = *number;
                if (value == Value::WholeNumber) {
                    // Zero is tested after rounding: 0.4 becomes 0 and stays blank, while 0.5
                    // becomes 1 and is written.
                    out = rounding::Roundoff(static_cast<long double>(*number)).toDouble();
                    if (out == 0)
                        continue;
                } else if (value == Value::NonZero) {
                    // The conversion drops anything beyond four decimals for the zero test and the
                    // output alike, so 0.00004 counts as 0. Value::Money skips this branch and
                    // writes a 0.
                    out = Money(*number).toDouble();
                    if (out == 0)
                        continue;
                }
                XlsCell cell = report.cell(valueCell, x, y);
                if (!numberFormat.isEmpty())
                    cell.setNumberFormat(numberFormat);
                cell.setValue(out);
            }
            host.SetRowNo(host.RowNo + 1);
        }
        // Each block closes its own last page, so the next block starts on a fresh one.
        report.closePage();
    }
}

bool ColumnBlockPrinter::print(PrintHost& host) const
{
    // A grid without a value column has no block: the preview opens on no page.
    return host.run([&] { fill(host); });
}

// Goes by position alone: whatever record comes last is the total, even when it is the sole row.
ColumnBlockPrinter::TotalTest ColumnBlockPrinter::lastRow()
{
    return [](const Source& s, int row) { return row == s.rowCount - 1; };
}

namespace {

// Accepts the id as a number or as numeric text, since a sheet source returns display text. A
// missing or non-numeric id gives no value, so the tests below treat that row as an ordinary one.
std::optional<qint64> sortIdOf(const ColumnBlockPrinter::Source& s, int row)
{
    const QVariant v = s.field(row, u"SORT_ID"_s);
    if (printvalue::isNull(v))
        return std::nullopt;
    const auto n = printvalue::number(v);
    if (!n)
        return std::nullopt;
    return qint64(std::llround(*n));
}

}  // namespace

ColumnBlockPrinter::TotalTest ColumnBlockPrinter::sortIdIs(int id)
{
    return [id](const Source& s, int row) { return sortIdOf(s, row) == qint64(id); };
}

// The empty check comes first, so a row without an id is not a total whatever the threshold; with
// id 3, rows numbered 3 and up are.
ColumnBlockPrinter::TotalTest ColumnBlockPrinter::sortIdAtLeast(int id)
{
    return [id](const Source& s, int row) {
        const auto n = sortIdOf(s, row);
        return n && *n >= id;
    };
}

// The field name is copied into the test, which is stored in the printer and runs after this call
// has returned.
ColumnBlockPrinter::TotalTest ColumnBlockPrinter::markerIn(const QString& field)
{
    return [field](const Source& s, int row) { return printvalue::isSummaryMarker(s.field(row, field)); };
}
