#include "LineNavigation.h"

#include "EditDialog.h"
#include "LineGrid.h"
#include "ScreenContext.h"

#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

Qt::KeyboardModifiers modsOf(const QKeyEvent* k)
{
    return k->modifiers() & ~Qt::KeypadModifier;
}

}  // namespace

LineNavigation::LineNavigation(LineGrid& lines) : QObject(&lines), l_(lines)
{
    for (TMultiTitleRxDBGrid* g : {l_.grid(), l_.scrollGrid()}) {
        if (!g)
            continue;
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
    }
}

void LineNavigation::reset()
{
    copyDepth_ = 0;
    copySource_ = 0;
    enterMove_ = true;
}

// ---- the Enter path ----------------------------------------------------------------------------------

int LineNavigation::enterTarget(const QStringList& fields, const QList<bool>& readOnly, int from, const QList<EnterSkip>& skips,
                                bool subtotalRow, const std::function<bool(const EnterSkip&)>& holds)
{
    int left = from;
    for (int c = from + 1; c < fields.size(); left = c, ++c) {
        bool pass = readOnly.value(c) && !subtotalRow;
        for (const EnterSkip& s : skips)
            if (!pass && s.column == fields.at(c) && s.after == fields.value(left) && (!holds || holds(s)))
                pass = true;
        if (!pass)
            return c;
    }
    return -1;
}

int LineNavigation::firstEntryColumn(const TMultiTitleRxDBGrid* g) const
{
    for (int i = std::max(0, g == l_.grid() ? l_.declaration().firstColumn : 0); i < g->columnCount(); ++i)
        if (!g->column(i).readOnly && g->column(i).visible)
            return i;
    return 0;
}

bool LineNavigation::moveToNextColumn()
{
    TMultiTitleRxDBGrid* g = l_.activeGrid();
    QStringList fields;
    QList<bool> readOnly;
    for (int i = 0; i < g->columnCount(); ++i) {
        fields << g->column(i).fieldName;
        readOnly << (g->column(i).readOnly || !g->column(i).visible);
    }
    const int from = g->columnOfField(LineGrid::fieldAt(g));
    const int row = std::max(l_.lines().currentRow(), 0);
    // The typed text first: a skip may hold by the value just typed (a reserved project).
    if (!l_.commitEditor(g))
        return false;
    const int to = enterTarget(fields, readOnly, from, l_.skips(), l_.isSubtotal(), [this](const EnterSkip& s) {
        return !s.holds || s.holds(l_.lines());
    });
    if (to >= 0) {
        if (l_.declaration().postsEachCell && !l_.postLine())
            return false;
        g->setCurrentIndex(g->model()->index(row, g->logicalColumn(to)));
        return true;
    }
    // Past the last column: the next line, or a new one after the last.
    if (!l_.postLine())
        return false;
    toNextLine(g, g->logicalColumn(firstEntryColumn(g)));
    return true;
}

void LineNavigation::toNextLine(TMultiTitleRxDBGrid* g, int column)
{
    ClientDataSet& ds = l_.lines();
    if (ds.currentRow() < ds.viewRowCount() - 1)
        ds.setCurrentRow(ds.currentRow() + 1);
    else if (l_.declaration().addsLines)
        ds.append();
    if (g->model()->rowCount() > 0)
        g->setCurrentIndex(g->model()->index(std::max(ds.currentRow(), 0), std::max(column, 0)));
}

void LineNavigation::startFirstLine()
{
    ClientDataSet& ds = l_.lines();
    TMultiTitleRxDBGrid* grid = l_.grid();
    if (l_.declaration().ownCommands || !l_.declaration().addsLines || !ds.isActive() || !grid->model())
        return;
    const bool started = ds.isEmpty() && ds.state() == ClientDataSet::State::Browse;
    if (started)
        ds.append();
    const int column = grid->logicalColumn(firstEntryColumn(grid));
    if (grid->model()->rowCount() > 0 && (started || !grid->currentIndex().isValid()))
        grid->setCurrentIndex(grid->model()->index(std::max(ds.currentRow(), 0), column));
}

