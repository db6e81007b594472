#include "DMdb_uriage.h"

TDM_db_uriage* DM_db_uriage = nullptr;

TDM_db_uriage::TDM_db_uriage(sql::Connection* conn, QObject* parent) : QObject(parent), conn_(conn)
{
    createScheduleDataSets();
}

TDM_db_uriage::~TDM_db_uriage()
{
    if (DM_db_uriage == this)
        DM_db_uriage = nullptr;
}
