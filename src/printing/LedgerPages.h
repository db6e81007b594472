#pragma once
// The pages of a partner's ledger (仕入帳, 売上帳): one writer with two layouts. 44 rows a page; the date
// on the first row of a group (a slip with its tax and total rows, a payment; on the sales side every
// row is its own group); with the month break on, a new month at the start of a group opens a page
// whose first row carries the balance in. A page that is full when the month changes is followed by
// one page only, which carries the balance in. A batch walks the partners' list of the request, asks
// the screen for each partner's ledger and puts one partner's pages after another into one report.
#include <QString>
#include <QVariant>

#include <functional>

class PrintHost;
class TXlsReport;
struct PrintRequest;

struct LedgerPages {
    enum class Kind { Purchase, Sales };

    QString sheet;          // template sheet of every page
    QString nameCell;       // the partner's name on every page (PARAM_1)
    QString dateCell;       // the date of a group's first row
    QString dateField;
    QString carryCell;      // the label "【繰越残高】" of a carried-in row
    bool carryBold = false; // 614 = 23 on that label
    QString balanceCell;    // the balance of a carried-in row
    // Rows of one group share a key; the month of a row as year × 12 + month (0 without a date).
    std::function<QVariant(const PrintRequest&, int row)> groupOf;
    std::function<int(const PrintRequest&, int row, bool byDate)> monthOf;
    // The cells of a ledger row at y; first: the first row of the ledger.
    std::function<void(TXlsReport&, const PrintRequest&, int row, int y, bool first)> cells;
    // The batch: the partner's id and the two period sums that tell whether anything moved.
    QString partnerField, movedA, movedB;
    // The name of the request's flag that switches the month break on.
    QString monthBreakFlag;

    static const LedgerPages& of(Kind kind);

    // One partner's pages from rows (A_SHIIRETYO_SUB, A_URIAGETYO_SUB): opens its first page, closes its
    // last. name goes into nameCell on every page.
    void write(PrintHost& host, const PrintRequest& rows, const QString& name, bool monthBreak, bool byDate) const;

    // The ledger on screen (A_SHIIRETYO, A_URIAGETYO); true when the preview was shown.
    bool printOne(PrintHost& host) const;
    // The ledgers of the listed partners (A_SHIIRETYO_IKKATSU, A_URIAGETYO_IKKATSU): the list's total
    // row and, with CB_NO_PRINT, partners without movements are passed over; "印刷データがありません。"
    // when nobody is left. A period that is no date or a failure in any partner ends it with one
    // message and no preview.
    bool printBatch(PrintHost& host) const;
};
