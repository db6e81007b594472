/*
 * Deletes business data up to a cut-off date as a list of small steps run in one transaction, and
 * mends a local database file after such a run was killed. DATA_DELETE first builds the list from
 * the groups requested, then runs it, asking for a cancel between steps, and commits at the end.
 * Within a group the order is fixed: balances or ratios that depend on doomed rows are read and
 * rewritten first, detail rows go before the headers that date them, and T_KOJI goes last because
 * the other project statements select through it. An UnfinishedRuns note accompanies the run, and
 * mendCutDeletion reads it at the next start to decide what to check and rebuild.
 */
#include "DMdb_delete.h"

#include "DMdb_m.h"
#include "RunProgress.h"
#include "SlipRules.h"
#include "UnfinishedRuns.h"

#include <dataset/ValueText.h>
#include <platform/Money.h>
#include <sql/Cancellation.h>
#include <sql/Services.h>

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

TDM_db_delete* DM_db_delete = nullptr;

namespace {

constexpr int kTransactionId_DMdb_delete = 40;

// Each statement of the run touches at most this many rows at a time and is run again until it
// touches fewer: a stop cuts a statement, and the engine undoes what that statement did before it
// answers, so what it has to undo stays small. Each statement leaves the rows it has touched outside
// its own condition, so the repeats end.
constexpr int kRowsPerStep = 20000;

// One parameter name for the cut-off in all the dated statements lets DATA_DELETE and rowsLeft
// bind it without knowing the text they run.
const QString kEDate = QStringLiteral("E_DATE");

// The completed projects; the reserved "-000000001" is one of them for any cut-off (完成, 1950/12/31).
const QString kCompleted = QStringLiteral("SELECT KOJI_ID FROM T_KOJI WHERE KOKI_E <= :E_DATE AND KANSEI = '完成'");

// Puts the subselect of completed projects in place of {completed}. The result then contains
// :E_DATE, so whoever runs it must bind the cut-off. The copy is needed because replace() changes
// the string it is called on.
QString completed(const QString& statement)
{
    return QString(statement).replace(QStringLiteral("{completed}"), kCompleted);
}

// NULL counts as zero: the outer joins of the balance queries give NULL for a partner without
// slips or invoices, and that partner must keep its opening balance.
Money money(const QVariant& v)
{
    return ValueText::isNull(v) ? Money::zero() : Money(v.toDouble());
}

// A sum of percentages written back as text, as the project merge writes it: "12.5", "100".
QString ratioText(const QVariant& sum)
{
    // Fifteen significant digits hide the binary remainder of a sum of doubles: 0.1 + 0.2 is
    // written as "0.3", where seventeen digits would show 0.30000000000000004. A NULL sum, from
    // ratios that are all blank, stays blank instead of becoming "0".
    return ValueText::isNull(sum) ? QStringLiteral("") : QString::number(sum.toDouble(), 'g', 15);
}

// Runs a query that gives an id and a sum per row, and returns the sums by id. The query must
// group by that id, since a second row with the same id would replace the first instead of adding
// to it. An id without rows is absent from the result, so callers look it up with zero as the
// default.
QHash<QString, Money> sumsById(sql::Query& q, sql::Transaction& tx, const QDate& eDate)
{
    QHash<QString, Money> sums;
    q.close();
    q.clearParams();
    q.setParam(kEDate, eDate);
    q.open(&tx);
    while (q.next())
        sums.insert(q.value(0).toString(), money(q.value(1)));
    q.close();
    return sums;
}

}  // namespace

