/*
 * Presets the schedule's period from the company's payment day and the working day, limits its
 * length and hands the fields over as plain values.
 */
#include "Fkessai_yotei_sql.h"

#include <controls/ScreenContext.h>
#include <data/DMdb_shiire.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_kessai_yotei_sql* F_kessai_yotei_sql = nullptr;

TF_kessai_yotei_sql::TF_kessai_yotei_sql(QWidget* parent)
    : PayableConditionDialog(parent, u"F_kessai_yotei_sql"_s, u"支払予定表"_s, u"支払予定日"_s)
{
    // The company's own payment day gives the period: the sample data's month is April 2015.
    const QString payday = DM_db_shiire ? DM_db_shiire->companyValue(u"KESSAIBI"_s).toString() : QString();
    const QDate ref = ScreenContext::workingDay(QDate(2015, 4, 1));
    const auto [from, to] = payables::defaultSchedulePeriod(payday, ref);
    E_S_DATE->setText(from.toString(u"yyyy/MM/dd"_s));
    E_E_DATE->setText(to.toString(u"yyyy/MM/dd"_s));
    CB_KUBUN->setCurrentText(u"管理しない"_s);
    CB3->setCurrentIndex(1);
    // 集計実行 is the dialog's default button.
    BB_EXEC->setDefault(true);
    // daysTo leaves out the first day: 1 April to 30 April gives 29. A reversed period gives a
    // negative number and passes this check; TF_kessai_yotei::runConditions refuses it.
    check(
        [this](const ConditionValues&) { return dateIn(E_S_DATE).daysTo(dateIn(E_E_DATE)) <= payables::kMaxScheduleDays; },
        u"1か月を超える期間の集計はできません。"_s, E_S_DATE);
    // Cleared after the presets, so that they do not count as changed conditions.
    JOKEN_CHANGE_FLG = false;
}

payables::ScheduleConditions TF_kessai_yotei_sql::conditions() const
{
    return read<payables::ScheduleConditions>();
}
