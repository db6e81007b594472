#include "LineEntryDialog.h"

#include "FrozenGridPair.h"

#include "KeyHook.h"
#include "MessageBox.h"
#include "ScreenContext.h"

#include <data/SlipLines.h>
#include <dataset/ApplyResult.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/ValueText.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QTabWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// The first column a line is typed in (display order): the first one that is not read-only, so a
// check column or a read-only account before the date is passed over.
// The first column from `from` on that takes typing (a read-only 科目 is passed).
int firstEntryColumn(const TMultiTitleRxDBGrid* grid, int from)
{
    for (int i = std::max(0, from); i < grid->columnCount(); ++i)
        if (!grid->column(i).readOnly)
            return i;
    return 0;
}

}  // namespace

// Switches the data module's calculations off for a scope (line moves must not recompute amounts).
struct LineEntryDialog::CalcStop {
    const Lines& l;
    explicit CalcStop(const Lines& lines) : l(lines)
    {
        if (l.calcStop)
            l.calcStop(true);
    }
    ~CalcStop()
    {
        if (l.calcStop)
            l.calcStop(false);
    }
};

LineEntryDialog::LineEntryDialog(QWidget* parent, Declaration declaration, Lines lines)
    : EditDialog(parent, std::move(declaration)), lines_(std::move(lines))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    createLineControls();
    setMinimumSize(lines_.minimum);
    const auto s = settings();
    resize(s->value(u"Width"_s, lines_.size.width()).toInt(), s->value(u"Height"_s, lines_.size.height()).toInt());
    ClientDataSet* ds = &dataSet();
    connect(ds, &ClientDataSet::reset, this, &LineEntryDialog::showSums);
    connect(ds, &ClientDataSet::cellChanged, this, &LineEntryDialog::showSums);
    connect(ds, &ClientDataSet::rowsRemoved, this, &LineEntryDialog::showSums);
    connect(ds, &ClientDataSet::rowsInserted, this, &LineEntryDialog::showSums);
    qApp->installEventFilter(this);
    if (DM_keyhook)
        DM_keyhook->watch([p = QPointer<LineEntryDialog>(this)] { return static_cast<QWidget*>(p.data()); }, {u"DBGrid1"_s});
}

