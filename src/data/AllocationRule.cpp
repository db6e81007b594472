/*
 * Works out which part N/D of a common row a project takes, and the amount that follows from it.
 * The add functions first gather slip sums and hand-set percentages by month, then finish() turns
 * the sums into denominators; until that call the automatic basis is empty, and sums added later
 * need another one. Hand-set rows of a month and line item displace the automatic ratio
 * altogether, even for projects they do not name.
 */
#include "AllocationRule.h"

#include <dataset/DataSetError.h>

namespace costing {

int prorationAccount(QStringView anbunKamokuId)
{
    return accountIndex(anbunKamokuId);
}

void AllocationBasis::addAllocationProject(const QString& kojiId)
{
    // The common project and the non-cost and stock projects never share in the common cost.
    if (!isReservedProject(kojiId))
        allocation_.insert(kojiId);
}

void AllocationBasis::addSlipSum(const QString& kojiId, int month, int account, Money net, Money gross)
{
    // A negative account must not reach basisKey: month * AccountCount - 1 is the key of the
    // previous month's last account.
    if (account < 0)
        return;
    // Sums are kept for projects outside the allocation set too; finish() filters them, so
    // projects and sums may be added in either order before it.
    Money& n = numerators_[basisKey(month, account)][kojiId];
    if (n.isNull())
        n = Money::zero();
    n += taxIncluded_ ? gross.orZero() : net.orZero();
}

void AllocationBasis::addHandSet(int month, const QString& saimokuId, const HandSetRatio& r)
{
    auto& list = handSet_[ItemKey{month, saimokuId}];
    for (const HandSetRatio& have : list)
        if (have.kojiId == r.kojiId)
            return;
    list.push_back(r);
}

void AllocationBasis::addAllocationTotal(int month, int account, Money net, Money gross)
{
    if (account < 0)
        return;
    useAllocationTotals();
    Money& d = (*totals_)[basisKey(month, account)];
    if (d.isNull())
        d = Money::zero();
    d += taxIncluded_ ? gross.orZero() : net.orZero();
}

void AllocationBasis::useAllocationTotals()
{
    // A second call keeps the totals added so far. Once they exist, finish() uses them even when
    // empty, and then no row has an automatic basis.
    if (!totals_)
        totals_.emplace();
}

void AllocationBasis::finish()
{
    denominators_.clear();
    if (totals_) {
        denominators_ = *totals_;
        return;
    }
    for (auto it = numerators_.cbegin(); it != numerators_.cend(); ++it) {
        // Kept apart from the sum: lines of 100 and -100 add to 0, yet the basis exists, so
        // unallocatable() does not claim the row although ratio() gives no share.
        bool any = false;
        Money d = Money::zero();
        for (auto p = it.value().cbegin(); p != it.value().cend(); ++p) {
            if (!allocation_.contains(p.key()))
                continue;
            any = true;
            d += p.value();
        }
        // Only a month and account without any allocation project's lines lacks a denominator.
        if (any)
            denominators_.insert(it.key(), d);
    }
}

bool AllocationBasis::hasHandSet(int month, const QString& saimokuId) const
{
    return handSet_.contains(ItemKey{month, saimokuId});
}

const HandSetRatio* AllocationBasis::handSet(int month, const QString& saimokuId, const QString& kojiId) const
{
    const auto it = handSet_.constFind(ItemKey{month, saimokuId});
    if (it == handSet_.cend())
        return nullptr;
    for (const HandSetRatio& r : it.value())
        if (r.kojiId == kojiId)
            return &r;
    return nullptr;
}

void AllocationBasis::notNumeric(int month, const QString& saimokuId, const HandSetRatio& r)
{
    const QString item = r.saimokuCd.isEmpty() ? saimokuId : r.saimokuCd;
    const QString project = r.kojiCd.isEmpty() ? r.kojiId : r.kojiCd;
    // The last three texts go in with one arg call, so a "%1" inside a code or ratio text is not
    // taken for a place marker.
    throw DataSetError(QStringLiteral("%1年%2月の摘要「%3」の工事「%4」の配賦率「%5」は数値ではありません。")
                           .arg(yearOf(month))
                           .arg(monthOf(month))
                           .arg(saimokuId == DiscountItem ? QStringLiteral("支払値引") : item, project, r.text),
                       QStringLiteral("HAIFU_RITSU"));
}

Ratio AllocationBasis::ratio(int month, const QString& saimokuId, int anbunAccount, const QString& kojiId) const
{
    Ratio r;
    const auto hs = handSet_.constFind(ItemKey{month, saimokuId});
    if (hs != handSet_.cend()) {
        r.source = Ratio::Source::HandSet;
        r.d = 100;
        // The loop has no early exit: one unreadable text stops the calculation whichever project
        // is asked about. A project without a row leaves with 0/100.
        for (const HandSetRatio& h : hs.value()) {
            if (!h.numeric)
                notNumeric(month, saimokuId, h);
            if (h.kojiId == kojiId && r.n == 0)
                r.n = h.percent;
        }
        return r;
    }
    return automaticRatio(month, anbunAccount, kojiId);
}

Ratio AllocationBasis::automaticRatio(int month, int anbunAccount, const QString& kojiId) const
{
    Ratio r;
    if (anbunAccount < 0)
        return r;
    const int key = basisKey(month, anbunAccount);
    const auto d = denominators_.constFind(key);
    // Without a denominator the source stays None; with one, a project without slip sums gets 0/D
    // marked Automatic. Allocation projects with 300 and 100 give D = 400, so the first takes
    // 300/400, or 750 of 1000.
    if (d == denominators_.cend())
        return r;
    r.source = Ratio::Source::Automatic;
    r.d = d.value().toDouble();
    const auto nums = numerators_.constFind(key);
    if (nums != numerators_.cend())
        r.n = nums.value().value(kojiId, Money::zero()).toDouble();
    return r;
}

QList<QString> AllocationBasis::automaticCandidates(int month, int anbunAccount) const
{
    if (anbunAccount < 0)
        return {};
    const auto nums = numerators_.constFind(basisKey(month, anbunAccount));
    return nums != numerators_.cend() ? nums.value().keys() : QList<QString>();
}

Ratio AllocationBasis::unallocatable(int month, const QString& saimokuId, int anbunAccount) const
{
    Ratio r;
    const auto hs = handSet_.constFind(ItemKey{month, saimokuId});
    if (hs != handSet_.cend()) {
        // A hand-set ratio that is no number stops the run here as it does for the shares.
        for (const HandSetRatio& h : hs.value())
            if (!h.numeric)
                notNumeric(month, saimokuId, h);
        return r;
    }
    if (anbunAccount >= 0 && denominators_.contains(basisKey(month, anbunAccount)))
        return r;
    // 1/1 makes share() return the whole amount; the source stays None, since givesShare() looks
    // only at n and d.
    r.n = r.d = 1;
    return r;
}

Money AllocationBasis::share(Money amount, const Ratio& r)
{
    // Also keeps a D of 0 away from the division below.
    if (!r.givesShare() || amount.isNull())
        return Money::zero();
    return Money(amount.toLongDouble() * static_cast<long double>(r.n) / static_cast<long double>(r.d));
}

QSet<QString> AllocationBasis::handSetItems(const QString& kojiId) const
{
    QSet<QString> out;
    for (auto it = handSet_.cbegin(); it != handSet_.cend(); ++it)
        for (const HandSetRatio& h : it.value())
            if (!h.numeric || (h.kojiId == kojiId && h.percent != 0))
                out.insert(it.key().item);
    return out;
}

QSet<int> AllocationBasis::automaticAccounts(const QString& kojiId) const
{
    QSet<int> out;
    for (auto d = denominators_.cbegin(); d != denominators_.cend(); ++d) {
        if (d.value().orZero() == Money::zero())
            continue;
        const auto nums = numerators_.constFind(d.key());
        // The remainder undoes basisKey and gives back the account, which works because negative
        // accounts were never stored.
        if (nums != numerators_.cend() && nums.value().value(kojiId, Money::zero()).orZero() != Money::zero())
            out.insert(d.key() % AccountCount);
    }
    return out;
}

// Being listed promises no share: hand-set rows of 0 % and unreadable texts are included, and
// nothing is thrown here.
QList<QString> AllocationBasis::candidates(int month, const QString& saimokuId, int anbunAccount) const
{
    QList<QString> out;
    const auto hs = handSet_.constFind(ItemKey{month, saimokuId});
    if (hs != handSet_.cend()) {
        for (const HandSetRatio& h : hs.value())
            out.append(h.kojiId);
        return out;
    }
    if (anbunAccount < 0)
        return out;
    const auto nums = numerators_.constFind(basisKey(month, anbunAccount));
    if (nums != numerators_.cend())
        out = nums.value().keys();
    return out;
}

}  // namespace costing
