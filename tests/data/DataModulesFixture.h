#pragma once
// The main, lookup and (optionally) list data modules on a private test database, installed as the
// program's globals. Test classes inherit it and call setUpModules()/tearDownModules() per test.
#include <BaseModules.h>
#include <data/DMdb_list.h>
#include <data/ValidationError.h>

#include <functional>
#include <memory>

struct DataModulesFixture : BaseModules {
    std::unique_ptr<TDM_db_list> lists;

    // False when the test database could not be built or opened.
    bool setUpModules(bool withLists = false)
    {
        if (!startBase(TestDb::Kind::Company))
            return false;
        if (withLists) {
            lists = std::make_unique<TDM_db_list>(&dm->SQLC_DB);
            DM_db_list = lists.get();
        }
        return true;
    }

    void tearDownModules()
    {
        DM_db_list = nullptr;
        lists.reset();
        stopBase();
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
