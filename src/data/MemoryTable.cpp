/*
 * Strips a dataset of its rows, filter, index and fields, then declares in-memory fields one by
 * one; reset has to come before add.
 */
#include "MemoryTable.h"

namespace memorytable {

void reset(ClientDataSet& ds)
{
    ds.close();
    ds.setFilter(QString());
    ds.setFiltered(false);
    ds.setIndexFieldNames(QString());
    ds.clearFieldDefs();
}

Field& add(ClientDataSet& ds, const QString& name, FieldType type, int size, const QString& displayFormat)
{
    FieldDef d = FieldDef::inMemory(name, type, size);
    d.displayFormat = displayFormat;
    return ds.addField(d);
}

}  // namespace memorytable
