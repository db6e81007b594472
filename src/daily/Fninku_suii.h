#pragma once
// The man-day trend of a project (人工推移表): line items over the months (by the month a line is
// counted in) or over the work days from the first to the last, months and days without lines
// included. A daily table spans at most 1095 days.
#include "ManDayWindow.h"

#include <platform/GlobalInstance.h>
#include <data/ManDayTables.h>

class TF_ninku_suii;
class TF_ninku_suii_sql;
extern TF_ninku_suii* F_ninku_suii;
extern TF_ninku_suii_sql* F_ninku_suii_sql;

class TF_ninku_suii_sql : public ManDayDialog {
    Q_OBJECT
public:
    explicit TF_ninku_suii_sql(QWidget* parent = nullptr);
    ~TF_ninku_suii_sql() override;

    QRadioButton* RB_MONTH = nullptr;
    QRadioButton* RB_DAY = nullptr;

private:
    GlobalInstance<TF_ninku_suii_sql> global_{F_ninku_suii_sql, this};
};

class TF_ninku_suii : public ManDayWindow {
    Q_OBJECT
public:
    explicit TF_ninku_suii(QWidget* parent = nullptr);

    TF_ninku_suii_sql* dialog() const;
    const QList<QDate>& periods() const { return periods_; }

    void A_EXECSQLRun() override;
    void A_GRID_INI() override;

protected:
    ChosenProject chosenProject() const override;
    PrintRequest printRequest() override;

private:
    QList<QDate> periods_;
    bool daily_ = false;
    GlobalInstance<TF_ninku_suii> global_{F_ninku_suii, this};
};
