#pragma once
// The data modules the sales engine needs on a private test database, installed as the program's
// globals: DM_db_m, DM_db_lookup, DM_db_list and DM_db_uriage, with the sales world of the fixture
// built and the lookups opened. Warnings of the line rules are recorded. Test classes call
// setUp()/tearDown() per test.
#include <SalesFixture.h>
#include <TestDb.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_uriage.h>
#include <data/UiHooks.h>
#include <data/ValidationError.h>
#include <sql/Query.h>

#include <QStringList>
#include <functional>
#include <memory>

// The seeded receipt kinds the tests use.
inline const QString kCash = QStringLiteral("0000000001");
inline const QString kNote = QStringLiteral("0000000004");
inline const QString kFactoring = QStringLiteral("0000000005");
inline const QString kDensai = QStringLiteral("0000000010");

struct SalesEngineModules {
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;
    std::unique_ptr<TDM_db_uriage> uriage;
    fixture::SalesWorld world;
    QStringList warnings;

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
            world = fixture::buildSalesWorld(dm->SQLC_DB);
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
        uriage->reservationWait = [] {};
        UiHooks::hooks().warn = [this](const QString& t) { warnings << t; };
        UiHooks::hooks().askYesNo = [](const QString&) { return true; };
        return true;
    }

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
        UiHooks::hooks() = {};
        warnings.clear();
    }

    sql::Connection& conn() { return dm->SQLC_DB; }
    TDM_db_uriage& u() { return *uriage; }

    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(conn(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    void exec(const QString& text, const QVariantMap& params = {})
    {
        auto tx = conn().startTransaction(1);
        sql::Query q(conn(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }

    // Sets a field as a typing user does: through its text entry.
    static void type(ClientDataSet* ds, const QString& field, const QString& text)
    {
        if (ds->state() == ClientDataSet::State::Browse)
            ds->edit();
        ds->fieldByName(field).setText(text);
    }
    static void set(ClientDataSet* ds, const QString& field, const QVariant& v)
    {
        if (ds->state() == ClientDataSet::State::Browse)
            ds->edit();
        ds->fieldByName(field).setValue(v);
    }
    static double num(const ClientDataSet* ds, const QString& field)
    {
        const Field& f = ds->fieldByName(field);
        return f.isNull() ? qQNaN() : f.asDouble();
    }
};

// The sentence of the validation error body throws; empty when it runs through.
inline QString validationOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ValidationError& e) {
        return e.message();
    }
    return {};
}
