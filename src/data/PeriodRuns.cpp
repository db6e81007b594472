/*
 * Turns the conditions of the period reports into headings, date ranges and a set of projects with
 * their sums and cost. buildProjects is the centre: it reads the kinds, then the selected
 * projects, then contracts, invoices and receipts by grouped statements, and last the cost from
 * one engine run. The same WHERE text and parameters serve the project list and the grouped
 * statements, and a hash from project id to position leads each summed row back to its project.
 * The cost step works through the data module, whose allocation flag and totals it overwrites.
 */
#include "PeriodRuns.h"

#include "DMdb_syukei.h"
#include "RunProgress.h"
#include "SlipSearch.h"

#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDateTime>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace periodrun {

namespace {

// The reserved projects: common cost, non-cost lines, stock, and the one that stands for deleted
// completed projects.
const QStringList kReserved{u"0000000000"_s, u"0000000001"_s, u"0000000002"_s, u"-000000001"_s};

// Of the five conditions only the order kind appears in a heading; when it is not ticked the
// prefix is empty.
QString conditionPrefix(const ProjectConditions& c)
{
    if (!c.orderKind.on)
        return {};
    return u"受注区分：　"_s + c.orderKind.name + relationCaption(c.orderKind.relation) + u"　"_s;
}

QString num(int v)
{
    return QString::number(v);
}

// The conditions in the order their clauses are appended; each tests the id the dialog resolved.
const QList<SlipSearch::RowDecl>& conditionRows()
{
    // Built on the first call and then reused, as the rows depend on no input.
    static const QList<SlipSearch::RowDecl> rows = [] {
        QList<SlipSearch::RowDecl> out;
        // The numbers are the keys under which selectionWhere files the conditions, so both places
        // must change together. Row 1 becomes column K.CUST_ID with parameter CUST_ID.
        const std::pair<int, QString> cols[] = {{5, u"JYUTYU_KUBUN_ID"_s}, {1, u"CUST_ID"_s}, {2, u"EIGYO_ID"_s},
                                                {3, u"TANTO_ID"_s}, {4, u"GIJYUTSUSYA_ID"_s}};
        for (const auto& [row, column] : cols)
            out << SlipSearch::RowDecl{.row = row, .kind = SlipSearch::Kind::Id, .column = u"K."_s + column,
                                       .param = column, .empty = SlipSearch::Empty::NullUnlessNot};
        return out;
    }();
    return rows;
}

struct Where {
    QString text;  // " WHERE …" over T_KOJI K joined with its customer C
    QVariantMap params;
};

Where selectionWhere(const Selection& s)
{
    Where w;
    // The text always holds this first clause, so further ones can be added with AND. The four
    // placeholders must match the length of kReserved.
    w.text = u" WHERE K.KOJI_ID NOT IN (:R0, :R1, :R2, :R3)"_s;
    for (int i = 0; i < kReserved.size(); ++i)
        w.params.insert(u"R"_s + num(i), kReserved[i]);
    w.params.insert(u"KANSEI_DONE"_s, u"完成"_s);
    // Whole days: a time of day on the bounding day counts as that day.
    if (s.kind == Selection::Kind::InProgress) {
        // D_NEXT is the day after the report day: for 31 March it is 1 April, and 31 March 15:00
        // still counts. A project that starts later is taken if a slip is dated before D_NEXT. A
        // completed one is taken if it ends on or after D_NEXT, so an end on 5 April is still in
        // progress at 31 March and an end on 31 March is not. A null start date matches neither
        // alternative.
        w.text += u" AND (K.KOKI_S < :D_NEXT OR (K.KOKI_S >= :D_NEXT AND EXISTS (SELECT 1 FROM T_DENPYO DD"
                  " WHERE DD.KOJI_ID = K.KOJI_ID AND DD.SYUKEI_DATE < :D_NEXT)))"
                  " AND (K.KANSEI = :KANSEI_OPEN OR (K.KANSEI = :KANSEI_DONE AND K.KOKI_E >= :D_NEXT))"_s;
        w.params.insert(u"D_NEXT"_s, s.day.addDays(1));
        w.params.insert(u"KANSEI_OPEN"_s, u"未成"_s);
    } else {
        // The upper bound is exclusive and one day on, so a completion at any time on the last day
        // is included.
        w.text += u" AND K.KANSEI = :KANSEI_DONE AND K.KOKI_E >= :S_DAY AND K.KOKI_E < :E_NEXT"_s;
        w.params.insert(u"S_DAY"_s, s.from);
        w.params.insert(u"E_NEXT"_s, s.to.addDays(1));
    }
    SlipSearch::Conditions conditions;
    conditions.insert(5, s.conditions.orderKind);
    // Without this entry the customer is not tested, even if the condition is ticked.
    if (s.withCustomer)
        conditions.insert(1, s.conditions.customer);
    conditions.insert(2, s.conditions.sales);
    conditions.insert(3, s.conditions.manager);
    conditions.insert(4, s.conditions.engineer);
    const SlipSearch::Where c = SlipSearch::build(conditionRows(), conditions);
    w.text += c.text;
    for (auto it = c.params.begin(); it != c.params.end(); ++it)
        w.params.insert(it.key(), it.value());
    return w;
}

void bind(sql::Query& q, const QVariantMap& params)
{
    q.setReadOnly(true);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
}

// A SUM over nothing but nulls is null; reading it as zero lets callers add it without a test.
Money money(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money::zero();
}

QString text(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The first month anything of cost is booked in (cost lines, payment discounts, hand-set ratios).
std::optional<int> firstCostMonth(sql::Connection& conn)
{
    // The smallest month over the three tables: slips from April and ratios from February give
    // February. Empty only when no table has a usable date.
    std::optional<int> first;
    for (const char* table : {"T_DENPYO", "T_KES_NEBIKI", "T_HAIFU"}) {
        // A table name cannot be a bound parameter; the names come from the fixed list above.
        sql::Query q(conn, u"SELECT MIN(SYUKEI_DATE) FROM %1"_s.arg(QString::fromLatin1(table)));
        q.setReadOnly(true);
        q.open();
        // MIN over an empty table still returns one row, with null in it.
        if (q.next() && q.value(0).isValid() && !q.value(0).isNull()) {
            const QDate d = q.value(0).toDateTime().date();
            if (d.isValid() && (!first || costing::monthKey(d) < *first))
                first = costing::monthKey(d);
        }
    }
    return first;
}

}  // namespace

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

QDate openEnd()
{
    return QDate(2100, 12, 31);
}

QString taxLabel(bool taxIncluded)
{
    return taxIncluded ? u"【税込み】"_s : u"【税抜き】"_s;
}

// For March 2024 the period reads ～2024年3月 when cumulative and 2024年3月分 for the month alone.
QString heading(const MiseiConditions& c)
{
    const QString period = c.cumulative ? u"集計期間：　～"_s + num(c.year) + u"年"_s + num(c.month) + u"月"_s
                                        : u"集計期間：　"_s + num(c.year) + u"年"_s + num(c.month) + u"月分"_s;
    return conditionPrefix(c.conditions) + period;
}

// Completion period first, then the totalling end. April 2023 to March 2024 gives 2023年4月～2024年3月;
// the until month is shown only when the totals are not cumulative.
QString heading(const KanseiConditions& c)
{
    QString h = conditionPrefix(c.conditions);
    if (c.monthRange)
        h += u"完成時期：　"_s + num(c.fromYear) + u"年"_s + num(c.fromMonth) + u"月～"_s + num(c.toYear) + u"年"_s +
             num(c.toMonth) + u"月　"_s;
    else
        h += u"完成時期：　"_s + num(c.year) + u"年"_s + num(c.month) + u"月度　"_s;
    if (c.totalCumulative)
        h += u"集計期間：　累計"_s;
    else
        h += u"集計期間：　～"_s + num(c.untilYear) + u"年"_s + num(c.untilMonth) + u"月"_s;
    return h;
}

QString heading(const NendoConditions& c)
{
    return conditionPrefix(c.conditions) + u"完成時期：　"_s + num(c.fromYear) + u"年度～"_s + num(c.toYear) +
           u"年度"_s;
}

// An invalid date comes back as it is, and years may be negative.
QDate moveYears(const QDate& d, int years)
{
    // QDate::addYears keeps month and day and reads 29 February as 28 February in a common year.
    return d.isValid() ? d.addYears(years) : d;
}

int fiscalYearOf(const QDate& date, const QDate& kisyu)
{
    // Compares the date with the fiscal start moved into the date's own year. With a start of 1
    // April, 31 March 2024 belongs to 2023 and 1 April 2024 to 2024.
    const int y = date.year();
    return date >= moveYears(kisyu, y - kisyu.year()) ? y : y - 1;
}

Period fiscalYears(int fromYear, int toYear, const QDate& kisyu, const QDate& kimatsu)
{
    // Without a closing date the year ends the day before the next start. Both ends move by their
    // distance from the year of kisyu, so kimatsu has to be the end of the year that kisyu begins.
    // With kisyu 1 April 2020 and no kimatsu, 2023 to 2024 gives 1 April 2023 to 31 March 2025.
    const QDate end = kimatsu.isValid() ? kimatsu : kisyu.addYears(1).addDays(-1);
    return {moveYears(kisyu, fromYear - kisyu.year()), moveYears(end, toYear - kisyu.year())};
}

KanseiConditions kanseiForCustomer(const KanseiConditions& source, const QString& custId, const QString& custCd)
{
    // Works on a copy. Code and id are replaced together, because the id goes into the query and a
    // leftover one would select another customer.
    KanseiConditions c = source;
    c.conditions.customer.on = true;
    c.conditions.customer.relation = Relation::Is;
    c.conditions.customer.text = custCd;
    c.conditions.customer.id = custId;
    return c;
}

KanseiConditions kanseiForFiscalYear(const KanseiConditions& target, const NendoConditions& source, int n, const QDate& kisyu,
                                     const QDate& kimatsu)
{
    // Asking for n to n gives one fiscal year, of which only the months are kept: with a 1 April
    // start, 2023 becomes 2023/4 to 2024/3.
    const Period p = fiscalYears(n, n, kisyu, kimatsu);
    KanseiConditions c = target;
    c.taxIncluded = source.taxIncluded;
    // The from and to months count only in range mode, so it is switched on whatever target had.
    c.monthRange = true;
    c.fromYear = p.from.year();
    c.fromMonth = p.from.month();
    c.toYear = p.to.year();
    c.toMonth = p.to.month();
    c.totalCumulative = true;
    c.conditions = source.conditions;
    return c;
}

namespace {

// The kinds as the masters hold them now: one added since start-up has its columns too.
void readKinds(sql::Connection& conn, ProjectSet& set)
{
    {
        // The inner block ends this query before the next one is created on the same connection.
        sql::Query q(conn, u"SELECT K_KUBUN_ID FROM T_KEIYAKU_KUBUN ORDER BY K_KUBUN_CD, K_KUBUN_ID"_s);
        q.setReadOnly(true);
        q.open();
        while (q.next())
            set.contractKinds << Kind{q.value(0).toString(), false};
    }
    sql::Query q(conn, u"SELECT N_KUBUN_ID, NEBIKI_FLG FROM T_NYUKIN_KUBUN ORDER BY N_KUBUN_CD, N_KUBUN_ID"_s);
    q.setReadOnly(true);
    q.open();
    // A kind is a discount only when its flag is the text 1; null counts as no discount.
    while (q.next())
        set.receiptKinds << Kind{q.value(0).toString(), text(q.value(1)) == u"1"_s};
}

// The selected projects in the report's order; at: a project's place in set.projects by its id.
void readProjects(sql::Connection& conn, const Where& where, bool byCode, ProjectSet& set, QHash<QString, size_t>& at)
{
    // The values are read by position below, so the select list and the indexes 0 to 23 must stay
    // in step. The customer is an inner join, which drops a project without one; the three staff
    // joins are outer, so a missing person gives empty texts. The id as second sort key settles
    // equal codes.
    sql::Query q(conn, u"SELECT K.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, K.KOJI_NAME_KANA, K.CUST_ID, C.CUST_CD,"
                       " C.CUST_NAME_S, K.EIGYO_ID, GE.GYOSYA_CD, GE.GYOSYA_NAME_S, K.TANTO_ID, GT.GYOSYA_CD,"
                       " GT.GYOSYA_NAME_S, K.GIJYUTSUSYA_ID, GG.GYOSYA_CD, GG.GYOSYA_NAME_S, K.KOKI_S, K.KOKI_E,"
                       " K.KOKI_S_Y, K.KOKI_S_M, K.KOKI_E_Y, K.KOKI_E_M, K.HAIFU_FLG, K.KOJI_COLOR"_s +
                           u" FROM T_KOJI K JOIN T_CUSTMOR C ON K.CUST_ID = C.CUST_ID"
                           " LEFT JOIN T_GYOSYA GE ON GE.GYOSYA_ID = K.EIGYO_ID"
                           " LEFT JOIN T_GYOSYA GT ON GT.GYOSYA_ID = K.TANTO_ID"
                           " LEFT JOIN T_GYOSYA GG ON GG.GYOSYA_ID = K.GIJYUTSUSYA_ID"_s +
                           where.text + (byCode ? u" ORDER BY K.KOJI_CD, K.KOJI_ID"_s : u" ORDER BY K.KOJI_ID"_s));
    bind(q, where.params);
    q.open();
    while (q.next()) {
        PeriodProject p;
        p.kojiId = text(q.value(0));
        p.kojiCd = text(q.value(1));
        p.kojiNameS = text(q.value(2));
        p.kojiNameKana = text(q.value(3));
        p.custId = text(q.value(4));
        p.custCd = text(q.value(5));
        p.custNameS = text(q.value(6));
        p.eigyoId = text(q.value(7));
        p.eigyoCd = text(q.value(8));
        p.eigyoName = text(q.value(9));
        p.tantoId = text(q.value(10));
        p.tantoCd = text(q.value(11));
        p.tantoName = text(q.value(12));
        p.gijyutsusyaId = text(q.value(13));
        p.gijyutsusyaCd = text(q.value(14));
        p.gijyutsusyaName = text(q.value(15));
        // The dates and their parts stay variants, so a null remains null for the report.
        p.kokiS = q.value(16);
        p.kokiE = q.value(17);
        p.kokiSY = q.value(18);
        p.kokiSM = q.value(19);
        p.kokiEY = q.value(20);
        p.kokiEM = q.value(21);
        p.haifuFlg = text(q.value(22));
        p.kojiColor = q.value(23);
        // The size before push_back is the index of the new element. Indexes stay valid when the
        // vector grows, where pointers would not.
        at.insert(p.kojiId, set.projects.size());
        set.projects.push_back(std::move(p));
    }
}

// One grouped statement over the selection; each row goes to its project's take.
struct SelectionReads {
    // The shared connection, the selection and the targets are references, so they must outlive
    // this object.
    sql::Connection& conn;
    const Where& where;
    QVariantMap params;  // the selection's, with the amounts' period A_FROM .. A_NEXT
    ProjectSet& set;
    const QHash<QString, size_t>& at;

