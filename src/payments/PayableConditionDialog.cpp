/*
 * Lays out the rows the payable reports share and turns their edits into values. The constructor
 * fills the public pointers, which the derived dialogs and the read template then use, so nothing
 * may read conditions before it has finished.
 */
#include "PayableConditionDialog.h"

#include <controls/ShellServices.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

PayableConditionDialog::PayableConditionDialog(QWidget* parent, const QString& form, const QString& report,
                                               const QString& periodLabel)
    : ConditionDialog(parent, {.form = form, .caption = report + u"集計条件"_s, .runCaption = u"集計実行(&E)"_s})
{
    addBox(new QLabel(report + u"を集計する条件を指定してください。"_s, this));
    namedPeriod(periodLabel, E_S_DATE, E_E_DATE);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE}) {
        e->setMaxLength(10);
        e->setAlignment(Qt::AlignHCenter);
    }
    choiceRow(1, u"掛け区分"_s, {u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s});
    // The class row has number 1, and kubun() reads it back by that same number; change both
    // together.
    CheckBox3 = rowCheck(1);
    CheckBox3->setObjectName(u"CheckBox3"_s);
    CB_KUBUN = rowChoice(1);
    CB_KUBUN->setObjectName(u"CB_KUBUN"_s);
    CB3 = rowRelation(1);
    CB3->setObjectName(u"CB3"_s);
    CheckBox3->setChecked(true);
    CB_ZAN = option(u"CB_ZAN"_s, u"仕入・支払・残高のない仕入先は表示しない(&V)"_s, true);
    nameWords(CB_ZAN, {}, u"全仕入先"_s);
}

QDate PayableConditionDialog::dateIn(const QLineEdit* e)
{
    // The typed text is first normalised to yyyy/MM/dd; whatever does not parse in that form, an
    // empty result included, gives a null QDate.
    return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
}

Condition PayableConditionDialog::kubun() const
{
    return condition(1);
}

bool PayableConditionDialog::hideEmpty() const
{
    return CB_ZAN->isChecked();
}