void LineNavigation::takeFocus()
{
    TMultiTitleRxDBGrid* g = l_.entryGrid();
    g->setFocus(Qt::OtherFocusReason);
    if (g->model() && g->model()->rowCount() > 0 && !g->currentIndex().isValid())
        g->setCurrentIndex(g->model()->index(std::max(l_.lines().currentRow(), 0), g->logicalColumn(firstEntryColumn(g))));
}

// A drop-down list opens when asked for (F4, Alt+Down), never by itself: the keys typed into a new
// line's cell are the user's code or name, not a search in a list.
bool LineNavigation::openList(TMultiTitleRxDBGrid* g)
{
    const QModelIndex at = g->currentIndex();
    const int display = at.isValid() ? g->columnOfField(g->fieldNameOfLogical(at.column())) : -1;
    if (display < 0 || g->column(display).pickList.isEmpty() || !(g->model()->flags(at) & Qt::ItemIsEditable))
        return false;
    if (!g->isEditing())
        g->edit(at);
    if (auto* box = qobject_cast<QComboBox*>(g->indexWidget(at)))
        box->showPopup();
    return true;
}

// ---- pickers -----------------------------------------------------------------------------------------

void LineNavigation::pickHere()
{
    if (!l_.hasFocus() || l_.isSubtotal() || l_.isFixed())
        return;
    const QString field = LineGrid::fieldAt(l_.activeGrid());
    for (const Column& c : l_.columns())
        if (c.field == field && c.picker) {
            runPicker(c);
            return;
        }
    openList(l_.activeGrid());
}

void LineNavigation::runPicker(const Column& c)
{
    // What was typed goes to the picker, never to the field: the field's own code entry would open a
    // second picker as the first one takes the focus.
    if (QLineEdit* e = l_.openEditor())
        typed_ = e->text();
    l_.dropEditor();
    TMultiTitleRxDBGrid* g = l_.activeGrid();
    const QPersistentModelIndex before = g->currentIndex();
    l_.owner()->guard(c.picker);
    typed_.reset();
    endCopy();
    // A value was picked: the cursor stands on the next cell, the grid has the focus and Enter there
    // goes on as from an editor.
    if (g->currentIndex() != QModelIndex(before)) {
        pickedAt_ = g->currentIndex();
        g->setFocus(Qt::OtherFocusReason);
    }
}

QString LineNavigation::pickStart(const QString& codeField) const
{
    if (typed_)
        return typed_->trimmed();
    if (QLineEdit* e = l_.openEditor())
        return e->text().trimmed();
    const ClientDataSet& ds = l_.lines();
    const Field* f = ds.isActive() && !ds.isEmpty() ? ds.field(codeField) : nullptr;
    return f ? f->displayText().trimmed() : QString();
}

void LineNavigation::setPicked(const QList<std::pair<QString, QVariant>>& fields)
{
    auto empty = [](const QVariant& v) { return ValueText::isNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()); };
    if (fields.isEmpty() || empty(fields.first().second))
        return;
    ClientDataSet& ds = l_.lines();
    // The text typed before the picker is not the line's value: the pick is.
    l_.dropEditor();
    startFirstLine();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    for (const auto& [field, value] : fields) {
        if (empty(value))
            ds.fieldByName(field).clear();
        else
            ds.fieldByName(field).setValue(value);
    }
    copyDepth_ = 0;
    TMultiTitleRxDBGrid* g = l_.activeGrid();
    g->viewport()->update();
    g->setFocus(Qt::OtherFocusReason);
    moveToNextColumn();
}

// ---- the Up/Down copy -----------------------------------------------------------------------------------

void LineNavigation::copyUp()
{
    const QString field = l_.currentField();
    copySource_ = l_.commands().copyFrom(field, copyDepth_) + 1;
    if (QLineEdit* e = l_.openEditor()) {
        e->setText(l_.lines().fieldByName(field).text());
        e->selectAll();
    }
    l_.activeGrid()->viewport()->update();
}

