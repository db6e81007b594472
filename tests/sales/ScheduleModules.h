/*
 * Builds a database, one connection and the modules that share it, then offers short helpers that
 * write customers, invoices and receipts as test data. The connection lives inside dm, and both
 * the modules and the helpers use it, so setUp() has to succeed before a helper is called. Rows go
 * in through the fixture functions, while exec() runs plain SQL in a transaction of its own.
 */
#pragma once
// The data modules the receipt schedule, the uncollected list and the contract list need on a private
// test database, installed as the program's globals: DM_db_m, DM_db_lookup, DM_db_list and DM_db_uriage,
// with the company record written. Test classes call setUp()/tearDown() per test.
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_uriage.h>
#include <sql/Query.h>

#include <QDate>
#include <memory>

struct ScheduleModules {
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;
    std::unique_ptr<TDM_db_uriage> uriage;

    // Stops at the first step that fails. What was built by then, and the globals pointing at it,
    // stay in place until tearDown().
    bool setUp()
    {
        db = std::make_unique<TestDb>();
        if (!db->isValid())
            return false;
        dm = std::make_unique<TDM_db_m>();
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        try {
            dm->SQLC_DB.connect();
            fixture::setCompany(dm->SQLC_DB);
            // Has to follow setCompany(), since an UPDATE changes only rows that already exist.
            exec(QStringLiteral("UPDATE T_KAISYA SET KIMATSU = '2025-03-31'"));
        } catch (const sql::DbError& e) {
            qWarning() << "test database:" << e.message();
            return false;
        }
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        if (!lookup->Master_Open())
            return false;
        lists = std::make_unique<TDM_db_list>(&dm->SQLC_DB);
        DM_db_list = lists.get();
        uriage = std::make_unique<TDM_db_uriage>(&dm->SQLC_DB);
        DM_db_uriage = uriage.get();
        return true;
    }

    // Clears the globals before their objects die, so none is left dangling. The modules holding
    // the connection's address go before dm, which owns it. Resetting an empty pointer does
    // nothing, so this also works after a failed setUp().
    void tearDown()
    {
        DM_db_uriage = nullptr;
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        uriage.reset();
        lists.reset();
        lookup.reset();
        dm.reset();
        db.reset();
    }

    sql::Connection& conn() { return dm->SQLC_DB; }

    void exec(const QString& text, const QVariantMap& params = {})
    {
        auto tx = dm->SQLC_DB.startTransaction(0);
        sql::Query q(dm->SQLC_DB, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }

    // The name is derived from the code: "0001" becomes 顧客0001. Without zandaka the opening
    // balance is passed as null, not zero.
    QString customer(const QString& code, const QString& shimebi, const QString& tsuki, const QString& nyukinbi,
                     const QVariant& zandaka = {})
    {
        fixture::CustomerRow c;
        c.code = code;
        c.name = QStringLiteral("顧客") + code;
        c.shimebi = shimebi;
        c.nyukinTsuki = tsuki;
        c.nyukinbi = nyukinbi;
        c.kaishiZandaka = zandaka;
        return fixture::addCustomer(dm->SQLC_DB, c);
    }
    // Tax is fixed at 0, so gokei is both subtotal and total.
    void invoice(const QString& cust, const QDate& d, double gokei, const QString& kojiId = {}, const QString& kId = {})
    {
        fixture::addInvoice(dm->SQLC_DB, {.custId = cust, .date = d, .syokei = gokei, .tax = 0, .kojiId = kojiId,
                                          .kId = kId, .sKubun = {}, .taxKubun = {}});
    }
    // A receipt in cash, booked to a contract when one is given.
    void receipt(const QString& cust, const QDate& d, double komi, const QString& kojiId = {}, const QString& kId = {})
    {
        const QString cash = QStringLiteral("0000000001");
        QList<fixture::ReceiptAllocation> a;
        // The allocation carries the full amount: 5000 gives a cash line of 5000 and one
        // allocation of 5000. Without kId there is none, and kojiId is ignored.
        if (!kId.isEmpty())
            a << fixture::ReceiptAllocation{kojiId, kId, cash, komi, 0};
        fixture::addReceipt(dm->SQLC_DB, cust, d, {{.kubunId = cash, .nyukin = komi}}, a);
    }
    // A note (手形) received on d, due on due, with its outcome.
    void note(const QString& cust, const QDate& d, const QDate& due, double komi, const QVariant& sumiFlg = {})
    {
        // One line and no allocation; an omitted sumiFlg is passed as null.
        fixture::addReceipt(dm->SQLC_DB, cust, d,
                            {{.kubunId = QStringLiteral("0000000004"), .nyukin = komi, .kijitsu = due, .sumiFlg = sumiFlg}});
    }
};
