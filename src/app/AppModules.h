#pragma once
// The program-wide data modules, created in the start-up order before the main window and freed in
// reverse after it: DM_db_m, DM_db_lookup (on DM_db_m's business connection), DM_db_list, DM_db_shiire,
// DM_db_syukei, DM_cant_haifu, DM_db_delete, DM_db_import, DM_db_uriage.
void CreateDataModules();
void FreeDataModules();
