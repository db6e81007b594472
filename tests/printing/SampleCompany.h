#pragma once
// The sample company opened for a screen test that prints: settings and shell of its own, the real
// print hosts installed, the data modules the printing screens use, and the window under test freed
// afterwards. A test class inherits it and calls prepare(), open() and close() from its slots.
#include <TestDb.h>

#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_syukei.h>
#include <data/DMdb_uriage.h>
#include <platform/Settings.h>
#include <printing/PrintHost.h>

#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class SampleCompany {
protected:
    QTemporaryDir dir;
    ProgramSettings settings;
    ShellServices shell{settings};
    PrintHosts hosts;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;
    std::unique_ptr<TDM_db_shiire> shiire;
    std::unique_ptr<TDM_db_uriage> uriage;
    std::unique_ptr<TDM_db_syukei> syukei;
    QPointer<QWidget> window;

    // The settings store in the temporary folder (initTestCase).
    bool prepare()
    {
        if (!dir.isValid())
            return false;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        return true;
    }

    // A fresh copy of the sample company with its data modules (init).
    bool open()
    {
        Settings::open()->clear();
        settings.GRIDPass = dir.filePath(QStringLiteral("grids"));
        settings.TyohyoTotalColor = 41;
        ScreenContext::setSettings(&settings);
        ScreenContext::setShell(&shell);
        ScreenContext::setSampleData([] { return true; });
        PrintHostOpener::install(&hosts);
        db = std::make_unique<TestDb>(TestDb::Kind::Sample);
        if (!db->isValid())
            return false;
        dm = std::make_unique<TDM_db_m>();
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        dm->SQLC_DB.connect();
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        if (!lookup->Master_Open())
            return false;
        lists = std::make_unique<TDM_db_list>(&dm->SQLC_DB);
        DM_db_list = lists.get();
        shiire = std::make_unique<TDM_db_shiire>(&dm->SQLC_DB);
        DM_db_shiire = shiire.get();
        uriage = std::make_unique<TDM_db_uriage>(&dm->SQLC_DB);
        DM_db_uriage = uriage.get();
        syukei = std::make_unique<TDM_db_syukei>(&dm->SQLC_DB);
        DM_db_syukei = syukei.get();
        ScreenContext::setFiscalStart([this] { return shiire->KISYU(); });
        return true;
    }

    // The window under test freed, the modules and the database dropped (cleanup).
    void close()
    {
        if (window) {
            window->close();
            delete window;
        }
        PrintHostOpener::install(nullptr);
        ScreenContext::reset();
        DM_db_syukei = nullptr;
        DM_db_uriage = nullptr;
        DM_db_shiire = nullptr;
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        syukei.reset();
        uriage.reset();
        shiire.reset();
        lists.reset();
        lookup.reset();
        dm.reset();
        db.reset();
    }
};
