// The openers, pickers and hooks screens call across folders: after the main window has started, none is
// left unset, so that no F4, button or menu of a screen silently does nothing for want of a registration.
#include "ShellTestUtil.h"

#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/UiHooks.h>
#include <projects/ProjectScreens.h>

#include <TestMain.h>

using namespace shelltest;

class tst_ScreenHooks : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        redirectSettings(settingsDir.path());
    }
    void cleanup()
    {
        stop();
        data.reset();
        zip.reset();
    }

    void nothingUnsetAfterStartUp()
    {
        clearSettings();
        data = std::make_unique<TestDb>();
        zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(data->isValid() && zip->isValid());
        // Before the main window, the listing names what is missing (so the check below can fail).
        QVERIFY(unsetScreenHooks().contains(QStringLiteral("UiHooks::askYesNo")));
        Msg::Recorder boxes;
        useFiles(*data, *zip);
        TF_main* m = start();
        m->show();
        QTRY_VERIFY(m->menuWindow());
        // The invoices and receipts of the project dialog come with the sales screens; until then the
        // project dialog says they are not available. Everything else a screen calls is installed.
        QCOMPARE(unsetScreenHooks(), QStringList{QStringLiteral("ProjectScreens::salesSlips")});
    }

    // What the listing reports for each kind of hook, so that a hook dropped from the start-up is named.
    void listingNamesEachUnsetHook()
    {
        PickerRegistry registry;
        QVERIFY(registry.missing().contains(QStringLiteral("KosyuNameList")));
        QCOMPARE(int(registry.missing().size()), int(PickerKind::UketeList) + 1);
        ScreenContext::reset();
        QVERIFY(ScreenContext::unsetHooks().contains(QStringLiteral("slipOpener(Payment)")));
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Payment, [](QWidget*, const ScreenContext::SlipOpenRequest&) { return false; });
        QVERIFY(!ScreenContext::unsetHooks().contains(QStringLiteral("slipOpener(Payment)")));
        ScreenContext::reset();
        ProjectScreens::setKosyuNamePicker({});
        QVERIFY(ProjectScreens::unsetHooks().contains(QStringLiteral("kosyuNamePicker")));
    }
};

VELNA_TEST_MAIN(tst_ScreenHooks)
#include "tst_screenhooks.moc"
