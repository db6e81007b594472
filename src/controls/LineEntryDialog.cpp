#include "LineEntryDialog.h"

#include "FormRows.h"

#include "FrozenGridPair.h"
#include "LineFooter.h"
#include "LineNavigation.h"
#include "MessageBox.h"
#include "ScreenContext.h"

#include <dataset/ApplyResult.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LineEntryDialog::LineEntryDialog(QWidget* parent, Declaration declaration, Lines lines)
    : EditDialog(parent, std::move(declaration)), lines_(std::move(lines)),
      main_(new LineGrid(this, &dataSet(), lines_, this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    grids_ << main_;
    DBGrid1 = main_->grid();
    DBGrid2 = main_->scrollGrid();
    GridPair = main_->pair();
    createLineControls();
    setMinimumSize(lines_.minimum);
    keepGivenSize();
    const auto s = settings();
    resize(s->value(u"Width"_s, lines_.size.width()).toInt(), s->value(u"Height"_s, lines_.size.height()).toInt());
}

LineEntryDialog::~LineEntryDialog()
{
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
    setCommandPlaces(ToolBar1, headerLayout());
    if (!lines_.rules.ownCommands) {
        // The caption is what the grid's menu shows; the tool bar shows the label with the key.
        auto line = [this](const char* name, const QString& caption, const QString& label, const QKeySequence& key,
                           const QString& hint, std::function<void()> run, bool separatorBefore = false) {
            return addCommand({.name = QString::fromLatin1(name), .caption = caption, .key = key, .hint = hint,
                               .place = Command::Tool, .label = label, .separatorBefore = separatorBefore},
                              std::move(run));
        };
        A_INSERT = line("A_INSERT", u"行挿入"_s, u"行挿入 ［F1］"_s, Qt::Key_F1, u"選択している行の直前に行を挿入します。"_s,
                        [this] { A_INSERTExecute(); });
        A_DEL_LINE = line("A_DEL_LINE", u"行削除"_s, u"行削除 ［F3］"_s, Qt::Key_F3, u"選択している行を削除します。"_s,
                          [this] { A_DEL_LINEExecute(); });
        A_SYOKEI = line("A_SYOKEI", u"小計追加"_s, u"小計 ［F5］"_s, Qt::Key_F5, u"選択している行の直後に小計行を追加します。"_s,
                        [this] { A_SYOKEIExecute(); });
        A_CHK_POPUP = line("A_CHK_POPUP", u"チェック"_s, u"チェック ［F6］"_s, Qt::Key_F6, u"チェックマークを切り替えます。"_s, [this] {
            QWidget* button = ToolBar1->widgetForAction(A_CHK_POPUP);
            PM_CHK->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        }, true);
        A_BUF_WRITE = line("A_BUF_WRITE", u"複写"_s, u"複写 ［F8］"_s, Qt::Key_F8, u"直前の行の項目を複写します。"_s,
                           [this] { A_BUF_WRITEExecute(); });
        A_IME_KANKYO = addAction(u"A_IME_KANKYO"_s, u"IME設定"_s, QKeySequence(), [this] { A_IME_KANKYOExecute(); });
        PM_SETTEI = new QMenu(this);
        PM_SETTEI->setObjectName(u"PM_SETTEI"_s);
        PM_SETTEI->addAction(A_IME_KANKYO);
        A_SETTEI = line("A_SETTEI", u"設定(&C)"_s, QString(), QKeySequence(), u"画面の設定を行います。"_s, [this] {
            QWidget* button = ToolBar1->widgetForAction(A_SETTEI);
            PM_SETTEI->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        }, true);
        A_SETTEI->setMenu(PM_SETTEI);
        if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(A_SETTEI)))
            b->setPopupMode(QToolButton::InstantPopup);
        A_UP = addAction(u"A_UP"_s, u"行を上に移動"_s, QKeySequence(u"Ctrl+Shift+Up"_s), [this] { A_UPExecute(); });
        A_DOWN = addAction(u"A_DOWN"_s, u"行を下に移動"_s, QKeySequence(u"Ctrl+Shift+Down"_s), [this] { A_DOWNExecute(); });
        auto checks = [this](CheckScope scope, bool value) {
            return [this, scope, value] { onCommandGrid(GridCommand::Checks, [&](LineGrid& g) { g.setChecks(scope, value); }); };
        };
        A_ON_1 = addAction(u"A_ON_1"_s, u"行"_s, QKeySequence(), checks(CheckScope::Line, true));
        A_OFF_1 = addAction(u"A_OFF_1"_s, u"行"_s, QKeySequence(), checks(CheckScope::Line, false));
        A_ON_SUM = addAction(u"A_ON_SUM"_s, u"小計内"_s, QKeySequence(), checks(CheckScope::Group, true));
        A_OFF_SUM = addAction(u"A_OFF_SUM"_s, u"小計内"_s, QKeySequence(), checks(CheckScope::Group, false));
        A_ON_ALL = addAction(u"A_ON_ALL"_s, u"すべて"_s, QKeySequence(), checks(CheckScope::All, true));
        A_OFF_ALL = addAction(u"A_OFF_ALL"_s, u"すべて"_s, QKeySequence(), checks(CheckScope::All, false));
        PM_CHK = new QMenu(this);
        PM_CHK->addActions({A_ON_1, A_OFF_1});
        PM_CHK->addSeparator();
        PM_CHK->addActions({A_ON_SUM, A_OFF_SUM});
        PM_CHK->addSeparator();
        PM_CHK->addActions({A_ON_ALL, A_OFF_ALL});
        PM_GRID = new QMenu(this);
        PM_GRID->setObjectName(u"PM_GRID"_s);
        PM_GRID->addActions({A_INSERT, A_DEL_LINE, A_SYOKEI});
        PM_GRID->addSeparator();
        PM_GRID->addActions({A_UP, A_DOWN});
        PM_GRID->addSeparator();
        PM_GRID->addAction(A_BUF_WRITE);
        main_->setPopup(PM_GRID);
        showCommands();
    }

    P_MIDASHI = new QWidget(this);
    P_MIDASHI->setObjectName(u"P_MIDASHI"_s);

    P_BOTTOM = new QWidget(this);
    P_BOTTOM->setObjectName(u"P_BOTTOM"_s);
    new QHBoxLayout(P_BOTTOM);
    P_BOTTOM->layout()->setContentsMargins(0, 0, 0, 0);

    root->insertWidget(1, ToolBar1);
    root->insertWidget(2, P_MIDASHI);
    // After the header rows of the dialog (EditDialog's fields), the grid takes the free height.
    QWidget* const lineGrid = main_->widget();
    root->insertWidget(root->count() - 1, lineGrid, 1);
    // Only the grid grows: the header rows keep their height.
    for (int i = 0; i < root->count(); ++i)
        root->setStretch(i, root->itemAt(i)->widget() == lineGrid ? 1 : 0);
    if (auto* buttons = qobject_cast<QHBoxLayout*>(root->itemAt(root->count() - 1)->layout()))
        buttons->insertWidget(0, P_BOTTOM);
}

