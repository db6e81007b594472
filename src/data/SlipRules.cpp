/*
 * Computes the dates, weights and texts of slip lines from plain values, without touching a
 * dataset. Both closing-period functions read the closing day through one helper, so start and end
 * agree on what counts as a month end. The weight of a line passes through three steps: weight by
 * unit, rounding per piece, then rounding of the total. Unusable input mostly comes back as a null
 * date, a null value or an empty text, so callers have to test the result.
 */
#include "SlipRules.h"

#include <platform/DateFormat.h>

#include <data/UnitWeight.h>

#include <cfenv>
#include <cmath>

namespace slip {

using namespace Qt::StringLiterals;

QString vendorLineCondition(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return u" (%1NIPPO_FLG IN ('0', '1') AND %1DENPYO_Y IS NOT NULL AND %1DENPYO_M IS NOT NULL) "_s.arg(a);
}

namespace {

// The day number of a closing-day text; 0 for the month end and for anything unreadable.
int closingDay(const QString& day)
{
    if (day == MonthEnd)
        return 0;
    bool ok = false;
    const int n = day.trimmed().toInt(&ok);
    // 31 is beyond the range and so becomes 0, which closes at the month end in every month.
    return ok && n >= 1 && n <= 30 ? n : 0;
}

}  // namespace

QDate CALC_END_DATE(int year, int month, const QString& day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const int n = closingDay(day);
    if (n == 0)
        return QDate(year, month, first.daysInMonth());
    // A closing day of 30 becomes the 28th in February 2015.
    return QDate(year, month, std::min(n, first.daysInMonth()));
}

QDate CALC_START_DATE(int year, int month, const QString& day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const int n = closingDay(day);
    if (n == 0)
        return first;
    const QDate prev = first.addMonths(-1);
    // Closing day 20 for March 2015 starts on 02/21. Closing day 30 would need 02/31, so the
    // period starts on 03/01.
    const QDate d(prev.year(), prev.month(), n + 1);
    return d.isValid() ? d : first;
}

int kessaiMonths(const QString& kessaiTsuki)
{
    static const QStringList names = {u"当月"_s, u"翌月"_s, u"翌々月"_s, u"3ヶ月後"_s, u"4ヶ月後"_s, u"5ヶ月後"_s, u"6ヶ月後"_s};
    // The position in the list is the number of months, so the order of the names must not change.
    const qsizetype i = names.indexOf(kessaiTsuki);
    return i < 0 ? 0 : int(i);
}

QDate monthEnd(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate deliveryDate(const QString& text, const QDate& start, const QDate& end, bool* valid)
{
    *valid = true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The forms every date field of the program reads ("2015/3/10", "15/3/10", "3/10" of this year).
    if (const std::optional<QDate> d = DateFormat::scan(t, QDate::currentDate()))
        return *d;
    bool ok = false;
    const int n = t.toInt(&ok);
    QDate d;
    // For a period 2015/03/21 to 2015/04/20, 15 becomes 2015/04/15 and 25 becomes 2015/03/25. A
    // number such as 0 makes an invalid date and is refused below.
    if (ok && end.isValid() && start.isValid())
        d = n <= end.day() ? QDate(end.year(), end.month(), n) : QDate(start.year(), start.month(), n);
    if (!d.isValid())
        *valid = false;
    return d;
}

double weightPerPiece(const QString& unit, double added, double unitWeight, double lengthMm, double widthMm)
{
    if (unit == u"kg/m")
        return unitWeight * lengthMm / 1000 + added;
    // Millimetres times millimetres over 1000000 is square metres: 2000 by 1000 at 78.5 gives 157
    // plus the added weight.
    if (unit == u"kg/m2")
        return unitWeight * lengthMm * widthMm / 1000000 + added;
    if (unit == u"kg/pcs")
        return added + unitWeight;
    return 0;
}

namespace {

// x rounded at the digit 10^d, ties to even; negative d keeps -d decimals.
double roundTo(double x, int d)
{
    // nearbyint follows the rounding mode of the thread, so ties to even has to be set first and
    // the earlier mode put back afterwards.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double r;
    if (d < 0) {
        const double f = std::pow(10.0, -d);
        r = std::nearbyint(x * f) / f;
    } else {
        const double f = std::pow(10.0, d);
        r = std::nearbyint(x / f) * f;
    }
    std::fesetround(saved);
    return r;
}

}  // namespace

double roundPieceWeight(double w)
{
    if (w >= 1000)
        return roundTo(w, 0);
    if (w >= 1) {
        // 12.36 has two digits before the point, so it is rounded at 10^-1 to 12.4; 456.7 has
        // three and becomes 457.
        const int digits = int(std::floor(std::log10(w))) + 1;
        return roundTo(w, digits - 3);
    }
    const QString s = Money(w).toString();
    // The first character is skipped so that the 0 before the point is not counted: 0.0568 has one
    // zero and keeps four decimals.
    const int zeros = int(s.mid(1).count(u'0'));
    return roundTo(w, -(zeros + 3));
}

QVariant totalWeight(const QString& unit, double added, double unitWeight, double lengthMm, double widthMm, double count)
{
    const double w = weightPerPiece(unit, added, unitWeight, lengthMm, widthMm);
    // The size limit also keeps large negative weights away from the Money conversion in
    // roundPieceWeight.
    if (!std::isfinite(w) || !std::isfinite(count) || std::fabs(w) > 1e12)
        return {};
    // The piece is rounded before it is multiplied: 100 pieces of 12.36 weigh 1240, not 1236.
    const double total = roundTo(roundPieceWeight(w) * count, 0);
    if (!std::isfinite(total) || total == 0)
        return {};
    return total;
}

QVariant unitText(const QString& typed)
{
    return unitweight::costItemUnit(typed);
}

QVariant unitWeightUnit(const QString& typed)
{
    if (typed == u"kg/m" || typed == u"kg/m2" || typed == u"kg/pcs")
        return typed;
    return {};
}

QString groupIdText(const QVariant& id)
{
    const QString s = id.toString().trimmed();
    if (s.isEmpty())
        return {};
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    // "000123" becomes "123", and "A12" becomes empty.
    return ok ? QString::number(n) : QString();
}

bool isReservedProject(const QString& kojiId)
{
    // Compares the full ten-digit text, so "2" is not taken for the stock project.
    return kojiId == KojiCommon || kojiId == KojiNonCost || kojiId == KojiStock;
}

}  // namespace slip
