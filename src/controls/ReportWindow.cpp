/*
 * Runs a report screen on top of ListWindow: it builds columns and header labels, paints rows,
 * runs the query, prints, exports and drills into other reports. A drill-down goes through one
 * slot shared by the report windows: runDrill() puts the source there, the target's FormActivate()
 * takes it out, and runTakenOver() fetches the hand-over and runs the query, at once or through
 * firstLoad() on a first activation. Query, hand-over and printing each hold a busyRun() token,
 * and FormActivate() drops activations during a run unless they bring a hand-over. After
 * useFrozenGrid() the exports, events and sort marks cover the second grid too.
 */
#include "ReportWindow.h"

#include "ConditionDialog.h"
#include "FrozenGridPair.h"
#include "GridExport.h"
#include "ScreenContext.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScopedValueRollback>
#include <QToolButton>

ReportWindow::ReportWindow(QWidget* parent, Declaration declaration) : ListWindow(parent, std::move(declaration)) {}

// Returns a reference to the one slot, so callers both read and assign it. It is non-null while a
// source waits for its target; whoever takes the hand-over sets it back to null, which tells
// runDrill() that it was taken.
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
        // A flagged column is dropped only when a predicate was passed and refuses the flag; with
        // an empty predicate every declared column stays.
        if (!c.visibleFlag.isEmpty() && visible && !visible(c.visibleFlag))
            continue;
        GridColumn g;
        // In the tax-included mode an amount column X reads the field X_KOMI, while codes and
        // names keep their field. The dataset must therefore offer both fields for each amount
        // column.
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
    // Walking a clone keeps this loop from moving the cursor of the caller's dataset.
    auto walk = kinds.clone(ClientDataSet::CloneMode::KeepView);
    for (walk->first(); !walk->eof(); walk->next()) {
        ReportColumn c;
        // The id becomes part of the field name: prefix "K" and id 3 give the column K3, which the
        // report's dataset has to supply under exactly that name.
        c.field = prefix + walk->fieldByName(idField).asString();
        c.caption = walk->fieldByName(nameField).asString();
        c.width = width;
        c.alignment = Qt::AlignRight;
        c.amount = amount;
        out << c;
    }
    return out;
}

ListWindow::Declaration ReportWindow::report(const QString& form, const QString& caption, ClientDataSet* dataset,
                                             std::function<ConditionDialog*()> conditions)
{
    Declaration d;
    d.form = form;
    d.caption = caption;
    // The ampersand makes A the menu mnemonic, shown in brackets behind the caption.
    d.menuCaption = caption + QStringLiteral("(&A)");
    d.dataset = dataset;
    d.actions = Conditions | Excel | Print | Text;
    d.commands.conditionsCaption = QStringLiteral("集計");
    d.conditions = std::move(conditions);
    d.refresh.mode = Refresh::ExecSql;
    d.refresh.loadOnce = false;
    d.hints.status = QString();
    return d;
}

GridColumn ReportWindow::column(const QString& field, const QString& caption, int width, Qt::Alignment alignment)
{
    return GridColumn{.fieldName = field, .caption = caption, .titleAlignment = Qt::AlignHCenter, .width = width,
                      .alignment = alignment, .readOnly = true};
}

// Matches by field name, so a column the grid does not show now keeps the width it came with.
// After a change of tax mode X and X_KOMI do not match, and such amount columns fall back to their
// declared width.
QList<GridColumn> ReportWindow::keepWidths(QList<GridColumn> columns, const QStringList& fields) const
{
    for (GridColumn& c : columns)
        for (const GridColumn& shown : RxDBGrid1->columns())
            if (shown.fieldName == c.fieldName && (fields.isEmpty() || fields.contains(c.fieldName)))
                c.width = shown.width;
    return columns;
}

std::function<QWidget*(QWidget*)> ReportWindow::headerLine(QList<HeaderLabel> labels, int margin,
                                                            const QString& objectName)
{
    // The labels are moved into the returned function, which can thus run long after the caller's
    // list is gone, and builds a new line of labels for each parent it is given.
    return [labels = std::move(labels), margin, objectName](QWidget* parent) {
        auto* w = new QWidget(parent);
        if (!objectName.isEmpty())
            w->setObjectName(objectName);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(margin, 2, margin, 2);
        // Two passes over the same list, with the stretch added between them: A, B (right), C come
        // out as A, C, stretch, B. The stretch is added even without right labels and keeps the
        // others packed to the left.
        for (const bool right : {false, true}) {
            if (right)
                l->addStretch();
            for (const HeaderLabel& h : labels) {
                if (h.right != right)
                    continue;
                auto* label = new QLabel(h.text, w);
                label->setObjectName(h.name);
                if (h.alignment)
                    label->setAlignment(h.alignment);
                if (h.hidden)
                    label->hide();
                if (h.note) {
                    label->setProperty("headingNote", true);
                    QPalette p = label->palette();
                    p.setColor(QPalette::WindowText, Qt::red);
                    label->setPalette(p);
                }
                l->addWidget(label);
            }
        }
        return w;
    };
}

