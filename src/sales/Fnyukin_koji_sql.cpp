/*
 * Builds the condition rows of the allocation list and hands them over as one set of conditions.
 * Rows are addressed by the KojiRow numbers, which the lookups also use to refer to one another:
 * projects are given the customer row, contracts the project row. The screen copies the result of
 * conditions() when a run starts from this dialog.
 */
#include "Fnyukin_koji_sql.h"

#include "SalesConditions.h"

#include <data/ReceiptLists.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace ReceiptLists;

TF_nyukin_koji_sql::TF_nyukin_koji_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_nyukin_koji_sql"_s, .caption = u"工事別入金表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s,
                               .runHint = u"設定した条件で抽出を実行します。"_s})
{
    addBox(new QLabel(u"工事別入金表を集計する条件を指定してください。"_s, this));
    textRow(KojiNo, u"入金No"_s, 10, imClose, false);
    digitsOnly(KojiNo);
    SalesConditions::numberField(rowCode(KojiNo), u"入金伝票番号を入力します。"_s);
    lookupRow(KojiCust, u"顧客名"_s, customers());
    lookupRow(KojiProject, u"工事名"_s, projects(KojiCust));
    // A contract code is unique only within its project: looked up (bound) in the project named.
    lookupRow(KojiContract, u"請負名"_s, SalesConditions::contracts(*this, KojiProject));
    choiceRow(KojiKubun, u"入金区分"_s, {});
    rowChoice(KojiKubun)->setObjectName(u"CB_N_KUBUN"_s);
    rowChoice(KojiKubun)->setToolTip(u"入金の区分を選択します。"_s);
    // The choice row is created without entries above and gets the receipt kinds here, so the row
    // has to exist first.
    SalesConditions::fillKinds(rowChoice(KojiKubun));
    dateRangeRow(KojiDate, u"入金日"_s, u"S_DATE"_s, u"E_DATE"_s, u"入金日"_s);
    for (QLineEdit* e : {rowFrom(KojiDate), rowTo(KojiDate)})
        e->setToolTip(u"入金日を入力します。"_s);
    presetRange(KojiDate);
    BB_EXEC->setToolTip(u"設定した条件で抽出を実行します。"_s);
    BB_CANCEL->setToolTip(u"キャンセルして画面を閉じます。"_s);
    for (const int n : {KojiNo, KojiCust, KojiKubun, KojiDate, KojiContract, KojiProject}) {
        rowCheck(n)->setToolTip(u"使用する条件を選択します。"_s);
        rowRelation(n)->setToolTip(u"条件の適用方法を選択します。"_s);
    }
}

SlipSearch::Conditions TF_nyukin_koji_sql::conditions() const
{
    // A row takes part in the query only if it is named here; a row added to the constructor needs
    // its number in this list as well.
    return conditionsOf({KojiNo, KojiCust, KojiKubun, KojiDate, KojiContract, KojiProject});
}
