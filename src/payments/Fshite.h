#pragma once
// TF_shite (債務管理表): the payment lines of the five due-dated kinds that carry a due date, by payment
// date, slip and line, with their sum under the grid. A double click or Enter opens the line's slip
// under the payment right (A_SHIHARAI_ICHIRAN) and, when it was registered, runs the list again.
// Prints as "債務管理表". F_shite points at it while it exists; its condition dialog goes with it.
#include <platform/GlobalInstance.h>
#include <controls/ReportWindow.h>

#include <QAction>

class TF_shite;
class TF_shite_sql;
extern TF_shite* F_shite;

class TF_shite : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_shite(QWidget* parent = nullptr);
    ~TF_shite() override;

    TF_shite_sql* conditions() const;
    void SHITE_EXECSQL();
    // The double click's (or Enter's) run on a row: its payment slip; no command of the window opens one.
    void openSlip();

protected:
    void runConditions() override { SHITE_EXECSQL(); }
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    QAction slipGesture_;
    GlobalInstance<TF_shite> global_{F_shite, this};
};
