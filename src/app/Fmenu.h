#pragma once
// The main menu launcher, an MDI child of the main window: every screen command as a button, grouped
// and drawn as the flow of the daily work, bound to the main window's commands so that a button runs
// the same code and is greyed out with its command; today's date, the logged-on user, the company name,
// the reminder to update the fiscal period and the sample-data mark. At most one exists, in F_menu; it
// frees itself when its window closes and A_MENU creates it again. Nothing throws.
#include <platform/GlobalInstance.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QStatusBar;
class QToolButton;
class TF_main;

class TF_menu;
extern TF_menu* F_menu;

class TF_menu : public QWidget {
    Q_OBJECT

public:
    explicit TF_menu(TF_main* owner);

    QWidget* P_BACKGROUND = nullptr;
    QLabel* L_DATE = nullptr;    // today, written when the window is shown
    QLabel* L_KI = nullptr;      // "自社情報の期首日付を更新してください。" after the fiscal end
    QLabel* L_USER = nullptr;    // the logged-on user's name
    QLabel* L_SAMPLE = nullptr;  // "【サンプルデータ】" while the sample data is in use
    QStatusBar* SB_SHITA = nullptr;
    QLabel* SB_PANEL1 = nullptr;
    QLabel* SB_PANEL2 = nullptr;
    QLabel* SB_PANEL3 = nullptr;  // the company name

    // The launcher's button of a command; nullptr when it has none.
    QToolButton* button(const QString& actionName) const;

    // The groups and their commands in the launcher's order (group captions as shown).
    struct Group {
        QString caption;
        QStringList commands;
        QList<int> levels;  // indentation step of each button in the flow
    };
    static const QList<Group>& groups();

public slots:
    // Each time the launcher becomes the active child: the company name, the fiscal reminder and the
    // user's name from the lookups (also run after a restore).
    void FormActivate();
    // The reminder alone: shown when today is later than the fiscal end KIMATSU.
    void updateFiscalReminder();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void writeDate();

    TF_main* main_;
    bool justShown_ = false;

    GlobalInstance<TF_menu> global_{F_menu, this, InstanceClaim::ByOwner};
};
