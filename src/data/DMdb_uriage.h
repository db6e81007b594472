#pragma once
// The sales data module (created after the totals modules at start-up, on DM_db_m's business
// connection): invoices, receipts and their allocation to contracts, receivable instruments, and the
// sales reports' computations. The sales screens bind to it; the project form calls its reservations
// and deletes.
#include <dataset/ClientDataSet.h>
#include <sql/Connection.h>

#include <QDateTime>

#include <QObject>

class TDM_db_uriage : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_uriage(sql::Connection* conn, QObject* parent = nullptr);
    ~TDM_db_uriage() override;

    sql::Connection& connection() const { return *conn_; }

    // --- sales ledger
    // CDS_URIAGETYO: one customer's sales ledger, rebuilt by URIAGETYO_CALC (the ledger screen, and the
    // print host once per customer of the receivables list); CDS_URIKAKE_ICHIRAN: every customer's
    // receivables over a period with the total row, rebuilt by URIKAKE_ICHIRAN_CALC. Both are built in
    // memory from narrow queries with bound values (SalesLedger.h); database errors pass to the caller
    // and leave the dataset closed.
    ClientDataSet* const CDS_URIAGETYO = salesLedgerDataSet(this, "CDS_URIAGETYO");
    ClientDataSet* const CDS_URIKAKE_ICHIRAN = salesLedgerDataSet(this, "CDS_URIKAKE_ICHIRAN");
    // The ledger of CUST_ID from the day of S_DATE to the day of E_DATE, both included (times cut off);
    // with taxRows each invoice shows its subtotal and a tax row. Ends on the last row.
    void URIAGETYO_CALC(const QString& CUST_ID, bool taxRows, const QDateTime& S_DATE, const QDateTime& E_DATE);
    // Every customer's carried-in balance, invoices, receipts per kind (kinds: id and name in column
    // order; NYUKIN1 … NYUKINn) and closing balance from S_DATE to E_DATE, the total row last (SORT_ID
    // 1, customers by code); hideEmpty leaves out the customers with nothing but zeros. Ends on the first row.
    void URIKAKE_ICHIRAN_CALC(const QDate& S_DATE, const QDate& E_DATE,
                              const std::vector<std::pair<QString, QString>>& kinds, bool hideEmpty);
    static ClientDataSet* salesLedgerDataSet(QObject* owner, const char* name);
    // --- end of the sales ledger

private:
    sql::Connection* conn_;
};

extern TDM_db_uriage* DM_db_uriage;