LineEntryDialog::~LineEntryDialog()
{
    // The base closes the lines after this part is gone: no sums for it then.
    disconnect(&dataSet(), nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    const auto s = settings();
    s->setValue(u"Width"_s, width());
    s->setValue(u"Height"_s, height());
}

int LineEntryDialog::defYear() const
{
    return DefYear == -999 ? QDate::currentDate().year() : DefYear;
}

int LineEntryDialog::defMonth() const
{
    return DefMonth == -999 ? QDate::currentDate().month() : DefMonth;
}

void LineEntryDialog::createLineControls()
{
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    root->setSizeConstraint(QLayout::SetDefaultConstraint);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto act = [this](const char* name, const QString& caption, const QKeySequence& key, const QString& hint, std::function<void()> run) {
        QAction* a = addAction(QString::fromLatin1(name), caption, key, std::move(run));
        a->setToolTip(hint);
        return a;
    };
    if (!lines_.ownCommands) {
        A_INSERT = act("A_INSERT", u"行挿入 ［F1］"_s, Qt::Key_F1, u"選択している行の直前に行を挿入します。"_s, [this] { A_INSERTExecute(); });
        A_DEL_LINE = act("A_DEL_LINE", u"行削除 ［F3］"_s, Qt::Key_F3, u"選択している行を削除します。"_s, [this] { A_DEL_LINEExecute(); });
        A_SYOKEI = act("A_SYOKEI", u"小計 ［F5］"_s, Qt::Key_F5, u"選択している行の直後に小計行を追加します。"_s, [this] { A_SYOKEIExecute(); });
        A_CHK_POPUP = act("A_CHK_POPUP", u"チェック ［F6］"_s, Qt::Key_F6, u"チェックマークを切り替えます。"_s, [this] {
            QWidget* button = ToolBar1->widgetForAction(A_CHK_POPUP);
            PM_CHK->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        });
        A_BUF_WRITE = act("A_BUF_WRITE", u"複写 ［F8］"_s, Qt::Key_F8, u"直前の行の項目を複写します。"_s, [this] { A_BUF_WRITEExecute(); });
        A_UP = act("A_UP", u"行を上に移動"_s, QKeySequence(u"Ctrl+Shift+Up"_s), QString(), [this] { A_UPExecute(); });
        A_DOWN = act("A_DOWN", u"行を下に移動"_s, QKeySequence(u"Ctrl+Shift+Down"_s), QString(), [this] { A_DOWNExecute(); });
        A_IME_KANKYO = act("A_IME_KANKYO", u"IME設定"_s, QKeySequence(), QString(), [this] { A_IME_KANKYOExecute(); });
        A_ON_1 = act("A_ON_1", u"行"_s, QKeySequence(), QString(), [this] { setChecks(CheckScope::Line, true); });
        A_OFF_1 = act("A_OFF_1", u"行"_s, QKeySequence(), QString(), [this] { setChecks(CheckScope::Line, false); });
        A_ON_SUM = act("A_ON_SUM", u"小計内"_s, QKeySequence(), QString(), [this] { setChecks(CheckScope::Group, true); });
        A_OFF_SUM = act("A_OFF_SUM", u"小計内"_s, QKeySequence(), QString(), [this] { setChecks(CheckScope::Group, false); });
        A_ON_ALL = act("A_ON_ALL", u"すべて"_s, QKeySequence(), QString(), [this] { setChecks(CheckScope::All, true); });
        A_OFF_ALL = act("A_OFF_ALL", u"すべて"_s, QKeySequence(), QString(), [this] { setChecks(CheckScope::All, false); });
        PM_CHK = new QMenu(this);
        PM_CHK->addActions({A_ON_1, A_OFF_1});
        PM_CHK->addSeparator();
        PM_CHK->addActions({A_ON_SUM, A_OFF_SUM});
        PM_CHK->addSeparator();
        PM_CHK->addActions({A_ON_ALL, A_OFF_ALL});
        ToolBar1->addActions({A_INSERT, A_DEL_LINE, A_SYOKEI});
        ToolBar1->addSeparator();
        ToolBar1->addActions({A_CHK_POPUP, A_BUF_WRITE});
        ToolBar1->addSeparator();
        ToolBar1->addAction(A_IME_KANKYO);
        PM_GRID = new QMenu(this);
        PM_GRID->setObjectName(u"PM_GRID"_s);
        PM_GRID->addActions({A_INSERT, A_DEL_LINE, A_SYOKEI});
        PM_GRID->addSeparator();
        PM_GRID->addActions({A_UP, A_DOWN});
        PM_GRID->addSeparator();
        PM_GRID->addAction(A_BUF_WRITE);
    }
    // F4 in the grid runs the picker of the cell (the header's fields have their own aids).
    connect(A_LIST, &QAction::triggered, this, [this] {
        QWidget* f = QApplication::focusWidget();
        if (!f || (f != DBGrid1 && !DBGrid1->isAncestorOf(f)) || isSubtotal())
            return;
        const QString field = currentField();
        for (const LineColumn& c : columns_)
            if (c.field == field && c.picker) {
                const QPersistentModelIndex before = DBGrid1->currentIndex();
                guard(c.picker);
                endCopy();
                // A value was picked: the cursor stands on the next cell, the grid has the focus and
                // Enter there goes on as from an editor.
                if (DBGrid1->currentIndex() != QModelIndex(before)) {
                    pickedAt_ = DBGrid1->currentIndex();
                    DBGrid1->setFocus(Qt::OtherFocusReason);
                }
                return;
            }
    });

    P_MIDASHI = new QWidget(this);
    P_MIDASHI->setObjectName(u"P_MIDASHI"_s);

    if (lines_.frozenPair) {
        GridPair = new FrozenGridPair(this);
        GridPair->setObjectName(u"GridPair"_s);
        DBGrid1 = GridPair->fixedGrid();
        DBGrid2 = GridPair->scrollGrid();
        DBGrid2->setObjectName(u"DBGrid2"_s);
    } else {
        DBGrid1 = new TMultiTitleRxDBGrid(this);
    }
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setRowSelect(false);
    DBGrid1->setToolTip(u"入力時「↑」キーで項目をコピーできます。"_s);
    DBGrid1->setTitleHeight(32);
    DBGrid1->verticalHeader()->setDefaultSectionSize(30);
    DBGrid1->OnDrawColumnCell = [this](int row, const GridColumn& col, GridCellStyle& st) { paintCell(row, col, st); };
    // A click on the check column toggles the mark as Enter does there.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (!lines().isActive() || DBGrid1->fieldNameOfLogical(at.column()) != lines_.checkColumn || at.row() != lines().currentRow())
            return;
        guard([this] { setChecks(isSubtotal() ? CheckScope::Group : CheckScope::Line, !isChecked()); });
    });

    if (PM_GRID) {
        DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            if (!DBGrid1->isEditing() && !PM_GRID->isEmpty())
                PM_GRID->popup(DBGrid1->viewport()->mapToGlobal(at));
        });
    }

    P_BOTTOM = new QWidget(this);
    P_BOTTOM->setObjectName(u"P_BOTTOM"_s);
    new QHBoxLayout(P_BOTTOM);
    P_BOTTOM->layout()->setContentsMargins(0, 0, 0, 0);

    root->insertWidget(1, ToolBar1);
    root->insertWidget(2, P_MIDASHI);
    // After the header rows of the dialog (EditDialog's fields), the grid takes the free height.
    QWidget* const lineGrid = GridPair ? static_cast<QWidget*>(GridPair) : DBGrid1;
    root->insertWidget(root->count() - 1, lineGrid, 1);
    // Only the grid grows: the header rows keep their height.
    for (int i = 0; i < root->count(); ++i)
        root->setStretch(i, root->itemAt(i)->widget() == lineGrid ? 1 : 0);
    if (auto* buttons = qobject_cast<QHBoxLayout*>(root->itemAt(root->count() - 1)->layout()))
        buttons->insertWidget(0, P_BOTTOM);
}

