#pragma once
#include <QStringList>

// The program-wide data modules, created in the start-up order before the main window and freed in
// reverse after it: DM_db_m, DM_db_lookup (on DM_db_m's business connection), DM_db_list, DM_db_shiire,
// DM_db_syukei, DM_cant_haifu, DM_db_delete, DM_db_import.
void CreateDataModules();
void FreeDataModules();

// What the screens call across folders and the main window's start-up must install, by owner and
// name ("PickerRegistry::KosyuNameList", "ProjectScreens::kosyuNamePicker") for those still unset:
// the ScreenContext dialogs and openers, the pickers by kind, the project folder's screens and the
// data modules' question and warning hooks.
QStringList unsetScreenHooks();
