#pragma once
// The line machinery every slip with subtotal lines shares (purchase slips over T_DENPYO, general
// invoices over T_SEIKYU): the subtotal pass, a blank line opened at the cursor by moving the values of
// the following lines down (ids keep their order), and the line a copy from above takes.
#include <dataset/ClientDataSet.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace slip {

// A line is a subtotal line when its flag reads "1" (text or number column).
bool isSubtotalLine(const QVariant& flag);

// One subtotal column and the amount columns it sums since the previous subtotal line.
struct SubtotalSum {
    QString subtotal;
    QStringList amounts;
};

// Writes every subtotal line's sums of the lines between it and the previous subtotal line (or the
// top), empty amounts counting as 0. Walks a second cursor, so the user's line stays and no hook runs;
// a subtotal line already holding its sums is not written again (a reload is no edit).
void subtotalPass(ClientDataSet& lines, const QString& flagField, const QList<SubtotalSum>& sums);

// Which fields of a line move with it: those after the slip's own leading fields (key and header).
struct LineLayout {
    QString keyField;      // line order
    int headerFields = 0;  // the first fields of a row that belong to the slip, not to the line
    QString subtotalFlag;
};
QList<int> lineFieldIndexes(const ClientDataSet& ds, const LineLayout& layout);

// Opens a blank line at the current line: its values and those of every following line move down one
// line and a new line is appended for the last values, so that the ids keep their order. The blank
// line is left flagged as a subtotal line (the caller makes it what it wants) and current.
void openLineAt(ClientDataSet& ds, const LineLayout& layout);

// The grid row a copy from above takes for the line at row: the row above, passing over one subtotal
// line; the row itself at the top.
int copySourceRow(int row, const std::function<bool(int)>& isSubtotal);

}  // namespace slip