void LineNavigation::endCopy()
{
    if (copyDepth_ == 0)
        return;
    copyDepth_ = 0;
    l_.activeGrid()->viewport()->update();
}

// ---- keys --------------------------------------------------------------------------------------------

bool LineNavigation::eventFilter(QObject* watched, QEvent* event)
{
    TMultiTitleRxDBGrid* const grid = l_.grid();
    TMultiTitleRxDBGrid* const scroll = l_.scrollGrid();
    const QEvent::Type type = event->type();
    // An empty grid offers its first line as soon as it is entered or clicked.
    if ((type == QEvent::FocusIn && (watched == grid || watched == scroll)) ||
        (type == QEvent::MouseButtonPress && (watched == grid->viewport() || (scroll && watched == scroll->viewport())))) {
        const Declaration& d = l_.declaration();
        if (!d.ownCommands && d.addsLines && l_.lines().isActive() && l_.lines().isEmpty())
            l_.owner()->guard([this] { startFirstLine(); });
        return false;
    }
    if (type != QEvent::KeyPress || (watched != grid && watched != scroll))
        return false;
    return key(static_cast<TMultiTitleRxDBGrid*>(watched), static_cast<QKeyEvent*>(event));
}

bool LineNavigation::key(TMultiTitleRxDBGrid* g, QKeyEvent* key)
{
    if (!l_.owner()->isActiveWindow())
        return false;
    if (l_.declaration().ownCommands) {
        const Qt::KeyboardModifiers mods = modsOf(key);
        return (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) || (key->key() == Qt::Key_Insert && mods == Qt::NoModifier);
    }
    bool handled = false;
    l_.owner()->guard([&] { handled = gridKey(g, key, g->isEditing()); });
    return handled;
}

