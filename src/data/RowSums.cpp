/*
 * Adds up one column of a dataset while a row may still be in edit, and copies line aggregates
 * into a header. Both public sums share one helper, which takes the row in edit from the dataset
 * itself and the others from a clone. Totals are kept as Money throughout, so the range check
 * applies to each partial sum too.
 */
#include "RowSums.h"

namespace rowsums {

namespace {

Money valueOf(const ClientDataSet& row, const QString& column)
{
    const Field& f = row.fieldByName(column);
    return f.isNull() ? Money::zero() : f.asMoney();
}

Money sum(ClientDataSet& ds, const QString& column, const std::function<bool(const ClientDataSet&)>& counts, bool absolute)
{
    auto add = [&](Money total, const ClientDataSet& row) {
        if (counts && !counts(row))
            return total;
        const Money v = valueOf(row, column);
        // Rows of 500 and -300 give 200 plainly and 800 with absolute set.
        return total + (absolute && v < Money::zero() ? -v : v);
    };
    Money total = Money::zero();
    const bool editing = ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
    // The row in edit counts as typed; in the clone it still holds what was posted (an inserted row is
    // not there at all).
    const ClientDataSet::Bookmark self = ds.state() == ClientDataSet::State::Edit ? ds.bookmark() : 0;
    if (editing)
        total = add(total, ds);
    // Walking a clone leaves the cursor of ds on the row in edit.
    auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
    for (walk->first(); !walk->eof(); walk->next())
        if (!self || walk->bookmark() != self)
            total = add(total, *walk);
    return total;
}

}  // namespace

Money sumWithCurrent(ClientDataSet& ds, const QString& column, const std::function<bool(const ClientDataSet&)>& counts)
{
    return sum(ds, column, counts, false);
}

Money absSumWithCurrent(ClientDataSet& ds, const QString& column)
{
    return sum(ds, column, {}, true);
}

void putSums(ClientDataSet& header, ClientDataSet& lines, std::initializer_list<std::pair<const char*, const char*>> sums)
{
    // A header already in edit or insert carries on, and the post below stores its pending values
    // together with the sums.
    if (header.state() == ClientDataSet::State::Browse)
        header.edit();
    for (const auto& [aggregate, field] : sums) {
        const QVariant v = lines.aggregate(QString::fromLatin1(aggregate));
        header.fieldByName(QString::fromLatin1(field)).setValue(v.isValid() && !v.isNull() ? QVariant(v.toDouble()) : QVariant());
    }
    header.post();
}

}  // namespace rowsums
