/*
 * Holds a dialog's lines in one grid, or in a fixed and a scrolling grid side by side, and runs
 * the line commands around the cursor, the focus and the open cell editors. The constructor builds
 * the grids, then the cell delegates and the key handling that work on them; columns are declared
 * afterwards, prepare() restores the layout once, and open() attaches the dataset and can run
 * again on each load. Keys, delegates and commands share one dataset and one set of declarations.
 * A command that changes the set or order of lines first settles the open editor and the line
 * being typed, then acts on the dataset's current line, and some put the cursor back in its
 * column.
 */
#include "LineGrid.h"

#include "EditDialog.h"
#include "FrozenGridPair.h"
#include "ImeColumnsDialog.h"
#include "KeyHook.h"
#include "LineFooter.h"
#include "MessageBox.h"
#include "ScreenContext.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs inside the initializer list, so a missing dataset throws before commands_ is bound to a
// dereferenced null pointer.
ClientDataSet& required(ClientDataSet* lines)
{
    if (!lines)
        throw std::logic_error("line grid without its dataset");
    return *lines;
}

}  // namespace

// The members are initialized in the order the class declares them: commands_ reads lines_ and
// decl_, so it has to stay declared after both. The declaration argument is moved from, so only
// decl_ may be used in the body.
LineGrid::LineGrid(EditDialog* owner, ClientDataSet* lines, Declaration declaration, QWidget* parent)
    : QObject(owner), owner_(owner), lines_(&required(lines)), decl_(std::move(declaration)), commands_(*lines_, decl_.rules)
{
    // The grids have to exist first: the delegates, the navigation and the key hook below all take
    // them or their names.
    createGrid(parent);
    // The main grid's delegate goes in first and the scrolling one's second; delegateOf() relies
    // on that order.
    for (TMultiTitleRxDBGrid* g : {grid_, scroll_})
        if (g)
            cells_ << new LineDelegate(g, *this, commands_, decl_.shape, columns_);
    // columns_ and skips_ are still empty at this point; column() and skip() fill them later.
    keys_ = new LineNavigation(*this, {grid_, scroll_, decl_.keys, decl_.shape.checkColumn, columns_, skips_, commands_}, this);
    // F4 in the grid runs the picker of its cell, or opens its drop-down list.
    connect(owner_->A_LIST, &QAction::triggered, keys_, &LineNavigation::pickHere);
    // The hook gets a guarded pointer, so its callback yields null once the dialog is destroyed
    // instead of a dangling widget.
    if (DM_keyhook) {
        QStringList names{grid_->objectName()};
        if (scroll_)
            names << scroll_->objectName();
        DM_keyhook->watch([p = QPointer<EditDialog>(owner_)] { return static_cast<QWidget*>(p.data()); }, names);
    }
}

LineGrid::~LineGrid() = default;

void LineGrid::createGrid(QWidget* parent)
{
    // Without a pair scroll_ stays null, which is why the loops over both grids test each pointer.
    if (decl_.shape.frozenPair) {
        pair_ = new FrozenGridPair(parent);
        pair_->setObjectName(decl_.shape.pairName);
        grid_ = pair_->fixedGrid();
        scroll_ = pair_->scrollGrid();
        scroll_->setObjectName(decl_.shape.scrollName);
    } else {
        grid_ = new TMultiTitleRxDBGrid(parent);
    }
    grid_->setObjectName(decl_.shape.name);
    for (TMultiTitleRxDBGrid* g : {grid_, scroll_}) {
        if (!g)
            continue;
        g->setRowSelect(false);
        g->setToolTip(decl_.rules.ownCommands ? QString() : decl_.shape.hint);
        g->setTitleHeight(32);
        g->verticalHeader()->setDefaultSectionSize(decl_.shape.rowHeight);
    }
    // A click on the check column toggles the mark as Enter does there.
    connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        // The click must be on the dataset's current row, because the commands below act on the
        // current line and not on the clicked index. A click on a subtotal row marks its group.
        if (!lines().isActive() || grid_->fieldNameOfLogical(at.column()) != decl_.shape.checkColumn || at.row() != lines().currentRow() ||
            !takes(GridCommand::Checks))
            return;
        owner_->guard([this] { setChecks(commands_.isSubtotal() ? CheckScope::Group : CheckScope::Line, !commands_.isChecked()); });
    });
}

