// The daily-report host's lists: the daily-report list and check list, the line search and the labour
// cost difference. The amounts of the list and the check list hang on the company's NIPPO_KIN_FLG,
// which the screens hand over with the request; the search prints them as its screen shows them.
#include "Fap_nippo.h"
#include "RowCells.h"

using namespace Qt::StringLiterals;
using namespace rowcells;

// Builds the four declarations one block at a time, each block with its own local r, so nothing
// set for one report leaks into the next. The report names must match the TF_ap_nippo rows of
// PrintHost::templateTable() character for character, because run() refuses a name that entry()
// does not find there.
QList<RowReport> RowReport::nippoReports()
{
    const QString a4 = PrintHost::A4Paper();
    // One flag name serves both the gated columns and the third member of their sums, so a column
    // and its total hang on the same condition. A sum with {} there carries no flag.
    const QString kin = TF_ap_nippo::amountFlag();
    using Total = RowReport::Total;
    QList<RowReport> list;

    {
        // The placeholders do not follow the field names here: "**JIKAN" takes the field SU, while
        // "**SU" takes REC_COUNT.
        RowReport r{u"日報一覧表"_s, u"日報一覧表"_s, a4, {},
                    {id(u"**ID"_s, u"DENPYO_GROUP_ID"_s), numberText(u"**S_Y"_s, u"DENPYO_Y"_s), numberText(u"**S_M"_s, u"DENPYO_M"_s),
                     text(u"**GYOSYA_NAME"_s, u"GYOSYA_NAME_S"_s), amount(u"**JIKAN"_s, u"SU"_s), gated(amount(u"**KINGAKU"_s, u"KINGAKU"_s), kin),
                     gated(amount(u"**TAX"_s, u"TAX"_s), kin), gated(amount(u"**KINGAKU_KOMI"_s, u"KINGAKU_KOMI"_s), kin),
                     integer(u"**SU"_s, u"REC_COUNT"_s), mark(u"**SHIMEGO"_s, u"SHIMEGO_FLG"_s)},
                    {}};
        r.total.kind = Total::Kind::Appended;
        // These are the same ten placeholders as the columns above; a column added there needs its
        // name here too if the total row is to be coloured across it.
        r.total.colourCells = {u"**ID"_s, u"**S_Y"_s, u"**S_M"_s, u"**GYOSYA_NAME"_s, u"**JIKAN"_s,
                               u"**KINGAKU"_s, u"**TAX"_s, u"**KINGAKU_KOMI"_s, u"**SU"_s, u"**SHIMEGO"_s};
        r.total.labelCell = u"**GYOSYA_NAME"_s;
        r.total.labelBold = true;
        r.total.sums = {{u"**JIKAN"_s, u"SUM_SU"_s, {}}, {u"**KINGAKU"_s, u"SUM_KINGAKU"_s, kin},
                        {u"**TAX"_s, u"SUM_TAX"_s, kin}, {u"**KINGAKU_KOMI"_s, u"SUM_KINGAKU_KOMI"_s, kin}};
        list << r;
    }
    {
        // The unit price uses a pattern with up to two decimals, so 1234.5 reads 1,234.5. It is
        // gated like the amounts.
        RowReport r{u"日報チェックリスト"_s, u"日報チェックリスト"_s, a4,
                    {{u"**DENPYO_NO"_s, 1}, {u"**GYOSYA_NAME"_s, 2}, {u"**KIKAN"_s, 3}},
                    {date(u"**D_DATE"_s, u"NOHIN_DATE"_s), text(u"**KAMOKU"_s, u"KAMOKU_NAME"_s),
                     text(u"**HOJO_KAMOKU"_s, u"HOJO_KAMOKU_NAME"_s), text(u"**SAIMOKU_CD"_s, u"SAIMOKU_CD"_s),
                     text(u"**SAIMOKU_NAME"_s, u"SAIMOKU_NAME"_s), text(u"**BIKOU"_s, u"DENPYO_BIKOU"_s), numberOrZero(u"**SU"_s, u"SU"_s),
                     numberOrZero(u"**NINKU_RITSU"_s, u"NINKU_RITSU"_s), numberOrZero(u"**NINKU"_s, u"NINKU"_s),
                     gated(pattern(u"**TANKA"_s, u"TANKA"_s, u",0.##"_s), kin), gated(amount(u"**KINGAKU"_s, u"KINGAKU"_s), kin),
                     gated(amount(u"**TAX"_s, u"TAX"_s), kin), text(u"**KOJI_CD"_s, u"KOJI_CD"_s), text(u"**KOJI_NAME"_s, u"KOJI_NAME_S"_s),
                     text(u"**KOSYU_CD"_s, u"KOSYU_CD"_s), text(u"**KOSYU_NAME"_s, u"KOSYU_NAME"_s)},
                    {}};
        r.total.kind = Total::Kind::Appended;
        // The coloured stretch is given by a starting cell and a width instead of a list of cells,
        // so new columns need no entry here.
        r.total.colourFrom = u"**D_DATE"_s;
        r.total.colourWidth = 108;
        r.total.labelCell = u"**BIKOU"_s;
        r.total.labelBold = true;
        r.total.label = u"【合　　計】"_s;
        // The rate and the unit price have no sum, as adding them up would mean nothing.
        r.total.sums = {{u"**SU"_s, u"SUM_SU"_s, {}}, {u"**NINKU"_s, u"SUM_NINKU"_s, {}}, {u"**KINGAKU"_s, u"SUM_KINGAKU"_s, kin},
                        {u"**TAX"_s, u"SUM_TAX"_s, kin}};
        list << r;
    }
    {
        RowReport r{u"日報検索"_s, u"日報検索"_s, a4, {},
                    {id(u"**ID"_s, u"DENPYO_GROUP_ID"_s), mark(u"**SHIMEGO"_s, u"SHIMEGO_FLG"_s), date(u"**D_DATE"_s, u"NOHIN_DATE"_s),
                     text(u"**GYOSYA"_s, u"GYOSYA_NAME_S"_s), text(u"**KAMOKU"_s, u"KAMOKU_NAME"_s),
                     text(u"**SAIMOKU_NAME"_s, u"SAIMOKU_NAME"_s), text(u"**HOJO_KAMOKU"_s, u"HOJO_KAMOKU_NAME"_s),
                     amount(u"**SU"_s, u"SU"_s), pattern(u"**TANKA"_s, u"TANKA"_s, u",0.##"_s), numberText(u"**NINKU_RITSU"_s, u"NINKU_RITSU"_s),
                     amount(u"**KINGAKU"_s, u"KINGAKU"_s), amount(u"**TAX"_s, u"TAX"_s), amount(u"**KINGAKU_KOMI"_s, u"KINGAKU_KOMI"_s),
                     amount(u"**NINKU"_s, u"NINKU"_s), text(u"**KOJI"_s, u"KOJI_NAME_S"_s), text(u"**K_NAME"_s, u"KOSYU_NAME"_s),
                     text(u"**CUST_NAME"_s, u"CUST_NAME_S"_s), text(u"**BIKOU"_s, u"DENPYO_BIKOU"_s)},
                    {}};
        r.total.kind = Total::Kind::Appended;
        r.total.colourFrom = u"**ID"_s;
        r.total.colourWidth = 108;
        r.total.labelCell = u"**SAIMOKU_NAME"_s;
        r.total.labelBold = true;
        // No sum carries the flag because no column of this report is gated; a gate put on a
        // column belongs on its sum as well.
        r.total.sums = {{u"**SU"_s, u"SUM_SU"_s, {}}, {u"**KINGAKU"_s, u"SUM_KINGAKU"_s, {}}, {u"**TAX"_s, u"SUM_TAX"_s, {}},
                        {u"**KINGAKU_KOMI"_s, u"SUM_KINGAKU_KOMI"_s, {}}, {u"**NINKU"_s, u"SUM_NINKU"_s, {}}};
        // The template table holds 0 for both rows per page and pitch of this report, so
        // A_PRE_SYORI sets neither and the report has to bring its own layout.
        r.layout = {16, 2};
        list << r;
    }
    {
        RowReport r{u"労務費差額表"_s, u"労務費差額表"_s, a4, {},
                    {numberText(u"**S_Y"_s, u"NEN"_s), numberText(u"**S_M"_s, u"TSUKI"_s), amount(u"**NYURYOKU"_s, u"NYURYOKU"_s),
                     amount(u"**SHIHARAI"_s, u"SHIHARAI"_s), amount(u"**SYOYO"_s, u"SYOYO"_s), amount(u"**SAGAKU"_s, u"SAGAKU"_s)},
                    {}};
        r.onePage = true;
        r.total.kind = Total::Kind::Fixed;
        // The fixed total has placeholders of its own, "**SUM_NYURYOKU" beside the column's
        // "**NYURYOKU", whereas the appended totals above reuse the column placeholders.
        r.total.sums = {{u"**SUM_NYURYOKU"_s, u"SUM_NYURYOKU"_s, {}}, {u"**SUM_SHIHARAI"_s, u"SUM_SHIHARAI"_s, {}},
                        {u"**SUM_SYOYO"_s, u"SUM_SYOYO"_s, {}}, {u"**SUM_SAGAKU"_s, u"SUM_SAGAKU"_s, {}}};
        list << r;
    }
    return list;
}
