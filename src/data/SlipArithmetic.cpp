// Slip-line arithmetic: amount, man-days, tax by the partner's rounding rule, tax-included amount,
// tax kind, weight of parts and the unit texts. Fixed point with four decimals up to the last step,
// which rounds to whole yen by the partner's TAX_HASU.
#include "DMdb_shiire.h"

#include "SlipRules.h"

#include <data/DMdb_lookup.h>
#include <data/Rounding.h>
#include <data/UiHooks.h>

#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;

const QString kTaxFree = u"非課税"_s;

// An empty field counts as zero in the products and sums. CALC_KINGAKU therefore checks for an
// empty price separately, since zero and "no price" must give different amounts.
Money moneyOrZero_SlipArithmetic(const Field& f)
{
    return f.isNull() ? Money::zero() : f.asMoney();
}

void setMoney(Field& f, Money m)
{
    if (m.isNull())
        f.clear();
    else
        f.setValue(QVariant::fromValue(m));
}

// Clears a flag on leaving the scope, also when a step throws.
struct FlagScope {
    bool& flag;
    // The destructor sets the flag to false rather than to its earlier value, so a scope may only
    // be opened while the flag is down.
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

}  // namespace

const QString& TDM_db_shiire::amountFailureText()
{
    static const QString t = u"金額を計算できません。数量・単価・係数を確認してください。"_s;
    return t;
}

void TDM_db_shiire::SU_CHANGE(Field& field)
{
    CALC_KINGAKU(field);
}

void TDM_db_shiire::KINGAKU_CHANGE(Field& field)
{
    CALC_TAX(field);
}

// A daily line costs quantity × price × NINKU_RITSU, other lines quantity × price. For a daily
// line of 4 at 2000 with a ratio of 1.25 and 8 hours per man-day, NINKU becomes 4 × 1.25 / 8 =
// 0.625 and the amount 10000.
void TDM_db_shiire::CALC_KINGAKU(Field& field)
{
    // amountGuard_ stops a second entry while this method writes its own result fields; calcStop_
    // is the switch that holds back amount and tax during a bulk walk.
    if (calcStop_ || amountGuard_)
        return;
    FlagScope guard(amountGuard_);
    ClientDataSet& ds = field.dataSet();
    const bool daily = kindOf(ds) == LineKind::Daily;
    Field& kingaku = ds.fieldByName(u"KINGAKU"_s);
    Money raw;
    try {
        const Money q = moneyOrZero_SlipArithmetic(ds.fieldByName(u"SU"_s));
        const Money p = moneyOrZero_SlipArithmetic(ds.fieldByName(u"TANKA"_s));
        if (daily) {
            const Money f = moneyOrZero_SlipArithmetic(ds.fieldByName(u"NINKU_RITSU"_s));
            const QVariant hours = companyValue(u"NINKU_JIKAN"_s);
            const Money h = hours.isValid() ? Money(hours.toDouble()) : Money::zero();
            // A missing company value has become zero above, so both cases leave through the catch
            // before the division.
            if (h == Money::zero())
                throw std::domain_error("no hours per man-day");
            setMoney(ds.fieldByName(u"NINKU"_s), Money(q.toLongDouble() * f.toLongDouble() / h.toLongDouble()));
            // The factors are multiplied as long double and turned into Money once, so no
            // intermediate product is cut to four decimals.
            raw = Money(q.toLongDouble() * p.toLongDouble() * f.toLongDouble());
        } else {
            raw = q * p.toLongDouble();
        }
    } catch (const std::exception&) {
        // The user's quantity and price stay; only the figures that cannot be had are emptied.
        if (daily)
            ds.fieldByName(u"NINKU"_s).clear();
        kingaku.clear();
        UiHooks::warn(amountFailureText());
        return;
    }
    // This comes after the man-days on purpose of order: a daily line without a price still shows
    // its NINKU, only the amount is empty.
    if (ds.fieldByName(u"TANKA"_s).isNull()) {
        kingaku.clear();
        return;
    }
    bool failed = false;
    const QVariant hasu = partnerValue(gyosyaId_, u"TAX_HASU"_s, &failed);
    // When the partner cannot be read, the fallback rule is used and the amount is still
    // calculated.
    const rounding::TaxRounding rule = failed ? rounding::MissingPartnerRounding : rounding::taxRoundingOf(hasu.toString());
    try {
        setMoney(kingaku, rounding::roundTax(raw.toLongDouble(), rule));
    } catch (const std::overflow_error&) {
        kingaku.clear();
        UiHooks::warn(amountFailureText());
    }
}

