#include "Fkessai_yotei_sql.h"

#include <controls/ScreenContext.h>
#include <data/DMdb_shiire.h>
#include <controls/ShellServices.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_kessai_yotei_sql* F_kessai_yotei_sql = nullptr;

namespace {

QDate dateIn(const QLineEdit* e)
{
    return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
}

}  // namespace

TF_kessai_yotei_sql::TF_kessai_yotei_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_kessai_yotei_sql"_s, .caption = u"支払予定表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s})
{
    addBox(new QLabel(u"支払予定表を集計する条件を指定してください。"_s, this));
    namedPeriod(u"支払予定日"_s, E_S_DATE, E_E_DATE);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE}) {
        e->setMaxLength(10);
        e->setAlignment(Qt::AlignHCenter);
    }
    // The company's own payment day gives the period: the sample data's month is April 2015.
    const QString payday = DM_db_shiire ? DM_db_shiire->companyValue(u"KESSAIBI"_s).toString() : QString();
    const QDate ref = ScreenContext::sampleData() ? QDate(2015, 4, 1) : QDate::currentDate();
    const auto [from, to] = payables::defaultSchedulePeriod(payday, ref);
    E_S_DATE->setText(from.toString(u"yyyy/MM/dd"_s));
    E_E_DATE->setText(to.toString(u"yyyy/MM/dd"_s));

    choiceRow(1, u"掛け区分"_s, {u"買掛金"_s, u"工事未払金"_s, u"未払金"_s, u"管理しない"_s});
    CheckBox3 = rowCheck(1);
    CheckBox3->setObjectName(u"CheckBox3"_s);
    CB_KUBUN = rowChoice(1);
    CB_KUBUN->setObjectName(u"CB_KUBUN"_s);
    CB3 = rowRelation(1);
    CB3->setObjectName(u"CB3"_s);
    CB_KUBUN->setCurrentText(u"管理しない"_s);
    CB3->setCurrentIndex(1);
    CheckBox3->setChecked(true);
    CB_ZAN = option(u"CB_ZAN"_s, u"仕入・支払・残高のない仕入先は表示しない(&V)"_s, true);
    check(
        [this](const ConditionValues&) { return dateIn(E_S_DATE).daysTo(dateIn(E_E_DATE)) <= payables::kMaxScheduleDays; },
        u"1か月を超える期間の集計はできません。"_s, E_S_DATE);
    JOKEN_CHANGE_FLG = false;
}

payables::ScheduleConditions TF_kessai_yotei_sql::conditions() const
{
    payables::ScheduleConditions c;
    c.from = dateIn(E_S_DATE);
    c.to = dateIn(E_E_DATE);
    c.kubun = {CheckBox3->isChecked(), CB3->currentIndex() == 1, CB_KUBUN->currentText()};
    c.hideEmpty = CB_ZAN->isChecked();
    return c;
}
