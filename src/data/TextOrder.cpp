/*
 * Converts a value once into a byte key, so that sorting many rows repeats only the cheap byte
 * comparison.
 */
#include "TextOrder.h"

#include <platform/Cp932.h>

#include <algorithm>
#include <cstring>

namespace TextOrder {

Key key(const QVariant& v)
{
    Key k;
    if (!v.isValid() || v.isNull())
        return k;
    k.null = false;
    k.bytes = Cp932::encode(v.toString()).bytes;
    qsizetype n = k.bytes.size();
    // No CP932 trail byte equals the ASCII blank, so this cannot cut a double-byte character in
    // half.
    while (n > 0 && k.bytes.at(n - 1) == ' ')
        --n;
    k.bytes.truncate(n);
    return k;
}

int compare(const Key& a, const Key& b)
{
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null ? -1 : 1);
    const qsizetype n = std::min(a.bytes.size(), b.bytes.size());
    // memcmp compares unsigned bytes, so double-byte characters sort after ASCII.
    if (const int c = n > 0 ? std::memcmp(a.bytes.constData(), b.bytes.constData(), size_t(n)) : 0; c != 0)
        return c;
    return a.bytes.size() == b.bytes.size() ? 0 : (a.bytes.size() < b.bytes.size() ? -1 : 1);
}

}  // namespace TextOrder
