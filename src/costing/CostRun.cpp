/*
 * Loads a month range of slips, payment discounts and ratios once, spreads the common project's
 * cost over the projects that take a share, and then answers from memory. load() fills own cost
 * and the allocation basis, collects the common rows, closes the basis and lets shareOut() book
 * the shares and the unallocatable rest. The getters run no query; they sum stored months, so one
 * run can serve many projects and periods.
 */
#include "CostRun.h"

#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDateTime>

namespace costing {

namespace {

Money moneyOf(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money::zero();
}

// The column may arrive as a date or a timestamp. A missing or invalid date gives nullopt, and
// load() skips such a row.
std::optional<int> monthOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QDate d = v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    if (!d.isValid())
        return std::nullopt;
    return monthKey(d);
}

void bindRange(sql::Query& q, MonthRange r)
{
    q.setParam(QStringLiteral("S_DATE"), r.firstDay());
    q.setParam(QStringLiteral("E_DATE"), r.lastDay());
}

// Slip lines or payment discounts grouped by project, month and account (and work type).
QString ownSql(bool discounts, bool byWorkType, bool oneProject)
{
    const QString table = discounts ? QStringLiteral("T_KES_NEBIKI") : QStringLiteral("T_DENPYO");
    const QString net = discounts ? QStringLiteral("KESSAI") : QStringLiteral("KINGAKU");
    const QString gross = discounts ? QStringLiteral("KESSAI_KOMI") : QStringLiteral("KINGAKU_KOMI");
    const QString keys = byWorkType ? QStringLiteral("KOJI_ID, SYUKEI_DATE, KAMOKU_ID, KOSYU_ID")
                                    : QStringLiteral("KOJI_ID, SYUKEI_DATE, KAMOKU_ID");
    // %1 fills both the select list and GROUP BY, so load() reads by position: project, date,
    // account, the optional work type, net, gross. Two dates in one month give two rows. With
    // oneProject the caller must also bind :KOJI_ID.
    return QStringLiteral("SELECT %1, SUM(%2) AS KINGAKU, SUM(%3) AS KINGAKU_KOMI FROM %4"
                          " WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE%5 GROUP BY %1")
        .arg(keys, net, gross, table, oneProject ? QStringLiteral(" AND KOJI_ID = :KOJI_ID") : QString());
}

}  // namespace

