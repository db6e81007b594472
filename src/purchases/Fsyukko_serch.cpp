/*
 * Declares the stock-issue search as data and leaves the work to two shared base classes. One
 * function describes the condition rows, the other the result columns, the total and the slip a
 * row opens. Both point at the same search declaration, which ties conditions and results to one
 * query. The constructors just pass these descriptions on.
 */
#include "Fsyukko_serch.h"

#include "LineLookups.h"

using namespace Qt::StringLiterals;
using R = LineConditionDialog;
using C = LineSearchWindow;

TF_syukko_serch* F_syukko_serch = nullptr;

namespace issue_line_search {

using namespace SlipSearch::Issue;
LineConditionDialog::Declaration conditions()
{
    // Rows are keyed by the constants of SlipSearch::Issue, and numberChecks names its rows by the
    // same keys. The work type row is also given Project, because work types are looked up within
    // a project.
    return {.form = u"F_syukko_serch_sql"_s, .caption = u"出庫検索条件"_s, .prompt = u"表示する出庫を絞り込む条件を指定してください。"_s,
            .search = &declaration(),
            .rows = {R::dates(Date, u"出庫日"_s), R::slipNo(No, u"出庫伝票No"_s), LineLookup::account(Account),
                     R::code(SubAccount, u"補助科目"_s, LineLookup::subAccount()),
                     R::code(Item, u"摘要"_s, LineLookup::lineItem()), R::number(Quantity, u"数量"_s),
                     R::text(Unit, u"単位"_s, 20, LineLookup::units()), R::number(UnitPrice, u"単価"_s),
                     R::number(Amount, u"金額"_s), R::code(Project, u"工事名"_s, LineLookup::project()),
                     R::code(WorkType, u"工種"_s, LineLookup::workType(), Project),
                     R::code(Place, u"納品先"_s, LineLookup::place())},
            .numberChecks = {Quantity, UnitPrice, Amount},
            .focusRun = true};
}

LineSearchWindow::Declaration window()
{
    // Issue slips are the stock screens' business. The issue slip is the receipt line's: without it
    // there is nothing to open.
    return {.form = u"F_syukko_serch"_s, .caption = u"出庫検索"_s, .search = &declaration(),
            .columns = C::columns({{u"DENPYO_GROUP_ID"_s, u"伝票No"_s, 70, C::TitleCentreRight},
                                  {u"NOHIN_DATE"_s, u"出庫日"_s, 80, C::Centre}, {u"KAMOKU_NAME"_s, u"科目"_s, 50, C::TitleCentre},
                                  {u"HOJO_KAMOKU_NAME"_s, u"補助科目"_s, 90}, {u"SAIMOKU_NAME"_s, u"摘要"_s, 120},
                                  {u"SU"_s, u"数量"_s, 60, C::Right}, {u"TANI"_s, u"単位"_s, 45}, {u"TANKA"_s, u"単価"_s, 65, C::Right},
                                  {u"KINGAKU"_s, u"出庫金額"_s, 80, C::Right}, {u"KOJI_NAME_S"_s, u"工事名"_s, 160},
                                  {u"KOSYU_NAME"_s, u"工種"_s, 120}, {u"NOHINSAKI_NAME"_s, u"納品先"_s, 120}}),
            .totals = {{u"SUM_KINGAKU"_s, u"出庫金額合計"_s}}, .conditions = [] { return new TF_syukko_serch_sql(nullptr); },
            .loadCaption = u"出庫伝票"_s, .loadHint = u"出庫伝票を表示します。"_s, .right = u"A_ZAIKO_ICHIRAN"_s,
            .slipKind = ScreenContext::SlipKind::StockIssue, .slipField = u"SHIIRE_DENPYO_ID"_s, .noSlip = TF_syukko_serch::noReceipt()};
}

}  // namespace issue_line_search

TF_syukko_serch_sql::TF_syukko_serch_sql(QWidget* parent) : LineConditionDialog(parent, issue_line_search::conditions()) {}

// The text is a function-local static, so it is built on first use and the returned reference
// stays valid. window() already needs it while the base class is being constructed.
const QString& TF_syukko_serch::noReceipt()
{
    static const QString t = u"この出庫の元になった仕入明細がないため、出庫伝票を表示できません。"_s;
    return t;
}

TF_syukko_serch::TF_syukko_serch(QWidget* parent) : LineSearchWindow(parent, issue_line_search::window()) {}
