#pragma once
// Text in the order the database's ORDER BY gives it, for rows sorted in memory rather than by the
// database (which sorts whole rows and pays for their width): null first, then the CP932 bytes with
// trailing blanks ignored, a shorter text before a longer one it begins.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace TextOrder {

// A text value as it sorts; null for a null value.
struct Key {
    bool null = true;
    QByteArray bytes;
};
Key key(const QVariant& v);
// <0, 0, >0.
int compare(const Key& a, const Key& b);

}  // namespace TextOrder
