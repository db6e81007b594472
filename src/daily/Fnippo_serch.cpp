/*
 * Puts together the declarations from which the daily-report line search, its condition dialog and
 * its bulk-change dialog are built; the constructors at the end just hand them to their base
 * classes. All three start from the same declaration() of SlipSearch::Daily, so a field added to
 * the search has to be reflected in the rows, the columns and the bulk fields. The window creates
 * its two dialogs through the conditions and change callbacks, and typed worker codes go through
 * TF_nippo_sql::workerId, as they do in the report list.
 */
#include "Fnippo_serch.h"

#include "Fnippo_sql.h"

#include <data/DMdb_lookup.h>
#include <purchases/LineLookups.h>
#include <purchases/PurchaseScreens.h>

using namespace Qt::StringLiterals;
using R = LineConditionDialog;
using C = LineSearchWindow;

namespace daily_line_search {

using namespace SlipSearch::Daily;

// A worker: a person marked for daily reports.
LineCode worker()
{
    // The name is found through the id, so the daily-report mark is tested first: a code of an
    // unmarked person gives an empty id and therefore no name, just like an unknown code.
    const auto name = [](const QString& c, const QString&) {
        const QString id = TF_nippo_sql::workerId(c);
        ClientDataSet* workers = DM_db_lookup ? DM_db_lookup->CDS_T_GYOSYA : nullptr;
        return id.isEmpty() ? QString() : PurchaseLookup::value(workers, u"GYOSYA_ID"_s, {id}, u"GYOSYA_NAME_S"_s);
    };
    // Typed codes and the picker must keep to the same people. If DailyWorkers were dropped here,
    // the list would offer persons whom workerId() then answers with an empty id.
    return {name, [](const QString& c, const QString&) { return TF_nippo_sql::workerId(c); },
            [](const QString& typed, const QString&) { return PurchaseLookup::pick(PickerKind::GyosyaList, typed, u"GYOSYA_CD"_s, PickerScope::Partners::DailyWorkers); }};
}

LineConditionDialog::Declaration conditions()
{
    // The seven rows made with R::number appear again in numberChecks, in a different order, so a
    // new number row needs an entry in both lists.
    return {.form = u"F_nippo_serch_sql"_s, .caption = u"日報検索条件"_s, .prompt = u"表示する日報を絞り込む条件を指定してください。"_s,
            .search = &declaration(),
            .rows = {R::month(Month, u"作業年月"_s), R::dates(Date, u"作業日"_s), R::slipNo(No, u"日報No"_s),
                     R::code(Worker, u"作業者"_s, worker()), LineLookup::account(Account, 2),  // 労務費 first
                     R::code(SubAccount, u"補助科目"_s, LineLookup::subAccount()),
                     R::code(Item, u"摘要"_s, LineLookup::lineItem()), R::remark(Remark, 400),
                     R::number(Hours, u"時間"_s), R::number(UnitPrice, u"単価"_s),
                     R::number(Factor, u"係数"_s, 10, 2),  // である first
                     R::number(ManDays, u"人工"_s), R::number(Amount, u"金額"_s), R::number(Tax, u"消費税"_s),
                     R::number(AmountWithTax, u"税込金額"_s), R::code(Customer, u"顧客名"_s, LineLookup::customer()),
                     R::code(Project, u"工事名"_s, LineLookup::project(false)),
                     R::code(WorkType, u"工種"_s, LineLookup::workType(), Project),
                     R::choice(AfterClosing, u"締後伝票"_s, {u"である"_s, u"でない"_s})},
            .numberChecks = {Hours, Factor, UnitPrice, Amount, Tax, AmountWithTax, ManDays}};
}

LineChangeDialog::Declaration change()
{
    // The fields to rewrite come from bulkFields of the search declaration, so they are not listed
    // again here; only the refusal is added to the common declaration.
    LineChangeDialog::Declaration d = LineLookup::change(u"F_nippo_serch_change"_s, u"日報一括修正"_s,
                                                         u"表示している日報を書き換える値を入力してください。"_s, declaration().bulkFields);
    // What a daily-report line may not take, as the report itself refuses it.
    d.refusal = &refusal;
    // Each message is paired with the row it concerns. refusal() answers with a message text, so
    // rewording a text on one side alone would break the match.
    d.refusals = {{u"「材料費」の摘要は指定できません。"_s, Item}, {u"「在庫」は指定できません。"_s, Project}};
    return d;
}

LineSearchWindow::Declaration window()
{
    // Both dialogs are given as functions and come into being when the window calls them. The
    // condition dialog is created without a parent, the change dialog under the widget passed in.
    return {.form = u"F_nippo_serch"_s, .caption = u"日報検索"_s, .search = &declaration(),
            .columns = C::columns({{u"DENPYO_GROUP_ID"_s, u"日報No"_s, 70, C::TitleCentreRight},
                                  {u"SHIMEGO_FLG"_s, u"締;後"_s, 22, C::Centre}, {u"NOHIN_DATE"_s, u"作業日"_s, 80, C::Centre},
                                  {u"GYOSYA_NAME_S"_s, u"作業者"_s, 120}, {u"KAMOKU_NAME"_s, u"科目"_s, 50, C::TitleCentre},
                                  {u"HOJO_KAMOKU_NAME"_s, u"補助科目"_s, 120}, {u"SAIMOKU_NAME"_s, u"摘要"_s, 120},
                                  {u"DENPYO_BIKOU"_s, u"備考"_s, 160}, {u"SU"_s, u"時間"_s, 50, C::Right},
                                  {u"TANKA"_s, u"単価"_s, 65, C::Right}, {u"NINKU_RITSU"_s, u"係数"_s, 40, C::Right},
                                  {u"NINKU"_s, u"人工"_s, 55, C::Right}, {u"KINGAKU"_s, u"税抜金額"_s, 80, C::Right},
                                  {u"TAX"_s, u"消費税"_s, 65, C::Right}, {u"KINGAKU_KOMI"_s, u"税込金額"_s, 80, C::Right},
                                  {u"CUST_NAME_S"_s, u"顧客名"_s, 120}, {u"KOJI_NAME_S"_s, u"工事名"_s, 160},
                                  {u"KOSYU_NAME"_s, u"工種"_s, 120}}),
            .totals = {{u"SUM_SU"_s, u"時間"_s, u",0.00##"_s}, {u"SUM_NINKU"_s, u"人工"_s, u",0.0"_s}, {u"SUM_KINGAKU"_s, u"税抜金額"_s},
                       {u"SUM_TAX"_s, u"消費税"_s}, {u"SUM_KINGAKU_KOMI"_s, u"税込金額"_s}},
            .conditions = [] { return new TF_nippo_serch_sql(nullptr); },
            .loadCaption = u"日報"_s, .loadHint = u"選択している日報を表示します。"_s, .right = u"A_NIPPO_ICHIRAN"_s,
            .slipKind = ScreenContext::SlipKind::DailyReport, .kubun = u"修正"_s, .currentSlip = true,
            .change = [](QWidget* parent) { return new TF_nippo_serch_change(parent); }, .changeHint = u"日報を一括修正します。"_s,
            .changeFailure = TF_nippo_serch::updateFailure(), .lineWord = u"日報明細"_s, .ticks = {u"SHIMEGO_FLG"_s}};
}

}  // namespace daily_line_search

TF_nippo_serch_sql::TF_nippo_serch_sql(QWidget* parent) : LineConditionDialog(parent, daily_line_search::conditions()) {}

TF_nippo_serch_change::TF_nippo_serch_change(QWidget* parent) : LineChangeDialog(parent, daily_line_search::change()) {}

TF_nippo_serch* F_nippo_serch = nullptr;

// Static because window() needs the text while the arguments of the base constructor are still
// being evaluated, before the window exists.
const QString& TF_nippo_serch::updateFailure()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // for callers that hold on to it.
    static const QString t = u"日報更新に失敗しました。"_s;
    return t;
}

// global_ is a member and is constructed after the base, so code run by the LineSearchWindow
// constructor cannot count on F_nippo_serch pointing here.
TF_nippo_serch::TF_nippo_serch(QWidget* parent) : LineSearchWindow(parent, daily_line_search::window()) {}
