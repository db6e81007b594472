/*
 * Builds the number, customer and date rows that narrow the receipt list and returns them as one
 * set of conditions for TF_nyukin to keep as its last run.
 */
#include "Fnyukin_sql.h"

#include "SalesConditions.h"

#include <data/ReceiptLists.h>

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace ReceiptLists;

TF_nyukin_sql::TF_nyukin_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_nyukin_sql"_s, .caption = u"入金抽出条件"_s})
{
    addBox(new QLabel(u"表示する入金を絞り込む条件を指定してください。"_s, this));
    textRow(NyukinNo, u"入金No"_s, 10, imClose, false);
    digitsOnly(NyukinNo);
    SalesConditions::numberField(rowCode(NyukinNo), u"入金伝票番号を入力します。"_s);
    lookupRow(NyukinCust, u"顧客名"_s, customers());
    dateRangeRow(NyukinDate, u"入金日"_s, u"S_DATE"_s, u"E_DATE"_s, u"入金日"_s);
    for (QLineEdit* e : {rowFrom(NyukinDate), rowTo(NyukinDate)})
        e->setToolTip(u"入金日を入力します。"_s);
    presetRange(NyukinDate);
}

SlipSearch::Conditions TF_nyukin_sql::conditions() const
{
    // Rows are picked by number; one left out here would show in the dialog without affecting the
    // list.
    return conditionsOf({NyukinNo, NyukinCust, NyukinDate});
}
