/*
 * Reads text such as "SUM(A) - SUM(B)" term by term into signed field names, and throws as soon as
 * the rest is not a term.
 */
#include "AggregateExpression.h"

#include "DataSetError.h"

#include <QRegularExpression>

AggregateExpression AggregateExpression::parse(const QString& text)
{
    // \G ties a match to pos, so stray text between terms fails instead of being skipped.
    static const QRegularExpression term(QStringLiteral(R"(\G\s*([+\-−])?\s*SUM\s*\(\s*\[?([\p{L}\p{N}_$]+)\]?\s*\)\s*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    AggregateExpression r;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QRegularExpressionMatch m = term.match(text, pos);
        // Only the first term may lack a sign.
        if (!m.hasMatch() || m.capturedLength() == 0 || (!r.terms.isEmpty() && m.captured(1).isEmpty()))
            throw DataSetError(QStringLiteral("集計式「%1」を解釈できません。").arg(text));
        r.terms << Term{m.captured(1) == QLatin1String("+") || m.captured(1).isEmpty() ? 1 : -1, m.captured(2)};
        pos = m.capturedEnd();
    }
    // Reached with an empty text, which never enters the loop.
    if (r.terms.isEmpty())
        throw DataSetError(QStringLiteral("集計式「%1」を解釈できません。").arg(text));
    return r;
}
