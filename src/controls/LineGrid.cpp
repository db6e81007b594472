#include "LineGrid.h"

#include "CodeEntry.h"
#include "EditDialog.h"
#include "FrozenGridPair.h"
#include "KeyHook.h"
#include "MessageBox.h"
#include "ScreenContext.h"
#include "ScreenSupport.h"

#include <data/SlipLines.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/ValueText.h>
#include <platform/Colors.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMetaProperty>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

Qt::KeyboardModifiers modsOf(const QKeyEvent* k)
{
    return k->modifiers() & ~Qt::KeypadModifier;
}

// The field of the grid's current column.
QString fieldAt(const TMultiTitleRxDBGrid* g)
{
    const int c = g->currentIndex().column();
    return c < 0 ? QString() : g->fieldNameOfLogical(c);
}

}  // namespace

// Switches the data module's calculations off for a scope (line moves must not recompute amounts).
struct LineGrid::CalcStop {
    const Declaration& d;
    explicit CalcStop(const Declaration& decl) : d(decl)
    {
        if (d.calcStop)
            d.calcStop(true);
    }
    ~CalcStop()
    {
        if (d.calcStop)
            d.calcStop(false);
    }
};

LineGrid::LineGrid(EditDialog* owner, ClientDataSet* lines, Declaration declaration, QWidget* parent)
    : QObject(owner), owner_(owner), lines_(lines), decl_(std::move(declaration))
{
    if (!lines_)
        throw std::logic_error("line grid without its dataset");
    createGrid(parent);
    // The footer follows every change of the lines, a posted line included (its sum is new then).
    for (ClientDataSet* ds : QList<ClientDataSet*>{lines_} + decl_.sumsFollow) {
        connect(ds, &ClientDataSet::reset, this, &LineGrid::showSums);
        connect(ds, &ClientDataSet::cellChanged, this, &LineGrid::showSums);
        connect(ds, &ClientDataSet::rowsRemoved, this, &LineGrid::showSums);
        connect(ds, &ClientDataSet::rowsInserted, this, &LineGrid::showSums);
        connect(ds, &ClientDataSet::stateChanged, this, &LineGrid::showSums);
    }
    // F4 in the grid runs the picker of its cell, or opens its drop-down list.
    connect(owner_->A_LIST, &QAction::triggered, this, [this] {
        if (!hasFocus() || isSubtotal() || isFixed())
            return;
        const QString field = fieldAt(activeGrid());
        for (const Column& c : std::as_const(columns_))
            if (c.field == field && c.picker) {
                runPicker(c);
                return;
            }
        openList(activeGrid());
    });
    qApp->installEventFilter(this);
    if (DM_keyhook) {
        QStringList names{grid_->objectName()};
        if (scroll_)
            names << scroll_->objectName();
        DM_keyhook->watch([p = QPointer<EditDialog>(owner_)] { return static_cast<QWidget*>(p.data()); }, names);
    }
}

LineGrid::~LineGrid()
{
    qApp->removeEventFilter(this);
    for (ClientDataSet* ds : QList<ClientDataSet*>{lines_} + decl_.sumsFollow)
        disconnect(ds, nullptr, this, nullptr);
}

void LineGrid::createGrid(QWidget* parent)
{
    if (decl_.frozenPair) {
        pair_ = new FrozenGridPair(parent);
        pair_->setObjectName(decl_.pairName);
        grid_ = pair_->fixedGrid();
        scroll_ = pair_->scrollGrid();
        scroll_->setObjectName(decl_.scrollName);
    } else {
        grid_ = new TMultiTitleRxDBGrid(parent);
    }
    grid_->setObjectName(decl_.name);
    for (TMultiTitleRxDBGrid* g : {grid_, scroll_}) {
        if (!g)
            continue;
        g->setRowSelect(false);
        g->setToolTip(decl_.ownCommands ? QString() : decl_.hint);
        g->setTitleHeight(32);
        g->verticalHeader()->setDefaultSectionSize(decl_.rowHeight);
        g->OnDrawColumnCell = [this, g](int row, const GridColumn& col, GridCellStyle& st) { paintCell(g, row, col, st); };
    }
    // A click on the check column toggles the mark as Enter does there.
    connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (!lines().isActive() || grid_->fieldNameOfLogical(at.column()) != decl_.checkColumn || at.row() != lines().currentRow() ||
            !takes(Command::Checks))
            return;
        owner_->guard([this] { setChecks(isSubtotal() ? CheckScope::Group : CheckScope::Line, !isChecked()); });
    });
}

QWidget* LineGrid::widget() const
{
    return pair_ ? static_cast<QWidget*>(pair_) : grid_;
}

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

bool LineGrid::hasFocus() const
{
    return below(QApplication::focusWidget());
}

