/*
 * Asks for the period of the 入金予定表 and whether customers without amounts are left out. sDate() and
 * eDate() parse the edits anew on each call through scheduleDateIn(), so the length check here and
 * the screen's run read the dates in the same way.
 */
#include "Fnyukin_yotei_sql.h"

#include <controls/ShellServices.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

QDate scheduleDateIn(const QLineEdit* e)
{
    // Text that does not come out of GetDateStr() as yyyy/MM/dd gives an invalid QDate, not an
    // error.
    return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
}

}  // namespace

TF_nyukin_yotei_sql::TF_nyukin_yotei_sql(QWidget* parent)
    : ConditionDialog(parent, {.form = u"F_nyukin_yotei_sql"_s, .caption = u"入金予定表集計条件"_s,
                               .runCaption = u"集計実行(&E)"_s, .sampleFrom = QDate(2015, 4, 1),
                               .sampleTo = QDate(2015, 4, 30)})
{
    addBox(new QLabel(u"入金予定表を集計する条件を指定してください。"_s, this));
    namedPeriod(u"入金予定日"_s, E_S_DATE, E_E_DATE);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE}) {
        e->setMaxLength(10);
        e->setToolTip(u"集計期間を入力します。"_s);
    }
    CB_ZAN = option(u"CB_ZAN"_s, u"請求・入金・残高のない顧客は表示しない(&V)"_s, true);
    nameWords(CB_ZAN, {}, u"全顧客"_s);
    // A month at most: 31 days between the dates are allowed, 32 are not.
    check([this](const ConditionValues&) { return sDate().daysTo(eDate()) <= 31; },
          u"1か月を超える期間の集計はできません。"_s, E_S_DATE);
}

QDate TF_nyukin_yotei_sql::sDate() const
{
    return scheduleDateIn(E_S_DATE);
}

QDate TF_nyukin_yotei_sql::eDate() const
{
    return scheduleDateIn(E_E_DATE);
}
