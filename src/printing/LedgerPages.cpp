/*
 * Writes partner ledgers row by row into template pages. Each of the two layouts is a LedgerPages
 * value holding cell names, field names and functions for grouping, month and cells, so that write
 * contains the one loop both share. printOne passes it the request's own rows; printBatch first
 * checks the period, then fetches and writes one ledger per listed partner. Positions on a page
 * come from the host's RowNo times RowPitch, and write must advance RowNo after each row it fills,
 * the carried-in one included.
 */
#include "LedgerPages.h"

#include "Fpreview_vb.h"
#include "PrintHost.h"
#include "ValueFormat.h"
#include "xlsx/TXlsReport.h"

#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>

#include <QDate>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

const QString LedgerCarryLabel = u"【繰越残高】"_s;
// Both the value SORT_KUBUN is compared with and the value assumed when the request has none.
const QString LedgerByDate = u"伝票日付順"_s;

// A period text of the list's conditions: "2026/04/01", "2026-04-01" or "2026/4/1".
QDate ledgerPeriodDate(const QString& text)
{
    // The first format that gives a valid date wins: "2026/4/1" fails the two-digit forms and is
    // read by yyyy/M/d. Text that fits none gives a null date, which printBatch refuses.
    const QString t = text.trimmed();
    for (const QString& f : {u"yyyy/MM/dd"_s, u"yyyy-MM-dd"_s, u"yyyy/M/d"_s, u"yyyy-M-d"_s})
        if (const QDate d = QDate::fromString(t, f); d.isValid())
            return d;
    return {};
}

// Months get consecutive numbers across a year's end: 2025/12 is 24312 and 2026/1 is 24313. Keys
// are only compared for equality, and 0 stands for no date.
int ledgerMonthKey(const QDate& d)
{
    return d.isValid() ? d.year() * 12 + d.month() : 0;
}

// The same key from separate year and month fields; if either is not a number the result is 0.
int ledgerMonthKey(const QVariant& year, const QVariant& month)
{
    const auto y = printvalue::number(year), m = printvalue::number(month);
    return y && m ? int(*y) * 12 + int(*m) : 0;
}

bool ledgerIsOne(const QVariant& v)
{
    const auto n = printvalue::number(v);
    return n && *n == 1;
}

// Null counts as zero here, so a partner whose sums are both null is passed over as one without
// movements.
bool ledgerZeroOrNull(const QVariant& v)
{
    const auto n = printvalue::number(v);
    return !n || *n == 0;
}

QString ledgerTextOf(const QVariant& v)
{
    return printvalue::isNull(v) ? QString() : v.toString();
}

// Without a number nothing is written, so a null does not show up as 0.
void ledgerPutNumber(TXlsReport& report, const QString& cell, int y, const QVariant& v)
{
    if (const auto x = printvalue::number(v))
        report.cell(cell, 0, y).setValue(*x);
}

void ledgerPutDate(TXlsReport& report, const QString& cell, int y, const QVariant& v)
{
    if (const QDate d = printvalue::date(v); d.isValid())
        report.cell(cell, 0, y).setValue(d);
}

