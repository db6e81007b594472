#pragma once
// A dataset rebuilt in memory from figures: emptied of its rows, fields, filter and index, given its
// in-memory fields, created, filled row by row with each row's values in one declared order.
#include <dataset/ClientDataSet.h>
#include <dataset/FieldDef.h>

#include <QString>
#include <cstddef>
#include <vector>

namespace memorytable {

// Closes ds and drops its fields, filter and index; the fields are declared again with add().
void reset(ClientDataSet& ds);
// An in-memory field of ds with its display format (none when empty).
Field& add(ClientDataSet& ds, const QString& name, FieldType type, int size = 0, const QString& displayFormat = {});
// The indexes of the fields named, in that order, for filling rows by position.
template <size_t N>
std::vector<int> fieldIndexes(const ClientDataSet& ds, const char* const (&names)[N])
{
    std::vector<int> at;
    at.reserve(N);
    for (const char* name : names)
        at.push_back(ds.fieldByName(QString::fromLatin1(name)).index());
    return at;
}

}  // namespace memorytable