// A command is shown, and on its key, while one of the slip's grids takes it.
void LineEntryDialog::showCommands()
{
    if (!A_INSERT)
        return;
    LineGrid::GridCommands taken;
    for (LineGrid* g : std::as_const(grids_))
        if (!g->declaration().rules.ownCommands)
            taken |= g->declaration().rules.commands;
    const QList<QPair<QAction*, GridCommand>> commands{
        {A_INSERT, GridCommand::Insert}, {A_DEL_LINE, GridCommand::Delete}, {A_SYOKEI, GridCommand::Subtotal}, {A_CHK_POPUP, GridCommand::Checks},
        {A_BUF_WRITE, GridCommand::Copy}, {A_UP, GridCommand::Move}, {A_DOWN, GridCommand::Move}, {A_SETTEI, GridCommand::Ime}, {A_IME_KANKYO, GridCommand::Ime},
        {A_ON_1, GridCommand::Checks}, {A_OFF_1, GridCommand::Checks}, {A_ON_SUM, GridCommand::Checks}, {A_OFF_SUM, GridCommand::Checks},
        {A_ON_ALL, GridCommand::Checks}, {A_OFF_ALL, GridCommand::Checks}};
    const bool first = keys_.isEmpty();
    for (const auto& [a, c] : commands) {
        if (first)
            keys_.insert(a, a->shortcut());
        const bool on = taken.testFlag(c);
        if (on == a->isVisible() && !first)
            continue;
        a->setShortcut(on ? keys_.value(a) : QKeySequence());
        a->setEnabled(on);
        a->setVisible(on);
    }
    // A slip with a part of the commands lays its tool bar out itself.
    if (first && taken != LineGrid::allCommands())
        for (QAction* a : ToolBar1->actions())
            if (a->isSeparator())
                ToolBar1->removeAction(a);
}

