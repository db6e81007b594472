#include "LineNavigation.h"

#include "MultiTitleRxDBGrid.h"
#include "ScreenContext.h"

#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

Qt::KeyboardModifiers modsOf(const QKeyEvent* k)
{
    return k->modifiers() & ~Qt::KeypadModifier;
}

// On an open list of a cell, what is typed is the user's code or name, not a search in the list: the
// list closes and the cell's editor takes the keys (the arrows, Enter and Esc stay the list's).
class TypedToCell : public QObject {
public:
    TypedToCell(QComboBox* box, std::function<void()> chosen) : QObject(box), box_(box), chosen_(std::move(chosen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Enter on the list takes the item and goes on to the next cell, as Enter in a cell being
        // typed does: the editor that stayed open would take the next keys as a search in the list.
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)) &&
            modsOf(static_cast<QKeyEvent*>(event)) == Qt::NoModifier) {
            const QModelIndex item = box_->view()->currentIndex();
            box_->hidePopup();
            if (item.isValid())
                box_->setCurrentIndex(item.row());
            chosen_();
            return true;
        }
        const bool typed = (event->type() == QEvent::KeyPress && isText(static_cast<QKeyEvent*>(event))) ||
                           (event->type() == QEvent::InputMethod && !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty()) ||
                           (event->type() == QEvent::InputMethod && !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty());
        if (!typed || !box_->lineEdit())
            return QObject::eventFilter(watched, event);
        box_->hidePopup();
        QLineEdit* edit = box_->lineEdit();
        edit->setFocus(Qt::OtherFocusReason);
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            QCoreApplication::sendEvent(edit, &again);
        } else {
            const auto* typed = static_cast<QInputMethodEvent*>(event);
            QInputMethodEvent again(typed->preeditString(), typed->attributes());
            again.setCommitString(typed->commitString(), typed->replacementStart(), typed->replacementLength());
            QCoreApplication::sendEvent(edit, &again);
        }
        return true;
    }

private:
    static bool isText(const QKeyEvent* k)
    {
        const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        return mods == Qt::NoModifier && !k->text().isEmpty() && k->text().at(0).isPrint();
    }
    QComboBox* box_;
    std::function<void()> chosen_;
};

}  // namespace

LineNavigation::LineNavigation(Host& host, const Parts& parts, QObject* parent)
    : QObject(parent), host_(host), p_(parts)
{
    for (TMultiTitleRxDBGrid* g : {p_.grid, p_.scroll}) {
        if (!g)
            continue;
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
    }
    // Entering a grid from another field of its window (not from its own cell editor, nor back from a
    // dialog run from it) enters its current cell.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        for (TMultiTitleRxDBGrid* g : {p_.grid, p_.scroll})
            if (g && now == g && old && old->window() == g->window() && old != g && !g->isAncestorOf(old))
                cellEntered(g);
    });
}

void LineNavigation::reset()
{
    copyDepth_ = 0;
    copySource_ = 0;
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
    for (int i = std::max(0, g == p_.grid ? p_.keys.firstColumn : 0); i < g->columnCount(); ++i)
        if (!g->column(i).readOnly && g->column(i).visible)
            return i;
    return 0;
}

bool LineNavigation::moveToNextColumn()
{
    return moveOn(host_.activeGrid());
}