void LineEntryDialog::column(LineColumn c)
{
    columns_ << std::move(c);
    buildColumns();
}

void LineEntryDialog::buildColumns()
{
    if (lines_.frozenPair && columns_.isEmpty())
        return;
    QList<GridColumn> cols;
    for (const LineColumn& c : columns_) {
        GridColumn g;
        g.fieldName = c.field;
        g.caption = c.caption;
        g.titleAlignment = Qt::AlignHCenter;
        g.width = c.width;
        g.alignment = c.alignment;
        g.readOnly = c.readOnly || c.field == lines_.checkColumn;
        g.buttonStyle = c.picker ? cbsEllipsis : cbsAuto;
        g.imeMode = imClose;
        g.pickList = c.pickList;
        g.dropDownRows = c.dropDownRows;
        cols << g;
    }
    DBGrid1->setColumns(cols);
}

bool LineEntryDialog::imeOpen(const QString& field) const
{
    return settings()->value(field).toString() == u"ON";
}

void LineEntryDialog::applyIme()
{
    for (int i = 0; i < columns_.size(); ++i) {
        const LineColumn& c = columns_.at(i);
        const bool open = c.ime == Ime::Open || (c.ime == Ime::Configurable && imeOpen(c.field));
        ShellServices::setColumnImeMode(DBGrid1, DBGrid1->logicalColumn(DBGrid1->columnOfField(c.field)), open ? imOpen : imClose);
    }
}

// ---- loading and showing -----------------------------------------------------------------------

void LineEntryDialog::A_DATASET_OPENExecute()
{
    COPY_COUNT = 0;
    COPY_RECNO = 0;
    KEY_MOVE_FLG = true;
    ClientDataSet& ds = lines();
    openLines();
    DBGrid1->setDataSet(&ds);
    buildColumns();
    DBGrid1->restoreLayout(ScreenContext::settings(), declaration().form, lines_.layoutNumber);
    applyIme();
    for (const auto& [caption, field] : lines_.sums) {
        if (P_BOTTOM->findChild<QLineEdit*>(field))
            continue;
        // A cell of caption and value; arrangeSums lays it out for the width.
        auto* cell = new QWidget(P_BOTTOM);
        cell->setObjectName(u"P_SUM_"_s + field);
        auto* label = new QLabel(caption, cell);
        label->setObjectName(u"L_"_s + field);
        auto* box = new QLineEdit(cell);
        box->setObjectName(field);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(kSumWidth);
        auto* l = new QBoxLayout(QBoxLayout::LeftToRight, cell);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        l->addWidget(label);
        l->addWidget(box);
        static_cast<QBoxLayout*>(P_BOTTOM->layout())->insertWidget(sumCells_.size(), cell);
        sumCells_ << cell;
    }
    static_cast<QBoxLayout*>(P_BOTTOM->layout())->setSpacing(12);
    arrangeSums();
    showSums();
    DBGrid1->verticalScrollBar()->setVisible(ds.recordCount() > 1);
}