// The queries are built from the connection argument, not from conn_, because conn_ is declared
// after them and so gets its value last. The connection must not be null, as it is dereferenced
// here. The text of slip::vendorLineCondition() is set directly between "AND" and "GROUP BY", so
// it has to bring its own separators at both ends. The left outer joins keep partners that have no
// rows up to the cut-off.
TDM_db_delete::TDM_db_delete(sql::Connection* connection, QObject* parent)
    : QObject(parent),
      // The balance carried into the opening balance is the one the vendor's lists show on that day: the
      // lines on the vendor's account by slip date, as the purchase ledger sums them.
      SQLQ_G_OLD_ZANDAKA(*connection,
                         QStringLiteral("SELECT G.GYOSYA_ID, G.KAISHI_ZANDAKA, D.KINGAKU_KOMI FROM T_GYOSYA G "
                                        "LEFT OUTER JOIN (SELECT GYOSYA_ID, SUM(KINGAKU_KOMI) AS KINGAKU_KOMI FROM T_DENPYO "
                                        "WHERE DENPYO_DATE <= :E_DATE AND") + slip::vendorLineCondition() +
                             QStringLiteral("GROUP BY GYOSYA_ID) D ON D.GYOSYA_ID = G.GYOSYA_ID ORDER BY G.GYOSYA_ID")),
      SQLQ_G_OLD_KESSAI(*connection, QStringLiteral("SELECT GYOSYA_ID, SUM(KESSAI_KOMI) AS KESSAI_KOMI FROM T_KES_MIDASHI "
                                                    "WHERE KESSAI_DATE <= :E_DATE GROUP BY GYOSYA_ID")),
      SQLQ_G_ZANDAKA(*connection, QStringLiteral("UPDATE T_GYOSYA SET KAISHI_ZANDAKA = :ZAN WHERE GYOSYA_ID = :GYOSYA_ID")),
      SQLQ_C_OLD_ZANDAKA(*connection,
                         QStringLiteral("SELECT C.CUST_ID, C.KAISHI_ZANDAKA, S.S_GOKEI FROM T_CUSTMOR C "
                                        "LEFT OUTER JOIN (SELECT CUST_ID, SUM(S_GOKEI) AS S_GOKEI FROM T_S_MIDASHI "
                                        "WHERE SEIKYU_DATE <= :E_DATE GROUP BY CUST_ID) S ON S.CUST_ID = C.CUST_ID "
                                        "ORDER BY C.CUST_ID")),
      SQLQ_C_OLD_NYUKIN(*connection, QStringLiteral("SELECT CUST_ID, SUM(NYUKIN_KOMI) AS NYUKIN_KOMI FROM T_N_MIDASHI "
                                                    "WHERE NYUKIN_DATE <= :E_DATE GROUP BY CUST_ID")),
      SQLQ_C_ZANDAKA(*connection, QStringLiteral("UPDATE T_CUSTMOR SET KAISHI_ZANDAKA = :ZAN WHERE CUST_ID = :CUST_ID")),
      SQLQ_HAIFU_SELECT(*connection,
                        completed(QStringLiteral(
                            "SELECT SYUKEI_DATE, SAIMOKU_ID, SUM(CAST(NULLIF(TRIM(HAIFU_RITSU), '') AS DOUBLE PRECISION)) "
                            "AS HAIFU_RITSU FROM T_HAIFU WHERE KOJI_ID <> '-000000001' AND KOJI_ID IN ({completed}) "
                            "GROUP BY 1, 2"))),
      SQLQ_HAIFU_INSERT(*connection, QStringLiteral("INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG) "
                                                    "VALUES (:SYUKEI_DATE, :SAIMOKU_ID, :KOJI_ID, :HAIFU_RITSU, :CHANGE_FLG)")),
      conn_(connection)
{
}

TDM_db_delete::~TDM_db_delete() = default;

// The names go unquoted into ALTER INDEX and are compared exactly with RDB$INDEX_NAME in
// ACTIVATE_INDEXES, so they must be spelled in upper case as the system table holds them. A name
// the database does not have makes its ALTER INDEX fail, and with it the whole run.
const QStringList& TDM_db_delete::purchaseIndexes()
{
    static const QStringList names{
        QStringLiteral("DENPYO_DENPYO_DATE"),        QStringLiteral("DENPYO_DENPYO_GROUP_ID"),
        QStringLiteral("DENPYO_DENPYO_M"),           QStringLiteral("DENPYO_DENPYO_Y"),
        QStringLiteral("DENPYO_GYOSYA_ID"),          QStringLiteral("DENPYO_HIN_ID"),
        QStringLiteral("DENPYO_HOJO_KAMOKU_ID"),     QStringLiteral("DENPYO_KAMOKU_ID"),
        QStringLiteral("DENPYO_KOJI_ID"),            QStringLiteral("DENPYO_KOSYU_ID"),
        QStringLiteral("DENPYO_NOHINSAKI_ID"),       QStringLiteral("DENPYO_SAIMOKU_ID"),
        QStringLiteral("DENPYO_SYUKEI_DATE"),        QStringLiteral("DENPYO_ZAI_ID"),
        QStringLiteral("DENPYO_SYUKKO_DENPYO_GROUP_ID"), QStringLiteral("DENPYO_KOJI_SYUKEI_KAMOKU"),
        QStringLiteral("KES_NEBIKI_HOJO_KAMOKU_ID"), QStringLiteral("KES_NEBIKI_KAMOKU_ID"),
        QStringLiteral("KES_NEBIKI_KES_GROUP_ID"),   QStringLiteral("KES_NEBIKI_KOJI_ID"),
        QStringLiteral("KES_NEBIKI_KOSYU_ID"),       QStringLiteral("KES_NEBIKI_SYUKEI_DATE"),
        QStringLiteral("KES_NEBIKI_KOJI_SYUKEI_KAMOKU"),
        QStringLiteral("KES_SYU_KES_GROUP_ID"),      QStringLiteral("KES_SYU_KES_KUBUN_ID")};
    return names;
}

