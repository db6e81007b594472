#include "Fmiharai_ichiran_sql.h"

#include <controls/ShellServices.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_miharai_ichiran_sql* F_miharai_ichiran_sql = nullptr;

TF_miharai_ichiran_sql::TF_miharai_ichiran_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_miharai_ichiran_sql"_s, .caption = u"未払金一覧表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s})
{
    addBox(new QLabel(u"未払金一覧表を集計する条件を指定してください。"_s, this));
    namedPeriod(u"期間"_s, E_S_DATE, E_E_DATE);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE}) {
        e->setMaxLength(10);
        e->setAlignment(Qt::AlignHCenter);
    }
    choiceRow(1, u"掛け区分"_s, {u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s});
    CheckBox3 = rowCheck(1);
    CheckBox3->setObjectName(u"CheckBox3"_s);
    CB_KUBUN = rowChoice(1);
    CB_KUBUN->setObjectName(u"CB_KUBUN"_s);
    CB3 = rowRelation(1);
    CB3->setObjectName(u"CB3"_s);
    CheckBox3->setChecked(true);
    CB_ZAN = option(u"CB_ZAN"_s, u"仕入・支払・残高のない仕入先は表示しない(&V)"_s, true);
    // Leaving out empty vendors changes no condition of what was printed.
    disconnect(CB_ZAN, &QCheckBox::toggled, this, nullptr);
    JOKEN_CHANGE_FLG = false;
}

payables::UnpaidConditions TF_miharai_ichiran_sql::conditions() const
{
    auto date = [](const QLineEdit* e) {
        return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
    };
    payables::UnpaidConditions c;
    c.from = date(E_S_DATE);
    c.to = date(E_E_DATE);
    c.kubun = {CheckBox3->isChecked(), CB3->currentIndex() == 1, CB_KUBUN->currentText()};
    c.hideEmpty = CB_ZAN->isChecked();
    return c;
}
