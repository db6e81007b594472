#include "PrintRequest.h"

#include "ListWindow.h"
#include "MessageBox.h"

#include <data/Openers.h>
#include <dataset/ClientDataSet.h>

namespace {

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
        r.PRINT_GRID << c;
        const Field* f = ds ? ds->field(c.fieldName) : nullptr;
        fieldIndexes << (f ? f->index() : -1);
    }
    if (!ds || !ds->isActive())
        return r;
    for (int row = 0; row < ds->viewRowCount(); ++row) {
        QStringList cells;
        for (int idx : fieldIndexes)
            cells << (idx < 0 ? QString() : ds->cellText(row, idx, true));
        r.rows << cells;
    }
    return r;
}

void PrintHostOpener::install(PrintHostOpener* opener)
{
    slot() = opener;
}

PrintHostOpener& PrintHostOpener::instance()
{
    static PlaceholderPrintHost placeholder;
    return slot() ? *slot() : placeholder;
}

bool PrintHostOpener::ready(QWidget* parent)
{
    if (instance().available())
        return true;
    Msg::info(ListWindow::printUnavailable(), parent);
    return false;
}

bool PlaceholderPrintHost::print(QWidget* parent, const PrintRequest&)
{
    Msg::info(ListWindow::printUnavailable(), parent);
    return false;
}
