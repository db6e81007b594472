#include "EnterNavigation.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

// Moves on as Tab and Shift+Tab do, so the dialog's tab order is the order of the fields.
void step(QWidget* field, bool forward)
{
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(field, &tab);
}

}  // namespace

EnterNavigation::EnterNavigation(QWidget* dialog) : QObject(dialog) {}

void EnterNavigation::watch(QWidget* field)
{
    field->installEventFilter(this);
}

bool EnterNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* field = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->view() && combo->view()->isVisible())
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return false;
        // A push button is pressed; a check box or radio button moves on as a field does.
        if (auto* button = qobject_cast<QPushButton*>(field)) {
            button->click();
            return true;
        }
        step(field, true);
        return true;
    case Qt::Key_Down:
        if (mods != Qt::NoModifier)
            return false;  // Alt+Down opens a list
        step(field, true);
        return true;
    case Qt::Key_Up:
        if (mods != Qt::NoModifier)
            return false;
        step(field, false);
        return true;
    default:
        return false;
    }
}