// No name occurs in more than one of the three lists, so a run over several groups switches an
// index off and on once.
const QStringList& TDM_db_delete::salesIndexes()
{
    static const QStringList names{QStringLiteral("NYUKIN_KOJI_ID"),        QStringLiteral("NYUKIN_K_ID"),
                                   QStringLiteral("NYUKIN_N_KUBUN_ID"),     QStringLiteral("NYUKIN_SYU_N_GROUP_ID"),
                                   QStringLiteral("NYUKIN_SYU_N_KUBUN_ID"), QStringLiteral("N_MIDASHI_NYUKIN_DATE"),
                                   QStringLiteral("SEIKYU_KOJI_ID"),        QStringLiteral("S_MIDASHI_SEIKYU_DATE")};
    return names;
}

// Only this list is switched for the project group, although its move statements also write
// T_DENPYO, T_KES_NEBIKI, T_S_MIDASHI and T_NYUKIN.
const QStringList& TDM_db_delete::projectIndexes()
{
    static const QStringList names{QStringLiteral("KEIYAKU_KOJI_ID"),     QStringLiteral("KEIYAKU_K_CD"),
                                   QStringLiteral("KOJI_KOJI_CD"),        QStringLiteral("KOSYU_KOJI_ID"),
                                   QStringLiteral("KOSYU_KOSYU_CD"),      QStringLiteral("KOSYU_K_ID"),
                                   QStringLiteral("KOSYU_YOSAN_KOJI_ID"), QStringLiteral("KOSYU_YOSAN_K_ID")};
    return names;
}

// The order matters twice. T_KES_NEBIKI and T_KES_SYU find their date through T_KES_MIDASHI, so
// the headers go after them or the details would stay behind. The vendor update selects by project
// '0000000002' and must come before the last update, which takes that project off stock issues.
// Comparisons with NULL are not true in SQL, hence the added IS NULL tests; for the same reason a
// row without a date is never touched.
QStringList TDM_db_delete::purchaseStatements()
{
    return {
        // A line without NIPPO_FLG (older data) goes with the rest: no list counted it, nor does the balance above.
        QStringLiteral("DELETE FROM T_DENPYO WHERE DENPYO_DATE <= :E_DATE AND (KOJI_ID <> '0000000002' OR KOJI_ID IS NULL) "
                       "AND (NIPPO_FLG <> '2' OR NIPPO_FLG IS NULL)"),
        QStringLiteral("DELETE FROM T_KES_NEBIKI WHERE KES_GROUP_ID IN (SELECT KES_GROUP_ID FROM T_KES_MIDASHI WHERE KESSAI_DATE <= :E_DATE)"),
        QStringLiteral("DELETE FROM T_KES_SYU WHERE KES_GROUP_ID IN (SELECT KES_GROUP_ID FROM T_KES_MIDASHI WHERE KESSAI_DATE <= :E_DATE)"),
        QStringLiteral("DELETE FROM T_KES_MIDASHI WHERE KESSAI_DATE <= :E_DATE"),
        // Stock receipts stay and pass to the company itself (those on it already need nothing).
        QStringLiteral("UPDATE T_DENPYO SET GYOSYA_ID = '0000000000' WHERE DENPYO_DATE <= :E_DATE AND KOJI_ID = '0000000002' "
                       "AND GYOSYA_ID IS DISTINCT FROM '0000000000'"),
        // Stock issues stay, booked as non-cost without delivery place and work type.
        QStringLiteral("UPDATE T_DENPYO SET KOJI_ID = '0000000001', NOHINSAKI_ID = NULL, KOSYU_ID = NULL "
                       "WHERE DENPYO_DATE <= :E_DATE AND NIPPO_FLG = '2' "
                       "AND (KOJI_ID IS DISTINCT FROM '0000000001' OR NOHINSAKI_ID IS NOT NULL OR KOSYU_ID IS NOT NULL)"),
    };
}

