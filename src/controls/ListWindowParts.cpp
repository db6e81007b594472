// ListWindow: the commands its parts carry out (the title sort, the count, the export, the print path
// and the find pop-up).
#include "ListWindow.h"

#include "ListWindowConditions.h"
#include "ListWindowCount.h"
#include "ListWindowExport.h"
#include "ListWindowFind.h"
#include "ListWindowReturn.h"
#include "ListWindowSort.h"
#include "ListWindowTree.h"

#include <dataset/ClientDataSet.h>

// Defined in a source file because the unique_ptr members need the complete part classes to delete
// them.
ListWindow::~ListWindow() = default;

// The parts keep references to the grid, the rows and strings and lists inside decl_, so these
// must outlive them and decl_ must stay in place. conditions_ and tree_ are not made here.
void ListWindow::createParts()
{
    ClientDataSet& rows = *decl_.dataset;
    sort_ = std::make_unique<ListWindowSort>(decl_.sort, rows, decl_.keyField, *RxDBGrid1, SORT_ORDER);
    return_ = std::make_unique<ListWindowReturn>(decl_.refresh, rows, decl_.keyField);
    count_ = std::make_unique<ListWindowCount>(decl_.count, decl_.layout.totals, rows);
    export_ = std::make_unique<ListWindowExport>(ListWindowExport::Parts{*this, *RxDBGrid1, rows, decl_.caption, decl_.commands.importKind});
    print_ = std::make_unique<ListWindowPrint>(decl_.print, ListWindowPrint::Parts{*this, *RxDBGrid1, rows, decl_.keyField});
    // The settings key is a temporary string, so Parts holds it by value, unlike the references
    // into decl_ beside it.
    find_ = std::make_unique<ListWindowFind>(ListWindowFind::Parts{*this, *RxDBGrid1, rows, decl_.keyField, decl_.nameField,
                                                                   decl_.findLabel, settingsGroup() + QStringLiteral("_serch")});
}

QString ListWindow::countText(int n, Count rule)
{
    return ListWindowCount::text(n, rule);
}

// Also called by clearList() with the data set closed, so show() must cope with rows that are not
// open.
void ListWindow::Record_Count()
{
    count_->show(*RxDBGrid1, *SB_COUNT);
}

QLineEdit* ListWindow::totalBox(const QString& field) const
{
    return count_->totalBox(field);
}

// The display position is ignored: the sort goes by field name, which still fits after columns are
// moved.
void ListWindow::titleClicked(int, const QString& fieldName)
{
    sort_->titleClicked(fieldName);
}

// Callers must test for null; firstLoad() and A_EXECSQLExecute() take it as a window without
// conditions.
ConditionDialog* ListWindow::conditionDialog() const
{
    // Made once the window is laid out.
    return conditions_ ? conditions_->dialog() : nullptr;
}

void ListWindow::returnTo(const QVariantList& values)
{
    return_->returnTo(values);
}

GridExport::Heading ListWindow::exportHeading() const
{
    return exportHeading(reportName(), RxDBGrid1);
}

// Dereferences conditions_ without a test, unlike conditionDialog(), so it may be called only once
// the conditions exist.
GridExport::Heading ListWindow::exportHeading(const QString& title, const QWidget* grid) const
{
    return export_->heading(title, grid, conditions_->held());
}

void ListWindow::A_EXCELExecute()
{
    export_->workbook(exportHeading());
}

void ListWindow::A_CSV_OUTExecute()
{
    export_->textFile();
}

void ListWindow::A_PRINTExecute()
{
    printList(decl_.print.caption);
}

void ListWindow::A_P_LABELExecute()
{
    printLabels({});
}

void ListWindow::A_SERCHExecute()
{
    // Needs no test here: run() returns by itself without a name field or with the rows closed.
    find_->run();
}
