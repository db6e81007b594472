/*
 * Turns declared list reports into filled sheet pages. declare() builds the table of reports once,
 * find() picks one by its name, and fill() walks the request's rows and places row n of a page
 * RowNo * RowPitch lines below the placeholders. Data cells go through put(), which decides by Put
 * how a value is written and what a null does. The host carries the page state, so sheet, paper,
 * page size, pitch and the heading callback have to be set before the first page begins, and the
 * totals have to be written before the last page is closed.
 */
#include "RowReport.h"

#include "Fpreview_vb.h"
#include "PrintHost.h"
#include "ValueFormat.h"
#include "xlsx/TXlsReport.h"

#include <controls/PrintRequest.h>

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using RowCell = RowReport::Cell;

using Put = RowReport::Put;
using Kind = RowReport::Total::Kind;

// The members not set here keep their defaults: no gate, no compute, no pattern, so the cell reads
// one field of the row and depends on no flag.
RowCell make(const QString& placeholder, const QString& field, Put put, bool skipNull = false, bool dataRowsOnly = false)
{
    RowCell c;
    c.placeholder = placeholder;
    c.field = field;
    c.put = put;
    c.skipNull = skipNull;
    c.dataRowsOnly = dataRowsOnly;
    return c;
}
RowCell text(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Text); }
RowCell oneLine(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::OneLine); }
// With skipNull a null date leaves the cell untouched; with false it reaches put(), which clears
// the cell.
RowCell date(const QString& placeholder, const QString& field, bool skipNull = true) { return make(placeholder, field, Put::Date, skipNull); }
// As nulls are skipped, the clearing branch of Put::Amount is left for a value that is present but
// does not read as a number.
RowCell amount(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Amount, true); }
RowCell id(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Id); }
RowCell integer(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Integer); }
RowCell numberText(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::NumberText); }
RowCell mark(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Mark); }
// A date of the data rows only: the data's own total rows leave it empty.
RowCell dataDate(const QString& placeholder, const QString& field) { return make(placeholder, field, Put::Date, true, true); }

// Postal code, one blank, then the five address lines joined as they are.
RowCell address(const QString& placeholder)
{
    // The field stays empty because fill() prefers compute over the field whenever it is set.
    RowCell c = make(placeholder, QString(), Put::Text);
    // YUBIN "100-0001" with ADDRESS1 "A" and ADDRESS2 "B" gives "100-0001 AB"; a row with all six
    // fields empty gives a single blank.
    c.compute = [](const PrintRequest& r, int row) {
        QString t = r.value(row, u"YUBIN"_s).toString() + u' ';
        for (int i = 1; i <= 5; ++i)
            t += r.value(row, u"ADDRESS%1"_s.arg(i)).toString();
        return QVariant(t);
    };
    return c;
}

// Describes a total row that fill() adds after the data. The band covers the columns 0 to width -
// 1 counted from colourFrom; the slip list passes 76 because its band is narrower than the usual
// 108. The sums name aggregates of the request, not fields of a row.
RowReport::Total appended(const QString& colourFrom, const QString& label, bool bold, QList<RowReport::Total::Sum> sums,
                          int width = 108)
{
    RowReport::Total t;
    t.kind = Kind::Appended;
    t.colourFrom = colourFrom;
    t.colourWidth = width;
    t.labelCell = label;
    t.labelBold = bold;
    t.sums = std::move(sums);
    return t;
}

// Describes total rows that are already among the data. No sums are set, since such a row brings
// its amounts in its own fields; fill() only adds the band, 108 columns by default, and the bold
// label cell.
RowReport::Total inData(const QString& colourFrom, const QString& label)
{
    RowReport::Total t;
    t.kind = Kind::InData;
    t.colourFrom = colourFrom;
    t.labelCell = label;
    t.labelBold = true;
    return t;
}

