#pragma once
// The sales data module (created after the totals modules at start-up, on DM_db_m's business
// connection): invoices, receipts and their allocation to contracts, receivable instruments, and the
// sales reports' computations. The sales screens bind to it; the project form calls its reservations
// and deletes.
#include <sql/Connection.h>

#include <QObject>

class TDM_db_uriage : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_uriage(sql::Connection* conn, QObject* parent = nullptr);
    ~TDM_db_uriage() override;

    sql::Connection& connection() const { return *conn_; }

private:
    sql::Connection* conn_;
};

extern TDM_db_uriage* DM_db_uriage;
