#pragma once
// The WHERE terms that find a row only while it holds the values it was read with: the update and
// delete of a where-all dataset, and the routines that refuse to write over a row changed meanwhile.
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace RowMatch {

struct Column {
    QString name;    // an identifier from code, never from a user
    QVariant value;  // as read
};

using Params = QList<std::pair<QString, QVariant>>;

// "A = :P0 AND B IS NULL AND C >= :P1 AND C < :P1E": null as IS NULL, a timestamp within the
// millisecond it was read as (the server keeps tenths of one), anything else bound as read, bit for
// bit. The parameters are named prefix + position; params receives them.
QString asRead(const QList<Column>& columns, const QString& prefix, Params& params);

}  // namespace RowMatch