LineGrid* LineEntryDialog::commandGrid() const
{
    for (LineGrid* g : grids_)
        if (g->hasFocus())
            return g;
    if (LineGrid* shown = pages_ ? gridOfPage(pages_->currentIndex()) : nullptr)
        return shown;
    return main_;
}

LineGrid* LineEntryDialog::gridOfPage(int page) const
{
    QWidget* w = pages_ ? pages_->widget(page) : nullptr;
    for (LineGrid* g : grids_)
        if (w && w->isAncestorOf(g->widget()))
            return g;
    return nullptr;
}

// ---- loading and showing -----------------------------------------------------------------------

void LineEntryDialog::A_DATASET_OPENExecute()
{
    for (LineGrid* g : std::as_const(grids_))
        g->prepare();
    openLines();
    for (LineGrid* g : std::as_const(grids_))
        g->open();
    if (LineFooter* footer = main_->footer(); footer && !P_BOTTOM->isAncestorOf(footer)) {
        P_BOTTOM->layout()->addWidget(footer);
        P_BOTTOM->layout()->setSpacing(12);
    }
    arrangeSums();
    // What the opening wrote (presets, a loaded allocation) is nothing a cancel would lose.
    for (LineGrid* g : std::as_const(grids_))
        if (g != main_)
            countChangesFrom(&g->lines());
    markOpened();
}

// The footer of sums: caption beside value in the button row while that fits; captions above values
// when the width is short; a row of its own above the buttons, the values narrowed, when even that
// does not fit (a narrow dialog with several sums).
void LineEntryDialog::arrangeSums()
{
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    auto* buttons = root ? qobject_cast<QBoxLayout*>(root->itemAt(root->count() - 1)->layout()) : nullptr;
    const LineFooter* footer = P_BOTTOM->findChild<LineFooter*>(QString(), Qt::FindDirectChildrenOnly);
    if (!footer || footer->cells().isEmpty() || !buttons)
        return;
    const QList<QWidget*>& cells = footer->cells();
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
        if (w && w != footer && !w->isHidden())
            others += w->sizeHint().width() + spacing;
    }
    int sideBySide = others, stacked = others;
    for (QWidget* cell : cells) {
        const int caption = cell->findChild<QLabel*>()->sizeHint().width();
        sideBySide += caption + 4 + LineFooter::SumWidth + spacing;
        stacked += std::max(caption, LineFooter::SumWidth) + spacing;
    }
    const QMargins m = root->contentsMargins();
    const int room = width() - m.left() - m.right();
    const SumsLayout mode = sideBySide + beside <= room ? SumsLayout::Beside
                            : stacked + beside <= room  ? SumsLayout::Stacked
                                                        : SumsLayout::OwnRow;
    int valueWidth = LineFooter::SumWidth;
    if (mode == SumsLayout::OwnRow) {
        const int n = int(cells.size());
        valueWidth = std::clamp((room - others - spacing * (n - 1)) / n, 60, LineFooter::SumWidth);
    }
    for (QWidget* cell : cells) {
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

void LineEntryDialog::firstShow()
{
    if (!lines().isActive())
        return;
    const int firstColumn = [this] {
        for (int i = std::max(0, lines_.keys.firstColumn); i < DBGrid1->columnCount(); ++i)
            if (!DBGrid1->column(i).readOnly)
                return i;
        return 0;
    }();
    if (!FocusDenpyoId.isEmpty() && lines().locate(lines_.rules.keyField, {FocusDenpyoId})) {
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(lines().currentRow(), DBGrid1->logicalColumn(firstColumn)));
        DBGrid1->setFocus(Qt::OtherFocusReason);
    } else if (DBGrid1->model() && DBGrid1->model()->rowCount() > 0) {
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(lines().currentRow(), DBGrid1->logicalColumn(firstColumn)));
    }
    chainFocus();
    // Without a header field to start in, the slip opens in its lines, ready for the first one.
    QWidget* start = focusWidget();
    if (!lines_.rules.ownCommands && (!start || start == BB_COMMIT || start == BB_CANCEL)) {
        DBGrid1->setFocus(Qt::OtherFocusReason);
        guard([this] { main_->navigation().startFirstLine(); });
    }
}

