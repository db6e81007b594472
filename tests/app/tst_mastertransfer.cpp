// Employees, customers and vendors carried to a new company as a user carries them: エクスポート from
// the master's window on the sample company, インポート of that file into an empty company's window of
// the same master. The file links itself, and every record comes back with what the import takes
// from a file.
#include <Gestures.h>
#include <ScopedHome.h>
#include <ModalDialogs.h>
#include <BaseModules.h>
#include <TestMain.h>
#include <app/Fimport.h>
#include <controls/GridExport.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_import.h>
#include <data/DMdb_list.h>
#include <masters/Fcustmor.h>
#include <masters/Fcustmor_sql.h>
#include <masters/Fgyosya.h>
#include <masters/Fgyosya_sql.h>
#include <masters/Fsyain.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The rows a statement reads, each as one line of its values ("<null>" for a null, amounts with four
// decimals, dates as written).
QStringList rowsOf(sql::Connection& c, const QString& statement)
{
    QStringList rows;
    sql::Query q(c, statement);
    q.open();
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                values << u"<null>"_s;
            else if (v.typeId() == QMetaType::Double)
                values << QString::number(v.toDouble(), 'f', 4);
            else if (v.typeId() == QMetaType::QDateTime)
                values << v.toDateTime().date().toString(Qt::ISODate);
            else
                values << v.toString();
        }
        rows << values.join(u'|');
    }
    return rows;
}

}  // namespace

