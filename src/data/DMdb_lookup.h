#pragma once
// Lookup data module. For now it carries the schema upgrade that runs at every connection:
// a fixed list of steps, each probing whether its change is there and applying it only when missing,
// so an up-to-date database is left untouched and an old one is brought forward step by step.
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class TDM_db_lookup : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_lookup(QObject* parent = nullptr);
    ~TDM_db_lookup() override;

    // The business connection (SQLC_DB of the main data module).
    void setConnection(sql::Connection* conn);
    sql::Connection* connection() const { return conn_; }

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

    struct BatchStatement {
        QString sql;
        QVariantMap params;
    };
    // Data-driven writes (back-fills, one row per account) run as bound statements in one transaction.
    bool SQL_BATCH(const QList<BatchStatement>& statements);

    std::unique_ptr<sql::Query> SQLQ_TMP;

private:
    bool runSteps();
    bool fail(const QString& message);

    sql::Connection* conn_ = nullptr;
    QStringList log_;
};

extern TDM_db_lookup* DM_db_lookup;
