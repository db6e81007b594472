#include "MasterTable.h"

#include "DMdb_m.h"

#include <sql/Query.h>

#include <QDebug>

namespace {

// The main module's scratch query, closed again when the scope is left.
class Scratch {
public:
    Scratch()
    {
        if (!DM_db_m)
            throw std::logic_error("master table without the main data module");
        q_ = &DM_db_m->SQLQ_TMP;
        q_->close();
        q_->clearParams();
    }
    ~Scratch() { q_->close(); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    sql::Query* operator->() { return q_; }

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
    QString s = QStringLiteral("SELECT * FROM ") + table + QLatin1Char(' ');
    if (!condition.isEmpty())
        s += QStringLiteral("WHERE ") + condition + QLatin1Char(' ');
    return s + QStringLiteral("ORDER BY ") + (orderBy.isEmpty() ? codeField : orderBy);
}

QString MasterTable::nextId() const
{
    Scratch q;
    q->setSql(QStringLiteral("EXECUTE PROCEDURE ") + idProcedure);
    q->exec();
    const QVariant maxId = q->value(QStringLiteral("MAXID"));
    return TDM_db_m::formatId(maxId.isValid() && !maxId.isNull() ? maxId.toLongLong() + 1 : 1);
}

namespace {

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

int MasterTable::codeWidth(const QString& excludeId) const
{
    Scratch q;
    return int(q.first(QStringLiteral("SELECT MAX(%1) AS MAX_CD").arg(codeField) + numberingRows(*this),
                       numberingParams(*this, excludeId))
                   .toString()
                   .size());
}

int MasterTable::countOthers(const QString& column, const QString& value, const QString& excludeColumn,
                             const QString& excludeValue) const
{
    Scratch q;
    return q.first(QStringLiteral("SELECT COUNT(*) AS SU FROM %1 WHERE %2 = :V AND %3 <> :X").arg(table, column, excludeColumn),
                   {{QStringLiteral("V"), value}, {QStringLiteral("X"), excludeValue}})
        .toInt();
}

QVariant MasterTable::maxOf(const QString& column) const
{
    Scratch q;
    return q.first(QStringLiteral("SELECT MAX(%1) AS MAX_ID FROM %2").arg(column, table));
}

int MasterTable::countUses(const QString& table, const QString& column, const QString& value)
{
    Scratch q;
    return q.first(QStringLiteral("SELECT COUNT(*) AS SU FROM %1 WHERE %2 = :ID").arg(table, column), {{QStringLiteral("ID"), value}})
        .toInt();
}
