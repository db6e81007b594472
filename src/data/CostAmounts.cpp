/*
 * Maps the four cost accounts to array positions and back, and does the arithmetic on amounts kept
 * by those positions. The order 410, 420, 430, 450 must be the same in both mappings, since stored
 * indexes are turned back into ids.
 */
#include "CostAmounts.h"

namespace costing {

// Matches exactly; an empty or unknown id gives -1, which callers must test before indexing.
int accountIndex(QStringView kamokuId)
{
    if (kamokuId == u"410")
        return 0;
    if (kamokuId == u"420")
        return 1;
    if (kamokuId == u"430")
        return 2;
    if (kamokuId == u"450")
        return 3;
    return -1;
}

QString accountId(int index)
{
    static const std::array<QString, AccountCount> ids{QStringLiteral("410"), QStringLiteral("420"),
                                                       QStringLiteral("430"), QStringLiteral("450")};
    // at() throws std::out_of_range for a bad index; -1 becomes a huge size_t and is caught too.
    return ids.at(size_t(index));
}

bool isReservedProject(QStringView kojiId)
{
    return kojiId == u"0000000000" || kojiId == u"0000000001" || kojiId == u"0000000002";
}

Amounts& Amounts::operator+=(const Amounts& o)
{
    for (int i = 0; i < AccountCount; ++i) {
        net[i] += o.net[i];
        gross[i] += o.gross[i];
    }
    return *this;
}

Amounts& Amounts::operator-=(const Amounts& o)
{
    for (int i = 0; i < AccountCount; ++i) {
        net[i] -= o.net[i];
        gross[i] -= o.gross[i];
    }
    return *this;
}

Money Amounts::netTotal() const
{
    // Written out for four accounts: a change of AccountCount must be followed here and in
    // grossTotal.
    return net[0] + net[1] + net[2] + net[3];
}

Money Amounts::grossTotal() const
{
    return gross[0] + gross[1] + gross[2] + gross[3];
}

// Tests each amount, not the totals: net amounts of 100 and -100 add up to zero but are not zero
// here.
bool Amounts::isZero() const
{
    for (int i = 0; i < AccountCount; ++i)
        if (net[i] != Money::zero() || gross[i] != Money::zero())
            return false;
    return true;
}

QDate lastDayOf(int key)
{
    const QDate first = firstDayOf(key);
    // Key 24289 is February 2024 (2024 × 12 + 1), which has 29 days, so the result is 2024-02-29.
    return QDate(first.year(), first.month(), first.daysInMonth());
}

}  // namespace costing
