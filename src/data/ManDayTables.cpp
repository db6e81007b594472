/*
 * Builds three man-day tables from daily-report lines: by worker, by day or month, and by project
 * with optional work types. Each routine first settles its value columns in a Grid, then readItems
 * supplies the rows (line items of accounts 420 and 430) and readCells the grouped sums. After
 * that, fill writes the grid into the dataset, has CALC_NINKU work on it, sets the total columns,
 * drops empty rows and applies the level filter. That order matters, because cells are addressed
 * by row and column number and are sized only once both lists are complete. The routines run
 * inside guarded, so a failure there leaves an empty table and not a half-built one.
 */
#include "ManDayTables.h"

#include "DMdb_syukei.h"

#include <sql/Query.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <functional>
#include <vector>

namespace mandays {

namespace {

using namespace Qt::StringLiterals;

// The order is that of the select list in readItems, which copies values by position; change both
// together.
const QStringList kFixedText = {u"KAMOKU_ID"_s,     u"HOJO_KAMOKU_ID"_s,   u"SAIMOKU_ID"_s, u"KAMOKU_NAME"_s,
                                u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s, u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s};

QString text(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// NULL stays null instead of becoming zero, so a cell without bookings stays blank in the table.
Money money(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money::null();
}

// The work-date terms of a line (alias D), bound; the end is taken as the whole day.
QString datesWhere(const WorkDates& w, QVariantMap& p)
{
    if (w.all)
        return {};
    p.insert(u"S_DATE"_s, QDateTime(w.from, QTime(0, 0)));
    // The end is the start of the next day, excluded: with a last day of 31 March, a line stamped
    // 31 March 15:30 still counts. The values only land in p, so the caller has to bind p to each
    // statement that uses the returned text.
    p.insert(u"E_NEXT"_s, QDateTime(w.to.addDays(1), QTime(0, 0)));
    return u" AND D.NOHIN_DATE >= :S_DATE AND D.NOHIN_DATE < :E_NEXT"_s;
}

// One map serves several statements, so names a statement does not contain are skipped. In the
// distribution table, for instance, :KANSEI is in the map but not in the work-type sums.
void bind(sql::Query& q, const QVariantMap& p)
{
    for (auto it = p.begin(); it != p.end(); ++it)
        if (q.paramNames().contains(it.key()))
            q.setParam(it.key(), it.value());
}

struct Item {
    QVariantList fixed;  // kFixedText in order
};

// The table being built: line items × value columns, null where nothing was booked.
struct Grid {
    std::vector<Item> items;
    QHash<QString, int> itemOf;  // SAIMOKU_ID -> row
    QStringList columns;
    QHash<QString, int> columnOf;  // the grouped read's key -> column
    std::vector<std::vector<Money>> cells;

    void addColumn(const QString& key, const QString& field)
    {
        // The size before the append is the new column's index, so columns keep the order in which
        // they were added.
        columnOf.insert(key, int(columns.size()));
        columns << field;
    }
    void add(int item, int column, Money v)
    {
        if (v.isNull())
            return;
        // The first figure replaces the null and later ones add to it, as several groups can fall
        // into one cell, such as two SYUKEI_DATE values of one month.
        Money& c = cells[size_t(item)][size_t(column)];
        c = c.isNull() ? v : c + v;
    }
};

void readItems(sql::Connection& conn, Grid& g)
{
    // Reads every line item of the two accounts, booked or not; the left joins keep those without
    // a sub-account. Rows without figures are dropped later, in fill.
    sql::Query q(conn, u"SELECT S.KAMOKU_ID, S.HOJO_KAMOKU_ID, S.SAIMOKU_ID, K.KAMOKU_NAME, H.HOJO_KAMOKU_CD,"
                       " H.HOJO_KAMOKU_NAME, S.SAIMOKU_CD, S.SAIMOKU_NAME FROM T_SAIMOKU S"
                       " LEFT JOIN T_KAMOKU K ON K.KAMOKU_ID = S.KAMOKU_ID"
                       " LEFT JOIN T_HOJO_KAMOKU H ON H.HOJO_KAMOKU_ID = S.HOJO_KAMOKU_ID"
                       " WHERE S.KAMOKU_ID = :K420 OR S.KAMOKU_ID = :K430"
                       " ORDER BY S.KAMOKU_ID, H.HOJO_KAMOKU_CD, S.SAIMOKU_CD"_s);
    q.setParam(u"K420"_s, u"420"_s);
    q.setParam(u"K430"_s, u"430"_s);
    q.setReadOnly(true);
    q.open();
    while (q.next()) {
        Item it;
        for (int i = 0; i < kFixedText.size(); ++i)
            it.fixed << q.value(i);
        // The row number is taken before the push, so it is the index the item is about to get.
        g.itemOf.insert(text(q.value(2)), int(g.items.size()));
        g.items.push_back(std::move(it));
    }
}

// Runs a grouped read whose columns are: key, SAIMOKU_ID, NINKU, KINGAKU; mapKey turns the key into
// the grid's column key.
void readCells(sql::Connection& conn, Grid& g, const QString& sqlText, const QVariantMap& p, Figure figure,
               const std::function<QString(const QVariant&)>& mapKey = {})
{
    // Discards earlier cells and sizes the table anew, so items and columns must be complete by
    // now. With either list empty the cells still fit the grid and no query is run.
    g.cells.assign(g.items.size(), std::vector<Money>(size_t(g.columns.size()), Money::null()));
    if (g.columns.isEmpty() || g.items.empty())
        return;
    sql::Query q(conn, sqlText);
    bind(q, p);
    q.setReadOnly(true);
    q.open();
    // Both sums are read each time; the chosen figure only decides which result column is used.
    const int valueAt = figure == Figure::ManDays ? 2 : 3;
    while (q.next()) {
        const QString key = mapKey ? mapKey(q.value(0)) : text(q.value(0));
        const auto c = g.columnOf.constFind(key);
        const auto r = g.itemOf.constFind(text(q.value(1)));
        if (c == g.columnOf.cend() || r == g.itemOf.cend())
            continue;  // another account's line item, or a column outside the list
        g.add(*r, *c, money(q.value(valueAt)));
    }
}

void makeTable(ClientDataSet& ds, const QStringList& columns, const QStringList& totals)
{
    // An old filter or index could name fields that are about to go, or hide new rows, so both are
    // cleared before the field definitions are replaced.
    ds.close();
    ds.setFilter(QString());
    ds.setFiltered(false);
    ds.setIndexFieldNames(QString());
    ds.clearFieldDefs();
    ds.addField(FieldDef::inMemory(u"SORT_ID"_s, FieldType::Int32));
    for (const QString& f : kFixedText)
        ds.addField(FieldDef::inMemory(f, FieldType::Text, 200));
    for (const QString& f : columns)
        ds.addField(FieldDef::inMemory(f, FieldType::Double));
    for (const QString& f : totals)
        ds.addField(FieldDef::inMemory(f, FieldType::Double));
    ds.createDataSet();
}

// Switches the attached controls off for its lifetime; the destructor switches them on again when
// an exception leaves the block as well.
struct ControlsOff {
    ClientDataSet& ds;
    explicit ControlsOff(ClientDataSet& d) : ds(d) { ds.disableControls(); }
    ~ControlsOff() { ds.enableControls(); }
};

// Decides a row from its value columns: false drops it (never the grand total), else sets the totals.
using RowTotals = std::function<bool(ClientDataSet& ds, const std::vector<Money>& values, int sortId)>;

// Takes a grid whose cells are sized for its items and columns, and a rowTotals that reads values
// in column order. The field pointers are fetched after makeTable, since that call replaces the
// fields.
void fill(ClientDataSet& ds, const Grid& g, const QStringList& totals, const QString& level, bool subAccountTotals,
          const RowTotals& rowTotals)
{
    makeTable(ds, g.columns, totals);
    std::vector<Field*> fixed, values;
    for (const QString& f : kFixedText)
        fixed.push_back(&ds.fieldByName(f));
    for (const QString& f : g.columns)
        values.push_back(&ds.fieldByName(f));
    Field& sortId = ds.fieldByName(u"SORT_ID"_s);
    for (size_t r = 0; r < g.items.size(); ++r) {
        ds.append();
        // 0 marks a line item row. Rows with another SORT_ID come from CALC_NINKU, which therefore
        // has to run after all items are posted.
        sortId.setValue(0);
        for (size_t i = 0; i < fixed.size(); ++i)
            fixed[i]->setValue(g.items[r].fixed[int(i)]);
        const std::vector<Money>& row = g.cells[r];
        for (size_t c = 0; c < values.size(); ++c)
            if (!row[c].isNull())
                values[c]->setValue(row[c].toDouble());
        ds.post();
    }
    TDM_db_syukei::CALC_NINKU(ds, level);
    // Posts a row still being edited, so that the pass below starts from stored rows.
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();

    std::vector<Money> v(values.size());
    // Values are read back from the dataset because the rows now include those not in the grid.
    // There is no step in the loop head: after a delete the cursor already stands on the following
    // row, and next() there would skip one.
    for (ds.first(); !ds.eof();) {
        for (size_t c = 0; c < values.size(); ++c)
            v[c] = values[c]->isNull() ? Money::zero() : Money(values[c]->asDouble());
        const int s = sortId.asInt();
        ds.edit();
        // rowTotals is called before the test for 5, so the grand total row gets its totals too
        // and stays even when they are zero. The edit is opened beforehand because rowTotals
        // writes fields, and it is cancelled before the row is deleted.
        if (!rowTotals(ds, v, s) && s != 5) {
            ds.cancel();
            ds.deleteRecord();
            continue;
        }
        ds.post();
        ds.next();
    }
    // Applied last, since a filter set earlier would hide rows from the pass above.
    levelFilter(ds, level, subAccountTotals);
    ds.first();
}

// Builds through body; on any failure the table is left open and empty, and the error goes on.
template <class Body>
auto guarded(ClientDataSet& ds, const QStringList& totals, Body body) -> decltype(body())
{
    ControlsOff off(ds);
    try {
        return body();
    } catch (...) {
        // A row left in edit or insert is dropped before the table is closed and rebuilt. The
        // total columns are declared again, so they exist in the empty table as well.
        if (ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert)
            ds.cancel();
        makeTable(ds, {}, totals);
        throw;
    }
}

// Adds the columns from 'from' up to but not including 'to'; an empty range gives zero, not null.
Money sumOf(const std::vector<Money>& v, size_t from, size_t to)
{
    Money t = Money::zero();
    for (size_t i = from; i < to; ++i)
        t += v[i];
    return t;
}

// A zero is written as NULL, so the cell is blank rather than showing 0.
void setIfNonZero(ClientDataSet& ds, const QString& field, Money m)
{
    if (m.raw() != 0)
        ds.fieldByName(field).setValue(m.toDouble());
    else
        ds.fieldByName(field).setValue(QVariant());
}

}  // namespace

// findProject treats these ids as not found, so their codes cannot be chosen there.
bool reservedProject(const QString& kojiId)
{
    return kojiId == u"0000000000"_s || kojiId == u"0000000001"_s || kojiId == u"0000000002"_s;
}

std::pair<QString, QString> findProject(sql::Connection& conn, const QString& code)
{
    // Codes are at most ten characters; a longer text names no project.
    if (code.trimmed().isEmpty() || code.size() > 10)
        return {};
    sql::Query q(conn, u"SELECT KOJI_ID, KOJI_NAME_S FROM T_KOJI WHERE KOJI_CD = :CD"_s);
    q.setParam(u"CD"_s, code);
    q.setReadOnly(true);
    q.open();
    if (!q.next())
        return {};
    const QString id = text(q.value(0));
    if (reservedProject(id))
        return {};
    return {id, text(q.value(1))};
}

QString projectCode(sql::Connection& conn, const QString& kojiId)
{
    sql::Query q(conn, u"SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID = :ID"_s);
    q.setParam(u"ID"_s, kojiId);
    q.setReadOnly(true);
    q.open();
    return q.next() ? text(q.value(0)) : QString();
}

QList<WorkType> workTypesOf(sql::Connection& conn, const QString& kojiId)
{
    QList<WorkType> out;
    sql::Query q(conn, u"SELECT KOSYU_ID, KOSYU_CD, KOSYU_NAME FROM T_KOSYU WHERE KOJI_ID = :ID ORDER BY KOSYU_CD"_s);
    q.setParam(u"ID"_s, kojiId);
    q.setReadOnly(true);
    q.open();
    // The last member, the colour, stays empty here; NINKU_HAIBUN_EXEC fills it from the project.
    while (q.next())
        out << WorkType{text(q.value(0)), text(q.value(1)), text(q.value(2)), kojiId, {}};
    return out;
}

// Only hides rows, nothing is recomputed. The level 補助科目 hides line items (0) and is tested first,
// so subAccountTotals has no effect there; otherwise rows with SORT_ID 3 are hidden unless wanted.
void levelFilter(ClientDataSet& ds, const QString& level, bool subAccountTotals)
{
    if (!ds.isActive())
        return;
    if (level == u"補助科目"_s) {
        ds.setFilter(u"SORT_ID <> 0"_s);
        ds.setFiltered(true);
    } else if (!subAccountTotals) {
        ds.setFilter(u"SORT_ID <> 3"_s);
        ds.setFiltered(true);
    } else {
        ds.setFiltered(false);
        ds.setFilter(QString());
    }
}

// --- 人工表

QList<Worker> NINKU_EXEC(ClientDataSet& ds, const WorkerConditions& c)
{
    const QStringList totals = {u"GYOSYA_KEI"_s, u"SYAIN_KEI"_s, u"KEI"_s};
    return guarded(ds, totals, [&] {
        sql::Connection& conn = *ds.connection();
        QVariantMap p;
        p.insert(u"KOJI_ID"_s, c.kojiId);
        p.insert(u"NIPPO"_s, u"1"_s);
        // The same condition picks the workers and sums their figures, so both reads work on the
        // same lines.
        QString where = u" D.KOJI_ID = :KOJI_ID AND D.NIPPO_FLG = :NIPPO"_s + datesWhere(c.dates, p);
        if (!c.kosyuId.isEmpty()) {
            where += u" AND D.KOSYU_ID = :KOSYU_ID"_s;
            p.insert(u"KOSYU_ID"_s, c.kosyuId);
        }

        QList<Worker> workers;
        {
            sql::Query q(conn, u"SELECT G.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, G.SYAIN_FLG FROM T_GYOSYA G"
                               " WHERE EXISTS (SELECT 1 FROM T_DENPYO D WHERE D.GYOSYA_ID = G.GYOSYA_ID AND"_s +
                                   where + u") ORDER BY G.GYOSYA_CD"_s);
            bind(q, p);
            q.setReadOnly(true);
            q.open();
            // By the flag, then the code: a worker whose flag is neither "0" nor "1" (none stored)
            // comes first; its figures count with the outside workers' (its field is a "G:" one) but
            // it gets no column of its own.
            QList<Worker> unflagged, outside, employees;
            while (q.next()) {
                const QString flag = text(q.value(3));
                Worker w;
                w.id = text(q.value(0));
                w.cd = text(q.value(1));
                w.name = text(q.value(2));
                w.employee = flag == u"1"_s;
                w.column = flag == u"0"_s || w.employee;
                (w.employee ? employees : (w.column ? outside : unflagged)) << w;
            }
            workers = unflagged + outside + employees;
        }
        Grid g;
        QSet<QString> used;
        for (Worker& w : workers) {
            // The prefix keeps an employee and an outside worker with the same code apart, as
            // "S:12" and "G:12". Figures are matched by worker id, so the field name has no part
            // in it.
            w.field = (w.employee ? u"S:"_s : u"G:"_s) + w.cd;
            if (used.contains(w.field))
                w.field += u"#"_s + w.id;  // two workers under one code stay apart
            used.insert(w.field);
            g.addColumn(w.id, w.field);
        }
        readItems(conn, g);
        readCells(conn, g,
                  u"SELECT D.GYOSYA_ID, D.SAIMOKU_ID, SUM(D.NINKU), SUM(D.KINGAKU) FROM T_DENPYO D WHERE"_s + where +
                      u" GROUP BY D.GYOSYA_ID, D.SAIMOKU_ID"_s,
                  p, c.figure);
        // The list is ordered with employees last, so this count is the index where their columns
        // begin. With one unflagged, two outside and three employed workers it is 3: columns 0 to
        // 2 make GYOSYA_KEI, 3 to 5 SYAIN_KEI. It has to be taken before removeIf shortens the
        // list.
        size_t outsideCount = 0;
        for (const Worker& w : workers)
            outsideCount += w.employee ? 0 : 1;
        // The grid's columns: the workers without one stay out of the answer.
        workers.removeIf([](const Worker& w) { return !w.column; });
        fill(ds, g, totals, c.level, c.subAccountTotals,
             [outsideCount](ClientDataSet& d, const std::vector<Money>& v, int) {
                 const Money G = sumOf(v, 0, outsideCount), S = sumOf(v, outsideCount, v.size());
                 // The test is on the sum, so a row whose figures cancel out is dropped as well.
                 if ((G + S).raw() == 0)
                     return false;
                 setIfNonZero(d, u"SYAIN_KEI"_s, S);
                 setIfNonZero(d, u"GYOSYA_KEI"_s, G);
                 setIfNonZero(d, u"KEI"_s, G + S);
                 return true;
             });
        return workers;
    });
}

// --- 人工推移表

QString trendField(const QDate& d)
{
    return u"D"_s + d.toString(u"yyyyMMdd"_s);
}

// The year stands only where it changes: December 2024 to February 2025 give "2024年;12月",
// "2025年;1月" and ";2月". The semicolon is there in either case, so a title splits into the same two
// parts.
QStringList trendTitles(const QList<QDate>& columns, bool daily)
{
    QStringList out;
    int year = -1;
    for (const QDate& d : columns) {
        const QString y = d.year() != year ? QString::number(d.year()) + u"年"_s : QString();
        year = d.year();
        out << y + u";"_s +
                   (daily ? u"%1/%2"_s.arg(d.month()).arg(d.day()) : QString::number(d.month()) + u"月"_s);
    }
    return out;
}

TrendResult NINKU_SUII_EXEC(ClientDataSet& ds, const TrendConditions& c)
{
    const QStringList totals = {u"KEI"_s};
    sql::Connection& conn = *ds.connection();
    QVariantMap p;
    p.insert(u"KOJI_ID"_s, c.kojiId);
    p.insert(u"NIPPO"_s, u"1"_s);
    QString where = u" D.KOJI_ID = :KOJI_ID AND D.NIPPO_FLG = :NIPPO"_s;
    if (!c.kosyuId.isEmpty()) {
        where += u" AND D.KOSYU_ID = :KOSYU_ID"_s;
        p.insert(u"KOSYU_ID"_s, c.kosyuId);
    }
    // The month of a line is its SYUKEI_DATE, its day the date of NOHIN_DATE.
    const QString key = c.daily ? u"CAST(D.NOHIN_DATE AS DATE)"_s : u"D.SYUKEI_DATE"_s;
    const QString grouped = u"SELECT "_s + key + u", D.SAIMOKU_ID, SUM(D.NINKU), SUM(D.KINGAKU) FROM T_DENPYO D WHERE"_s +
                            where + u" AND "_s + key + u" IS NOT NULL GROUP BY "_s + key + u", D.SAIMOKU_ID"_s;
    // Maps a date to its column: itself in a daily table, else the last day of its month, so 10
    // February 2024 becomes 29 February.
    auto bucket = [&c](const QDate& d) {
        return c.daily ? d : QDate(d.year(), d.month(), d.daysInMonth());
    };

    // The span first: a refused daily table leaves the shown one alone.
    QDate S, E;
    {
        sql::Query q(conn, u"SELECT MIN("_s + key + u"), MAX("_s + key + u") FROM T_DENPYO D WHERE"_s + where);
        bind(q, p);
        q.setReadOnly(true);
        q.open();
        if (q.next()) {
            S = q.value(0).toDate();
            E = q.value(1).toDate();
        }
    }
    TrendResult r;
    // daysTo does not count the first day, so a span of exactly MaxDailySpan is accepted and gives
    // one column more than that number.
    if (S.isValid() && E.isValid() && c.daily && S.daysTo(E) > MaxDailySpan) {
        r.tooLong = true;
        return r;
    }
    return guarded(ds, totals, [&] {
        Grid g;
        if (S.isValid() && E.isValid()) {
            // Days or months without bookings get a column too. The monthly step goes from a
            // month's end to the next day and on to that month's end: 31 January, 1 February, 29
            // February 2024. Without any lines both dates are invalid and the table has no value
            // columns.
            for (QDate d = bucket(S); d <= bucket(E); d = c.daily ? d.addDays(1) : bucket(d.addDays(1))) {
                r.columns << d;
                g.addColumn(d.toString(Qt::ISODate), trendField(d));
            }
        }
        readItems(conn, g);
        // The key passes through the same bucket and ISO format as the columns; otherwise a
        // month's dates would not find their column.
        readCells(conn, g, grouped, p, c.figure,
                  [&bucket](const QVariant& v) { return bucket(v.toDate()).toString(Qt::ISODate); });
        fill(ds, g, totals, c.level, c.subAccountTotals, [](ClientDataSet& d, const std::vector<Money>& v, int) {
            const Money T = sumOf(v, 0, v.size());
            if (T.raw() == 0)
                return false;
            d.fieldByName(u"KEI"_s).setValue(T.toDouble());
            return true;
        });
        return r;
    });
}

// --- 人工配分表

DistributionResult NINKU_HAIBUN_EXEC(ClientDataSet& ds, const DistributionConditions& c)
{
    const QStringList totals = {u"KEI"_s};
    return guarded(ds, totals, [&] {
        sql::Connection& conn = *ds.connection();
        QVariantMap p;
        p.insert(u"NIPPO"_s, u"1"_s);
        const QString dates = datesWhere(c.dates, p);
        QString projects;  // terms on T_KOJI K
        using P = DistributionConditions::Projects;
        // The terms use the alias K, so each statement that takes this text must have T_KOJI under
        // that name. Any other choice leaves the text empty and takes projects in every state.
        // KOKI_E is bounded like the work dates, with the last day included.
        if (c.projects == P::Completed) {
            projects = u" AND K.KANSEI = :KANSEI AND K.KOKI_E >= :K_S AND K.KOKI_E < :K_E_NEXT"_s;
            p.insert(u"KANSEI"_s, u"完成"_s);
            p.insert(u"K_S"_s, QDateTime(c.completedFrom, QTime(0, 0)));
            p.insert(u"K_E_NEXT"_s, QDateTime(c.completedTo.addDays(1), QTime(0, 0)));
        } else if (c.projects == P::InProgress) {
            projects = u" AND K.KANSEI = :MISEI"_s;
            p.insert(u"MISEI"_s, u"未成"_s);
        }

        DistributionResult r;
        {
            sql::Query q(conn, u"SELECT K.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, K.KOJI_COLOR FROM T_KOJI K"
                               " WHERE K.KOJI_ID IS NOT NULL"_s + projects +
                                   u" AND EXISTS (SELECT 1 FROM T_DENPYO D WHERE D.KOJI_ID = K.KOJI_ID"
                                   " AND D.NIPPO_FLG = :NIPPO"_s + dates + u") ORDER BY K.KOJI_CD"_s);
            bind(q, p);
            q.setReadOnly(true);
            q.open();
            while (q.next())
                r.projects << Project{text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3))};
        }
        QHash<QString, int> projectAt;
        for (int i = 0; i < r.projects.size(); ++i)
            projectAt.insert(r.projects[i].id, i);
        if (c.workTypes && !r.projects.isEmpty()) {
            sql::Query q(conn, u"SELECT S.KOSYU_ID, S.KOSYU_CD, S.KOSYU_NAME, S.KOJI_ID, K.KOJI_COLOR FROM T_KOSYU S"
                               " JOIN T_KOJI K ON K.KOJI_ID = S.KOJI_ID WHERE S.KOSYU_ID IS NOT NULL"_s + projects +
                                   u" AND EXISTS (SELECT 1 FROM T_DENPYO D WHERE D.KOJI_ID = S.KOJI_ID"
                                   " AND D.KOSYU_ID = S.KOSYU_ID AND D.NIPPO_FLG = :NIPPO"_s + dates +
                                   u") ORDER BY S.KOSYU_CD"_s);
            bind(q, p);
            q.setReadOnly(true);
            q.open();
            while (q.next()) {
                WorkType w{text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3)), text(q.value(4))};
                // Keeps only work types whose project has a column.
                if (projectAt.contains(w.kojiId))
                    r.workTypes << w;
            }
        }

