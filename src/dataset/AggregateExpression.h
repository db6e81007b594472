#pragma once
// An aggregate of a dataset: SUM(F) terms joined by + and - ("SUM(KINGAKU) + SUM(TAX)").
// Parsing throws DataSetError.
#include <QList>
#include <QString>

struct AggregateExpression {
    struct Term {
        int sign = 1;
        QString field;
    };
    QList<Term> terms;

    static AggregateExpression parse(const QString& text);
};
