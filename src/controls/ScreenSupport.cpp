#include "ScreenSupport.h"

#include <platform/StartLog.h>

#include "Command.h"
#include "MessageBox.h"
#include "PendingWork.h"
#include "ScreenContext.h"
#include "ShellServices.h"

#include "DBEdit.h"
#include "MultiTitleRxDBGrid.h"

#include <data/ValidationError.h>
#include <dataset/ApplyResult.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DataSetError.h>
#include <platform/Settings.h>
#include <platform/StartLog.h>
#include <sql/SqlError.h>

#include <QAbstractItemView>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <stdexcept>

GradientPanel::GradientPanel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setMargin(4);
}

QSize GradientPanel::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QLabel::sizeHint();
}

QSize GradientPanel::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QLabel::minimumSizeHint();
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    const ProgramSettings& s = ScreenContext::settings();
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, ProgramSettings::color(s.TitleFromColor));
    g.setColorAt(1, ProgramSettings::color(s.TitleColor));
    p.fillRect(r, g);
    p.setPen(Colors::toQColor(s.PanelBorderColor, palette()));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(ProgramSettings::color(s.TitleFontColor));
    p.setFont(font());
    p.drawText(r.adjusted(margin(), 0, -margin(), 0), int(alignment()), text());
}

ModePanel::ModePanel(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("P_KUBUN"));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    setFont(f);
    setMinimumWidth(fontMetrics().horizontalAdvance(newText()) * 2);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

const QString& ModePanel::newText()
{
    static const QString t = QStringLiteral("新規");
    return t;
}

const QString& ModePanel::changeText()
{
    static const QString t = QStringLiteral("修正");
    return t;
}

void ModePanel::setNew()
{
    setText(newText());
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Colors::toQColor(0x008000));
    setPalette(p);
}

void ModePanel::setChange()
{
    setText(changeText());
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Colors::toQColor(Colors::clRed));
    setPalette(p);
}

bool ModePanel::isNew() const
{
    return text() == newText();
}

QColor ModePanel::fontColor() const
{
    return palette().color(QPalette::WindowText);
}

namespace Screen {

const QString& registerErrorText()
{
    static const QString t = QStringLiteral("登録エラーが発生しました。");
    return t;
}

const QString& conflictText()
{
    static const QString t = QStringLiteral("登録が競合しました。\r\n\r\n編集中に他のユーザによりこのデータが変更または削除された可能性があります。\r\n"
                                            "編集を中止して再度開き直してください。");
    return t;
}

namespace {

// The layouts from root down to the one holding target, each with the index of the item that leads
// there.
bool pathTo(QLayout* layout, const QWidget* target, QList<std::pair<QLayout*, int>>& path)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == target) {
            path.append({layout, i});
            return true;
        }
        if (QLayout* sub = item->layout()) {
            path.append({layout, i});
            if (pathTo(sub, target, path))
                return true;
            path.removeLast();
        }
    }
    return false;
}

