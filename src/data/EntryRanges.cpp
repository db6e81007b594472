/*
 * Walks the dataset's fields once and sets a typing range on each number field; aggregates,
 * lookups and other types are passed over, and TAX_RITSU gets the percentage range instead of the
 * amount limit.
 */
#include "EntryRanges.h"

#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

namespace entryranges {

void declare(ClientDataSet& ds)
{
    for (Field* f : ds.fields()) {
        const FieldType t = f->type();
        if (f->kind() == FieldKind::Aggregate || f->kind() == FieldKind::Lookup ||
            (t != FieldType::Double && t != FieldType::Money && t != FieldType::Int16 && t != FieldType::Int32 && t != FieldType::Int64))
            continue;
        if (f->name() == u"TAX_RITSU")
            f->setRange(0, 100);
        else
            f->setRange(-AmountLimit, AmountLimit);
    }
}

}  // namespace entryranges
