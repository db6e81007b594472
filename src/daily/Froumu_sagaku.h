#pragma once
// The labour-cost difference table (労務費差額表): the twelve months of the fiscal year with the labour
// cost booked on the cost lines beside the salaries and bonuses paid, and their difference. Only the
// two paid amounts are typed. Modal, created for each use by the main window's command.
#include <controls/LineEntryDialog.h>

class TF_roumu_sagaku : public LineEntryDialog {
    Q_OBJECT
public:
    explicit TF_roumu_sagaku(QWidget* parent = nullptr);

    QAction* A_EXCEL = nullptr;
    QAction* A_PRINT = nullptr;

    void A_EXCELExecute();
    void A_PRINTExecute();

protected:
    void openLines() override;

private:
    static Lines declare();
};
