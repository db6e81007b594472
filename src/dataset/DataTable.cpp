/*
 * Keeps rows in base order through widely spaced keys, so an insert writes one key and moves no
 * storage. insertIntoTable takes the midpoint between two neighbours; once a gap is used up,
 * renumber spaces the table's rows kOrderStep apart again and the insert is tried once more.
 */
#include "DataTable.h"

#include <algorithm>

std::vector<RowId> DataTable::baseOrder() const
{
    std::vector<RowId> rows;
    rows.reserve(store.size());
    for (RowId r = 0; r < store.size(); ++r)
        if (store.flags(r) & InTable)
            rows.push_back(r);
    if (!storageOrdered)
        std::sort(rows.begin(), rows.end(), [this](RowId a, RowId b) { return store.order(a) < store.order(b); });
    return rows;
}

void DataTable::insertIntoTable(RowId r, RowId before)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Read anew on each pass, since renumber changes it; `before` must be in the table to get
        // a new key.
        const quint64 next = store.order(before);
        quint64 prev = 0;
        for (RowId x = 0; x < store.size(); ++x)
            if ((store.flags(x) & InTable) && store.order(x) < next && store.order(x) > prev)
                prev = store.order(x);
        if (next - prev >= 2) {
            // Before a first row at 16777216 the new key is 8388608. Each further insert before
            // that same row halves the gap, so the 25th needs renumber.
            store.order(r) = prev + (next - prev) / 2;
            store.flags(r) |= InTable;
            storageOrdered = false;
            return;
        }
        renumber();
    }
    qFatal("DataTable: no room in base order");
}

void DataTable::renumber()
{
    const std::vector<RowId> rows = baseOrder();
    quint64 o = 0;
    for (RowId r : rows) {
        o += kOrderStep;
        store.order(r) = o;
    }
    lastOrder = o;
    lastAppended = rows.empty() ? kNoRow : rows.back();
}