// The footer of sums: caption beside value in the button row while that fits; captions above values
// when the width is short; a row of its own above the buttons, the values narrowed, when even that
// does not fit (a narrow dialog with several sums).
void LineEntryDialog::arrangeSums()
{
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    auto* buttons = root ? qobject_cast<QBoxLayout*>(root->itemAt(root->count() - 1)->layout()) : nullptr;
    if (sumCells_.isEmpty() || !buttons)
        return;
    const int spacing = 12;
    // Everything in the button row but the footer, and the footer's own widgets besides the sums.
    int beside = 0;
    for (int i = 0; i < buttons->count(); ++i) {
        QLayoutItem* item = buttons->itemAt(i);
        if (item->widget() == P_BOTTOM || !item->widget() || item->widget()->isHidden())
            continue;
        beside += item->sizeHint().width() + buttons->spacing();
    }
    int others = 0;
    for (int i = 0; i < P_BOTTOM->layout()->count(); ++i) {
        QWidget* w = P_BOTTOM->layout()->itemAt(i)->widget();
        if (w && !sumCells_.contains(w) && !w->isHidden())
            others += w->sizeHint().width() + spacing;
    }
    int sideBySide = others, stacked = others;
    for (QWidget* cell : std::as_const(sumCells_)) {
        const int caption = cell->findChild<QLabel*>()->sizeHint().width();
        sideBySide += caption + 4 + kSumWidth + spacing;
        stacked += std::max(caption, kSumWidth) + spacing;
    }
    const QMargins m = root->contentsMargins();
    const int room = width() - m.left() - m.right();
    const SumsLayout mode = sideBySide + beside <= room ? SumsLayout::Beside
                            : stacked + beside <= room  ? SumsLayout::Stacked
                                                        : SumsLayout::OwnRow;
    int valueWidth = kSumWidth;
    if (mode == SumsLayout::OwnRow) {
        const int n = int(sumCells_.size());
        valueWidth = std::clamp((room - others - spacing * (n - 1)) / n, 60, kSumWidth);
    }
    for (QWidget* cell : std::as_const(sumCells_)) {
        auto* l = static_cast<QBoxLayout*>(cell->layout());
        auto* label = cell->findChild<QLabel*>();
        const bool above = mode != SumsLayout::Beside;
        l->setDirection(above ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        l->setSpacing(above ? 1 : 4);
        label->setAlignment(above ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignRight | Qt::AlignVCenter);
        cell->findChild<QLineEdit*>()->setFixedWidth(valueWidth);
    }
    if (mode == sumsLayout_)
        return;
    const bool ownRow = mode == SumsLayout::OwnRow;
    if (ownRow != (sumsLayout_ == SumsLayout::OwnRow)) {
        if (ownRow) {
            buttons->removeWidget(P_BOTTOM);
            root->insertWidget(root->count() - 1, P_BOTTOM, 0, Qt::AlignRight);
        } else {
            root->removeWidget(P_BOTTOM);
            buttons->insertWidget(0, P_BOTTOM);
        }
    }
    sumsLayout_ = mode;
}

void LineEntryDialog::resizeEvent(QResizeEvent* event)
{
    EditDialog::resizeEvent(event);
    arrangeSums();
}

void LineEntryDialog::showSums()
{
    for (const auto& [caption, field] : lines_.sums) {
        QLineEdit* box = P_BOTTOM->findChild<QLineEdit*>(field);
        if (!box)
            continue;
        const QVariant v = lines().isActive() ? lines().aggregate(field) : QVariant();
        // The sum's own format where it has one (hours ",0.00##", man-days ",0.0"), else whole numbers.
        const QString format = lines_.sumFormats.value(field);
        box->setText(!v.isValid()        ? QString()
                     : format.isEmpty() ? QLocale(QLocale::English).toString(v.toDouble(), 'f', 0)
                                        : ValueText::formatNumber(v.toDouble(), format));
    }
}

void LineEntryDialog::showEvent(QShowEvent* event)
{
    const bool first = !property("linesShown").toBool();
    const QSize stored = size();
    EditDialog::showEvent(event);
    if (first && size() != stored) {
        // The record dialogs fit their fields; a slip keeps the window size it was given.
        const QPoint centre = geometry().center();
        resize(stored);
        move(centre - rect().center());
    }
    if (!first || !lines().isActive())
        return;
    setProperty("linesShown", true);
    const int dateColumn = firstEntryColumn(DBGrid1, lines_.firstColumn);
    if (!FocusDenpyoId.isEmpty() && lines().locate(lines_.keyField, {FocusDenpyoId})) {
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(lines().currentRow(), DBGrid1->logicalColumn(dateColumn)));
        DBGrid1->setFocus(Qt::OtherFocusReason);
    } else if (DBGrid1->model() && DBGrid1->model()->rowCount() > 0) {
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(lines().currentRow(), DBGrid1->logicalColumn(dateColumn)));
    }
    chainFocus();
    // Without a header field to start in, the slip opens in its lines, ready for the first one.
    QWidget* start = focusWidget();
    if (!lines_.ownCommands && (!start || start == BB_COMMIT || start == BB_CANCEL)) {
        DBGrid1->setFocus(Qt::OtherFocusReason);
        guard([this] { startFirstLine(); });
    }
}

void LineEntryDialog::chainFocus()
{
    // Enter and Tab run through the header's fields into the lines and from there to the buttons,
    // never through the read-only sums or the tool bar.
    QWidget* const lineGrid = GridPair ? static_cast<QWidget*>(GridPair) : DBGrid1;
    auto below = [](const QWidget* parent, const QWidget* w) { return parent && (parent == w || parent->isAncestorOf(w)); };
    QWidget* lastHeader = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || below(lineGrid, w) || below(pages_, w) || below(ToolBar1, w) ||
            below(P_BOTTOM, w) || w == BB_COMMIT || w == BB_CANCEL)
            continue;
        lastHeader = w;
    }
    QWidget* previous = DBGrid1;
    if (lastHeader)
        setTabOrder(lastHeader, DBGrid1);
    if (DBGrid2) {
        setTabOrder(DBGrid1, DBGrid2);
        previous = DBGrid2;
    }
    setTabOrder(previous, BB_COMMIT);
    setTabOrder(BB_COMMIT, BB_CANCEL);
}

void LineEntryDialog::startFirstLine()
{
    ClientDataSet& ds = lines();
    if (lines_.ownCommands || !ds.isActive() || !DBGrid1->model())
        return;
    const bool started = ds.isEmpty() && ds.state() == ClientDataSet::State::Browse;
    if (started)
        ds.append();
    const int column = DBGrid1->logicalColumn(firstEntryColumn(DBGrid1, lines_.firstColumn));
    if (DBGrid1->model()->rowCount() > 0 && (started || !DBGrid1->currentIndex().isValid()))
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(std::max(ds.currentRow(), 0), column));
}