TMultiTitleRxDBGrid* LineGrid::entryGrid() const
{
    if (!scroll_)
        return grid_;
    for (int i = 0; i < grid_->columnCount(); ++i)
        if (!grid_->column(i).readOnly && grid_->column(i).visible)
            return grid_;
    return scroll_;
}

void LineGrid::takeFocus()
{
    TMultiTitleRxDBGrid* g = entryGrid();
    g->setFocus(Qt::OtherFocusReason);
    if (g->model() && g->model()->rowCount() > 0 && !g->currentIndex().isValid())
        g->setCurrentIndex(g->model()->index(std::max(lines_->currentRow(), 0), g->logicalColumn(firstEntryColumn(g))));
}

TMultiTitleRxDBGrid* LineGrid::activeGrid() const
{
    if (scroll_) {
        QWidget* f = QApplication::focusWidget();
        if (f && (f == scroll_ || scroll_->isAncestorOf(f)))
            return scroll_;
    }
    return grid_;
}

// ---- declarations ---------------------------------------------------------------------------------

void LineGrid::column(Column c)
{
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
        g.readOnly = c.readOnly || c.field == decl_.checkColumn;
        g.buttonStyle = c.picker ? cbsEllipsis : cbsAuto;
        g.imeMode = imClose;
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
        disconnect(g, &QWidget::customContextMenuRequested, this, nullptr);
        connect(g, &QWidget::customContextMenuRequested, this, [g, p = QPointer<QMenu>(menu)](const QPoint& at) {
            if (p && !g->isEditing() && !p->isEmpty())
                p->popup(g->viewport()->mapToGlobal(at));
        });
    }
}

bool LineGrid::imeOpen(const QString& field) const
{
    return owner_->settings()->value(field).toString() == u"ON";
}

void LineGrid::applyIme()
{
    for (const Column& c : std::as_const(columns_)) {
        const bool open = c.ime == Ime::Open || (c.ime == Ime::Configurable && imeOpen(c.field));
        const int display = grid_->columnOfField(c.field);
        if (display >= 0)
            ShellServices::setColumnImeMode(grid_, grid_->logicalColumn(display), open ? imOpen : imClose);
    }
}

// ---- opening, the footer ----------------------------------------------------------------------------

void LineGrid::prepare()
{
    if (prepared_)
        return;
    prepared_ = true;
    buildColumns();
    if (decl_.layoutNumber >= 0)
        grid_->restoreLayout(ScreenContext::settings(), owner_->declaration().form, decl_.layoutNumber);
}

void LineGrid::open()
{
    COPY_COUNT = 0;
    COPY_RECNO = 0;
    KEY_MOVE_FLG = true;
    prepare();
    if (pair_) {
        if (scroll_->dataSet() != lines_)
            pair_->setDataSet(lines_);
    } else if (grid_->dataSet() != lines_) {
        grid_->setDataSet(lines_);
    }
    for (TMultiTitleRxDBGrid* g : {grid_, scroll_}) {
        if (!g || !g->dataSetModel())
            continue;
        // A row move its line check refuses (a click, an arrow key): said at once. A refused cell the
        // grid's editor handed over is said by the grid itself, once.
        disconnect(g->dataSetModel(), &DataSetModel::editRefused, this, nullptr);
        connect(g->dataSetModel(), &DataSetModel::editRefused, this, [this, g](const QModelIndex&, const QString& message) {
            if (g->isCommittingCell())
                return;
            QTimer::singleShot(0, this, [this, message] { Msg::warn(message, nullptr, owner_); });
        });
    }
    applyIme();
    showSums();
    grid_->verticalScrollBar()->setVisible(lines_->isActive() && lines_->recordCount() > 1);
}

void LineGrid::storeLayout() const
{
    if (decl_.layoutNumber >= 0 && ScreenContext::settings().GridSave)
        grid_->storeLayout(ScreenContext::settings(), owner_->declaration().form, decl_.layoutNumber);
}

const QList<QWidget*>& LineGrid::sumCells()
{
    if (!sumCells_.isEmpty() || decl_.sums.isEmpty())
        return sumCells_;
    for (const Sum& s : std::as_const(decl_.sums)) {
        auto* cell = new QWidget(owner_);
        cell->setObjectName(u"P_SUM_"_s + s.field);
        auto* label = new QLabel(s.caption, cell);
        label->setObjectName(u"L_"_s + s.field);
        auto* box = new QLineEdit(cell);
        box->setObjectName(s.field);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(110);
        EditDialog::readOnlyLook(box);
        auto* l = new QBoxLayout(QBoxLayout::LeftToRight, cell);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        l->addWidget(label);
        l->addWidget(box);
        sumCells_ << cell;
    }
    showSums();
    return sumCells_;
}

