/*
 * Filters the application's key events before their receivers get them. On a clipboard key
 * eventFilter asks focusedGrid for a watched grid, sends that grid a Return to open its editor and
 * remembers it in opened_. The key addressed to that grid is then passed on to the widget that
 * took the focus inside it.
 */
#include "KeyHook.h"

#include "MultiTitleRxDBGrid.h"

#include <QApplication>
#include <QKeyEvent>

TDM_keyhook* DM_keyhook = nullptr;

TDM_keyhook::TDM_keyhook(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM_keyhook"));
    qApp->installEventFilter(this);
    DM_keyhook = this;
}

TDM_keyhook::~TDM_keyhook()
{
    qApp->removeEventFilter(this);
}

void TDM_keyhook::watch(std::function<QWidget*()> dialog, const QStringList& gridNames)
{
    // The function is kept, not its result: focusedGrid calls it at each look-up, so a dialog may
    // come and go.
    watched_.push_back({std::move(dialog), gridNames});
}

bool TDM_keyhook::isClipboardKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers m = key.modifiers();
    if (!(m & Qt::ControlModifier) || (m & Qt::ShiftModifier))
        return false;
    return key.key() == Qt::Key_C || key.key() == Qt::Key_V || key.key() == Qt::Key_X;
}

TMultiTitleRxDBGrid* TDM_keyhook::focusedGrid() const
{
    const QWidget* active = nullptr;
    for (const Watched& w : watched_) {
        QWidget* dialog = w.dialog ? w.dialog() : nullptr;
        if (!dialog || !dialog->isActiveWindow())
            continue;
        // Only the first active dialog is looked at, with every grid it registered.
        if (active && dialog != active)
            break;
        active = dialog;
        for (const QString& name : w.grids) {
            auto* grid = dialog->findChild<TMultiTitleRxDBGrid*>(name);
            if (grid && grid->hasFocus())
                return grid;
        }
    }
    return nullptr;
}

bool TDM_keyhook::eventFilter(QObject* watched, QEvent* event)
{
    // The shortcut check comes before the key itself; whichever arrives first opens the editor.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isClipboardKey(*key))
        return false;
    // Once ShortcutOverride has opened the editor, the KeyPress after it finds isEditing true and
    // sends no second Return.
    if (TMultiTitleRxDBGrid* grid = focusedGrid(); grid && !grid->isEditing()) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // This Return runs through the filter as well and leaves it at isClipboardKey.
        QCoreApplication::sendEvent(grid, &enter);
        opened_ = grid;
    }
    // A key already addressed to the grid whose editor has just opened is handed to that editor.
    QWidget* focus = QApplication::focusWidget();
    // The copy sent below comes back here with the editor as its receiver; watched != opened_ lets
    // it through instead of copying it again.
    if (!opened_ || watched != opened_ || !opened_->isEditing() || !focus ||
        focus == opened_ || !opened_->isAncestorOf(focus))
        return false;
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    // Starts unaccepted, so only the editor's own answer travels back to the key.
    copy.setAccepted(false);
    QCoreApplication::sendEvent(focus, &copy);
    key->setAccepted(copy.isAccepted());
    return true;
}