// Each entry gives name, sheet, paper, headings, cells and total in the order of the struct. What
// follows keeps its default, so the lists written out here have no subtotal rows, no layout of
// their own, no B4 and no one-page mode. A new member placed before total would shift these
// braces.
QList<RowReport> declare()
{
    const QString a4 = PrintHost::A4Paper();
    QList<RowReport> list;

    // The master, project and contract lists.
    list << RowReport{u"請負一覧表"_s, u"請負一覧表"_s, a4, {},
                      {text(u"**ID"_s, u"KOJI_CD"_s), date(u"**K_DATE"_s, u"K_DATE"_s), text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s),
                       text(u"**K_KUBUN"_s, u"K_KUBUN"_s), text(u"**KOJI_NAME"_s, u"KOJI_NAME_S"_s), text(u"**K_NAME"_s, u"K_NAME"_s),
                       amount(u"**NUKI"_s, u"K_MONEY"_s), text(u"**BIKOU"_s, u"K_BIKOU"_s)},
                      appended(u"**K_DATE"_s, u"**CUST_NAME"_s, true, {{u"**NUKI"_s, u"SUM_K_MONEY"_s}})};
    // The empty braces at the end leave the total's kind at None: no row is appended and SORT_ID
    // is not looked at.
    list << RowReport{u"顧客一覧表"_s, u"顧客一覧表"_s, a4, {},
                      {text(u"**CD"_s, u"CUST_CD"_s), text(u"**CUST_NAME_S"_s, u"CUST_NAME_S"_s), text(u"**SYOZOKU"_s, u"SYOZOKU_NAME"_s),
                       address(u"**ADDRESS"_s), text(u"**TEL"_s, u"TEL"_s), text(u"**FAX"_s, u"FAX"_s), text(u"**SHIMEBI"_s, u"SHIMEBI"_s),
                       oneLine(u"**BIKOU"_s, u"CUST_BIKOU"_s)},
                      {}};
    list << RowReport{u"仕入先一覧表"_s, u"仕入先一覧表"_s, a4, {},
                      {text(u"**CD"_s, u"GYOSYA_CD"_s), text(u"**GYOSYA_NAME_S"_s, u"GYOSYA_NAME_S"_s), text(u"**SYOZOKU"_s, u"SYOZOKU_NAME"_s),
                       address(u"**ADDRESS"_s), text(u"**TEL"_s, u"TEL"_s), text(u"**FAX"_s, u"FAX"_s), text(u"**SHIMEBI"_s, u"SHIMEBI"_s),
                       oneLine(u"**BIKOU"_s, u"GYOSYA_BIKOU"_s)},
                      {}};
    // The start date passes false, so a null start empties its cell, while a null end date leaves
    // its cell as the sheet has it.
    list << RowReport{u"工事一覧表"_s, u"工事一覧表"_s, a4, {},
                      {text(u"**CD"_s, u"KOJI_CD"_s), text(u"**KOJI_NAME"_s, u"KOJI_NAME_S"_s), text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s),
                       text(u"**KUBUN"_s, u"JYUTYU_KUBUN"_s), text(u"**KOJI_KUBUN"_s, u"KOJI_KUBUN_NAME2"_s),
                       text(u"**TYUMON"_s, u"TYUMONSYA_KUBUN_NAME"_s), text(u"**KANSEI"_s, u"KANSEI"_s), date(u"**S_DATE"_s, u"KOKI_S"_s, false),
                       date(u"**E_DATE"_s, u"KOKI_E"_s), amount(u"**UKEOI"_s, u"UKEOI_TOTAL"_s), oneLine(u"**BIKOU"_s, u"KOJI_BIKOU"_s)},
                      {}};

    // Sales: invoices and receipts.
    list << RowReport{u"請求一覧表"_s, u"請求一覧表"_s, a4, {},
                      {id(u"**ID"_s, u"SEIKYU_ID"_s), date(u"**S_DATE"_s, u"SEIKYU_DATE"_s), text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s),
                       text(u"**KOJI_NAME"_s, u"KOJI_NAME_S"_s), text(u"**K_NAME"_s, u"K_NAME"_s), text(u"**S_KUBUN"_s, u"S_KUBUN"_s),
                       amount(u"**NUKI"_s, u"S_SYOKEI"_s), amount(u"**TAX"_s, u"S_TAX"_s), amount(u"**KOMI"_s, u"S_GOKEI"_s),
                       oneLine(u"**BIKOU"_s, u"BIKOU2"_s)},
                      appended(u"**ID"_s, u"**K_NAME"_s, true,
                               {{u"**NUKI"_s, u"SUM_S_SYOKEI"_s}, {u"**TAX"_s, u"SUM_S_TAX"_s}, {u"**KOMI"_s, u"SUM_S_GOKEI"_s}})};
    list << RowReport{u"区分別入金表"_s, u"区分別入金表"_s, a4, {},
                      {id(u"**ID"_s, u"N_GROUP_ID"_s), date(u"**N_DATE"_s, u"NYUKIN_DATE"_s), text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s),
                       text(u"**N_KUBUN"_s, u"N_KUBUN"_s), text(u"**TEGATA_NO"_s, u"TEGATA_NO"_s),
                       date(u"**KIJITSU"_s, u"TEGATA_KIJITSU"_s), amount(u"**KOMI"_s, u"NYUKIN_KOMI"_s), oneLine(u"**BIKOU"_s, u"BIKOU2"_s)},
                      appended(u"**ID"_s, u"**TEGATA_NO"_s, false, {{u"**KOMI"_s, u"SUM_NYUKIN_KOMI"_s}})};
    list << RowReport{u"工事別入金表"_s, u"工事別入金表"_s, a4, {},
                      {id(u"**ID"_s, u"N_GROUP_ID"_s), date(u"**N_DATE"_s, u"NYUKIN_DATE"_s), text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s),
                       text(u"**KOJI_NAME"_s, u"KOJI_NAME_S"_s), text(u"**K_NAME"_s, u"K_NAME"_s), text(u"**N_KUBUN"_s, u"N_KUBUN"_s),
                       amount(u"**NUKI"_s, u"NYUKIN"_s), amount(u"**TAX"_s, u"TAX"_s), amount(u"**KOMI"_s, u"NYUKIN_KOMI"_s)},
                      appended(u"**ID"_s, u"**K_NAME"_s, true,
                               {{u"**NUKI"_s, u"SUM_NYUKIN"_s}, {u"**TAX"_s, u"SUM_TAX"_s}, {u"**KOMI"_s, u"SUM_NYUKIN_KOMI"_s}})};
    list << RowReport{u"債権管理表"_s, u"債権管理表"_s, a4, {},
                      {id(u"**ID"_s, u"N_GROUP_ID"_s), date(u"**N_DATE"_s, u"NYUKIN_DATE"_s), text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s),
                       text(u"**N_KUBUN"_s, u"N_KUBUN"_s), text(u"**TEGATA_NO"_s, u"TEGATA_NO"_s),
                       date(u"**KIJITSU"_s, u"TEGATA_KIJITSU"_s), amount(u"**KOMI"_s, u"NYUKIN_KOMI"_s),
                       text(u"**SUMI_FLG"_s, u"TEGATA_SUMI_FLG"_s), oneLine(u"**BIKOU"_s, u"BIKOU2"_s)},
                      appended(u"**ID"_s, u"**TEGATA_NO"_s, false, {{u"**KOMI"_s, u"SUM_NYUKIN_KOMI"_s}})};
    // The data's total row has its date suppressed by dataDate, but its name and amounts are
    // written like those of other rows. The heading takes PARAM_1.
    list << RowReport{u"入金予定表"_s, u"入金予定表"_s, a4, {{u"**KIKAN"_s, 1}},
                      {dataDate(u"**NYUKIN_DATE"_s, u"NYUKIN_DATE"_s), text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s),
                       text(u"**SHIMEBI"_s, u"SHIMEBI"_s), text(u"**NYUKINBI"_s, u"OUT_NYUKINBI"_s), numberText(u"**S_Y"_s, u"SEIKYU_Y"_s),
                       numberText(u"**S_M"_s, u"SEIKYU_M"_s), amount(u"**SEIKYU"_s, u"SEIKYU"_s), amount(u"**KURIKOSHI"_s, u"KURIKOSHI"_s),
                       amount(u"**NYUKIN"_s, u"NYUKIN"_s), amount(u"**SYOKEI"_s, u"SYOKEI"_s), amount(u"**TEGATA"_s, u"TEGATA"_s),
                       amount(u"**GOKEI"_s, u"GOKEI"_s)},
                      inData(u"**NYUKIN_DATE"_s, u"**CUST_NAME"_s)};
    // The dates here are plain date cells, so a total row would print them as well if its data
    // held any; nulls are skipped.
    list << RowReport{u"工事別未収入金一覧表"_s, u"工事別未収入金一覧表"_s, a4, {{u"**KIKAN"_s, 1}},
                      {text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s), text(u"**KOJI_NAME"_s, u"KOJI_NAME_S"_s), text(u"**K_NAME"_s, u"K_NAME"_s),
                       text(u"**KANSEI"_s, u"KANSEI"_s), date(u"**KOKI_S"_s, u"KOKI_S"_s), date(u"**KOKI_E"_s, u"KOKI_E"_s),
                       amount(u"**SEIKYU"_s, u"S_GOKEI"_s), amount(u"**UKEOI"_s, u"K_MONEY_KOMI"_s), amount(u"**NYUKIN"_s, u"NYUKIN_KOMI"_s),
                       amount(u"**MISEIKYU"_s, u"MISEIKYU"_s), amount(u"**MINYUKIN"_s, u"MINYU"_s)},
                      inData(u"**KOJI_NAME"_s, u"**CUST_NAME"_s)};

    // Purchases and payments.
    list << RowReport{u"仕入伝票一覧表"_s, u"仕入伝票一覧表"_s, a4, {},
                      {id(u"**ID"_s, u"DENPYO_GROUP_ID"_s), date(u"**D_DATE"_s, u"DENPYO_DATE"_s), numberText(u"**S_Y"_s, u"DENPYO_Y"_s),
                       numberText(u"**S_M"_s, u"DENPYO_M"_s), text(u"**GYOSYA_NAME"_s, u"GYOSYA_NAME_S"_s),
                       amount(u"**KINGAKU"_s, u"KINGAKU"_s), amount(u"**TAX"_s, u"TAX"_s), amount(u"**KINGAKU_KOMI"_s, u"KINGAKU_KOMI"_s),
                       integer(u"**SU"_s, u"REC_COUNT"_s), mark(u"**SHIMEGO"_s, u"SHIMEGO_FLG"_s)},
                      appended(u"**ID"_s, u"**GYOSYA_NAME"_s, true,
                               {{u"**KINGAKU"_s, u"SUM_KINGAKU"_s}, {u"**TAX"_s, u"SUM_TAX"_s}, {u"**KINGAKU_KOMI"_s, u"SUM_KINGAKU_KOMI"_s}},
                               76)};
    // Head and tail are kept apart so that the second of the two payment lists can put its year
    // and month between them. Both lists share the same total.
    const QList<RowCell> kessaiHead = {id(u"**ID"_s, u"KES_GROUP_ID"_s), date(u"**KESSAI_DATE"_s, u"KESSAI_DATE"_s)};
    const QList<RowCell> kessaiTail = {text(u"**GYOSYA_NAME"_s, u"GYOSYA_NAME_S"_s), text(u"**KES_KUBUN"_s, u"KES_KUBUN"_s),
                                    text(u"**TEGATA_NO"_s, u"TEGATA_NO"_s), date(u"**KIJITSU"_s, u"TEGATA_KIJITSU"_s),
                                    amount(u"**KOMI"_s, u"KESSAI_KOMI"_s), oneLine(u"**BIKOU"_s, u"BIKOU"_s)};
    const RowReport::Total kessaiTotal = appended(u"**ID"_s, u"**TEGATA_NO"_s, false, {{u"**KOMI"_s, u"SUM_KESSAI_KOMI"_s}});
    list << RowReport{u"債務管理表"_s, u"債務管理表"_s, a4, {}, kessaiHead + kessaiTail, kessaiTotal};
    // Year and month are integers here, so a null prints 0; the lists that use numberText print an
    // empty text instead.
    list << RowReport{u"区分別支払表"_s, u"区分別支払表"_s, a4, {},
                      kessaiHead + QList<RowCell>{integer(u"**S_Y"_s, u"DENPYO_Y"_s), integer(u"**S_M"_s, u"DENPYO_M"_s)} + kessaiTail,
                      kessaiTotal};
    list << RowReport{u"支払予定表"_s, u"支払予定表"_s, a4, {{u"**KIKAN"_s, 1}},
                      {dataDate(u"**KESSAI_DATE"_s, u"KESSAI_DATE"_s), text(u"**GYOSYA_NAME"_s, u"GYOSYA_NAME_S"_s),
                       text(u"**SHIMEBI"_s, u"SHIMEBI"_s), text(u"**KESSAIBI"_s, u"OUT_KESSAIBI"_s), numberText(u"**S_Y"_s, u"DENPYO_Y"_s),
                       numberText(u"**S_M"_s, u"DENPYO_M"_s), amount(u"**SEIKYU"_s, u"SEIKYU"_s), amount(u"**KURIKOSHI"_s, u"KURIKOSHI"_s),
                       amount(u"**KESSAI"_s, u"KESSAI"_s), amount(u"**SYOKEI"_s, u"SYOKEI"_s), amount(u"**TEGATA"_s, u"TEGATA"_s),
                       amount(u"**GOKEI"_s, u"GOKEI"_s)},
                      inData(u"**KESSAI_DATE"_s, u"**GYOSYA_NAME"_s)};
    // Both functions run while the static list in all() is still being initialised, so they must
    // not call all() or find() themselves.
    list << RowReport::purchaseLineReports() << RowReport::nippoReports();
    return list;
}

