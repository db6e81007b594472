#include "Money.h"

#include <cmath>

namespace {

// Ties to even, done by hand so the result does not depend on the FPU's current rounding mode.
qint64 roundScaled(long double s)
{
    if (!std::isfinite(s))
        throw std::overflow_error("Money: not a finite number");
    long double t = std::trunc(s);
    const long double frac = s - t;  // exact in binary floating point
    const long double half = 0.5L;
    if (std::fabs(frac) > half || (std::fabs(frac) == half && std::fmod(t, 2.0L) != 0))
        t += frac > 0 ? 1 : -1;
    // Every int64 is representable in long double, so these bounds are exact.
    if (t >= 0x1p63L || t < -0x1p63L)
        throw std::overflow_error("Money: amount out of range");
    return static_cast<qint64>(t);
}

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

}  // namespace

void Money::throwOverflow()
{
    throw std::overflow_error("Money: amount out of range");
}

Money::Money(long double x) : raw_(roundScaled(x * static_cast<long double>(Scale))), null_(false) {}

Money Money::operator-() const
{
    if (null_)
        return *this;
    qint64 r;
    if (__builtin_sub_overflow(qint64(0), raw_, &r))
        throwOverflow();
    return fromRaw(r);
}

Money& Money::operator+=(Money other)
{
    if (null_ || other.null_)
        return *this = Money();
    if (__builtin_add_overflow(raw_, other.raw_, &raw_))
        throwOverflow();
    return *this;
}

Money& Money::operator-=(Money other)
{
    if (null_ || other.null_)
        return *this = Money();
    if (__builtin_sub_overflow(raw_, other.raw_, &raw_))
        throwOverflow();
    return *this;
}

Money operator*(Money m, long double factor)
{
    if (m.null_)
        return m;
    // The raw count is exact in long double, so the product is rounded only once before the final rounding.
    return Money::fromRaw(roundScaled(static_cast<long double>(m.raw_) * factor));
}

Money operator/(Money m, long double divisor)
{
    if (m.null_)
        return m;
    return Money::fromRaw(roundScaled(static_cast<long double>(m.raw_) / divisor));
}

QString Money::toString() const
{
    if (null_)
        return QString();
    int decimals = 4;
    qint64 r = raw_;
    while (decimals > 0 && r % 10 == 0) {
        r /= 10;
        --decimals;
    }
    return format(decimals, false);
}

QString Money::toGroupedString(int decimals) const
{
    return format(decimals, true);
}

QString Money::toFixedString(int decimals) const
{
    return format(decimals, false);
}

QString Money::format(int decimals, bool grouped) const
{
    if (null_)
        return QString();
    decimals = qBound(0, decimals, 4);
    const qint64 unit = pow10(4 - decimals);
    // Work on the magnitude as unsigned so the most negative amount has a magnitude too.
    const bool negative = raw_ < 0;
    quint64 mag = negative ? 0 - static_cast<quint64>(raw_) : static_cast<quint64>(raw_);
    quint64 q = mag / static_cast<quint64>(unit);
    if ((mag % static_cast<quint64>(unit)) * 2 >= static_cast<quint64>(unit))
        ++q;
    const quint64 fracScale = static_cast<quint64>(pow10(decimals));
    const quint64 whole = q / fracScale;
    const quint64 frac = q % fracScale;

    QString digits = QString::number(whole);
    if (grouped) {
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    }
    QString out;
    if (negative && q != 0)
        out += QLatin1Char('-');
    out += digits;
    if (decimals > 0)
        out += QLatin1Char('.') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    return out;
}
