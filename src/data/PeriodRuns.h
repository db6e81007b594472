#pragma once
// The period reports' conditions as values, their headings, the fiscal-year arithmetic, the two
// drill-in transforms into the completed-work conditions, and the one per-project builder the four
// runs share: the selected projects (dates bound, the five conditions on the slip searches' clause
// builder), their contracts, invoices and receipts per kind from one grouped statement each over the
// selection, and their cost from one cost-engine run over the report's months. The runs themselves
// fill the result datasets of DM_db_syukei (DMdb_syukei_period.cpp).
#include "Condition.h"
#include "CostAmounts.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TDM_db_syukei;
class RunProgress;

namespace periodrun {

// A ticked condition of the dialogs (the id resolved from the typed code; empty when the field is
// empty or the code is unknown: the column is then tested for no value; the order kind's name shows in
// the heading).
using Condition = ::Condition;

// 受注区分, 顧客, 営業担当, 工事担当, 配置技術者 (the dialogs' CheckBox5, 1, 2, 3, 4).
struct ProjectConditions {
    Condition orderKind, customer, sales, manager, engineer;
    bool operator==(const ProjectConditions&) const = default;
};

// The work-in-progress report: a month end, cumulative or that month alone.
struct MiseiConditions {
    bool taxIncluded = false;  // 税込み
    bool cumulative = true;    // 累計; else 単月
    int year = 0, month = 0;   // the report month
    bool allocate = true;      // 各工事に配賦する; else 配賦せず集計する
    ProjectConditions conditions;
    bool operator==(const MiseiConditions&) const = default;
};

// The completed-work and customer reports: a completion period and a totalling end.
struct KanseiConditions {
    bool taxIncluded = false;
    bool monthRange = true;  // 完成時期 from…to; else one month
    int fromYear = 0, fromMonth = 0, toYear = 0, toMonth = 0;
    int year = 0, month = 0;       // the one month
    bool totalCumulative = true;   // 集計期間 累計; else up to untilYear/untilMonth
    int untilYear = 0, untilMonth = 0;
    bool allocate = true;
    ProjectConditions conditions;  // the customer report has no customer condition
    bool operator==(const KanseiConditions&) const = default;
};

// The fiscal-year report: first and last fiscal year, named by the calendar year they begin in.
struct NendoConditions {
    bool taxIncluded = false;
    int fromYear = 0, toYear = 0;
    ProjectConditions conditions;
    bool operator==(const NendoConditions&) const = default;
};

// --- headings
QString taxLabel(bool taxIncluded);  // 【税込み】 / 【税抜き】
QString heading(const MiseiConditions& c);
QString heading(const KanseiConditions& c);
QString heading(const NendoConditions& c);

// --- fiscal years
// A date moved by whole years, 29 February becoming 28 February in a common year.
QDate moveYears(const QDate& d, int years);
// The fiscal year a completion date belongs to, with the company's fiscal start.
int fiscalYearOf(const QDate& date, const QDate& kisyu);
// First and last day of the fiscal years from..to.
struct Period {
    QDate from, to;
};
Period fiscalYears(int fromYear, int toYear, const QDate& kisyu, const QDate& kimatsu);

// --- drill-ins
// A customer row of the customer report → the completed-work report of that customer, the other
// conditions as they were (the customer's operator "である").
KanseiConditions kanseiForCustomer(const KanseiConditions& source, const QString& custId, const QString& custCd);
// Fiscal year n of the fiscal-year report → the completed-work report's conditions target with that
// year's completion months, totalled cumulatively, and the fiscal-year report's tax mode and five
// conditions; the rest of target (its allocation choice, its single month and totalling end) stays.
KanseiConditions kanseiForFiscalYear(const KanseiConditions& target, const NendoConditions& source, int n, const QDate& kisyu,
                                     const QDate& kimatsu);

// --- the per-project builder
struct Kind {
    QString id;
    bool discount = false;  // receipt kinds: NEBIKI_FLG "1"
};

struct Pair {
    Money net = Money::zero(), gross = Money::zero();
};

struct PeriodProject {
    QString kojiId, kojiCd, kojiNameS, kojiNameKana, custId, custCd, custNameS;
    QString eigyoId, eigyoCd, eigyoName, tantoId, tantoCd, tantoName, gijyutsusyaId, gijyutsusyaCd, gijyutsusyaName;
    QVariant kokiS, kokiE, kokiSY, kokiSM, kokiEY, kokiEM, kojiColor;
    QString haifuFlg;
    QHash<QString, Pair> contracts;  // by kind id, kinds with rows only
    Pair keiyaku;                    // over all kinds
    bool invoiced = false;           // an invoice header in the window
    QVariant seikyu, seikyuKomi;     // as summed (null when none or every amount null)
    QHash<QString, Pair> receipts;   // by kind id, discount kinds included
    Pair nyukin, nebiki;
    costing::Amounts cost;
};

// Which projects: in progress at a day, or completed within a period.
struct Selection {
    enum class Kind { InProgress, Completed } kind = Kind::InProgress;
    QDate day;         // in progress at its end
    QDate from, to;    // completed on these days or between
    ProjectConditions conditions;
    bool withCustomer = true;  // the customer report tests no customer
    bool byCode = false;       // order by project code, else by id
};

struct BuildArgs {
    Selection selection;
    QDate amountsFrom, amountsTo;  // contracts, invoices and receipts dated on these days or between
    int costEnd = 0;               // the last cost month (monthKey)
    bool singleMonth = false;      // cost of costEnd alone
    bool allocate = true;
    bool unallocatable = false;    // also the common cost without a basis, over the report's months
};

struct ProjectSet {
    QList<Kind> contractKinds, receiptKinds;  // as the masters hold them now, by code
    std::vector<PeriodProject> projects;     // in selection order
    costing::Amounts kyotsu;                  // allocation off: the listed projects' shares
    costing::Amounts unallocatable;
    bool cancelled = false;
};

// Reads the selection, the sums and the cost; progress learns the project count and is asked once
// before the sums. Throws sql::DbError (and DataSetError for a stored ratio that is no number); leaves
// HAIFU_EXEC_FLG and the KYOTSU figures of dm as the run set them.
ProjectSet buildProjects(TDM_db_syukei& dm, const BuildArgs& args, RunProgress* progress);

// The first day representable as "no lower bound" and the open end of the totalling period.
QDate zeroDate();  // 1899/12/30
QDate openEnd();   // 2100/12/31

// What a run hands its screen: the headings only after a completed run.
struct Outcome {
    bool completed = false;
    QString taxLabel;
    QString heading;
    int projects = 0;
};

}  // namespace periodrun