// A label's text as a name: without its Alt letter and the colon after it.
QString labelName(const QLabel* label)
{
    if (!label)
        return {};
    QString t = label->text();
    static const QRegularExpression letter(QStringLiteral("\\(&.\\)|&(?=.)"));
    t.remove(letter);
    while (t.endsWith(QChar(0xFF1A)) || t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

QString labelText(QLayoutItem* item)
{
    // A layout beside the field (a switch and the panel naming it): its last label.
    if (QLayout* inner = item ? item->layout() : nullptr)
        for (int i = inner->count() - 1; i >= 0; --i)
            if (const QString t = labelName(qobject_cast<const QLabel*>(inner->itemAt(i)->widget())); !t.isEmpty())
                return t;
    return labelName(item ? qobject_cast<const QLabel*>(item->widget()) : nullptr);
}

}  // namespace

QString captionOf(const QWidget* field)
{
    // A label given the field as its buddy names it wherever it stands ("1 ページから").
    if (field)
        for (const QLabel* label : field->window()->findChildren<const QLabel*>())
            if (const QString t = labelName(label); label->buddy() == field && !t.isEmpty())
                return t;
    for (const QWidget* w = field; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        QList<std::pair<QLayout*, int>> path;
        if (!parent || !parent->layout() || !pathTo(parent->layout(), w, path))
            continue;
        for (auto it = path.crbegin(); it != path.crend(); ++it) {
            QLayout* layout = it->first;
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(it->second, &row, &column, &rows, &columns);
                for (int c = column - 1; c >= 0; --c)
                    if (const QString t = labelText(grid->itemAtPosition(row, c)); !t.isEmpty())
                        return t;
            } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
                int row = 0;
                QFormLayout::ItemRole role{};
                form->getItemPosition(it->second, &row, &role);
                if (role == QFormLayout::FieldRole)
                    if (const QString t = labelText(form->itemAt(row, QFormLayout::LabelRole)); !t.isEmpty())
                        return t;
            } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
                       box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)) {
                for (int i = it->second - 1; i >= 0; --i)
                    if (const QString t = labelText(box->itemAt(i)); !t.isEmpty())
                        return t;
            }
        }
    }
    return {};
}

QWidget* fieldWidget(QWidget* screen, const QString& fieldName)
{
    if (!screen || fieldName.isEmpty())
        return nullptr;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<DBEdit*>(w); e && e->dataField() == fieldName)
            return w;
        if (w->property("dataField").toString() == fieldName)
            return w;
    }
    return nullptr;
}

namespace {

// The grid cell of a field on the line being posted (its dataset in edit or insert), made the grid's
// current cell: a warning about a line's value puts the keys there.
QWidget* lineCell(QWidget* screen, const QString& fieldName)
{
    if (!screen || fieldName.isEmpty())
        return nullptr;
    TMultiTitleRxDBGrid* found = nullptr;
    for (TMultiTitleRxDBGrid* g : screen->findChildren<TMultiTitleRxDBGrid*>()) {
        ClientDataSet* ds = g->dataSet();
        if (!ds || !ds->isActive() || ds->state() == ClientDataSet::State::Browse || !g->model() || g->columnOfField(fieldName) < 0 ||
            !g->column(g->columnOfField(fieldName)).visible || !g->isVisibleTo(screen))
            continue;
        found = g;
        if (g->hasFocus())
            break;
    }
    if (!found)
        return nullptr;
    const int column = found->logicalColumn(found->columnOfField(fieldName));
    found->setCurrentIndex(found->model()->index(std::max(found->dataSet()->currentRow(), 0), column));
    return found;
}

}  // namespace

void showError(QWidget* screen, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AbortError&) {
    } catch (const ApplyConflict&) {
        Msg::error(conflictText(), screen);
    } catch (const ValidationError& e) {
        if (e.severity() == ValidationError::Severity::Error)
            Msg::error(e.message(), screen);
        else if (QWidget* field = fieldWidget(screen, e.fieldName()))
            Msg::warn(e.message(), field, screen);
        else
            Msg::warn(e.message(), lineCell(screen, e.fieldName()), screen);
    } catch (const sql::DbError& e) {
        // The program is stopping: the run gave up, nothing to say.
        if (e.kind() == sql::DbError::Kind::Cancelled) {
            qCInfo(lcStart) << "stopping: a run gave up";
            return;
        }
        qWarning().noquote() << "database error:" << e.operation() << e.message() << e.sqlText();
        switch (e.kind()) {
        case sql::DbError::Kind::KeyViolation:
            Msg::error(registerErrorText(), screen);
            break;
        case sql::DbError::Kind::LockConflict:
            Msg::error(conflictText(), screen);
            break;
        case sql::DbError::Kind::Encoding:
            // Our own sentence naming the character, when the client refused it.
            if (e.message().endsWith(QStringLiteral("はデータベースに保存できない文字です。")))
                Msg::warn(e.message(), nullptr, screen);
            else
                Msg::error(QStringLiteral("データベースエラーが発生しました。"), screen);
            break;
        default:
            Msg::error(QStringLiteral("データベースエラーが発生しました。"), screen);
            break;
        }
    } catch (const DataSetError& e) {
        // The dataset's own sentence: a value that does not fit its field.
        Msg::error(e.message(), screen);
    } catch (const std::overflow_error& e) {
        // A value beyond what an amount holds that no field refused by name.
        qWarning() << "value out of range:" << e.what();
        Msg::error(QStringLiteral("値が範囲を超えています。"), screen);
    } catch (const std::exception& e) {
        qWarning() << "command failed:" << e.what();
        Msg::error(QStringLiteral("処理中にエラーが発生しました。"), screen);
    }
}

