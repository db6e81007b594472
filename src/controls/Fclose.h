#pragma once
// The busy notice: a borderless window that tells what the program is doing (schema upgrade,
// backup, restore, shutdown) while the user-interface thread is about to block.
// At most one exists, reachable through F_close; closing it frees it and clears F_close.
#include <platform/GlobalInstance.h>

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

class TF_close;
extern TF_close* F_close;

class TF_close : public QWidget {
    Q_OBJECT

public:
    // owner: the window to centre on (the main window); nullptr centres on the active window or
    // the screen. The new notice becomes F_close.
    explicit TF_close(QWidget* owner = nullptr);

    void setText(const QString& text);  // the first line (Label1)
    QString text() const;

    // Shows the notice without waiting and paints it before returning, so that it is on screen
    // when the caller blocks.
    void showAndPaint(const QString& text);
    void showAndPaint();
    // Repaints at once, e.g. after setText while the caller still blocks the event loop.
    void paintNow();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void fitAndCentre();
    void centre();

    GlobalInstance<TF_close> global_{F_close, this, InstanceClaim::ByOwner};
};

// The notice currently in existence, nullptr when none.

// Shows the notice with this text, creating it when none exists (reusing F_close otherwise).
TF_close* showNotice(const QString& text, QWidget* owner = nullptr);
// Closes and frees the notice, if any.
void closeNotice();

// Shows the notice for the lifetime of the scope and closes it when the scope is left, also by an
// exception. Opened while another notice is shown, it only changes the text for its lifetime and
// puts the earlier text back, leaving the closing to whoever opened that notice.
class NoticeScope {
public:
    explicit NoticeScope(const QString& text, QWidget* owner = nullptr);
    ~NoticeScope();
    NoticeScope(const NoticeScope&) = delete;
    NoticeScope& operator=(const NoticeScope&) = delete;

    void setText(const QString& text);  // changes the text and paints it at once

private:
    QPointer<TF_close> notice_;
    bool owned_ = false;
    QString previousText_;
};