// Invoice and receipt details carry no date in these conditions; they are found through the dated
// headers. Were a header table emptied first, the subselects would return nothing and the details
// would be left without headers.
QStringList TDM_db_delete::salesStatements()
{
    return {
        QStringLiteral("DELETE FROM T_SEIKYU WHERE SEIKYU_ID IN (SELECT SEIKYU_ID FROM T_S_MIDASHI WHERE SEIKYU_DATE <= :E_DATE)"),
        QStringLiteral("DELETE FROM T_S_MIDASHI WHERE SEIKYU_DATE <= :E_DATE"),
        QStringLiteral("DELETE FROM T_NYUKIN WHERE N_GROUP_ID IN (SELECT N_GROUP_ID FROM T_N_MIDASHI WHERE NYUKIN_DATE <= :E_DATE)"),
        QStringLiteral("DELETE FROM T_NYUKIN_SYU WHERE N_GROUP_ID IN (SELECT N_GROUP_ID FROM T_N_MIDASHI WHERE NYUKIN_DATE <= :E_DATE)"),
        QStringLiteral("DELETE FROM T_N_MIDASHI WHERE NYUKIN_DATE <= :E_DATE"),
    };
}

// These statements need the completed projects still in T_KOJI, so they run before
// projectDeleteStatements. The last condition of each also lets the repeats end: a moved row still
// belongs to a completed project, the reserved one, and without that condition would be updated
// again in every pass.
QStringList TDM_db_delete::projectMoveStatements()
{
    // Rows already on "-000000001" with the same values are left alone: rewriting them would change nothing.
    return {
        completed(QStringLiteral("UPDATE T_DENPYO SET KOJI_ID = '-000000001', KOSYU_ID = NULL WHERE KOJI_ID IN ({completed}) "
                                 "AND (KOJI_ID <> '-000000001' OR KOSYU_ID IS NOT NULL)")),
        completed(QStringLiteral("UPDATE T_KES_NEBIKI SET KOJI_ID = '-000000001', KOSYU_ID = NULL WHERE KOJI_ID IN ({completed}) "
                                 "AND (KOJI_ID <> '-000000001' OR KOSYU_ID IS NOT NULL)")),
        completed(QStringLiteral("UPDATE T_S_MIDASHI SET KOJI_ID = '-000000001', K_ID = '-000000001' WHERE KOJI_ID IN ({completed}) "
                                 "AND (KOJI_ID <> '-000000001' OR K_ID IS DISTINCT FROM '-000000001')")),
        completed(QStringLiteral("UPDATE T_NYUKIN SET KOJI_ID = '-000000001', K_ID = '-000000001' WHERE KOJI_ID IN ({completed}) "
                                 "AND (KOJI_ID <> '-000000001' OR K_ID IS DISTINCT FROM '-000000001')")),
    };
}

// T_KOJI comes last because the statements before it select their projects from it. The reserved
// project keeps its T_HAIFU, T_KEIYAKU and T_KOJI rows, but its T_KOSYU and T_KOSYU_YOSAN rows go
// too, since {completed} includes it; the moved slips and discounts no longer refer to them, as
// their KOSYU_ID was set to NULL.
QStringList TDM_db_delete::projectDeleteStatements()
{
    return {
        completed(QStringLiteral("DELETE FROM T_HAIFU WHERE KOJI_ID <> '-000000001' AND KOJI_ID IN ({completed})")),
        completed(QStringLiteral("DELETE FROM T_KOSYU_YOSAN WHERE KOJI_ID IN ({completed})")),
        completed(QStringLiteral("DELETE FROM T_KOSYU WHERE KOJI_ID IN ({completed})")),
        QStringLiteral("DELETE FROM T_KEIYAKU WHERE KOJI_ID IN (SELECT KOJI_ID FROM T_KOJI WHERE T_KOJI.KOJI_ID <> '-000000001' "
                       "AND KOKI_E <= :E_DATE AND KANSEI = '完成')"),
        QStringLiteral("DELETE FROM T_KOJI WHERE KOJI_ID <> '-000000001' AND KOKI_E <= :E_DATE AND KANSEI = '完成'"),
    };
}

