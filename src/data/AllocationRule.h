#pragma once
// The allocation rule of the system, in one place: for a common row (month, line item or the
// discount item "9999999999", proration account) and a project, the ratio N/D of the row that the
// project takes, and the share amount × N / D. The cost engine, the cost detail, the allocation
// screen and the monthly statement all ask here. Built by CostRun from one read of a month range;
// throws DataSetError naming month, line item and project for a hand-set ratio that is no number.
#include "CostAmounts.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace costing {

// Which common lines are shared out: every slip line and payment discount of the common project, of
// whatever account. The proration account of the line's sub-account names the automatic basis (none:
// only hand-set ratios share it). A share of an account outside the four is still a share: the cost
// detail lists it and the allocation screen counts it allocated, though it adds to no account total,
// as the project's own lines of such accounts do not either. The engine (and through it the
// allocation screen's automatic rows) and the cost detail all key a common line by this.
int prorationAccount(QStringView anbunKamokuId);

struct Ratio {
    enum class Source { None, HandSet, Automatic };
    double n = 0;
    double d = 0;
    Source source = Source::None;
    // The comparison with 0 is exact: a basis that sums to 0 gives no share.
    bool givesShare() const { return n != 0 && d != 0; }
};

struct HandSetRatio {
    QString kojiId;
    QString text;       // HAIFU_RITSU as stored
    double percent = 0;
    bool numeric = false;
    QString kojiCd;     // for the message when text is no number
    QString saimokuCd;
};

class AllocationBasis {
public:
    explicit AllocationBasis(bool taxIncludedBasis = true) : taxIncluded_(taxIncludedBasis) {}

    bool taxIncludedBasis() const { return taxIncluded_; }

    // --- building (CostRun)
    void addAllocationProject(const QString& kojiId);
    // A project's slip sums of a month and account; only the one the tax basis names is kept.
    void addSlipSum(const QString& kojiId, int month, int account, Money net, Money gross);
    // The first row of a month, line item and project counts, as a lookup by key finds it.
    void addHandSet(int month, const QString& saimokuId, const HandSetRatio& r);
    // A narrow basis: the sums over all allocation projects of a month and account, added up as read;
    // with useAllocationTotals they stand for the denominators, and numerators are given only for
    // the projects asked about.
    void addAllocationTotal(int month, int account, Money net, Money gross);
    void useAllocationTotals();
    // Denominators: per month and account, the sum over allocation projects.
    void finish();

    // --- the rule
    bool isAllocationProject(const QString& kojiId) const { return allocation_.contains(kojiId); }
    const QSet<QString>& allocationProjects() const { return allocation_; }
    // N/D of the row for the project: its hand-set ratio when the month and line item have any
    // (0 for a project without one), else its slip sum in the proration account over that of all
    // allocation projects (D = 0 when no allocation project has one), else nothing.
    Ratio ratio(int month, const QString& saimokuId, int anbunAccount, const QString& kojiId) const;
    // The part of the row that cannot be allocated: the whole row when it has no basis at all (no
    // hand-set ratio of the month and line item, and no allocation project's slip line in the
    // proration account that month), else none. Only whether a basis exists counts: what hand-set
    // ratios under 100 % leave, or a basis that sums to 0, is no unallocatable cost.
    Ratio unallocatable(int month, const QString& saimokuId, int anbunAccount) const;
    // Amount × N / D in extended precision, rounded to the ten-thousandth (ties to even); 0 without share.
    static Money share(Money amount, const Ratio& r);

    // What can give the project a share in some month of the basis: the line items whose hand-set ratios
    // name it (or hold a text that is no number, which ratio reports), and the proration accounts whose
    // automatic ratio gives it one. A row outside both never does.
    QSet<QString> handSetItems(const QString& kojiId) const;
    QSet<int> automaticAccounts(const QString& kojiId) const;

    // Projects that can take a share of the row (hand-set ratios, or slip sums in the proration account).
    QList<QString> candidates(int month, const QString& saimokuId, int anbunAccount) const;
    bool hasHandSet(int month, const QString& saimokuId) const;

    // The automatic rule alone, whatever hand-set ratios the month has: what a row takes once they
    // are dropped (the allocation screen shows it on its automatic rows).
    Ratio automaticRatio(int month, int anbunAccount, const QString& kojiId) const;
    QList<QString> automaticCandidates(int month, int anbunAccount) const;
    // Each automatic candidate with its ratio, in candidates() order, with one lookup of the month and
    // account (what ratio() gives every candidate of a row without hand-set ratios).
    template <class F>
    void forEachAutomatic(int month, int anbunAccount, F&& take) const
    {
        if (anbunAccount < 0)
            return;
        const int key = basisKey(month, anbunAccount);
        const auto nums = numerators_.constFind(key);
        if (nums == numerators_.cend())
            return;
        const auto d = denominators_.constFind(key);
        Ratio r;
        if (d != denominators_.cend()) {
            r.source = Ratio::Source::Automatic;
            r.d = d.value().toDouble();
        }
        for (auto it = nums.value().cbegin(); it != nums.value().cend(); ++it) {
            if (r.source == Ratio::Source::Automatic)
                r.n = it.value().toDouble();
            take(it.key(), r);
        }
    }

private:
    struct ItemKey {
        int month;
        QString item;
        friend bool operator==(const ItemKey&, const ItemKey&) = default;
        friend size_t qHash(const ItemKey& k, size_t seed = 0) { return qHashMulti(seed, k.month, k.item); }
    };
    static int basisKey(int month, int account) { return month * AccountCount + account; }
    const HandSetRatio* handSet(int month, const QString& saimokuId, const QString& kojiId) const;
    [[noreturn]] static void notNumeric(int month, const QString& saimokuId, const HandSetRatio& r);

    bool taxIncluded_;
    QSet<QString> allocation_;
    QHash<ItemKey, std::vector<HandSetRatio>> handSet_;
    QHash<int, QHash<QString, Money>> numerators_;  // basisKey → project → slip sum
    QHash<int, Money> denominators_;                // basisKey → sum over allocation projects
    std::optional<QHash<int, Money>> totals_;       // a narrow basis's denominators as read
};

}  // namespace costing
