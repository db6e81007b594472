#include "ListWindow.h"

#include "ConditionDialog.h"
#include "ListWindowConditions.h"
#include "ListWindowCount.h"
#include "ListWindowExport.h"
#include "ListWindowFind.h"
#include "ListWindowReturn.h"
#include "ListWindowTree.h"
#include "ListWindowSort.h"
#include "MdiPlacement.h"
#include "PendingWork.h"
#include "ScreenSupport.h"

#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QString settingsGroupOf(const QString& form)
{
    QString g = form;
    return g.startsWith(QStringLiteral("F_")) ? g.remove(1, 1) : g;  // "F_koji" -> "Fkoji"
}

}  // namespace

ListWindow::ListWindow(QWidget* parent, Declaration declaration)
    : QWidget(parent), ScreenBase(this, settingsGroupOf(declaration.form)), decl_(std::move(declaration))
{
    if (!decl_.dataset)
        throw std::logic_error("list window without its dataset");
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(decl_.form);
    setWindowTitle(decl_.caption);
    ListWindowSort::prepare(*decl_.dataset);
    commands_.deleteQuestion = [this](ClientDataSet& ds) {
        return ds.fieldByName(decl_.codeField).asString() + QLatin1Char(' ') + ds.fieldByName(decl_.nameField).asString() +
               QStringLiteral(" を削除してよろしいですか？");
    };
    // Shortcuts act only while this MDI child (or a dialog it opened) is in front.
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    createControls();
    createParts();
    layoutControls();
    restoreGridLayout();
    resize(decl_.layout.size);
    conditions_ = std::make_unique<ListWindowConditions>(decl_.conditions ? decl_.conditions() : nullptr);
    // A field of the list (a search box above the grid) shows that it is being typed in, as in a dialog.
    useFocusColour();
    keepFocus();
    CommandCheck();
}

QWidget* ListWindow::focusFallback() const
{
    // A window led by its tree opens with the tree's chosen node in hand.
    if (tree_ && side_ && side_->isVisibleTo(this) && side_->isEnabled())
        return side_;
    if (RxDBGrid1->isVisibleTo(this) && RxDBGrid1->isEnabled())
        return RxDBGrid1;
    // A page without the list's grid in front (a ledger's first page): the first control that takes keys.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return RxDBGrid1;
}

void ListWindow::keysBackAfterRun()
{
    // A run disables the window (and the main window) while it reads and shows its progress: the
    // control that had the keys lost them, and with a window manager the activation comes back late
    // or not at all. The window takes them back itself, as after any dialog.
    if (isVisible() && inFront())
        restoreFocus();
}

bool ListWindow::inFront() const
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea())
        return ScreenBase::inFront();
    // The active child of the main window, with no modal window over it.
    return !QApplication::activeModalWidget() && sub->mdiArea()->activeSubWindow() == sub &&
           (!QApplication::activeWindow() || QApplication::activeWindow() == window());
}

void ListWindow::handOverLeft()
{
    if (state_ != State::Shown)
        guard([this] { takeHandOver(); });
}

void ListWindow::showInMdi()
{
    if (QMdiArea* area = ScreenContext::mdiArea()) {
        MdiPlacement::show(area, this, decl_.layout.size);
    } else {
        show();
        raise();
        activateWindow();
    }
    // Raised again by its command: the keys go to the list, not to the button that raised it.
    if (state_ == State::Open || state_ == State::Busy)
        restoreFocus();
}

void ListWindow::showEvent(QShowEvent* event)
{
    // The tree is there before the first activation loads the list for its root.
    if (tree_)
        tree_->buildOnce([this](const std::function<void()>& build) { return guard(build); });
    QWidget::showEvent(event);
    if (state_ == State::Open || state_ == State::Busy)
        return;
    state_ = State::Shown;
    if (!decl_.layout.fit.isEmpty())
        RxDBGrid1->fitColumnWithoutLayout(decl_.layout.fit);
    // The activation that follows the show loads the list; this covers a show without one.
    PendingWork::later(this, 0, [this] {
        if (state_ == State::Shown)
            FormActivate();
    });
}

void ListWindow::closeEvent(QCloseEvent* event)
{
    // Closing is never refused; a layout that cannot be written is skipped.
    if (ScreenContext::settings().GridSave)
        RxDBGrid1->storeLayout(ScreenContext::settings(), decl_.form);
    decl_.dataset->close();
    event->accept();
    // Closed by itself rather than through its frame: the frame closes too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->isVisible())
        sub->close();
}

void ListWindow::rowGesture()
{
    if (QAction* a = rowCommand(); a && a->isEnabled())
        a->trigger();
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            rowGesture();
            return true;
        }
    } else if (watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        rowGesture();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ListWindow::A_CLOSEExecute()
{
    // The sub-window goes with the window, so no empty frame is left in the area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