bool guard(QWidget* screen, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (...) {
        showError(screen, std::current_exception());
    }
    return false;
}

QAction* addAction(QWidget* owner, const QString& name, const QString& caption, const QKeySequence& key,
                   std::function<void()> slot, Qt::ShortcutContext context)
{
    return Command::create(owner, {.name = name, .caption = caption, .key = key}, std::move(slot), context);
}

namespace {

// The MDI child around w (null outside one).
QMdiSubWindow* childOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

// A holder of the letter in window that belongs to the screen with the keys, or to none.
bool inKeyScreen(QWidget* holder, QMdiSubWindow* keyScreen)
{
    QMdiSubWindow* own = childOf(holder);
    return !own || own == keyScreen;
}

// An Alt letter that a page tab of a screen and the main window's menu both show (集計表(&S) and
// 処理(&S)) is ambiguous: Qt hands each press to the next holder in turn, also to the tabs of
// screens behind, and a press that lands on the tab of the page already shown does nothing. The tab
// of the screen with the keys takes the letter when it changes the page; else the menu opens.
bool pageOrMenu(QWidget* holder, const QKeySequence& chord)
{
    QWidget* window = holder->window();
    QMdiSubWindow* keyScreen = childOf(QApplication::focusWidget());
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisible() || !bar->isEnabled() || !inKeyScreen(bar, keyScreen))
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (i != bar->currentIndex() && bar->isTabEnabled(i) && bar->isTabVisible(i) &&
                Command::altKey(bar->tabText(i)) == chord) {
                bar->setCurrentIndex(i);
                return true;
            }
        }
    }
    for (QMenuBar* menus : window->findChildren<QMenuBar*>()) {
        if (!menus->isVisible() || !menus->isEnabled() || !inKeyScreen(menus, keyScreen))
            continue;
        for (QAction* a : menus->actions()) {
            if (a->isVisible() && a->isEnabled() && Command::altKey(a->text()) == chord) {
                menus->setActiveAction(a);
                return true;
            }
        }
    }
    return false;
}

class AltChords : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut && (qobject_cast<QTabBar*>(watched) || qobject_cast<QMenuBar*>(watched))) {
            const auto* s = static_cast<const QShortcutEvent*>(event);
            return s->isAmbiguous() && pageOrMenu(static_cast<QWidget*>(watched), s->key());
        }
        // Only what reaches a widget as a key press: the shortcuts (menus, buttons, labels) have had
        // their turn by then.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || qobject_cast<QMenu*>(watched))
            return false;
        const auto* k = static_cast<const QKeyEvent*>(event);
        // AltGr arrives as Ctrl+Alt on some systems and types real characters.
        if ((k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != Qt::AltModifier)
            return false;
        if (k->text().isEmpty() || !k->text().at(0).isPrint())
            return false;
        const QKeySequence chord(QKeyCombination(Qt::AltModifier, Qt::Key(k->key())));
        if (QAction* command = Command::altCommand(static_cast<QWidget*>(watched), chord); command && command->isEnabled())
            command->trigger();
        return true;
    }
};

