#pragma once
// The totals data module (created sixth at start-up, on DM_db_m's business connection): the cost
// engine's seventeen properties and routines, the period queries of the reports, and the man-day
// totals. The figures come from CostRun; a report opens one run for its project loop
// (openRun/closeRun), otherwise each call reads its own. Throws sql::DbError for database failures
// and DataSetError for a stored ratio that is no number; the properties then hold zeros, never
// partial figures.
#include "CostAmounts.h"
#include "CostRun.h"
#include "PeriodRuns.h"
#include "StatementConditions.h"

#include <dataset/ClientDataSet.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDate>
#include <QObject>
#include <initializer_list>
#include <memory>
#include <optional>

class THaifuGrid;
class RunProgress;

class TDM_db_syukei : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_syukei(sql::Connection* conn, QObject* parent = nullptr);
    ~TDM_db_syukei() override;

    // --- the engine's properties
    Money G410 = Money::zero(), G420 = Money::zero(), G430 = Money::zero(), G450 = Money::zero();
    Money G410_KOMI = Money::zero(), G420_KOMI = Money::zero(), G430_KOMI = Money::zero(), G450_KOMI = Money::zero();
    Money KYOTSU_G410 = Money::zero(), KYOTSU_G420 = Money::zero(), KYOTSU_G430 = Money::zero(),
          KYOTSU_G450 = Money::zero();
    Money KYOTSU_G410_KOMI = Money::zero(), KYOTSU_G420_KOMI = Money::zero(), KYOTSU_G430_KOMI = Money::zero(),
          KYOTSU_G450_KOMI = Money::zero();
    // True: a project's share goes into G410…; False: into KYOTSU_G410…. Read at each call.
    bool HAIFU_EXEC_FLG = false;
    // The main window's setting; "税込" bases automatic ratios on amounts with tax. Read at each call.
    QString HaifuTaxFlg = costing::TaxIncludedBasis;

    costing::Amounts G() const;
    void setG(const costing::Amounts& a);
    costing::Amounts KYOTSU() const;
    void setKYOTSU(const costing::Amounts& a);

    // --- queries
    sql::Query SQLQ_GENKA;      // a project's slip cost per account (or work type and account)
    sql::Query SQLQ_K_NEBIKI;   // the same of its payment discounts
    sql::Query SQLQ_GENKA_KIKAN;
    sql::Query SQLQ_K_NEBIKI_KIKAN;
    sql::Query SQLQ_HAIFU_KIKAN;
    sql::Query SQLQ_UKEOI;
    sql::Query SQLQ_SEIKYU;
    sql::Query SQLQ_NYUKIN;
    sql::Query SQLQ_TMP;
    sql::Query SQLQ_TMP2;
    sql::Query SQLQ_CALC;
    sql::Query SQLQ_CALC2;

    // --- result datasets filled by their screens (command text set at run time)
    ClientDataSet* CDS_NINKU;
    ClientDataSet* CDS_NINKU_SUII;
    ClientDataSet* CDS_NINKU_HAIBUN;
    ClientDataSet* CDS_TMP;
    ClientDataSet* CDS_TMP2;

    // --- the engine
    // Sets the texts of SQLQ_GENKA and SQLQ_K_NEBIKI for a report ("未成工事集計表", "完成工事集計表":
    // per account; "工事台帳・工種別原価": per work type and account; any other: empty). The engine's
    // figures do not depend on it.
    void GENKA_SQL_SET(const QString& reportName);
    // The project's cost per account over the months into G410…G450_KOMI; with HAIFU_FLG "配賦" its
    // share of common cost goes into them or into KYOTSU_G410… as HAIFU_EXEC_FLG says.
    void KAMOKU_GENKA_SUMMARY(quint16 S_Y, quint16 S_M, quint16 E_Y, quint16 E_M, const QString& KOJI_ID,
                              const QString& HAIFU_FLG);
    // Spreads the project's cost over the work-type rows of ds ("9999999995" for cost without a known
    // work type) and, with allocation, puts its share on the row "9999999996"; G410… end holding the share.
    void CDS_KOSYU_GENKA_SYUKEI(quint16 S_Y, quint16 S_M, quint16 E_Y, quint16 E_M, const QString& KOJI_ID,
                                const QString& HAIFU_FLG, ClientDataSet& ds);
    // The same from a run already read (the ledger's work-type grid): G410… and GENKA of the rows are
    // added to, the allocated row set to the share when withShares; G410… end holding the share.
    void spreadWorkTypes(const costing::CostRun& run, const QString& KOJI_ID, costing::MonthRange range,
                         bool withShares, ClientDataSet& ds);

    // A report's project loop: one read of the months for every call inside them until closeRun.
    // The run takes HaifuTaxFlg as it stands now; calls made with another setting read their own.
    void openRun(quint16 S_Y, quint16 S_M, quint16 E_Y, quint16 E_M);
    void closeRun();
    const costing::CostRun* run() const { return run_.get(); }

    // A project's first month with cost lines or payment discounts, moved earlier by an earlier
    // hand-set ratio (SQLQ_GENKA_KIKAN, SQLQ_K_NEBIKI_KIKAN, SQLQ_HAIFU_KIKAN; costing::costStart);
    // none without lines and discounts.
    std::optional<QDate> COST_START(const QString& KOJI_ID);
    // The earliest first month the period queries (periodSql) give for the project; none when none has one.
    static std::optional<QDate> earliestStart(std::initializer_list<sql::Query*> periods, const QString& KOJI_ID);
    // First and last month (S_DATE, E_DATE) of a project's rows of a table with SYUKEI_DATE.
    static QString periodSql(const QString& table);

    // Adds the sub-account (SORT_ID 3), account (4) and grand total (5) rows to a man-day dataset
    // ordered by account, sub-account and line item. Level "摘要" captions sub-account rows "【…　計】".
    static void CALC_NINKU(ClientDataSet& DataSet, const QString& Level);

    // The after-open handler of the result datasets: nothing to do.
    void LOG_CHANGE_DISABLED(ClientDataSet&) {}

    // --- monthly cost statement and cost distribution statement (DMdb_syukei_statements.cpp)
    // Both live in memory, their fields made per run: the key and name fields, then KOJIp and
    // KOJIp_KOMI per column project, then KEI and KEI_KOMI.
    ClientDataSet* CDS_TSUKI_GENKA = nullptr;
    ClientDataSet* CDS_GENKA_HAIBUN = nullptr;
    // The month's statement: line-item and discount rows per account and sub-account (each cell read
    // with one grouped statement per kind), empty rows dropped, the common cost shared out when asked,
    // the summary rows added and, without sub-account totals, those rows filtered out. The project
    // list CDS_TMP is open while it runs. Returns the project columns.
    QList<costing::StatementProject> TSUKI_GENKA_EXEC(const costing::MonthlyCostConditions& c);
    // Moves the common column of every statement row into the column projects taking part in
    // allocation, by the engine's rule for the month (one read of the month's figures). E_DATE is the
    // month's last day "yyyy/mm/dd"; needs CDS_TSUKI_GENKA and CDS_TMP as TSUKI_GENKA_EXEC leaves them.
    void CALC_TSUKIBETSU_HAIFU(const QString& E_DATE);
    // The sub-account (3) and account (4) subtotals, and the month totals: 5 and 6 when tax-excluded, 7.
    static void CALC_TSUKIBETSU_GENKA(ClientDataSet& ds, bool taxExcluded);
    // The period's statement: vendor rows over the column projects and the total row "合　　　　計".
    QList<costing::StatementProject> GENKA_HAIBUN_EXEC(const costing::DistributionConditions& c);
    // The condition text of the distribution queries: " AND <column> = :J_…" terms for the ticked
    // conditions, their values put into params. Column names are qualified with alias when given.
    static QString JOKEN_WHERE_MAKE(const costing::DistributionConditions& c, const QString& alias, QVariantMap& params);
    // A line item by its code: id and name, empty when none (bound, so any text is safe).
    std::pair<QString, QString> SAIMOKU_BY_CODE(const QString& code);
    // The summary rows' line-item and vendor id, and the code that sorts after every other.
    static const QString SummaryId;  // "9999999999"
    static const QString LastCode;   // five times the highest Shift-JIS character

    static const QString NoWorkTypeId;     // "9999999995"
    static const QString AllocatedRowId;   // "9999999996"

    // --- period reports (DMdb_syukei_period.cpp): rows built in memory, never applied; their columns
    // are made by each run, the contract and receipt kinds' as the masters hold them then. A run that
    // is cancelled or fails leaves its dataset closed and gives no headings; a failure is rethrown.
    ClientDataSet* CDS_MISEI = nullptr;
    ClientDataSet* CDS_KANSEI = nullptr;
    ClientDataSet* CDS_CUST_KOSEI = nullptr;
    ClientDataSet* CDS_KANSEI_TMP = nullptr;  // the customer and fiscal-year reports' projects
    ClientDataSet* CDS_NENDO = nullptr;
    // Work in progress at a month end (未成工事集計表).
    periodrun::Outcome MISEI_EXEC(const periodrun::MiseiConditions& c, RunProgress* progress = nullptr);
    // Projects completed in a period (完成工事集計表).
    periodrun::Outcome KANSEI_EXEC(const periodrun::KanseiConditions& c, RunProgress* progress = nullptr);
    // The same projects folded per customer (顧客別集計表); the customer condition is not used.
    periodrun::Outcome CUST_KOSEI_EXEC(const periodrun::KanseiConditions& c, RunProgress* progress = nullptr);
    // Completed projects folded per fiscal year (年度別集計表), common cost allocated.
    periodrun::Outcome NENDO_EXEC(const periodrun::NendoConditions& c, RunProgress* progress = nullptr);
    // The company's fiscal start and end (T_KAISYA's KISYU, KIMATSU), read now.
    periodrun::Period FISCAL_YEAR();

    sql::Connection* connection() const { return conn_; }

    // --- common-cost allocation (HaifuGrid.h): CDS_HAIFU, CDS_HAIFU_KOJI and their routines
    THaifuGrid* haifu();

private:
    THaifuGrid* haifu_ = nullptr;
    costing::RunOptions options(const QString& kojiId, bool withCommon, bool byWorkType) const;
    ClientDataSet* make(const QString& name, bool logChangeDisabled);
    void makePeriodDataSets();

    sql::Connection* conn_;
    std::unique_ptr<costing::CostRun> run_;
};

extern TDM_db_syukei* DM_db_syukei;
