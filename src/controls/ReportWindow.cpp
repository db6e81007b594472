#include "ReportWindow.h"

#include "ConditionDialog.h"
#include "FrozenGridPair.h"
#include "GridExport.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>

#include <QKeyEvent>
#include <QLayout>
#include <QScopedValueRollback>

ReportWindow::ReportWindow(QWidget* parent, Declaration declaration) : ListWindow(parent, std::move(declaration)) {}

ReportWindow::~ReportWindow()
{
    if (drillSource() == this)
        drillSource() = nullptr;
}

ReportWindow*& ReportWindow::drillSource()
{
    static ReportWindow* source = nullptr;
    return source;
}

QList<GridColumn> ReportWindow::A_GRID_INI(const QList<ReportColumn>& declared, bool taxIncluded,
                                           const std::function<bool(const QString&)>& visible)
{
    QList<GridColumn> out;
    for (const ReportColumn& c : declared) {
        if (!c.visibleFlag.isEmpty() && visible && !visible(c.visibleFlag))
            continue;
        GridColumn g;
        g.fieldName = c.amount && taxIncluded ? c.field + QStringLiteral("_KOMI") : c.field;
        g.caption = c.caption;
        g.titleAlignment = Qt::AlignHCenter;
        g.width = c.width;
        g.alignment = c.alignment;
        g.readOnly = true;
        out << g;
    }
    return out;
}

QList<ReportWindow::ReportColumn> ReportWindow::kindColumns(ClientDataSet& kinds, const QString& idField,
                                                             const QString& nameField, const QString& prefix, int width,
                                                             bool amount)
{
    QList<ReportColumn> out;
    if (!kinds.isActive())
        return out;
    auto walk = kinds.clone(ClientDataSet::CloneMode::KeepView);
    for (walk->first(); !walk->eof(); walk->next()) {
        ReportColumn c;
        c.field = prefix + walk->fieldByName(idField).asString();
        c.caption = walk->fieldByName(nameField).asString();
        c.width = width;
        c.alignment = Qt::AlignRight;
        c.amount = amount;
        out << c;
    }
    return out;
}

QAction* ReportWindow::drill(const QString& action, const QString& caption, const QKeySequence& key,
                             const QString& rightsCommand, const QString& message, std::function<ReportWindow*()> open,
                             std::function<bool(const ClientDataSet&)> rowOk)
{
    auto run = [this, open = std::move(open), rightsCommand, message, rowOk = std::move(rowOk)] {
        runDrill(open, rightsCommand, message, rowOk);
    };
    // A standard command of the list (A_LOAD, F2) becomes the drill-down rather than a second one.
    if (QAction* existing = command(action)) {
        QObject::disconnect(existing, &QAction::triggered, nullptr, nullptr);
        connect(existing, &QAction::triggered, this, [this, run] { guard(run); });
        existing->setText(caption);
        existing->setShortcut(key);
        existing->setVisible(true);
        return existing;
    }
    return addAction(action, caption, key, run);
}

void ReportWindow::runDrill(const std::function<ReportWindow*()>& open, const QString& rights, const QString& message,
                            const std::function<bool(const ClientDataSet&)>& rowOk)
{
    ClientDataSet& ds = list();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Summary rows (and what the table refuses, the common cost) lead nowhere; nothing is said.
    if (RxDBGrid1->isSummaryRow() || (rowOk && !rowOk(ds)))
        return;
    if (!rights.isEmpty() && !hasRight(rights, message))
        return;
    QScopedValueRollback<bool> loading(LOAD_FLG, true);
    drillSource() = this;
    ReportWindow* target = open();
    // The target takes the hand-over on its activation; one that was already active gets it now.
    if (target && drillSource() == this)
        target->FormActivate();
    drillSource() = nullptr;
}

void ReportWindow::runTakenOver(ReportWindow& source)
{
    QScopedValueRollback<bool> busy(BUSY_FLG, true);
    takeDrill(source);
    Screen::BusyCursor cursor;
    runConditions();
    Record_Count();
    CommandCheck();
}