QWidget* LineGrid::widget() const
{
    return pair_ ? static_cast<QWidget*>(pair_) : grid_;
}

// True for either grid itself and for anything inside it, such as a viewport or an open cell
// editor. A null or non-widget object gives false.
bool LineGrid::below(const QObject* o) const
{
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w)
        return false;
    for (const TMultiTitleRxDBGrid* g : {grid_, scroll_})
        if (g && (g == w || g->isAncestorOf(w)))
            return true;
    return false;
}

// The focus within the dialog's window: a dialog run from a cell (the tax-exclusive price, a picker)
// leaves it on the grid, so that what that dialog hands back (F8 there) acts on the cell it came from.
bool LineGrid::hasFocus() const
{
    return owner_->isVisible() && below(owner_->focusWidget());
}

TMultiTitleRxDBGrid* LineGrid::entryGrid() const
{
    if (!scroll_)
        return grid_;
    // One visible, writable fixed column is enough to make the fixed grid the entry grid; a hidden
    // writable one does not count.
    for (int i = 0; i < grid_->columnCount(); ++i)
        if (!grid_->column(i).readOnly && grid_->column(i).visible)
            return grid_;
    return scroll_;
}

TMultiTitleRxDBGrid* LineGrid::activeGrid() const
{
    // With the focus outside both grids the answer is the main grid, so callers get a grid in any
    // case.
    if (scroll_) {
        QWidget* f = owner_->focusWidget();
        if (f && (f == scroll_ || scroll_->isAncestorOf(f)))
            return scroll_;
    }
    return grid_;
}

LineDelegate* LineGrid::delegateOf(const TMultiTitleRxDBGrid* g) const
{
    // With a single grid the list has one entry, so first and last are the same delegate.
    return g == scroll_ ? cells_.last() : cells_.first();
}

QString LineGrid::currentField() const
{
    return activeGrid()->currentFieldName();
}

bool LineGrid::isActiveWindow() const
{
    return owner_->isActiveWindow();
}

bool LineGrid::guard(const std::function<void()>& run)
{
    return owner_->guard(run);
}

bool LineGrid::lineKey(TMultiTitleRxDBGrid* g, QKeyEvent* key)
{
    return keys_->key(g, key);
}

bool LineGrid::isCopySource(int row, const QString& field) const
{
    // The navigation stores the source row plus one: row 4 is kept as 5, and 0 means none. The
    // depth is tested as well because ending a copy resets only the depth and leaves the old
    // source row behind.
    return keys_->copyDepth() >= 1 && row == keys_->copySource() - 1 && field == currentField();
}

// ---- declarations ---------------------------------------------------------------------------------

void LineGrid::column(Column c)
{
    // Each declaration rebuilds the whole column set, so the grid matches the list after any call.
    columns_ << std::move(c);
    buildColumns();
}

void LineGrid::buildColumns()
{
    if (pair_)
        return;  // a pair's columns come from setPairColumns
    QList<GridColumn> cols;
    for (const Column& c : std::as_const(columns_)) {
        GridColumn g;
        g.fieldName = c.field;
        g.caption = c.caption;
        g.titleAlignment = Qt::AlignHCenter;
        g.width = c.width;
        g.alignment = c.alignment;
        // The check column is read-only whatever its declaration says: its mark is toggled by a
        // click or Enter, not typed.
        g.readOnly = c.readOnly || c.field == decl_.shape.checkColumn;
        g.visible = c.visible;
        g.buttonStyle = c.picker ? cbsEllipsis : cbsAuto;
        g.imeMode = imeModeOf(c);
        g.pickList = c.pickList;
        g.dropDownRows = c.dropDownRows;
        cols << g;
    }
    grid_->setColumns(cols);
}