std::unique_ptr<CostRun> CostRun::load(sql::Connection& conn, MonthRange range, const RunOptions& options)
{
    std::unique_ptr<CostRun> run(new CostRun);
    run->range_ = range;
    run->options_ = options;
    run->basis_ = AllocationBasis(options.taxIncludedBasis);
    // An empty range runs no query; the getters then give zero amounts, nullopt or an empty list.
    if (range.isEmpty())
        return run;

    const bool oneProject = !options.onlyProject.isEmpty();
    auto noteMonth = [&](const QString& koji, int m) {
        auto it = run->firstMonth_.find(koji);
        if (it == run->firstMonth_.end())
            run->firstMonth_.insert(koji, m);
        else if (m < *it)
            *it = m;
    };
    // Appends without merging: one month and account may have several cells, which the getters add
    // up.
    auto addOwn = [&](const QString& koji, int m, int acc, const QString& kosyu, Money net, Money gross) {
        run->own_[koji].push_back(Cell{m, acc, kosyu, net, gross});
    };

    // Every project's slip sums per month and account: own cost and the allocation basis at once.
    const bool ownFromBasis = options.withCommon && !options.byWorkType;
    if (options.withCommon) {
        // Reads every project even when onlyProject is set, because the basis takes in all their
        // sums. Without work types the same rows also serve as own cost.
        sql::Query q(conn, ownSql(false, false, false));
        q.setReadOnly(true);
        bindRange(q, range);
        q.open();
        while (q.next()) {
            const QString koji = q.value(0).toString();
            const auto m = monthOf(q.value(1));
            if (koji.isEmpty() || !m)
                continue;
            const int acc = accountIndex(q.value(2).toString());
            const Money net = moneyOf(q.value(3)), gross = moneyOf(q.value(4));
            // Noted before the account check, so a line of an unknown account still counts for the
            // project's first month.
            noteMonth(koji, *m);
            if (acc < 0)
                continue;
            run->basis_.addSlipSum(koji, *m, acc, net, gross);
            if (ownFromBasis && (!oneProject || koji == options.onlyProject))
                addOwn(koji, *m, acc, QString(), net, gross);
        }
    }
    // Slips, then discounts. Slips are skipped when the basis query has already filled own cost,
    // as a second reading would double it. With work types they are read here, since the basis
    // query carries no KOSYU_ID.
    for (const bool discounts : {false, true}) {
        if (!discounts && ownFromBasis)
            continue;
        sql::Query q(conn, ownSql(discounts, options.byWorkType, oneProject));
        q.setReadOnly(true);
        bindRange(q, range);
        if (oneProject)
            q.setParam(QStringLiteral("KOJI_ID"), options.onlyProject);
        q.open();
        while (q.next()) {
            const QString koji = q.value(0).toString();
            const auto m = monthOf(q.value(1));
            if (koji.isEmpty() || !m)
                continue;
            noteMonth(koji, *m);
            const int acc = accountIndex(q.value(2).toString());
            if (acc < 0)
                continue;
            // The work type in column 3 pushes the amounts on by one: net and gross are columns 4
            // and 5 with it, 3 and 4 without.
            const int c = options.byWorkType ? 4 : 3;
            const QString kosyu = options.byWorkType ? q.value(3).toString() : QString();
            Money net = moneyOf(q.value(c)), gross = moneyOf(q.value(c + 1));
            // A discount lowers cost: a KESSAI of 500 enters the cell as -500.
            if (discounts) {
                net = -net;
                gross = -gross;
            }
            addOwn(koji, *m, acc, kosyu, net, gross);
        }
    }

    if (options.withCommon) {
        {
            sql::Query q(conn, QStringLiteral("SELECT KOJI_ID FROM T_KOJI WHERE HAIFU_FLG = :FLG"));
            q.setReadOnly(true);
            q.setParam(QStringLiteral("FLG"), AllocationFlag);
            q.open();
            while (q.next())
                run->basis_.addAllocationProject(q.value(0).toString());
        }
        {
            // The first row of a month, line item and project counts, as the ratios are ordered.
            sql::Query q(conn, QStringLiteral(
                                   "SELECT R.SYUKEI_DATE, R.SAIMOKU_ID, R.KOJI_ID, R.HAIFU_RITSU, K.KOJI_CD, S.SAIMOKU_CD"
                                   " FROM T_HAIFU R LEFT JOIN T_KOJI K ON K.KOJI_ID = R.KOJI_ID"
                                   " LEFT JOIN T_SAIMOKU S ON S.SAIMOKU_ID = R.SAIMOKU_ID"
                                   " WHERE R.SYUKEI_DATE >= :S_DATE AND R.SYUKEI_DATE <= :E_DATE"
                                   " ORDER BY R.SYUKEI_DATE, R.SAIMOKU_ID, R.KOJI_ID"));
            q.setReadOnly(true);
            bindRange(q, range);
            q.open();
            while (q.next()) {
                const auto m = monthOf(q.value(0));
                if (!m)
                    continue;
                HandSetRatio r;
                r.kojiId = q.value(2).toString();
                r.text = q.value(3).toString();
                // Blank or non-numeric text leaves numeric false and percent 0; the raw text is
                // kept beside them.
                r.percent = r.text.trimmed().toDouble(&r.numeric);
                r.kojiCd = q.value(4).toString();
                r.saimokuCd = q.value(5).toString();
                run->basis_.addHandSet(*m, q.value(1).toString(), r);
                if (!r.kojiId.isEmpty())
                    noteMonth(r.kojiId, *m);
            }
        }
        // Common lines and discounts are kept whether or not their sub-account is in the master:
        // without a proration account they take hand-set ratios or stay unallocatable.
        for (const bool discounts : {false, true}) {
            // Date and account are columns 1 and 2 in both queries; the others differ, as the
            // discount query has no line item. A change to either select list must be matched in
            // the indexes below.
            const QString sqlText =
                discounts
                    ? QStringLiteral("SELECT N.HOJO_KAMOKU_ID, N.SYUKEI_DATE, N.KAMOKU_ID, MAX(H.ANBUN_KAMOKU_ID),"
                                     " SUM(N.KESSAI), SUM(N.KESSAI_KOMI) FROM T_KES_NEBIKI N"
                                     " LEFT JOIN T_HOJO_KAMOKU H ON H.HOJO_KAMOKU_ID = N.HOJO_KAMOKU_ID"
                                     " WHERE N.KOJI_ID = :COMMON AND N.SYUKEI_DATE >= :S_DATE AND N.SYUKEI_DATE <= :E_DATE"
                                     " GROUP BY N.HOJO_KAMOKU_ID, N.SYUKEI_DATE, N.KAMOKU_ID"
                                     " ORDER BY N.HOJO_KAMOKU_ID, N.SYUKEI_DATE, N.KAMOKU_ID")
                    : QStringLiteral("SELECT D.SAIMOKU_ID, D.SYUKEI_DATE, D.KAMOKU_ID, D.HOJO_KAMOKU_ID,"
                                     " MAX(H.ANBUN_KAMOKU_ID), SUM(D.KINGAKU), SUM(D.KINGAKU_KOMI) FROM T_DENPYO D"
                                     " LEFT JOIN T_HOJO_KAMOKU H ON H.HOJO_KAMOKU_ID = D.HOJO_KAMOKU_ID"
                                     " WHERE D.KOJI_ID = :COMMON AND D.SYUKEI_DATE >= :S_DATE AND D.SYUKEI_DATE <= :E_DATE"
                                     " GROUP BY D.SAIMOKU_ID, D.SYUKEI_DATE, D.KAMOKU_ID, D.HOJO_KAMOKU_ID"
                                     " ORDER BY D.SAIMOKU_ID, D.SYUKEI_DATE, D.KAMOKU_ID, D.HOJO_KAMOKU_ID");
            sql::Query q(conn, sqlText);
            q.setReadOnly(true);
            q.setParam(QStringLiteral("COMMON"), CommonProject);
            bindRange(q, range);
            q.open();
            while (q.next()) {
                const auto m = monthOf(q.value(1));
                if (!m)
                    continue;
                CommonRow row;
                row.month = *m;
                row.discount = discounts;
                row.account = accountIndex(q.value(2).toString());
                if (discounts) {
                    row.saimokuId = DiscountItem;
                    row.hojoKamokuId = q.value(0).toString();
                    row.anbunAccount = accountIndex(q.value(3).toString());
                    row.net = moneyOf(q.value(4));
                    row.gross = moneyOf(q.value(5));
                } else {
                    row.saimokuId = q.value(0).toString();
                    row.hojoKamokuId = q.value(3).toString();
                    row.anbunAccount = accountIndex(q.value(4).toString());
                    row.net = moneyOf(q.value(5));
                    row.gross = moneyOf(q.value(6));
                }
                // Rows of other accounts count nowhere, as such lines do in project cost.
                if (row.account >= 0)
                    run->common_.push_back(row);
            }
        }
        // finish() has to come after the last slip sum, allocation project and hand-set ratio, and
        // before shareOut() asks the basis for ratios.
        run->basis_.finish();
        run->shareOut();
    }
    return run;
}

