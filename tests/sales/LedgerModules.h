/*
 * Builds one chain of objects per test: a private database, the connection module opened on it,
 * then the lookup and sales modules that work over that same connection. The row builders and the
 * SQL helpers go through that connection too, so they need a setUp() that returned true.
 * tearDown() takes the chain apart from the other end.
 */
#pragma once
// The data modules the sales ledger and the receivables list need on a private test database,
// installed as the program's globals: DM_db_m (its connection), DM_db_lookup (opened) and
// DM_db_uriage, with bound helpers for the test's own statements. Test classes call setUp()/tearDown()
// per test.
#include <SalesFixture.h>
#include <TestDb.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_uriage.h>
#include <sql/Query.h>

#include <QDebug>
#include <QVariantMap>
#include <memory>

struct LedgerModules {
    // Declared in order of dependence, so that plain destruction also runs from the last module
    // back to the database.
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_uriage> uriage;

    // Stops at the first step that fails and returns false, leaving the earlier members and
    // globals set; tearDown() copes with that, as resetting an empty pointer does nothing.
    bool setUp()
    {
        db = std::make_unique<TestDb>();
        if (!db->isValid())
            return false;
        dm = std::make_unique<TDM_db_m>();
        DM_db_m = dm.get();
        // The parameters must be in place before connect(), which would otherwise not reach this
        // test's database.
        dm->SQLC_DB.setParams(db->params());
        try {
            dm->SQLC_DB.connect();
        } catch (const sql::DbError& e) {
            qWarning() << "test database:" << e.message();
            return false;
        }
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        if (!lookup->Master_Open())
            return false;
        uriage = std::make_unique<TDM_db_uriage>(&dm->SQLC_DB);
        DM_db_uriage = uriage.get();
        return true;
    }

    void tearDown()
    {
        // The globals are cleared before their owners go, so none of them points at a destroyed
        // module.
        DM_db_uriage = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        // uriage and lookup hold the address of dm's connection, so dm outlives them, and the
        // database goes last.
        uriage.reset();
        lookup.reset();
        dm.reset();
        db.reset();
    }

    sql::Connection& conn() { return dm->SQLC_DB; }

    // Runs one statement in its own transaction and commits it; a database error is not caught
    // here and reaches the test.
    void exec(const QString& text, const QVariantMap& params = {})
    {
        auto tx = conn().startTransaction(0);
        sql::Query q(conn(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }

    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(conn(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // Only the first row is read; no row at all gives an invalid QVariant.
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }

    QString customer(const QString& code, const QVariant& kaishi = {})
    {
        fixture::CustomerRow c;
        c.code = code;
        c.name = QStringLiteral("顧客") + code;
        c.kaishiZandaka = kaishi;
        return fixture::addCustomer(conn(), c);
    }

    QString invoice(const QString& cust, const QDate& day, const QVariant& syokei, const QVariant& tax,
                    const QString& sKubun = {})
    {
        fixture::InvoiceRow s;
        s.custId = cust;
        s.date = day;
        s.syokei = syokei;
        s.tax = tax;
        s.sKubun = sKubun;
        return fixture::addInvoice(conn(), s);
    }

    // A receipt of one line per amount, each of the kind given beside it.
    QString receipt(const QString& cust, const QDate& day, const QList<std::pair<QString, double>>& lines)
    {
        // {{kCash, 1000}, {kNote, 500}} becomes two kind lines, in that order, under a single
        // receipt.
        QList<fixture::ReceiptKindLine> kinds;
        for (const auto& [kind, amount] : lines) {
            fixture::ReceiptKindLine l;
            l.kubunId = kind;
            l.nyukin = amount;
            kinds << l;
        }
        return fixture::addReceipt(conn(), cust, day, kinds);
    }
};

inline const QString kCash = QStringLiteral("0000000001");  // 現金
inline const QString kNote = QStringLiteral("0000000004");  // 手形
