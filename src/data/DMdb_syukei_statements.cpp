// The monthly cost statement and the cost distribution statement: each statement's cells come from
// one grouped read per kind of line over all its projects, the rows are built in memory and written
// into an in-memory dataset whose fields are made for the run's project columns.
#include "DMdb_syukei.h"
#include "SummaryGroupKeys.h"
#include "WhereClause.h"

#include <dataset/DataSetError.h>

#include <QHash>
#include <algorithm>
#include <vector>

using namespace costing;

// Stands in the id column of rows that are not a single item: the payment-discount rows of the
// monthly statement and the total row of the distribution statement. The summary rows receive it
// as well.
const QString TDM_db_syukei::SummaryId = QStringLiteral("9999999999");
// Five times U+9ED1, which by code unit sorts after digits, Latin letters and kana. The period
// reports use it for their summary rows too, and z4() there relies on its first four characters.
const QString TDM_db_syukei::LastCode = QStringLiteral(u"\u9ED1\u9ED1\u9ED1\u9ED1\u9ED1");

namespace {

// This project and the stock project below are left out of the monthly statement's columns by
// monthlyProjectSql().
const QString kNonCostProject = QStringLiteral("0000000001");
const QString kStockProject = QStringLiteral("0000000002");

// A database null becomes 0 here. Where an empty cell must differ from a booked 0, the caller has
// to test for null first, as addLineItems() does.
Money moneyOf(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money::zero();
}

// Null becomes an empty string, so lookups and row keys treat a missing id and an empty one alike.
QString text(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// A statement row before it is written: its keys and names, and per project column the two cells
// (null: nothing booked).
struct StatementRow {
    // 0 is a line item and 1 a payment discount. CALC_TSUKIBETSU_GENKA later writes its sums with
    // 3 to 7 straight into the dataset, without going through this struct.
    int sortId = 0;
    // In the distribution statement a row is a vendor: gyosyaId holds its id, and saimokuCd and
    // saimokuName carry its code and name.
    QString kamokuId, kamokuName, hojoId, hojoCd, hojoName, anbunId, saimokuId, saimokuCd, saimokuName, gyosyaId;
    // Both are indexed by project column, in the order of the project list, and must be sized by
    // sizeCells() before a cell is set.
    std::vector<Money> net, gross;
};

// The cells start as null, not 0, so that putCells() can leave a column empty where nothing was
// booked.
void sizeCells(StatementRow& r, size_t n)
{
    r.net.assign(n, Money::null());
    r.gross.assign(n, Money::null());
}

// Opens ds in memory with the leading text fields, the project columns and the row totals.
void makeStatement(ClientDataSet& ds, const QList<std::pair<QString, FieldType>>& leading,
                   const QList<StatementProject>& projects, const QString& amountFormat)
{
    // The dataset is reused from run to run. A filter left from the last run, such as the one that
    // hides sub-account totals, would hide new rows, and an index could name columns that no
    // longer exist.
    ds.close();
    ds.setFilter(QString());
    ds.setFiltered(false);
    ds.setIndexFieldNames(QString());
    ds.clearFieldDefs();
    for (const auto& [name, type] : leading)
        ds.addField(FieldDef::inMemory(name, type));
    // The amount cells are Doubles, unlike the period reports' Money fields; CALC_TSUKIBETSU_GENKA
    // accepts both types when it collects its columns.
    auto amount = [&](const QString& name) {
        FieldDef d = FieldDef::inMemory(name, FieldType::Double);
        d.displayFormat = amountFormat;
        ds.addField(d);
    };
    // Each project contributes its plain and its with-tax column side by side, in list order,
    // followed by the two row totals.
    for (const StatementProject& p : projects) {
        amount(p.field());
        amount(p.fieldKomi());
    }
    amount(QStringLiteral("KEI"));
    amount(QStringLiteral("KEI_KOMI"));
    ds.createDataSet();
}

// A statement's dataset while its rows are written: display held and, at the end, the first row
// current; the project cells at hand.
struct StatementCells {
    // A member of its own, so that display is turned on again even if looking up a field below
    // throws: by then this member is constructed and its destructor runs.
    struct Hold {
        ClientDataSet& ds;
        explicit Hold(ClientDataSet& d) : ds(d) { ds.disableControls(); }
        ~Hold()
        {
            // The first row is made current before display is turned on, so the screen does not
            // follow the cursor through the run. A dataset that was closed meanwhile is left
            // alone.
            if (ds.isActive())
                ds.first();
            ds.enableControls();
        }
    } hold;
    // In step with StatementRow::net and gross. The pointers belong to the fields of the open
    // dataset, so this object has to be made after makeStatement() and must not outlast another
    // call to it.
    std::vector<Field*> net, gross;

    StatementCells(ClientDataSet& ds, const QList<StatementProject>& projects) : hold(ds)
    {
        for (const StatementProject& p : projects) {
            net.push_back(&ds.fieldByName(p.field()));
            gross.push_back(&ds.fieldByName(p.fieldKomi()));
        }
    }
};

// Currency sums of the project cells; false when both are 0 (the row is dropped).
bool rowTotals(const StatementRow& r, Money& net, Money& gross)
{
    // Null cells count as 0. Both results are set whatever is returned, and the caller writes them
    // as KEI and KEI_KOMI. A row with 0 in just one of the two is kept.
    net = Money::zero();
    gross = Money::zero();
    for (size_t i = 0; i < r.net.size(); ++i) {
        net += r.net[i].orZero();
        gross += r.gross[i].orZero();
    }
    return !(net.raw() == 0 && gross.raw() == 0);
}

// The field vectors and the row's cells must have the same length and order. Null cells are
// skipped and stay empty, whereas the two row totals are written in any case.
void putCells(ClientDataSet& ds, const std::vector<Field*>& net, const std::vector<Field*>& gross,
              const StatementRow& r, Money kei, Money keiKomi)
{
    for (size_t i = 0; i < r.net.size(); ++i) {
        if (!r.net[i].isNull())
            net[i]->setValue(r.net[i].toDouble());
        if (!r.gross[i].isNull())
            gross[i]->setValue(r.gross[i].toDouble());
    }
    ds.fieldByName(QStringLiteral("KEI")).setValue(kei.toDouble());
    ds.fieldByName(QStringLiteral("KEI_KOMI")).setValue(keiKomi.toDouble());
}

// Builds the query for the statement's columns and puts its values into p, except S_DATE and
// E_NEXT, which the caller must add before opening it.
QString monthlyProjectSql(const MonthlyCostConditions& c, QVariantMap& p)
{
    QString where;
    using P = MonthlyCostConditions::Progress;
    // Progress is judged as of the month's end, not as of today. For March, E_NEXT is 1 April: a
    // project completed on 10 April still counts as unfinished, one completed on 31 March as
    // finished.
    if (c.progress == P::Unfinished)
        where += QStringLiteral(" AND (K.KANSEI = :MISEI OR (K.KANSEI = :KANSEI AND K.KOKI_E >= :E_NEXT))");
    else if (c.progress == P::Finished)
        where += QStringLiteral(" AND K.KANSEI = :KANSEI AND K.KOKI_E < :E_NEXT");
    if (c.progress != P::All) {
        p.insert(QStringLiteral("MISEI"), QStringLiteral("未成"));
        p.insert(QStringLiteral("KANSEI"), QStringLiteral("完成"));
    }
    auto term = [&](const Condition& k, const QString& column, const QString& param, bool byCode) {
        if (!k.on)
            return;
        // A condition that is on but has nothing to compare with becomes a test for a missing
        // value: IS NULL, or IS NOT NULL when negated. What counts as nothing differs: the order
        // kind asks typed(), the customer looks for an empty id.
        const bool compare = byCode ? k.typed() : !k.id.isEmpty();
        if (compare) {
            where += QStringLiteral(" AND K.%1 %2 :%3").arg(column, k.negated() ? QStringLiteral("<>") : QStringLiteral("="), param);
            p.insert(param, k.id);
        } else {
            where += QStringLiteral(" AND K.%1 %2").arg(column, k.negated() ? QStringLiteral("IS NOT NULL") : QStringLiteral("IS NULL"));
        }
    };
    term(c.orderKind, QStringLiteral("JYUTYU_KUBUN_ID"), QStringLiteral("JYUTYU_KUBUN_ID"), true);
    term(c.customer, QStringLiteral("CUST_ID"), QStringLiteral("CUST_ID"), false);
    // The common project is matched outside the other conditions, so it gets a column whatever the
    // user selected. The allocation takes its amounts from that column.
    p.insert(QStringLiteral("COMMON"), CommonProject);
    p.insert(QStringLiteral("NONCOST"), kNonCostProject);
    p.insert(QStringLiteral("STOCK"), kStockProject);
    // A project gets a column if it has cost lines, payment discounts or a T_HAIFU row in the
    // month. The last case matters for a project that has no cost of its own. The conditions go
    // inside the bracket, past the OR, so they do not restrict the common project. KOJI_CD sets
    // the column order.
    return QStringLiteral(
               "SELECT K.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, K.CUST_ID, K.KOKI_S, K.KOKI_E, K.KANSEI, K.HAIFU_FLG,"
               " K.KOJI_COLOR FROM T_KOJI K WHERE K.KOJI_ID = :COMMON OR (K.KOJI_ID <> :NONCOST AND K.KOJI_ID <> :STOCK"
               " AND (EXISTS (SELECT 1 FROM T_DENPYO D WHERE D.KOJI_ID = K.KOJI_ID AND D.SYUKEI_DATE >= :S_DATE"
               " AND D.SYUKEI_DATE < :E_NEXT)"
               " OR EXISTS (SELECT 1 FROM T_KES_NEBIKI N WHERE N.KOJI_ID = K.KOJI_ID AND N.SYUKEI_DATE >= :S_DATE"
               " AND N.SYUKEI_DATE < :E_NEXT)"
               " OR EXISTS (SELECT 1 FROM T_HAIFU R WHERE R.KOJI_ID = K.KOJI_ID AND R.SYUKEI_DATE >= :S_DATE"
               " AND R.SYUKEI_DATE < :E_NEXT))%1) ORDER BY K.KOJI_CD")
        .arg(where);
}

// CDS_TMP serves several queries, so fields, filter, index and parameters of the previous one are
// dropped before the new text is set. All rows are fetched at once, since the list is walked more
// than once.
void openProjects(ClientDataSet& list, const QString& sqlText, const QVariantMap& params)
{
    list.close();
    list.clearFieldDefs();
    list.setFilter(QString());
    list.setFiltered(false);
    list.setIndexFieldNames(QString());
    list.setCommandText(sqlText);
    list.clearParams();
    for (auto it = params.begin(); it != params.end(); ++it)
        list.setParam(it.key(), it.value());
    list.open();
    list.fetchAll();
}

// Reads the open list in its query order, which becomes the column order. withFlags may be set
// just for a query that selects HAIFU_FLG; the distribution statement's does not. The list stays
// open afterwards.
QList<StatementProject> projectsOf(ClientDataSet& list, bool withFlags)
{
    QList<StatementProject> out;
    for (list.first(); !list.eof(); list.next()) {
        StatementProject p;
        p.kojiId = list.fieldByName(QStringLiteral("KOJI_ID")).asString();
        p.kojiCd = list.fieldByName(QStringLiteral("KOJI_CD")).asString();
        p.name = list.fieldByName(QStringLiteral("KOJI_NAME_S")).asString();
        p.color = list.fieldByName(QStringLiteral("KOJI_COLOR")).asString();
        if (withFlags)
            p.haifuFlg = list.fieldByName(QStringLiteral("HAIFU_FLG")).asString();
        out << p;
    }
    return out;
}

// Keeps the project list open for the run and closes it at its end, also after an error.
struct CloseAtEnd {
    ClientDataSet& ds;
    ~CloseAtEnd() { ds.close(); }
};

// Filled by position in AccountNames, so the members must keep this order.
struct SubAccount {
    QString kamokuId, cd, name, anbunId;
};

// The month's bounds as the statement's reads bind them: from its first day to the next month's first.
void openMonth(sql::Query& q, const QDate& S, const QDate& E)
{
    // The upper bound is exclusive. A line stamped 18:00 on 31 March lies before 1 April 0:00 and
    // is counted, where a comparison with the last day at midnight would lose it.
    q.setReadOnly(true);
    q.setParam(QStringLiteral("S_DATE"), QDateTime(S, QTime(0, 0)));
    q.setParam(QStringLiteral("E_NEXT"), QDateTime(E.addDays(1), QTime(0, 0)));
    q.open();
}

// Accounts and sub-accounts by id: the captions of the statement's rows.
struct AccountNames {
    QHash<QString, QString> kamoku;
    QHash<QString, SubAccount> sub;

    // Both masters are read whole, once a run, so that captions need no query per row. The inner
    // block ends the first query before the second begins.
    explicit AccountNames(sql::Connection& conn)
    {
        {
            sql::Query q(conn, QStringLiteral("SELECT KAMOKU_ID, KAMOKU_NAME FROM T_KAMOKU"));
            q.setReadOnly(true);
            q.open();
            while (q.next())
                kamoku.insert(text(q.value(0)), text(q.value(1)));
        }
        sql::Query q(conn, QStringLiteral("SELECT HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME,"
                                          " ANBUN_KAMOKU_ID FROM T_HOJO_KAMOKU"));
        q.setReadOnly(true);
        q.open();
        while (q.next())
            sub.insert(text(q.value(0)), {text(q.value(1)), text(q.value(2)), text(q.value(3)), text(q.value(4))});
    }

    // The ids are kept even if the master does not know them; the names then stay empty. anbunId
    // matters beyond the caption, as the allocation derives its account from it.
    void describe(StatementRow& r, const QString& kamokuId, const QString& hojoId) const
    {
        r.kamokuId = kamokuId;
        r.kamokuName = kamoku.value(kamokuId);
        r.hojoId = hojoId;
        const auto h = sub.constFind(hojoId);
        if (h != sub.cend()) {
            r.hojoCd = h->cd;
            r.hojoName = h->name;
            r.anbunId = h->anbunId;
        }
    }
};

// The monthly statement's rows as they are read: one cell per project column.
struct MonthlyRows {
    // The names and the column map are held by reference and must outlive this object.
    const AccountNames& names;
    const QHash<QString, int>& column;  // project id -> column
    size_t columns;
    std::vector<StatementRow> rows;

    // Line-item rows: every line item with lines in the month, whether or not the master knows it.
    void addLineItems(sql::Connection& conn, const QDate& S, const QDate& E)
    {
        // Holds positions, not pointers, because rows grows while it is filled and may move its
        // elements.
        QHash<QString, size_t> rowOfItem;
        // The flagged lines are excluded inside the sums, not in the WHERE clause, so a group made
        // up of them still comes back, with null sums. MAX(S.SAIMOKU_ID) is null where the join
        // found no master row; that is the test for an unknown line item below.
        sql::Query q(conn, QStringLiteral("SELECT D.KOJI_ID, D.SAIMOKU_ID, MAX(D.KAMOKU_ID), MAX(D.HOJO_KAMOKU_ID),"
                                          " SUM(CASE WHEN D.SYOKEI_FLG IS NULL THEN D.KINGAKU END),"
                                          " SUM(CASE WHEN D.SYOKEI_FLG IS NULL THEN D.KINGAKU_KOMI END),"
                                          " MAX(S.SAIMOKU_ID), MAX(S.SAIMOKU_CD), MAX(S.SAIMOKU_NAME), MAX(S.KAMOKU_ID),"
                                          " MAX(S.HOJO_KAMOKU_ID)"
                                          " FROM T_DENPYO D LEFT JOIN T_SAIMOKU S ON S.SAIMOKU_ID = D.SAIMOKU_ID"
                                          " WHERE D.SYUKEI_DATE >= :S_DATE AND D.SYUKEI_DATE < :E_NEXT"
                                          " GROUP BY D.KOJI_ID, D.SAIMOKU_ID"));
        openMonth(q, S, E);
        while (q.next()) {
            // Lines without a line item yield an empty key and share one row.
            const QString item = text(q.value(1));
            auto it = rowOfItem.find(item);
            if (it == rowOfItem.end()) {
                StatementRow r;
                sizeCells(r, columns);
                r.saimokuId = item;
                // For a known line item the account and sub-account come from the master, not from
                // the lines booked on it.
                if (!text(q.value(6)).isEmpty()) {
                    names.describe(r, text(q.value(9)), text(q.value(10)));
                    r.saimokuCd = text(q.value(7));
                    r.saimokuName = text(q.value(8));
                } else {
                    // Lines on a line item the master lacks keep their own row, so the month adds up.
                    names.describe(r, text(q.value(2)), text(q.value(3)));
                    r.saimokuCd = item;
                    r.saimokuName = item.isEmpty() ? QStringLiteral("（摘要なし）") : QStringLiteral("（未登録の摘要）");
                }
                it = rowOfItem.insert(item, rows.size());
                rows.push_back(std::move(r));
            }
            const auto col = column.constFind(text(q.value(0)));
            // A project outside the selected columns adds nothing. If both sums are null the cell
            // also stays null, so it shows as empty and not as 0. The row itself may remain
            // without amounts and is then dropped when writing.
            if (col == column.cend() || (q.isNull(4) && q.isNull(5)))
                continue;
            StatementRow& r = rows[*it];
            // The query already summed by project and line item, so the amount is set and not
            // added.
            r.net[size_t(*col)] = moneyOf(q.value(4));
            r.gross[size_t(*col)] = moneyOf(q.value(5));
        }
    }

    // Payment-discount rows, one per account and sub-account.
    void addDiscounts(sql::Connection& conn, const QDate& S, const QDate& E)
    {
        QHash<QString, size_t> rowOfSub;
        // The sums are negated because a discount lowers the cost: 300 deducted on payment appears
        // as -300.
        sql::Query q(conn, QStringLiteral("SELECT N.KOJI_ID, N.KAMOKU_ID, N.HOJO_KAMOKU_ID, -SUM(N.KESSAI),"
                                          " -SUM(N.KESSAI_KOMI) FROM T_KES_NEBIKI N"
                                          " WHERE N.SYUKEI_DATE >= :S_DATE AND N.SYUKEI_DATE < :E_NEXT"
                                          " GROUP BY N.KOJI_ID, N.KAMOKU_ID, N.HOJO_KAMOKU_ID"));
        openMonth(q, S, E);
        while (q.next()) {
            const auto col = column.constFind(text(q.value(0)));
            // Tested before the row is made, so discounts of projects without a column create no
            // rows.
            if (col == column.cend())
                continue;
            const QString kamoku = text(q.value(1)), hojo = text(q.value(2));
            // The separator keeps pairs apart that would read the same when joined: "1" with "23"
            // and "12" with "3".
            const QString key = kamoku + QLatin1Char('\x1f') + hojo;
            auto it = rowOfSub.find(key);
            if (it == rowOfSub.end()) {
                StatementRow r;
                sizeCells(r, columns);
                r.sortId = 1;
                names.describe(r, kamoku, hojo);
                // A discount has no line item, so the reserved id and code fill those cells. The
                // allocation later looks up its ratio under this id.
                r.saimokuId = TDM_db_syukei::SummaryId;
                r.saimokuCd = TDM_db_syukei::LastCode;
                r.saimokuName = QStringLiteral("支払値引");
                it = rowOfSub.insert(key, rows.size());
                rows.push_back(std::move(r));
            }
            rows[*it].net[size_t(*col)] = moneyOf(q.value(3));
            rows[*it].gross[size_t(*col)] = moneyOf(q.value(4));
        }
    }

    // Account, sub-account code, line-item code; a sub-account's discount row after its line items.
    void sort()
    {
        // CALC_TSUKIBETSU_GENKA closes a group whenever the keys change from one row to the next,
        // so rows of a group have to be adjacent. The sort is stable: rows with equal keys stay in
        // the order they were read.
        std::stable_sort(rows.begin(), rows.end(), [](const StatementRow& a, const StatementRow& b) {
            return std::tie(a.kamokuId, a.hojoCd, a.sortId, a.saimokuCd) < std::tie(b.kamokuId, b.hojoCd, b.sortId, b.saimokuCd);
        });
    }
};

// The monthly statement's dataset, empty, with its project columns.
void makeMonthlyStatement(ClientDataSet& ds, const QList<StatementProject>& projects)
{
    makeStatement(ds,
                  {{QStringLiteral("SORT_ID"), FieldType::Int32},
                   {QStringLiteral("KAMOKU_ID"), FieldType::Text},
                   {QStringLiteral("KAMOKU_NAME"), FieldType::Text},
                   {QStringLiteral("HOJO_KAMOKU_ID"), FieldType::Text},
                   {QStringLiteral("HOJO_KAMOKU_CD"), FieldType::Text},
                   {QStringLiteral("HOJO_KAMOKU_NAME"), FieldType::Text},
                   {QStringLiteral("ANBUN_KAMOKU_ID"), FieldType::Text},
                   {QStringLiteral("SAIMOKU_ID"), FieldType::Text},
                   {QStringLiteral("SAIMOKU_CD"), FieldType::Text},
                   {QStringLiteral("SAIMOKU_NAME"), FieldType::Text}},
                  projects, QStringLiteral(",0"));
}

// The rows with anything booked, in their order.
void writeMonthlyRows(ClientDataSet& ds, const StatementCells& cells, const std::vector<StatementRow>& rows)
{
    for (const StatementRow& r : rows) {
        // Set by rowTotals() even when it returns false; a row with both totals at 0 is passed
        // over here.
        Money kei, keiKomi;
        if (!rowTotals(r, kei, keiKomi))
            continue;
        ds.append();
        ds.fieldByName(QStringLiteral("SORT_ID")).setValue(r.sortId);
        // An empty text leaves the cell null, so a missing sub-account reads as null when the
        // group keys are compared later.
        auto put = [&](const char* name, const QString& v) {
            if (!v.isEmpty())
                ds.fieldByName(QString::fromLatin1(name)).setValue(v);
        };
        put("KAMOKU_ID", r.kamokuId);
        put("KAMOKU_NAME", r.kamokuName);
        put("HOJO_KAMOKU_ID", r.hojoId);
        put("HOJO_KAMOKU_CD", r.hojoCd);
        put("HOJO_KAMOKU_NAME", r.hojoName);
        put("ANBUN_KAMOKU_ID", r.anbunId);
        put("SAIMOKU_ID", r.saimokuId);
        put("SAIMOKU_CD", r.saimokuCd);
        put("SAIMOKU_NAME", r.saimokuName);
        putCells(ds, cells.net, cells.gross, r, kei, keiKomi);
        ds.post();
    }
}

}  // namespace

// --- monthly cost statement

QList<StatementProject> TDM_db_syukei::TSUKI_GENKA_EXEC(const MonthlyCostConditions& c)
{
    // The steps depend on each other: the project list fixes the columns, the rows are read,
    // sorted and written, then common cost is moved, and the summary rows come last. The returned
    // projects are in column order.
    const QDate S = c.firstDay(), E = c.lastDay();
    if (!S.isValid())
        throw DataSetError(QStringLiteral("集計する期間が不正です。"));
    // Created on first use and kept for later runs; as a child of this module it is deleted
    // together with it.
    if (!CDS_TSUKI_GENKA) {
        CDS_TSUKI_GENKA = new ClientDataSet(conn_, this);
        CDS_TSUKI_GENKA->setObjectName(QStringLiteral("CDS_TSUKI_GENKA"));
    }
    CDS_TSUKI_GENKA->close();
    CDS_TMP->close();
    CloseAtEnd closeList{*CDS_TMP};

    QVariantMap params;
    const QString projectSql = monthlyProjectSql(c, params);
    // These complete the map that monthlyProjectSql() began, with the same half-open month that
    // openMonth() binds.
    params.insert(QStringLiteral("S_DATE"), QDateTime(S, QTime(0, 0)));
    params.insert(QStringLiteral("E_NEXT"), QDateTime(E.addDays(1), QTime(0, 0)));
    openProjects(*CDS_TMP, projectSql, params);
    const QList<StatementProject> projects = projectsOf(*CDS_TMP, true);
    QHash<QString, int> column;
    // The position in the list is the column index used for the cells of each StatementRow and for
    // the fields in StatementCells.
    for (int i = 0; i < projects.size(); ++i)
        column.insert(projects[i].kojiId, i);

    const AccountNames names(*conn_);
    MonthlyRows read{names, column, size_t(projects.size()), {}};
    read.addLineItems(*conn_, S, E);
    read.addDiscounts(*conn_, S, E);
    read.sort();

    ClientDataSet& ds = *CDS_TSUKI_GENKA;
    makeMonthlyStatement(ds, projects);
    // Lives until the function returns, so display stays held during the allocation and the
    // summary rows as well, and the first row becomes current after the filter is set.
    const StatementCells cells(ds, projects);
    writeMonthlyRows(ds, cells, read.rows);
    // Must come before the summary rows: they add up the project cells, and walking them here
    // would allocate the sums a second time. The project list has to be still open, as the
    // allocation reads its flags.
    if (c.share)
        CALC_TSUKIBETSU_HAIFU(E.toString(QStringLiteral("yyyy/MM/dd")));
    CALC_TSUKIBETSU_GENKA(ds, !c.taxIncluded);
    if (!c.subAccountTotals) {
        // The sub-account totals are still written and merely hidden, so the rest of the
        // calculation is the same with and without them.
        ds.setFilter(QStringLiteral("SORT_ID <> 3"));
        ds.setFiltered(true);
    }
    return projects;
}

// Moves the common project's amounts to the projects that take part in allocation, row by row
// within the open statement. It does nothing if the statement or the project list is closed, or if
// the list lacks the common project.
void TDM_db_syukei::CALC_TSUKIBETSU_HAIFU(const QString& E_DATE)
{
    ClientDataSet& ds = *CDS_TSUKI_GENKA;
    ClientDataSet& list = *CDS_TMP;
    if (!ds.isActive() || !list.isActive())
        return;
    // The receivers: column projects that take part in allocation.
    QStringList receivers;
    bool common = false;
    for (list.first(); !list.eof(); list.next()) {
        const QString id = list.fieldByName(QStringLiteral("KOJI_ID")).asString();
        // The common project is the source and is therefore not added to the receivers, whatever
        // its flag says.
        if (id == CommonProject)
            common = true;
        else if (list.fieldByName(QStringLiteral("HAIFU_FLG")).asString() == AllocationFlag)
            receivers << id;
    }
    if (!common)
        return;
    // The text must have the form yyyy/MM/dd, as TSUKI_GENKA_EXEC passes it. The date just picks
    // the month, so any day of it would do.
    const QDate d = QDate::fromString(E_DATE, QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        throw DataSetError(QStringLiteral("集計する期間が不正です。"));
    const int m = monthKey(d);

    // One read of the month: hand-set ratios and the allocation basis, the engine's rule.
    RunOptions o;
    // Whether the basis is taken with or without tax follows the module's setting, not the
    // statement's own tax option.
    o.taxIncludedBasis = RunOptions::taxIncluded(HaifuTaxFlg);
    o.withCommon = true;
    o.onlyProject = CommonProject;
    const std::unique_ptr<CostRun> month = CostRun::load(*conn_, MonthRange{m, m}, o);
    const AllocationBasis& basis = month->basis();

    Field& cNet = ds.fieldByName(QStringLiteral("KOJI") + CommonProject);
    Field& cGross = ds.fieldByName(QStringLiteral("KOJI") + CommonProject + QStringLiteral("_KOMI"));
    // In step with receivers, so index i means the same project in both. Looking the fields up
    // once saves building names for each row.
    std::vector<std::pair<Field*, Field*>> to;
    for (const QString& p : receivers)
        to.push_back({&ds.fieldByName(QStringLiteral("KOJI") + p), &ds.fieldByName(QStringLiteral("KOJI") + p + QStringLiteral("_KOMI"))});

    auto money = [](const Field& f) { return f.isNull() ? Money::zero() : Money(f.asDouble()); };
    ds.disableControls();
    struct Enable {
        ClientDataSet& ds;
        ~Enable() { ds.enableControls(); }
    } enable{ds};
    for (ds.first(); !ds.eof(); ds.next()) {
        // The amounts to be shared are read once, before anything is moved. Each share is thus a
        // part of the original: 50 % and 30 % of 1000 give 500 and 300 and leave 200, where
        // working from the remainder would give 150 for the second.
        const Money C = money(cNet), CK = money(cGross);
        if (C.raw() == 0 && CK.raw() == 0)
            continue;
        const QString s = ds.fieldByName(QStringLiteral("SAIMOKU_ID")).asString();
        const int a = prorationAccount(ds.fieldByName(QStringLiteral("ANBUN_KAMOKU_ID")).asString());
        bool moved = false;
        for (qsizetype i = 0; i < receivers.size(); ++i) {
            // The ratio depends on the month, the line item, the proration account and the
            // receiver, so it is looked up again for every row.
            const Ratio r = basis.ratio(m, s, a, receivers[i]);
            if (!r.givesShare())
                continue;
            const Money share = AllocationBasis::share(C, r), shareK = AllocationBasis::share(CK, r);
            // The row is put into edit mode at the first share, so rows without a receiver are
            // neither edited nor posted.
            if (!moved)
                ds.edit();
            moved = true;
            to[i].first->setValue((money(*to[i].first) + share).toDouble());
            to[i].second->setValue((money(*to[i].second) + shareK).toDouble());
            // What is taken off is exactly what the receiver got. The row's total therefore does
            // not change and KEI needs no update, and any rounding difference stays with the
            // common project.
            cNet.setValue((money(cNet) - share).toDouble());
            cGross.setValue((money(cGross) - shareK).toDouble());
        }
        if (moved)
            ds.post();
    }
}

// Inserts the sub-account and account totals between the rows and appends the month's summary
// rows. It needs the rows sorted by account and sub-account and the project cells in their final
// state.
void TDM_db_syukei::CALC_TSUKIBETSU_GENKA(ClientDataSet& ds, bool taxExcluded)
{
    std::vector<Field*> values;
    for (Field* f : ds.fields())
        if (f->type() == FieldType::Double || f->type() == FieldType::Money)
            values.push_back(f);
    const size_t n = values.size();
    // Each field's partner: KOJIp with KOJIp_KOMI, KEI with KEI_KOMI.
    std::vector<int> partner(n, -1);
    QHash<QString, int> byName;
    for (size_t i = 0; i < n; ++i)
        byName.insert(values[i]->name(), int(i));
    for (size_t i = 0; i < n; ++i) {
        const QString& name = values[i]->name();
        // Works in both directions: KEI looks for KEI_KOMI, and KEI_KOMI drops its last five
        // characters to find KEI. A field without a counterpart keeps -1 and is treated below like
        // a with-tax column.
        const QString other = name.endsWith(QStringLiteral("_KOMI")) ? name.chopped(5) : name + QStringLiteral("_KOMI");
        partner[i] = byName.value(other, -1);
    }
    SummarySums sums(values);
    std::vector<Money>& sub = sums.sub;
    std::vector<Money>& account = sums.account;
    std::vector<Money>& grand = sums.grand;

    // The rows are collected before any total is written, so the walk does not run into rows it
    // has added itself. Rows that already carry a summary sort id are ignored.
    std::vector<ClientDataSet::Bookmark> rows;
    for (ds.first(); !ds.eof(); ds.next()) {
        const int sortId = ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
        if (sortId == 0 || sortId == 1)
            rows.push_back(ds.bookmark());
    }

    auto put = [&](bool append, const SummaryGroupKeys* k, int sortId, const QString& caption, const std::vector<Money>& level) {
        sums.put(ds, append, k, sortId, caption, level, SummaryId);
    };
    auto reset = [](std::vector<Money>& v) { std::fill(v.begin(), v.end(), Money::zero()); };
    auto subCaption = [](const SummaryGroupKeys& k) { return QStringLiteral("【%1　計】").arg(k.HOJO_KAMOKU_NAME); };
    auto accountCaption = [](const SummaryGroupKeys& k) { return k.KAMOKU_NAME + QStringLiteral("　計"); };

    // Starting with the keys of the first row keeps that row from closing a group that does not
    // exist yet.
    SummaryGroupKeys prev = SummaryGroupKeys::ofFirst(ds, rows);
    for (const ClientDataSet::Bookmark bm : rows) {
        ds.gotoBookmark(bm);
        const QVariant kamoku = ds.fieldByName(QStringLiteral("KAMOKU_ID")).value();
        const QVariant hojo = ds.fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).value();
        const bool subEnds = hojo != prev.HOJO_KAMOKU_ID, accountEnds = kamoku != prev.KAMOKU_ID;
        // A change is noticed on the first row of the next group, and the totals are written under
        // the keys of the previous one. When both levels end, the sub-account total comes before
        // the account total.
        if (subEnds || accountEnds) {
            if (subEnds) {
                put(false, &prev, 3, subCaption(prev), sub);
                reset(sub);
                // Writing a total moves the cursor, so it returns to the row that was reached. The
                // next total has to go to that place, and the row's own amounts are still to be
                // added.
                ds.gotoBookmark(bm);
            }
            if (accountEnds) {
                put(false, &prev, 4, accountCaption(prev), account);
                reset(account);
                ds.gotoBookmark(bm);
            }
        }
        // Follows the group check, so the current row is counted in the group it opens and not in
        // the one just closed.
        prev = SummaryGroupKeys::of(ds);
        sums.addCurrentRow();
    }
    // No later row closes the last group, so its two totals are appended here.
    if (!rows.empty()) {
        put(true, &prev, 3, subCaption(prev), sub);
        put(true, &prev, 4, accountCaption(prev), account);
    }
    // Without rows there are no keys to copy, but the month's rows are written all the same, with
    // sums of 0.
    const SummaryGroupKeys* last = rows.empty() ? nullptr : &prev;
    if (taxExcluded) {
        put(true, last, 5, QStringLiteral("月　 　　　計"), grand);
        std::vector<Money> tax(n, Money::zero());
        for (size_t i = 0; i < n; ++i) {
            const bool komi = values[i]->name().endsWith(QStringLiteral("_KOMI"));
            // A plain column gets with-tax less without-tax; a with-tax column repeats its month
            // total. For 1000 and 1100, row 5 holds 1000 and 1100, row 6 holds 100 and 1100, and
            // row 7 holds 1100 twice.
            tax[i] = komi || partner[i] < 0 ? grand[i] : grand[size_t(partner[i])] - grand[i];
        }
        put(true, last, 6, QStringLiteral("消　 費　 税"), tax);
    }
    std::vector<Money> withTax(n, Money::zero());
    for (size_t i = 0; i < n; ++i) {
        const bool komi = values[i]->name().endsWith(QStringLiteral("_KOMI"));
        // The plain columns take over their partner's sum, so both columns of a project show the
        // amount with tax. This row is written for either tax setting.
        withTax[i] = komi || partner[i] < 0 ? grand[i] : grand[size_t(partner[i])];
    }
    put(true, last, 7, QStringLiteral("税　込　月　計"), withTax);
}

// --- cost distribution statement

QString TDM_db_syukei::JOKEN_WHERE_MAKE(const DistributionConditions& c, const QString& alias, QVariantMap& params)
{
    // Returns the conditions as a chain of terms, each opening with AND, for appending to an
    // existing WHERE clause; the values go into params. With no condition on, the result is a
    // single space, which is why callers trim it.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString out = QStringLiteral(" ");
    auto term = [&](const Condition& k, const QString& column, bool keepMissing) {
        if (!k.on)
            return;
        // The parameter name depends on the column, not on the alias. Two clauses built from the
        // same conditions for different tables can thus share one parameter map, as in
        // distributionProjectSql().
        out += QStringLiteral("AND ")
             + WhereClause::idTest(a + column, QStringLiteral("J_") + column, k.id, k.negated(), params, keepMissing)
             + QLatin1Char(' ');
    };
    term(c.account, QStringLiteral("KAMOKU_ID"), false);
    term(c.subAccount, QStringLiteral("HOJO_KAMOKU_ID"), false);
    term(c.lineItem, QStringLiteral("SAIMOKU_ID"), false);
    term(c.deliveryPlace, QStringLiteral("NOHINSAKI_ID"), true);
    return out;
}

std::pair<QString, QString> TDM_db_syukei::SAIMOKU_BY_CODE(const QString& code)
{
    sql::Query q(*conn_, QStringLiteral("SELECT SAIMOKU_ID, SAIMOKU_NAME FROM T_SAIMOKU WHERE SAIMOKU_CD = :CD"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("CD"), code);
    q.open();
    // An unknown code gives a pair of empty strings. If several line items carried the code, the
    // first one returned would be taken.
    if (!q.next())
        return {};
    return {text(q.value(0)), text(q.value(1))};
}

namespace {

void bindAll(sql::Query& q, const QVariantMap& params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
}

// The statement's columns: the projects with cost lines in the period (or, with discounts, payment
// discounts), under the conditions; params gets the values to bind.
QString distributionProjectSql(const DistributionConditions& c, bool discounts, QVariantMap& params)
{
    // The caller's map must already hold S_DATE and E_NEXT. Lines are picked by delivery date
    // here, whereas the monthly statement goes by SYUKEI_DATE.
    const QString linesC = TDM_db_syukei::JOKEN_WHERE_MAKE(c, QStringLiteral("D"), params);
    QString sqlText = QStringLiteral(
                          "SELECT K.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, K.KOJI_COLOR FROM T_KOJI K"
                          " WHERE K.KOJI_ID IS NOT NULL AND (EXISTS (SELECT 1 FROM T_DENPYO D WHERE D.KOJI_ID = K.KOJI_ID"
                          " AND D.NOHIN_DATE >= :S_DATE AND D.NOHIN_DATE < :E_NEXT%1)")
                          .arg(linesC.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + linesC.trimmed());
    if (discounts) {
        const QString nebikiC = TDM_db_syukei::JOKEN_WHERE_MAKE(c, QStringLiteral("N"), params);
        // A discount row is dated by its payment header, hence the join on KES_GROUP_ID. The alias
        // is N because K already stands for the project in this query.
        sqlText += QStringLiteral(" OR EXISTS (SELECT 1 FROM T_KES_NEBIKI N JOIN T_KES_MIDASHI M"
                                  " ON M.KES_GROUP_ID = N.KES_GROUP_ID WHERE N.KOJI_ID = K.KOJI_ID"
                                  " AND M.KESSAI_DATE >= :S_DATE AND M.KESSAI_DATE < :E_NEXT%1)")
                       .arg(nebikiC.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + nebikiC.trimmed());
    }
    // Closes the bracket opened before the first EXISTS, which keeps the OR for discounts inside
    // the condition.
    return sqlText + QStringLiteral(") ORDER BY K.KOJI_CD");
}

// The statement's rows: a vendor a row, of the ticked payable kinds, by code.
struct DistributionRows {
    std::vector<StatementRow> rows;
    // Gives positions in rows, which may move its elements while it grows. The total row gets no
    // entry here, so no vendor's amounts can end up in it.
    QHash<QString, size_t> rowOf;  // GYOSYA_ID → row
};

DistributionRows distributionVendors(sql::Connection& conn, const DistributionConditions& c, size_t columns)
{
    // Every vendor of the chosen kinds gets a row, with or without amounts; the empty ones are
    // dropped when the statement is written. With no kind ticked, vendors are not restricted by
    // kind.
    QString where;
    QVariantMap p;
    QStringList kinds;
    for (int i = 0; i < c.payableKinds.size(); ++i) {
        // Each kind has its own parameter: two kinds give (KUBUN = :KUBUN0 OR KUBUN = :KUBUN1),
        // with the values bound and not written into the text.
        const QString param = QStringLiteral("KUBUN%1").arg(i);
        kinds << QStringLiteral("KUBUN = :%1").arg(param);
        p.insert(param, c.payableKinds[i]);
    }
    if (!kinds.isEmpty())
        where = QStringLiteral(" AND (%1)").arg(kinds.join(QStringLiteral(" OR ")));
    sql::Query q(conn, QStringLiteral("SELECT GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S FROM T_GYOSYA"
                                      " WHERE GYOSYA_ID IS NOT NULL%1 ORDER BY GYOSYA_CD")
                           .arg(where));
    q.setReadOnly(true);
    bindAll(q, p);
    q.open();
    DistributionRows out;
    while (q.next()) {
        StatementRow r;
        sizeCells(r, columns);
        r.gyosyaId = text(q.value(0));
        r.saimokuCd = text(q.value(1));    // the vendor code
        r.saimokuName = text(q.value(2));  // the vendor name
        // The size before the row is appended is the position the row will have.
        out.rowOf.insert(r.gyosyaId, out.rows.size());
        out.rows.push_back(std::move(r));
    }
    return out;
}

// The cost lines and (with discounts) the payment discounts of each project and vendor, in their
// cells; the total row gets each column's sums where they are not 0.
void addDistributionAmounts(sql::Connection& conn, const DistributionConditions& c, bool discounts,
                            const QVariantMap& period, const QHash<QString, int>& column, DistributionRows& out,
                            StatementRow& total)
{
    const size_t n = size_t(column.size());
    // Column sums without and with tax, kept apart from the total row because its cells should
    // stay null where the sum is 0.
    std::vector<Money> t(n, Money::zero()), tk(n, Money::zero());
    auto add = [&](sql::Query& q, bool accumulate) {
        while (q.next()) {
            const auto col = column.constFind(text(q.value(0)));
            const auto row = out.rowOf.constFind(text(q.value(1)));
            // Amounts of a vendor or project not shown are skipped before the sums are touched, so
            // the total row agrees with the rows above it.
            if (col == column.cend() || row == out.rowOf.cend())
                continue;
            StatementRow& r = out.rows[*row];
            const size_t i = size_t(*col);
            const Money net = moneyOf(q.value(2)), gross = moneyOf(q.value(3));
            // The cost lines are read first and set the cell; the discounts then add to it. Lines
            // of 1000 and a discount of -50 leave 950, and a cell without lines starts from 0.
            r.net[i] = accumulate ? r.net[i].orZero() + net : net;
            r.gross[i] = accumulate ? r.gross[i].orZero() + gross : gross;
            t[i] += net;
            tk[i] += gross;
        }
    };
    // Without columns there is nothing to place, so neither query is run.
    if (n > 0) {
        QVariantMap p = period;
        const QString linesC = TDM_db_syukei::JOKEN_WHERE_MAKE(c, QStringLiteral("D"), p);
        sql::Query lines(conn, QStringLiteral("SELECT D.KOJI_ID, D.GYOSYA_ID, SUM(D.KINGAKU), SUM(D.KINGAKU_KOMI)"
                                              " FROM T_DENPYO D WHERE D.SYOKEI_FLG IS NULL AND D.NOHIN_DATE >= :S_DATE"
                                              " AND D.NOHIN_DATE < :E_NEXT %1 GROUP BY D.KOJI_ID, D.GYOSYA_ID")
                                   .arg(linesC.trimmed()));
        lines.setReadOnly(true);
        bindAll(lines, p);
        lines.open();
        add(lines, false);
        if (discounts) {
            // Starts again from the period, so the discount query receives its own conditions and
            // dates and none of the values gathered for the lines.
            QVariantMap dp = period;
            const QString nebikiC = TDM_db_syukei::JOKEN_WHERE_MAKE(c, QStringLiteral("K"), dp);
            sql::Query nebiki(conn, QStringLiteral("SELECT K.KOJI_ID, M.GYOSYA_ID, -SUM(K.KESSAI), -SUM(K.KESSAI_KOMI)"
                                                   " FROM T_KES_MIDASHI M JOIN T_KES_NEBIKI K"
                                                   " ON M.KES_GROUP_ID = K.KES_GROUP_ID WHERE M.KESSAI_DATE >= :S_DATE"
                                                   " AND M.KESSAI_DATE < :E_NEXT %1 GROUP BY K.KOJI_ID, M.GYOSYA_ID")
                                        .arg(nebikiC.trimmed()));
            nebiki.setReadOnly(true);
            bindAll(nebiki, dp);
            nebiki.open();
            add(nebiki, true);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (t[i].raw() != 0)
            total.net[i] = t[i];
        if (tk[i].raw() != 0)
            total.gross[i] = tk[i];
    }
}

// The rows with anything booked, and the total row last, into the statement.
void writeDistribution(ClientDataSet& ds, const QList<StatementProject>& projects, const std::vector<StatementRow>& rows)
{
    // Up to four decimals are shown, unlike the whole amounts of the monthly statement. The
    // columns must exist before StatementCells looks up their fields.
    makeStatement(ds,
                  {{QStringLiteral("GYOSYA_ID"), FieldType::Text},
                   {QStringLiteral("GYOSYA_CD"), FieldType::Text},
                   {QStringLiteral("GYOSYA_NAME_S"), FieldType::Text}},
                  projects, QStringLiteral(",0.####"));
    const StatementCells cells(ds, projects);
    for (size_t k = 0; k < rows.size(); ++k) {
        const StatementRow& r = rows[k];
        // The total row is recognised by its position alone, so the caller has to append it last.
        // It is written even when everything is 0.
        const bool isTotal = k + 1 == rows.size();
        Money kei, keiKomi;
        // rowTotals() stands first in the condition so that it also runs for the total row;
        // otherwise that row's KEI and KEI_KOMI would not be worked out.
        if (!rowTotals(r, kei, keiKomi) && !isTotal)
            continue;
        ds.append();
        ds.fieldByName(QStringLiteral("GYOSYA_ID")).setValue(r.gyosyaId);
        if (!r.saimokuCd.isEmpty())
            ds.fieldByName(QStringLiteral("GYOSYA_CD")).setValue(r.saimokuCd);
        if (!r.saimokuName.isEmpty())
            ds.fieldByName(QStringLiteral("GYOSYA_NAME_S")).setValue(r.saimokuName);
        putCells(ds, cells.net, cells.gross, r, kei, keiKomi);
        ds.post();
    }
}

}  // namespace

// Produces the vendor by project statement: the project list gives the columns, the vendors give
// the rows, and the amounts are then placed in the cells. Returns the projects in column order.
QList<StatementProject> TDM_db_syukei::GENKA_HAIBUN_EXEC(const DistributionConditions& c)
{
    if (!c.from.isValid() || !c.to.isValid())
        throw DataSetError(QStringLiteral("集計する期間が不正です。"));
    if (!CDS_GENKA_HAIBUN) {
        CDS_GENKA_HAIBUN = new ClientDataSet(conn_, this);
        CDS_GENKA_HAIBUN->setObjectName(QStringLiteral("CDS_GENKA_HAIBUN"));
    }
    CDS_GENKA_HAIBUN->close();
    CDS_TMP->close();
    CloseAtEnd closeList{*CDS_TMP};
    // Payment discounts carry neither a line item nor a delivery place.
    const bool discounts = c.discounts && !c.lineItem.on && !c.deliveryPlace.on;
    // The last day belongs to the period, so the exclusive bound is the start of the following
    // day.
    const QVariantMap period{{QStringLiteral("S_DATE"), QDateTime(c.from, QTime(0, 0))},
                             {QStringLiteral("E_NEXT"), QDateTime(c.to.addDays(1), QTime(0, 0))}};

    // A copy, because the conditions add their values to it; the plain period is needed again for
    // the amount queries.
    QVariantMap p = period;
    const QString projectSql = distributionProjectSql(c, discounts, p);
    openProjects(*CDS_TMP, projectSql, p);
    const QList<StatementProject> projects = projectsOf(*CDS_TMP, false);
    QHash<QString, int> column;
    for (int i = 0; i < projects.size(); ++i)
        column.insert(projects[i].kojiId, i);

    // The vendor rows are sized by the number of projects, so the project list has to be read
    // before them.
    DistributionRows vendors = distributionVendors(*conn_, c, size_t(projects.size()));
    StatementRow total;
    sizeCells(total, size_t(projects.size()));
    total.gyosyaId = SummaryId;
    total.saimokuCd = LastCode;
    total.saimokuName = QStringLiteral("合　　　　計");
    addDistributionAmounts(*conn_, c, discounts, period, column, vendors, total);
    // Appended after the amounts are in, because it is moved away here and must be the last row
    // for writeDistribution().
    vendors.rows.push_back(std::move(total));
    writeDistribution(*CDS_GENKA_HAIBUN, projects, vendors.rows);
    return projects;
}