void LineGrid::setPairColumns(const QList<GridColumn>& fixed, const QList<GridColumn>& scrolling)
{
    if (pair_)
        pair_->setColumns(fixed, scrolling);
}

void LineGrid::setPopup(QMenu* menu)
{
    for (TMultiTitleRxDBGrid* g : {grid_, scroll_}) {
        if (!g)
            continue;
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        // Drops the earlier connection, so a second call replaces the menu instead of popping up
        // both.
        disconnect(g, &QWidget::customContextMenuRequested, this, nullptr);
        connect(g, &QWidget::customContextMenuRequested, this, [g, p = QPointer<QMenu>(menu)](const QPoint& at) {
            // For a scroll area the position arrives in viewport coordinates, hence the mapping
            // through the viewport. The menu is held by a guarded pointer and may be gone by now.
            if (p && !g->isEditing() && !p->isEmpty())
                p->popup(g->viewport()->mapToGlobal(at));
        });
    }
}

bool LineGrid::imeOpen(const QString& field) const
{
    return ImeColumnsDialog::isOpen(*owner_->settings(), field);
}

TImeMode LineGrid::imeModeOf(const Column& c) const
{
    switch (c.ime) {
    case Ime::Open:
        return imOpen;
    case Ime::Configurable:
        return imeOpen(c.field) ? imOpen : imClose;
    case Ime::Unchanged:
        return imDontCare;
    case Ime::Closed:
        break;
    }
    return imClose;
}

void LineGrid::applyIme()
{
    for (const Column& c : std::as_const(columns_)) {
        // The lookup gives a display position, while the mode is set by logical column; the two
        // differ once columns have been moved. A negative position means the grid lacks the field.
        const int display = grid_->columnOfField(c.field);
        if (display >= 0)
            ShellServices::setColumnImeMode(grid_, grid_->logicalColumn(display), imeModeOf(c));
    }
}

void LineGrid::chooseIme()
{
    QList<ImeColumnsDialog::Column> configurable;
    for (const Column& c : std::as_const(columns_))
        if (c.ime == Ime::Configurable)
            configurable.append({c.field, c.imeLabel.isEmpty() ? c.caption : c.imeLabel});
    ImeColumnsDialog box(owner_, owner_->settingsGroup(), configurable);
    box.exec();
    if (box.COMMIT_FLG)
        applyIme();
}

// ---- opening, the footer ----------------------------------------------------------------------------

void LineGrid::prepare()
{
    if (prepared_)
        return;
    // Needed because open() calls this on each load: a second pass would rebuild the columns and
    // restore the stored layout over what the user has arranged since.
    prepared_ = true;
    buildColumns();
    // A dialog's one grid kept its layout as "<form>1.grd" before; it is taken over once.
    if (decl_.shape.layoutNumber >= 0)
        grid_->restoreLayout(ScreenContext::settings(), owner_->declaration().form, decl_.shape.layoutNumber,
                             decl_.shape.layoutNumber == 0 ? std::optional<int>(1) : std::nullopt);
    // The scrolling part of a frozen pair keeps no file of its own here: its titles and lines take the
    // program's colours all the same, as the frozen part beside it.
    if (scroll_)
        scroll_->applySettings(ScreenContext::settings());
}