// Books a common row whole into commonByMonth_, by ratio into the candidates' shares_, and by the
// remainder ratio into unallocatable_. Discounts turn negative here. It adds to the maps, so a
// second call would double them.
void CostRun::shareOut()
{
    for (const CommonRow& row : common_) {
        const double sign = row.discount ? -1 : 1;
        const Money net = sign < 0 ? -row.net : row.net;
        const Money gross = sign < 0 ? -row.gross : row.gross;
        Amounts& c = commonByMonth_[row.month];
        c.net[row.account] += net;
        c.gross[row.account] += gross;

        // Each row's share is rounded on its own.
        for (const QString& koji : basis_.candidates(row.month, row.saimokuId, row.anbunAccount)) {
            // The ratio is looked up by the proration account, but the amount is booked under the
            // row's own account.
            const Ratio r = basis_.ratio(row.month, row.saimokuId, row.anbunAccount, koji);
            if (!r.givesShare())
                continue;
            // operator[] creates the entry, so it follows the givesShare() test; otherwise
            // projects() would list a project that got nothing.
            Amounts& s = shares_[koji][row.month];
            s.net[row.account] += AllocationBasis::share(net, r);
            s.gross[row.account] += AllocationBasis::share(gross, r);
        }
        // Computed from a ratio, not as cost minus shares, so rounding differences between the
        // shares and the whole are not absorbed here.
        const Ratio rest = basis_.remainder(row.month, row.saimokuId, row.anbunAccount);
        Amounts& u = unallocatable_[row.month];
        u.net[row.account] += AllocationBasis::share(net, rest);
        u.gross[row.account] += AllocationBasis::share(gross, rest);
    }
}

