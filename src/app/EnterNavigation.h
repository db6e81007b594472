#pragma once
// The keys of the shell's small dialogs: Enter moves to the next field and presses a focused push button;
// Down and Up move to the next and previous field, except while a drop-down list is open (and Alt+Down
// still opens one). Installed as an event filter on the fields of a dialog.
#include <QObject>

class QWidget;

class EnterNavigation : public QObject {
public:
    explicit EnterNavigation(QWidget* dialog);
    // Watches the field (and lets the arrows and Enter of the others pass).
    void watch(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
