#pragma once
// The sales data module (created after the totals modules at start-up, on DM_db_m's business
// connection): invoices, receipts and their allocation to contracts, receivable instruments, and the
// sales reports' computations. The sales screens bind to it; the project form calls its reservations
// and deletes.
#include "ReceiptSchedule.h"

#include <sql/Connection.h>

#include <QObject>

class ClientDataSet;
class RunProgress;

class TDM_db_uriage : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_uriage(sql::Connection* conn, QObject* parent = nullptr);
    ~TDM_db_uriage() override;

    sql::Connection& connection() const { return *conn_; }

    // --- receipt schedule and balances (DMdb_uriage_schedule.cpp)
    // 入金予定表: one row per customer due in the period, receivables due on other days, the total row.
    ClientDataSet* CDS_NYUKIN_YOTEI = nullptr;
    // 工事別未収入金一覧表: one row per contract not settled at the date, the total row.
    ClientDataSet* CDS_MISYU = nullptr;
    // The schedule's rows for s..e (at most a month): customers whose collection day falls in the
    // period with their billing month's figures, receivables due in the period, rows without amounts
    // dropped when dropEmpty, the total row last. Empty when progress was cancelled (*cancelled set).
    std::vector<yotei::Row> NYUKIN_YOTEI_ROWS(const QDate& s, const QDate& e, bool dropEmpty,
                                              RunProgress* progress = nullptr, bool* cancelled = nullptr) const;
    // The schedule into CDS_NYUKIN_YOTEI; false (and the dataset closed) when cancelled.
    bool NYUKIN_YOTEI_CALC(const QDate& s, const QDate& e, bool dropEmpty, RunProgress* progress = nullptr);
    // Contract balances at a date, per customer or for all (the balance list, the uncollected list),
    // in project and contract code order; settled contracts dropped unless asked for.
    std::vector<yotei::Balance> BALANCE_FIGURES(const yotei::BalanceConditions& c) const;
    // The uncollected list into CDS_MISYU (its total row last).
    void MISYU_CALC(const yotei::BalanceConditions& c);
    static void fillScheduleRows(ClientDataSet& ds, const std::vector<yotei::Row>& rows);
    static void fillBalanceRows(ClientDataSet& ds, const std::vector<yotei::Balance>& rows);
    // The two datasets' fields; run once by the constructor.
    void createScheduleDataSets();

private:
    sql::Connection* conn_;
};

extern TDM_db_uriage* DM_db_uriage;