bool LineNavigation::moveOn(TMultiTitleRxDBGrid* g)
{
    QStringList fields;
    QList<bool> readOnly;
    for (int i = 0; i < g->columnCount(); ++i) {
        fields << g->column(i).fieldName;
        readOnly << (g->column(i).readOnly || !g->column(i).visible);
    }
    const int from = g->columnOfField(g->currentFieldName());
    const int row = std::max(lines().currentRow(), 0);
    // The typed text first: a skip may hold by the value just typed (a reserved project).
    if (!host_.commitEditor(g))
        return false;
    const int to = enterTarget(fields, readOnly, from, p_.skips, p_.commands.isSubtotal(), [this](const EnterSkip& s) {
        return !s.holds || s.holds(lines());
    });
    if (to >= 0) {
        if (p_.keys.postsEachCell && !host_.postLine())
            return false;
        g->setCurrentIndex(g->model()->index(row, g->logicalColumn(to)));
        return true;
    }
    // Past the fixed columns of a pair that take no typing: on to the scrolling grid's first cell.
    if (g == p_.grid && p_.scroll && host_.entryGrid() == p_.scroll) {
        if (p_.keys.postsEachCell && !host_.postLine())
            return false;
        p_.scroll->setFocus(Qt::TabFocusReason);
        p_.scroll->setCurrentIndex(p_.scroll->model()->index(row, p_.scroll->logicalColumn(firstEntryColumn(p_.scroll))));
        return true;
    }
    // Past the last column: the next line, or a new one after the last.
    if (!host_.postLine())
        return false;
    toNextLine(g, g->logicalColumn(firstEntryColumn(g)));
    return true;
}

void LineNavigation::toNextLine(TMultiTitleRxDBGrid* g, int column)
{
    ClientDataSet& ds = lines();
    // Total rows are no lines to go to: the next line that takes typing, else a new one.
    int next = ds.currentRow() + 1;
    while (next < ds.viewRowCount() && p_.commands.isFixed(next))
        ++next;
    if (next < ds.viewRowCount())
        ds.setCurrentRow(next);
    else if (p_.keys.addsLines && !p_.commands.isFixed())
        appendLine(g);
    else
        return;  // no line after this one: the cursor stays where it is
    if (g->model()->rowCount() > 0)
        g->setCurrentIndex(g->model()->index(std::max(ds.currentRow(), 0), std::max(column, 0)));
}

void LineNavigation::appendLine(TMultiTitleRxDBGrid* g)
{
    ClientDataSet& ds = lines();
    QString field = g->column(firstEntryColumn(g)).fieldName;
    field = p_.commands.rules().copyAs.value(field, field);
    QVariant carried;
    if (ScreenContext::settings().EnterKeyCopyFlg && rules().takes(GridCommand::Copy) && ds.field(field)) {
        int above = ds.viewRowCount() - 1;
        if (above > 0 && p_.commands.isSubtotal(above))
            --above;
        carried = p_.commands.cellValue(above, field);
    }
    if (ValueText::isNull(carried)) {
        ds.append();
        return;
    }
    const auto id = ds.onNewRecord.add([&](ClientDataSet& d) { d.fieldByName(field).setValue(carried); });
    try {
        ds.append();
    } catch (...) {
        ds.onNewRecord.remove(id);
        throw;
    }
    ds.onNewRecord.remove(id);
}

const LineDeclarations::Column* LineNavigation::columnOf(const QString& field) const
{
    for (const Column& c : p_.columns)
        if (c.field == field)
            return &c;
    return nullptr;
}

void LineNavigation::cellEntered(TMultiTitleRxDBGrid* g)
{
    const Column* c = columnOf(g->currentFieldName());
    if (!c || !c->listOnEntry || !host_.isActiveWindow() || !host_.hasFocus() || g->isEditing())
        return;
    ClientDataSet& ds = lines();
    const Field* f = ds.isActive() && !ds.isEmpty() ? ds.field(c->field) : nullptr;
    if (!f || !f->isNull() || p_.commands.isSubtotal() || p_.commands.isFixed())
        return;
    // After the key or click that entered the cell has been handled.
    const QPersistentModelIndex at = g->currentIndex();
    QTimer::singleShot(0, this, [this, g = QPointer<TMultiTitleRxDBGrid>(g), at] {
        if (g && g->currentIndex() == QModelIndex(at) && !g->isEditing() && host_.isActiveWindow() && host_.hasFocus() &&
            !QApplication::activePopupWidget())
            host_.guard([&] { openList(g); });
    });
}

