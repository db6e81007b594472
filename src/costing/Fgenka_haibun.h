#pragma once
// The cost distribution statement (原価配分内訳書): a period's cost per vendor over the projects with
// lines in it, a total column and the total row "合　　　　計". Built by the totals data module;
// printed through the print host, exported to Excel and text. Opens its condition dialog by itself
// when first shown.
#include <controls/GlobalInstance.h>
#include <controls/ReportWindow.h>
#include <data/StatementConditions.h>

#include <QHash>

class QLabel;
class TF_genka_haibun;
class TF_genka_haibun_sql;
extern TF_genka_haibun* F_genka_haibun;

class TF_genka_haibun : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_genka_haibun(QWidget* parent = nullptr);
    ~TF_genka_haibun() override;

    QLabel* L_KIKAN = nullptr;
    QLabel* L_TAX = nullptr;
    TF_genka_haibun_sql* dialog() const;
    const QList<costing::StatementProject>& projects() const { return projects_; }
    void A_GRID_INI();

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    QList<costing::StatementProject> projects_;
    QHash<QString, QColor> colours_;
    bool ran_ = false;
    GlobalInstance<TF_genka_haibun> global_{F_genka_haibun, this};
};