// Must run before purchaseStatements, which remove or reassign the very lines and payments summed
// here. It reads both sides completely, computes the new balance of each vendor in memory and then
// writes them one by one. Any error passes to DATA_DELETE, which gives up the whole run.
void TDM_db_delete::carryVendorBalances(sql::Transaction& tx, const QDate& eDate)
{
    const QHash<QString, Money> paid = sumsById(SQLQ_G_OLD_KESSAI, tx, eDate);
    struct Row {
        QString id;
        Money zan;
    };
    std::vector<Row> rows;
    SQLQ_G_OLD_ZANDAKA.close();
    SQLQ_G_OLD_ZANDAKA.clearParams();
    SQLQ_G_OLD_ZANDAKA.setParam(kEDate, eDate);
    SQLQ_G_OLD_ZANDAKA.open(&tx);
    while (SQLQ_G_OLD_ZANDAKA.next()) {
        const QString id = SQLQ_G_OLD_ZANDAKA.value(0).toString();
        // New opening balance = old opening balance + slips − payments, all up to the cut-off:
        // 100,000 + 50,000 − 30,000 gives 120,000. A vendor without payments is not in the hash
        // and has zero subtracted.
        rows.push_back({id, money(SQLQ_G_OLD_ZANDAKA.value(1)) + money(SQLQ_G_OLD_ZANDAKA.value(2)) - paid.value(id, Money::zero())});
    }
    SQLQ_G_OLD_ZANDAKA.close();
    // Written only after the reading query is closed, so that T_GYOSYA is not updated under an
    // open cursor on the same table.
    for (const Row& r : rows) {
        SQLQ_G_ZANDAKA.setParam(QStringLiteral("ZAN"), QVariant::fromValue(r.zan));
        SQLQ_G_ZANDAKA.setParam(QStringLiteral("GYOSYA_ID"), r.id);
        SQLQ_G_ZANDAKA.exec(&tx);
    }
}

// The customers' counterpart of carryVendorBalances, and likewise due before its group's
// deletions: invoices raise the balance, receipts lower it.
void TDM_db_delete::carryCustomerBalances(sql::Transaction& tx, const QDate& eDate)
{
    const QHash<QString, Money> received = sumsById(SQLQ_C_OLD_NYUKIN, tx, eDate);
    struct Row {
        QString id;
        Money zan;
    };
    std::vector<Row> rows;
    SQLQ_C_OLD_ZANDAKA.close();
    SQLQ_C_OLD_ZANDAKA.clearParams();
    SQLQ_C_OLD_ZANDAKA.setParam(kEDate, eDate);
    SQLQ_C_OLD_ZANDAKA.open(&tx);
    while (SQLQ_C_OLD_ZANDAKA.next()) {
        const QString id = SQLQ_C_OLD_ZANDAKA.value(0).toString();
        // An opening balance of 20,000 with 80,000 invoiced and 90,000 received becomes 10,000;
        // more received than invoiced can make it negative.
        rows.push_back({id, money(SQLQ_C_OLD_ZANDAKA.value(1)) + money(SQLQ_C_OLD_ZANDAKA.value(2)) - received.value(id, Money::zero())});
    }
    SQLQ_C_OLD_ZANDAKA.close();
    for (const Row& r : rows) {
        SQLQ_C_ZANDAKA.setParam(QStringLiteral("ZAN"), QVariant::fromValue(r.zan));
        SQLQ_C_ZANDAKA.setParam(QStringLiteral("CUST_ID"), r.id);
        SQLQ_C_ZANDAKA.exec(&tx);
    }
}

// Keeps the allocated share of projects about to disappear: their ratios are summed per month and
// line item and inserted as one row on "-000000001". It must run before projectDeleteStatements,
// which delete the source rows and the T_KOJI rows that identify them. Rows already on
// "-000000001" are not part of the sum. A stored ratio that is neither blank nor a number makes
// the CAST fail and so ends the run.
void TDM_db_delete::mergeAllocation(sql::Transaction& tx, const QDate& eDate)
{
    struct Row {
        QVariant date, saimoku, sum;
    };
    std::vector<Row> rows;
    SQLQ_HAIFU_SELECT.close();
    SQLQ_HAIFU_SELECT.clearParams();
    SQLQ_HAIFU_SELECT.setParam(kEDate, eDate);
    SQLQ_HAIFU_SELECT.open(&tx);
    while (SQLQ_HAIFU_SELECT.next())
        rows.push_back({SQLQ_HAIFU_SELECT.value(0), SQLQ_HAIFU_SELECT.value(1), SQLQ_HAIFU_SELECT.value(2)});
    SQLQ_HAIFU_SELECT.close();
    // The sums are held in memory because the inserts go into T_HAIFU, the table the query reads.
    for (const Row& r : rows) {
        SQLQ_HAIFU_INSERT.setParam(QStringLiteral("SYUKEI_DATE"), r.date);
        SQLQ_HAIFU_INSERT.setParam(QStringLiteral("SAIMOKU_ID"), r.saimoku);
        SQLQ_HAIFU_INSERT.setParam(QStringLiteral("KOJI_ID"), QStringLiteral("-000000001"));
        // Ratios of 12.5 and 7.5 for the same month and line item are stored as "20".
        SQLQ_HAIFU_INSERT.setParam(QStringLiteral("HAIFU_RITSU"), ratioText(r.sum));
        SQLQ_HAIFU_INSERT.setParam(QStringLiteral("CHANGE_FLG"), QStringLiteral("0"));
        SQLQ_HAIFU_INSERT.exec(&tx);
    }
}

