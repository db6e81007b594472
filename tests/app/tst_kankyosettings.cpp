// The settings dialog's contents, checks and writes without its window, and the backup folder it
// changes being the one the next backup uses.
#include "ShellTestUtil.h"

#include <ScopedHome.h>
#include <app/KankyoSettings.h>
#include <data/BackupRestore.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace shelltest;

// Drives KankyoSettings as the dialog would, but with plain values instead of a window. A test
// loads ProgramSettings from the store, turns it into a KankyoValues, edits that, and passes it to
// validate(), then apply() and save(). Since apply() carries the values into the ProgramSettings
// object that save() also receives, it has to come first. The store is redirected once for the
// whole run and cleared before each test or data row, which also gets a new temporary folder, so
// rows don't see each other's keys or files.
class tst_KankyoSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Held by pointer so that init() can replace it for each row; dropping the old QTemporaryDir
    // also deletes the files the previous row left in it. dir_ instead lives as long as the test
    // object, because the redirected store needs it throughout.
    std::unique_ptr<QTemporaryDir> work_;

    // The dialog as it opens on a fresh store, with a backup folder that exists.
    KankyoValues freshValues(ProgramSettings& s)
    {
        // load() sets BACKUPPath itself, so the working folder has to be assigned after it and
        // before the values are taken from s. Reversing the order would leave the default path in
        // the values.
        s.load();
        s.BACKUPPath = work_->path();
        return KankyoSettings::load(s, *Settings::open());
    }