bool LineNavigation::gridKey(TMultiTitleRxDBGrid* g, QKeyEvent* key, bool editing)
{
    ClientDataSet& ds = l_.lines();
    const Declaration& d = l_.declaration();
    if (!ds.isActive())
        return false;
    const int k = key->key();
    const Qt::KeyboardModifiers mods = modsOf(key);
    // Typing into an empty grid starts its first line (the key then goes to it; Enter and Down only
    // start it).
    if (d.addsLines && ds.isEmpty() && ds.state() == ClientDataSet::State::Browse &&
        (!key->text().isEmpty() || isEnter(key) || k == Qt::Key_Down || k == Qt::Key_Insert || k == Qt::Key_F2)) {
        startFirstLine();
        if (isEnter(key) || k == Qt::Key_Down)
            return true;
    }
    if ((k == Qt::Key_Delete && mods == Qt::ControlModifier) || (k == Qt::Key_Insert && mods == Qt::NoModifier))
        return true;  // the grid adds or removes no line by its own keys
    if (!isEnter(key) && k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt)
        pickedAt_ = QPersistentModelIndex();
    const Field* f = ds.field(LineGrid::fieldAt(g));
    const bool copyable = editing && f && f->kind() != FieldKind::Lookup && !l_.isSubtotal() && !l_.isFixed() && l_.takes(GridCommand::Copy);
    if (copyable && mods == Qt::NoModifier && (k == Qt::Key_Up || k == Qt::Key_Down) && !qobject_cast<QComboBox*>(g->indexWidget(g->currentIndex()))) {
        copyDepth_ = k == Qt::Key_Up ? copyDepth_ + 1 : std::max(copyDepth_ - 1, 1);
        copyUp();
        return true;
    }
    if (copyDepth_ > 0 && k != Qt::Key_Shift && k != Qt::Key_Control)
        endCopy();
    enterMove_ = !(k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right);

    if (isEnter(key) && mods == Qt::NoModifier) {
        if (LineGrid::fieldAt(g) == d.checkColumn && !editing && l_.takes(GridCommand::Checks)) {
            // A subtotal row's box marks its whole group with it.
            l_.setChecks(l_.isSubtotal() ? CheckScope::Group : CheckScope::Line, !l_.isChecked());
            return true;
        }
        if ((l_.isSubtotal() || l_.isFixed()) && !editing) {
            toNextLine(g, g->currentIndex().column());
            return true;
        }
        const bool picked = !editing && pickedAt_.isValid() && QModelIndex(pickedAt_) == g->currentIndex();
        pickedAt_ = QPersistentModelIndex();
        if (!editing && !picked && !enterMovesOn(g, key))
            return false;  // the clipboard hook's Enter opens the cell's editor
        // One Enter moves on from any cell: an empty one first takes the line above's value when the
        // setting asks for it.
        QLineEdit* e = l_.openEditor();
        const bool emptyText = editing ? (e && e->text().isEmpty()) : (picked || l_.cellText(ds.currentRow(), LineGrid::fieldAt(g)).isEmpty());
        if (ScreenContext::settings().EnterKeyCopyFlg && emptyText && f && f->isNull() && l_.takes(GridCommand::Copy))
            l_.copyFromAbove();
        enterMove_ = true;
        moveToNextColumn();
        return true;
    }
    if (k == Qt::Key_Tab && mods == Qt::NoModifier)
        return tabKey(g, editing);
    // The data grid's own line keys: Down on the last line adds a line (one nobody typed in stays
    // the last), Esc drops a new line nobody typed in.
    if (k == Qt::Key_Down && mods == Qt::NoModifier && !editing && ds.currentRow() == ds.viewRowCount() - 1) {
        if (!d.addsLines || (ds.state() == ClientDataSet::State::Insert && !ds.isModified()))
            return true;
        const int column = g->currentIndex().column();
        if (!l_.postLine())
            return true;
        ds.append();
        g->setCurrentIndex(g->model()->index(ds.currentRow(), std::max(column, 0)));
        return true;
    }
    // Alt+Down opens the list of a drop-down column.
    if (k == Qt::Key_Down && mods == Qt::AltModifier && !editing && !l_.isSubtotal() && !l_.isFixed())
        return openList(g);
    if (k == Qt::Key_Escape && mods == Qt::NoModifier && !editing && ds.state() == ClientDataSet::State::Insert && !ds.isModified()) {
        const int column = g->currentIndex().column();
        ds.cancel();
        if (g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(std::max(ds.currentRow(), 0), std::max(column, 0)));
        return true;
    }
    // A subtotal or total row takes no typing.
    if (!editing && (l_.isSubtotal() || l_.isFixed()) && !key->text().isEmpty() && k != Qt::Key_Tab && k != Qt::Key_Backtab &&
        mods == Qt::NoModifier)
        return true;
    return false;
}

// Tab in the last column goes on as Enter does: the line is posted and the next one follows.
bool LineNavigation::tabKey(TMultiTitleRxDBGrid* g, bool editing)
{
    const int display = g->columnOfField(LineGrid::fieldAt(g));
    int last = g->columnCount() - 1;
    while (last > 0 && !g->column(last).visible)
        --last;
    if (display >= last) {
        if (l_.commitEditor(g) && l_.postLine())
            toNextLine(g, g->logicalColumn(firstEntryColumn(g)));
        return true;
    }
    // The typed text is handed over with the editor closed, as Enter does: a list its code opens
    // then gives the keys back to the grid, which moves on (not to the window's first field).
    if (!l_.commitEditor(g) || (l_.declaration().postsEachCell && !l_.postLine()))
        return true;
    if (editing) {
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        g->setFocus(Qt::TabFocusReason);
        QCoreApplication::sendEvent(g, &again);
        return true;
    }
    return false;
}

bool LineNavigation::enterMovesOn(TMultiTitleRxDBGrid* g, QKeyEvent* key) const
{
    // Only the user's own Enter: the clipboard hook opens a cell's editor with a synthetic one.
    return key->spontaneous() && l_.lines().isActive() && !l_.lines().isEmpty() && g->columnOfField(LineGrid::fieldAt(g)) >= 0;
}