// Numbers other than 1 to 3 end up at PARAM_4, so a wrong number in a heading shows the fourth
// parameter instead of failing.
QString paramOf(const PrintHost& host, int n)
{
    switch (n) {
    case 1: return host.PARAM_1;
    case 2: return host.PARAM_2;
    case 3: return host.PARAM_3;
    default: return host.PARAM_4;
    }
}

// The comparison is made on trimmed text, so a numeric 1 and the text " 1 " both match, while "01"
// does not.
bool isTotalRow(const PrintRequest& r, int row)
{
    const QVariant v = r.value(row, u"SORT_ID"_s);
    return !printvalue::isNull(v) && v.toString().trimmed() == u"1";
}

// A date-time loses its time of day. Text is cut to ten characters and slashes become dashes:
// "2024/03/05 10:20" is read as 2024-03-05. Month and day need two digits each, otherwise the
// result is an invalid date.
QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10).replace(u'/', u'-'), Qt::ISODate);
}

// x and y are offsets in columns and rows from the placeholder's own position. The skipNull test
// comes before the cell is fetched, so a skipped null changes nothing on the sheet; from there on
// each Put has its own answer to null.
void put(TXlsReport& report, const RowCell& c, int y, const QVariant& v, int x = 0)
{
    const bool null = printvalue::isNull(v);
    if (null && c.skipNull)
        return;
    XlsCell cell = report.cell(c.placeholder, x, y);
    switch (c.put) {
    case Put::Text:
        return cell.setValue(null ? QString() : v.toString());
    case Put::OneLine:
        return cell.setValue(printvalue::oneLine(null ? QString() : v.toString()));
    case Put::Date:
        return null ? cell.clear() : cell.setValue(dateOf(v));
    case Put::Amount:
        // This x is the parsed number and hides the column offset, which has already been used to
        // fetch the cell.
        if (const auto x = printvalue::number(v))
            cell.setValue(*x);
        else
            cell.clear();
        return;
    case Put::Id:
        if (const auto n = printvalue::idNumber(v))
            cell.setValue(*n);
        return;
    case Put::Integer:
        // Halves round away from zero, 2.5 to 3 and -2.5 to -3. Null and text that is no number
        // both give 0.
        return cell.setValue(qint64(std::llround(printvalue::number(v).value_or(0))));
    case Put::NumberText:
        // Text that does not read as a number is passed through unchanged, so a word in such a
        // field still prints.
        return cell.setValue(null ? QString() : printvalue::number(v) ? printvalue::general(v) : v.toString());
    case Put::Mark:
        // Compared without trimming, unlike SORT_ID: only exactly "1" sets the mark, and any other
        // value leaves the cell as it is.
        if (!null && v.toString() == u"1")
            cell.setValue(u"●"_s);
        return;
    case Put::Pattern:
        return cell.setValue(printvalue::formatNumber(v, c.pattern));
    case Put::Present:
        // A value made of blanks alone counts as empty.
        if (!null && !v.toString().trimmed().isEmpty())
            cell.setValue(c.mark);
        return;
    case Put::NumberOrZero:
        return cell.setValue(printvalue::number(v).value_or(0));
    }
}