// Null when the window has no header widget or no label has that name, so callers must check
// before use.
QLabel* ReportWindow::headerLabel(const QString& name) const
{
    QWidget* header = gridHeaderWidget();
    return header ? header->findChild<QLabel*>(name) : nullptr;
}

// Adds a style function that is called per cell and reads the row's values at that moment, so
// colours follow the data without a new call. Its order matters: the total row is settled first
// and returns, then come the selection colour, the tint and the alternation, and last the red
// text, which leaves the background as it is.
void ReportWindow::paintTotals(TotalRows rows)
{
    RxDBGrid1->addCellStyle([this, rows = std::move(rows)](int row, const GridColumn& column, GridCellStyle& st) {
        ClientDataSet& ds = list();
        if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
            return;
        const ProgramSettings& ps = ScreenContext::settings();
        const QColor window = RxDBGrid1->palette().color(QPalette::Base);
        // Stands before the test for the total row, so that Unmarked takes the frame off total
        // rows as well.
        if (rows.current == CurrentRow::Unmarked)
            st.selectionFrame = false;
        if (ds.cellValue(row, ds.fieldByName(rows.sortField).index()).toInt() == rows.totalSort) {
            st.background = ProgramSettings::color(ps.ReadOnlyColor);
            if (rows.current == CurrentRow::FramedButTotal)
                st.selectionFrame = false;
            if (rows.blankOnTotal.contains(column.fieldName))
                st.content = QString();
            if (rows.centredOnTotal.contains(column.fieldName))
                st.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            // Leaving here keeps the selection colour, the tint and the red of negative values off
            // the total row.
            return;
        }
        // The selection colour needs a selected cell and, with markedWhileFocused, the focus too;
        // without the focus the row falls through to its ordinary background.
        const bool marked = st.selected && rows.current != CurrentRow::Unmarked && (!rows.markedWhileFocused || st.focused);
        if (marked)
            st.background = ProgramSettings::color(ps.SelectGridColor);
        else if (rows.tinted.contains(column.fieldName))
            st.background = ProgramSettings::color(ps.GridColor);
        else if (!rows.tinted.isEmpty() || (row + 1) % 2 != 0)
            st.background = window;  // tinted columns beside plain ones: the rows do not alternate
        else
            st.background = ProgramSettings::color(ps.GridColor);
        // Money fields hold their value as a double in the row; either form counts.
        const QVariant v = ds.cellValue(row, ds.fieldByName(column.fieldName).index());
        // Only Money, double, int and 64-bit values are tested, so a text such as "-5" or a null
        // value is not turned red.
        const bool negative = v.metaType() == QMetaType::fromType<Money>()
                                  ? v.value<Money>().raw() < 0
                                  : (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                                     v.typeId() == QMetaType::LongLong) && v.toDouble() < 0;
        if (negative)
            st.text = Qt::red;
    });
}

void ReportWindow::loadCaption(const QString& caption, bool keyed)
{
    A_LOAD->setText(caption);
    // With keyed true the shortcut is left as it is, not set again; a key taken away by an earlier
    // call does not come back.
    if (!keyed)
        A_LOAD->setShortcut(QKeySequence());
    if (auto* b = findChild<QToolButton*>(QStringLiteral("TB_A_LOAD")))
        b->setText(keyed ? caption + QStringLiteral(" ［F2］") : caption);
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
        // Drops every receiver of the signal; otherwise the standard command would run beside the
        // drill-down on each trigger.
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
    // Checked after the row, so that a row that leads nowhere does not bring up the message about
    // missing rights.
    if (!rights.isEmpty() && !hasRight(rights, message))
        return;
    // Must be set before open(), because the target's FormActivate() accepts a source only while
    // its LOAD_FLG is true. The rollback restores the flag on return and on an exception, after
    // which this window no longer counts as a source.
    QScopedValueRollback<bool> loading(LOAD_FLG, true);
    drillSource() = this;
    ReportWindow* target = open();
    // The target takes the hand-over on its activation; one that was already active gets it now.
    if (target && drillSource() == this)
        target->FormActivate();
    drillSource() = nullptr;
}