void LineEntryDialog::dropEditor()
{
    if (!DBGrid1->isEditing())
        return;
    if (QWidget* e = DBGrid1->indexWidget(DBGrid1->currentIndex()))
        QMetaObject::invokeMethod(DBGrid1, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

QTabWidget* LineEntryDialog::linePages(const QString& caption)
{
    if (pages_)
        return pages_;
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    QWidget* const lineGrid = GridPair ? static_cast<QWidget*>(GridPair) : DBGrid1;
    const int at = root->indexOf(lineGrid);
    root->removeWidget(lineGrid);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(u"PageControl1"_s);
    pages_->setDocumentMode(true);
    auto* page = new QWidget(pages_);
    page->setObjectName(u"TS_LINES"_s);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 2, 0, 0);
    l->addWidget(lineGrid, 1);
    pages_->addTab(page, caption);
    root->insertWidget(at, pages_, 1);
    return pages_;
}

void LineEntryDialog::done(int result)
{
    if (ScreenContext::settings().GridSave)
        DBGrid1->storeLayout(ScreenContext::settings(), declaration().form, lines_.layoutNumber);
    EditDialog::done(result);
}

// ---- rows ----------------------------------------------------------------------------------------

QVariant LineEntryDialog::cellValue(int row, const QString& field) const
{
    const Field* f = lines().field(field);
    if (!f || row < 0 || row >= lines().viewRowCount())
        return {};
    return lines().cellValue(row, f->index());
}

QString LineEntryDialog::cellText(int row, const QString& field) const
{
    const Field* f = lines().field(field);
    if (!f || row < 0 || row >= lines().viewRowCount())
        return {};
    return lines().cellText(row, f->index(), true);
}

bool LineEntryDialog::isSubtotal(int row) const
{
    return cellValue(row < 0 ? lines().currentRow() : row, lines_.subtotalFlag).toString() == u"1";
}

bool LineEntryDialog::isChecked(int row) const
{
    return cellValue(row < 0 ? lines().currentRow() : row, lines_.checkFlag).toString() == u"1";
}

bool LineEntryDialog::isNewLine(int row) const
{
    return cellValue(row < 0 ? lines().currentRow() : row, lines_.newFlag).toString() == u"新";
}

QList<int> LineEntryDialog::lineFieldIndexes() const
{
    return slip::lineFieldIndexes(lines(), {lines_.keyField, lines_.headerFields, lines_.subtotalFlag});
}

QVariantList LineEntryDialog::readLine() const
{
    QVariantList v;
    for (int i : lineFieldIndexes())
        v << lines().field(i)->value();
    return v;
}

void LineEntryDialog::writeLine(const QVariantList& values)
{
    const QList<int> idx = lineFieldIndexes();
    for (int k = 0; k < idx.size() && k < values.size(); ++k)
        lines().field(idx[k])->setValue(values[k]);
}

void LineEntryDialog::postIfEditing()
{
    if (!lines().isActive() || lines().state() == ClientDataSet::State::Browse)
        return;
    // A new line nobody typed into (only its defaults set) is dropped, not checked.
    if (lines().state() == ClientDataSet::State::Insert && !lines().isModified()) {
        lines().cancel();
        return;
    }
    lines().post();
}

QString LineEntryDialog::currentField() const
{
    const int c = DBGrid1->currentIndex().column();
    return c < 0 ? QString() : DBGrid1->fieldNameOfLogical(c);
}

QLineEdit* LineEntryDialog::openEditor() const
{
    if (!DBGrid1->isEditing())
        return nullptr;
    return qobject_cast<QLineEdit*>(DBGrid1->indexWidget(DBGrid1->currentIndex()));
}

// ---- line commands -------------------------------------------------------------------------------

void LineEntryDialog::INSERT_SUB()
{
    if (lines().isEmpty()) {
        lines().append();
        return;
    }
    CalcStop stop(lines_);
    slip::openLineAt(lines(), {lines_.keyField, lines_.headerFields, lines_.subtotalFlag});
}

void LineEntryDialog::A_INSERTExecute()
{
    if (!DBGrid1->hasFocus() && !DBGrid1->isAncestorOf(QApplication::focusWidget()))
        return;
    postIfEditing();
    Screen::BusyCursor busy;
    const int column = DBGrid1->currentIndex().column();
    {
        DisplaySuspender quiet(lines());
        INSERT_SUB();
        lines().edit();
        lines().fieldByName(lines_.subtotalFlag).clear();
        lines().fieldByName(lines_.newFlag).setValue(u"新"_s);
    }
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(lines().currentRow(), std::max(column, 0)));
}

void LineEntryDialog::A_DEL_LINEExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (lines_.deleteGuard) {
        const QString refusal = lines_.deleteGuard(ds);
        if (!refusal.isEmpty()) {
            Msg::warn(refusal, nullptr, this);
            return;
        }
    }
    if (!Msg::ask(lines_.deleteQuestion, QMessageBox::Yes, this))
        return;
    if (ds.state() == ClientDataSet::State::Insert) {
        ds.cancel();
        return;
    }
    if (ds.state() == ClientDataSet::State::Edit)
        ds.cancel();
    ds.deleteRecord();
}

void LineEntryDialog::A_SYOKEIExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    DBGrid1->setFocus();
    postIfEditing();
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
        ds.fieldByName(lines_.newFlag).clear();
        ds.fieldByName(lines_.subtotalFlag).setValue(u"1"_s);
        {
            CalcStop stop(lines_);  // a subtotal row is not checked
            ds.post();
        }
        if (lines_.subtotals)
            lines_.subtotals();
    }
}

