#pragma once
// The man-day tables of the daily reports (人工表, 人工推移表, 人工配分表): line items of the accounts
// 420 and 430 as rows, workers, months or days, or projects (and their work types) as columns. The
// columns come from the data, so each table is built in memory: the column list, the line-item rows
// and one grouped read for every cell at once, then CALC_NINKU's summary rows, the row totals (rows
// that sum to zero go, the grand total stays) and the level filter. Every value is bound.
// A database error leaves the table open and empty (fixed fields and KEI only) and is rethrown.
#include <dataset/ClientDataSet.h>

#include <QDate>
#include <QList>
#include <QString>

namespace mandays {

enum class Figure { ManDays, Amount };  // SUM(NINKU) or SUM(KINGAKU)

// Work dates: all, or from..to inclusive.
struct WorkDates {
    bool all = true;
    QDate from, to;
};

// The reserved projects (common cost, non-cost, stock) a man-day table never takes.
bool reservedProject(const QString& kojiId);
// A project by its code: id and short name; both empty when none or reserved.
std::pair<QString, QString> findProject(sql::Connection& conn, const QString& code);
// A project's code by its id (empty when none).
QString projectCode(sql::Connection& conn, const QString& kojiId);

struct WorkType {
    QString id, cd, name, kojiId, color;
};
// A project's work types in code order.
QList<WorkType> workTypesOf(sql::Connection& conn, const QString& kojiId);

// "摘要": line items (with sub-account subtotals when asked); "補助科目": summary rows only.
void levelFilter(ClientDataSet& ds, const QString& level, bool subAccountTotals);

// --- 人工表: one project, a column per worker
struct Worker {
    QString id, cd, name;
    bool employee = false;
    bool column = true;  // false: SYAIN_FLG neither "0" nor "1"; counted with the outside workers
    QString field;       // "G:" or "S:" + code: no code can meet a fixed field
};
struct WorkerConditions {
    QString kojiId;
    QString kosyuId;  // empty: every work type
    WorkDates dates;
    Figure figure = Figure::ManDays;
    QString level = QStringLiteral("摘要");
    bool subAccountTotals = false;
};
// The workers that get a grid column, outside workers first: a worker without its flag has a field
// (in the outside total) but is left out of the answer.
QList<Worker> NINKU_EXEC(ClientDataSet& ds, const WorkerConditions& c);

// --- 人工推移表: one project, a column per month or per day
struct TrendConditions {
    QString kojiId;
    QString kosyuId;
    bool daily = false;
    Figure figure = Figure::ManDays;
    QString level = QStringLiteral("摘要");
    bool subAccountTotals = false;
};
constexpr int MaxDailySpan = 1095;  // days from the first to the last column
struct TrendResult {
    bool tooLong = false;  // daily span over MaxDailySpan: the table was left as it was
    QList<QDate> columns;  // month ends or days; field "D" + yyyyMMdd
};
TrendResult NINKU_SUII_EXEC(ClientDataSet& ds, const TrendConditions& c);
QString trendField(const QDate& d);
// The two-line titles of the period columns ("2015年;12月", ";1月" …).
QStringList trendTitles(const QList<QDate>& columns, bool daily);

// --- 人工配分表: a column per project (and per work type before it)
struct DistributionConditions {
    enum class Projects { Completed, InProgress, All };
    WorkDates dates;
    Figure figure = Figure::ManDays;
    Projects projects = Projects::Completed;
    QDate completedFrom, completedTo;  // first and last day of the completion months
    bool workTypes = false;
    QString level = QStringLiteral("摘要");
    bool subAccountTotals = false;
};
struct Project {
    QString id, cd, name, color;
    QString field() const { return QStringLiteral("KOJI") + id; }
};
struct DistributionResult {
    QList<Project> projects;     // in code order
    QList<WorkType> workTypes;   // in code order, only those of the listed projects
};
DistributionResult NINKU_HAIBUN_EXEC(ClientDataSet& ds, const DistributionConditions& c);
inline QString workTypeField(const QString& kosyuId) { return QStringLiteral("KOSYU") + kosyuId; }

}  // namespace mandays