// The total band over every template row of the slot, or the report's own cells of it; the formats
// go before any value of the row.
void colourRow(TXlsReport& report, const RowReport::Total& t, int y, int pitch)
{
    const int colour = PrintHost::totalColour();
    if (!t.colourCells.isEmpty()) {
        for (const QString& c : t.colourCells)
            report.cell(c, 0, y).setColor(colour);
    } else {
        // With a width of 108 and a pitch of 2 this colours 216 cells. A pitch of 0 still colours
        // one row.
        for (int r = 0; r < std::max(pitch, 1); ++r)
            for (int x = 0; x < t.colourWidth; ++x)
                report.cell(t.colourFrom, x, y + r).setColor(colour);
    }
    if (t.labelBold)
        report.cell(t.labelCell, 0, y).setSetting614(22);
}

}  // namespace

void RowReport::write(TXlsReport& report, const Cell& cell, int y, const QVariant& value)
{
    put(report, cell, y, value);
}

// The public order is x before y, while put() takes y first and x last. Both are ints, so a swap
// would compile and shift the cell.
void RowReport::write(TXlsReport& report, const Cell& cell, int x, int y, const QVariant& value)
{
    put(report, cell, y, value, x);
}

// The blanks inside the text are full-width characters and part of the printed label. The
// reference stays valid because the string is static.
const QString& RowReport::totalLabel()
{
    static const QString t = u"合　　　計"_s;
    return t;
}

