#pragma once
// The data modules a slip needs on a private test database, installed as the program's globals:
// DM_db_m, DM_db_lookup, DM_db_list and DM_db_shiire, with the purchase world of the fixture built and
// the lookups opened. Test classes call setUp()/tearDown() per test.
#include <PurchaseFixture.h>
#include <TestDb.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/UiHooks.h>
#include <data/ValidationError.h>
#include <data/DMdb_shiire.h>

#include <QStringList>
#include <functional>
#include <memory>

struct PurchaseModules {
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;
    std::unique_ptr<TDM_db_shiire> shiire;
    fixture::PurchaseWorld world;
    QStringList questions;  // what the posting rules asked
    QStringList warnings;
    bool answerYes = true;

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
            world = fixture::buildPurchaseWorld(dm->SQLC_DB);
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
        shiire = std::make_unique<TDM_db_shiire>(&dm->SQLC_DB);
        DM_db_shiire = shiire.get();
        UiHooks::hooks().askYesNo = [this](const QString& t) {
            questions << t;
            return answerYes;
        };
        UiHooks::hooks().warn = [this](const QString& t) { warnings << t; };
        return true;
    }

    void tearDown()
    {
        DM_db_shiire = nullptr;
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        shiire.reset();
        lists.reset();
        lookup.reset();
        dm.reset();
        db.reset();
        UiHooks::hooks() = {};
    }

    // A new, empty purchase slip of vendor, with its number and an input period.
    void openNewSlip(ClientDataSet* ds, const QString& vendor, const QDate& from = QDate(2024, 4, 1),
                     const QDate& to = QDate(2024, 4, 30))
    {
        shiire->SetDENPYO_GROUP_ID(shiire->NEW_D_GROUP_ID());
        shiire->SetGYOSYA_ID(vendor);
        shiire->SetINPUT_S_DATE(from);
        shiire->SetINPUT_E_DATE(to);
        ds->close();
        ds->setParam(QStringLiteral("DENPYO_GROUP_ID"), shiire->DENPYO_GROUP_ID());
        ds->open();
    }

    // Sets a field the way a grid does: through its text handler.
    static void type(ClientDataSet* ds, const QString& field, const QString& text)
    {
        if (ds->state() == ClientDataSet::State::Browse)
            ds->edit();
        ds->fieldByName(field).setText(text);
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
