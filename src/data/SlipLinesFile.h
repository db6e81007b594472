#pragma once
// The purchase slip's lines as the system's own text file (every value quoted, CP932, CR LF; line 1
// names the columns) and as the rows of an Excel sheet. Reading takes only the columns a user may
// prepare: the ids, the slip header, the stock links and the payment link always come from the slip
// the lines are read into. Nothing here shows anything.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ClientDataSet;
class TDM_db_shiire;

namespace slipfile {

// The 66 columns of the file, in order.
const QStringList& columns();
// The columns a file may set; the others are read over.
bool importable(const QString& column);

// Every line of ds (filter switched off for the walk, cursor put back) as the file's bytes.
QByteArray exportLines(ClientDataSet& ds);

// A line of the file split into its values: commas and blanks outside quotes separate, a doubled
// quote inside quotes is one quote.
QStringList splitLine(const QString& line);

struct ImportResult {
    int lines = 0;          // lines added
    int failedLine = 0;     // line counter of the line that stopped the import (1 = the names); 0: none
    QString failedColumn;   // its column name
    bool ok() const { return failedLine == 0; }
    // "3行　SU　のデータを読込めません。"
    QString message() const;
};
// Appends the file's lines to the slip in ds as new purchase lines of the module's slip number:
// fresh line ids, NIPPO_FLG "0", SYUKEI_DATE the month end of the delivery date; amounts as in the
// file. Stops at the first value that cannot be read, keeping the lines before it.
ImportResult importLines(TDM_db_shiire& module, ClientDataSet& ds, const QByteArray& bytes);

// The sheet: the 19 titles, then one row per line (subtotal rows with their subtotal). Numbers in the
// columns numericColumns() as display text (formatted) or as plain decimals with up to four places.
const QStringList& excelTitles();
const QList<int>& excelNumericColumns();
QList<QStringList> excelRows(ClientDataSet& ds, bool formatted);

}  // namespace slipfile