    // Each statement must return the project id in column 0, and its text must use the period
    // placeholders that params holds.
    void each(const QString& sqlText, const std::function<void(PeriodProject&, const sql::Query&)>& take)
    {
        sql::Query q(conn, sqlText);
        bind(q, params);
        q.open();
        while (q.next()) {
            // A row whose project is not in the list read earlier is passed over, so the sums
            // cannot add projects to the set.
            const auto it = at.constFind(text(q.value(0)));
            if (it != at.cend())
                take(set.projects[*it], q);
        }
    }

    void contracts()
    {
        // Repeats the joins to T_KOJI and T_CUSTMOR because the WHERE text uses their aliases, and
        // the inner customer join limits the rows as in the project list.
        each(u"SELECT T.KOJI_ID, T.K_KUBUN_ID, SUM(T.K_MONEY), SUM(T.K_MONEY_KOMI) FROM T_KEIYAKU T"
             " JOIN T_KOJI K ON K.KOJI_ID = T.KOJI_ID JOIN T_CUSTMOR C ON K.CUST_ID = C.CUST_ID"_s +
                 where.text + u" AND T.K_DATE >= :A_FROM AND T.K_DATE < :A_NEXT GROUP BY T.KOJI_ID, T.K_KUBUN_ID"_s,
             [](PeriodProject& p, const sql::Query& q) {
                 const Pair v{money(q.value(2)), money(q.value(3))};
                 const QString kind = text(q.value(1));
                 // A contract without a kind counts in the total only: 100 and 50 under two kinds
                 // and 10 without one give a keiyaku of 160.
                 if (!kind.isEmpty()) {
                     Pair& k = p.contracts[kind];
                     k.net += v.net;
                     k.gross += v.gross;
                 }
                 p.keiyaku.net += v.net;
                 p.keiyaku.gross += v.gross;
             });
    }

