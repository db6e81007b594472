/*
 * Creates and frees the global data modules. The others work on the connection that is a member of
 * DM_db_m, so DM_db_m is made first and deleted last.
 */
#include "AppModules.h"

#include <data/DMcant_haifu.h>
#include <data/DMdb_syukei.h>
#include <data/DMdb_delete.h>
#include <data/DMdb_import.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_uriage.h>
#include <controls/ScreenContext.h>

void CreateDataModules()
{
    DM_db_m = new TDM_db_m;
    DM_db_lookup = new TDM_db_lookup;
    DM_db_lookup->setConnection(&DM_db_m->SQLC_DB);
    DM_db_list = new TDM_db_list(&DM_db_m->SQLC_DB);
    DM_db_shiire = new TDM_db_shiire(&DM_db_m->SQLC_DB);
    DM_db_syukei = new TDM_db_syukei(&DM_db_m->SQLC_DB);
    DM_cant_haifu = new TDM_cant_haifu(&DM_db_m->SQLC_DB);
    DM_db_delete = new TDM_db_delete(&DM_db_m->SQLC_DB);
    DM_db_import = new TDM_db_import(&DM_db_m->SQLC_DB);
    DM_db_uriage = new TDM_db_uriage(&DM_db_m->SQLC_DB);
    // Whether a progress invoice and a simple slip keep their own booked amount.
    DM_db_uriage->calcNetSeikyu = [] { return ScreenContext::settings().CalcNetSeikyuFlg; };
}

void FreeDataModules()
{
    // Deleting null does nothing and each pointer is cleared, so a second call is harmless.
    delete DM_db_uriage;
    DM_db_uriage = nullptr;
    delete DM_db_import;
    DM_db_import = nullptr;
    delete DM_db_delete;
    DM_db_delete = nullptr;
    delete DM_cant_haifu;
    DM_cant_haifu = nullptr;
    delete DM_db_syukei;
    DM_db_syukei = nullptr;
    delete DM_db_shiire;
    DM_db_shiire = nullptr;
    delete DM_db_list;
    DM_db_list = nullptr;
    // Unlike delete, a method call needs the null check. The module lets go of the connection
    // before it is destroyed.
    if (DM_db_lookup)
        DM_db_lookup->setConnection(nullptr);
    delete DM_db_lookup;
    DM_db_lookup = nullptr;
    delete DM_db_m;
    DM_db_m = nullptr;
}
