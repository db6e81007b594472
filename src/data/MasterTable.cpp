/*
 * Turns a master table's names into SQL text and runs it for the screens. The list and search
 * builders only return a statement, while the other methods run theirs at once on the main
 * module's one temporary query, borrowed through Scratch for the length of a call. Each result is
 * copied out before Scratch closes that query, so no caller is left holding an open cursor. Table
 * and column names are spliced into the text, because SQL cannot bind them; the values compared
 * with them go in as parameters.
 */
#include "MasterTable.h"

#include "DMdb_m.h"
#include "SearchText.h"

#include <sql/Query.h>

#include <QDebug>

namespace {

// The main module's scratch query, closed again when the scope is left.
class Scratch {
public:
    // Two Scratch objects must not be alive at once: both would point at the same query, and
    // making the second closes the rows the first is still reading. A method holding one should
    // therefore not call another method here that makes its own.
    Scratch()
    {
        if (!DM_db_m)
            throw std::logic_error("master table without the main data module");
        q_ = &DM_db_m->SQLQ_TMP;
        // The query is shared, so an open result or parameters from its last user may still be on
        // it.
        q_->close();
        q_->clearParams();
    }
    // Runs on an exception too, so a failed statement does not leave the query open.
    ~Scratch() { q_->close(); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    sql::Query* operator->() { return q_; }

    // Gives the first column of the first row, or an invalid QVariant when there is no row.
    // Callers rely on that: toInt() and toLongLong() turn an invalid or null value into 0.
    QVariant first(const QString& sqlText, const QVariantMap& params = {})
    {
        q_->setSql(sqlText);
        q_->clearParams();
        for (auto it = params.begin(); it != params.end(); ++it)
            q_->setParam(it.key(), it.value());
        q_->open();
        return q_->next() ? q_->value(0) : QVariant();
    }

private:
    sql::Query* q_ = nullptr;
};

}  // namespace

QString MasterTable::listStatement(const QString& condition) const
{
    // The condition is inserted as it stands, so its values must be placeholders that the caller
    // binds after setting the text.
    QString s = QStringLiteral("SELECT * FROM ") + table + QLatin1Char(' ');
    if (!condition.isEmpty())
        s += QStringLiteral("WHERE ") + condition + QLatin1Char(' ');
    const QString order = orderBy.isEmpty() ? codeField : orderBy;
    return order.isEmpty() ? s.trimmed() : s + QStringLiteral("ORDER BY ") + order;
}

ListStatement MasterTable::searchStatement(const ListSearch& search) const
{
    ListStatement r;
    QStringList where;
    if (!idField.isEmpty())
        where << idField + QStringLiteral(" IS NOT NULL");
    // Runs on across all terms, so no placeholder name repeats. A first term over two columns
    // takes S1 and S2, and a second over one column takes S3: (A OR B) AND C.
    int n = 0;
    for (const ListSearch::Term& term : search.terms) {
        if (term.text.isEmpty() || term.columns.isEmpty())
            continue;
        // Comes before anything is built from the text, so an unstorable character ends the search
        // with an exception and no statement.
        SearchText::check(term.text);
        const QString pattern = term.match == ListSearch::Match::Prefix ? SearchText::prefixPattern(term.text)
                                                                         : SearchText::containsPattern(term.text);
        // One pattern is bound once per column. The alternatives need their brackets because AND
        // binds tighter than OR in SQL.
        QStringList any;
        for (const QString& column : term.columns) {
            const QString p = QStringLiteral("S%1").arg(++n);
            any << SearchText::like(column, p);
            r.params.insert(p, pattern);
        }
        where << (any.size() == 1 ? any.first() : QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    const QStringList kana = SearchText::kanaInitials(search.kanaTab);
    if (!kana.isEmpty() && !search.kanaColumn.isEmpty()) {
        QStringList any;
        for (int i = 0; i < kana.size(); ++i) {
            // A prefix of its own keeps these names apart from the S1, S2 … of the terms.
            const QString p = QStringLiteral("KANA%1").arg(i + 1);
            any << SearchText::like(search.kanaColumn, p);
            r.params.insert(p, SearchText::prefixPattern(kana.at(i)));
        }
        where << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    r.text = QStringLiteral("SELECT ") + (columns.isEmpty() ? QStringLiteral("*") : columns) + QStringLiteral(" FROM ") + table;
    if (!where.isEmpty())
        r.text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const QString order = orderBy.isEmpty() ? codeField : orderBy;
    if (!order.isEmpty())
        r.text += QStringLiteral(" ORDER BY ") + order;
    return r;
}

QString MasterTable::nextId() const
{
    Scratch q;
    q->setSql(QStringLiteral("EXECUTE PROCEDURE ") + idProcedure);
    q->exec();
    const QVariant maxId = q->value(QStringLiteral("MAXID"));
    // Without a MAXID, as a null or invalid value, numbering starts at 1; a MAXID of 41 gives 42.
    return TDM_db_m::formatId(maxId.isValid() && !maxId.isNull() ? maxId.toLongLong() + 1 : 1);
}

namespace {

// The FROM and WHERE shared by maxCode and codeWidth, so both look at the same rows. Its
// placeholders must stay in step with numberingParams: BUILT_IN appears in both or in neither.
QString numberingRows(const MasterTable& t)
{
    QString where = QStringLiteral(" FROM %1 WHERE %2 <> :ID").arg(t.table, t.idField);
    if (!t.builtInId.isEmpty())
        where += QStringLiteral(" AND %1 <> :BUILT_IN").arg(t.idField);
    return where;
}

QVariantMap numberingParams(const MasterTable& t, const QString& excludeId)
{
    QVariantMap p{{QStringLiteral("ID"), excludeId}};
    if (!t.builtInId.isEmpty())
        p.insert(QStringLiteral("BUILT_IN"), t.builtInId);
    return p;
}

}  // namespace

// The cast makes the comparison numeric: of the codes "9" and "10" text order would pick "9", the
// cast gives 10. With no rows MAX is null, which becomes 0. Any sql::DbError raised here is logged
// and answered with nullopt instead of reaching the caller.
std::optional<qint64> MasterTable::maxCode(const QString& excludeId) const
{
    Scratch q;
    try {
        return q.first(QStringLiteral("SELECT MAX(CAST(%1 AS INTEGER)) AS MAX_CD").arg(codeField) + numberingRows(*this),
                       numberingParams(*this, excludeId))
            .toLongLong();
    } catch (const sql::DbError& e) {
        // A code that is not a whole number makes the cast fail: there is nothing to count on.
        qInfo().noquote() << "code numbering refused:" << e.message();
        return std::nullopt;
    }
}

// No cast here, since leading zeros count towards the width: "0009" and "0012" give "0012", so 4.
// Without rows the text is empty and the width 0.
int MasterTable::codeWidth(const QString& excludeId) const
{
    Scratch q;
    return int(q.first(QStringLiteral("SELECT MAX(%1) AS MAX_CD").arg(codeField) + numberingRows(*this),
                       numberingParams(*this, excludeId))
                   .toString()
                   .size());
}

// A row whose excludeColumn is NULL is not counted, because NULL <> :X is not true in SQL.
int MasterTable::countOthers(const QString& column, const QString& value, const QString& excludeColumn,
                             const QString& excludeValue) const
{
    Scratch q;
    return q.first(QStringLiteral("SELECT COUNT(*) AS SU FROM %1 WHERE %2 = :V AND %3 <> :X").arg(table, column, excludeColumn),
                   {{QStringLiteral("V"), value}, {QStringLiteral("X"), excludeValue}})
        .toInt();
}

int MasterTable::countOthers(const QString& column, const QString& value, const QString& excludeColumn,
                             const QString& excludeValue, const QString& withinColumn, const QVariant& withinValue) const
{
    Scratch q;
    return q.first(QStringLiteral("SELECT COUNT(*) AS SU FROM %1 WHERE %2 = :V AND %3 <> :X AND %4 = :W")
                       .arg(table, column, excludeColumn, withinColumn),
                   {{QStringLiteral("V"), value}, {QStringLiteral("X"), excludeValue}, {QStringLiteral("W"), withinValue}})
        .toInt();
}

int MasterTable::countRows(const QString& statement, const QVariantMap& params)
{
    Scratch q;
    return q.first(statement, params).toInt();
}

// The map's keys are the entries of columns exactly as passed, matched to the result by position.
// Only the first matching row is read, so keyColumn should be unique.
QVariantMap MasterTable::rowOf(const QString& table, const QString& keyColumn, const QVariant& key, const QStringList& columns)
{
    Scratch q;
    q->setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K").arg(columns.join(QStringLiteral(", ")), table, keyColumn));
    q->clearParams();
    q->setParam(QStringLiteral("K"), key);
    q->open();
    QVariantMap row;
    if (q->next())
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), q->value(i));
    return row;
}

QVariant MasterTable::maxOf(const QString& column) const
{
    Scratch q;
    return q.first(QStringLiteral("SELECT MAX(%1) AS MAX_ID FROM %2").arg(column, table));
}

bool MasterTable::isEmpty(const QString& table)
{
    Scratch q;
    // FIRST 1 stops at the first row instead of counting them all. A row yields the constant 1; no
    // row yields an invalid QVariant, which isNull() reports as true.
    return q.first(QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(table), {}).isNull();
}

int MasterTable::countUses(const QString& table, const QString& column, const QString& value)
{
    Scratch q;
    return q.first(QStringLiteral("SELECT COUNT(*) AS SU FROM %1 WHERE %2 = :ID").arg(table, column), {{QStringLiteral("ID"), value}})
        .toInt();
}