    void invoices()
    {
        each(u"SELECT S.KOJI_ID, SUM(S.S_SYOKEI), SUM(S.S_GOKEI) FROM T_S_MIDASHI S"
             " JOIN T_KOJI K ON K.KOJI_ID = S.KOJI_ID JOIN T_CUSTMOR C ON K.CUST_ID = C.CUST_ID"_s +
                 where.text + u" AND S.SEIKYU_DATE >= :A_FROM AND S.SEIKYU_DATE < :A_NEXT GROUP BY S.KOJI_ID"_s,
             [](PeriodProject& p, const sql::Query& q) {
                 // The grouping returns a row only where an invoice exists, so its arrival is the
                 // proof. The sums stay variants, since invoices with only null amounts must
                 // remain distinguishable from zero.
                 p.invoiced = true;
                 p.seikyu = q.value(1);
                 p.seikyuKomi = q.value(2);
             });
    }

    void receipts()
    {
        // The date tested is that of the receipt header, not of the line. MAX merely carries the
        // kind's discount flag through the grouping.
        each(u"SELECT N.KOJI_ID, N.N_KUBUN_ID, SUM(N.NYUKIN), SUM(N.NYUKIN_KOMI), MAX(NK.NEBIKI_FLG)"
             " FROM T_NYUKIN N JOIN T_N_MIDASHI NM ON NM.N_GROUP_ID = N.N_GROUP_ID"
             " JOIN T_NYUKIN_KUBUN NK ON NK.N_KUBUN_ID = N.N_KUBUN_ID"
             " JOIN T_KOJI K ON K.KOJI_ID = N.KOJI_ID JOIN T_CUSTMOR C ON K.CUST_ID = C.CUST_ID"_s +
                 where.text +
                 u" AND NM.NYUKIN_DATE >= :A_FROM AND NM.NYUKIN_DATE < :A_NEXT GROUP BY N.KOJI_ID, N.N_KUBUN_ID"_s,
             [](PeriodProject& p, const sql::Query& q) {
                 const Pair v{money(q.value(2)), money(q.value(3))};
                 Pair& k = p.receipts[text(q.value(1))];
                 k.net += v.net;
                 k.gross += v.gross;
                 // Each amount goes into its kind and into one of two totals: 900 received and 100
                 // under a discount kind give nyukin 900 and nebiki 100.
                 Pair& sum = text(q.value(4)) == u"1"_s ? p.nebiki : p.nyukin;
                 sum.net += v.net;
                 sum.gross += v.gross;
             });
    }
};

// Cost: one engine run over the report's months; each project from its first month (the engine's
// rule) to the end, or the single month.
void addCost(TDM_db_syukei& dm, const BuildArgs& args, ProjectSet& set)
{
    // The allocation choice has to be in place before the engine runs, and it stays set
    // afterwards. The totals are zeroed so that no earlier run's figures are read below if no run
    // is opened.
    dm.HAIFU_EXEC_FLG = args.allocate;
    dm.setKYOTSU(costing::Amounts());
    dm.setG(costing::Amounts());
    // A single-month report needs no search; otherwise the run starts at the earliest month found
    // for the whole company, not for the selection.
    std::optional<int> first = args.singleMonth ? std::optional<int>(args.costEnd) : firstCostMonth(*dm.connection());
    if (first && *first <= args.costEnd) {
        // Created before openRun, so closeRun follows on every way out of the block, exceptions
        // included.
        struct Closer {
            TDM_db_syukei& dm;
            ~Closer() { dm.closeRun(); }
        } closer{dm};
        dm.openRun(quint16(costing::yearOf(*first)), quint16(costing::monthOf(*first)),
                   quint16(costing::yearOf(args.costEnd)), quint16(costing::monthOf(args.costEnd)));
        // Used only inside this block, while the run is open.
        const costing::CostRun& run = *dm.run();
        for (PeriodProject& p : set.projects) {
            int from = args.costEnd;
            if (!args.singleMonth) {
                auto m = run.firstMonth(p.kojiId);
                // Own cost that begins after the report still lets an earlier ratio start the project.
                if (!m && run.onlyRatiosInRange(p.kojiId))
                    if (const auto s = dm.COST_START(p.kojiId))
                        m = costing::monthKey(*s);
                // A project without cost, or whose first month is after the end (May against
                // March), keeps its default amounts.
                if (!m || *m > args.costEnd)
                    continue;
                from = *m;
            }
            dm.KAMOKU_GENKA_SUMMARY(quint16(costing::yearOf(from)), quint16(costing::monthOf(from)),
                                    quint16(costing::yearOf(args.costEnd)), quint16(costing::monthOf(args.costEnd)),
                                    p.kojiId, p.haifuFlg);
            // The result is held in the shared module, so it is copied before the next project is
            // summed.
            p.cost = dm.G();
        }
        // Covers the months of the whole run, independent of where single projects start.
        if (args.unallocatable)
            set.unallocatable = run.unallocatable(costing::MonthRange{*first, args.costEnd});
    }
    set.kyotsu = dm.KYOTSU();
}

}  // namespace

ProjectSet buildProjects(TDM_db_syukei& dm, const BuildArgs& args, RunProgress* progress)
{
    sql::Connection& conn = *dm.connection();
    ProjectSet set;
    readKinds(conn, set);
    const Where where = selectionWhere(args.selection);
    QHash<QString, size_t> at;
    readProjects(conn, where, args.selection.byCode, set, at);
    if (progress) {
        progress->begin(int(set.projects.size()));
        // A refusal here returns the projects without sums or cost, so the caller has to test
        // cancelled before using the set.
        if (!progress->advance(0)) {
            set.cancelled = true;
            return set;
        }
    }
    // Contracts, invoices and receipts: one grouped statement each over the selection.
    if (!set.projects.empty()) {
        SelectionReads reads{conn, where, where.params, set, at};
        // These go into the copy of the parameters held by reads; the project query has no such
        // placeholders. The end is exclusive, so amounts dated 31 March are read with a bound of 1
        // April.
        reads.params.insert(u"A_FROM"_s, args.amountsFrom);
        reads.params.insert(u"A_NEXT"_s, args.amountsTo.addDays(1));
        reads.contracts();
        reads.invoices();
        reads.receipts();
    }
    // Runs for an empty selection too: the common cost without a basis does not depend on the
    // listed projects, and the totals in dm must be reset.
    addCost(dm, args, set);
    return set;
}

}  // namespace periodrun