void LineEntryDialog::chainFocus()
{
    // Enter and Tab run through the header's fields into the lines of the page shown and from there to
    // the buttons, never through the read-only sums, the tool bar or the tabs.
    QWidget* const lineGrid = main_->widget();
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
    // The grids of the further pages: only the one on the page shown takes the focus.
    for (LineGrid* g : std::as_const(grids_)) {
        if (g == main_)
            continue;
        setTabOrder(previous, g->entryGrid());
        previous = g->entryGrid();
    }
    setTabOrder(previous, BB_COMMIT);
    setTabOrder(BB_COMMIT, BB_CANCEL);
}

DBEdit* LineEntryDialog::headerEdit(const QString& name, ClientDataSet* header, const QString& field, int width, bool readOnly,
                                    Qt::Alignment alignment)
{
    return FormRows(P_MIDASHI, headerGrid(), header)
        .edit({.name = name, .field = field, .width = width, .alignment = alignment, .readOnly = readOnly});
}

QLineEdit* LineEntryDialog::figureBox(const QString& name, int width)
{
    return FormRows(P_MIDASHI, headerGrid()).figure(name, width);
}

QGridLayout* LineEntryDialog::headerGrid()
{
    if (auto* g = qobject_cast<QGridLayout*>(P_MIDASHI->layout()))
        return g;
    return FormRows::gridOn(P_MIDASHI, QMargins(4, 2, 4, 2), 6, -1);
}

QLabel* LineEntryDialog::headerLabel(const QString& text)
{
    auto* l = new QLabel(text, P_MIDASHI);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// ---- pages -----------------------------------------------------------------------------------------

QTabWidget* LineEntryDialog::linePages(const QString& caption)
{
    if (pages_)
        return pages_;
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    QWidget* const lineGrid = main_->widget();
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
    // A page is left only when the line being typed on it passes its check; the page shown then
    // enables what belongs to it. Both inside the dialog's guard.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int now) {
        if (now == page_)
            return;
        const int left = page_;
        bool ok = false;
        guard([&] { ok = changePage(left, now); });
        if (!ok) {
            const QSignalBlocker quiet(pages_);
            pages_->setCurrentIndex(left);
            return;
        }
        page_ = now;
        // The keys go into the lines of the page shown (not to the tabs): before the page's own steps,
        // so that a question they ask gives them back there, and after them.
        LineGrid* lines = gridOfPage(now);
        if (lines)
            lines->navigation().takeFocus();
        guard([&] { pageShown(now); });
        if (lines && !lines->hasFocus() && !QApplication::activeModalWidget() && pages_->currentIndex() == now)
            lines->navigation().takeFocus();
    });
    return pages_;
}

LineGrid* LineEntryDialog::addLinePage(const QString& caption, ClientDataSet* lines, LineGrid::Declaration declaration)
{
    linePages(QString());
    auto* page = new QWidget(pages_);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 2, 0, 0);
    auto* g = new LineGrid(this, lines, std::move(declaration), page);
    grids_ << g;
    showCommands();
    l->addWidget(g->widget(), 1);
    if (LineFooter* footer = g->footer()) {
        footer->setParent(page);
        l->addWidget(footer);
    }
    pages_->addTab(page, caption);
    return g;
}