void TDM_db_shiire::CALC_TAX(Field& field)
{
    if (calcStop_)
        return;
    // Marked before the branches below, so the early exits that empty or zero the tax also leave
    // the subtotal stale.
    syokeiStale_ = true;
    ClientDataSet& ds = field.dataSet();
    const Field& kingaku = ds.fieldByName(u"KINGAKU"_s);
    Field& tax = ds.fieldByName(u"TAX"_s);
    if (kingaku.isNull()) {
        tax.clear();
        return;
    }
    bool failed = false;
    const QVariant hasu = partnerValue(gyosyaId_, u"TAX_HASU"_s, &failed);
    // The rule has to be settled before the next partnerValue call, which reuses the same failure
    // flag.
    const rounding::TaxRounding rule = failed ? rounding::MissingPartnerRounding : rounding::taxRoundingOf(hasu.toString());
    const QVariant kubunValue = partnerValue(gyosyaId_, u"TANKA_TAX_KUBUN"_s, &failed);
    // An unreadable tax kind counts as 外税, so tax is calculated rather than silently left at zero.
    const QString kubun = failed ? u"外税"_s : kubunValue.toString();
    const Field* taxName = ds.field(u"TAX_NAME"_s);
    // Either the partner or the line can make it tax-free. A dataset without a TAX_NAME column
    // goes by the partner alone. Tax-free writes 0, whereas an empty amount empties the tax.
    if (kubun == kTaxFree || (taxName && taxName->asString() == kTaxFree)) {
        tax.setValue(QVariant::fromValue(Money::zero()));
        return;
    }
    try {
        // amount × rate / 100, then rounded: the rate divided first would lose a rate's third decimal.
        setMoney(tax, rounding::taxByRule(kingaku.asMoney(), moneyOrZero_SlipArithmetic(ds.fieldByName(u"TAX_RITSU"_s)), rule));
    } catch (const std::overflow_error&) {
        tax.clear();
        UiHooks::warn(amountFailureText());
    }
}

void TDM_db_shiire::CALC_KINGAKU_KOMI(Field& field)
{
    if (calcStop_)
        return;
    syokeiStale_ = true;
    ClientDataSet& ds = field.dataSet();
    Field& komi = ds.fieldByName(u"KINGAKU_KOMI"_s);
    try {
        // An amount of 1000 with an empty tax gives 1000, and two empty fields give 0, not an
        // empty total.
        setMoney(komi, moneyOrZero_SlipArithmetic(ds.fieldByName(u"KINGAKU"_s)) + moneyOrZero_SlipArithmetic(ds.fieldByName(u"TAX"_s)));
    } catch (const std::overflow_error&) {
        komi.clear();
        UiHooks::warn(amountFailureText());
    }
}

void TDM_db_shiire::TAX_IDChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    Field& ritsu = ds.fieldByName(u"TAX_RITSU"_s);
    if (field.asString().isEmpty()) {
        ritsu.clear();
    } else {
        QString name;
        try {
            // If the tax table is closed or the lookup throws, the name stays empty and the line
            // gets the company's rate below.
            if (DM_db_lookup && DM_db_lookup->CDS_T_TAX->isActive())
                name = DM_db_lookup->CDS_T_TAX->lookup(u"TAX_ID"_s, {field.asString()}, u"TAX_NAME"_s).toString();
        } catch (const std::exception&) {
            name.clear();
        }
        if (name == kTaxFree)
            ritsu.setValue(0);
        else
            ritsu.setValue(companyValue(u"TAX_RITSU"_s));
    }
    // CALC_TAX reads TAX_RITSU, so it must follow the assignment above. Under calcStop_ the new
    // rate is still written and only the tax is left as it was.
    CALC_TAX(field);
}

void TDM_db_shiire::CALC_JYURYO(Field& field)
{
    // calcStop_ is not consulted here, so the weight is recalculated even while amounts and tax
    // are held back.
    ClientDataSet& ds = field.dataSet();
    auto d = [&ds](const QString& n) { return ds.fieldByName(n).asDouble(); };
    const QString unit = ds.fieldByName(u"TANJYU_TANI"_s).asString();
    ds.fieldByName(u"JYURYO"_s).setValue(slip::totalWeight(unit, d(u"KASAN_JYURYO"_s), d(u"TANJYU"_s), d(u"NAGASA"_s),
                                                           d(u"HABA"_s), d(u"SU"_s)));
}

void TDM_db_shiire::CDS_DENPYOTANISetText(Field& field, const QString& text)
{
    field.setValue(slip::unitText(text));
}

void TDM_db_shiire::CDS_DENPYOTANJYU_TANISetText(Field& field, const QString& text)
{
    field.setValue(slip::unitWeightUnit(text));
}
