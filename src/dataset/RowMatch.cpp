/*
 * Builds the condition text and its parameter list in step, one term per column; no columns give
 * an empty string.
 */
#include "RowMatch.h"

#include "ValueText.h"

#include <QDateTime>
#include <QStringList>

namespace RowMatch {

QString asRead(const QList<Column>& columns, const QString& prefix, Params& params)
{
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns.at(i);
        const QString p = prefix + QString::number(i);
        // A null takes up its position but adds no parameter: a value, a null and a timestamp give
        // P0, P2 and P2E.
        if (ValueText::isNull(c.value)) {
            parts << c.name + QStringLiteral(" IS NULL");
        } else if (c.value.metaType().id() == QMetaType::QDateTime) {
            parts << QStringLiteral("%1 >= :%2 AND %1 < :%2E").arg(c.name, p);
            params.append({p, c.value});
            params.append({p + QLatin1Char('E'), c.value.toDateTime().addMSecs(1)});
        } else {
            parts << c.name + QStringLiteral(" = :") + p;
            params.append({p, c.value});
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace RowMatch