// An application-wide filter of its kind, installed once (none without an application).
template <class Filter>
void installOnce()
{
    static QPointer<Filter> filter;
    if (filter || !qApp)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace

void keepAltChordsFromText()
{
    installOnce<AltChords>();
}

namespace {

class KeyRules : public QObject {
public:
    using QObject::QObject;

private:
    // A function key pressed in a dropped-down list is the window's command, as it is anywhere else in
    // the window: the list closes and the command runs (the popup would swallow it otherwise).
    static bool passFunctionKeyFromList(QWidget* w, const QKeyEvent* k)
    {
        if (k->key() < Qt::Key_F1 || k->key() > Qt::Key_F12 ||
            (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || (w != popup && !popup->isAncestorOf(w)))
            return false;
        auto* box = qobject_cast<QComboBox*>(popup->parentWidget());
        if (!box)
            return false;
        const QKeySequence key(k->keyCombination());
        QPointer<QComboBox> from = box;
        box->hidePopup();
        // The command of the screen the list belongs to: the nearest one up from the box, so that an
        // MDI child's key never runs another child's command.
        QTimer::singleShot(0, box, [from, key] {
            for (QWidget* p = from; p; p = p->parentWidget()) {
                QList<QAction*> own = p->actions();
                own += p->findChildren<QAction*>(Qt::FindDirectChildrenOnly);
                for (QAction* a : std::as_const(own)) {
                    if (a->isEnabled() && a->shortcuts().contains(key)) {
                        a->trigger();
                        return;
                    }
                }
            }
        });
        return true;
    }

    // A box that takes typing, outside a grid, with its list closed.
    static QComboBox* typedBox(QWidget* w)
    {
        auto* box = qobject_cast<QComboBox*>(w);
        if (!box && w->parentWidget())
            box = qobject_cast<QComboBox*>(w->parentWidget());
        if (!box || !box->isEditable() || !box->lineEdit() || (box->view() && box->view()->isVisible()))
            return nullptr;
        for (QWidget* p = box->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p))
                return nullptr;
        return box;
    }

    // The checked button of the exclusive group a radio button belongs to, when it is another one.
    static QAbstractButton* checkedPartner(QRadioButton* radio)
    {
        QList<QAbstractButton*> partners;
        if (QButtonGroup* group = radio->group(); group && group->exclusive()) {
            partners = group->buttons();
        } else if (radio->autoExclusive() && radio->parentWidget()) {
            for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (!r->group() && r->autoExclusive())
                    partners << r;
        }
        for (QAbstractButton* b : std::as_const(partners))
            if (b != radio && b->isChecked() && b->isEnabled() && b->isVisible())
                return b;
        return nullptr;
    }

    // A page brought to the front by its key takes the focus on its first stop; when that is a choice
    // of a group, the group is entered on its checked one, as Tab enters it.
    static void enterPageOnChecked(QTabWidget* pages)
    {
        auto* radio = qobject_cast<QRadioButton*>(QApplication::focusWidget());
        QWidget* page = pages->currentWidget();
        if (!radio || radio->isChecked() || !page || !page->isAncestorOf(radio))
            return;
        if (QAbstractButton* checked = checkedPartner(radio))
            checked->setFocus(Qt::TabFocusReason);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<const QKeyEvent*>(event);
            if (passFunctionKeyFromList(w, k))
                return true;
            const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                               !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            // Set before the key is handled: the control the Enter path moves to paints its mark.
            if (enter && !w->window()->testAttribute(Qt::WA_KeyboardFocusChange))
                w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            // The text a typed box selected when it was entered would make its completion take Enter
            // for itself: without the selection Enter goes on to the window, as from any field.
            if (QComboBox* box = enter ? typedBox(w) : nullptr; box && box->lineEdit()->hasSelectedText())
                box->lineEdit()->deselect();
        } else if (event->type() == QEvent::Polish) {
            if (auto* pages = qobject_cast<QTabWidget*>(w); pages && !pages->property("entersOnChecked").toBool()) {
                pages->setProperty("entersOnChecked", true);
                QObject::connect(pages, &QTabWidget::currentChanged, pages, [pages] { enterPageOnChecked(pages); });
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Tab and Shift+Tab reach a group of choices at its checked one, as on every dialog of
            // the platform; the others are reached by the arrows.
            const auto reason = static_cast<const QFocusEvent*>(event)->reason();
            if (auto* radio = qobject_cast<QRadioButton*>(w);
                radio && !radio->isChecked() && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
                if (QAbstractButton* checked = checkedPartner(radio)) {
                    checked->setFocus(reason);
                    return true;
                }
            }
            // The memo takes the focus itself or through its viewport.
            for (QWidget* m : {w, w->parentWidget()}) {
                if (auto* plain = qobject_cast<QPlainTextEdit*>(m)) {
                    plain->setTabChangesFocus(true);
                    break;
                }
                if (auto* rich = qobject_cast<QTextEdit*>(m)) {
                    rich->setTabChangesFocus(true);
                    break;
                }
            }
        }
        return false;
    }
};

// The one hourglass of the program: on while a busy scope is open that no modal window shown since
// covers. Each modal window shown under the hourglass lifts the scopes open at its show.
class BusyState : public QObject {
public:
    static BusyState& instance()
    {
        static BusyState* state = [] {
            auto* s = new BusyState(qApp);
            if (qApp)
                qApp->installEventFilter(s);
            return s;
        }();
        return *state;
    }

    void begin()
    {
        ++depth_;
        levels_.push_back(QThread::currentThread()->loopLevel());
        apply();
    }

    void end()
    {
        --depth_;
        if (!levels_.empty())
            levels_.pop_back();
        // A scope ended under an open window: that window lifts no more than what is still open.
        for (auto& lift : lifts_)
            lift.second = std::min(lift.second, depth_);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || event->spontaneous() ||
            !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        if (event->type() == QEvent::Show) {
            if (depth_ > 0 && (w->isModal() || w->testAttribute(Qt::WA_ShowModal)) && !lifting(w)) {
                lifts_.append({w, depth_});
                apply();
            }
        } else if (lifting(w)) {
            lifts_.removeIf([w](const auto& lift) { return lift.first == w || !lift.first; });
            apply();
        }
        return false;
    }

private:
    using QObject::QObject;

    bool lifting(const QWidget* w) const
    {
        return std::any_of(lifts_.cbegin(), lifts_.cend(), [w](const auto& lift) { return lift.first == w; });
    }

    void apply()
    {
        int lifted = 0;
        for (const auto& [window, depth] : std::as_const(lifts_))
            if (window)
                lifted = std::max(lifted, depth);
        const bool wanted = depth_ > lifted;
        if (wanted && !shown_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (!wanted && shown_)
            QApplication::restoreOverrideCursor();
        shown_ = wanted;
        PendingWork::setBusy(wanted && !levels_.empty() ? levels_.back() : -1);
    }

    int depth_ = 0;
    bool shown_ = false;
    QList<std::pair<QPointer<QWidget>, int>> lifts_;
    std::vector<int> levels_;  // the event-loop level each open scope began at
};

}  // namespace

void keepKeyRules()
{
    installOnce<KeyRules>();
}

BusyCursor::BusyCursor()
{
    BusyState::instance().begin();
}

BusyCursor::~BusyCursor()
{
    restore();
}

void BusyCursor::restore()
{
    if (on_) {
        BusyState::instance().end();
        on_ = false;
    }
}

KeysBack::KeysBack(QWidget* window, QWidget* button) : window_(window), button_(button)
{
    QWidget* focus = QApplication::focusWidget();
    if (!window || !focus || !window->isAncestorOf(focus) || focus == button)
        return;
    // A cell's editor goes when its text is posted: the grid and its cell are what had the keys.
    for (QWidget* w = focus; w && w != window; w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            field_ = view;
            row_ = view->currentIndex().row();
            column_ = view->currentIndex().column();
            return;
        }
    }
    field_ = focus;
}

KeysBack::~KeysBack()
{
    if (!window_ || !button_ || !field_ || !window_->isVisible() || window_->focusWidget() != button_ ||
        !field_->isVisible() || !field_->isEnabled())
        return;
    if (auto* view = qobject_cast<QAbstractItemView*>(field_.data()); view && view->model()) {
        const QModelIndex cell = view->model()->index(row_, column_);
        if (cell.isValid())
            view->setCurrentIndex(cell);
    }
    field_->setFocus(Qt::OtherFocusReason);
}

DisabledWhile::DisabledWhile(std::initializer_list<QWidget*> windows)
    : focus_(QApplication::focusWidget())
{
    // Between a dialog's close and the window's activation nothing has the focus: the control the
    // first window gave it to last gets it back.
    if (!focus_ && windows.size() > 0 && *windows.begin())
        focus_ = (*windows.begin())->focusWidget();
    for (QWidget* w : windows) {
        if (w && w->isEnabled()) {
            windows_.append(w);
            w->setEnabled(false);
        }
    }
}

DisabledWhile::~DisabledWhile()
{
    for (auto it = windows_.crbegin(); it != windows_.crend(); ++it)
        if (*it)
            (*it)->setEnabled(true);
    giveFocusBack(focus_);
}

void giveFocusBack(QWidget* control)
{
    if (!control || !control->isEnabled() || !control->isVisible())
        return;
    if (QApplication::activeModalWidget())
        return;
    if (!QApplication::activeWindow())
        control->window()->activateWindow();
    if (QApplication::focusWidget() != control)
        control->setFocus();
}

bool pressButtonByLetter(QWidget* dialog, const QKeyEvent* e)
{
    if ((e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier || e->text().isEmpty() ||
        !e->text().at(0).isLetterOrNumber())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
        qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QTextEdit*>(focus))
        return false;
    const QKeySequence chord(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->window() == dialog && b->isVisible() && b->isEnabled() && Command::altKey(b->text()) == chord) {
            b->click();
            return true;
        }
    }
    return false;
}

