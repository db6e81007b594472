#include "CostRun.h"

#include "SlipRules.h"

#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <tuple>

namespace costing {

namespace {

Money moneyOf(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money::zero();
}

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

// A read over the months that names the common project (to take or to leave it).
void openWithCommon(sql::Query& q, MonthRange r)
{
    q.setReadOnly(true);
    bindRange(q, r);
    q.setParam(QStringLiteral("COMMON"), CommonProject);
    q.open();
}

// Slip lines or payment discounts grouped by project, month and account (and work type). With
// common keys, lines of the common project are further grouped by line item and sub-account
// (discounts by sub-account), so that one pass over the table also gives the common rows; a common
// row is never split by work type.
// The month a line counts in, as a grouping key. SYUKEI_DATE is the month's last day; grouped as a
// DATE rather than a TIMESTAMP the database sorts markedly faster, and a time of day (imported data)
// never splits a month's sums.
const QString MonthKey = QStringLiteral("CAST(SYUKEI_DATE AS DATE)");

QString ownSql(bool discounts, bool byWorkType, bool commonKeys, bool oneProject)
{
    const QString table = discounts ? QStringLiteral("T_KES_NEBIKI") : QStringLiteral("T_DENPYO");
    const QString net = discounts ? QStringLiteral("KESSAI") : QStringLiteral("KINGAKU");
    const QString gross = discounts ? QStringLiteral("KESSAI_KOMI") : QStringLiteral("KINGAKU_KOMI");
    // The common project's id is the code's own constant; a parameter in a grouping expression would
    // not match its twin in the select list.
    const QString isCommon = QStringLiteral("KOJI_ID = '%1'").arg(CommonProject);
    // One project's own lines need no project key; their project index finds them, and "+ 0" keeps the
    // date index (whose range may hold every project's lines of years) out of the plan.
    const bool projectKey = !oneProject || commonKeys;
    QStringList keys{MonthKey, QStringLiteral("KAMOKU_ID")};
    if (projectKey)
        keys.prepend(QStringLiteral("KOJI_ID"));
    if (byWorkType)
        keys << (commonKeys ? QStringLiteral("IIF(%1, NULL, KOSYU_ID)").arg(isCommon) : QStringLiteral("KOSYU_ID"));
    if (commonKeys) {
        if (!discounts)
            keys << QStringLiteral("IIF(%1, SAIMOKU_ID, NULL)").arg(isCommon);
        keys << QStringLiteral("IIF(%1, HOJO_KAMOKU_ID, NULL)").arg(isCommon);
    }
    QString where = projectKey ? QStringLiteral("SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE")
                               : QStringLiteral("SYUKEI_DATE + 0 >= :S_DATE AND SYUKEI_DATE + 0 <= :E_DATE");
    if (oneProject)
        where += commonKeys ? QStringLiteral(" AND (KOJI_ID = :KOJI_ID OR KOJI_ID = :COMMON)")
                            : QStringLiteral(" AND KOJI_ID = :KOJI_ID");
    const QString list = keys.join(QStringLiteral(", "));
    return QStringLiteral("SELECT %1, SUM(%2), SUM(%3) FROM %4 WHERE %5 GROUP BY %1")
        .arg(list, net, gross, table, where);
}

// The common project's slip sums by month, account, line item and sub-account (the common rows).
QString commonBasisSql()
{
    const QString keys = QStringLiteral("KOJI_ID, %1, KAMOKU_ID, SAIMOKU_ID, HOJO_KAMOKU_ID").arg(MonthKey);
    return QStringLiteral("SELECT %1, SUM(KINGAKU), SUM(KINGAKU_KOMI) FROM T_DENPYO"
                          " WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE AND KOJI_ID = :COMMON GROUP BY %1")
        .arg(keys);
}

// The common project's payment discounts by month, account and sub-account (the common rows).
QString commonDiscountSql()
{
    const QString keys = QStringLiteral("KOJI_ID, %1, KAMOKU_ID, HOJO_KAMOKU_ID").arg(MonthKey);
    return QStringLiteral("SELECT %1, SUM(KESSAI), SUM(KESSAI_KOMI) FROM T_KES_NEBIKI"
                          " WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE AND KOJI_ID = :COMMON GROUP BY %1")
        .arg(keys);
}

Money sumOf(double v, bool any)
{
    return any ? Money(v) : Money::zero();
}

}  // namespace

// Grouped by the plain columns, the database walks the project, date and account index and sums as it
// goes, with no sort of the range's lines (a sort that cost as much again as reading them). A month
// whose lines carry different dates or times of day comes in several rows; they are summed here, per
// project, before anything is taken from them.
QString monthlySlipSumsSql(bool discounts)
{
    return QStringLiteral("SELECT KOJI_ID, CAST(SYUKEI_DATE AS DATE), KAMOKU_ID, SUM(%1), SUM(%2) FROM %3"
                          " WHERE SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE AND KOJI_ID <> :COMMON"
                          " GROUP BY KOJI_ID, SYUKEI_DATE, KAMOKU_ID")
        .arg(discounts ? QStringLiteral("KESSAI") : QStringLiteral("KINGAKU"),
             discounts ? QStringLiteral("KESSAI_KOMI") : QStringLiteral("KINGAKU_KOMI"),
             discounts ? QStringLiteral("T_KES_NEBIKI") : QStringLiteral("T_DENPYO"));
}

void monthlySlipSums(sql::Connection& conn, MonthRange range, const std::function<void(const SlipSum&)>& take,
                     bool discounts)
{
    if (range.isEmpty())
        return;
    struct Open {
        SlipSum row;
        double net = 0, gross = 0;
        bool anyNet = false, anyGross = false;
    };
    std::vector<Open> project;  // the current project's months and accounts, in the order first met
    auto flush = [&] {
        for (Open& o : project) {
            o.row.net = sumOf(o.net, o.anyNet);
            o.row.gross = sumOf(o.gross, o.anyGross);
            take(o.row);
        }
        project.clear();
    };
    sql::Query q(conn, monthlySlipSumsSql(discounts));
    openWithCommon(q, range);
    while (q.next()) {
        const QString koji = q.value(0).toString();
        const auto m = monthOf(q.value(1));
        if (koji.isEmpty() || !m)
            continue;
        if (!project.empty() && project.front().row.kojiId != koji)
            flush();
        const QString kamoku = q.value(2).toString();
        // Rows of one project come by date: the month's earlier rows are the last ones kept.
        auto it = project.rbegin();
        while (it != project.rend() && it->row.month == *m && it->row.kamokuId != kamoku)
            ++it;
        if (it == project.rend() || it->row.month != *m) {
            project.push_back(Open{SlipSum{koji, *m, kamoku, Money::zero(), Money::zero()}});
            it = project.rbegin();
        }
        const QVariant net = q.value(3), gross = q.value(4);
        if (!net.isNull()) {
            it->net += net.toDouble();
            it->anyNet = true;
        }
        if (!gross.isNull()) {
            it->gross += gross.toDouble();
            it->anyGross = true;
        }
    }
    flush();
}

namespace {

// The narrow basis: every project's monthly sums of one proration account, in the amount the basis
// counts (grouped as the full basis groups them, so that the totals come out the same). With the
// account bound rather than a grouping key, and one sum, the database sorts less. The common
// project's sums are dropped by the reader, which keeps allocation projects only.
QString narrowBasisSql(bool taxIncluded)
{
    return QStringLiteral("SELECT KOJI_ID, %1, SUM(%2) FROM T_DENPYO WHERE SYUKEI_DATE >= :S_DATE"
                          " AND SYUKEI_DATE <= :E_DATE AND KAMOKU_ID = :KAMOKU_ID GROUP BY KOJI_ID, %1")
        .arg(MonthKey, taxIncluded ? QStringLiteral("KINGAKU_KOMI") : QStringLiteral("KINGAKU"));
}

}  // namespace

// One run's reading, step by step: each step one read of the database and what it adds to the run.
struct CostRun::Loader {
    Loader(sql::Connection& c, CostRun& r, const RunOptions& o, MonthRange m)
        : conn(c), run(r), options(o), range(m), oneProject(!o.onlyProject.isEmpty()), withCommon(o.withCommon),
          // A narrow basis takes the project's own sums from its own lines, and the others' after the
          // common rows are known.
          narrow(o.withCommon && oneProject && o.narrowBasis),
          // Per work type, the project's own lines are read apart.
          ownFromBasis(o.withCommon && !o.byWorkType && !narrow)
    {
    }