QLineEdit* LineGrid::sumBox(const QString& field) const
{
    for (QWidget* cell : sumCells_)
        if (auto* box = cell->findChild<QLineEdit*>(field))
            return box;
    return nullptr;
}

void LineGrid::showSums()
{
    if (sumCells_.isEmpty())
        return;
    for (const Sum& s : std::as_const(decl_.sums)) {
        QLineEdit* box = sumBox(s.field);
        if (!box)
            continue;
        QVariant v;
        if (s.value)
            v = s.value();
        else if (lines_->isActive())
            v = lines_->aggregate(s.field);
        if (v.metaType() == QMetaType::fromType<Money>())
            v = v.value<Money>().isNull() ? QVariant() : QVariant(v.value<Money>().toDouble());
        // The figure's own format where it has one (hours ",0.00##", man-days ",0.0"), else whole yen.
        const QString format = decl_.sumFormats.value(s.field);
        box->setText(ValueText::isNull(v)    ? QString()
                     : format.isEmpty() ? QLocale(QLocale::English).toString(v.toDouble(), 'f', 0)
                                        : ValueText::formatNumber(v.toDouble(), format));
    }
}

// ---- rows ------------------------------------------------------------------------------------------

const Field* LineGrid::fieldOfRow(int row, const QString& field) const
{
    const Field* f = lines_->isActive() ? lines_->field(field) : nullptr;
    return f && row >= 0 && row < lines_->viewRowCount() ? f : nullptr;
}

QVariant LineGrid::cellValue(int row, const QString& field) const
{
    const Field* f = fieldOfRow(row, field);
    return f ? lines_->cellValue(row, f->index()) : QVariant();
}

QString LineGrid::cellText(int row, const QString& field) const
{
    const Field* f = fieldOfRow(row, field);
    return f ? lines_->cellText(row, f->index(), true) : QString();
}

QStringList LineGrid::listOf(ClientDataSet* lookup, const QString& orderBy, const QString& textField)
{
    QStringList texts;
    if (!lookup || !lookup->isActive())
        return texts;
    auto walk = lookup->clone(ClientDataSet::CloneMode::ResetView);
    walk->setIndexFieldNames(orderBy);
    for (walk->first(); !walk->eof(); walk->next())
        texts << walk->fieldByName(textField).asString();
    return texts;
}

bool LineGrid::isSubtotal(int row) const
{
    return cellValue(row < 0 ? lines_->currentRow() : row, decl_.subtotalFlag).toString() == u"1";
}

bool LineGrid::isChecked(int row) const
{
    return cellValue(row < 0 ? lines_->currentRow() : row, decl_.checkFlag).toString() == u"1";
}

bool LineGrid::isNewLine(int row) const
{
    return cellValue(row < 0 ? lines_->currentRow() : row, decl_.newFlag).toString() == u"新";
}

bool LineGrid::isFixed(int row) const
{
    const int r = row < 0 ? lines_->currentRow() : row;
    return decl_.fixedRow && lines_->isActive() && r >= 0 && r < lines_->viewRowCount() && decl_.fixedRow(r);
}

QString LineGrid::currentField() const
{
    return fieldAt(activeGrid());
}

QList<int> LineGrid::lineFieldIndexes() const
{
    return slip::lineFieldIndexes(*lines_, {decl_.keyField, decl_.headerFields, decl_.subtotalFlag});
}

QVariantList LineGrid::readLine() const
{
    QVariantList v;
    for (int i : lineFieldIndexes())
        v << lines_->field(i)->value();
    return v;
}

void LineGrid::writeLine(const QVariantList& values)
{
    const QList<int> idx = lineFieldIndexes();
    for (int k = 0; k < idx.size() && k < values.size(); ++k)
        lines_->field(idx[k])->setValue(values[k]);
}

bool LineGrid::pendingEdit() const
{
    return lines_->isActive() && lines_->hasPendingEdit();
}

bool LineGrid::commitEditors()
{
    for (TMultiTitleRxDBGrid* g : {grid_, scroll_})
        if (g && g->isEditing() && !commitEditor(g))
            return false;
    return true;
}

