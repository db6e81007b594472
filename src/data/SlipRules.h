#pragma once
// The rules of slip lines that need no dataset: closing periods, the delivery-day shorthand, the
// posting date, the weight of parts, unit texts and the display of slip numbers. Pure; nothing throws
// but the Money conversions named below.
#include <platform/Money.h>

#include <QDate>
#include <QString>
#include <QVariant>

namespace slip {

// The lines on a partner's account, as SQL over the alias's columns: purchase and daily-report lines
// with their purchase month. Every save writes both, so a line without kind or month comes from older
// or imported data: it belongs to no month of the partner and so counts in none of the partner's lists
// (slips, ledger, unpaid list, payment schedule, payment figures), only in its project's cost by its
// posting date. Every statement that sums a partner's lines goes through this one condition.
QString vendorLineCondition(const QString& alias = {});

inline constexpr QStringView MonthEnd = u"末日";

// First and last day of the closing period of year/month for a closing day ("末日" or "1".."31").
// Any other text counts as the month end.
QDate CALC_START_DATE(int year, int month, const QString& day);
QDate CALC_END_DATE(int year, int month, const QString& day);
// Months after the purchase month that a payment month text names ("翌月" 1 …); 0 for any other text.
int kessaiMonths(const QString& kessaiTsuki);

// The last day of the month of date (the posting date SYUKEI_DATE of a line).
QDate monthEnd(const QDate& date);

// A delivery date typed into a line: a date as every date field reads it (DateFormat::scan: "2015/3/10",
// "15/3/10", "3/10" of this year), or a day number placed in the input period start..end (days up to
// end's day fall in end's month, later ones in start's month). Null for text that is neither or a day
// the month lacks; valid is then false.
QDate deliveryDate(const QString& text, const QDate& start, const QDate& end, bool* valid);

// Weight of one piece by the unit of its unit weight ("kg/m", "kg/m2", "kg/pcs"; 0 for any other).
double weightPerPiece(const QString& unit, double added, double unitWeight, double lengthMm, double widthMm);
// The weight of a piece kept to three significant digits (whole kilograms from 1000 up; below 1 every
// "0" of its four-decimal text after the first character keeps one more decimal), ties to even.
double roundPieceWeight(double w);
// JYURYO of a line: the rounded piece weight times the count, to whole kilograms, ties to even; null
// when that is 0 or the inputs are not finite.
QVariant totalWeight(const QString& unit, double added, double unitWeight, double lengthMm, double widthMm, double count);

// Unit texts of a purchase line: spellings of kilogram become "kg", empty becomes null.
QVariant unitText(const QString& typed);
// The unit of a unit weight: "kg/m", "kg/m2", "kg/pcs" as typed; anything else null.
QVariant unitWeightUnit(const QString& typed);

// A slip, payment or receipt-line number without its leading zeros; empty for empty or non-numeric.
QString groupIdText(const QVariant& id);

// The reserved projects, which have no work types and no term.
inline constexpr QStringView KojiCommon = u"0000000000";   // 全工事共通
inline constexpr QStringView KojiNonCost = u"0000000001";  // 原価以外
inline constexpr QStringView KojiStock = u"0000000002";    // 在庫
bool isReservedProject(const QString& kojiId);

}  // namespace slip
