/*
 * Describes the purchase-line search as data. Three functions build the declarations for the
 * condition dialog, the bulk-change dialog and the result window, and the constructors pass them
 * to shared base classes that do the work. All three draw on purchaseLines(), so conditions,
 * rewritable fields and results rest on one description of the search. The window declaration
 * carries factories for the other two dialogs, which are therefore created when the base class
 * calls for them and not with the declaration.
 */
#include "Fdenpyo_serch.h"

#include "LineLookups.h"

using namespace Qt::StringLiterals;
using R = LineConditionDialog;
using C = LineSearchWindow;

TF_denpyo_serch* F_denpyo_serch = nullptr;

namespace purchase_line_search {

using namespace SlipSearch;
LineConditionDialog::Declaration conditions()
{
    // Remark names Item, and WorkType names Project, as the row it depends on: a work-type code is
    // looked up together with its project. numberChecks lists the quantity, the unit price and the
    // three amounts; the tax rate is not in it.
    return {.form = u"F_denpyo_serch_sql"_s, .caption = u"仕入検索条件"_s, .prompt = u"表示する仕入を絞り込む条件を指定してください。"_s,
            .search = &purchaseLines(),
            .rows = {R::choice(Payment, u"支払伝票"_s, {u"あり"_s, u"なし"_s}),
                     R::choice(AfterClosing, u"締後伝票"_s, {u"である"_s, u"でない"_s}),
                     R::choice(Checked, u"チェック"_s, {u"済"_s, u"未"_s}),
                     R::month(Month, u"仕入年月"_s), R::dates(NohinDate, u"納品日"_s), R::slipNo(SlipNo, u"伝票No"_s),
                     R::code(Vendor, u"仕入先"_s, LineLookup::vendor()), LineLookup::account(Account),
                     R::code(SubAccount, u"補助科目"_s, LineLookup::subAccount()),
                     R::code(Item, u"摘要"_s, LineLookup::lineItem()),
                     R::remark(Remark, 40, LineLookup::remarkPhrases(), Item),
                     R::number(Quantity, u"数量"_s, 20), R::text(Unit, u"単位"_s, 40, LineLookup::units()),
                     R::number(UnitPrice, u"単価"_s, 20), R::number(Amount, u"金額"_s, 20),
                     R::number(Tax, u"消費税"_s, 20), R::number(TaxRate, u"消費税率"_s, 10, -1, ConditionDialog::isOrNot()),
                     R::number(AmountWithTax, u"税込金額"_s, 20),
                     R::code(Customer, u"顧客名"_s, LineLookup::customer()),
                     R::code(Project, u"工事名"_s, LineLookup::project()),
                     R::code(WorkType, u"工種"_s, LineLookup::workType(), Project),
                     R::code(Place, u"納品先"_s, LineLookup::place())},
            .numberChecks = {Quantity, UnitPrice, Amount, Tax, AmountWithTax},
            .focusRun = true};
}

LineChangeDialog::Declaration change()
{
    // The offered rows come from bulkFields of the search description, so a field is made
    // rewritable there and not in this dialog.
    return LineLookup::change(u"F_denpyo_serch_change"_s, u"仕入伝票一括修正"_s, u"表示している仕入伝票を書き換える値を入力してください。"_s,
                              purchaseLines().bulkFields);
}

LineSearchWindow::Declaration window()
{
    // The column and total names are field names of the search result, so a renamed field has to
    // be changed here too. The conditions dialog is created without a Qt parent and belongs to
    // whoever calls the factory, while the change dialog gets the parent it is called with.
    return {.form = u"F_denpyo_serch"_s, .caption = u"仕入検索"_s, .search = &purchaseLines(),
            .columns = C::columns({{u"DENPYO_GROUP_ID"_s, u"伝票No"_s, 70, C::TitleCentreRight},
                                  {u"KES_GROUP_ID"_s, u"同;払"_s, 22, C::Centre}, {u"SHIMEGO_FLG"_s, u"締;後"_s, 22, C::Centre},
                                  {u"CHK_FLG"_s, u"確;認"_s, 22, C::Centre}, {u"NOHIN_DATE"_s, u"納品日"_s, 80, C::Centre},
                                  {u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120}, {u"KAMOKU_NAME"_s, u"科目"_s, 50, C::TitleCentre},
                                  {u"HOJO_KAMOKU_NAME"_s, u"補助科目"_s, 80}, {u"SAIMOKU_NAME"_s, u"摘要"_s, 120},
                                  {u"DENPYO_BIKOU"_s, u"備考"_s, 160}, {u"SU"_s, u"数量"_s, 60, C::Right}, {u"TANI"_s, u"単位"_s, 45},
                                  {u"TANKA"_s, u"単価"_s, 65, C::Right}, {u"KINGAKU"_s, u"税抜金額"_s, 80, C::Right},
                                  {u"TAX"_s, u"消費税"_s, 65, C::Right}, {u"TAX_RITSU"_s, u"税率"_s, 30, C::Right},
                                  {u"KINGAKU_KOMI"_s, u"税込金額"_s, 80, C::Right}, {u"CUST_NAME_S"_s, u"顧客名"_s, 120},
                                  {u"KOJI_NAME_S"_s, u"工事名"_s, 160}, {u"KOSYU_NAME"_s, u"工種"_s, 120},
                                  {u"NOHINSAKI_NAME"_s, u"納品先"_s, 120}}),
            .totals = {{u"SUM_KINGAKU"_s, u"税抜金額"_s}, {u"SUM_TAX"_s, u"消費税"_s}, {u"SUM_KINGAKU_KOMI"_s, u"税込金額"_s}},
            .conditions = [] { return new TF_denpyo_serch_sql(nullptr); },
            .loadCaption = u"仕入伝票"_s, .loadHint = u"選択している仕入伝票を呼び出します。"_s, .right = u"A_DENPYO_ICHIRAN1"_s,
            .slipKind = ScreenContext::SlipKind::Purchase, .kubun = u"修正"_s, .currentSlip = true,
            .change = [](QWidget* parent) { return new TF_denpyo_serch_change(parent); },
            .changeHint = u"表示している仕入伝票を一括で書き換えます。"_s, .changeFailure = TF_denpyo_serch::updateFailure(),
            .lineWord = u"仕入明細"_s, .ticks = {u"CHK_FLG"_s, u"SHIMEGO_FLG"_s}, .sameField = u"KES_GROUP_ID"_s};
}

}  // namespace purchase_line_search

TF_denpyo_serch_sql::TF_denpyo_serch_sql(QWidget* parent) : LineConditionDialog(parent, purchase_line_search::conditions()) {}

TF_denpyo_serch_change::TF_denpyo_serch_change(QWidget* parent) : LineChangeDialog(parent, purchase_line_search::change()) {}

const QString& TF_denpyo_serch::updateFailure()
{
    // Static, because window() needs the text while the base class is still being constructed and
    // no member can be used yet. The string is built on the first call and shared by reference
    // afterwards.
    static const QString t = u"伝票更新に失敗しました。"_s;
    return t;
}

// window() runs before the base class exists, so it may use static functions and globals but
// nothing of this object.
TF_denpyo_serch::TF_denpyo_serch(QWidget* parent) : LineSearchWindow(parent, purchase_line_search::window()) {}
