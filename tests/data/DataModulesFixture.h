#pragma once
// The main, lookup and (optionally) list data modules on a private test database, installed as the
// program's globals. Test classes inherit it and call setUpModules()/tearDownModules() per test.
#include <TestDb.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/ValidationError.h>

#include <functional>

#include <memory>

struct DataModulesFixture {
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;

    // False when the test database could not be built or opened.
    bool setUpModules(bool withLists = false)
    {
        db = std::make_unique<TestDb>();
        if (!db->isValid())
            return false;
        dm = std::make_unique<TDM_db_m>();
        DM_db_m = dm.get();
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
        if (withLists) {
            lists = std::make_unique<TDM_db_list>(&dm->SQLC_DB);
            DM_db_list = lists.get();
        }
        return true;
    }

    void tearDownModules()
    {
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        lists.reset();
        lookup.reset();
        dm.reset();
        db.reset();
    }
};

// The sentence of the validation error body throws (the data layer shows none itself); empty when
// body runs through. Any other exception passes.
inline QString validationOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ValidationError& e) {
        return e.message();
    }
    return {};
}