        // Project columns first (their sum is KEI), the work types after them.
        Grid g;
        // The prefixes K and W keep a project and a work type with equal ids apart in the one
        // column index.
        for (const Project& pr : r.projects)
            g.addColumn(u"K"_s + pr.id, pr.field());
        for (const WorkType& w : r.workTypes)
            g.addColumn(u"W"_s + w.id, workTypeField(w.id));
        readItems(conn, g);
        // fill reads a cell row for each item, so the cells must exist even when no project was
        // found and neither read below runs.
        g.cells.assign(g.items.size(), std::vector<Money>(size_t(g.columns.size()), Money::null()));
        if (!r.projects.isEmpty()) {
            // readCells clears the whole table it fills, so each read works on a copy; on g itself
            // the second would wipe the project figures.
            Grid byProject = g;
            readCells(conn, byProject,
                      u"SELECT D.KOJI_ID, D.SAIMOKU_ID, SUM(D.NINKU), SUM(D.KINGAKU) FROM T_DENPYO D"
                      " JOIN T_KOJI K ON K.KOJI_ID = D.KOJI_ID WHERE D.NIPPO_FLG = :NIPPO"_s +
                          dates + projects + u" GROUP BY D.KOJI_ID, D.SAIMOKU_ID"_s,
                      p, c.figure, [](const QVariant& v) { return u"K"_s + text(v); });
            g.cells = std::move(byProject.cells);
        }
        if (!r.workTypes.isEmpty()) {
            Grid byType = g;
            // Has no project terms: sums of work types outside the list find no column and are
            // skipped. Lines without a work type are left out, so a project's work types can add
            // up to less than its own column.
            readCells(conn, byType,
                      u"SELECT D.KOSYU_ID, D.SAIMOKU_ID, SUM(D.NINKU), SUM(D.KINGAKU) FROM T_DENPYO D"
                      " WHERE D.NIPPO_FLG = :NIPPO AND D.KOSYU_ID IS NOT NULL"_s +
                          dates + u" GROUP BY D.KOSYU_ID, D.SAIMOKU_ID"_s,
                      p, c.figure, [](const QVariant& v) { return u"W"_s + text(v); });
            // Takes over only the work-type columns; with two projects and three work types these
            // are columns 2 to 4.
            const size_t from = size_t(r.projects.size());
            for (size_t i = 0; i < g.cells.size(); ++i)
                for (size_t k = from; k < size_t(g.columns.size()); ++k)
                    g.cells[i][k] = byType.cells[i][k];
        }
        const size_t projectCount = size_t(r.projects.size());
        fill(ds, g, totals, c.level, c.subAccountTotals,
             [projectCount](ClientDataSet& d, const std::vector<Money>& v, int) {
                 // Only project columns are summed, because a line with a listed work type appears
                 // in both groups and would count twice. KEI is set before the zero test, which
                 // does no harm, as fill cancels the edit of a dropped row.
                 const Money T = sumOf(v, 0, projectCount);
                 d.fieldByName(u"KEI"_s).setValue(T.toDouble());
                 return T.raw() != 0;
             });
        return r;
    });
}

}  // namespace mandays