    void read();

    sql::Connection& conn;
    CostRun& run;
    const RunOptions& options;
    const MonthRange range;
    const bool oneProject, withCommon, narrow, ownFromBasis;
    QHash<QString, int> anbun;  // proration account by sub-account

private:
    static void noteIn(QHash<QString, int>& first, const QString& koji, int m)
    {
        auto it = first.find(koji);
        if (it == first.end())
            first.insert(koji, m);
        else if (m < *it)
            *it = m;
    }
    void noteMonth(const QString& koji, int m) { noteIn(run.firstMonth_, koji, m); }
    bool wanted(const QString& koji) const { return !oneProject || koji == options.onlyProject; }
    void commonRow(int m, const QString& kamoku, const QString& saimoku, const QString& hojo, bool discount, Money net,
                   Money gross);
    void addBasis(const QString& koji, int m, int acc, Money net, Money gross);
    void addDiscount(const QString& koji, int m, const QString& kamoku, Money net, Money gross);

    void readProrationAccounts();
    void readAllocationProjects();
    void readCommonLines();
    void readNarrowBasis();
    void readEveryDiscount();
    void readOwn(bool discounts);
    void readHandSetRatios();
};

std::unique_ptr<CostRun> CostRun::load(sql::Connection& conn, MonthRange range, const RunOptions& options)
{
    std::unique_ptr<CostRun> run(new CostRun);
    run->range_ = range;
    run->options_ = options;
    run->basis_ = AllocationBasis(options.taxIncludedBasis);
    if (range.isEmpty())
        return run;
    Loader(conn, *run, options, range).read();
    return run;
}

void CostRun::Loader::read()
{
    if (withCommon) {
        readProrationAccounts();
        readAllocationProjects();
    }
    // Slip lines: with the common cost, every project's sums (the allocation basis) in the same pass.
    if (withCommon && !narrow)
        monthlySlipSums(conn, range, [this](const SlipSum& row) {
            addBasis(row.kojiId, row.month, accountIndex(row.kamokuId), row.net, row.gross);
        });
    if (withCommon)
        readCommonLines();
    // Discounts first: their common rows name proration accounts too. The narrow basis, which reads
    // lines of every project, comes before the project's own lines, so that these stay in the
    // database's page cache for the cost detail that reads them next.
    for (const bool discounts : {true, false}) {
        if (!discounts && narrow)
            readNarrowBasis();
        if (!discounts && ownFromBasis)
            continue;
        if (discounts && withCommon && !oneProject && !options.byWorkType)
            readEveryDiscount();
        else
            readOwn(discounts);
    }
    if (!withCommon)
        return;
    readHandSetRatios();
    // Lines by line item and month, then discounts by sub-account and month: each row's share
    // is rounded on its own, so the order is fixed.
    std::stable_sort(run.common_.begin(), run.common_.end(), [](const CommonRow& a, const CommonRow& b) {
        return std::tie(a.discount, a.saimokuId, a.hojoKamokuId, a.month, a.kamokuId) <
               std::tie(b.discount, b.saimokuId, b.hojoKamokuId, b.month, b.kamokuId);
    });
    run.basis_.finish();
    run.shareOut();
}

// Every common row is shared out whatever its account (AllocationRule); a share of an account outside
// the four adds to no account total.
void CostRun::Loader::commonRow(int m, const QString& kamoku, const QString& saimoku, const QString& hojo,
                                bool discount, Money net, Money gross)
{
    CommonRow row;
    row.month = m;
    row.kamokuId = kamoku;
    row.account = accountIndex(kamoku);
    row.saimokuId = discount ? DiscountItem : saimoku;
    row.hojoKamokuId = hojo;
    row.anbunAccount = anbun.value(hojo, -1);
    row.discount = discount;
    row.net = net;
    row.gross = gross;
    run.common_.push_back(row);
}

void CostRun::Loader::addBasis(const QString& koji, int m, int acc, Money net, Money gross)
{
    noteMonth(koji, m);
    if (acc < 0)
        return;
    run.basis_.addSlipSum(koji, m, acc, net, gross);
    if (ownFromBasis && wanted(koji))
        run.own_[koji].push_back(Cell{m, acc, QString(), net, gross});
}

// A project's discounts of a month and account, as every project's are read (its own cost less them).
void CostRun::Loader::addDiscount(const QString& koji, int m, const QString& kamoku, Money net, Money gross)
{
    noteMonth(koji, m);
    const int acc = accountIndex(kamoku);
    if (acc >= 0)
        run.own_[koji].push_back(Cell{m, acc, QString(), -net, -gross});
}

// Proration accounts by sub-account. A common line on a sub-account missing here is kept all the same:
// without a proration account it takes hand-set ratios or stays unallocatable.
void CostRun::Loader::readProrationAccounts()
{
    sql::Query q(conn, QStringLiteral("SELECT HOJO_KAMOKU_ID, ANBUN_KAMOKU_ID FROM T_HOJO_KAMOKU"));
    q.setReadOnly(true);
    q.open();
    while (q.next())
        anbun.insert(q.value(0).toString(), prorationAccount(q.value(1).toString()));
}

void CostRun::Loader::readAllocationProjects()
{
    sql::Query q(conn, QStringLiteral("SELECT KOJI_ID FROM T_KOJI WHERE HAIFU_FLG = :FLG"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("FLG"), AllocationFlag);
    q.open();
    while (q.next())
        run.basis_.addAllocationProject(q.value(0).toString());
}

// The common project's lines are read apart, by line item and sub-account: grouping every line by
// expressions that only the common project needs made the whole pass markedly slower.
void CostRun::Loader::readCommonLines()
{
    sql::Query q(conn, commonBasisSql());
    openWithCommon(q, range);
    while (q.next()) {
        const QString koji = q.value(0).toString();
        const auto m = monthOf(q.value(1));
        if (koji.isEmpty() || !m)
            continue;
        const Money net = moneyOf(q.value(5)), gross = moneyOf(q.value(6));
        commonRow(*m, q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), false, net, gross);
        addBasis(koji, *m, accountIndex(q.value(2).toString()), net, gross);
    }
}

// The narrow basis: only the proration accounts that a common row names need sums; the totals count
// the allocation projects alone, as the full basis's denominators do.
void CostRun::Loader::readNarrowBasis()
{
    std::vector<int> accounts;
    for (const CommonRow& row : run.common_)
        if (row.anbunAccount >= 0 && std::find(accounts.begin(), accounts.end(), row.anbunAccount) == accounts.end())
            accounts.push_back(row.anbunAccount);
    if (!accounts.empty()) {
        sql::Query q(conn, narrowBasisSql(options.taxIncludedBasis));
        q.setReadOnly(true);
        bindRange(q, range);
        for (const int account : accounts) {
            q.setParam(QStringLiteral("KAMOKU_ID"), accountId(account));
            q.open();
            while (q.next()) {
                const QString koji = q.value(0).toString();
                const auto m = monthOf(q.value(1));
                if (!m || !run.basis_.isAllocationProject(koji))
                    continue;
                const Money v = moneyOf(q.value(2));
                run.basis_.addAllocationTotal(*m, account, v, v);
            }
            q.close();
        }
    }
    run.basis_.useAllocationTotals();
}

// Every project's discounts walked along their index as the lines are; the common project's by
// sub-account apart (an expression among the keys would make the database sort them all).
void CostRun::Loader::readEveryDiscount()
{
    monthlySlipSums(
        conn, range, [this](const SlipSum& row) { addDiscount(row.kojiId, row.month, row.kamokuId, row.net, row.gross); },
        true);
    sql::Query q(conn, commonDiscountSql());
    openWithCommon(q, range);
    while (q.next()) {
        const auto m = monthOf(q.value(1));
        if (!m)
            continue;
        const QString kamoku = q.value(2).toString();
        const Money net = moneyOf(q.value(4)), gross = moneyOf(q.value(5));
        commonRow(*m, kamoku, QString(), q.value(3).toString(), true, net, gross);
        addDiscount(CommonProject, *m, kamoku, net, gross);
    }
}

// The project's (or every project's) own lines or discounts, by month and account (and work type);
// with the common cost, discounts also give the common discount rows.
void CostRun::Loader::readOwn(bool discounts)
{
    const bool commonKeys = discounts && withCommon;
    sql::Query q(conn, ownSql(discounts, options.byWorkType, commonKeys, oneProject));
    q.setReadOnly(true);
    bindRange(q, range);
    if (oneProject)
        q.setParam(QStringLiteral("KOJI_ID"), options.onlyProject);
    if (commonKeys && oneProject)
        q.setParam(QStringLiteral("COMMON"), CommonProject);
    q.open();
    const int k = commonKeys || !oneProject ? 1 : 0;  // the project's column, else the asked project
    const int c = k + (options.byWorkType ? 3 : 2);
    const int amounts = c + (commonKeys ? 1 : 0);
    while (q.next()) {
        const QString koji = k ? q.value(0).toString() : options.onlyProject;
        const auto m = monthOf(q.value(k));
        if (koji.isEmpty() || !m)
            continue;
        const int acc = accountIndex(q.value(k + 1).toString());
        Money net = moneyOf(q.value(amounts)), gross = moneyOf(q.value(amounts + 1));
        if (commonKeys && koji == CommonProject)
            commonRow(*m, q.value(k + 1).toString(), QString(), q.value(c).toString(), true, net, gross);
        if (!wanted(koji))
            continue;
        noteMonth(koji, *m);
        if (acc < 0)
            continue;
        if (narrow && !discounts)
            run.basis_.addSlipSum(koji, *m, acc, net, gross);
        const QString kosyu = options.byWorkType ? q.value(k + 2).toString() : QString();
        run.own_[koji].push_back(discounts ? Cell{*m, acc, kosyu, -net, -gross} : Cell{*m, acc, kosyu, net, gross});
    }
}

// The first row of a month, line item and project counts, as the ratios are ordered.
void CostRun::Loader::readHandSetRatios()
{
    sql::Query q(conn, QStringLiteral("SELECT R.SYUKEI_DATE, R.SAIMOKU_ID, R.KOJI_ID, R.HAIFU_RITSU, K.KOJI_CD, S.SAIMOKU_CD"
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
        r.percent = r.text.trimmed().toDouble(&r.numeric);
        r.kojiCd = q.value(4).toString();
        r.saimokuCd = q.value(5).toString();
        run.basis_.addHandSet(*m, q.value(1).toString(), r);
        if (!r.kojiId.isEmpty())
            noteIn(run.firstRatioMonth_, r.kojiId, *m);
    }
}

namespace {

// Rows of one month, line item and proration account share one set of ratios.
struct BasisKey {
    int month;
    QString item;
    int anbunAccount;
    friend bool operator==(const BasisKey&, const BasisKey&) = default;
    friend size_t qHash(const BasisKey& k, size_t seed = 0) { return qHashMulti(seed, k.month, k.item, k.anbunAccount); }
};

struct RowBasis {
    std::vector<std::pair<int, Ratio>> takers;  // project index, ratio giving a share
    Ratio unallocatable;  // the whole row when nothing can take it
};

// A project's shares by month offset; touched marks the months it took a share in.
struct ProjectShares {
    std::vector<Amounts> months;
    std::vector<char> touched;
};

}  // namespace

void CostRun::shareOut()
{
    if (common_.empty())
        return;
    // The rule is asked once per month, line item and proration account; projects are interned to
    // indexes and their shares added into flat arrays by month, so the inner loop hashes nothing.
    int lo = common_.front().month, hi = lo;
    for (const CommonRow& row : common_) {
        lo = std::min(lo, row.month);
        hi = std::max(hi, row.month);
    }
    const size_t span = size_t(hi - lo + 1);
    QHash<QString, int> index;
    std::vector<QString> ids;
    std::vector<ProjectShares> flat;
    QHash<BasisKey, RowBasis> bases;

    for (const CommonRow& row : common_) {
        const double sign = row.discount ? -1 : 1;
        const Money net = sign < 0 ? -row.net : row.net;
        const Money gross = sign < 0 ? -row.gross : row.gross;
        // A row of an account outside the four is shared (the allocation screen and the cost detail
        // show its shares) but adds to no account total here.
        if (row.account < 0)
            continue;
        Amounts& c = commonByMonth_[row.month];
        c.net[row.account] += net;
        c.gross[row.account] += gross;

        const BasisKey key{row.month, row.saimokuId, row.anbunAccount};
        auto b = bases.find(key);
        if (b == bases.end()) {
            RowBasis rb;
            auto take = [&](const QString& koji, const Ratio& r) {
                if (!r.givesShare())
                    return;
                auto at = index.constFind(koji);
                if (at == index.cend()) {
                    at = index.insert(koji, int(ids.size()));
                    ids.push_back(koji);
                    flat.emplace_back();
                }
                rb.takers.emplace_back(*at, r);
            };
            // Without hand-set ratios every candidate's ratio is its slip sum over the month's: read in one go.
            if (basis_.hasHandSet(row.month, row.saimokuId))
                for (const QString& koji : basis_.candidates(row.month, row.saimokuId, row.anbunAccount))
                    take(koji, basis_.ratio(row.month, row.saimokuId, row.anbunAccount, koji));
            else
                basis_.forEachAutomatic(row.month, row.anbunAccount, take);
            rb.unallocatable = basis_.unallocatable(row.month, row.saimokuId, row.anbunAccount);
            b = bases.insert(key, std::move(rb));
        }

        // Each row's share is rounded on its own.
        const size_t m = size_t(row.month - lo);
        for (const auto& [p, r] : b->takers) {
            ProjectShares& ps = flat[size_t(p)];
            if (ps.months.empty()) {
                ps.months.resize(span);
                ps.touched.assign(span, 0);
            }
            ps.touched[m] = 1;
            Amounts& s = ps.months[m];
            s.net[row.account] += AllocationBasis::share(net, r);
            s.gross[row.account] += AllocationBasis::share(gross, r);
        }
        Amounts& u = unallocatable_[row.month];
        u.net[row.account] += AllocationBasis::share(net, b->unallocatable);
        u.gross[row.account] += AllocationBasis::share(gross, b->unallocatable);
    }

    for (size_t p = 0; p < flat.size(); ++p) {
        const ProjectShares& ps = flat[p];
        if (ps.months.empty())
            continue;
        std::map<int, Amounts>& byMonth = shares_[ids[p]];
        for (size_t m = 0; m < span; ++m)
            if (ps.touched[m])
                byMonth.emplace_hint(byMonth.end(), lo + int(m), ps.months[m]);
    }
}

bool CostRun::covers(const QString& kojiId, MonthRange r) const
{
    if (!range_.contains(r))
        return false;
    return options_.onlyProject.isEmpty() || options_.onlyProject == kojiId;
}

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

std::optional<int> CostRun::firstMonth(const QString& kojiId) const
{
    auto of = [&kojiId](const QHash<QString, int>& first) -> std::optional<int> {
        const auto it = first.constFind(kojiId);
        return it == first.cend() ? std::nullopt : std::optional<int>(*it);
    };
    return costStart(of(firstMonth_), of(firstRatioMonth_));
}

QStringList CostRun::projects() const
{
    QSet<QString> all(own_.keyBegin(), own_.keyEnd());
    for (auto it = shares_.keyBegin(); it != shares_.keyEnd(); ++it)
        all.insert(*it);
    for (const QHash<QString, int>* first : {&firstMonth_, &firstRatioMonth_})
        for (auto it = first->keyBegin(); it != first->keyEnd(); ++it)
            all.insert(*it);
    QStringList out(all.begin(), all.end());
    out.sort();
    return out;
}

}  // namespace costing