// Nothing is deleted while the steps are being collected; they run later, inside the try block.
// The steps hold references to local variables of this method, so the list must not outlive the
// call. Without a progress object the run cannot be cancelled through it, but a stop of the
// program still arrives as a DbError of kind Cancelled.
TDM_db_delete::Result TDM_db_delete::DATA_DELETE(const Request& request, RunProgress* progress)
{
    Result result;
    // Checked before the note is made, so a refused request leaves no trace of a run. The deletion
    // needs a transaction of its own, as it commits or rolls back everything in it.
    if (conn_->inTransaction()) {
        result.status = Result::Status::Busy;
        return result;
    }
    const QDate eDate = request.E_DATE;
    // Noted until it ends: a kill leaves the start-up to mend what it had written and to say it.
    UnfinishedRuns::Deletion running(conn_->params().database, eDate, request.genka, request.uriage, request.koji);

    // The run as a list of steps, so that progress and cancel come between any two statements and
    // between the bounded parts of one.
    int position = 0;
    // Reports the unchanged position: between two parts of one statement the bar does not move,
    // but a cancel is still noticed.
    const auto goOn = [&] { return !progress || progress->advance(position); };
    std::vector<std::function<bool(sql::Transaction&)>> steps;
    auto statement = [&](const QString& sqlText) {
        // The text and the date are copied into the step, because the caller's string is gone by
        // the time the step runs.
        steps.push_back([this, sqlText, eDate, &goOn](sql::Transaction& tx) {
            sql::Query q(*conn_, sqlText + QStringLiteral(" ROWS %1").arg(kRowsPerStep));
            q.setParam(kEDate, eDate);
            // A full count means there may be more. With 45,000 matching rows the passes touch
            // 20,000, 20,000 and 5,000, and the third ends the loop; with exactly 40,000 a third
            // pass touches none. A statement whose condition still matched the rows it had changed
            // would never end here.
            while (q.exec(&tx) >= kRowsPerStep)
                if (!goOn())
                    return false;
            return true;
        });
    };
    // For work that cannot be cut into parts: a cancel is noticed only after it has finished.
    auto step = [&](std::function<void(sql::Transaction&)> run) {
        steps.push_back([run = std::move(run)](sql::Transaction& tx) {
            run(tx);
            return true;
        });
    };
    auto ddl = [&](const QString& sqlText) { step([this, sqlText](sql::Transaction& tx) { conn_->executeImmediate(sqlText, &tx); }); };
    auto indexes = [&](const QStringList& names, bool active) {
        for (const QString& n : names)
            ddl(QStringLiteral("ALTER INDEX %1 %2").arg(n, active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
        if (active)
            for (const QString& n : names)
                ddl(QStringLiteral("SET STATISTICS INDEX %1").arg(n));
    };

    // With several groups chosen, purchases and sales go before projects, so the move to
    // "-000000001" meets only the rows that those deletions have left.
    if (request.genka) {
        step([this, eDate](sql::Transaction& tx) { carryVendorBalances(tx, eDate); });
        indexes(purchaseIndexes(), false);
        for (const QString& s : purchaseStatements())
            statement(s);
        indexes(purchaseIndexes(), true);
    }
    if (request.uriage) {
        step([this, eDate](sql::Transaction& tx) { carryCustomerBalances(tx, eDate); });
        indexes(salesIndexes(), false);
        for (const QString& s : salesStatements())
            statement(s);
        indexes(salesIndexes(), true);
    }
    if (request.koji) {
        indexes(projectIndexes(), false);
        for (const QString& s : projectMoveStatements())
            statement(s);
        step([this, eDate](sql::Transaction& tx) { mergeAllocation(tx, eDate); });
        for (const QString& s : projectDeleteStatements())
            statement(s);
        indexes(projectIndexes(), true);
    }

    // One more than the steps, for the commit. Projects alone make 8 indexes off, 4 moves, 1
    // merge, 5 deletions, 8 indexes on and 8 statistics, which is 34 steps and a total of 35.
    if (progress)
        progress->begin(int(steps.size()) + 1);
    try {
        // A stop or a cancel rolls it back at once, however much it deleted.
        sql::TransactionOptions bulk;
        bulk.undoLog = false;
        auto tx = conn_->startTransaction(kTransactionId_DMdb_delete, bulk);
        for (const auto& run : steps) {
            // A step that gave up returns false and the position is not advanced. A cancel is
            // still accepted after the last step, since nothing has been committed yet.
            if (!run(*tx) || (progress && !progress->advance(++position))) {
                tx->rollback();
                result.status = Result::Status::Cancelled;
                break;
            }
        }
        if (result.status != Result::Status::Cancelled) {
            // Noted just before the commit: from here on a kill leaves it open whether the data
            // are gone, and mendCutDeletion then looks at the data instead of assuming that
            // nothing happened.
            running.committing();
            tx->commit();
            if (progress)
                progress->advance(++position);
        }
    } catch (const sql::DbError& e) {
        qWarning() << "deletion of old data:" << e.operation() << e.message() << e.sqlText();
        // The program is stopping: rolled back as a cancel is.
        result.status = e.kind() == sql::DbError::Kind::Cancelled ? Result::Status::Cancelled : Result::Status::Failed;
        if (result.status == Result::Status::Failed)
            result.message = e.message();
    }
    // Every index switched off is on again, whatever happened above.
    try {
        const QStringList activated = ACTIVATE_INDEXES();
        if (!activated.isEmpty())
            qWarning() << "deletion of old data: indexes switched on again:" << activated;
    } catch (const sql::DbError& e) {
        qWarning() << "deletion of old data: indexes not checked:" << e.message();
        // Only a run that was Done turns into Failed here; an earlier failure keeps its own
        // message, and a cancel stays a cancel.
        if (result.status == Result::Status::Done) {
            result.status = Result::Status::Failed;
            result.message = e.message();
        }
    }
    return result;
}

// Takes from the system table the indexes marked inactive and switches on those in the three
// lists. Other inactive indexes are left as they are. An error at one index ends the loop, so
// those after it are not tried.
QStringList TDM_db_delete::ACTIVATE_INDEXES()
{
    QSet<QString> ours;
    for (const QStringList* list : {&purchaseIndexes(), &salesIndexes(), &projectIndexes()})
        for (const QString& n : *list)
            ours.insert(n);
    QStringList inactive;
    {
        // The inner block ends this query before the first ALTER INDEX runs.
        sql::Query q(*conn_, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1"));
        q.open();
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (ours.contains(name))
                inactive << name;
        }
    }
    for (const QString& name : std::as_const(inactive))
        conn_->executeImmediate(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(name));
    return inactive;
}

// mendCutDeletion rebuilds the indexes of these tables only, so a table newly written by the run
// has to be added here. T_GYOSYA and T_CUSTMOR are listed for their opening balances, although no
// row of them is deleted.
const QStringList& TDM_db_delete::writtenTables()
{
    static const QStringList tables{
        QStringLiteral("T_DENPYO"),      QStringLiteral("T_KES_NEBIKI"),  QStringLiteral("T_KES_SYU"),
        QStringLiteral("T_KES_MIDASHI"), QStringLiteral("T_SEIKYU"),      QStringLiteral("T_S_MIDASHI"),
        QStringLiteral("T_NYUKIN"),      QStringLiteral("T_NYUKIN_SYU"),  QStringLiteral("T_N_MIDASHI"),
        QStringLiteral("T_HAIFU"),       QStringLiteral("T_KOSYU_YOSAN"), QStringLiteral("T_KOSYU"),
        QStringLiteral("T_KEIYAKU"),     QStringLiteral("T_KOJI"),        QStringLiteral("T_GYOSYA"),
        QStringLiteral("T_CUSTMOR")};
    return tables;
}

namespace {

// Whether rows are left that the groups run delete: none means the deletion went through (or had
// nothing to delete, which comes to the same).
bool rowsLeft(sql::Connection& conn, const UnfinishedRuns::CutDeletion& d)
{
    // The run is one transaction, so a single row left over shows that none of it took place. The
    // probes repeat the conditions of the delete statements and must change with them; the
    // purchase probe, for instance, has to pass over the stock receipts and issues that stay.
    QStringList probes;
    if (d.genka)
        probes << QStringLiteral("SELECT FIRST 1 1 FROM T_DENPYO WHERE DENPYO_DATE <= :E_DATE AND (KOJI_ID <> '0000000002' OR "
                                 "KOJI_ID IS NULL) AND (NIPPO_FLG <> '2' OR NIPPO_FLG IS NULL)")
               << QStringLiteral("SELECT FIRST 1 1 FROM T_KES_MIDASHI WHERE KESSAI_DATE <= :E_DATE");
    if (d.uriage)
        probes << QStringLiteral("SELECT FIRST 1 1 FROM T_S_MIDASHI WHERE SEIKYU_DATE <= :E_DATE")
               << QStringLiteral("SELECT FIRST 1 1 FROM T_N_MIDASHI WHERE NYUKIN_DATE <= :E_DATE");
    if (d.koji)
        probes << QStringLiteral("SELECT FIRST 1 1 FROM T_KOJI WHERE KOJI_ID <> '-000000001' AND KOKI_E <= :E_DATE AND KANSEI = '完成'");
    for (const QString& probe : std::as_const(probes)) {
        sql::Query q(conn, probe);
        q.setParam(kEDate, d.cut);
        q.open();
        if (q.next())
            return true;
    }
    return false;
}

}  // namespace

// Two questions are settled separately: whether the deletion took place, which needs the data only
// if the kill fell into the commit, and whether the file needs mending, which concerns local
// databases only. A remote run killed before its commit needs neither, so no connection is made
// for it.
void TDM_db_delete::mendCutDeletion()
{
    const std::optional<UnfinishedRuns::CutDeletion> cut = UnfinishedRuns::cutDeletion();
    if (!cut)
        return;
    const bool local = !sql::splitDatabaseString(cut->database).isRemote();
    // Killed before its commit, nothing of it stands.
    std::optional<bool> tookPlace = cut->committing ? std::nullopt : std::optional<bool>(false);
    if (!local && !cut->committing) {
        UnfinishedRuns::deletionChecked(tookPlace);
        return;
    }
    try {
        const sql::ConnectionParams params = TDM_db_m::connectionParams(cut->database);
        {
            sql::Connection conn(params);
            conn.connect();
            // Stays without a value if connecting or probing fails, so that an unknown outcome is
            // not passed on as a yes or a no.
            if (cut->committing)
                tookPlace = !rowsLeft(conn, *cut);
            if (local) {
                // Index pages split for the run but not yet linked to their parents: only a new build
                // of the index puts them right. Constraint indexes change only with the keys, which the
                // run never writes.
                QStringList plain;
                {
                    sql::Query q(conn, QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME "
                                                      "IN ('%1') AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 "
                                                      "FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                                                      "ORDER BY 1")
                                           .arg(writtenTables().join(QStringLiteral("', '"))));
                    q.open();
                    while (q.next())
                        plain << q.value(0).toString();
                }
                for (const QString& name : std::as_const(plain)) {
                    if (sql::Cancellation::stopped())
                        return;  // the program is stopping: the next start mends it
                    // Switching an index off first is what forces the build: ACTIVE then creates
                    // it afresh from the rows of the table.
                    for (const char* state : {"INACTIVE", "ACTIVE"})
                        conn.executeImmediate(QStringLiteral("ALTER INDEX %1 %2").arg(name, QLatin1String(state)));
                }
                qInfo().noquote() << "after a deletion cut short:" << plain.size() << "indexes built anew in" << cut->database;
            }
            // Closed before the repair below, because the engine's validation needs the database
            // to itself.
            conn.disconnect();
        }
        if (local && !sql::Cancellation::stopped()) {
            // Pointer-page bits and pages the engine had taken for the run: its validation mends them.
            sql::repairDatabase({params.user, params.password}, cut->database);
            qInfo().noquote() << "after a deletion cut short: validated and mended" << cut->database;
        }
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "after a deletion cut short:" << cut->database << e.operation() << e.message();
    }
    // Reached after an error too, with whatever answer was found by then. When the program is
    // stopping, the note is not marked as checked, so that the next start takes up the work again.
    if (!sql::Cancellation::stopped())
        UnfinishedRuns::deletionChecked(tookPlace);
}
