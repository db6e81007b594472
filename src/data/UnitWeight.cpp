#include "UnitWeight.h"

#include "MathsParser.h"

#include <platform/Money.h>

#include <algorithm>
#include <cmath>

namespace unitweight {

namespace {

using namespace Qt::StringLiterals;

// Ties to even by hand, whatever rounding mode the processor was left in.
long double roundHalfEven(long double q)
{
    long double t = std::trunc(q);
    const long double frac = q - t;  // exact in binary floating point
    if (std::fabs(frac) > 0.5L || (std::fabs(frac) == 0.5L && std::fmod(t, 2.0L) != 0))
        t += frac > 0 ? 1 : -1;
    return t;
}

// r rounded to a multiple of 10^d.
double roundToPowerOfTen(double r, int d)
{
    // Powers of ten up to 10^22 are exact doubles; a whole number below 2^53 times or divided by one
    // then gives the double nearest to the decimal result.
    constexpr int ExactPow = 22;
    constexpr long double ExactWhole = 0x1p53L;
    if (d >= 0) {
        if (d > 4000)  // beyond any double: the quotient is far below one half
            return 0;
        const long double p = std::pow(10.0L, d);
        const long double m = roundHalfEven(r / p);
        if (d <= ExactPow && std::fabs(m) < ExactWhole)
            return static_cast<double>(m) * static_cast<double>(p);
        return static_cast<double>(m * p);
    }
    if (-d > 4000)
        return r;
    const long double p = std::pow(10.0L, -d);
    const long double q = r * p;
    if (std::fabs(q) >= 0x1p64L)  // already whole at this scale
        return r;
    const long double m = roundHalfEven(q);
    if (-d <= ExactPow && std::fabs(m) < ExactWhole)
        return static_cast<double>(m) / static_cast<double>(p);
    return static_cast<double>(m / p);
}

// The value as text with at most four decimals, trailing zeros dropped.
QString fourDecimals(double r)
{
    QString s = QString::number(r, 'f', 4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == u"-0")
        s = u"0"_s;
    return s;
}

}  // namespace

double roundToSignificant(double r, int keta)
{
    if (!std::isfinite(r))
        return r;
    int d;
    if (r >= 1) {
        const int n = static_cast<int>(QString::number(std::trunc(r), 'f', 0).size());
        d = n - keta;
    } else {
        const int z = static_cast<int>(fourDecimals(r).mid(1).count(u'0'));
        d = -(z + keta);
    }
    return roundToPowerOfTen(r, d);
}

Result compute(TMathsParser& parser, const QString& formula, const std::array<QVariant, 8>& values, int keta)
{
    Result result;
    try {
        for (int i = 0; i < 8; ++i) {
            const QVariant& v = values[i];
            const bool empty = !v.isValid() || v.isNull();
            parser.setVariable(i + 1, empty ? 0.0 : Money(v.toDouble()).toDouble());
        }
        if (formula.isEmpty())
            return result;
        parser.setExpression(formula);
        result.value = roundToSignificant(parser.Value(), keta);
        result.status = Result::Status::Computed;
    } catch (const EMissMatchingBracket& e) {
        result.status = Result::Status::Failed;
        result.error = e.message();
    } catch (const ESyntaxError& e) {
        result.status = Result::Status::Failed;
        result.error = e.message();
    } catch (const EConvertError& e) {
        result.status = Result::Status::Failed;
        result.error = e.message();
    } catch (const EMathError& e) {
        result.status = Result::Status::Failed;
        result.error = e.message();
    } catch (const std::overflow_error&) {
        // A dimension too large for a money value (about 9.2e14 and up), as the conversion reports it.
        result.status = Result::Status::Failed;
        result.error = EInvalidOp().message();
    }
    return result;
}

QString fieldForUnit(QStringView unit)
{
    if (unit == u"kg/m")
        return u"TANJYU_M"_s;
    if (unit == u"kg/m2")
        return u"TANJYU_M2"_s;
    if (unit == u"kg/pcs")
        return u"TANJYU_PCS"_s;
    return {};
}

QVariant costItemUnit(const QString& typed)
{
    if (typed.isEmpty())
        return {};
    if (std::find(KilogramSpellings.begin(), KilogramSpellings.end(), QStringView(typed)) != KilogramSpellings.end())
        return u"kg"_s;
    return typed;
}

QString partNameMask(bool maskOn, bool costItemKnown, const QString& hinNameMask)
{
    if (!maskOn || !costItemKnown || hinNameMask.isEmpty())
        return {};
    return hinNameMask + u";1;_"_s;
}

}  // namespace unitweight