// Tells whether this run can answer for the project and range. The getters themselves raise no
// error outside them, so a zero may just mean that nothing was loaded.
bool CostRun::covers(const QString& kojiId, MonthRange r) const
{
    if (!range_.contains(r))
        return false;
    return options_.onlyProject.isEmpty() || options_.onlyProject == kojiId;
}

// The map is ordered by month key: the scan starts at the first month in range and stops after the
// last, both included. Months without an entry add nothing.
Amounts CostRun::sumMonths(const std::map<int, Amounts>& byMonth, MonthRange r)
{
    Amounts out;
    for (auto it = byMonth.lower_bound(r.first); it != byMonth.end() && it->first <= r.last; ++it)
        out += it->second;
    return out;
}

Amounts CostRun::own(const QString& kojiId, MonthRange r) const
{
    Amounts out;
    const auto it = own_.constFind(kojiId);
    if (it == own_.cend())
        return out;
    for (const Cell& c : it.value()) {
        if (!r.contains(c.month))
            continue;
        out.net[c.account] += c.net;
        out.gross[c.account] += c.gross;
    }
    return out;
}

// Without the byWorkType option the cells carry an empty work type id, so the whole cost lands
// under that one key.
QHash<QString, CostRun::WorkTypeCost> CostRun::ownByWorkType(const QString& kojiId, MonthRange r) const
{
    QHash<QString, WorkTypeCost> out;
    const auto it = own_.constFind(kojiId);
    if (it == own_.cend())
        return out;
    for (const Cell& c : it.value()) {
        if (!r.contains(c.month))
            continue;
        WorkTypeCost& w = out[c.kosyuId];
        w.amounts.net[c.account] += c.net;
        w.amounts.gross[c.account] += c.gross;
        // Records that a cell exists, which the sum cannot show: a cost of 500 and a discount of
        // 500 give 0 but stay booked.
        w.booked[size_t(c.account)] = true;
    }
    return out;
}

Amounts CostRun::share(const QString& kojiId, MonthRange r) const
{
    const auto it = shares_.constFind(kojiId);
    return it == shares_.cend() ? Amounts() : sumMonths(it.value(), r);
}

ProjectFigures CostRun::project(const QString& kojiId, const QString& haifuFlg, MonthRange r) const
{
    return project(kojiId, haifuFlg, r, options_.allocate);
}

// With own cost 100 and a share of 20, allocate gives a total of 120; without it the total stays
// 100 and the 20 goes to kyotsu. The share is looked up only when haifuFlg equals AllocationFlag.
ProjectFigures CostRun::project(const QString& kojiId, const QString& haifuFlg, MonthRange r, bool allocate) const
{
    ProjectFigures f;
    f.own = own(kojiId, r);
    if (haifuFlg == AllocationFlag)
        f.share = share(kojiId, r);
    f.total = f.own;
    if (allocate)
        f.total += f.share;
    else
        f.kyotsu = f.share;
    return f;
}

Amounts CostRun::commonCost(MonthRange r) const
{
    return sumMonths(commonByMonth_, r);
}

Amounts CostRun::unallocatable(MonthRange r) const
{
    return sumMonths(unallocatable_, r);
}

// The earliest month inside the loaded range, not in the project's life; earlier slips were not
// read.
std::optional<int> CostRun::firstMonth(const QString& kojiId) const
{
    const auto it = firstMonth_.constFind(kojiId);
    if (it == firstMonth_.cend())
        return std::nullopt;
    return *it;
}

// Joins projects with own cost, with shares, or with just a noted month, such as one whose lines
// have unknown accounts. With withCommon, months are noted for other projects too, so onlyProject
// does not limit this list. Sorted because hash order is arbitrary.
QStringList CostRun::projects() const
{
    QSet<QString> all(own_.keyBegin(), own_.keyEnd());
    for (auto it = shares_.keyBegin(); it != shares_.keyEnd(); ++it)
        all.insert(*it);
    for (auto it = firstMonth_.keyBegin(); it != firstMonth_.keyEnd(); ++it)
        all.insert(*it);
    QStringList out(all.begin(), all.end());
    out.sort();
    return out;
}

}  // namespace costing