int navigationStep(const QKeyEvent* e, const QWidget* focus)
{
    if (!focus || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)))
        return 0;
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Down && key != Qt::Key_Up)
        return 0;
    if (qobject_cast<const QAbstractItemView*>(focus))
        return 0;
    // A push button takes Enter itself; a check box or radio button moves on as a field does (Space
    // ticks it, the arrows move inside its group).
    if (qobject_cast<const QAbstractButton*>(focus))
        return enter && !qobject_cast<const QPushButton*>(focus) && !qobject_cast<const QToolButton*>(focus) ? 1 : 0;
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w))
            return 0;  // a cell editor or a combo's list
    }
    if (!enter && qobject_cast<const QAbstractSpinBox*>(focus))
        return 0;
    if (auto* combo = qobject_cast<const QComboBox*>(focus); combo && combo->view() && combo->view()->isVisible())
        return 0;
    if (enter && (qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QTextEdit*>(focus)))
        return 0;
    return key == Qt::Key_Up ? -1 : 1;
}

std::optional<QRect> readPlace(const QSettings& s, const QString& group)
{
    const QString prefix = group.isEmpty() ? QString() : group + QLatin1Char('/');
    const auto top = Settings::readInteger(s, prefix + QLatin1String("Top"));
    const auto left = Settings::readInteger(s, prefix + QLatin1String("Left"));
    if (!top || !left)
        return std::nullopt;
    const auto width = Settings::readInteger(s, prefix + QLatin1String("Width"));
    const auto height = Settings::readInteger(s, prefix + QLatin1String("Height"));
    const bool sized = width && height && *width > 0 && *height > 0;
    return QRect(*left, *top, sized ? *width : 0, sized ? *height : 0);
}

