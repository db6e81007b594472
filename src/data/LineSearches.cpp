/*
 * Declares two searches over T_DENPYO lines as data: which condition row tests which column, the
 * select text, the fixed line filter, the sums and the number formats. The shared search code
 * turns a declaration and the user's conditions into a statement and a dataset. The daily-report
 * declaration also names the fields a bulk change may write and points to refusal, which checks
 * such a change before it is written.
 */
#include "LineSearches.h"

#include "SlipRules.h"

using namespace Qt::StringLiterals;

namespace SlipSearch {

using L = LineColumn;

const LineSearchDecl& Issue::declaration()
{
    // Built on the first call and shared by reference afterwards. The alias G in the select list
    // is not joined in the text here, so it has to come from slipLineJoins(); keep the joins in
    // step with the selected columns when either changes.
    static const LineSearchDecl d{
        .dataSet = u"CDS_SYUKKO_SERCH"_s,
        .rows = lineRows({{Date, L::Date}, {No, L::SlipNo, u"出庫伝票No"_s}, {Account, L::Account}, {SubAccount, L::SubAccount},
                          {Item, L::Item}, {Quantity, L::Su}, {Unit, L::Unit}, {UnitPrice, L::Tanka}, {Amount, L::Kingaku},
                          {Project, L::Project}, {WorkType, L::WorkType}, {Place, L::Place}}),
        .select = u"SELECT D.DENPYO_ID, D.DENPYO_GROUP_ID, D.NOHIN_DATE, D.NIPPO_FLG, D.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, "
                  "D.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, "_s +
                  slipLineNames() +
                  u"D.SU, D.JYURYO, D.TANI, D.TANKA, D.KINGAKU, D.TAX, D.KINGAKU_KOMI, D.CHK_FLG, D.KES_GROUP_ID, "
                  "D.SYUKKO_DENPYO_GROUP_ID, DN.DENPYO_ID AS SHIIRE_DENPYO_ID, D.DENPYO_BIKOU FROM T_DENPYO D "
                  // The receipt line the issue slip draws on: the one that names the issue slip.
                  "LEFT OUTER JOIN T_DENPYO DN ON D.DENPYO_GROUP_ID = DN.SYUKKO_DENPYO_GROUP_ID "
                  "LEFT OUTER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "_s +
                  slipLineJoins(),
        .lines = u"D.NIPPO_FLG = '2'"_s,
        .sums = {u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s},
        .formats = {{u"SU"_s, u",0.####"_s}, {u"JYURYO"_s, u",0.####"_s}, {u"TANKA"_s, u",0.##"_s}, {u"KINGAKU"_s, u",0.##"_s},
                    {u"TAX"_s, u",0.##"_s}, {u"KINGAKU_KOMI"_s, u",0.##"_s}},
    };
    return d;
}

const LineSearchDecl& Daily::declaration()
{
    // The inner join on T_KOJI drops lines without a project, and C hangs on K because a line
    // reaches its customer through the project. SYOKEI_FLG IS NULL keeps subtotal rows out of the
    // result and so out of the SUM_ fields. The format ",0.00##" shows at least two and at most
    // four decimals, so 8 hours read 8.00 and 7.125 stay 7.125.
    static const LineSearchDecl d{
        .dataSet = u"CDS_NIPPO_SERCH"_s,
        .rows = lineRows({{Month, L::Month}, {Date, L::Date}, {No, L::SlipNo, u"日報No"_s}, {Worker, L::Gyosya}, {Account, L::Account},
                          {SubAccount, L::SubAccount}, {Item, L::Item}, {Customer, L::Customer}, {Hours, L::Su, u"時間"_s},
                          {Factor, L::NinkuRitsu}, {UnitPrice, L::Tanka}, {Amount, L::Kingaku}, {Tax, L::Tax},
                          {AmountWithTax, L::KingakuKomi}, {ManDays, L::Ninku}, {Project, L::Project}, {WorkType, L::WorkType},
                          {AfterClosing, L::AfterClosing}, {Remark, L::Remark}}),
        .select = u"SELECT D.DENPYO_ID, D.DENPYO_GROUP_ID, D.NOHIN_DATE, D.DENPYO_Y, D.DENPYO_M, D.NIPPO_FLG, D.GYOSYA_ID, "
                  "G.GYOSYA_CD, G.GYOSYA_NAME_S, K.CUST_ID, C.CUST_CD, C.CUST_NAME_S, D.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, "_s +
                  slipLineNames() +
                  u"D.SU, D.TANI, D.TANKA, D.KINGAKU, D.TAX, D.KINGAKU_KOMI, D.NINKU_RITSU, D.NINKU, D.CHK_FLG, D.KES_GROUP_ID, "
                  "D.SYUKKO_DENPYO_GROUP_ID, D.SHIMEGO_FLG, D.DENPYO_BIKOU, D.KAKO_SU, D.KAKO_TANI "
                  "FROM T_DENPYO D INNER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
                  "LEFT OUTER JOIN T_CUSTMOR C ON K.CUST_ID = C.CUST_ID "_s +
                  slipLineJoins(),
        .lines = u"D.NIPPO_FLG = '1' AND D.SYOKEI_FLG IS NULL"_s,
        .sums = {u"SUM_SU"_s, u"SUM_NINKU"_s, u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s},
        .formats = {{u"SU"_s, u",0.00##"_s}, {u"NINKU"_s, u",0.0"_s}, {u"TANKA"_s, u",0.##"_s}, {u"KINGAKU"_s, u",0.##"_s},
                    {u"TAX"_s, u",0.##"_s}, {u"KINGAKU_KOMI"_s, u",0.##"_s}, {u"KAKO_SU"_s, u",0.####"_s},
                    {u"SUM_SU"_s, u",0.00##"_s}, {u"SUM_NINKU"_s, u",0.0"_s}},
        // Only the three columns a daily-report line may take from here.
        .bulkFields = ChangeItem | ChangeProject | ChangeWorkType,
        .refusal = &refusal,
    };
    return d;
}

// The tests run in order and the first that applies gives the message. Each looks at a value only
// when its switch is set, so a kamokuId of 410 left over with item off is no obstacle.
QString Daily::refusal(const BulkChange& change)
{
    if (change.item && change.kamokuId == u"410"_s)
        return u"「材料費」の摘要は指定できません。"_s;
    if (change.project && change.kojiId == slip::KojiStock)
        return u"「在庫」は指定できません。"_s;
    // A work type belongs to one project, while the chosen lines may belong to several; only a
    // project set in the same change makes the pair fit on every line.
    if (change.workType && !change.project)
        return u"工事名を指定してください。"_s;
    return {};
}

}  // namespace SlipSearch
