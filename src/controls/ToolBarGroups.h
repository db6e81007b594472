#pragma once
// Keeps a tool bar's separators between groups of shown commands, whatever a screen adds or hides
// after its base built the bar. Owned by the bar it watches; throws nothing.
#include <QObject>

class QToolBar;

class ToolBarGroups : public QObject {
    Q_OBJECT
public:
    // Watches bar from now on: a separator with no shown command before it, one right after another,
    // and one opening a group whose commands are all hidden are hidden. A separator that closes the
    // bar after its last command is the bar's own drawing and stays.
    static void keep(QToolBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToolBarGroups(QToolBar* bar);
    void tidy();

    QToolBar* bar_;
    bool pending_ = false;
};
