/*
 * Turns computed amounts into whole Money values: a rule text is mapped to a TaxRounding, the raw
 * tax is computed in long double, and roundTax rounds once at the end. The text overloads only
 * pick the rule and hand on to the enum ones. A null amount or rate gives null before anything is
 * computed.
 */
#include "Rounding.h"

#include <cmath>

namespace rounding {

Money Roundoff(long double x)
{
    // Extended precision matters here: in double, 0.49999999999999994 + 0.5 would already be 1.
    return Money(x < 0 ? std::trunc(x - 0.5L) : std::trunc(x + 0.5L));
}

Money CeilEx(long double x)
{
    long double t = std::trunc(x);
    // Below zero the fraction is never positive, so -1.5 becomes -1, while 1.2 becomes 2.
    if (x - t > 0)
        t += 1;
    return Money(t);
}

Money truncate(long double x)
{
    return Money(std::trunc(x));
}

TaxRounding taxRoundingOf(QStringView taxHasu)
{
    if (taxHasu == TaxHasuRoundoff)
        return TaxRounding::Roundoff;
    if (taxHasu == TaxHasuTruncate)
        return TaxRounding::Truncate;
    return TaxRounding::CeilEx;
}

TaxRounding salesRoundingOf(QStringView taxKubun)
{
    return taxKubun.isEmpty() ? TaxRounding::Roundoff : taxRoundingOf(taxKubun);
}

Money roundTax(long double raw, TaxRounding rule)
{
    switch (rule) {
    case TaxRounding::Roundoff:
        return Roundoff(raw);
    case TaxRounding::Truncate:
        return truncate(raw);
    case TaxRounding::CeilEx:
        break;
    }
    return CeilEx(raw);
}

Money taxByRule(Money amount, Money rate, TaxRounding rule)
{
    if (amount.isNull() || rate.isNull())
        return Money();
    return roundTax(amount.toLongDouble() * rate.toLongDouble() / 100.0L, rule);
}

Money taxByRule(Money amount, Money rate, QStringView taxHasu)
{
    return taxByRule(amount, rate, taxRoundingOf(taxHasu));
}

Money taxWithoutPartner(Money amount, Money rate)
{
    return taxByRule(amount, rate, MissingPartnerRounding);
}

Money taxInPrice(Money price, Money rate, TaxRounding rule)
{
    if (price.isNull() || rate.isNull())
        return Money();
    // At rate 10 a price of 1100 contains 1100 × 10 / 110 = 100 of tax.
    const long double r = rate.toLongDouble();
    return roundTax(price.toLongDouble() * r / (100.0L + r), rule);
}

Money taxInPrice(Money price, Money rate, QStringView taxHasu)
{
    return taxInPrice(price, rate, taxRoundingOf(taxHasu));
}

}  // namespace rounding