void LineNavigation::startFirstLine()
{
    ClientDataSet& ds = lines();
    TMultiTitleRxDBGrid* grid = p_.grid;
    if (rules().ownCommands || !p_.keys.addsLines || !ds.isActive() || !grid->model())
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
    TMultiTitleRxDBGrid* g = host_.entryGrid();
    g->setFocus(Qt::OtherFocusReason);
    if (g->model() && g->model()->rowCount() > 0 && !g->currentIndex().isValid())
        g->setCurrentIndex(g->model()->index(std::max(lines().currentRow(), 0), g->logicalColumn(firstEntryColumn(g))));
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
    if (auto* box = qobject_cast<QComboBox*>(g->indexWidget(at))) {
        if (box->lineEdit() && !box->view()->property("typedToCell").toBool()) {
            box->view()->setProperty("typedToCell", true);
            box->view()->installEventFilter(new TypedToCell(box, [this, g = QPointer<TMultiTitleRxDBGrid>(g)] {
                if (g)
                    host_.guard([&] { moveOn(g); });
            }));
        }
        box->showPopup();
    }
    return true;
}

// ---- pickers -----------------------------------------------------------------------------------------

void LineNavigation::pickHere()
{
    if (!host_.hasFocus() || p_.commands.isSubtotal() || p_.commands.isFixed())
        return;
    const QString field = host_.activeGrid()->currentFieldName();
    for (const Column& c : p_.columns)
        if (c.field == field && c.picker) {
            runPicker(c);
            return;
        }
    openList(host_.activeGrid());
}

void LineNavigation::runPicker(const Column& c)
{
    // What was typed goes to the picker, never to the field: the field's own code entry would open a
    // second picker as the first one takes the focus.
    if (QLineEdit* e = host_.openEditor())
        typed_ = e->text();
    host_.dropEditor();
    TMultiTitleRxDBGrid* g = host_.activeGrid();
    const QPersistentModelIndex before = g->currentIndex();
    host_.guard(c.picker);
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
    if (QLineEdit* e = host_.openEditor())
        return e->text().trimmed();
    const ClientDataSet& ds = lines();
    const Field* f = ds.isActive() && !ds.isEmpty() ? ds.field(codeField) : nullptr;
    return f ? f->displayText().trimmed() : QString();
}

void LineNavigation::setPicked(const QList<std::pair<QString, QVariant>>& fields)
{
    auto empty = [](const QVariant& v) { return ValueText::isNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()); };
    if (fields.isEmpty() || empty(fields.first().second))
        return;
    ClientDataSet& ds = lines();
    // The text typed before the picker is not the line's value: the pick is.
    host_.dropEditor();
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
    TMultiTitleRxDBGrid* g = host_.activeGrid();
    g->viewport()->update();
    g->setFocus(Qt::OtherFocusReason);
    moveToNextColumn();
}

// ---- the Up/Down copy -----------------------------------------------------------------------------------

void LineNavigation::copyUp()
{
    const QString field = host_.activeGrid()->currentFieldName();
    copySource_ = p_.commands.copyFrom(field, copyDepth_) + 1;
    if (QLineEdit* e = host_.openEditor()) {
        e->setText(lines().fieldByName(field).text());
        e->selectAll();
    }
    host_.activeGrid()->viewport()->update();
}

void LineNavigation::endCopy()
{
    if (copyDepth_ == 0)
        return;
    copyDepth_ = 0;
    host_.activeGrid()->viewport()->update();
}

// ---- keys --------------------------------------------------------------------------------------------

bool LineNavigation::eventFilter(QObject* watched, QEvent* event)
{
    TMultiTitleRxDBGrid* const grid = p_.grid;
    TMultiTitleRxDBGrid* const scroll = p_.scroll;
    const QEvent::Type type = event->type();
    // An empty grid offers its first line as soon as it is entered or clicked; a grid entered without
    // a current cell takes the current line's first cell, so that the cursor shows where keys go.
    if ((type == QEvent::FocusIn && (watched == grid || watched == scroll)) ||
        (type == QEvent::MouseButtonPress && (watched == grid->viewport() || (scroll && watched == scroll->viewport())))) {
        const bool own = rules().ownCommands;
        if (!own && p_.keys.addsLines && lines().isActive() && lines().isEmpty())
            host_.guard([this] { startFirstLine(); });
        TMultiTitleRxDBGrid* g = watched == grid ? grid : scroll;
        if (type == QEvent::FocusIn && !own && g->model() && g->model()->rowCount() > 0 && !g->currentIndex().isValid())
            g->setCurrentIndex(g->model()->index(std::max(lines().currentRow(), 0), g->logicalColumn(firstEntryColumn(g))));
        return false;
    }
    if (type != QEvent::KeyPress || (watched != grid && watched != scroll))
        return false;
    return key(static_cast<TMultiTitleRxDBGrid*>(watched), static_cast<QKeyEvent*>(event));
}