void ReportWindow::FormActivate()
{
    ReportWindow* source = drillSource();
    if (source && source != this && source->LOAD_FLG) {
        drillSource() = nullptr;
        takenFrom_ = source;
        if (SHOW_FLG) {
            // The first activation loads through firstLoad, which takes the hand-over instead of asking.
            drilled_ = true;
            ListWindow::FormActivate();
            return;
        }
        guard([this, source] { runTakenOver(*source); });
        return;
    }
    if (BUSY_FLG)
        return;
    ListWindow::FormActivate();
}

void ReportWindow::firstLoad()
{
    if (drilled_ && takenFrom_) {
        drilled_ = false;
        runTakenOver(*takenFrom_);
        return;
    }
    ListWindow::firstLoad();
}

void ReportWindow::A_EXECSQLExecute()
{
    if (BUSY_FLG)
        return;
    QScopedValueRollback<bool> busy(BUSY_FLG, true);
    ListWindow::A_EXECSQLExecute();
}

PrintRequest ReportWindow::printRequest()
{
    return PrintRequest::fromGrid(declaration().caption, *RxDBGrid1);
}

void ReportWindow::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    if (BUSY_FLG || !ds.isActive() || ds.isEmpty())
        return;
    QScopedValueRollback<bool> busy(BUSY_FLG, true);
    const QString keyField = declaration().keyField;
    const QVariant key = keyField.isEmpty() ? QVariant() : ds.fieldByName(keyField).value();
    const int row = ds.recNo();
    {
        Screen::BusyCursor cursor;
        setEnabled(false);
        struct Enable {
            QWidget* w;
            ~Enable() { w->setEnabled(true); }
        } enable{this};
        PrintRequest request = printRequest();
        request.PRINT_KUBUN = PRINT_KUBUN;
        request.PrintSize = PrintSize;
        PrintHostOpener::instance().print(this, request);
    }
    // The host walked the rows; the user's row comes back.
    if (!key.isValid() || !ds.locate(keyField, {key}))
        ds.setRecNo(row);
}

FrozenGridPair* ReportWindow::useFrozenGrid()
{
    if (GridPair)
        return GridPair;
    // The pair takes the grid's place in the window's layout and the grid into itself.
    QWidget* holder = RxDBGrid1->parentWidget();
    QLayout* layout = holder ? holder->layout() : nullptr;
    auto* placeholder = new QWidget(holder);
    if (layout)
        delete layout->replaceWidget(RxDBGrid1, placeholder);
    GridPair = new FrozenGridPair(RxDBGrid1, holder);
    if (layout)
        delete layout->replaceWidget(placeholder, GridPair);
    delete placeholder;
    RxDBGrid2 = GridPair->scrollGrid();
    RxDBGrid2->setTitleSort(false);
    RxDBGrid2->PopupMenu = PM_EDIT;
    RxDBGrid2->OnDrawColumnCell = RxDBGrid1->OnDrawColumnCell;
    RxDBGrid2->installEventFilter(this);
    RxDBGrid2->viewport()->installEventFilter(this);
    connect(RxDBGrid2, &TMultiTitleRxDBGrid::titleBtnClick, this, [this](int display, const QString& field) {
        Screen::guard(this, [&] { titleClicked(display, field); });
    });
    return GridPair;
}

void ReportWindow::setFrozenColumns(const QList<GridColumn>& fixed, const QList<GridColumn>& scrolling)
{
    useFrozenGrid()->setColumns(fixed, scrolling);
    RxDBGrid2->OnDrawColumnCell = RxDBGrid1->OnDrawColumnCell;
    GridPair->keepLevel();
}

void ReportWindow::A_EXCELExecute()
{
    if (GridPair)
        GridPair->EXCEL_EXPORT_FIX();
    else
        ListWindow::A_EXCELExecute();
}

void ReportWindow::A_CSV_OUTExecute()
{
    if (GridPair)
        GridPair->CSV_EXPORT_FIX(declaration().caption);
    else
        ListWindow::A_CSV_OUTExecute();
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (RxDBGrid2 && (watched == RxDBGrid2 || watched == RxDBGrid2->viewport())) {
        if (watched == RxDBGrid2 && event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                rowGesture();
                return true;
            }
            if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)))
                return true;
        } else if (watched == RxDBGrid2->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            rowGesture();
            return true;
        }
        return false;
    }
    return ListWindow::eventFilter(watched, event);
}