void LineEntryDialog::A_BUF_WRITEExecute()
{
    ClientDataSet& ds = lines();
    const QString field = currentField();
    const Field* f = ds.isActive() ? ds.field(field) : nullptr;
    if (!f || ds.isEmpty() || f->kind() == FieldKind::Lookup || isSubtotal())
        return;
    const int c = DBGrid1->columnOfField(field);
    if (c < 0 || DBGrid1->column(c).readOnly)
        return;
    const int source = slip::copySourceRow(ds.currentRow(), [this](int r) { return isSubtotal(r); });
    const QVariant v = cellValue(source, field);
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(v);
    if (lines_.afterCopy)
        lines_.afterCopy(ds, field);
    if (QLineEdit* e = openEditor())
        e->setText(ds.fieldByName(field).text());
    if (!ScreenContext::settings().EnterKeyCopyFlg)
        moveToNextColumn();
}

void LineEntryDialog::COPY_SUB()
{
    ClientDataSet& ds = lines();
    const QString field = currentField();
    const int here = ds.currentRow();
    int target = here - COPY_COUNT;
    if (target < 0) {
        COPY_COUNT = lines_.copyStopsAtFirst ? here : here + 1;  // the failing step counts, unless declared otherwise
        target = 0;
    }
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.fieldByName(field).setValue(cellValue(target, field));
    for (const QString& also : lines_.copyAlso.value(field))
        ds.fieldByName(also).setValue(cellValue(target, also));
    COPY_RECNO = target + 1;
    if (QLineEdit* e = openEditor()) {
        e->setText(ds.fieldByName(field).text());
        e->selectAll();
    }
    DBGrid1->viewport()->update();
}

void LineEntryDialog::endCopy()
{
    if (COPY_COUNT == 0)
        return;
    COPY_COUNT = 0;
    DBGrid1->viewport()->update();
}

void LineEntryDialog::swapWith(int step)
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty() || !isActiveWindow())
        return;
    DBGrid1->setFocus();
    postIfEditing();
    if ((step < 0 && ds.recNo() <= 1) || (step > 0 && ds.recNo() >= ds.recordCount()))
        return;
    Screen::BusyCursor busy;
    const int column = DBGrid1->currentIndex().column();
    {
        CalcStop stop(lines_);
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
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(ds.currentRow(), std::max(column, 0)));
}

void LineEntryDialog::A_UPExecute()
{
    swapWith(-1);
}

void LineEntryDialog::A_DOWNExecute()
{
    swapWith(1);
}

void LineEntryDialog::setChecks(CheckScope scope, bool on)
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QVariant value = on ? QVariant(u"1"_s) : QVariant();
    if (scope == CheckScope::Line) {
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        ds.fieldByName(lines_.checkFlag).setValue(value);
        DBGrid1->viewport()->update();
        return;
    }
    DBGrid1->setFocus();
    postIfEditing();
    if (scope == CheckScope::All &&
        !Msg::ask(on ? u"すべての行をチェック済みにします。よろしいですか？"_s : u"すべての行のチェックをクリアします。よろしいですか？"_s,
                  QMessageBox::Yes, this))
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
        CalcStop stop(lines_);
        DisplaySuspender quiet(ds);
        for (int r = from; r < ds.viewRowCount(); ++r) {
            const bool subtotal = isSubtotal(r);
            ds.setCurrentRow(r);
            ds.edit();
            ds.fieldByName(lines_.checkFlag).setValue(value);
            ds.post();
            if (scope == CheckScope::Group && subtotal)
                break;
        }
        ds.setCurrentRow(here);
    }
    DBGrid1->viewport()->update();
}

void LineEntryDialog::A_IME_KANKYOExecute()
{
    QDialog box(this);
    box.setObjectName(u"F_sub_ime"_s);
    box.setWindowTitle(u"IME設定"_s);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(u"IMEをオンにする列にチェックを入れてください。"_s, &box));
    QList<QPair<QString, QCheckBox*>> checks;
    for (const LineColumn& c : columns_) {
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
    const auto s = settings();
    for (const auto& [field, cb] : checks)
        s->setValue(field, cb->isChecked() ? u"ON"_s : u"OFF"_s);
    applyIme();
}

// ---- Enter path ----------------------------------------------------------------------------------

int LineEntryDialog::enterTarget(const QStringList& fields, const QList<bool>& readOnly, int from,
                                 const QList<EnterSkip>& skips, bool subtotalRow,
                                 const std::function<bool(const EnterSkip&)>& holds)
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

