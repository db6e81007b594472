#pragma once
// Lookup data module: 22 whole master tables kept in memory once first used, so that grids
// resolve codes and names without a query per line; and the statements of the schema upgrade that
// runs at every connection (its steps are the table in SchemaUpgrade).
#include <dataset/ClientDataSet.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

class TDM_db_lookup : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_lookup(QObject* parent = nullptr);
    ~TDM_db_lookup() override;

    // The business connection (SQLC_DB of the main data module).
    void setConnection(sql::Connection* conn);
    sql::Connection* connection() const { return conn_; }

    // --- lookups, in the order Master_Open opens them
    ClientDataSet* CDS_T_KAISYA;
    ClientDataSet* CDS_T_NYUKIN_KUBUN;
    ClientDataSet* CDS_T_TAX;
    ClientDataSet* CDS_T_KAMOKU;
    ClientDataSet* CDS_T_HOJO_KAMOKU;
    ClientDataSet* CDS_T_ZAISHITSU;
    ClientDataSet* CDS_T_SHIKI;
    ClientDataSet* CDS_T_ACCOUNT;
    ClientDataSet* CDS_T_ACTION;
    ClientDataSet* CDS_T_TYUMONSYA_KUBUN;
    ClientDataSet* CDS_T_KOJI_KUBUN;
    ClientDataSet* CDS_T_G_SYOZOKU;
    ClientDataSet* CDS_T_C_SYOZOKU;
    ClientDataSet* CDS_T_GYOSYA;
    ClientDataSet* CDS_T_NOHINSAKI;
    ClientDataSet* CDS_T_CUSTMOR;
    ClientDataSet* CDS_T_KOJI;
    ClientDataSet* CDS_T_KOSYU;
    ClientDataSet* CDS_T_KEIYAKU_KUBUN;
    ClientDataSet* CDS_T_KESSAI_KUBUN;
    ClientDataSet* CDS_T_JYUTYU_KUBUN;
    ClientDataSet* CDS_T_K_FOLDER;
    const std::vector<ClientDataSet*>& lookups() const { return lookups_; }

    // Opens the company record and the accounts now and every other lookup at its first use; true when
    // those two opened. A lookup that fails at its first use is logged and stays closed.
    bool Master_Open();
    void Master_Close();
    // Re-reads every lookup keeping its position; errors reach the caller.
    void Master_Refresh();
    // Re-reads one lookup by its name ("CDS_T_GYOSYA") after a save of its table.
    void refreshLookup(const QString& name);

    bool DB_UPDATE();

    bool SQL_CHECK(const QString& sqlText);
    bool SQL_EXISTS(const QString& sqlText);  // throws sql::DbError when the probe itself fails
    bool SQL_EXEC(const QString& sqlText);
    // An isql-style script run in process on the business connection; False when the database rejects a statement.
    bool SQL_SCRIPT(const QStringList& lines);

    // Size in bytes the driver reports for the one column of a "SELECT col FROM t WHERE key IS NULL".
    int FIELD_SIZE(const QString& sqlText);

    // Every statement the upgrade ran (not the probes), in order; cleared at each DB_UPDATE.
    const QStringList& statementLog() const { return log_; }
    // The sentence of the step that stopped the last DB_UPDATE; empty when it went through. The
    // caller shows it (this module shows nothing).
    const QString& upgradeError() const { return upgradeError_; }

    struct BatchStatement {
        QString sql;
        QVariantMap params;
    };
    // Data-driven writes (back-fills, one row per account) run as bound statements in one transaction.
    bool SQL_BATCH(const QList<BatchStatement>& statements);

    // Rewrites text stored in codes the engine refuses in comparisons (IBM extension codes written by
    // older versions) to the codes it takes, in every text column of every user table; false when a
    // read or write fails. Each rewritten column is logged.
    bool REPAIR_TEXT_CODES();

    std::unique_ptr<sql::Query> SQLQ_TMP;

signals:
    // The upgrade began writing to the database (true) and finished (false): a run that writes may
    // take minutes, so the screens show a busy notice meanwhile. A run that only probes sends nothing.
    void upgradeWriting(bool writing);

private:
    // A stretch of upgrade work; the outermost one ends the busy period that begin() started.
    class WriteScope {
    public:
        explicit WriteScope(TDM_db_lookup& db);
        ~WriteScope();
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;
        void begin() const;

    private:
        TDM_db_lookup& db_;
    };

    friend class SchemaUpgrade;
    bool fail(const QString& message);

    sql::Connection* conn_ = nullptr;
    QStringList log_;
    QString upgradeError_;
    std::vector<ClientDataSet*> lookups_;
    int writeDepth_ = 0;
    bool writing_ = false;
};

extern TDM_db_lookup* DM_db_lookup;