void LineGrid::open()
{
    // A copy depth left from the previous lines would point at rows of the old data.
    keys_->reset();
    prepare();
    if (pair_) {
        // Attached only when it differs, so a reopening keeps the model already in place.
        if (scroll_->dataSet() != lines_)
            pair_->setDataSet(lines_);
    } else if (grid_->dataSet() != lines_) {
        grid_->setDataSet(lines_);
    }
    for (TMultiTitleRxDBGrid* g : {grid_, scroll_}) {
        if (!g || !g->dataSetModel())
            continue;
        // A column entered: a kind column may drop its list.
        if (QItemSelectionModel* cursor = g->selectionModel()) {
            // open() may run again on the same selection model; without this each reopening would
            // add another handler.
            disconnect(cursor, &QItemSelectionModel::currentChanged, this, nullptr);
            connect(cursor, &QItemSelectionModel::currentChanged, this, [this, g](const QModelIndex& now, const QModelIndex& before) {
                // Moving up or down within one column does not count as entering a cell.
                if (now.column() != before.column())
                    keys_->cellEntered(g);
            });
        }
        // A row move its line check refuses (a click, an arrow key): said at once. A refused cell the
        // grid's editor handed over is said by the grid itself, once.
        disconnect(g->dataSetModel(), &DataSetModel::editRefused, this, nullptr);
        connect(g->dataSetModel(), &DataSetModel::editRefused, this, [this, g](const QModelIndex&, const QString& message) {
            if (g->isCommittingCell())
                return;
            // Put off until the event loop runs again, so that no modal box opens in the middle of
            // the refused move. With this object as context the call is dropped if the grid is
            // destroyed first.
            QTimer::singleShot(0, this, [this, message] { Msg::warn(message, nullptr, owner_); });
        });
    }
    // A cell refuses a value by its field's name: a field no module named takes its column's title.
    for (const Column& c : std::as_const(columns_))
        if (const Field* f = lines_->isActive() ? lines_->field(c.field) : nullptr; f && f->caption().isEmpty() && c.field != decl_.shape.checkColumn)
            lines_->setFieldLabel(c.field, c.caption.section(u';', -1));
    // prepare() sets the modes only the first time, so a setting changed between two openings
    // takes effect here.
    applyIme();
    if (footer_)
        footer_->refresh();
    grid_->verticalScrollBar()->setVisible(lines_->isActive() && lines_->recordCount() > 1);
}

void LineGrid::storeLayout() const
{
    // A negative layout number means the grid keeps no layout file. For a pair only the fixed grid
    // is stored.
    if (decl_.shape.layoutNumber >= 0 && ScreenContext::settings().GridSave)
        grid_->storeLayout(ScreenContext::settings(), owner_->declaration().form, decl_.shape.layoutNumber);
}

LineFooter* LineGrid::footer()
{
    if (!footer_ && !decl_.footer.sums.isEmpty())
        footer_ = new LineFooter(lines_, decl_.footer, owner_);
    return footer_;
}

QStringList LineGrid::listOf(ClientDataSet* lookup, const QString& orderBy, const QString& textField)
{
    QStringList texts;
    if (!lookup || !lookup->isActive())
        return texts;
    // The walk runs on a clone with its own cursor and order, so the lookup's current record stays
    // where its other users left it.
    auto walk = lookup->clone(ClientDataSet::CloneMode::ResetView);
    walk->setIndexFieldNames(orderBy);
    for (walk->first(); !walk->eof(); walk->next())
        texts << walk->fieldByName(textField).asString();
    return texts;
}

// ---- the line being typed ---------------------------------------------------------------------------

bool LineGrid::pendingEdit() const
{
    return lines_->isActive() && lines_->hasPendingEdit();
}

QLineEdit* LineGrid::openEditor() const
{
    return delegateOf(activeGrid())->openEditor();
}

void LineGrid::dropEditor()
{
    for (LineDelegate* d : cells_)
        d->drop();
}

bool LineGrid::commitEditor(TMultiTitleRxDBGrid* g)
{
    return delegateOf(g)->commit();
}

bool LineGrid::commitEditors()
{
    // Stops at the first refusal; a later editor then stays open with its text.
    for (LineDelegate* d : cells_)
        if (!d->commit())
            return false;
    return true;
}

// An inactive dataset counts as success, since there is nothing to post. True after a real post
// needs both: the guarded run succeeded and the dataset is back in browse state.
bool LineGrid::postLine()
{
    if (!lines_->isActive())
        return true;
    // Has to come before the test for a pending edit: text still in an editor may be the only
    // thing typed into the line.
    if (!commitEditors())
        return false;
    // A new line nobody typed into (only its defaults set) is dropped, not checked.
    if (!lines_->hasPendingEdit()) {
        lines_->checkBrowseMode();
        return true;
    }
    // The line's check says why it refuses; the line stays as typed.
    return owner_->guard([this] { lines_->post(); }) && lines_->state() == ClientDataSet::State::Browse;
}

