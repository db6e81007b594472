#pragma once
// The employee window (社員), opened by the main window's A_M_SYAIN: every employee, retired ones too
// (their 退職 in red), narrowed by the kana tabs of the reading; F6 lists all again, F5 does nothing.
// New, change and delete through the employee dialog (a new employee's row is reserved first), find,
// export and import of employee files, code width and Excel. An MDI child that deletes itself when
// closed; F_syain points at it while it is open.
#include <controls/ListWindow.h>

class TF_syain;
extern TF_syain* F_syain;

class TF_syain : public ListWindow {
    Q_OBJECT
public:
    explicit TF_syain(QWidget* parent = nullptr);

    // The employees within the kana tab.
    void A_ALLExecute() override;

protected:
    void firstLoad() override { A_ALLExecute(); }

private:
    GlobalInstance<TF_syain> global_{F_syain, this};
};