// 仕入帳: slip lines with their subtotal, tax and total rows, and payments.
void ledgerPurchaseCells(TXlsReport& report, const PrintRequest& rows, int row, int y, bool first)
{
    auto v = [&](const QString& f) { return rows.value(row, f); };
    ledgerPutDate(report, u"**N_DATE"_s, y, v(u"NOHIN_DATE"_s));
    // A subtotal row differs twice: in its fixed caption, and in its amount, which comes from
    // SYOKEI instead of KINGAKU.
    const bool subtotal = ledgerIsOne(v(u"SYOKEI_FLG"_s));
    QString text;
    if (subtotal) {
        text = u"【小　 計】"_s;
    } else {
        text = ledgerTextOf(v(u"SAIMOKU_NAME"_s));
        const QString bikou = ledgerTextOf(v(u"DENPYO_BIKOU"_s));
        if (!bikou.isEmpty())
            text += u"　"_s + bikou;
    }
    // Both sort fields must hold numbers; a null in either means the row is not treated as a slip
    // row.
    const auto sortId0 = printvalue::number(v(u"SORT_ID0"_s)), sortId = printvalue::number(v(u"SORT_ID"_s));
    const bool slipRow = sortId0 && *sortId0 == 0 && sortId && *sortId > 0;
    XlsCell hinmei = report.cell(u"**HINMEI"_s, 0, y);
    // The first row of the ledger gets the same cell setting whatever its kind, which is why write
    // passes row == 0.
    if (subtotal || slipRow || first)
        hinmei.setSetting614(23);
    hinmei.setValue(text);
    // Quantity and unit price go through formatNumber for their decimals, up to four here and two
    // for the price, whereas the amounts below are set as plain numbers.
    if (const QVariant su = v(u"SU"_s); !printvalue::isNull(su))
        report.cell(u"**SU"_s, 0, y).setValue(printvalue::formatNumber(su, u",0.####"_s));
    report.cell(u"**TANI"_s, 0, y).setValue(ledgerTextOf(v(u"TANI"_s)));
    if (const QVariant tanka = v(u"TANKA"_s); !printvalue::isNull(tanka))
        report.cell(u"**TANKA"_s, 0, y).setValue(printvalue::formatNumber(tanka, u",0.##"_s));
    ledgerPutNumber(report, u"**KEI"_s, y, subtotal ? v(u"SYOKEI"_s) : v(u"KINGAKU"_s));
    ledgerPutNumber(report, u"**KESSAI"_s, y, v(u"KESSAI"_s));
    ledgerPutNumber(report, u"**ZANDAKA"_s, y, v(u"ZANDAKA"_s));
    report.cell(u"**KOJI_NAME"_s, 0, y).setValue(ledgerTextOf(v(u"KOJI_NAME_S"_s)));
}

// 売上帳: invoices (with their tax rows when tax is shown apart) and receipt lines.
void ledgerSalesCells(TXlsReport& report, const PrintRequest& rows, int row, int y, bool)
{
    auto v = [&](const QString& f) { return rows.value(row, f); };
    const QString kName = ledgerTextOf(v(u"K_NAME"_s));
    QString koji;
    // A tax row shows its caption alone. Other rows show the project followed by K_NAME in wide
    // brackets, and no brackets when K_NAME is empty.
    if (kName == u"消費税") {
        koji = kName;
    } else {
        koji = ledgerTextOf(v(u"KOJI_NAME_S"_s));
        if (!kName.isEmpty())
            koji += u"　（"_s + kName + u"）"_s;
    }
    report.cell(u"**KOJI"_s, 0, y).setValue(koji);
    report.cell(u"**SYUBETSU"_s, 0, y).setValue(ledgerTextOf(v(u"N_KUBUN"_s)));
    ledgerPutNumber(report, u"**KEI"_s, y, v(u"S_GOKEI"_s));
    ledgerPutNumber(report, u"**KESSAI"_s, y, v(u"NYUKIN_KOMI"_s));
    ledgerPutNumber(report, u"**ZANDAKA"_s, y, v(u"ZANDAKA"_s));
    report.cell(u"**BIKOU"_s, 0, y).setValue(printvalue::oneLine(ledgerTextOf(v(u"BIKOU"_s))));
}

LedgerPages ledgerPurchase()
{
    LedgerPages l;
    l.sheet = u"仕入帳"_s;
    l.nameCell = u"**GYOSYA_NAME"_s;
    l.dateCell = u"**DATE"_s;
    l.dateField = u"DENPYO_DATE"_s;
    l.carryCell = u"**HINMEI"_s;
    l.carryBold = true;
    l.balanceCell = u"**ZANDAKA"_s;
    // The key pairs the slip group with SORT_ID0, so rows with the same id but another SORT_ID0
    // start a new group and get a date of their own. Nulls count as 0 in both parts.
    l.groupOf = [](const PrintRequest& r, int row) {
        const auto id = printvalue::number(r.value(row, u"DENPYO_GROUP_ID"_s));
        const auto s0 = printvalue::number(r.value(row, u"SORT_ID0"_s));
        return QVariant(QVariantList{qint64(id.value_or(0)), int(s0.value_or(0))});
    };
    // Sorted by slip date, the month is that of the date itself; otherwise it is the one entered
    // in DENPYO_Y and DENPYO_M, which may differ from it.
    l.monthOf = [](const PrintRequest& r, int row, bool byDate) {
        return byDate ? ledgerMonthKey(printvalue::date(r.value(row, u"DENPYO_DATE"_s)))
                      : ledgerMonthKey(r.value(row, u"DENPYO_Y"_s), r.value(row, u"DENPYO_M"_s));
    };
    l.cells = ledgerPurchaseCells;
    l.partnerField = u"GYOSYA_ID"_s;
    l.movedA = u"SEIKYU"_s;
    l.movedB = u"KESSAI"_s;
    l.monthBreakFlag = u"ShiiretyoKaiPage"_s;
    return l;
}