// Takes the hand-over before runConditions(), so the query sees the source's values; the count and
// the commands follow on the rows it left. The busy token is declared first and so released last,
// after the cursor is restored.
void ReportWindow::runTakenOver(ReportWindow& source)
{
    const auto busy = busyRun();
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
        // Emptied before any loading, so that runDrill() finds the slot changed and does not
        // activate this window a second time.
        drillSource() = nullptr;
        takenFrom_ = source;
        if (state() == State::Shown) {
            // The first activation loads through firstLoad, which takes the hand-over instead of asking.
            drilled_ = true;
            ListWindow::FormActivate();
            return;
        }
        guard([this, source] { runTakenOver(*source); });
        return;
    }
    // Comes after the hand-over branch, so a busy window ignores an ordinary activation but not
    // one that brings a source.
    if (isBusy())
        return;
    ListWindow::FormActivate();
}

void ReportWindow::firstLoad()
{
    // takenFrom_ becomes null when the source is destroyed before this point, and the ordinary
    // first load runs then. Clearing drilled_ first makes the hand-over count once.
    if (drilled_ && takenFrom_) {
        drilled_ = false;
        runTakenOver(*takenFrom_);
        return;
    }
    ListWindow::firstLoad();
}

void ReportWindow::A_EXECSQLExecute()
{
    if (isBusy())
        return;
    const auto busy = busyRun();
    ListWindow::A_EXECSQLExecute();
}

// B4 is the fallback, also when the screen has no settings.
PaperSize ReportWindow::paper(const QString& key) const
{
    const auto s = settings();
    return s && Settings::isA4(*s, key) ? PaperSize::A4 : PaperSize::B4;
}

PrintRequest ReportWindow::printRequest()
{
    return PrintRequest::fromGrid(declaration().caption, *RxDBGrid1);
}

void ReportWindow::A_PRINTExecute()
{
    ClientDataSet& ds = list();
    // A run that found nothing prints only where the report prints its empty page.
    if (isBusy() || !ds.isActive() || (ds.isEmpty() && !declaration().print.empty))
        return;
    const auto busy = busyRun();
    printRows([this] {
        PrintRequest request = printRequest();
        // Set after the virtual printRequest(), so these two replace whatever an override put
        // there.
        request.PRINT_KUBUN = PRINT_KUBUN;
        request.PrintSize = paper();
        return request;
    });
}

FrozenGridPair* ReportWindow::useFrozenGrid()
{
    if (GridPair)
        return GridPair;
    // The pair takes the grid's place in the window's layout and the grid into itself.
    QWidget* holder = RxDBGrid1->parentWidget();
    QLayout* layout = holder ? holder->layout() : nullptr;
    // The placeholder holds the grid's position in the layout while the pair takes the grid over.
    // replaceWidget() returns the layout item of the widget it removed, which then belongs to the
    // caller, hence the deletes.
    auto* placeholder = new QWidget(holder);
    if (layout)
        delete layout->replaceWidget(RxDBGrid1, placeholder);
    GridPair = new FrozenGridPair(RxDBGrid1, holder);
    if (layout)
        delete layout->replaceWidget(placeholder, GridPair);
    delete placeholder;
    RxDBGrid2 = GridPair->scrollGrid();
    // The figures' titles and lines take the same colours as the frozen part beside them.
    RxDBGrid2->applySettings(ScreenContext::settings());
    RxDBGrid2->setTitleSort(false);
    RxDBGrid2->PopupMenu = PM_EDIT;
    // One painting for both halves, whichever the window's and the screen's styles are added to.
    RxDBGrid2->shareCellStyles(*RxDBGrid1);
    // Both are watched because a scroll area receives keys on the widget itself and mouse events
    // on its viewport.
    RxDBGrid2->installEventFilter(this);
    RxDBGrid2->viewport()->installEventFilter(this);
    connect(RxDBGrid2, &TMultiTitleRxDBGrid::titleBtnClick, this, [this](int display, const QString& field) {
        Screen::guard(this, [&] { titleClicked(display, field); });
    });
    return GridPair;
}

void ReportWindow::setFrozenColumns(const QList<GridColumn>& fixed, const QList<GridColumn>& scrolling)
{
    // useFrozenGrid() creates the pair on the first call, which makes GridPair valid for the next
    // line.
    useFrozenGrid()->setColumns(fixed, scrolling);
    GridPair->keepLevel();
}

void ReportWindow::A_EXCELExecute()
{
    if (GridPair)
        GridPair->EXCEL_EXPORT_FIX(exportHeading());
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
        } else if (watched == RxDBGrid2->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            rowGesture();
            return true;
        }
        // Other events go on to the second grid itself and do not pass through the list's filter,
        // which is reached for the remaining objects.
        return false;
    }
    return ListWindow::eventFilter(watched, event);
}

void ReportWindow::titleClicked(int displayIndex, const QString& fieldName)
{
    // The base class sorts first; the mark copied below is the one RxDBGrid1 has afterwards,
    // whichever half was clicked.
    ListWindow::titleClicked(displayIndex, fieldName);
    if (RxDBGrid2)
        RxDBGrid2->setSortMark(RxDBGrid1->sortMarkField(), RxDBGrid1->sortMarkOrder());
}
