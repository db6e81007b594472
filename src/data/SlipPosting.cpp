// The purchase-line dataset's events: new line, the checks and stamping before a purchase or daily
// line is posted (with the project-term question), subtotal rows recomputed after posts and deletes,
// and the delivery-day shorthand.
#include "DMdb_shiire.h"

#include "SlipLines.h"
#include "SlipRules.h"

#include <platform/DateFormat.h>
#include <data/DMdb_lookup.h>
#include <data/UiHooks.h>
#include <data/ValidationError.h>

#include <QScopeGuard>

#include <utility>

namespace {

using namespace Qt::StringLiterals;

QString periodText(const QDate& s, const QDate& e)
{
    return u"%1 ～ %2"_s.arg(s.toString(u"yyyy/MM/dd"_s), e.toString(u"yyyy/MM/dd"_s));
}

}  // namespace

void TDM_db_shiire::CDS_DENPYOAfterOpen(ClientDataSet&)
{
    amountGuard_ = false;
    // No subtotal is pending on fresh data, and the recalculation must be enabled here or
    // CALC_DENPYO_SYOKEI would return at once.
    syokeiStale_ = false;
    calcStop_ = false;
    calcFieldFlg_ = false;
    syokeiCalcFlg_ = true;
}

void TDM_db_shiire::CDS_DENPYONewRecord(ClientDataSet& ds)
{
    ds.fieldByName(u"INS_FLG"_s).setValue(u"新"_s);
    {
        // The coefficient a line starts with is no value typed: nothing is figured from it, so a daily
        // line nobody typed into shows no man-days.
        const bool was = std::exchange(amountGuard_, true);
        const auto restore = qScopeGuard([&] { amountGuard_ = was; });
        ds.fieldByName(u"NINKU_RITSU"_s).setValue(1);
    }
    // A daily line keeps NINKU null instead of 0.
    if (kindOf(ds) != LineKind::Daily)
        ds.fieldByName(u"NINKU"_s).setValue(0);
}

// Works in three grades. With calcFieldFlg_ set nothing happens at all; with calcStop_ set, or on
// a subtotal line, the checks and the posting date are skipped but the ids and NIPPO_FLG are still
// stamped; any other line goes through everything. The first failed check throws, naming the field
// concerned.
void TDM_db_shiire::costLineBeforePost(ClientDataSet& ds, LineKind kind)
{
    if (calcFieldFlg_)
        return;
    const bool daily = kind == LineKind::Daily;
    auto text = [&ds](const QString& n) { return ds.fieldByName(n).asString(); };
    if (!calcStop_ && text(u"SYOKEI_FLG"_s).isEmpty()) {
        // A purchase is delivered on its day, a daily report's work done on its.
        const QString dayWord = daily ? u"作業日"_s : u"納品日"_s;
        const QDate day = ds.fieldByName(u"NOHIN_DATE"_s).asDate();
        if (!day.isValid())
            throw ValidationError(dayWord + u"を指定してください。"_s, u"NOHIN_DATE"_s);
        if (text(u"SAIMOKU_NAME"_s).isEmpty())
            throw ValidationError(u"摘要を指定してください。"_s, u"SAIMOKU_CD"_s);
        if (text(u"KOJI_NAME_S"_s).isEmpty())
            throw ValidationError(u"工事を指定してください。"_s, u"KOJI_ID"_s);
        const QString kojiId = text(u"KOJI_ID"_s);
        if (daily) {
            if (kojiId == slip::KojiStock)
                throw ValidationError(u"「在庫」は指定できません。"_s, u"KOJI_ID"_s);
            if (text(u"KAMOKU_ID"_s) == u"410")
                throw ValidationError(u"「材料費」の摘要は指定できません。"_s, u"SAIMOKU_CD"_s);
        } else if (!text(u"SYUKKO_DENPYO_GROUP_ID"_s).isEmpty() && kojiId != slip::KojiStock) {
            throw ValidationError(u"出庫データがあります。工事は「在庫」以外指定できません。"_s, u"KOJI_ID"_s);
        }
        // Both ends of the input period are allowed days.
        if (day < inputS_ || day > inputE_)
            throw ValidationError(dayWord + u"が入力対象期間外です。訂正するか伝票を起票し直して下さい。\r\n\r\n入力対象期間：　"_s +
                                      periodText(inputS_, inputE_),
                                  u"NOHIN_DATE"_s);
        const QDate syukei = slip::monthEnd(day);
        ds.fieldByName(u"SYUKEI_DATE"_s).setValue(syukei);
        // Asked last, so the user gets no question about a line that one of the checks above
        // refuses anyway.
        confirmProjectTerm(kojiId, syukei, daily ? u"日報"_s : u"仕入"_s);
    }
    // A line that already has an id keeps it when posted again, whereas the slip number is
    // overwritten on each post.
    if (text(u"DENPYO_ID"_s).isEmpty())
        ds.fieldByName(u"DENPYO_ID"_s).setValue(NEW_DENPYO_ID());
    ds.fieldByName(u"DENPYO_GROUP_ID"_s).setValue(denpyoGroupId_);
    ds.fieldByName(u"NIPPO_FLG"_s).setValue(daily ? u"1"_s : u"0"_s);
}

