// ListWindow: the title-click sort, descending and ascending in turn, summary rows kept last.
#include "ListWindow.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

namespace {

const QString kAscending = QStringLiteral("昇順");
const QString kDescending = QStringLiteral("降順");

}  // namespace

const QString& ListWindow::sortColumnField()
{
    static const QString f = QStringLiteral("SORT_COLUMN");
    return f;
}

void ListWindow::titleClicked(int, const QString& fieldName)
{
    ClientDataSet& ds = *decl_.dataset;
    if (!ds.isActive() || fieldName.isEmpty())
        return;
    Qt::SortOrder applied = Qt::AscendingOrder;
    {
        DisplaySuspender hold(ds);
        const QString sortField = decl_.sort.fields.value(fieldName, fieldName);
        // Summary rows (subtotal, tax, total) keep their places after the records, by their own order.
        const QString head = decl_.sort.summaryField.isEmpty() ? QString() : decl_.sort.summaryField + QLatin1Char(';');
        ds.setIndexFieldNames(head + sortField + QLatin1Char(';') + decl_.keyField);
        if (SORT_ORDER != kAscending) {
            // Numbered from the row count down in ascending order, the rows show in exact reverse; the
            // summary rows take numbers above every record.
            int n = ds.recordCount();
            int summary = n;
            for (ds.first(); !ds.eof(); ds.next()) {
                // A summary row holds a value there; a numeric kind column counts above 0 (data rows 0).
                bool isSummary = false;
                if (!decl_.sort.summaryField.isEmpty()) {
                    const Field& f = ds.fieldByName(decl_.sort.summaryField);
                    isSummary = !f.isNull() && (f.type() == FieldType::Text ? !f.asString().isEmpty() : f.asDouble() > 0);
                }
                ds.fieldByName(sortColumnField()).setValue(isSummary ? ++summary : n--);
            }
            SORT_ORDER = kAscending;
            ds.setIndexFieldNames(sortColumnField() + QLatin1Char(';') + decl_.keyField);
            applied = Qt::DescendingOrder;
        } else {
            SORT_ORDER = kDescending;
        }
        // The new order is read from its top.
        ds.first();
    }
    RxDBGrid1->setSortMark(fieldName, applied);
    RxDBGrid1->scrollTo(RxDBGrid1->currentIndex());
}
