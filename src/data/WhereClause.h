#pragma once
// The AND conditions a list dialog's switches add to a statement's WHERE clause, each value bound. One
// rule per kind of condition, the same for every list: an id resolved from a typed code is compared
// with its column, and a code that resolved to nothing (unknown, or nothing typed) asks for the rows
// without one ("でない": with one); days are whole, the last one to its end; an amount bound left out
// leaves that side open.
#include "Condition.h"
#include "MasterTable.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

class WhereClause {
public:
    // A range of whole days, both ends included.
    struct Days {
        bool on = false;
        QDate from, to;
    };
    // Amount bounds; a missing side is open.
    struct Bounds {
        bool on = false;
        std::optional<double> lower, upper;
    };

    // Appends "AND … " to the statement's text and the values to its parameters.
    explicit WhereClause(ListStatement& statement) : s_(statement) {}

    // The switched-on conditions; one that is off adds nothing.
    // A ticked row's id compared, or the rows without one when its code came to nothing.
    WhereClause& id(const QString& column, const QString& param, const Condition& c)
    {
        return c.on ? id(column, param, c.id, c.negated()) : *this;
    }
    // A ticked row's text (trimmed) compared as the id is: a code or number typed.
    WhereClause& typed(const QString& column, const QString& param, const Condition& c)
    {
        return c.on ? id(column, param, c.text.trimmed(), c.negated()) : *this;
    }
    WhereClause& days(const QString& column, const QString& fromParam, const QString& nextParam, const Days& d)
    {
        return d.on ? days(column, fromParam, nextParam, d.from, d.to) : *this;
    }
    WhereClause& bounds(const QString& column, const QString& lowerParam, const QString& upperParam, const Bounds& b)
    {
        return b.on ? bounds(column, lowerParam, upperParam, b.lower, b.upper) : *this;
    }

    // column = :param (negated: <>); an empty id: column IS NULL (negated: IS NOT NULL).
    WhereClause& id(const QString& column, const QString& param, const QString& id, bool negated);
    // column >= :fromParam AND column < :nextParam, the day after to.
    WhereClause& days(const QString& column, const QString& fromParam, const QString& nextParam, const QDate& from,
                      const QDate& to);
    // column >= :lowerParam and column <= :upperParam, each only when given.
    WhereClause& bounds(const QString& column, const QString& lowerParam, const QString& upperParam,
                        std::optional<double> lower, std::optional<double> upper);
    // A condition of the statement's own, with its values.
    WhereClause& add(const QString& condition, const QVariantMap& values = {});

    // The bare test of id (no "AND"): what id() appends. With negatedKeepsEmpty, "でない" a value also
    // keeps the rows without one.
    static QString idTest(const QString& column, const QString& param, const QString& id, bool negated,
                          QVariantMap& params, bool negatedKeepsEmpty = false);

private:
    ListStatement& s_;
};
