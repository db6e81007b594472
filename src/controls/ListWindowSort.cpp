#include "ListWindowSort.h"

#include "MultiTitleRxDBGrid.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

#include <utility>

ListWindowSort::ListWindowSort(const ListDeclaration::Sort& declaration, ClientDataSet& rows, const QString& keyField,
                               TMultiTitleRxDBGrid& grid, Next& order)
    : decl_(declaration), rows_(rows), keyField_(keyField), grid_(grid), order_(order)
{
}

QString ListWindowSort::text(Next next)
{
    switch (next) {
    case Next::Descending:
        return QStringLiteral("降順");
    case Next::Ascending:
        return QStringLiteral("昇順");
    case Next::Unset:
        break;
    }
    return {};
}

const QString& ListWindowSort::columnField()
{
    static const QString f = QStringLiteral("SORT_COLUMN");
    return f;
}

void ListWindowSort::prepare(ClientDataSet& rows)
{
    // The descending order is built by numbering the rows in memory.
    if (!rows.field(columnField())) {
        rows.close();
        rows.addField(FieldDef::inMemory(columnField(), FieldType::Int32));
    }
}

bool ListWindowSort::isSummary() const
{
    // A summary row holds a value there; a numeric kind column counts above 0 (data rows 0).
    if (decl_.summaryField.isEmpty())
        return false;
    const Field& f = rows_.fieldByName(decl_.summaryField);
    return !f.isNull() && (f.type() == FieldType::Text ? !f.asString().isEmpty() : f.asDouble() > 0);
}

void ListWindowSort::titleClicked(const QString& fieldName)
{
    ClientDataSet& ds = rows_;
    if (!ds.isActive() || fieldName.isEmpty())
        return;
    Qt::SortOrder applied = Qt::AscendingOrder;
    {
        DisplaySuspender hold(ds);
        const QString sortField = decl_.fields.value(fieldName, fieldName);
        const QString ties = decl_.ties.isEmpty() ? keyField_ : decl_.ties;
        // Summary rows (subtotal, tax, total) keep their places after the records, by their own order.
        const QString head = decl_.summaryField.isEmpty() ? QString() : decl_.summaryField + QLatin1Char(';');
        ds.setIndexFieldNames(head + sortField + QLatin1Char(';') + ties);
        if (order_ != Next::Ascending) {
            // Numbered from the row count down in ascending order, the rows show in exact reverse; the
            // summary rows take numbers above every record, a row sharing the place of the one before
            // it that row's number.
            int n = ds.recordCount() + 1;
            int summary = ds.recordCount();
            bool first = true;
            for (ds.first(); !ds.eof(); ds.next()) {
                if (!isSummary() && (std::exchange(first, false) || !decl_.sharesPlace || !decl_.sharesPlace(ds)))
                    --n;
                ds.fieldByName(columnField()).setValue(isSummary() ? ++summary : n);
            }
            order_ = Next::Ascending;
            ds.setIndexFieldNames(columnField() + QLatin1Char(';') + ties);
            applied = Qt::DescendingOrder;
        } else {
            order_ = Next::Descending;
        }
        // The new order is read from its top.
        ds.first();
    }
    grid_.setSortMark(fieldName, applied);
    grid_.scrollTo(grid_.currentIndex());
}