class tst_MasterTransfer : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    std::unique_ptr<ShellServices> shell;
    std::unique_ptr<GridExport> exporter;
    BaseModules base;
    std::unique_ptr<TDM_db_list> lists;
    std::unique_ptr<TDM_db_import> imp;
    QPointer<ListWindow> window;

    bool openCompany(TestDb::Kind kind)
    {
        if (!base.startBase(kind) || !base.lookup->Master_Open())
            return false;
        lists = std::make_unique<TDM_db_list>(&base.conn());
        DM_db_list = lists.get();
        imp = std::make_unique<TDM_db_import>(&base.conn());
        DM_db_import = imp.get();
        return true;
    }
    void closeCompany()
    {
        if (window) {
            window->close();
            delete window;
        }
        DM_db_import = nullptr;
        DM_db_list = nullptr;
        imp.reset();
        lists.reset();
        base.stopBase();
    }
    // The master's window as its command opens it: a window with conditions runs them as offered.
    ListWindow* openWindow(const QString& kind)
    {
        if (kind == u"社員")
            window = new TF_syain(nullptr);
        else if (kind == u"顧客") {
            testutil::whenModal<TF_custmor_sql>([](TF_custmor_sql*) { gesture::press(Qt::Key_F8); });
            window = new TF_custmor(nullptr);
        } else {
            testutil::whenModal<TF_gyosya_sql>([](TF_gyosya_sql*) { gesture::press(Qt::Key_F8); });
            window = new TF_gyosya(nullptr);
        }
        window->resize(1000, 600);
        window->showInMdi();
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        return window;
    }
    // ファイル(&F) by its Alt letter, then the item of its menu by keys.
    void fromFileMenu(ListWindow* w, QAction* item)
    {
        QTimer::singleShot(0, w, [w, item] { gesture::chooseInMenu(w->PM_FILE, item); });
        gesture::press(Qt::Key_F, Qt::AltModifier);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    void init()
    {
        Settings::open()->clear();
        settings = ProgramSettings();
        settings.GRIDPass = dir.filePath(u"grids"_s);
        ScreenContext::setSettings(&settings);
        shell = std::make_unique<ShellServices>(settings);
        ScreenContext::setShell(shell.get());
        ScreenContext::setImportRecords(&TF_import::run);
        exporter = std::make_unique<GridExport>(settings);
        ScreenContext::setExporter(exporter.get());
    }
    void cleanup()
    {
        closeCompany();
        ScreenContext::reset();
        TF_import::chooseFile() = [](QWidget*, const QString&, const QString&) { return QString(); };
        exporter.reset();
        shell.reset();
    }

    // On an account without a documents folder, エクスポート of 顧客 opened its dialog in the working
    // folder, the program's own, and wrote the file there, while F8 started in a folder of its own.
    // Every save starts in the documents folder, made when missing: the export's file lands there, and
    // F8's dialog starts there too.
    void savesStartInTheDocumentsFolder()
    {
        QTemporaryDir home;
        testutil::ScopedHome scoped(home.path());
        const QString documents = QDir(home.path()).filePath(u"Documents"_s);
        QVERIFY(!QFileInfo::exists(documents));
        // As the program makes it at its start, on this account.
        exporter = std::make_unique<GridExport>(settings);
        ScreenContext::setExporter(exporter.get());
        QVERIFY(openCompany(TestDb::Kind::Sample));
        ListWindow* w = openWindow(u"顧客"_s);
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->list().isActive() && w->list().recordCount() > 0, 10000);
        QStringList folders;
        const auto answerDialog = [&folders](Qt::Key key) {
            testutil::whenModal<QFileDialog>([&folders, key](QFileDialog* d) {
                folders << d->directory().absolutePath();
                QTest::keyClick(QApplication::focusWidget(), key);
            });
        };
        QStringList said;
        answerDialog(Qt::Key_Return);  // the name proposed
        testutil::answerBoxesByKey(said, 1);
        fromFileMenu(w, w->A_CSV_OUT);
        QTRY_COMPARE(said, QStringList{u"書込みが完了しました。"_s});
        QCOMPARE(folders, QStringList{documents});
        QVERIFY(QFileInfo(QDir(documents).filePath(u"顧客.csv"_s)).size() > 100);
        QCOMPARE(QDir(QCoreApplication::applicationDirPath()).entryList({u"*.csv"_s}), QStringList());

        answerDialog(Qt::Key_Escape);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_F8);
        QTRY_COMPARE(folders.size(), 2);
        QCOMPARE(folders.last(), documents);
        QCOMPARE(ShellServices::exportFolder(), documents);
    }

    void exportedMasterImportsIntoAnEmptyCompany_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("categories");
        QTest::addColumn<QStringList>("notFromTheFile");
        QTest::addColumn<QStringList>("shortName");
        // What the import takes from elsewhere by its rules: the rounding always, an employee's pay
        // terms from the company.
        QTest::newRow("社員") << u"社員"_s << u"T_GYOSYA"_s << u"GYOSYA"_s << u"SYAIN_FLG = '1' AND GYOSYA_ID <> '0000000000'"_s
                            << u"T_G_SYOZOKU"_s << QStringList{u"TAX_HASU"_s, u"SHIMEBI"_s, u"KESSAI_TSUKI"_s, u"KESSAIBI"_s}
                            << QStringList();
        QTest::newRow("顧客") << u"顧客"_s << u"T_CUSTMOR"_s << u"CUST"_s << u"1 = 1"_s << u"T_C_SYOZOKU"_s
                            << QStringList{u"TAX_HASU"_s} << QStringList{u"顧客名（略称）"_s};
        QTest::newRow("仕入先") << u"仕入先"_s << u"T_GYOSYA"_s << u"GYOSYA"_s
                              << u"SYAIN_FLG = '0' AND GYOSYA_ID <> '0000000000'"_s << u"T_G_SYOZOKU"_s
                              << QStringList{u"TAX_HASU"_s} << QStringList{u"仕入先名（略称）"_s};
    }
    void exportedMasterImportsIntoAnEmptyCompany()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, prefix);
        QFETCH(QString, rows);
        QFETCH(QString, categories);
        QFETCH(QStringList, notFromTheFile);
        QFETCH(QStringList, shortName);

        // What the file carries for the import: the fields it takes, a category by its name.
        QVERIFY(openCompany(TestDb::Kind::Sample));
        auto conn = base.db->connect();
        QStringList fields;
        {
            sql::Query q(*conn, u"SELECT COL_NAME FROM T_COLUMN WHERE TABLE_NAME = :K AND IN_FLG = '●' ORDER BY COL_ID"_s);
            q.setParam(u"K"_s, kind);
            q.open();
            while (q.next())
                fields << q.value(0).toString().trimmed();
        }
        QVERIFY(fields.contains(prefix + u"_CD"_s));
        fields.removeAll(u"SYOZOKU_ID"_s);
        for (const QString& f : notFromTheFile)
            fields.removeAll(f);
        QStringList columns;
        for (const QString& f : fields)
            columns << u"m."_s + f;
        const QString records = u"SELECT %1, s.SYOZOKU_NAME FROM %2 m LEFT JOIN %3 s ON s.SYOZOKU_ID = m.SYOZOKU_ID "
                                "WHERE %4 ORDER BY m.%5_CD"_s.arg(columns.join(u", "_s), table, categories, rows, prefix);
        const QStringList exported = rowsOf(*conn, records);
        QVERIFY(exported.size() > 1);
        const QStringList categoryNames = rowsOf(*conn, u"SELECT SYOZOKU_CD, SYOZOKU_NAME FROM "_s + categories);
        conn.reset();

        ListWindow* w = openWindow(kind);
        QVERIFY(w);
        QTRY_COMPARE_WITH_TIMEOUT(w->list().recordCount(), exported.size(), 10000);
        const QString file = dir.filePath(u"export/"_s + kind + u".csv"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QList<GridExport::SaveRequest> asked;
        exporter->chooseFile = [&](const GridExport::SaveRequest& r) {
            asked << r;
            return file;
        };
        QStringList said;
        testutil::answerBoxesByKey(said, 1);
        fromFileMenu(w, w->A_CSV_OUT);
        QTRY_COMPARE(said, QStringList{u"書込みが完了しました。"_s});
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().fileName, kind + u".csv"_s);
        QVERIFY(QFileInfo(file).size() > 100);
        closeCompany();

        // A new company that has set up the same categories (under ids of its own).
        QVERIFY(openCompany(TestDb::Kind::Company));
        {
            auto c = base.db->connect();
            int id = 100;
            for (const QString& row : categoryNames) {
                sql::Query q(*c, u"INSERT INTO %1 (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES (:ID, :CD, :NAME)"_s.arg(categories));
                q.setParam(u"ID"_s, u"%1"_s.arg(++id, 10, 10, QLatin1Char('0')));
                q.setParam(u"CD"_s, row.section(u'|', 0, 0));
                q.setParam(u"NAME"_s, row.section(u'|', 1));
                q.exec();
            }
            QVERIFY(rowsOf(*c, u"SELECT %1_ID FROM %2 m WHERE %3"_s.arg(prefix, table, rows)).isEmpty());
        }
        QVERIFY_DB(base.lookup->Master_Open());
        w = openWindow(kind);
        QVERIFY(w);
        TF_import::chooseFile() = [file](QWidget*, const QString&, const QString&) { return file; };
        bool imported = false;
        testutil::whenModal<TF_import>([&](TF_import* d) {
            QCOMPARE(QApplication::focusWidget(), d->E_FILE);
            gesture::press(Qt::Key_F4);  // the file dialog, answered by the test
            QCOMPARE(d->L_REC_COUNT->text(), QString::number(exported.size()));
            // Every column of the file links itself to its field by its title, but the short name,
            // which the import makes from the name.
            ClientDataSet& map = *DM_db_import->CDS_IMPORT_COLUMN;
            QStringList unlinked;
            for (map.first(); !map.eof(); map.next())
                if (map.fieldByName(u"COL_ID"_s).isNull())
                    unlinked << map.fieldByName(u"CSV_STR"_s).asString();
            map.first();
            QCOMPARE(unlinked, shortName);
            d->Button1->setFocus();
            gesture::press(Qt::Key_Return);
            imported = true;
        });
        fromFileMenu(w, w->A_IMPORT);
        QTRY_VERIFY(imported);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(w->list().recordCount(), exported.size());
        auto c = base.db->connect();
        QCOMPARE(rowsOf(*c, records), exported);
    }
};

VELNA_TEST_MAIN(tst_MasterTransfer)
#include "tst_mastertransfer.moc"