bool LineNavigation::key(TMultiTitleRxDBGrid* g, QKeyEvent* key)
{
    if (!host_.isActiveWindow())
        return false;
    if (rules().ownCommands) {
        const Qt::KeyboardModifiers mods = modsOf(key);
        return (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) || (key->key() == Qt::Key_Insert && mods == Qt::NoModifier);
    }
    bool handled = false;
    host_.guard([&] { handled = gridKey(g, key, g->isEditing()); });
    return handled;
}

bool LineNavigation::gridKey(TMultiTitleRxDBGrid* g, QKeyEvent* key, bool editing)
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return false;
    const int k = key->key();
    const Qt::KeyboardModifiers mods = modsOf(key);
    // Typing into an empty grid starts its first line (the key then goes to it; Enter and Down only
    // start it).
    if (p_.keys.addsLines && ds.isEmpty() && ds.state() == ClientDataSet::State::Browse &&
        (!key->text().isEmpty() || isEnter(key) || k == Qt::Key_Down || k == Qt::Key_Insert || k == Qt::Key_F2)) {
        startFirstLine();
        if (isEnter(key) || k == Qt::Key_Down)
            return true;
    }
    if ((k == Qt::Key_Delete && mods == Qt::ControlModifier) || (k == Qt::Key_Insert && mods == Qt::NoModifier))
        return true;  // the grid adds or removes no line by its own keys
    if (!isEnter(key) && k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt)
        pickedAt_ = QPersistentModelIndex();
    const Field* f = ds.field(g->currentFieldName());
    const bool copyable = editing && f && f->kind() != FieldKind::Lookup && !p_.commands.isSubtotal() && !p_.commands.isFixed() && rules().takes(GridCommand::Copy);
    if (copyable && mods == Qt::NoModifier && (k == Qt::Key_Up || k == Qt::Key_Down) && !qobject_cast<QComboBox*>(g->indexWidget(g->currentIndex()))) {
        copyDepth_ = k == Qt::Key_Up ? copyDepth_ + 1 : std::max(copyDepth_ - 1, 1);
        copyUp();
        return true;
    }
    if (copyDepth_ > 0 && k != Qt::Key_Shift && k != Qt::Key_Control)
        endCopy();

    if (isEnter(key) && mods == Qt::NoModifier) {
        if (g->currentFieldName() == p_.checkColumn && !editing && rules().takes(GridCommand::Checks)) {
            // A subtotal row's box marks its whole group with it.
            host_.setChecks(p_.commands.isSubtotal() ? CheckScope::Group : CheckScope::Line, !p_.commands.isChecked());
            return true;
        }
        if ((p_.commands.isSubtotal() || p_.commands.isFixed()) && !editing) {
            toNextLine(g, g->currentIndex().column());
            return true;
        }
        const bool picked = !editing && pickedAt_.isValid() && QModelIndex(pickedAt_) == g->currentIndex();
        pickedAt_ = QPersistentModelIndex();
        if (!editing && !picked && !enterMovesOn(g, key))
            return false;  // the clipboard hook's Enter opens the cell's editor
        // Enter moves on from a cell being typed, a picked or filled one; an empty one first takes the
        // line above's value when the setting asks for it.
        QLineEdit* e = host_.openEditor();
        const bool emptyText = editing ? (e && e->text().isEmpty()) : (picked || p_.commands.cellText(ds.currentRow(), g->currentFieldName()).isEmpty());
        if (ScreenContext::settings().EnterKeyCopyFlg && emptyText && f && f->isNull() && rules().takes(GridCommand::Copy))
            host_.copyFromAbove();
        // An empty cell of a column the line cannot do without, that got nothing from above, is not
        // passed over: Enter opens its editor, as the grid does.
        const Column* c = columnOf(g->currentFieldName());
        if (!editing && !picked && c && c->required && !c->readOnly && f && f->isNull() && !g->isEditing())
            return false;
        moveToNextColumn();
        return true;
    }
    if ((k == Qt::Key_Tab && mods == Qt::NoModifier) || k == Qt::Key_Backtab || (k == Qt::Key_Tab && mods == Qt::ShiftModifier))
        return tabKey(g, k == Qt::Key_Tab && mods == Qt::NoModifier);
    // The data grid's own line keys: Down on the last line adds a line (one nobody typed in stays
    // the last), Esc drops a new line nobody typed in.
    if (k == Qt::Key_Down && mods == Qt::NoModifier && !editing && ds.currentRow() == ds.viewRowCount() - 1) {
        if (!p_.keys.addsLines || (ds.state() == ClientDataSet::State::Insert && !ds.isModified()))
            return true;
        const int column = g->currentIndex().column();
        if (!host_.postLine())
            return true;
        appendLine(g);
        g->setCurrentIndex(g->model()->index(ds.currentRow(), std::max(column, 0)));
        return true;
    }
    // Alt+Down opens the list of a drop-down column.
    if (k == Qt::Key_Down && mods == Qt::AltModifier && !editing && !p_.commands.isSubtotal() && !p_.commands.isFixed())
        return openList(g);
    if (k == Qt::Key_Escape && mods == Qt::NoModifier && !editing && ds.state() == ClientDataSet::State::Insert && !ds.isModified()) {
        const int column = g->currentIndex().column();
        ds.cancel();
        if (g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(std::max(ds.currentRow(), 0), std::max(column, 0)));
        return true;
    }
    // A subtotal or total row takes no typing.
    if (!editing && (p_.commands.isSubtotal() || p_.commands.isFixed()) && !key->text().isEmpty() && k != Qt::Key_Tab && k != Qt::Key_Backtab &&
        mods == Qt::NoModifier)
        return true;
    return false;
}