LedgerPages ledgerSales()
{
    LedgerPages l;
    l.sheet = u"売上帳"_s;
    l.nameCell = u"**CUST_NAME"_s;
    l.dateCell = u"**DATE"_s;
    l.dateField = u"SEIKYU_DATE"_s;
    l.carryCell = u"**SYUBETSU"_s;
    l.carryBold = false;
    l.balanceCell = u"**ZANDAKA"_s;
    // Every record stands for itself: each gets its date and is tested for a new month.
    l.groupOf = [](const PrintRequest&, int row) { return QVariant(row); };
    // The sort order has no influence here; the invoice date alone decides the month.
    l.monthOf = [](const PrintRequest& r, int row, bool) { return ledgerMonthKey(printvalue::date(r.value(row, u"SEIKYU_DATE"_s))); };
    l.cells = ledgerSalesCells;
    l.partnerField = u"CUST_ID"_s;
    l.movedA = u"SEIKYU"_s;
    l.movedB = u"NYUKIN"_s;
    l.monthBreakFlag = u"UriagetyoKaiPage"_s;
    return l;
}

// A switch the request carries ("True"/"False"); the program's setting when the screen sent none.
bool ledgerFlagOf(const PrintRequest& r, const QString& name)
{
    // A flag that is present decides by itself: anything but "True" switches the option off,
    // whatever the setting says.
    if (r.flags.contains(name))
        return r.flags.value(name) == u"True";
    const ProgramSettings& s = ScreenContext::settings();
    return name == u"ShiiretyoKaiPage" ? s.ShiiretyoKaiPage : name == u"UriagetyoKaiPage" ? s.UriagetyoKaiPage : false;
}

bool ledgerByDateOf(const PrintRequest& r)
{
    return r.flags.value(u"SORT_KUBUN"_s, LedgerByDate) == LedgerByDate;
}

}  // namespace

const LedgerPages& LedgerPages::of(Kind kind)
{
    // Each layout is built once, on first use, and lives until the program ends, so callers may
    // keep the reference.
    static const LedgerPages p = ledgerPurchase();
    static const LedgerPages s = ledgerSales();
    return kind == Kind::Purchase ? p : s;
}

