// The openers, pickers and hooks screens call across folders: after the main window has started, none is
// left unset, so that no F4, button or menu of a screen silently does nothing for want of a registration.
#include "ShellTestUtil.h"

#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/Openers.h>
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
        QVERIFY(Openers::missing().contains(QStringLiteral("UiHooks::askYesNo")));
        Msg::Recorder boxes;
        useFiles(*data, *zip);
        TF_main* m = start();
        m->show();
        QTRY_VERIFY(m->menuWindow());
        // Everything a screen calls is installed.
        QCOMPARE(Openers::missing(), QStringList{});
        // Whichever hook a start-up leaves out is named, and only that one.
        QStringList forgotten;
        for (const QString& name : Openers::names()) {
            QVERIFY(Openers::clear(name));
            forgotten << name;
            forgotten.sort();
            QCOMPARE(Openers::missing(), forgotten);
        }
    }

    // What the listing reports for each kind of hook, so that a hook dropped from the start-up is named.
    void listingNamesEachUnsetHook()
    {
        for (const QString& name : Openers::names())
            Openers::clear(name);
        const QStringList missing = Openers::missing();
        QCOMPARE(missing, Openers::names());
        QVERIFY(missing.contains(QStringLiteral("PickerRegistry::KosyuNameList")));
        QCOMPARE(int(missing.filter(QStringLiteral("PickerRegistry::")).size()), int(PickerKind::NyukinKubunList) + 1);
        QVERIFY(missing.contains(QStringLiteral("ScreenContext::slipOpener(Payment)")));
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Payment, [](QWidget*, const ScreenContext::SlipOpenRequest&) { return false; });
        QVERIFY(!Openers::missing().contains(QStringLiteral("ScreenContext::slipOpener(Payment)")));
        ScreenContext::reset();
        QVERIFY(Openers::missing().contains(QStringLiteral("ScreenContext::slipOpener(Payment)")));
        // A placeholder that says its dialog is not built yet counts as installed, but is not ready.
        ScreenContext::setSlipPlaceholder(ScreenContext::SlipKind::Payment, [](QWidget*, const ScreenContext::SlipOpenRequest&) { return false; });
        QVERIFY(!Openers::missing().contains(QStringLiteral("ScreenContext::slipOpener(Payment)")));
        QVERIFY(ScreenContext::hasSlipOpener(ScreenContext::SlipKind::Payment));
        QVERIFY(!ScreenContext::slipReady(ScreenContext::SlipKind::Payment));
        ScreenContext::reset();
        ProjectScreens::setFolderChooser([](QWidget*, const QString&) { return std::optional<QString>(); });
        QVERIFY(!Openers::missing().contains(QStringLiteral("ProjectScreens::folderChooser")));
        ProjectScreens::setFolderChooser({});
        QVERIFY(Openers::missing().contains(QStringLiteral("ProjectScreens::folderChooser")));
    }

    // An opener called while nothing is installed says so where its screen would have opened.
    void unsetOpenerSaysSo_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<std::function<void()>>("call");
        QTest::addColumn<QString>("notice");
        QTest::newRow("merge") << QStringLiteral("ProjectScreens::mergeScreen")
                               << std::function<void()>([] { ProjectScreens::openMerge(nullptr); })
                               << QStringLiteral("「工事合併」の画面は準備中です。");
        QTest::newRow("track record") << QStringLiteral("ProjectScreens::trackRecord")
                                      << std::function<void()>([] { ProjectScreens::openTrackRecord(nullptr, {}, {}); })
                                      << QStringLiteral("「工事経歴書」の画面は準備中です。");
    }
    void unsetOpenerSaysSo()
    {
        QFETCH(QString, entry);
        QFETCH(std::function<void()>, call);
        QFETCH(QString, notice);
        QVERIFY(Openers::clear(entry));
        Msg::Recorder boxes;
        call();
        QCOMPARE(boxes.texts(), QStringList{notice});
    }
};

VELNA_TEST_MAIN(tst_ScreenHooks)
#include "tst_screenhooks.moc"