void TDM_db_shiire::confirmProjectTerm(const QString& kojiId, const QDate& syukei, const QString& what)
{
    bool numeric = false;
    const qlonglong kojiNo = kojiId.toLongLong(&numeric);
    ClientDataSet* koji = DM_db_lookup ? DM_db_lookup->CDS_T_KOJI : nullptr;
    // The reserved projects 0000000000 to 0000000002 are recognised by their number and have no
    // term to compare. Without an open project table there is no question either, and the line
    // goes through.
    if (!numeric || kojiNo <= 2 || !koji || !koji->isActive())
        return;
    // A found project yields its three values in the order named here; any other result counts as
    // not found and ends the check.
    const QVariantList row = koji->lookup(u"KOJI_ID"_s, {kojiId}, u"KOKI_S;KANSEI;KOKI_E"_s).toList();
    if (row.size() != 3)
        return;
    const QDate start = row.at(0).toDate();
    const QDate end = row.at(2).toDate();
    // syukei is a month end, so whole months are compared. For a start on 2015/04/20 the limit is
    // 2015/04/01: a posting date of 2015/03/31 asks, while a delivery on 2015/04/05, posted to
    // 2015/04/30, does not.
    if (start.isValid() && syukei < QDate(start.year(), start.month(), 1) &&
        !UiHooks::askYesNo(u"この工事の着工年月より前の"_s + what + u"です。このまま登録しますか？"_s))
        Abort();
    // Applies to finished projects alone. With an end on 2015/06/10, postings up to 2015/06/30
    // pass and 2015/07/31 asks.
    if (row.at(1).toString() == u"完成" && end.isValid() && syukei > slip::monthEnd(end) &&
        !UiHooks::askYesNo(u"この工事の完成日より後の"_s + what + u"です。このまま登録しますか？"_s))
        Abort();
}

void TDM_db_shiire::CDS_DENPYOAfterPost(ClientDataSet&)
{
    if (syokeiStale_)
        CALC_DENPYO_SYOKEI();
}

void TDM_db_shiire::CDS_DENPYOAfterDelete(ClientDataSet&)
{
    // Does not look at syokeiStale_: removing an amount line, or a subtotal line between two
    // groups, changes the sums of the next subtotal below.
    CALC_DENPYO_SYOKEI();
}

void TDM_db_shiire::CALC_DENPYO_SYOKEI()
{
    // Returning here leaves syokeiStale_ as it was, so a later post can still catch up on the
    // recalculation.
    if (!syokeiCalcFlg_ || calcStop_ || !CDS_DENPYO->isActive())
        return;
    // Blocks a nested call while the pass writes its sums; Restore lifts the block even if the
    // pass throws.
    syokeiCalcFlg_ = false;
    struct Restore {
        TDM_db_shiire* m;
        ~Restore()
        {
            m->syokeiCalcFlg_ = true;
            m->syokeiStale_ = false;
        }
    } restore{this};
    // Amounts 1000 and 2000 with taxes 100 and 200 give 3000, 300 and, summed over both columns,
    // 3300.
    slip::subtotalPass(*CDS_DENPYO, u"SYOKEI_FLG"_s,
                       {{u"SYOKEI"_s, {u"KINGAKU"_s}}, {u"SYOKEI_TAX"_s, {u"TAX"_s}}, {u"SYOKEI_KOMI"_s, {u"KINGAKU"_s, u"TAX"_s}}});
}

void TDM_db_shiire::NOHIN_DATESetText(Field& field, const QString& text)
{
    bool valid = true;
    const QDate d = slip::deliveryDate(text, inputS_, inputE_, &valid);
    if (!valid)
        throw ValidationError(DateFormat::refusal(true), field.name(), ValidationError::Severity::Error);
    // Empty input is valid but yields no date, and that clears the field.
    if (d.isValid())
        field.setValue(d);
    else
        field.clear();
}