void writePlace(QSettings& s, const QString& group, const QWidget* window, bool withSize)
{
    const QString prefix = group.isEmpty() ? QString() : group + QLatin1Char('/');
    // The normal place of a maximised window, the window's own area in either case.
    const QRect r = window->isMaximized() ? window->normalGeometry() : window->geometry();
    s.setValue(prefix + QLatin1String("Top"), r.top());
    s.setValue(prefix + QLatin1String("Left"), r.left());
    if (!withSize)
        return;
    s.setValue(prefix + QLatin1String("Width"), r.width());
    s.setValue(prefix + QLatin1String("Height"), r.height());
}

void placeWindow(QWidget* window, QRect place, bool withSize)
{
    QSize size = withSize && place.width() > 0 && place.height() > 0 ? place.size().expandedTo(window->minimumSize())
                                                                     : window->size();
    const QPoint centre(place.left() + size.width() / 2, place.top() + size.height() / 2);
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) {
        for (QScreen* s : QGuiApplication::screens())
            if (s->availableGeometry().intersects(QRect(place.topLeft(), size)))
                screen = s;
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect r(place.topLeft(), size);
    if (screen) {
        // The top left corner (and the frame's title bar above it, where it is known) on the screen,
        // with enough of the window beside and below it to be taken and moved.
        const int titleBar = window->isVisible() ? std::max(0, window->geometry().top() - window->frameGeometry().top()) : 0;
        const QRect area = screen->availableGeometry();
        const int grip = std::min(100, size.width());
        r.moveTop(std::clamp(r.top(), area.top() + titleBar, std::max(area.top() + titleBar, area.bottom() - 50)));
        r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - grip)));
    }
    window->setGeometry(r);
}