bool LineGrid::postLine()
{
    if (!lines_->isActive())
        return true;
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

// ---- cell editor ------------------------------------------------------------------------------------

QLineEdit* LineGrid::openEditor() const
{
    TMultiTitleRxDBGrid* g = activeGrid();
    if (!g->isEditing())
        return nullptr;
    QWidget* w = g->indexWidget(g->currentIndex());
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

void LineGrid::closeEditor(TMultiTitleRxDBGrid* g)
{
    if (!g->isEditing())
        return;
    if (QWidget* e = g->indexWidget(g->currentIndex()))
        QMetaObject::invokeMethod(g, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

void LineGrid::dropEditor()
{
    for (TMultiTitleRxDBGrid* g : {grid_, scroll_})
        if (g)
            closeEditor(g);
}

// The open editor's text handed to its field inside the dialog's guard, so that a refusal (a date that
// is none) is said as every refusal is; the cell then opens its editor again with the text.
bool LineGrid::commitEditor(TMultiTitleRxDBGrid* g)
{
    if (!g->isEditing())
        return true;
    const QModelIndex at = g->currentIndex();
    QWidget* editor = g->indexWidget(at);
    Field* f = at.isValid() ? g->fieldOf(g->columnOfField(g->fieldNameOfLogical(at.column()))) : nullptr;
    if (!editor || !f || !(g->model()->flags(at) & Qt::ItemIsEditable)) {
        closeEditor(g);
        return true;
    }
    const QMetaProperty user = editor->metaObject()->userProperty();
    const QString text = user.isValid() ? user.read(editor).toString() : QString();
    // Closed first: the message box of a refusal would take the focus and so hand the text over again.
    closeEditor(g);
    if (text == g->model()->data(at, Qt::EditRole).toString())
        return true;
    const bool ok = owner_->guard([&] {
        if (lines_->currentRow() != at.row())
            lines_->setCurrentRow(at.row());
        lines_->edit();
        CodeEntry::setText(*f, text);
    });
    if (!ok && g->currentIndex() == at) {
        g->setFocus(Qt::OtherFocusReason);
        g->edit(at);
        QWidget* again = g->indexWidget(at);
        QLineEdit* line = qobject_cast<QLineEdit*>(again);
        if (auto* box = qobject_cast<QComboBox*>(again))
            line = box->lineEdit();
        if (line) {
            line->setText(text);
            line->selectAll();
        }
    }
    return ok;
}

// ---- Enter path ------------------------------------------------------------------------------------

int LineGrid::enterTarget(const QStringList& fields, const QList<bool>& readOnly, int from, const QList<EnterSkip>& skips,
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

int LineGrid::firstEntryColumn(const TMultiTitleRxDBGrid* g) const
{
    for (int i = std::max(0, g == grid_ ? decl_.firstColumn : 0); i < g->columnCount(); ++i)
        if (!g->column(i).readOnly && g->column(i).visible)
            return i;
    return 0;
}

bool LineGrid::moveToNextColumn()
{
    TMultiTitleRxDBGrid* g = activeGrid();
    QStringList fields;
    QList<bool> readOnly;
    for (int i = 0; i < g->columnCount(); ++i) {
        fields << g->column(i).fieldName;
        readOnly << (g->column(i).readOnly || !g->column(i).visible);
    }
    const int from = g->columnOfField(fieldAt(g));
    const int row = std::max(lines_->currentRow(), 0);
    // The typed text first: a skip may hold by the value just typed (a reserved project).
    if (!commitEditor(g))
        return false;
    const int to = enterTarget(fields, readOnly, from, skips_, isSubtotal(), [this](const EnterSkip& s) {
        return !s.holds || s.holds(*lines_);
    });
    if (to >= 0) {
        BEFORE_FIELD = fields.value(from);
        if (decl_.postsEachCell && !postLine())
            return false;
        g->setCurrentIndex(g->model()->index(row, g->logicalColumn(to)));
        return true;
    }
    // Past the last column: the next line, or a new one after the last.
    if (!postLine())
        return false;
    toNextLine(g, g->logicalColumn(firstEntryColumn(g)));
    return true;
}

void LineGrid::toNextLine(TMultiTitleRxDBGrid* g, int column)
{
    if (lines_->currentRow() < lines_->viewRowCount() - 1)
        lines_->setCurrentRow(lines_->currentRow() + 1);
    else if (decl_.addsLines)
        lines_->append();
    if (g->model()->rowCount() > 0)
        g->setCurrentIndex(g->model()->index(std::max(lines_->currentRow(), 0), std::max(column, 0)));
}

void LineGrid::startFirstLine()
{
    ClientDataSet& ds = *lines_;
    if (decl_.ownCommands || !decl_.addsLines || !ds.isActive() || !grid_->model())
        return;
    const bool started = ds.isEmpty() && ds.state() == ClientDataSet::State::Browse;
    if (started)
        ds.append();
    const int column = grid_->logicalColumn(firstEntryColumn(grid_));
    if (grid_->model()->rowCount() > 0 && (started || !grid_->currentIndex().isValid()))
        grid_->setCurrentIndex(grid_->model()->index(std::max(ds.currentRow(), 0), column));
}

// A drop-down list opens when asked for (F4, Alt+Down), never by itself: the keys typed into a new
// line's cell are the user's code or name, not a search in a list.
bool LineGrid::openList(TMultiTitleRxDBGrid* g)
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

void LineGrid::runPicker(const Column& c)
{
    // What was typed goes to the picker, never to the field: the field's own code entry would open a
    // second picker as the first one takes the focus.
    if (QLineEdit* e = openEditor())
        typed_ = e->text();
    dropEditor();
    TMultiTitleRxDBGrid* g = activeGrid();
    const QPersistentModelIndex before = g->currentIndex();
    owner_->guard(c.picker);
    typed_.reset();
    endCopy();
    // A value was picked: the cursor stands on the next cell, the grid has the focus and Enter there
    // goes on as from an editor.
    if (g->currentIndex() != QModelIndex(before)) {
        pickedAt_ = g->currentIndex();
        g->setFocus(Qt::OtherFocusReason);
    }
}

QString LineGrid::pickStart(const QString& codeField) const
{
    if (typed_)
        return typed_->trimmed();
    if (QLineEdit* e = openEditor())
        return e->text().trimmed();
    const Field* f = lines_->isActive() && !lines_->isEmpty() ? lines_->field(codeField) : nullptr;
    return f ? f->displayText().trimmed() : QString();
}

void LineGrid::setPicked(const QList<std::pair<QString, QVariant>>& fields)
{
    auto empty = [](const QVariant& v) { return ValueText::isNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()); };
    if (fields.isEmpty() || empty(fields.first().second))
        return;
    ClientDataSet& ds = *lines_;
    // The text typed before the picker is not the line's value: the pick is.
    dropEditor();
    startFirstLine();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    for (const auto& [field, value] : fields) {
        if (empty(value))
            ds.fieldByName(field).clear();
        else
            ds.fieldByName(field).setValue(value);
    }
    COPY_COUNT = 0;
    TMultiTitleRxDBGrid* g = activeGrid();
    g->viewport()->update();
    g->setFocus(Qt::OtherFocusReason);
    moveToNextColumn();
}

// ---- keys --------------------------------------------------------------------------------------------

bool LineGrid::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // An empty grid offers its first line as soon as it is entered or clicked.
    if ((type == QEvent::FocusIn && (watched == grid_ || watched == scroll_)) ||
        (type == QEvent::MouseButtonPress && (watched == grid_->viewport() || (scroll_ && watched == scroll_->viewport())))) {
        if (!decl_.ownCommands && decl_.addsLines && lines_->isActive() && lines_->isEmpty())
            owner_->guard([this] { startFirstLine(); });
        return false;
    }
    if (type != QEvent::KeyPress || !owner_->isActiveWindow() || !below(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (decl_.ownCommands) {
        const Qt::KeyboardModifiers mods = modsOf(key);
        return (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) || (key->key() == Qt::Key_Insert && mods == Qt::NoModifier);
    }
    TMultiTitleRxDBGrid* g = scroll_ && (watched == scroll_ || scroll_->isAncestorOf(qobject_cast<QWidget*>(watched))) ? scroll_ : grid_;
    bool handled = false;
    owner_->guard([&] { handled = gridKey(g, key, g->isEditing()); });
    return handled;
}

bool LineGrid::gridKey(TMultiTitleRxDBGrid* g, QKeyEvent* key, bool editing)
{
    ClientDataSet& ds = *lines_;
    if (!ds.isActive())
        return false;
    const int k = key->key();
    const Qt::KeyboardModifiers mods = modsOf(key);
    // Typing into an empty grid starts its first line (the key then goes to it; Enter and Down only
    // start it).
    if (decl_.addsLines && ds.isEmpty() && ds.state() == ClientDataSet::State::Browse &&
        (!key->text().isEmpty() || isEnter(key) || k == Qt::Key_Down || k == Qt::Key_Insert || k == Qt::Key_F2)) {
        startFirstLine();
        if (isEnter(key) || k == Qt::Key_Down)
            return true;
    }
    if ((k == Qt::Key_Delete && mods == Qt::ControlModifier) || (k == Qt::Key_Insert && mods == Qt::NoModifier))
        return true;  // the grid adds or removes no line by its own keys
    if (!isEnter(key) && k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt)
        pickedAt_ = QPersistentModelIndex();
    const Field* f = ds.field(fieldAt(g));
    const bool copyable = editing && f && f->kind() != FieldKind::Lookup && !isSubtotal() && !isFixed() && takes(Command::Copy);
    if (copyable && mods == Qt::NoModifier && (k == Qt::Key_Up || k == Qt::Key_Down) && !qobject_cast<QComboBox*>(g->indexWidget(g->currentIndex()))) {
        COPY_COUNT = k == Qt::Key_Up ? COPY_COUNT + 1 : std::max(COPY_COUNT - 1, 1);
        COPY_SUB();
        return true;
    }
    if (COPY_COUNT > 0 && k != Qt::Key_Shift && k != Qt::Key_Control)
        endCopy();
    KEY_MOVE_FLG = !(k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right);

    if (isEnter(key) && mods == Qt::NoModifier) {
        if (fieldAt(g) == decl_.checkColumn && !editing && takes(Command::Checks)) {
            // A subtotal row's box marks its whole group with it.
            setChecks(isSubtotal() ? CheckScope::Group : CheckScope::Line, !isChecked());
            return true;
        }
        if ((isSubtotal() || isFixed()) && !editing) {
            toNextLine(g, g->currentIndex().column());
            return true;
        }
        const bool picked = !editing && pickedAt_.isValid() && QModelIndex(pickedAt_) == g->currentIndex();
        pickedAt_ = QPersistentModelIndex();
        if (!editing && !picked && !enterMovesOn(g, key))
            return false;  // the clipboard hook's Enter opens the cell's editor
        // One Enter moves on from any cell: an empty one first takes the line above's value when the
        // setting asks for it.
        QLineEdit* e = openEditor();
        const bool emptyText = editing ? (e && e->text().isEmpty()) : (picked || cellText(ds.currentRow(), fieldAt(g)).isEmpty());
        if (ScreenContext::settings().EnterKeyCopyFlg && emptyText && f && f->isNull() && takes(Command::Copy))
            copyFromAbove();
        KEY_MOVE_FLG = true;
        moveToNextColumn();
        return true;
    }
    // Tab in the last column goes on as Enter does: the line is posted and the next one follows.
    if (k == Qt::Key_Tab && mods == Qt::NoModifier) {
        const int display = g->columnOfField(fieldAt(g));
        int last = g->columnCount() - 1;
        while (last > 0 && !g->column(last).visible)
            --last;
        if (display >= last) {
            if (commitEditor(g) && postLine())
                toNextLine(g, g->logicalColumn(firstEntryColumn(g)));
            return true;
        }
        // The typed text is handed over with the editor closed, as Enter does: a list its code opens
        // then gives the keys back to the grid, which moves on (not to the window's first field).
        if (!commitEditor(g) || (decl_.postsEachCell && !postLine()))
            return true;
        if (editing) {
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            g->setFocus(Qt::TabFocusReason);
            QCoreApplication::sendEvent(g, &again);
            return true;
        }
        return false;
    }
    // The data grid's own line keys: Down on the last line adds a line (one nobody typed in stays
    // the last), Esc drops a new line nobody typed in.
    if (k == Qt::Key_Down && mods == Qt::NoModifier && !editing && ds.currentRow() == ds.viewRowCount() - 1) {
        if (!decl_.addsLines || (ds.state() == ClientDataSet::State::Insert && !ds.isModified()))
            return true;
        const int column = g->currentIndex().column();
        if (!postLine())
            return true;
        ds.append();
        g->setCurrentIndex(g->model()->index(ds.currentRow(), std::max(column, 0)));
        return true;
    }
    // Alt+Down opens the list of a drop-down column.
    if (k == Qt::Key_Down && mods == Qt::AltModifier && !editing && !isSubtotal() && !isFixed())
        return openList(g);
    if (k == Qt::Key_Escape && mods == Qt::NoModifier && !editing && ds.state() == ClientDataSet::State::Insert && !ds.isModified()) {
        const int column = g->currentIndex().column();
        ds.cancel();
        if (g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(std::max(ds.currentRow(), 0), std::max(column, 0)));
        return true;
    }
    // A subtotal or total row takes no typing.
    if (!editing && (isSubtotal() || isFixed()) && !key->text().isEmpty() && k != Qt::Key_Tab && k != Qt::Key_Backtab &&
        mods == Qt::NoModifier)
        return true;
    return false;
}

bool LineGrid::enterMovesOn(TMultiTitleRxDBGrid* g, QKeyEvent* key) const
{
    // Only the user's own Enter: the clipboard hook opens a cell's editor with a synthetic one.
    return key->spontaneous() && lines_->isActive() && !lines_->isEmpty() && g->columnOfField(fieldAt(g)) >= 0;
}

// ---- painting ----------------------------------------------------------------------------------------

void LineGrid::paintCell(TMultiTitleRxDBGrid* g, int row, const GridColumn& col, GridCellStyle& st)
{
    if (!lines_->isActive())
        return;
    const ProgramSettings& s = ScreenContext::settings();
    const QPalette& pal = g->palette();
    const bool subtotal = isSubtotal(row);
    const bool checked = isChecked(row);
    const bool isNew = isNewLine(row);
    const bool current = row == lines_->currentRow() && col.fieldName == fieldAt(g);
    QColor bg;
    if (subtotal)
        bg = Colors::toQColor(checked ? s.RecSumChkColor : s.RecSumColor, pal);
    else if (checked)
        bg = Colors::toQColor(isNew ? s.InsRecChkColor : s.RecChkColor, pal);
    else
        bg = isNew ? Colors::toQColor(s.InsRecColor, pal) : pal.color(QPalette::Base);
    if (COPY_COUNT >= 1 && row == COPY_RECNO - 1 && col.fieldName == currentField()) {
        bg = Colors::toQColor(g->SelectGridColor, pal);
        st.frame = Colors::toQColor(g->SelectGridBorderColor, pal);
    } else if (current && g->hasFocus() && col.fieldName != decl_.checkColumn) {
        bg = Colors::toQColor(g->EnterColor, pal);
    }
    st.background = bg;
    st.text = pal.color(QPalette::Text);
    const QVariant v = cellValue(row, col.fieldName);
    const bool money = v.metaType() == QMetaType::fromType<Money>();
    if ((v.typeId() == QMetaType::Double && v.toDouble() < 0) || (money && v.value<Money>().orZero() < Money::zero()))
        st.text = Qt::red;
    if (col.fieldName == decl_.checkColumn) {
        st.content = checked ? u"✔"_s : QString();
        st.alignment = Qt::AlignHCenter;
    }
    for (const Column& c : std::as_const(columns_))
        if (c.field == col.fieldName && c.draw)
            c.draw(row, st);
    if (decl_.drawCell)
        decl_.drawCell(g, row, col, st);
}

// ---- line commands -----------------------------------------------------------------------------------

void LineGrid::INSERT_SUB()
{
    if (lines_->isEmpty()) {
        lines_->append();
        return;
    }
    CalcStop stop(decl_);
    slip::openLineAt(*lines_, {decl_.keyField, decl_.headerFields, decl_.subtotalFlag});
}

void LineGrid::insertLine()
{
    if (!hasFocus() || !lines_->isActive())
        return;
    if (!postLine())
        return;
    Screen::BusyCursor busy;
    const int column = grid_->currentIndex().column();
    {
        DisplaySuspender quiet(*lines_);
        INSERT_SUB();
        lines_->edit();
        lines_->fieldByName(decl_.subtotalFlag).clear();
        lines_->fieldByName(decl_.newFlag).setValue(u"新"_s);
    }
    grid_->setCurrentIndex(grid_->model()->index(lines_->currentRow(), std::max(column, 0)));
}

void LineGrid::deleteLine()
{
    ClientDataSet& ds = *lines_;
    if (!ds.isActive() || ds.isEmpty() || isFixed() || (decl_.deletable && !decl_.deletable(ds)))
        return;
    // A new line nobody typed into loses nothing.
    if (ds.state() == ClientDataSet::State::Insert && !ds.isModified()) {
        dropEditor();
        ds.cancel();
        return;
    }
    if (decl_.deleteGuard) {
        const QString refusal = decl_.deleteGuard(ds);
        if (!refusal.isEmpty()) {
            Msg::warn(refusal, nullptr, owner_);
            return;
        }
    }
    if (!Msg::ask(decl_.deleteQuestion, QMessageBox::Yes, owner_))
        return;
    dropEditor();
    if (ds.state() == ClientDataSet::State::Insert) {
        ds.cancel();
        return;
    }
    if (ds.state() == ClientDataSet::State::Edit)
        ds.cancel();
    ds.deleteRecord();
}

void LineGrid::addSubtotal()
{
    ClientDataSet& ds = *lines_;
    if (!ds.isActive())
        return;
    grid_->setFocus();
    if (!postLine())
        return;
    Screen::BusyCursor busy;
    {
        DisplaySuspender quiet(ds);
        if (!ds.isEmpty() && ds.recNo() < ds.recordCount()) {
            ds.next();
            INSERT_SUB();
            ds.edit();
        } else {
            ds.append();
        }
        ds.fieldByName(decl_.newFlag).clear();
        ds.fieldByName(decl_.subtotalFlag).setValue(u"1"_s);
        {
            CalcStop stop(decl_);  // a subtotal row is not checked
            ds.post();
        }
        if (decl_.subtotals)
            decl_.subtotals();
    }
}

void LineGrid::copyFromAbove()
{
    ClientDataSet& ds = *lines_;
    TMultiTitleRxDBGrid* g = activeGrid();
    if (!hasFocus() || !ds.isActive() || ds.isEmpty() || isSubtotal() || isFixed())
        return;
    const int display = g->columnOfField(fieldAt(g));
    if (display < 0 || g->column(display).readOnly)
        return;
    QString field = g->column(display).fieldName;
    field = decl_.copyAs.value(field, field);  // a kind chosen by its name copies the kind
    const Field* f = ds.field(field);
    if (!f || f->kind() == FieldKind::Lookup || f->isReadOnly())
        return;
    // The line above, passing over one subtotal line; the first line copies its own value.
    const int source = slip::copySourceRow(ds.currentRow(), [this](int r) { return isSubtotal(r); });
    const QVariant v = cellValue(source, field);
    dropEditor();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(v);
    if (decl_.afterCopy)
        decl_.afterCopy(ds, field);
    g->viewport()->update();
    if (!ScreenContext::settings().EnterKeyCopyFlg)
        moveToNextColumn();
}

void LineGrid::COPY_SUB()
{
    ClientDataSet& ds = *lines_;
    const QString field = currentField();
    const int here = ds.currentRow();
    int target = here - COPY_COUNT;
    if (target < 0) {
        COPY_COUNT = decl_.copyStopsAtFirst ? here : here + 1;  // the failing step counts, unless declared otherwise
        target = 0;
    }
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(cellValue(target, field));
    for (const QString& also : decl_.copyAlso.value(field))
        ds.fieldByName(also).setValue(cellValue(target, also));
    COPY_RECNO = target + 1;
    if (QLineEdit* e = openEditor()) {
        e->setText(ds.fieldByName(field).text());
        e->selectAll();
    }
    activeGrid()->viewport()->update();
}

void LineGrid::endCopy()
{
    if (COPY_COUNT == 0)
        return;
    COPY_COUNT = 0;
    activeGrid()->viewport()->update();
}

void LineGrid::moveLine(int step)
{
    ClientDataSet& ds = *lines_;
    if (!ds.isActive() || ds.isEmpty() || !owner_->isActiveWindow())
        return;
    grid_->setFocus();
    if (!postLine())
        return;
    if ((step < 0 && ds.recNo() <= 1) || (step > 0 && ds.recNo() >= ds.recordCount()))
        return;
    Screen::BusyCursor busy;
    const int column = grid_->currentIndex().column();
    {
        CalcStop stop(decl_);
        DisplaySuspender quiet(ds);
        const QVariantList mine = readLine();
        ds.moveBy(step);
        const QVariantList theirs = readLine();
        ds.moveBy(-step);
        ds.edit();
        writeLine(theirs);
        ds.post();
        ds.moveBy(step);
        ds.edit();
        writeLine(mine);
        ds.post();
    }
    grid_->setCurrentIndex(grid_->model()->index(ds.currentRow(), std::max(column, 0)));
}

void LineGrid::setChecks(CheckScope scope, bool on)
{
    ClientDataSet& ds = *lines_;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QVariant value = on ? QVariant(u"1"_s) : QVariant();
    if (scope == CheckScope::Line) {
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        ds.fieldByName(decl_.checkFlag).setValue(value);
        grid_->viewport()->update();
        return;
    }
    grid_->setFocus();
    if (!postLine())
        return;
    if (scope == CheckScope::All &&
        !Msg::ask(on ? u"すべての行をチェック済みにします。よろしいですか？"_s : u"すべての行のチェックをクリアします。よろしいですか？"_s,
                  QMessageBox::Yes, owner_))
        return;
    Screen::BusyCursor busy;
    const int here = ds.currentRow();
    int from = 0;
    if (scope == CheckScope::Group) {
        from = here - 1;
        while (from >= 0 && !isSubtotal(from))
            --from;
        ++from;
    }
    {
        CalcStop stop(decl_);
        DisplaySuspender quiet(ds);
        for (int r = from; r < ds.viewRowCount(); ++r) {
            const bool subtotal = isSubtotal(r);
            ds.setCurrentRow(r);
            ds.edit();
            ds.fieldByName(decl_.checkFlag).setValue(value);
            ds.post();
            if (scope == CheckScope::Group && subtotal)
                break;
        }
        ds.setCurrentRow(here);
    }
    grid_->viewport()->update();
}

void LineGrid::chooseIme()
{
    QDialog box(owner_);
    box.setObjectName(u"F_sub_ime"_s);
    box.setWindowTitle(u"IME設定"_s);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(u"IMEをオンにする列にチェックを入れてください。"_s, &box));
    QList<QPair<QString, QCheckBox*>> checks;
    for (const Column& c : std::as_const(columns_)) {
        if (c.ime != Ime::Configurable)
            continue;
        auto* cb = new QCheckBox(c.imeLabel.isEmpty() ? c.caption : c.imeLabel, &box);
        cb->setObjectName(u"CB_"_s + c.field);
        cb->setChecked(imeOpen(c.field));
        layout->addWidget(cb);
        checks << qMakePair(c.field, cb);
    }
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* yes = buttons->addButton(u"はい(&Y)"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"いいえ(&N)"_s, QDialogButtonBox::RejectRole);
    yes->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    if (box.exec() != QDialog::Accepted)
        return;
    const auto s = owner_->settings();
    for (const auto& [field, cb] : checks)
        s->setValue(field, cb->isChecked() ? u"ON"_s : u"OFF"_s);
    applyIme();
}
