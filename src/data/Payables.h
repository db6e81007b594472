#pragma once
// The payables reports' conditions and dates without a database: the payment schedule (支払予定表)
// and the unpaid list (未払金一覧表). The purchase data module binds the conditions and fills
// CDS_KESSAI_YOTEI and CDS_MIHARAI_ICHIRAN; the screens read their dialogs into these structs.
#include "Condition.h"

#include <QDate>
#include <QString>

namespace payables {

struct ScheduleConditions {
    QDate from, to;  // due dates, at most 31 days apart
    // The payable class (掛け区分, its text): "である" the class, or "でない" another class or none.
    Condition kubun{.on = true, .relation = Relation::IsNot, .text = QStringLiteral("管理しない")};
    bool hideEmpty = true;  // CB_ZAN
};

struct UnpaidConditions {
    QDate from, to;
    Condition kubun{.on = true, .relation = Relation::Is, .text = QStringLiteral("買掛金")};
    bool hideEmpty = true;  // CB_ZAN
};

// The longest schedule: start and end at most this many days apart.
inline constexpr int kMaxScheduleDays = 31;

// "末日" or a day number "1" … "31"; any other payment day is never due.
bool isPayday(const QString& kessaibi);

// The due date of a payment day within from..to: the day in the base month (the month of to; the
// month of from for "末日" over two months), else in the period's other months; invalid when the day
// falls in none of them inside the period (the vendor is then not due).
QDate dueDate(const QString& kessaibi, const QDate& from, const QDate& to);

// The purchase month that falls due in the month of due: that month less the months of kessaiTsuki
// ("翌月" 1 … "6ヶ月後" 6, any other text 0); the first day of it.
QDate purchaseMonth(const QDate& due, const QString& kessaiTsuki);

// The period line of both reports: 【yyyy/mm/dd～yyyy/mm/dd】.
QString periodText(const QDate& from, const QDate& to);

// The default schedule period for the company's payment day (empty: "末日") in the month of ref:
// day p of that month back to the day after day p of the month before, or the whole month for "末日".
std::pair<QDate, QDate> defaultSchedulePeriod(const QString& companyPayday, const QDate& ref);

}  // namespace payables