QRect fitToScreen(QWidget* window, QRect place)
{
    QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return place;
    const QRect area = screen->availableGeometry();
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
    if (frame.isNull())
        frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    const QSize room = area.size().shrunkBy(frame);
    const auto fit = [&](QSize size) {
        return area.width() >= size.width() && area.height() >= size.height() ? size : size.boundedTo(room);
    };
    if (const QSize least = fit(window->minimumSize()); least != window->minimumSize())
        window->setMinimumSize(least);
    place.setSize(fit(place.size()).expandedTo(window->minimumSize()));
    place.moveBottom(std::min(place.bottom(), area.bottom() - frame.bottom()));
    return place;
}

namespace {

class PlaceKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide && !event->spontaneous() && w->isWindow()) {
            place_ = w->geometry();
        } else if (event->type() == QEvent::Show && !event->spontaneous() && place_.isValid()) {
            // Before the window is mapped: it opens there, the frame added around it.
            placeWindow(w, place_);
        }
        return false;
    }

private:
    QRect place_;
};

}  // namespace

void keepPlaceAcrossShows(QWidget* window)
{
    window->installEventFilter(new PlaceKeeper(window));
}

void restoreWindow(QWidget* window, const QString& settingsKey)
{
    const auto s = Settings::open();
    const std::optional<QRect> place = readPlace(*s, settingsKey);
    placeWindow(window, place ? *place : QRect(QPoint(120, 120), window->size()));
}

void storeWindow(const QWidget* window, const QString& settingsKey)
{
    const auto s = Settings::open();
    writePlace(*s, settingsKey, window);
}

void centreOnMainWindow(QWidget* dialog)
{
    dialog->adjustSize();
    QRect area;
    if (QWidget* main = ScreenContext::mainWindow(); main && main->isVisible())
        area = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    QRect r = dialog->frameGeometry();
    r.moveCenter(area.center());
    dialog->move(r.topLeft());
}

}  // namespace Screen