// The report itself is shared and const, so everything chosen for one print lives in local copies
// or in the host. The host must already have its request and its report.
void RowReport::fill(PrintHost& host) const
{
    TXlsReport& report = host.report();
    const PrintRequest& rows = host.request();
    QString sheetName = sheet;
    QString paperName = paper;
    Layout own = layout;
    // On a paper other than A4 the B4 layout replaces the normal one as a whole. A 0 in it
    // therefore means the host's own value, not the value of the normal layout.
    if (offersB4) {
        const PrintHost::Paper p = PrintHost::paper(rows.PrintSize, sheet);
        sheetName = p.sheet;
        paperName = p.name;
        if (p.name != PrintHost::A4Paper())
            own = b4Layout;
    }
    host.SetSheetName(sheetName);
    // An empty paper name keeps the paper the preview already has.
    if (!paperName.isEmpty())
        host.preview()->PAPER_NAME = paperName;
    if (own.rowsPerPage > 0)
        host.SetRowsPerPage(own.rowsPerPage);
    if (own.rowPitch > 0)
        host.SetRowPitch(own.rowPitch);
    // The request's flags are read once for the whole print.
    QHash<QString, bool> open;
    // An empty gate is open. Otherwise the flag's text must be exactly "1"; the answer is
    // remembered per name, since the same gates come up again on each row.
    const auto gateOpen = [&](const QString& gate) {
        if (gate.isEmpty())
            return true;
        const auto it = open.constFind(gate);
        if (it != open.constEnd())
            return *it;
        return *open.insert(gate, rows.flags.value(gate) == u"1");
    };
    // skipDataOnly is true for the data's total rows and drops the cells marked dataRowsOnly.
    // Closed gates drop a cell on any row.
    const auto putCells = [&](const QList<RowCell>& list, int row, int y, bool skipDataOnly) {
        for (const RowCell& c : list) {
            if ((skipDataOnly && c.dataRowsOnly) || !gateOpen(c.gate))
                continue;
            // Row 0 is the first row of the whole print, not of each page, so later pages get no
            // bold first row.
            if (c.firstRowBold && row == 0)
                report.cell(c.placeholder, 0, y).setSetting614(22);
            put(report, c, y, c.compute ? c.compute(rows, row) : rows.value(row, c.field));
        }
    };
    // The callback captures this call's variables by reference, so it may be used only while
    // fill() is running.
    host.writeHeadings = [&] {
        for (const Heading& h : headings)
            report.cell(h.placeholder, 0, 0).setValue(paramOf(host, h.param));
    };
    host.beginFirstPage();
    // Without rows the loop does nothing, yet the first page exists and an appended or fixed total
    // is still written on it.
    for (int row = 0; row < rows.values.size(); ++row) {
        // Testing before a row is placed, not after, means a page that was just filled by the last
        // row causes no empty page behind it.
        if (!onePage)
            host.breakPageIfFull();
        // Taken after the page test so that it uses the row number of the page the row really
        // lands on. RowNo 3 with a pitch of 2 gives offset 6.
        const int y = host.RowNo * host.RowPitch;
        // SORT_ID counts only for reports with an InData total; in others such a row prints as an
        // ordinary line.
        const bool totalRow = total.kind == Total::Kind::InData && isTotalRow(rows, row);
        // A total row is never treated as a subtotal too, and an empty test function means the
        // report has no subtotal rows.
        const bool subtotalRow = !totalRow && subtotal.test && subtotal.test(rows, row);
        if (totalRow)
            colourRow(report, total, y, host.RowPitch);
        if (subtotalRow) {
            // The subtotal borrows only the band's start and width from the total. Single colour
            // cells and the total's bold label are taken out of the copy, because the subtotal
            // names its own label cell.
            if (subtotal.colour) {
                RowReport::Total band = total;
                band.colourCells.clear();
                band.labelBold = false;
                colourRow(report, band, y, host.RowPitch);
            }
            if (!subtotal.labelCell.isEmpty())
                report.cell(subtotal.labelCell, 0, y).setSetting614(22);
        }
        // A label switches the row to the subtotal's own cells, and then labelCell must be set
        // too. Without a label the row keeps its normal cells and differs only in colour and bold
        // type.
        if (subtotalRow && !subtotal.label.isEmpty()) {
            report.cell(subtotal.labelCell, 0, y).setValue(subtotal.label);
            putCells(subtotal.cells, row, y, false);
        } else {
            putCells(cells, row, y, totalRow);
        }
        // RowNo counts slots, not sheet rows; the pitch comes in only when y is calculated.
        host.SetRowNo(host.RowNo + 1);
    }
    // Looks up aggregates by their upper-case name, so their keys must be upper case. A missing or
    // null aggregate leaves its cell untouched rather than writing 0.
    const auto writeSums = [&](int y) {
        for (const Total::Sum& s : total.sums) {
            if (!gateOpen(s.gate))
                continue;
            const QVariant v = rows.aggregates.value(s.aggregate.toUpper());
            if (const auto x = printvalue::number(v))
                report.cell(s.placeholder, 0, y).setValue(*x);
        }
    };
    if (total.kind == Total::Kind::Fixed) {
        writeSums(0);
    } else if (total.kind == Total::Kind::Appended) {
        // A full last page puts the total row on a page of its own.
        host.breakPageIfFull();
        // Calculated anew because the total may have moved to another page. Band first, then label
        // and sums, as for data rows.
        const int y = host.RowNo * host.RowPitch;
        colourRow(report, total, y, host.RowPitch);
        report.cell(total.labelCell, 0, y).setValue(total.label.isEmpty() ? totalLabel() : total.label);
        writeSums(y);
    }
    report.closePage();
    // Drops the callback before the variables it refers to go out of scope.
    host.writeHeadings = nullptr;
}

// Built on the first call and never changed afterwards, so references and pointers into the list
// stay valid.
const QList<RowReport>& RowReport::all()
{
    static const QList<RowReport> list = declare();
    return list;
}

// Matches the exact name and returns the first hit, so a second report of the same name would
// never be reached. An unknown name gives a null pointer, which the caller has to check.
const RowReport* RowReport::find(const QString& name)
{
    for (const RowReport& r : all())
        if (r.name == name)
            return &r;
    return nullptr;
}
