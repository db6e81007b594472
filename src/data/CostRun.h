#pragma once
// One read of the cost model over a month range: every project's slip cost less its payment
// discounts per month and account (and work type), the common lines and discounts with their
// proration accounts, the hand-set ratios and the allocation basis, each read with one grouped
// statement; then every common row is shared out once. Projects are answered from hashed maps for
// any months inside the range, so a report's per-project starts cost nothing more.
// Throws sql::DbError for database failures and DataSetError for a hand-set ratio that is no number;
// a run that threw gives no figures at all.
#include "AllocationRule.h"
#include "CostAmounts.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sql {
class Connection;
}

namespace costing {

// The first month a project's cost is totalled from: its first month with cost lines or payment
// discounts, moved earlier by a hand-set ratio of an earlier month. A project with neither lines nor
// discounts has none: hand-set ratios alone never give it cost (in the period reports and the ledger
// alike).
template <class T>
std::optional<T> costStart(const std::optional<T>& own, const std::optional<T>& ratios)
{
    if (!own)
        return std::nullopt;
    return ratios && *ratios < *own ? ratios : own;
}

struct RunOptions {
    // HaifuTaxFlg: "税込" bases automatic ratios on the amounts with tax, anything else on those without.
    bool taxIncludedBasis = true;
    // The allocation switch: a project's share goes into its own totals, or else beside them.
    bool allocate = true;
    // Keep own cost per work type (KOSYU_ID); empty work type as "".
    bool byWorkType = false;
    // Read the common cost and the allocation basis (needed for any share or unallocatable figure).
    bool withCommon = true;
    // Empty: every project. Otherwise own cost is read for this project only.
    QString onlyProject;
    // With onlyProject: the allocation basis keeps that project's sums and, of all others, only the
    // month and account totals over the allocation projects; shares are worked out for that project
    // alone. A one-project report then reads no other project's sums.
    bool narrowBasis = false;

    static bool taxIncluded(const QString& haifuTaxFlg) { return haifuTaxFlg == TaxIncludedBasis; }
};

struct ProjectFigures {
    Amounts own;      // slip lines less payment discounts
    Amounts share;    // allocated common cost (zero unless the project's flag is "配賦")
    Amounts total;    // own, plus the share with the allocation switch on
    Amounts kyotsu;   // the share with the switch off
};

// A common line group or common discount group of one month.
struct CommonRow {
    int month = 0;
    QString saimokuId;       // the line item; "9999999999" for discounts
    QString hojoKamokuId;
    QString kamokuId;        // as booked
    int account = -1;        // -1: an account outside the four (shared all the same)
    int anbunAccount = -1;   // -1: the sub-account has none, or is unknown
    bool discount = false;
    Money net, gross;        // as booked (positive for a discount)
};

// A project's slip lines (or payment discounts) of one month and account summed, as booked (discounts
// positive); the common project's are not among them.
struct SlipSum {
    QString kojiId;
    int month = 0;
    QString kamokuId;
    Money net, gross;  // 0 where every line's amount is empty
};

// Every project's slip sums (or payment discounts) by month and account over the range, handed over
// project by project (the allocation basis and, for the period reports, the projects' own cost).
// Throws sql::DbError.
QString monthlySlipSumsSql(bool discounts = false);
void monthlySlipSums(sql::Connection& conn, MonthRange range, const std::function<void(const SlipSum&)>& take,
                     bool discounts = false);

class CostRun {
public:
    static std::unique_ptr<CostRun> load(sql::Connection& conn, MonthRange range, const RunOptions& options);

    MonthRange range() const { return range_; }
    const RunOptions& options() const { return options_; }
    const AllocationBasis& basis() const { return basis_; }
    const std::vector<CommonRow>& commonRows() const { return common_; }

    // Whether this run can answer for the project and months.
    bool covers(const QString& kojiId, MonthRange r) const;

    // The project's figures over r (inside the run's range); haifuFlg is the caller's project flag.
    ProjectFigures project(const QString& kojiId, const QString& haifuFlg, MonthRange r) const;
    ProjectFigures project(const QString& kojiId, const QString& haifuFlg, MonthRange r, bool allocate) const;
    Amounts own(const QString& kojiId, MonthRange r) const;
    // The share the project takes as an allocation project (whatever its own flag).
    Amounts share(const QString& kojiId, MonthRange r) const;
    // Own cost per work type ("" for lines without one) and which accounts had lines; needs byWorkType.
    struct WorkTypeCost {
        Amounts amounts;
        std::array<bool, AccountCount> booked{};
    };
    QHash<QString, WorkTypeCost> ownByWorkType(const QString& kojiId, MonthRange r) const;

    // Common lines less common discounts, per account.
    Amounts commonCost(MonthRange r) const;
    // The common cost that has no basis to be shared out by (AllocationBasis::unallocatable); what
    // hand-set ratios under 100 % or a basis summing to 0 leave counts neither here nor in any share.
    Amounts unallocatable(MonthRange r) const;

    // The project's first month in the range by costStart: with a slip line or a payment discount, or an
    // earlier hand-set ratio; none for a project tied to the range by hand-set ratios alone.
    std::optional<int> firstMonth(const QString& kojiId) const;
    // A hand-set ratio in the range but no line or discount of its own there.
    bool onlyRatiosInRange(const QString& kojiId) const
    {
        return firstRatioMonth_.contains(kojiId) && !firstMonth_.contains(kojiId);
    }
    // Projects with own cost, shares or hand-set ratios in the range.
    QStringList projects() const;

private:
    struct Loader;
    CostRun() = default;
    struct Cell {
        int month;
        int account;
        QString kosyuId;
        Money net, gross;
    };
    void shareOut();
    static Amounts sumMonths(const std::map<int, Amounts>& byMonth, MonthRange r);

    MonthRange range_;
    RunOptions options_;
    AllocationBasis basis_;
    QHash<QString, std::vector<Cell>> own_;
    std::vector<CommonRow> common_;
    QHash<QString, std::map<int, Amounts>> shares_;
    std::map<int, Amounts> commonByMonth_;
    std::map<int, Amounts> unallocatable_;
    QHash<QString, int> firstMonth_, firstRatioMonth_;
};

}  // namespace costing