void LineEntryDialog::moveToNextColumn()
{
    ClientDataSet& ds = lines();
    QStringList fields;
    QList<bool> readOnly;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        fields << DBGrid1->column(i).fieldName;
        readOnly << DBGrid1->column(i).readOnly;
    }
    const int from = DBGrid1->columnOfField(currentField());
    const int row = ds.currentRow();
    const int to = enterTarget(fields, readOnly, from, skips_, isSubtotal(), [this](const EnterSkip& s) {
        return !s.holds || s.holds(lines());
    });
    if (to >= 0) {
        BEFORE_FIELD = fields.value(from);
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, DBGrid1->logicalColumn(to)));
        return;
    }
    // Past the last column: the next line, or a new one after the last. The cell being typed goes to
    // the line before it is posted (staying in its column would leave the editor open).
    if (QLineEdit* e = openEditor()) {
        QMetaObject::invokeMethod(DBGrid1, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, e));
        QMetaObject::invokeMethod(DBGrid1, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, e),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, DBGrid1->currentIndex().column()));
    postIfEditing();
    if (ds.currentRow() >= ds.viewRowCount() - 1)
        ds.append();
    else
        ds.setCurrentRow(ds.currentRow() + 1);
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(ds.currentRow(), DBGrid1->logicalColumn(firstEntryColumn(DBGrid1, lines_.firstColumn))));
}

// ---- keys ----------------------------------------------------------------------------------------

void LineEntryDialog::keyPressEvent(QKeyEvent* event)
{
    EditDialog::keyPressEvent(event);
}

bool LineEntryDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // An empty grid offers its first line as soon as it is entered or clicked.
    if ((type == QEvent::FocusIn && (watched == DBGrid1 || (DBGrid2 && watched == DBGrid2))) ||
        (type == QEvent::MouseButtonPress && (watched == DBGrid1->viewport() || (DBGrid2 && watched == DBGrid2->viewport())))) {
        if (!lines_.ownCommands && lines().isActive() && lines().isEmpty())
            guard([this] { startFirstLine(); });
    }
    if (type != QEvent::KeyPress || !isActiveWindow())
        return EditDialog::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != DBGrid1 && !DBGrid1->isAncestorOf(w)))
        return EditDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (lines_.ownCommands) {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        return (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) ||
               (key->key() == Qt::Key_Insert && mods == Qt::NoModifier);
    }
    bool handled = false;
    guard([&] { handled = gridKey(key, DBGrid1->isEditing()); });
    return handled;
}

bool LineEntryDialog::gridKey(QKeyEvent* key, bool editing)
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return false;
    const int k = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Typing into an empty grid starts its first line (the key then goes to it).
    if (ds.isEmpty() && ds.state() == ClientDataSet::State::Browse &&
        (!key->text().isEmpty() || isEnter(key) || k == Qt::Key_Down || k == Qt::Key_Insert || k == Qt::Key_F2))
        startFirstLine();
    if ((k == Qt::Key_Delete && mods == Qt::ControlModifier) || (k == Qt::Key_Insert && mods == Qt::NoModifier))
        return true;  // the grid adds or removes no line by its own keys
    if (!isEnter(key) && k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt)
        pickedAt_ = QPersistentModelIndex();
    const Field* f = ds.field(currentField());
    const bool copyable = editing && f && f->kind() != FieldKind::Lookup && !isSubtotal();
    if (copyable && mods == Qt::NoModifier && (k == Qt::Key_Up || k == Qt::Key_Down)) {
        COPY_COUNT = k == Qt::Key_Up ? COPY_COUNT + 1 : std::max(COPY_COUNT - 1, 1);
        COPY_SUB();
        return true;
    }
    if (COPY_COUNT > 0 && k != Qt::Key_Shift && k != Qt::Key_Control)
        endCopy();
    KEY_MOVE_FLG = !(k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right);

    if (isEnter(key) && mods == Qt::NoModifier) {
        if (currentField() == lines_.checkColumn && !editing) {
            // A subtotal row's box marks its whole group with it.
            setChecks(isSubtotal() ? CheckScope::Group : CheckScope::Line, !isChecked());
            return true;
        }
        if (isSubtotal() && !editing) {
            if (ds.currentRow() < ds.viewRowCount() - 1) {
                DBGrid1->setCurrentIndex(DBGrid1->model()->index(ds.currentRow() + 1, DBGrid1->currentIndex().column()));
            } else {
                ds.append();
                DBGrid1->setCurrentIndex(DBGrid1->model()->index(ds.currentRow(), DBGrid1->logicalColumn(firstEntryColumn(DBGrid1, lines_.firstColumn))));
            }
            return true;
        }
        const bool picked = !editing && pickedAt_.isValid() && QModelIndex(pickedAt_) == DBGrid1->currentIndex();
        pickedAt_ = QPersistentModelIndex();
        if (editing || picked || enterMovesOn(key)) {
            QLineEdit* e = openEditor();
            const bool emptyText = editing ? (e && e->text().isEmpty()) : picked;
            if (ScreenContext::settings().EnterKeyCopyFlg && emptyText && f && f->isNull())
                A_BUF_WRITEExecute();
            KEY_MOVE_FLG = true;
            moveToNextColumn();
            return true;
        }
        return false;  // an empty cell: the grid opens the editor
    }
    // The data grid's own line keys: Down on the last line adds a line (one nobody typed in stays
    // the last), Esc drops a new line nobody typed in.
    if (k == Qt::Key_Down && mods == Qt::NoModifier && !editing && ds.currentRow() == ds.viewRowCount() - 1) {
        if (ds.state() == ClientDataSet::State::Insert && !ds.isModified())
            return true;
        const int column = DBGrid1->currentIndex().column();
        postIfEditing();
        ds.append();
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(ds.currentRow(), std::max(column, 0)));
        return true;
    }
    if (k == Qt::Key_Escape && mods == Qt::NoModifier && !editing && ds.state() == ClientDataSet::State::Insert &&
        !ds.isModified()) {
        const int column = DBGrid1->currentIndex().column();
        ds.cancel();
        if (DBGrid1->model()->rowCount() > 0)
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(std::max(ds.currentRow(), 0), std::max(column, 0)));
        return true;
    }
    // A subtotal row takes no typing.
    if (!editing && isSubtotal() && !key->text().isEmpty() && k != Qt::Key_Tab && mods == Qt::NoModifier)
        return true;
    return false;
}

