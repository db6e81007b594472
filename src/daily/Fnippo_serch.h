#pragma once
// The daily-report line search (日報検索): the report lines of existing projects that meet the
// conditions, by work date, report and line, with the sums of hours, man-days and amounts below the
// grid. A line opens its report; the found lines can be rewritten in bulk (F7), printed as "日報検索"
// and exported. Opening and the bulk change need the right to the daily reports. Its conditions
// (日報検索条件, 19 rows: a worker only when marked for daily reports, any project but the stock project)
// and its bulk change (日報一括修正: line item, project, work type; a materials item and the stock
// project refused as on a report) go with it. F_nippo_serch points at it while it exists.
#include <platform/GlobalInstance.h>
#include <controls/LineSearchWindow.h>
#include <data/LineSearches.h>

class TF_nippo_serch_sql : public LineConditionDialog {
    Q_OBJECT
public:
    explicit TF_nippo_serch_sql(QWidget* parent = nullptr);
};

class TF_nippo_serch_change : public LineChangeDialog {
    Q_OBJECT
public:
    explicit TF_nippo_serch_change(QWidget* parent = nullptr);
};

class TF_nippo_serch;
extern TF_nippo_serch* F_nippo_serch;

class TF_nippo_serch : public LineSearchWindow {
    Q_OBJECT
public:
    explicit TF_nippo_serch(QWidget* parent = nullptr);

    TF_nippo_serch_sql* conditions() const { return static_cast<TF_nippo_serch_sql*>(lineConditions()); }
    TF_nippo_serch_change* changeDialog() const { return static_cast<TF_nippo_serch_change*>(lineChangeDialog()); }
    static const QString& updateFailure();  // "日報更新に失敗しました。"

private:
    GlobalInstance<TF_nippo_serch> global_{F_nippo_serch, this};
};