void LedgerPages::write(PrintHost& host, const PrintRequest& rows, const QString& name, bool monthBreak, bool byDate) const
{
    TXlsReport& report = host.report();
    host.SetSheetName(sheet);
    host.preview()->PAPER_NAME = PrintHost::A4Paper();
    // Kept on the host because the name is needed again on every page; newPage below calls it too.
    host.writeHeadings = [&] { report.cell(nameCell, 0, 0).setValue(name); };
    // A partner after another starts on a page of its own.
    if (report.pageCount() > 0)
        host.preview()->PAGE_COUNT += 1;
    host.beginFirstPage();
    // The headings can only be written once the new page is open, and the row number returns to 0
    // so that the next row lands at the top.
    auto newPage = [&] {
        report.closePage();
        host.preview()->PAGE_COUNT += 1;
        report.openPage(host.SheetName, u"1"_s);
        host.writeHeadings();
        host.SetRowNo(0);
    };
    QVariant group;
    bool newGroup = true;
    int previousMonth = 0, currentMonth = 0;
    double balance = 0;
    for (int row = 0; row < rows.values.size(); ++row) {
        const QVariant g = groupOf(rows, row);
        // Row 0 is tested separately, because group holds no key yet and the first row must start
        // a group in any case.
        if (row == 0 || g != group) {
            group = g;
            newGroup = true;
        }
        // Runs before anything of this row is written. The result is kept so that a change of
        // month on the same row does not open a second page.
        const bool broke = host.breakPageIfFull();
        // The month of row 0 is never read. Row 1 sets the month to compare with, and a break is
        // possible from row 2 on.
        if (row == 1)
            previousMonth = monthOf(rows, row, byDate);
        if (row >= 1)
            currentMonth = monthOf(rows, row, byDate);
        if (newGroup) {
            // Tested only at the start of a group, so a slip whose rows run into another month
            // stays together. With the last month at 24316, a group starting at 24317 breaks.
            if (monthBreak && row > 1 && previousMonth != currentMonth) {
                // A page that has just been opened because the last one was full serves the new month.
                if (!broke)
                    newPage();
                // Read after newPage, which has reset RowNo; the carried-in row takes the current
                // row, and the ledger row follows on the next.
                const int y = host.RowNo * host.RowPitch;
                XlsCell label = report.cell(carryCell, 0, y);
                if (carryBold)
                    label.setSetting614(23);
                label.setValue(LedgerCarryLabel);
                // balance still holds the ZANDAKA of the row before, which is the amount to carry
                // over.
                report.cell(balanceCell, 0, y).setValue(balance);
                host.SetRowNo(host.RowNo + 1);
                previousMonth = currentMonth;
            }
            // Written at the group's first row only, so a group continued on a following page
            // shows no date there.
            ledgerPutDate(report, dateCell, host.RowNo * host.RowPitch, rows.value(row, dateField));
            newGroup = false;
        }
        cells(report, rows, row, host.RowNo * host.RowPitch, row == 0);
        // Remembered after the row is written, for a break at the next one; a null balance is
        // carried as 0.
        balance = printvalue::number(rows.value(row, u"ZANDAKA"_s)).value_or(0);
        host.SetRowNo(host.RowNo + 1);
    }
    report.closePage();
    // The callback refers to this call's name and report, so it is dropped before they go out of
    // scope.
    host.writeHeadings = nullptr;
}

bool LedgerPages::printOne(PrintHost& host) const
{
    const PrintRequest& r = host.request();
    return host.run([&] { write(host, r, host.PARAM_1, ledgerFlagOf(r, monthBreakFlag), ledgerByDateOf(r)); });
}

// The period and the ledger source are checked before the loop, so a bad period ends the batch
// before any page is written. The body returns whether anything was printed, and the message
// handed to runOrTell is for the case that nothing was.
bool LedgerPages::printBatch(PrintHost& host) const
{
    const PrintRequest& list = host.request();
    return host.runOrTell(
        [&] {
            const QString s = list.flags.value(u"S_DATE"_s), e = list.flags.value(u"E_DATE"_s);
            const QDate from = ledgerPeriodDate(s), to = ledgerPeriodDate(e);
            if (!from.isValid() || !to.isValid())
                throw XlsReportError(u"集計する期間が不正です。（%1～%2）"_s.arg(s, e));
            if (!list.ledgerOf)
                throw XlsReportError(u"帳票「%1」は印刷できません。"_s.arg(list.REPORT_NAME));
            const bool skipEmpty = list.flags.value(u"CB_NO_PRINT"_s) == u"True";
            // Month break and sort order are read once from the list's request and hold for all
            // partners; the fetched ledgers supply only their rows and the name in PARAM_1.
            const bool monthBreak = ledgerFlagOf(list, monthBreakFlag);
            const bool byDate = ledgerByDateOf(list);
            bool printed = false;
            for (int row = 0; row < list.values.size(); ++row) {
                const QVariant id = list.value(row, partnerField);
                if (printvalue::isSummaryMarker(id) || printvalue::isNull(id))
                    continue;
                // Both sums must be zero or null for a partner to be skipped: one with 0 in SEIKYU
                // and 5000 in the other is still printed.
                if (skipEmpty && ledgerZeroOrNull(list.value(row, movedA)) && ledgerZeroOrNull(list.value(row, movedB)))
                    continue;
                // Set once a partner passes the filters, even if the ledger then fetched has no
                // rows; write still produces a page with the name.
                printed = true;
                const PrintRequest ledger = list.ledgerOf(id.toString(), from, to);
                write(host, ledger, ledger.PARAM_1, monthBreak, byDate);
            }
            return printed;
        },
        u"印刷データがありません。"_s);
}
