#pragma once
// The material-grade window (材質), opened by the main window's A_M_ZAISHITSU: every grade by code;
// new, change and delete through the grade dialog, changes and deletions for the company's own id
// block only, and a grade used by a purchase line is kept. An MDI child that deletes itself when
// closed; F_zaishitsu points at it while it is open.
#include <controls/ListWindow.h>

class TF_zaishitsu;
extern TF_zaishitsu* F_zaishitsu;

class TF_zaishitsu : public ListWindow {
    Q_OBJECT
public:
    explicit TF_zaishitsu(QWidget* parent = nullptr);

protected:
    void prepareNew(MasterCommands::EditRequest& request) override;

private:
    GlobalInstance<TF_zaishitsu> global_{F_zaishitsu, this};
};