bool LineEntryDialog::changePage(int from, int to)
{
    (void)to;
    // The line being typed on the page left, its open cell included, passes its check first.
    LineGrid* left = gridOfPage(from);
    return !left || left->postLine();
}

// ---- line commands -------------------------------------------------------------------------------

void LineEntryDialog::onCommandGrid(GridCommand c, const std::function<void(LineGrid&)>& run)
{
    if (LineGrid* g = commandGrid(); g && g->takes(c))
        run(*g);
}

void LineEntryDialog::A_INSERTExecute()
{
    onCommandGrid(GridCommand::Insert, &LineGrid::insertLine);
}

void LineEntryDialog::A_DEL_LINEExecute()
{
    onCommandGrid(GridCommand::Delete, &LineGrid::deleteLine);
}

void LineEntryDialog::A_SYOKEIExecute()
{
    onCommandGrid(GridCommand::Subtotal, &LineGrid::addSubtotal);
}

void LineEntryDialog::A_BUF_WRITEExecute()
{
    onCommandGrid(GridCommand::Copy, &LineGrid::copyFromAbove);
}

void LineEntryDialog::A_UPExecute()
{
    onCommandGrid(GridCommand::Move, [](LineGrid& g) { g.moveLine(-1); });
}

void LineEntryDialog::A_DOWNExecute()
{
    onCommandGrid(GridCommand::Move, [](LineGrid& g) { g.moveLine(1); });
}

void LineEntryDialog::A_IME_KANKYOExecute()
{
    // The focused grid's columns, else those of the first grid that has the setting.
    LineGrid* g = commandGrid();
    for (LineGrid* other : std::as_const(grids_))
        if (!g || !g->takes(GridCommand::Ime))
            g = other;
    if (g && g->takes(GridCommand::Ime))
        g->chooseIme();
}

// ---- register, cancel, close ---------------------------------------------------------------------

void LineEntryDialog::A_COMMITExecute()
{
    ClientDataSet& ds = lines();
    if (!A_COMMIT->isEnabled() || !ds.isActive())
        return;
    // Whatever stops the save short of a field or cell (a conflict, a refusal) gives the keys back.
    Screen::KeysBack keysBack(this, BB_COMMIT);
    // The cells being typed hand their text over (a refused one is said), then the header field.
    QWidget* typing = QApplication::focusWidget();
    for (LineGrid* g : std::as_const(grids_))
        if (!g->commitEditors())
            return;
    if (auto* e = qobject_cast<DBEdit*>(typing); e && isAncestorOf(e) && !e->updateRecord())
        return;
    BB_COMMIT->setFocus();
    for (LineGrid* g : std::as_const(grids_))
        if (!g->postLine())
            return;
    if (lines_.beforeSaveLines)
        lines_.beforeSaveLines(ds);
    if (!Error_Chk())
        return;
    bool ok = false;
    {
        Screen::BusyCursor busy;
        Screen::DisabledWhile off({this});
        // A conflict is thrown as ApplyConflict, for the boundary to say.
        if (lines_.save)
            ok = lines_.save();
        else
            ok = save();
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
    // A new invoice asks all the same; otherwise only what was typed or changed since the slip was
    // opened counts, not what the opening wrote (presets, a loaded allocation, the header's figures)
    // and not the new line an empty grid offers.
    if (declaration().askCancelWhenNew && isNewRecord())
        return Msg::askCancel(this);
    bool changed = isDirty();
    for (LineGrid* g : std::as_const(grids_))
        changed = changed || g->pendingEdit();
    return !changed || Msg::askCancel(this);
}

void LineEntryDialog::CANCEL_SUB()
{
    for (LineGrid* g : std::as_const(grids_)) {
        g->dropEditor();
        if (g->lines().isActive() && g->lines().state() != ClientDataSet::State::Browse)
            g->lines().cancel();
    }
    EditDialog::CANCEL_SUB();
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

void LineEntryDialog::done(int result)
{
    for (LineGrid* g : std::as_const(grids_))
        g->storeLayout();
    EditDialog::done(result);
}
