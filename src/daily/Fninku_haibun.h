#pragma once
// The man-day distribution (人工配分表): line items over the projects with daily-report lines (those
// completed in a range of months, those in progress, or all), optionally with a column per work type
// left of its project; the total adds the project columns only. Project columns take the project's
// colour on line-item rows.
#include "ManDayWindow.h"

#include <platform/GlobalInstance.h>
#include <data/ManDayTables.h>

class QSpinBox;
class TF_ninku_haibun;
class TF_ninku_haibun_sql;
extern TF_ninku_haibun* F_ninku_haibun;
extern TF_ninku_haibun_sql* F_ninku_haibun_sql;

class TF_ninku_haibun_sql : public ManDayDialog {
    Q_OBJECT
public:
    explicit TF_ninku_haibun_sql(QWidget* parent = nullptr);
    ~TF_ninku_haibun_sql() override;

    ManDayPeriod* period = nullptr;
    QRadioButton* RB_RUIKEI = nullptr;
    QRadioButton* RB_KIKAN = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QRadioButton* RB_KANSEI = nullptr;
    QRadioButton* RB_MISEI = nullptr;
    QRadioButton* RB_ALL = nullptr;
    QSpinBox* E_Y_R_S = nullptr;
    QSpinBox* E_M_R_S = nullptr;
    QSpinBox* E_Y_R_E = nullptr;
    QSpinBox* E_M_R_E = nullptr;
    QRadioButton* RB_KOSYU = nullptr;
    QRadioButton* RB_KOJI = nullptr;

    mandays::DistributionConditions conditions() const;

private:
    void projectsSwitched();
    GlobalInstance<TF_ninku_haibun_sql> global_{F_ninku_haibun_sql, this};
};

class TF_ninku_haibun : public ManDayWindow {
    Q_OBJECT
public:
    explicit TF_ninku_haibun(QWidget* parent = nullptr);

    TF_ninku_haibun_sql* dialog() const;
    const mandays::DistributionResult& result() const { return result_; }

    void A_EXECSQLRun() override;
    void A_GRID_INI() override;

protected:
    PrintRequest printRequest() override;

private:
    mandays::DistributionResult result_;
    bool workTypes_ = false;
    GlobalInstance<TF_ninku_haibun> global_{F_ninku_haibun, this};
};
