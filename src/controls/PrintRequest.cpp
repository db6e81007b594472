/*
 * Copies the rows of a grid or dataset into a print request or sheet, and holds the pointer to the
 * host that prints it. Cell texts and raw values are kept side by side, both in the order of the
 * dataset's view rows, so one row number serves both. Values are found by field name through
 * fieldNames, which therefore has to be filled in the same order as the value rows. While no host
 * is installed, a placeholder takes its place and only shows a message.
 */
#include "PrintRequest.h"

#include "ListWindow.h"
#include "MessageBox.h"

#include <data/Openers.h>
#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>

using namespace Qt::StringLiterals;

namespace {

// Folds the null known to ValueText and QVariant's own null into one invalid QVariant, so readers
// have a single case to test.
QVariant orNull(const QVariant& x)
{
    return ValueText::isNull(x) || x.isNull() ? QVariant() : x;
}

// The shown rows' values of the fields at `indexes`, in that order (null stays invalid).
QList<QVariantList> shownValues(const ClientDataSet& ds, const QList<int>& indexes)
{
    QList<QVariantList> rows;
    const int n = ds.viewRowCount();
    rows.reserve(n);
    for (int row = 0; row < n; ++row) {
        QVariantList v;
        v.reserve(indexes.size());
        for (int i : indexes)
            v << orNull(ds.cellValue(row, i));
        rows << std::move(v);
    }
    return rows;
}

// Returns a reference so that install() and the Openers entry can assign through it. The pointer
// is not owned: an installed host must live until it is replaced or cleared.
PrintHostOpener*& slot()
{
    static PrintHostOpener* opener = nullptr;
    return opener;
}

[[maybe_unused]] const bool printHostDeclared = [] {
    Openers::declare({QStringLiteral("PrintHostOpener"), [] { return slot() != nullptr; }, [] { slot() = nullptr; }});
    return true;
}();

}  // namespace

PrintRequest PrintRequest::fromGrid(const QString& reportName, const TMultiTitleRxDBGrid& grid)
{
    PrintRequest r;
    r.REPORT_NAME = reportName;
    QList<int> fieldIndexes;
    ClientDataSet* ds = grid.dataSet();
    for (const GridColumn& c : grid.columns()) {
        if (!c.visible)
            continue;
        // Hidden columns are left out of the printed columns and texts, but their fields still
        // reach the request through takeValues().
        r.PRINT_GRID << c;
        const Field* f = ds ? ds->field(c.fieldName) : nullptr;
        // -1 marks a column without a field and keeps the texts aligned with PRINT_GRID: if the
        // second of three columns is unknown to the dataset, the indexes may be 0, -1, 1 and each
        // row gets an empty second cell.
        fieldIndexes << (f ? f->index() : -1);
    }
    // A closed dataset still yields the name and the columns, just no rows.
    if (!ds || !ds->isActive())
        return r;
    for (int row = 0; row < ds->viewRowCount(); ++row) {
        QStringList cells;
        for (int idx : fieldIndexes)
            cells << (idx < 0 ? QString() : ds->cellText(row, idx, true));
        r.rows << cells;
    }
    r.takeValues(*ds);
    return r;
}

void PrintRequest::takeValues(ClientDataSet& ds)
{
    // Cleared before the test for an open dataset, so a closed one leaves nothing of an earlier
    // call behind.
    fieldNames.clear();
    values.clear();
    aggregates.clear();
    if (!ds.isActive())
        return;
    const int n = ds.fieldCount();
    QList<int> indexes;
    for (int i = 0; i < n; ++i) {
        fieldNames << ds.field(i)->name();
        indexes << i;
    }
    values = shownValues(ds, indexes);
    // The dataset's sums, which its aggregates name SUM_ and the field.
    for (int i = 0; i < n; ++i) {
        const Field* f = ds.field(i);
        if (!ValueText::isNumeric(f->type()))
            continue;
        const QString name = u"SUM_"_s + f->name().toUpper();
        // Whether an aggregate exists is found out by asking for it: a numeric field "kingaku"
        // asks for "SUM_KINGAKU". A missing one leaves no entry, while an existing one that is
        // null is entered as an invalid value. Other exceptions pass through to the caller.
        try {
            aggregates.insert(name, orNull(ds.aggregate(name)));
        } catch (const DataSetLogicError&) {
            // no such aggregate
        }
    }
}

PrintRequest::Sheet PrintRequest::Sheet::ofDataSet(ClientDataSet& ds, const QStringList& fields)
{
    Sheet s;
    if (!ds.isActive())
        return s;
    QList<int> indexes;
    if (fields.isEmpty()) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            s.fieldNames << ds.field(i)->name();
            indexes << i;
        }
    } else {
        // The sheet follows the order asked for, and a name the dataset lacks is dropped from
        // names and indexes alike: asking for B, ZZ, A without a field ZZ gives the columns B, A.
        for (const QString& name : fields)
            if (const Field* f = ds.field(name)) {
                s.fieldNames << f->name();
                indexes << f->index();
            }
    }
    s.values = shownValues(ds, indexes);
    return s;
}

PrintRequest::Sheet PrintRequest::Sheet::ofGrid(const TMultiTitleRxDBGrid& grid)
{
    ClientDataSet* ds = grid.dataSet();
    Sheet s = ds ? ofDataSet(*ds) : Sheet{};
    // Unlike fromGrid(), this keeps the hidden columns, so cell i of a row belongs to columns[i]
    // whether or not it is visible.
    s.columns = grid.columns();
    if (!ds || !ds->isActive())
        return s;
    QList<int> fieldIndexes;
    for (const GridColumn& c : s.columns) {
        const Field* f = ds->field(c.fieldName);
        fieldIndexes << (f ? f->index() : -1);
    }
    for (int row = 0; row < ds->viewRowCount(); ++row) {
        QStringList cells;
        for (int idx : fieldIndexes)
            cells << (idx < 0 ? QString() : ds->cellText(row, idx, true));
        s.rows << cells;
    }
    return s;
}

int PrintRequest::Sheet::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fieldNames.size(); ++i)
        if (fieldNames[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PrintRequest::Sheet::value(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    // An unknown field, a row out of range and a null value all answer with an invalid QVariant;
    // fieldIndex() tells the first case apart.
    if (i < 0 || row < 0 || row >= values.size())
        return {};
    return values[row].value(i);
}

int PrintRequest::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fieldNames.size(); ++i)
        if (fieldNames[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PrintRequest::value(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0 || row < 0 || row >= values.size())
        return {};
    return values[row].value(i);
}

void PrintHostOpener::install(PrintHostOpener* opener)
{
    slot() = opener;
}

PrintHostOpener& PrintHostOpener::instance()
{
    static PlaceholderPrintHost placeholder;
    // The slot is read at each call, so a host installed later takes effect at the next one; a
    // reference kept from before would still mean the old host.
    return slot() ? *slot() : placeholder;
}

bool PrintHostOpener::ready(QWidget* parent, const QString& reportName)
{
    // Without a report name the question is whether the host can print at all, with one whether it
    // can print that report. The user has already been told when this returns false, so the caller
    // need only stop.
    if (reportName.isEmpty() ? instance().available() : instance().available(reportName))
        return true;
    Msg::info(ListWindow::printUnavailable(), parent);
    return false;
}

bool PlaceholderPrintHost::print(QWidget* parent, const PrintRequest&)
{
    Msg::info(ListWindow::printUnavailable(), parent);
    return false;
}