// ---- line commands -----------------------------------------------------------------------------------

void LineGrid::insertLine()
{
    if (!hasFocus() || !lines_->isActive())
        return;
    if (!postLine())
        return;
    Screen::BusyCursor busy;
    // Read before the insertion, which can move the current index. It is -1 without a current
    // cell, and the maximum below turns that into column 0.
    const int column = grid_->currentIndex().column();
    commands_.insertLine();
    grid_->setCurrentIndex(grid_->model()->index(lines_->currentRow(), std::max(column, 0)));
}

void LineGrid::deleteLine()
{
    if (!commands_.canDelete())
        return;
    if (const QString refusal = commands_.deleteRefusal(); !refusal.isEmpty()) {
        Msg::warn(refusal, nullptr, owner_);
        return;
    }
    if (!Msg::ask(decl_.rules.deleteQuestion, QMessageBox::Yes, owner_))
        return;
    // The editor is dropped, not committed: its text belongs to the line being deleted, and a
    // refusal of it would stand in the way.
    dropEditor();
    commands_.deleteLine();
}

void LineGrid::addSubtotal()
{
    if (!lines_->isActive())
        return;
    // Takes the focus itself, where insertLine() does nothing unless the grid already has it.
    grid_->setFocus();
    if (!postLine())
        return;
    Screen::BusyCursor busy;
    commands_.addSubtotal();
}

void LineGrid::copyFromAbove()
{
    TMultiTitleRxDBGrid* g = activeGrid();
    if (!hasFocus())
        return;
    const int display = g->columnOfField(g->currentFieldName());
    if (display < 0 || g->column(display).readOnly)
        return;
    QString field = g->column(display).fieldName;
    field = decl_.rules.copyAs.value(field, field);  // a kind chosen by its name copies the kind
    if (!commands_.copyable(field))
        return;
    // Otherwise the text still open in the editor could be committed over the copied value.
    dropEditor();
    commands_.copyFromAbove(field);
    g->viewport()->update();
    // With the setting on, the Enter handling calls this and then moves on by itself; moving here
    // too would pass over a cell.
    if (!ScreenContext::settings().EnterKeyCopyFlg)
        keys_->moveToNextColumn();
}

void LineGrid::moveLine(int step)
{
    ClientDataSet& ds = *lines_;
    if (!ds.isActive() || ds.isEmpty() || !owner_->isActiveWindow())
        return;
    grid_->setFocus();
    if (!postLine())
        return;
    Screen::BusyCursor busy;
    const int column = grid_->currentIndex().column();
    // The cursor is set only when the line really moved, and follows it to its new row in the same
    // column.
    if (commands_.moveLine(step))
        grid_->setCurrentIndex(grid_->model()->index(ds.currentRow(), std::max(column, 0)));
}

void LineGrid::setChecks(CheckScope scope, bool on)
{
    ClientDataSet& ds = *lines_;
    if (!ds.isActive() || ds.isEmpty())
        return;
    // Marking a single line neither posts it nor takes the focus, so a line still being typed
    // stays open. A group or all lines need the typed line posted first.
    if (scope != CheckScope::Line) {
        grid_->setFocus();
        if (!postLine())
            return;
        // Asked after the post, so a refused line brings up no question. Only marking all lines
        // asks; a group is marked at once.
        if (scope == CheckScope::All &&
            !Msg::ask(on ? u"すべての行をチェック済みにします。よろしいですか？"_s : u"すべての行のチェックをクリアします。よろしいですか？"_s,
                      QMessageBox::Yes, owner_))
            return;
    }
    Screen::BusyCursor busy;
    commands_.setChecks(scope, on);
    grid_->viewport()->update();
}