bool LineEntryDialog::enterMovesOn(QKeyEvent* key) const
{
    // Only the user's own Enter: the clipboard hook opens a cell's editor with a synthetic one.
    if (!key->spontaneous() || !lines().isActive() || lines().isEmpty())
        return false;
    const int c = DBGrid1->columnOfField(currentField());
    if (c < 0)
        return false;
    // A cell that holds a value, or one that takes no typing, is passed like a typed one.
    return DBGrid1->column(c).readOnly || !cellText(lines().currentRow(), currentField()).isEmpty();
}

// ---- painting ------------------------------------------------------------------------------------

void LineEntryDialog::paintCell(int row, const GridColumn& col, GridCellStyle& st)
{
    if (!lines().isActive())
        return;
    const ProgramSettings& s = ScreenContext::settings();
    const QPalette& pal = DBGrid1->palette();
    const bool subtotal = isSubtotal(row);
    const bool checked = isChecked(row);
    const bool isNew = isNewLine(row);
    const bool current = row == lines().currentRow() && col.fieldName == currentField();
    QColor bg;
    if (subtotal)
        bg = Colors::toQColor(checked ? s.RecSumChkColor : s.RecSumColor, pal);
    else if (checked)
        bg = Colors::toQColor(isNew ? s.InsRecChkColor : s.RecChkColor, pal);
    else
        bg = isNew ? Colors::toQColor(s.InsRecColor, pal) : pal.color(QPalette::Base);
    if (COPY_COUNT >= 1 && row == COPY_RECNO - 1 && col.fieldName == currentField()) {
        bg = Colors::toQColor(DBGrid1->SelectGridColor, pal);
        st.frame = Colors::toQColor(DBGrid1->SelectGridBorderColor, pal);
    } else if (current && DBGrid1->hasFocus() && col.fieldName != lines_.checkColumn) {
        bg = Colors::toQColor(DBGrid1->EnterColor, pal);
    }
    st.background = bg;
    st.text = pal.color(QPalette::Text);
    const QVariant v = cellValue(row, col.fieldName);
    if (v.typeId() == QMetaType::Double && v.toDouble() < 0)
        st.text = Qt::red;
    if (col.fieldName == lines_.checkColumn) {
        st.content = checked ? u"✔"_s : QString();
        st.alignment = Qt::AlignHCenter;
    }
    for (const LineColumn& c : columns_)
        if (c.field == col.fieldName && c.draw)
            c.draw(row, st);
}

// ---- register, cancel, close ---------------------------------------------------------------------

void LineEntryDialog::A_COMMITExecute()
{
    ClientDataSet& ds = lines();
    BB_COMMIT->setFocus();  // ends the cell being edited
    if (!ds.isActive())
        return;
    // A date still missing is left to the screen's own check, which names the field.
    if (const QDate fiscal = lines_.fiscalDate ? lines_.fiscalDate() : QDate(); fiscal.isValid() && !kisyuOk(fiscal))
        return;
    postIfEditing();
    if (lines_.beforeSaveLines)
        lines_.beforeSaveLines(ds);
    if (!Error_Chk())
        return;
    bool ok = false;
    {
        Screen::BusyCursor busy;
        Screen::DisabledWhile off({this});
        if (lines_.save) {
            ok = lines_.save();  // a conflict is thrown as ApplyConflict, for the boundary to say
        } else {
            const ApplyResult r = ds.applyUpdates();
            if (r.kind == ApplyResult::Kind::Conflict)
                throw ApplyConflict(r.message);
            ok = r.ok();
        }
    }
    if (!ok) {
        // The lines stay in memory to be corrected and registered again.
        Msg::error(declaration().registerError, this);
        return;
    }
    COMMIT_FLG = true;
    EDIT_FLG = false;
    done(Accepted);
}

bool LineEntryDialog::Cancel_Chk()
{
    ClientDataSet& ds = lines();
    // A new line nobody typed in (the one an empty grid offers) loses nothing.
    const bool unposted = ds.isActive() && ds.state() != ClientDataSet::State::Browse &&
                          !(ds.state() == ClientDataSet::State::Insert && !ds.isModified());
    const bool untouched = !ds.isActive() || (!unposted && ds.changeCount() == 0 && !isDirty());
    return untouched || Msg::askCancel(this);
}

void LineEntryDialog::reject()
{
    // A slip before the fiscal start cannot be registered: closing discards without a question.
    if (EDIT_FLG && !A_COMMIT->isEnabled()) {
        CANCEL_SUB();
        return;
    }
    EditDialog::reject();
}