// Tab goes the way Enter goes: the skips that hold, past read-only columns and, after the last
// column, the line posted and the next one. Shift+Tab goes back past read-only columns, from the
// first one to the line above's last.
bool LineNavigation::tabKey(TMultiTitleRxDBGrid* g, bool forward)
{
    if (forward) {
        moveOn(g);
        return true;
    }
    if (!host_.commitEditor(g))
        return true;
    ClientDataSet& ds = lines();
    auto entryColumn = [g, this](int display, int row) {
        const GridColumn c = g->column(display);
        return c.visible && (!c.readOnly || p_.commands.isSubtotal(row));
    };
    const int row = std::max(ds.currentRow(), 0);
    for (int c = g->columnOfField(g->currentFieldName()) - 1; c >= 0; --c)
        if (entryColumn(c, row)) {
            if (p_.keys.postsEachCell && !host_.postLine())
                return true;
            g->setCurrentIndex(g->model()->index(row, g->logicalColumn(c)));
            return true;
        }
    int above = row - 1;
    while (above >= 0 && p_.commands.isFixed(above))
        --above;
    if (above < 0 || !host_.postLine())
        return true;  // the first line's first cell: the cursor stays
    ds.setCurrentRow(above);
    for (int c = g->columnCount() - 1; c >= 0; --c)
        if (entryColumn(c, above)) {
            g->setCurrentIndex(g->model()->index(above, g->logicalColumn(c)));
            break;
        }
    return true;
}

bool LineNavigation::enterMovesOn(TMultiTitleRxDBGrid* g, QKeyEvent* key) const
{
    // Only the user's own Enter: the clipboard hook opens a cell's editor with a synthetic one.
    return key->spontaneous() && lines().isActive() && !lines().isEmpty() && g->columnOfField(g->currentFieldName()) >= 0;
}