private slots:
    // Runs once, before the first init(), so clearSettings() acts on the redirected store.
    void initTestCase() { redirectSettings(dir_.path()); }
    void init()
    {
        clearSettings();
        work_ = std::make_unique<QTemporaryDir>();
    }

    void validationTable_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // The "tab" column is declared as int and QtTest requires streamed data to have the
        // column's exact type, hence this int constant and the int() casts in later rows.
        const int backup = KankyoSettings::TabBackup;
        QTest::newRow("backup folder empty") << "folder=" << backup << "E_BACKUP_PASS"
                                             << "自動バックアップファイルの保存先フォルダを入力してください。";
        QTest::newRow("backup folder missing") << "folder=missing" << backup << "E_BACKUP_PASS"
                                               << "自動バックアップファイルの保存先フォルダが存在しません。";
        // Switching automatic backup off doesn't skip the folder check: the same message is
        // expected as in the row above.
        QTest::newRow("backup folder missing, automatic backup off") << "folder=missing;auto=off" << backup << "E_BACKUP_PASS"
                                                                     << "自動バックアップファイルの保存先フォルダが存在しません。";
        QTest::newRow("backup folder is a file") << "folder=file" << backup << "E_BACKUP_PASS"
                                                 << "自動バックアップファイルの保存先フォルダが存在しません。";
        QTest::newRow("count empty") << "count=" << backup << "VNE_MAX_SU" << "自動バックアップファイルの作成数を入力してください。";
        QTest::newRow("count zero") << "count=0" << backup << "VNE_MAX_SU" << "自動バックアップファイルの作成数を入力してください。";
        // 99999999999 doesn't fit a 32-bit int (largest value 2147483647), and is answered with
        // the same message as an empty count.
        QTest::newRow("count too large") << "count=99999999999" << backup << "VNE_MAX_SU"
                                         << "自動バックアップファイルの作成数を入力してください。";
        // connect=0 identifies the server by name and connect=1 by address; only the chosen form
        // is checked.
        QTest::newRow("computer name empty") << "connect=0;name=" << int(KankyoSettings::TabServer) << "CB_SV_NAME"
                                             << "コンピュータ名を入力してください。";
        // An address problem belongs to the four parts together, so the expected field name is
        // empty and only the tab and message identify it.
        QTest::newRow("address part empty") << "connect=1;ip3=" << int(KankyoSettings::TabServer) << ""
                                            << "IPアドレスが不正です。";
        QTest::newRow("address part not a number") << "connect=1;ip1=1a" << int(KankyoSettings::TabServer) << ""
                                                   << "IPアドレスが不正です。";
        QTest::newRow("graph count empty") << "graphs=" << int(KankyoSettings::TabDisplay) << "VNE_GRAPH_SU"
                                           << "グラフの表示数を入力してください。";
        QTest::newRow("chart size empty") << "b4tate=" << int(KankyoSettings::TabPrint) << "" << "グラフサイズが不正です。";
        // The first failing row of the table wins.
        QTest::newRow("folder before address") << "folder=;connect=1;ip2=x" << backup << "E_BACKUP_PASS"
                                               << "自動バックアップファイルの保存先フォルダを入力してください。";
        // Both the address and the graph count are wrong here, yet only the address is reported,
        // because validate() returns a single problem.
        QTest::newRow("address before graphs") << "connect=1;ip2=x;graphs=0" << int(KankyoSettings::TabServer) << ""
                                               << "IPアドレスが不正です。";
        // What the table does not check.
        QTest::newRow("address part 300 passes") << "connect=1;ip1=300" << -1 << "" << "";
        // A tab of -1 marks a row that has to pass; its field and message are not compared.
        QTest::newRow("address ignored when named") << "connect=0;ip1=x" << -1 << "" << "";
        QTest::newRow("name ignored when addressed") << "connect=1;name=" << -1 << "" << "";
    }
    // Starts from values known to pass, applies the row's changes and compares the one problem
    // returned. A change text such as "connect=1;ip2=x;graphs=0" is three key=value edits
    // separated by semicolons.
    void validationTable()
    {
        QFETCH(QString, change);
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(QString, message);
        ProgramSettings s;
        KankyoValues v = freshValues(s);
        // The unchanged values have to pass first; otherwise a failing row could owe its problem
        // to something other than its own change.
        QVERIFY(!KankyoSettings::validate(v));
        // Gives the "folder=file" row a path that exists but isn't a directory.
        QFile file(QDir(work_->path()).filePath(QStringLiteral("plain.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        for (const QString& c : change.split(QLatin1Char(';'))) {
            // The key picks the member to change, and a key that matches no branch changes
            // nothing. Address parts count from 1 in the table and from 0 in the array, so "ip3"
            // sets SV_IP[2]. For "auto" the value isn't read: the key alone switches the backup
            // off.
            const QString key = c.section(QLatin1Char('='), 0, 0);
            // Everything after the first "=" is the value, so "folder=" yields an empty string,
            // which is how the empty-input rows are written.
            const QString value = c.section(QLatin1Char('='), 1);
            if (key == QLatin1String("folder"))
                v.BACKUPPath = value == QLatin1String("missing") ? QDir(work_->path()).filePath(QStringLiteral("nope"))
                             : value == QLatin1String("file")    ? file.fileName()
                                                                 : value;
            else if (key == QLatin1String("auto"))
                v.AutoBackUp = false;
            else if (key == QLatin1String("count"))
                v.BackUpCountMax = value;
            else if (key == QLatin1String("connect"))
                v.connect = value.toInt();
            else if (key == QLatin1String("name"))
                v.SV_NAME = value;
            else if (key.startsWith(QLatin1String("ip")))
                v.SV_IP[size_t(key.mid(2).toInt() - 1)] = value;
            else if (key == QLatin1String("graphs"))
                v.GraphPerPage = value;
            else if (key == QLatin1String("b4tate"))
                v.GRAPH_B4_TATE = value;
        }
        const auto problem = KankyoSettings::validate(v);
        // Passing rows end here, since there is no problem to look into below.
        if (tab < 0) {
            QVERIFY(!problem);
            return;
        }
        // QVERIFY leaves the function on failure, so the problem is dereferenced below only when
        // there is one.
        QVERIFY(problem);
        QCOMPARE(int(problem->tab), tab);
        QCOMPARE(problem->field, field);
        QCOMPARE(problem->message, message);
    }

    // A fresh install has no backup folder yet: the default one is made when the dialog is confirmed;
    // a folder the user chose must exist.
    void backupFolderOnAFreshInstall_data()
    {
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("passes");
        QTest::newRow("default folder missing") << true << true;
        QTest::newRow("chosen folder missing") << false << false;
    }
    // Doesn't use freshValues(), which would replace the default backup path with an existing
    // folder. Here the path has to stay as load() delivers it from an empty store.
    void backupFolderOnAFreshInstall()
    {
        QFETCH(bool, isDefault);
        QFETCH(bool, passes);
        const testutil::ScopedHome ownHome(work_->path());
        ProgramSettings s;
        s.load();
        QCOMPARE(s.BACKUPPath, ProgramSettings::defaultBACKUPPath());
        KankyoValues v = KankyoSettings::load(s, *Settings::open());
        if (!isDefault)
            v.BACKUPPath = QDir(work_->path()).filePath(QStringLiteral("chosen/backup"));
        // Neither folder may exist beforehand, or the directory check after validate() would prove
        // nothing.
        QVERIFY(!QFileInfo::exists(v.BACKUPPath));
        const auto problem = KankyoSettings::validate(v);
        QCOMPARE(!problem, passes);
        // validate() has a side effect: it creates the folder when the path is the default one. A
        // missing folder the user chose is refused and also not created, so one flag serves both
        // comparisons.
        QCOMPARE(QFileInfo(v.BACKUPPath).isDir(), passes);
        if (problem)
            QCOMPARE(problem->message, QStringLiteral("自動バックアップファイルの保存先フォルダが存在しません。"));
    }

    // Texts of the store that match no list item, and numbers outside the colour table.
    void oddStoredValuesShowAndSave()
    {
        // Each text below matches no list item, and each gets a fixed fallback: index 2 for this
        // one, 1 for HaifuTaxFlg and 1 for SV_PROTOCOL. Saving then replaces the odd text with
        // that item's text.
        store(QStringLiteral("Kankyo/AutoBackUpDisplay"), QStringLiteral("全画面"));
        store(QStringLiteral("Kankyo/HaifuTaxFlg"), QStringLiteral("?"));
        // 5 isn't in the colour table, so the dialog shows no selection (-1). Unlike the texts,
        // the number survives saving, because with -1 the stored value is kept.
        store(QStringLiteral("Kankyo/TyohyoTotalColor"), 5);
        store(QStringLiteral("Fnyukin/PrintSize"), QStringLiteral("a4"));
        store(QStringLiteral("Fkessai/PrintSize"), QStringLiteral("A4"));
        store(QStringLiteral("Path/SV_PROTOCOL"), QStringLiteral("UDP"));
        ProgramSettings s;
        KankyoValues v = freshValues(s);
        QCOMPARE(v.autoBackUpDisplay, 2);
        QCOMPARE(v.haifu, 1);
        QCOMPARE(v.totalColour, -1);
        QCOMPARE(v.protocol, 1);
        // One flag per paper size setting, true for A4. Index 0 belongs to Fnyukin and index 2 to
        // Fkessai.
        QCOMPARE(v.paperA4.size(), 20);
        QCOMPARE(v.paperA4.at(0), false);  // "a4" is not A4
        QCOMPARE(v.paperA4.at(2), true);

        KankyoSettings::apply(v, s);
        KankyoSettings::save(s, v, *Settings::open());
        QCOMPARE(stored(QStringLiteral("Kankyo/AutoBackUpDisplay")).toString(), QStringLiteral("非表示"));
        QCOMPARE(stored(QStringLiteral("Kankyo/HaifuTaxFlg")).toString(), QStringLiteral("税抜"));
        QCOMPARE(stored(QStringLiteral("Kankyo/TyohyoTotalColor")).toInt(), 5);
        QCOMPARE(stored(QStringLiteral("Fnyukin/PrintSize")).toString(), QStringLiteral("B4"));
        QCOMPARE(stored(QStringLiteral("Fkessai/PrintSize")).toString(), QStringLiteral("A4"));
        // This key was never stored; saving writes it anyway, as B4, because its flag is false.
        QCOMPARE(stored(QStringLiteral("Fkoji_daityo/PrintSize_daityo_n")).toString(), QStringLiteral("B4"));
        QCOMPARE(stored(QStringLiteral("Path/SV_PROTOCOL")).toString(), QStringLiteral("NamedPipe"));
    }

    void okWritesMembersAndStore()
    {
        ProgramSettings s;
        KankyoValues v = freshValues(s);
        v.ShowHint = false;
        v.GRAPH_FIRST_FLG = true;
        v.NIPPO_TANKA_FLG = false;
        v.GraphPerPage = QStringLiteral("12");
        // Entry 5 of the colour list is the one that ends up in EnterColor.
        v.colours[5] = 0x00FF00;
        // This is a position in the colour table, not the stored number: position 3 is written as
        // 26, and reading 26 back gives 3 again.
        v.totalColour = 3;
        v.paperA4[16] = true;
        v.BackUpCountMax = QStringLiteral("7");
        v.autoBackUpDisplay = 0;
        v.connect = 0;
        v.SV_NAME = QStringLiteral("SERVER1");
        // Index 0 stands for the text "True", so the number and the stored text must not be
        // confused.
        v.server = 0;
        KankyoSettings::apply(v, s);
        QCOMPARE(s.ShowHint, false);
        QCOMPARE(s.GraphPerPage, 12);
        QCOMPARE(s.EnterColor, TColor(0x00FF00));
        QCOMPARE(s.TyohyoTotalColor, 26);
        QCOMPARE(s.BackUpCountMax, 7);
        QCOMPARE(s.AutoBackUpDisplay, QStringLiteral("表示"));
        QCOMPARE(s.server.SV_CONNECT, QStringLiteral("NAME"));
        QCOMPARE(s.server.Server, QStringLiteral("True"));

        KankyoSettings::save(s, v, *Settings::open());
        // Flags are stored in two forms: ShowHint as the text "False", GRAPH_FIRST_FLG and
        // NIPPO_TANKA_FLG as 1 or 0. The checks pin the form each key uses.
        QCOMPARE(stored(QStringLiteral("Kankyo/ShowHint")).toString(), QStringLiteral("False"));
        QCOMPARE(stored(QStringLiteral("Kankyo/GRAPH_FIRST_FLG")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("Kankyo/NIPPO_TANKA_FLG")).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("Kankyo/EnterColor")).toInt(), 0x00FF00);
        QCOMPARE(stored(QStringLiteral("Kankyo/BackUpCountMax")).toInt(), 7);
        QCOMPARE(stored(QStringLiteral("Kankyo/Server")).toString(), QStringLiteral("True"));
        QCOMPARE(stored(QStringLiteral("Path/SV_CONNECT")).toString(), QStringLiteral("NAME"));
        QCOMPARE(stored(QStringLiteral("Path/SV_NAME")).toString(), QStringLiteral("SERVER1"));
        QCOMPARE(stored(QStringLiteral("Path/BACKUPPath")).toString(), work_->path());
        QCOMPARE(stored(QStringLiteral("Fkoji_daityo/PrintSize_daityo_k")).toString(), QStringLiteral("A4"));

        // The store reads back as the dialog left it.
        ProgramSettings again;
        // A new object is loaded so that the values come from the store and not from the members
        // apply() set earlier.
        again.load();
        const KankyoValues reread = KankyoSettings::load(again, *Settings::open());
        QCOMPARE(reread.ShowHint, false);
        QCOMPARE(reread.totalColour, 3);
        QCOMPARE(reread.paperA4, v.paperA4);
        QCOMPARE(reread.connect, 0);
    }

    void wordSizeRewritesTheStoredPaths_data()
    {
        QTest::addColumn<int>("os");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("64bit") << 1 << "C:\\Program Files\\X\\data\\DATA.FDB" << "C:\\Program Files (x86)\\X\\data\\DATA.FDB";
        // The folder name is matched with its letter case, so "program files" is left as it is.
        QTest::newRow("64bit, other letter case") << 1 << "C:\\program files\\X\\data\\DATA.FDB"
                                                  << "C:\\program files\\X\\data\\DATA.FDB";
        QTest::newRow("32bit") << 0 << "C:\\Program Files (x86)\\X\\data\\DATA.FDB" << "C:\\Program Files\\X\\data\\DATA.FDB";
    }
    void wordSizeRewritesTheStoredPaths()
    {
        QFETCH(int, os);
        QFETCH(QString, stored);
        QFETCH(QString, written);
        // Stored before freshValues(), so that load() picks this path up.
        store(QStringLiteral("Path/DBPath"), stored);
        ProgramSettings s;
        KankyoValues v = freshValues(s);
        // Taken after loading and before apply(), to show that neither apply() nor save() touches
        // the member.
        const QString memberBefore = s.DBPath;
        v.os = os;
        KankyoSettings::apply(v, s);
        KankyoSettings::save(s, v, *Settings::open());
        // The local variable fetched above hides the helper of the same name, hence the qualified
        // call.
        QCOMPARE(shelltest::stored(QStringLiteral("Path/DBPath")).toString(), written);
        QCOMPARE(shelltest::stored(QStringLiteral("Path/OS_BIT")).toString(), KankyoSettings::osItems().at(os));
        QCOMPARE(s.DBPath, memberBefore);  // this run keeps its connection
    }

    void gridLayoutsGoOtherFilesStay()
    {
        const QDir folder(work_->path());
        // The extension is matched without regard to case, so OLD.GRD counts as a layout. The
        // other names only come close: one has .grd in the middle, one has no dot.
        const QStringList layouts{QStringLiteral("F_denpyo.grd"), QStringLiteral("F_kosyu_sub1.grd"), QStringLiteral("OLD.GRD")};
        const QStringList others{QStringLiteral("notes.txt"), QStringLiteral("F_denpyo.grd.bak"), QStringLiteral("grd")};
        for (const QString& name : layouts + others) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A directory with a matching name must be neither removed nor counted, so the result
        // stays at 3.
        QVERIFY(folder.mkdir(QStringLiteral("sub.grd")));
        QCOMPARE(KankyoSettings::deleteGridLayouts(folder.path()), 3);
        QStringList left = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        // Both lists are sorted because the expected names aren't written in the order entryList()
        // returns them.
        left.sort();
        QStringList expected = others + QStringList{QStringLiteral("sub.grd")};
        expected.sort();
        QCOMPARE(left, expected);
        // A folder that doesn't exist counts as nothing deleted.
        QCOMPARE(KankyoSettings::deleteGridLayouts(folder.filePath(QStringLiteral("missing"))), 0);
    }

    void windowPositionsAreForgottenSizesKept()
    {
        store(QStringLiteral("Fcust_list/Top"), 10);
        store(QStringLiteral("Fcust_list/Left"), 20);
        store(QStringLiteral("Fcust_list/Width"), 300);
        store(QStringLiteral("F_k_name_list/Top"), 1);
        // Fmain is the exception: its position has to survive while those of the other windows are
        // dropped.
        store(QStringLiteral("Fmain/Top"), 5);
        KankyoSettings::forgetWindowPositions(*Settings::open());
        // An invalid value means the key itself is gone, not merely reset to zero.
        QVERIFY(!stored(QStringLiteral("Fcust_list/Top")).isValid());
        QVERIFY(!stored(QStringLiteral("Fcust_list/Left")).isValid());
        QVERIFY(!stored(QStringLiteral("F_k_name_list/Top")).isValid());
        QCOMPARE(stored(QStringLiteral("Fcust_list/Width")).toInt(), 300);
        QCOMPARE(stored(QStringLiteral("Fmain/Top")).toInt(), 5);
    }

    // A backup folder changed in the settings is where the next automatic backup goes.
    void changedBackupFolderIsUsedByTheNextBackup()
    {
        TestDb db;
        QVERIFY(db.isValid());
        ProgramSettings s;
        KankyoValues v = freshValues(s);
        const QString folder = QDir(work_->path()).filePath(QStringLiteral("新しい保存先"));
        // Created by hand, because validate() makes only the default folder and would refuse this
        // one.
        QVERIFY(QDir().mkpath(folder));
        v.BACKUPPath = folder;
        QVERIFY(!KankyoSettings::validate(v));
        KankyoSettings::apply(v, s);
        KankyoSettings::save(s, v, *Settings::open());

        sql::Connection conn(db.params());
        QVERIFY_DB(conn.connect());
        BackupRestore br(conn, nullptr);
        // The arguments come from s, not v, so the backup lands in the new folder only if apply()
        // has updated the members.
        const BackupRestore::Result r = br.autoBackup(s.BACKUPPath, s.BackUpCountMax);
        QCOMPARE(r.status, BackupRestore::Status::Done);
        // The listing has to hold exactly this one file.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("auto2.gbk")});

        // And in the next run, read back from the store.
        ProgramSettings next;
        // Loads into a separate object, so the path can only have come from what save() wrote.
        next.load();
        QCOMPARE(next.BACKUPPath, folder);
    }
};

VELNA_TEST_MAIN(tst_KankyoSettings)
#include "tst_kankyosettings.moc"
