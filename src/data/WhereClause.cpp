/*
 * Builds a statement's conditions as SQL text with named parameters. Ids go through idTest(), days
 * and bounds straight to add(), which appends "AND …" to the text and merges the values into the
 * parameters.
 */
#include "WhereClause.h"

using namespace Qt::StringLiterals;

QString WhereClause::idTest(const QString& column, const QString& param, const QString& id, bool negated,
                            QVariantMap& params, bool negatedKeepsEmpty)
{
    // No value is bound here, since the text then names no parameter.
    if (id.isEmpty())
        return column + (negated ? u" IS NOT NULL"_s : u" IS NULL"_s);
    params.insert(param, id);
    const QString test = column + (negated ? u" <> :"_s : u" = :"_s) + param;
    // In SQL a NULL column never passes "<>", so only the added OR keeps those rows; the brackets
    // hold it together among the ANDs around it.
    return negated && negatedKeepsEmpty ? u"("_s + test + u" OR "_s + column + u" IS NULL)"_s : test;
}

WhereClause& WhereClause::id(const QString& column, const QString& param, const QString& id, bool negated)
{
    return add(idTest(column, param, id, negated, s_.params));
}

WhereClause& WhereClause::days(const QString& column, const QString& fromParam, const QString& nextParam,
                               const QDate& from, const QDate& to)
{
    // The whole last day, whatever time a row carries.
    return add(u"%1 >= :%2 AND %1 < :%3"_s.arg(column, fromParam, nextParam),
               {{fromParam, from.startOfDay()}, {nextParam, to.addDays(1).startOfDay()}});
}

WhereClause& WhereClause::bounds(const QString& column, const QString& lowerParam, const QString& upperParam,
                                 std::optional<double> lower, std::optional<double> upper)
{
    if (lower)
        add(u"%1 >= :%2"_s.arg(column, lowerParam), {{lowerParam, *lower}});
    if (upper)
        add(u"%1 <= :%2"_s.arg(column, upperParam), {{upperParam, *upper}});
    return *this;
}

WhereClause& WhereClause::add(const QString& condition, const QVariantMap& values)
{
    // The trailing blank parts this condition from the next "AND".
    s_.text += u"AND "_s + condition + u' ';
    for (auto it = values.begin(); it != values.end(); ++it)
        s_.params.insert(it.key(), it.value());
    return *this;
}
