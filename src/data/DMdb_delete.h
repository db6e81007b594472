#pragma once
// Deletion of old data up to a cut-off date, in one transaction (TransactionID 40) of the business
// connection: purchases, daily reports and payments; invoices and receipts; completed projects. The
// amounts that disappear are first carried into the opening balances of vendors and customers, stock
// receipts pass to the company itself, stock issues to the project "0000000001" and what is left of
// deleted projects to "-000000001". The plain indexes of each group are switched off before its
// statements and on again after them; a failure or a cancel rolls everything back and leaves every
// one of them active. Shows nothing; the dialog reports the result. A run a kill cuts short is mended
// and told of at the next start (mendCutDeletion, UnfinishedRuns).
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDate>
#include <QObject>
#include <QStringList>

class RunProgress;

class TDM_db_delete : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_delete(sql::Connection* connection, QObject* parent = nullptr);
    ~TDM_db_delete() override;

    struct Request {
        QDate E_DATE;         // every row dated on or before it goes
        bool genka = false;   // purchases, daily reports, stock issues and payments
        bool uriage = false;  // invoices and receipts
        bool koji = false;    // completed projects
    };
    struct Result {
        enum class Status { Done, Busy, Cancelled, Failed };
        Status status = Status::Done;
        QString message;  // the server's own text when Failed
    };
    Result DATA_DELETE(const Request& request, RunProgress* progress = nullptr);

    // The indexes each group switches off, in the order they are switched.
    static const QStringList& purchaseIndexes();
    static const QStringList& salesIndexes();
    static const QStringList& projectIndexes();
    // Switches on, each in a transaction of its own, every listed index found inactive; returns them.
    QStringList ACTIVATE_INDEXES();

    // The tables the deletion writes.
    static const QStringList& writtenTables();
    // At start-up, before any database is opened, after a deletion a kill cut short (UnfinishedRuns):
    // the engine died with the program, and what it had written of the run to a file of this PC is half
    // done (pointer-page bits, index pages split but not linked yet), which the engine's validation
    // warns of. The plain indexes of the tables the run writes are built anew and the validation mends
    // the rest. A server's database needs none of it: its engine lived on and undid the run. Whether
    // the run had gone through is read from the data only when the kill came during its commit.
    // Leaves the note for tidyUp() to say; does nothing when no deletion was cut short.
    static void mendCutDeletion();

    // Balances: one read per side, grouped by partner, then one prepared update per partner.
    sql::Query SQLQ_G_OLD_ZANDAKA;
    sql::Query SQLQ_G_OLD_KESSAI;
    sql::Query SQLQ_G_ZANDAKA;
    sql::Query SQLQ_C_OLD_ZANDAKA;
    sql::Query SQLQ_C_OLD_NYUKIN;
    sql::Query SQLQ_C_ZANDAKA;
    // Allocation ratios of the completed projects, summed per month and line item.
    sql::Query SQLQ_HAIFU_SELECT;
    sql::Query SQLQ_HAIFU_INSERT;

    // The set statements of each group, in the order they run.
    static QStringList purchaseStatements();
    static QStringList salesStatements();
    static QStringList projectMoveStatements();
    static QStringList projectDeleteStatements();

private:
    void carryVendorBalances(sql::Transaction& tx, const QDate& eDate);
    void carryCustomerBalances(sql::Transaction& tx, const QDate& eDate);
    void mergeAllocation(sql::Transaction& tx, const QDate& eDate);

    sql::Connection* conn_;
};

extern TDM_db_delete* DM_db_delete;
