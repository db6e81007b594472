// The purchase host's lists whose lines take two template rows (the slip check list, the slip-line
// search) with the stock-issue search, and the two stock reports.
#include "Fap_shiire.h"
#include "RowCells.h"

#include <controls/PrintRequest.h>

using namespace Qt::StringLiterals;
using namespace rowcells;

namespace {

using Total = RowReport::Total;

// Builds the total for the lists that add up their own columns. Each entry in sums pairs a
// template cell with the field it is filled from, so a list with other columns passes other pairs.
// The label stays empty unless given: the two searches pass none, and the slip check list passes
// its own text.
Total band(const QString& from, const QString& labelCell, QList<Total::Sum> sums, const QString& label = {})
{
    Total t;
    t.kind = Total::Kind::Appended;
    // The colour band starts at the cell named by from, which each caller sets to a cell in its
    // own row list. Renaming that cell in the list means renaming it here too.
    t.colourFrom = from;
    t.colourWidth = 108;
    t.labelCell = labelCell;
    t.labelBold = true;
    t.label = label;
    t.sums = std::move(sums);
    return t;
}

}  // namespace

QList<RowReport> RowReport::purchaseLineReports()
{
    const QString a4 = PrintHost::A4Paper();
    QList<RowReport> list;

    // The open slip as the entry screen holds it; its subtotal lines print their label and sums only.
    {
        // The members are set by position: two names, paper, heading cells, row cells, total.
        // Inserting or swapping one shifts the meaning of those after it. The subtotal is not part
        // of this list and is filled in below.
        RowReport r{u"仕入伝票チェックリスト"_s, u"仕入伝票チェックリスト"_s, a4,
                    {{u"**DENPYO_NO"_s, 1}, {u"**GYOSYA_NAME"_s, 2}, {u"**KIKAN"_s, 3}},
                    {mark(u"**CHK"_s, u"CHK_FLG"_s), date(u"**D_DATE"_s, u"NOHIN_DATE"_s), text(u"**KAMOKU_NAME"_s, u"KAMOKU_NAME"_s),
                     text(u"**HOJO_KAMOKU_NAME"_s, u"HOJO_KAMOKU_NAME"_s), text(u"**SAIMOKU_CD"_s, u"SAIMOKU_CD"_s),
                     text(u"**SAIMOKU_NAME"_s, u"SAIMOKU_NAME"_s), text(u"**BIKOU"_s, u"DENPYO_BIKOU"_s),
                     pattern(u"**SU"_s, u"SU"_s, u",0.####"_s), text(u"**TANI"_s, u"TANI"_s), pattern(u"**TANKA"_s, u"TANKA"_s, u",0.##"_s),
                     amount(u"**KINGAKU"_s, u"KINGAKU"_s), amount(u"**TAX"_s, u"TAX"_s), text(u"**KOJI_CD"_s, u"KOJI_CD"_s),
                     text(u"**KOJI_NAME"_s, u"KOJI_NAME_S"_s), text(u"**KOSYU_CD"_s, u"KOSYU_CD"_s), text(u"**KOSYU_NAME"_s, u"KOSYU_NAME"_s),
                     text(u"**N_CD"_s, u"NOHINSAKI_CD"_s), text(u"**N_SAKI"_s, u"NOHINSAKI_NAME"_s)},
                    band(u"**D_DATE"_s, u"**BIKOU"_s, {{u"**KINGAKU"_s, u"SUM_KINGAKU"_s}, {u"**TAX"_s, u"SUM_TAX"_s}},
                         u"【合　　計】"_s)};
        // The flag is compared as text, so a numeric 1 and the string "1" both mark a subtotal
        // line, while a null flag reads as empty text and leaves an ordinary line.
        r.subtotal.test = [](const PrintRequest& req, int row) { return req.value(row, u"SYOKEI_FLG"_s).toString() == u"1"; };
        // Same column as the grand total's label, so both captions line up under the remarks.
        r.subtotal.labelCell = u"**BIKOU"_s;
        r.subtotal.label = u"【小　　計】"_s;
        // These reuse the template cells of the ordinary line but read other fields: on a subtotal
        // line **KINGAKU comes from SYOKEI and **TAX from SYOKEI_TAX, not from KINGAKU and TAX.
        // The total reads a third pair, SUM_KINGAKU and SUM_TAX.
        r.subtotal.cells = {mark(u"**CHK"_s, u"CHK_FLG"_s), amount(u"**KINGAKU"_s, u"SYOKEI"_s), amount(u"**TAX"_s, u"SYOKEI_TAX"_s)};
        list << r;
    }

    // The slip-line search: two template rows a line, 17 lines a page.
    {
        // The heading list is empty, so this report names no heading cells. Its total sums three
        // columns: the amount, the tax and the amount with tax.
        RowReport r{u"仕入検索"_s, u"仕入検索"_s, a4, {},
                    {id(u"**ID"_s, u"DENPYO_GROUP_ID"_s), present(u"**KESSAI"_s, u"KES_GROUP_ID"_s, u"同"_s),
                     mark(u"**SHIMEGO"_s, u"SHIMEGO_FLG"_s), mark(u"**CHK"_s, u"CHK_FLG"_s), date(u"**D_DATE"_s, u"NOHIN_DATE"_s),
                     text(u"**GYOSYA"_s, u"GYOSYA_NAME_S"_s), text(u"**KAMOKU"_s, u"KAMOKU_NAME"_s),
                     text(u"**HOJO_KAMOKU"_s, u"HOJO_KAMOKU_NAME"_s), text(u"**SAIMOKU_NAME"_s, u"SAIMOKU_NAME"_s),
                     pattern(u"**SU"_s, u"SU"_s, u",0.####"_s), text(u"**TANI"_s, u"TANI"_s), pattern(u"**TANKA"_s, u"TANKA"_s, u",0.##"_s),
                     amount(u"**KINGAKU"_s, u"KINGAKU"_s), amount(u"**TAX_RITSU"_s, u"TAX_RITSU"_s), amount(u"**TAX"_s, u"TAX"_s),
                     amount(u"**KINGAKU_KOMI"_s, u"KINGAKU_KOMI"_s), text(u"**KOJI"_s, u"KOJI_NAME_S"_s), text(u"**K_NAME"_s, u"KOSYU_NAME"_s),
                     text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s), text(u"**N_GYOSYA"_s, u"NOHINSAKI_NAME"_s), text(u"**BIKOU"_s, u"DENPYO_BIKOU"_s)},
                    band(u"**ID"_s, u"**SAIMOKU_NAME"_s,
                         {{u"**KINGAKU"_s, u"SUM_KINGAKU"_s}, {u"**TAX"_s, u"SUM_TAX"_s}, {u"**KINGAKU_KOMI"_s, u"SUM_KINGAKU_KOMI"_s}})};
        // The second figure is the number of template rows one line takes. It has to agree with
        // the template, where each line of this list covers two rows.
        r.layout = {16, 2};
        list << r;
    }
    // Nothing is changed after construction, so the report goes straight into the list. It sets no
    // layout or subtotal of its own and keeps the defaults of RowReport, and only the amount is
    // summed.
    list << RowReport{u"出庫検索"_s, u"出庫検索"_s, a4, {},
                      {id(u"**ID"_s, u"DENPYO_GROUP_ID"_s), date(u"**D_DATE"_s, u"NOHIN_DATE"_s), text(u"**KAMOKU"_s, u"KAMOKU_NAME"_s),
                       text(u"**HOJO_KAMOKU"_s, u"HOJO_KAMOKU_NAME"_s), text(u"**SAIMOKU"_s, u"SAIMOKU_NAME"_s),
                       pattern(u"**SU"_s, u"SU"_s, u",0.####"_s), text(u"**TANI"_s, u"TANI"_s), pattern(u"**TANKA"_s, u"TANKA"_s, u",0.##"_s),
                       amount(u"**KINGAKU"_s, u"KINGAKU"_s), text(u"**KOJI"_s, u"KOJI_NAME_S"_s), text(u"**K_NAME"_s, u"KOSYU_NAME"_s),
                       text(u"**N_GYOSYA"_s, u"NOHINSAKI_NAME"_s)},
                      band(u"**ID"_s, u"**SAIMOKU"_s, {{u"**KINGAKU"_s, u"SUM_KINGAKU"_s}})};

    // The stock list: the rows the list's subtotal pass adds (SORT_ID2 1 under a "計" remark, 2 the
    // grand total) are coloured; a receipt line whose remark reads "計" is not.
    {
        // The total is left empty instead of coming from band(), because the rows already include
        // the subtotals and the grand total. An appended total would print the sum a second time.
        RowReport r{u"在庫一覧表"_s, u"在庫一覧表"_s, a4, {{u"**KIKAN"_s, 1}, {u"**TAX"_s, 2}},
                    {date(u"**D_DATE"_s, u"NOHIN_DATE"_s), text(u"**SAIMOKU"_s, u"SAIMOKU_NAME"_s), text(u"**BIKOU"_s, u"DENPYO_BIKOU"_s),
                     pattern(u"**SU"_s, u"SU"_s, u",0.####"_s), amount(u"**KINGAKU"_s, u"KINGAKU"_s),
                     pattern(u"**SYUKKO_SU"_s, u"SYUKKO_SU"_s, u",0.####"_s), amount(u"**SYUKKO_KINGAKU"_s, u"SYUKKO_KINGAKU"_s),
                     pattern(u"**ZAIKO_SU"_s, u"ZAIKO_SU"_s, u",0.####"_s), text(u"**TANI"_s, u"TANI"_s),
                     pattern(u"**ZAIKO_TANKA"_s, u"ZAIKO_TANKA"_s, u",0"_s), amount(u"**ZAIKO_KINGAKU"_s, u"ZAIKO_KINGAKU"_s),
                     text(u"**N_GYOSYA"_s, u"NOHINSAKI_NAME"_s)},
                    {}};
        // Only the colour range is filled in; the kind of total and its sums keep their defaults.
        r.total.colourFrom = u"**D_DATE"_s;
        r.total.colourWidth = 108;
        r.subtotal.test = [](const PrintRequest& req, int row) {
            // A null or non-numeric SORT_ID2 converts to 0 and so counts as an ordinary row. For
            // example, 2 matches whatever the remark says, 1 matches only with the remark "計", and
            // 0 with "計" does not match.
            const int sort2 = req.value(row, u"SORT_ID2"_s).toInt();
            return sort2 == 2 || (sort2 == 1 && req.value(row, u"DENPYO_BIKOU"_s).toString() == u"計");
        };
        r.subtotal.colour = true;
        // No label text is set here, unlike in the slip check list: a row matched through SORT_ID2
        // 1 already carries "計" in the remark field that feeds this cell.
        r.subtotal.labelCell = u"**BIKOU"_s;
        list << r;
    }

    // The stock history of one item: A4 at two template rows an entry, else the B4 sheet.
    {
        // Built ahead of the report because text() sets only the cell and its field. The bold flag
        // must be set before vendor is copied into the row list; a later change to this variable
        // would not reach the report.
        Cell vendor = text(u"**GYOSYA_NAME"_s, u"GYOSYA_NAME_S"_s);
        vendor.firstRowBold = true;  // the carry-over row
        // The paper is left blank because this report exists in two sizes, while the other reports
        // here fix A4. There is no total: the row cells carry the stock balance in the ZAIKO
        // fields.
        RowReport r{u"入出庫履歴"_s, u"入出庫履歴"_s, QString(), {{u"**HIN_NAME"_s, 1}, {u"**KIKAN"_s, 2}},
                    {date(u"**D_DATE"_s, u"NOHIN_DATE"_s), vendor, pattern(u"**SU"_s, u"SU"_s, u",0.####"_s),
                     pattern(u"**TANKA"_s, u"TANKA"_s, u",0.##"_s), amount(u"**KINGAKU"_s, u"KINGAKU"_s),
                     pattern(u"**SYUKKO_SU"_s, u"SYUKKO_SU"_s, u",0.####"_s), pattern(u"**SYUKKO_TANKA"_s, u"SYUKKO_TANKA"_s, u",0.##"_s),
                     amount(u"**SYUKKO_KINGAKU"_s, u"SYUKKO_KINGAKU"_s), pattern(u"**ZAIKO_SU"_s, u"ZAIKO_SU"_s, u",0.####"_s),
                     pattern(u"**ZAIKO_TANKA"_s, u"ZAIKO_TANKA"_s, u",0"_s), amount(u"**ZAIKO_KINGAKU"_s, u"ZAIKO_KINGAKU"_s),
                     text(u"**KOJI"_s, u"KOJI_NAME_S"_s), text(u"**K_NAME"_s, u"KOSYU_NAME"_s), text(u"**N_GYOSYA"_s, u"NOHINSAKI_NAME"_s)},
                    {}};
        // Goes together with the two layouts below: layout holds the A4 form with two template
        // rows an entry, b4Layout the B4 form with one. A change to either template needs the
        // matching pair changed.
        r.offersB4 = true;
        r.layout = {16, 2};
        r.b4Layout = {33, 1};
        list << r;
    }
    return list;
}

// The five handlers below share one body. None of them names a report, so the choice of definition
// is not made here, and shown_ holds the result of the latest run, whichever handler started it.
void TF_ap_shiire::A_DENPYO_CHK_LISTExecute()
{
    shown_ = runRows();
}

void TF_ap_shiire::A_DENPYO_SERCHExecute()
{
    shown_ = runRows();
}

void TF_ap_shiire::A_SYUKKO_SERCHExecute()
{
    shown_ = runRows();
}

void TF_ap_shiire::A_ZAIKO_ICHIRANExecute()
{
    shown_ = runRows();
}

void TF_ap_shiire::A_ZAIKO_RIREKIExecute()
{
    shown_ = runRows();
}
