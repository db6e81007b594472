#pragma once
// Whole-yen rounding of computed amounts, and the tax rounding a business partner asks for (TAX_HASU).
#include "platform/Money.h"

#include <QStringView>

namespace rounding {

// Nearest whole number, halves away from zero: trunc(x + 0.5), or trunc(x - 0.5) below zero.
// Throws std::overflow_error when x is not finite or the result does not fit in Money.
Money Roundoff(long double x);
// Smallest whole number not below x: trunc(x), plus one when the signed fraction is positive.
Money CeilEx(long double x);
// Whole number toward zero.
Money truncate(long double x);

// The texts the partner dialogs offer for TAX_HASU.
inline constexpr QStringView TaxHasuRoundoff = u"四捨五入";
inline constexpr QStringView TaxHasuTruncate = u"切捨て";
inline constexpr QStringView TaxHasuCeil = u"切上げ";

enum class TaxRounding { Roundoff, Truncate, CeilEx };

// Compared exactly, case and width included: any other text, an empty one too, rounds up.
TaxRounding taxRoundingOf(QStringView taxHasu);
// The rule of an invoice or a receipt (TAX_KUBUN, copied from the customer's TAX_HASU): as a
// partner's, except that an empty rule rounds half away from zero.
TaxRounding salesRoundingOf(QStringView taxKubun);
// A line whose partner cannot be looked up (no partner, no row, lookup error).
inline constexpr TaxRounding MissingPartnerRounding = TaxRounding::Roundoff;

Money roundTax(long double raw, TaxRounding rule);

// Tax on an amount at a rate in percent: amount × rate / 100 in extended precision, then rounded.
// The rate is read as money, as the amounts are. Null when the amount or the rate is null.
Money taxByRule(Money amount, Money rate, TaxRounding rule);
Money taxByRule(Money amount, Money rate, QStringView taxHasu);
Money taxWithoutPartner(Money amount, Money rate);

// Tax contained in a tax-included price P at rate r: P × r / (100 + r), rounded by the same rule;
// the net price is P minus this tax. Null when the price or the rate is null.
Money taxInPrice(Money price, Money rate, TaxRounding rule);
Money taxInPrice(Money price, Money rate, QStringView taxHasu);

}  // namespace rounding
