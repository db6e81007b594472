/*
 * Keeps the user on the same row while a list is run again. keep() notes the field values before
 * the run, as the run may replace the rows, and locates them afterwards, else goes to the first
 * row.
 */
#include "ListWindowReturn.h"

#include <dataset/ClientDataSet.h>

#include <utility>

ListWindowReturn::ListWindowReturn(const ListDeclaration::Refreshing& declaration, ClientDataSet& rows, const QString& keyField)
    : decl_(declaration), rows_(rows), keyField_(keyField)
{
}

QString ListWindowReturn::fields() const
{
    return decl_.returnTo.isEmpty() ? keyField_ : decl_.returnTo;
}

QVariantList ListWindowReturn::valuesOf(const QString& fields) const
{
    if (fields.isEmpty() || !rows_.isActive() || rows_.isEmpty())
        return {};
    QVariantList values;
    // "A;B" gives the value of A, then of B, matching the field list locate() receives.
    for (const QString& f : fields.split(u';'))
        values << rows_.fieldByName(f).value();
    return values;
}

QVariantList ListWindowReturn::current() const
{
    return valuesOf(fields());
}

void ListWindowReturn::keep(const QString& fields, const std::function<void()>& run)
{
    // Values set beforehand win over the current row and are emptied before the run, so they serve
    // once even if it throws.
    QVariantList values = std::exchange(returnTo_, {});
    if (values.isEmpty())
        values = valuesOf(fields);
    run();
    if (rows_.isActive() && (values.isEmpty() || !rows_.locate(fields, values)))
        rows_.first();
}
