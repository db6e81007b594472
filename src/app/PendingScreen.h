#pragma once
// The window a command opens while its screen is not built yet: an MDI child with the screen's caption
// and global name, so that opening, bringing forward and closing work as they will for the real screen.
// It closes by F12, Esc and Ctrl+F4, with its frame, like the screens' own windows.
#include <QWidget>

class QAction;
class QKeyEvent;

class PendingScreen : public QWidget {
    Q_OBJECT

public:
    // formName: the screen's global name ("F_custmor"); caption: its window caption ("顧客").
    PendingScreen(const QString& formName, const QString& caption, QWidget* parent = nullptr);

    QAction* A_CLOSE = nullptr;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    static bool isCloseKey(const QKeyEvent* e);
    void A_CLOSEExecute();
};
