/*
 * Builds the condition dialog of the 区分別入金表, one row for each condition, and returns the rows'
 * values through conditions(). The row numbers from ReceiptLists tie everything together: each row
 * is created under its number, and its edits, check box and relation box are fetched by that
 * number afterwards.
 */
#include "Fnyukin_syu_sql.h"

#include "SalesConditions.h"

#include <data/ReceiptLists.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace ReceiptLists;

TF_nyukin_syu_sql::TF_nyukin_syu_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_nyukin_syu_sql"_s, .caption = u"区分別入金表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s,
                               .runHint = u"設定した条件で集計を実行します。"_s})
{
    addBox(new QLabel(u"区分別入金表を集計する条件を指定してください。"_s, this));
    textRow(SyuNo, u"入金No"_s, 10, imClose, false);
    digitsOnly(SyuNo);
    SalesConditions::numberField(rowCode(SyuNo), u"入金伝票番号を入力します。"_s);
    lookupRow(SyuCust, u"顧客名"_s, customers());
    // The row is created without entries; its combo box is handed to fillKinds() below once the
    // name and tooltip are set.
    choiceRow(SyuKubun, u"入金区分"_s, {});
    rowChoice(SyuKubun)->setObjectName(u"CB_N_KUBUN"_s);
    rowChoice(SyuKubun)->setToolTip(u"入金の区分を選択します。"_s);
    SalesConditions::fillKinds(rowChoice(SyuKubun));
    dateRangeRow(SyuDate, u"入金日"_s, u"S_DATE"_s, u"E_DATE"_s, u"入金日"_s);
    for (QLineEdit* e : {rowFrom(SyuDate), rowTo(SyuDate)})
        e->setToolTip(u"入金日を入力します。"_s);
    presetRange(SyuDate);
    // The due dates are taken as typed: a range ending before it starts finds nothing, and one that is
    // no date is refused when the list is read.
    dateRangeRow(SyuDue, u"期日"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s, u"期日"_s, false);
    for (QLineEdit* e : {rowFrom(SyuDue), rowTo(SyuDue)})
        e->setToolTip(u"抽出する期間を入力します。"_s);
    presetRange(SyuDue);
    // The remark as typed: no trimming, "%" and "_" literal.
    textRow(SyuBikou, u"備考"_s, 10, imOpen, false, containsIsOrNot());
    rowCode(SyuBikou)->setObjectName(u"E_BIKOU"_s);
    rowCode(SyuBikou)->setToolTip(u"備考を入力します。"_s);
    BB_EXEC->setToolTip(u"設定した条件で集計を実行します。"_s);
    BB_CANCEL->setToolTip(u"キャンセルして画面を閉じます。"_s);
    // A row added to this dialog must be listed here for its tooltips and again in conditions()
    // for its value to be returned.
    for (const int n : {SyuNo, SyuCust, SyuKubun, SyuDate, SyuBikou, SyuDue}) {
        rowCheck(n)->setToolTip(u"使用する条件を選択します。"_s);
        rowRelation(n)->setToolTip(u"条件の適用方法を選択します。"_s);
    }
}

SlipSearch::Conditions TF_nyukin_syu_sql::conditions() const
{
    // The order is not that of the screen: the remark comes before the due date here, while the
    // dialog shows it last.
    return conditionsOf({SyuNo, SyuCust, SyuKubun, SyuDate, SyuBikou, SyuDue});
}
