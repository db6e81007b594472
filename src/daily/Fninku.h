#pragma once
// The man-day table of a project (人工表): line items of subcontracting and labour over the workers of
// the project's daily reports, outside workers and employees apart with their totals. The condition
// dialog chooses project, period, figure and whether every worker is shown; the screen chooses the
// work type and the level. The construction ledger opens it preset with its project and period.
#include "ManDayWindow.h"

#include <platform/GlobalInstance.h>
#include <data/ManDayTables.h>

class TF_ninku;
class TF_ninku_sql;
extern TF_ninku* F_ninku;
extern TF_ninku_sql* F_ninku_sql;

class TF_ninku_sql : public ManDayDialog {
    Q_OBJECT
public:
    explicit TF_ninku_sql(QWidget* parent = nullptr);
    ~TF_ninku_sql() override;

    ManDayPeriod* period = nullptr;
    QRadioButton* RB_RUIKEI = nullptr;
    QRadioButton* RB_KIKAN = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QRadioButton* RB_ALL = nullptr;
    QRadioButton* RB_TOTAL = nullptr;

    const QString& KOJI_ID() const { return project->KOJI_ID; }
    mandays::WorkDates dates() const;

private:
    GlobalInstance<TF_ninku_sql> global_{F_ninku_sql, this};
};

class TF_ninku : public ManDayWindow {
    Q_OBJECT
public:
    explicit TF_ninku(QWidget* parent = nullptr);

    TF_ninku_sql* dialog() const;
    const QList<mandays::Worker>& workers() const { return workers_; }

    // The construction ledger's entry: the table of its project for its period (cumulative, or from
    // the first day of the first month to the last day of the last month), run without the dialog.
    // Creates the screen when needed and shows it.
    static TF_ninku* openFromLedger(const QString& kojiCd, bool cumulative, int startYear, int startMonth, int endYear,
                                    int endMonth);

    void A_EXECSQLRun() override;
    void A_GRID_INI() override;

protected:
    ChosenProject chosenProject() const override;
    PrintRequest printRequest() override;
    void firstLoad() override;

private:
    QList<mandays::Worker> workers_;
    bool preset_ = false;
    GlobalInstance<TF_ninku> global_{F_ninku, this};
};
