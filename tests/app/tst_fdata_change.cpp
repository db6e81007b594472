// The data selection dialog driven from the keyboard, its sample path default and its connection
// strings; the connection it leaves behind is checked against the databases.
#include "ShellTestUtil.h"

#include <app/Fdata_change.h>
#include <controls/MessageBox.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <TestMain.h>

using namespace shelltest;

// Fixture for the data selection. Some tests build the dialog themselves on the state left by
// startDisconnected(); others let a real start open it and answer it from a whenModal callback
// registered before show(). In both cases the outcome is read from the main window's flags, the
// stored settings, and the path and company name behind the program's connection.
class tst_Fdata_change : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    // The own data and the sample are the same kind of database. They are told apart by their
    // paths and by the company name that init() writes into the sample.
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> sample;
    std::unique_ptr<TestDb> zip;
    std::unique_ptr<Msg::Recorder> boxes;

    // The main window up on the own data, then the state the data selection starts from.
    TF_main* startDisconnected()
    {
        // The window is started but not shown, so the dialog does not come up by itself and the
        // test can build its own.
        TF_main* m = start();
        if (!DM_db_m->SQLC_DB.isConnected())
            return m;
        // The lookup data is closed first, while the connection it reads over still stands, and
        // then the connection.
        DM_db_lookup->Master_Close();
        DM_db_m->SQLC_DB.disconnect();
        return m;
    }

    static void press(QWidget* dialog, Qt::Key key)
    {
        // keyClick() delivers to the widget it is given, so the key goes where a user's key would:
        // to the focused control, or to the dialog when nothing has the focus.
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, key);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheSample();
    void keyboardChoosesTheOwnData();
    void keyboardChoosesTheSampleAndHidesTheDialog();
    void enterAtOnceOpensTheSample();
    void emptySamplePathGetsItsDefault();
    void sampleConnectionString_data();
    void sampleConnectionString();
    void startUpChoiceByKey_data();
    void startUpChoiceByKey();
    void lettersChooseAndTheChoiceHolds();
    void escapeLeavesTheChoiceOpen();
};

void tst_Fdata_change::initTestCase()
{
    QVERIFY(settingsDir.isValid());
    redirectSettings(settingsDir.path());
}

void tst_Fdata_change::init()
{
    clearSettings();
    data = std::make_unique<TestDb>();
    sample = std::make_unique<TestDb>();
    zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
    QVERIFY(data->isValid() && sample->isValid() && zip->isValid());
    // A new database carries the name （会社名未登録）. Giving the sample another one lets the tests read
    // from the open data which of the two was attached.
    QVERIFY_DB(execSql(*sample, QStringLiteral("UPDATE T_KAISYA SET KAISYA_NAME = 'サンプル建設'")));
    useFiles(*data, *zip);
    // The usual sample path. A test that needs another one stores it again before start().
    store(QStringLiteral("Path/SAMPLEPath"), sample->path());
    boxes = std::make_unique<Msg::Recorder>();
}

void tst_Fdata_change::cleanup()
{
    // The program is stopped first, so that its connections are gone before the database files are
    // removed.
    stop();
    boxes.reset();
    data.reset();
    sample.reset();
    zip.reset();
}

void tst_Fdata_change::opensOnTheSample()
{
    // The dialog is built directly and closed without a choice, so this test looks at its texts
    // and first state and not at any connection.
    TF_main* m = startDisconnected();
    TF_data_change d(m);
    QCOMPARE(d.windowTitle(), QStringLiteral("データの選択"));
    QCOMPARE(d.GroupBox1->title(), QStringLiteral(" 起動するデータを選択してください "));
    QCOMPARE(d.RB_SAMPLE->text(), QStringLiteral("サンプルデータ(&A)"));
    QCOMPARE(d.RB_DATA->text(), QStringLiteral("入力用データ(&B)"));
    QCOMPARE(d.Label16->text(), QStringLiteral("入力済サンプルデータの日付："));
    QCOMPARE(d.Label17->text(), QStringLiteral("2015/1/1～2015/3/31"));
    QCOMPARE(d.Label1->text(), QStringLiteral("※各画面の集計日はサンプル用に設定されています。"));
    QCOMPARE(d.CB_NOT->text(), QStringLiteral("次回から起動時にこのダイアログを表示しない(&S)"));
    QVERIFY(d.RB_SAMPLE->isChecked());
    QVERIFY(!d.CB_NOT->isChecked());
    QVERIFY(d.Button1->isDefault());
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.focusWidget(), d.RB_SAMPLE);
    // Every text fits its field.
    for (QLabel* l : d.findChildren<QLabel*>())
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
    // The check box is not a QLabel, so the loop above does not cover it.
    QVERIFY(d.CB_NOT->width() >= d.CB_NOT->sizeHint().width());
}

void tst_Fdata_change::keyboardChoosesTheOwnData()
{
    TF_main* m = startDisconnected();
    // Set the wrong way round on purpose: that it is false at the end then proves the dialog
    // changed it.
    m->SampleFlg = true;
    TF_data_change d(m);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));

    // The arrow keys move the focus and the mark together within the two options. Going down, up
    // and down again shows that both directions work before the choice is made.
    press(&d, Qt::Key_Down);
    QCOMPARE(d.focusWidget(), d.RB_DATA);
    QVERIFY(d.RB_DATA->isChecked());
    press(&d, Qt::Key_Up);
    QVERIFY(d.RB_SAMPLE->isChecked());
    press(&d, Qt::Key_Down);
    QVERIFY(d.RB_DATA->isChecked());
    // Enter on the option chooses it and closes the dialog at once.
    press(&d, Qt::Key_Return);

    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QVERIFY(boxes->boxes().isEmpty());
    QVERIFY(!m->SampleFlg);
    QVERIFY(!m->DbErrorFlg);
    // The path of the live connection is the real proof; the flags could be right while the wrong
    // file was open.
    QCOMPARE(DM_db_m->SQLC_DB.params().database, data->path());
    QVERIFY(DM_db_lookup->CDS_T_KAISYA->isActive());
    QCOMPARE(DM_db_lookup->CDS_T_KAISYA->fieldByName(QStringLiteral("KAISYA_NAME")).asString(),
             QStringLiteral("（会社名未登録）"));
    // The check box was left alone, so the dialog will come again at the next start.
    QCOMPARE(stored(QStringLiteral("Kankyo/DataSelectFlg")).toString(), QStringLiteral("True"));
}

void tst_Fdata_change::keyboardChoosesTheSampleAndHidesTheDialog()
{
    TF_main* m = startDisconnected();
    TF_data_change d(m);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));

    // Tab leaves the pair of options as a whole instead of going to the second one, so the next
    // stop is the check box.
    press(&d, Qt::Key_Tab);
    QCOMPARE(d.focusWidget(), d.CB_NOT);
    press(&d, Qt::Key_Space);
    QVERIFY(d.CB_NOT->isChecked());
    // Space ticks the box and does nothing else; the dialog waits for Enter.
    QVERIFY(d.isVisible());
    // Enter away from the options goes ahead with the option chosen.
    press(&d, Qt::Key_Return);

    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(m->SampleFlg);
    QVERIFY(!m->DbErrorFlg);
    QVERIFY(!m->DataSelectFlg);
    // The setting is the opposite of the check box: ticked, meaning do not show again, is stored
    // as False. The flag in the main window has to agree with it.
    QCOMPARE(stored(QStringLiteral("Kankyo/DataSelectFlg")).toString(), QStringLiteral("False"));
    QCOMPARE(DM_db_m->SQLC_DB.params().database, sample->path());
    QCOMPARE(DM_db_lookup->CDS_T_KAISYA->fieldByName(QStringLiteral("KAISYA_NAME")).asString(),
             QStringLiteral("サンプル建設"));
}

void tst_Fdata_change::enterAtOnceOpensTheSample()
{
    TF_main* m = startDisconnected();
    // Starts as false, so that the true found below comes from the dialog.
    m->SampleFlg = false;
    TF_data_change d(m);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.RB_SAMPLE->setFocus(Qt::OtherFocusReason);
    // Key_Enter is the one on the number pad. The other tests use Key_Return, so both keys are
    // covered.
    press(&d, Qt::Key_Enter);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QVERIFY(m->SampleFlg);
    QCOMPARE(DM_db_m->SQLC_DB.params().database, sample->path());
}

void tst_Fdata_change::emptySamplePathGetsItsDefault()
{
    // Replaces the path from init() with an empty one before the program starts.
    store(QStringLiteral("Path/SAMPLEPath"), QString());
    TF_main* m = startDisconnected();
    // The default lies beside the program, written with the platform's own separators: a program
    // in C:/App gives C:\App\data\SAMPLE.FDB on Windows.
    const QString expected =
        QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/SAMPLE.FDB")));
    {
        TF_data_change d(m);
        // The default is already there after construction, before anything is pressed.
        QCOMPARE(d.SAMPLE_PATH, expected);
        // Choosing the own data matters here: data/SAMPLE.FDB need not exist, and the path still
        // has to be written.
        d.RB_DATA->setChecked(true);
        d.Button1->click();
    }
    // Written even though the own data was chosen.
    QCOMPARE(stored(QStringLiteral("Path/SAMPLEPath")).toString(), expected);
    QCOMPARE(DM_db_m->SQLC_DB.params().database, data->path());
}

void tst_Fdata_change::sampleConnectionString_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("connect");
    // The expected string is the prefix, the separator and the sample's path, one after the other.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("separator");
    // On this PC the string is the bare path, whatever the protocol says.
    QTest::newRow("this PC") << QStringLiteral("True") << QStringLiteral("TCP") << QStringLiteral("IP") << QString()
                             << QString();
    QTest::newRow("TCP by address") << QStringLiteral("False") << QStringLiteral("TCP") << QStringLiteral("IP")
                                    << QStringLiteral("192.168.10.5") << QStringLiteral(":");
    QTest::newRow("TCP by name") << QStringLiteral("False") << QStringLiteral("TCP") << QStringLiteral("NAME")
                                 << QStringLiteral("SV01") << QStringLiteral(":");
    QTest::newRow("named pipe by name") << QStringLiteral("False") << QStringLiteral("NamedPipe")
                                        << QStringLiteral("NAME") << QStringLiteral("\\\\SV01") << QStringLiteral("\\");
}

void tst_Fdata_change::sampleConnectionString()
{
    QFETCH(QString, server);
    QFETCH(QString, protocol);
    QFETCH(QString, connect);
    QFETCH(QString, prefix);
    QFETCH(QString, separator);
    TF_main* m = startDisconnected();
    // Set after the start and before the dialog is built, because the string is read straight
    // after construction.
    m->server.Server = server;
    m->server.SV_PROTOCOL = protocol;
    m->server.SV_CONNECT = connect;
    // The address and the name are filled in for every row, so the result shows that the choice
    // between them follows SV_CONNECT and not which field happens to be empty.
    m->server.SV_IP1 = QStringLiteral("192");
    m->server.SV_IP2 = QStringLiteral("168");
    m->server.SV_IP3 = QStringLiteral("10");
    m->server.SV_IP4 = QStringLiteral("5");
    m->server.SV_NAME = QStringLiteral("SV01");
    TF_data_change d(m);
    QCOMPARE(d.SampleConnectString, prefix + separator + sample->path());
}

VELNA_TEST_MAIN(tst_Fdata_change)
#include "tst_fdata_change.moc"

void tst_Fdata_change::startUpChoiceByKey_data()
{
    // A file name in an empty folder makes that database fail: missing, or a file that is no database.
    QTest::addColumn<bool>("ownData");
    // An empty name in either column stands for the real test database.
    QTest::addColumn<QString>("sampleFile");
    QTest::addColumn<QString>("dataFile");
    QTest::newRow("sample") << false << QString() << QString();
    QTest::newRow("own data, the sample attached meanwhile") << true << QString() << QString();
    QTest::newRow("sample missing") << false << QStringLiteral("NOSAMPLE.FDB") << QString();
    QTest::newRow("sample not a database") << false << QStringLiteral("NOTADB.FDB") << QString();
    QTest::newRow("own data missing") << true << QString() << QStringLiteral("MISSING.FDB");
    // The sample is broken but not chosen, so this row has to end like a good start, without any
    // message.
    QTest::newRow("own data chosen, the sample missing") << true << QStringLiteral("NOSAMPLE.FDB") << QString();
}

void tst_Fdata_change::startUpChoiceByKey()
{
    // The data selection of a start, answered by keys while the sample it offers first is attached
    // meanwhile: the choice opens what it names, and a failing database says what an attach of it
    // alone says, once.
    QFETCH(bool, ownData);
    QFETCH(QString, sampleFile);
    QFETCH(QString, dataFile);
    QTemporaryDir dir;
    // Turns a row's file name into a path. An empty name gives the real database. A name starting
    // with NOTADB gets a file of 8192 letters x, which exists but is no database. Any other name
    // is left without a file and so is missing.
    const auto pathOf = [&](const QString& file, const TestDb& db) {
        if (file.isEmpty())
            return db.path();
        const QString path = dir.filePath(file);
        if (file.startsWith(QStringLiteral("NOTADB"))) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(8192, 'x'));
        }
        return path;
    };
    // init() called this without the last argument; here, as in the other tests of a real start,
    // the dialog is expected to come up.
    useFiles(*data, *zip, true);
    const QString samplePath = pathOf(sampleFile, *sample);
    const QString dataPath = pathOf(dataFile, *data);
    store(QStringLiteral("Path/SAMPLEPath"), samplePath);
    store(QStringLiteral("Path/DBPath"), dataPath);
    // Answers for the boxes a failed start may show. In the rows that succeed no box may appear,
    // and these stay unused.
    boxes->answer(QMessageBox::Ok);
    boxes->answer(QMessageBox::No);
    TF_main* m = start();
    const QString chosen = ownData ? dataPath : samplePath;
    QString failure;
    // Looks only at the database that is chosen. With the own data chosen and the sample missing,
    // failure stays empty and the checks for a good start apply.
    if (!(ownData ? dataFile : sampleFile).isEmpty()) {
        sql::Connection alone;
        try {
            // Attaches the same path with the same server settings over a connection of its own,
            // to learn the exact message. The start below has to show that text, so the test does
            // not depend on its wording.
            TDM_db_m::connectDatabase(alone, chosen, m->server);
        } catch (const sql::DbError& e) {
            failure = e.message();
        }
        QVERIFY(!failure.isEmpty());
    }

    bool shown = false;
    // Registered before show(), since the dialog comes up during the start.
    whenModal<TF_data_change>([&](TF_data_change* d) {
        shown = true;
        QVERIFY(d->RB_SAMPLE->isChecked());
        if (ownData) {
            // The key goes to whatever really has the focus, so this also checks that the dialog
            // took it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QVERIFY(d->RB_DATA->isChecked());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    // Checked outside the callback: if the dialog had not come up, the callback and its checks
    // would not have run at all.
    QVERIFY(shown);
    QCOMPARE(m->SampleFlg, !ownData);

    if (failure.isEmpty()) {
        QVERIFY2(boxes->boxes().isEmpty(), qPrintable(boxes->texts().join(QLatin1Char('\n'))));
        QVERIFY(!m->DbErrorFlg);
        QVERIFY(DM_db_m->SQLC_DB.isConnected());
        // The sample is offered first and attached ahead of the answer, so this is where a choice
        // of the own data that ended up on the sample would show.
        QCOMPARE(DM_db_m->SQLC_DB.params().database, chosen);
        QCOMPARE(DM_db_lookup->CDS_T_KAISYA->fieldByName(QStringLiteral("KAISYA_NAME")).asString(),
                 ownData ? QStringLiteral("（会社名未登録）") : QStringLiteral("サンプル建設"));
        // Regression: the empty company chosen here got no fiscal year (only a start without this
        // dialog ran the first-year step), so 会社情報 opened with 期首 and 期末 empty.
        if (ownData) {
            const QDate today = QDate::currentDate();
            // The fiscal year runs from April to March. On 10 February 2025 the month is below 4,
            // so it began on 1 April 2024, and a year later less one day gives 31 March 2025.
            const QDate start(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
            QCOMPARE(DM_db_lookup->CDS_T_KAISYA->fieldByName(QStringLiteral("KISYU")).asDate(), start);
            QCOMPARE(DM_db_lookup->CDS_T_KAISYA->fieldByName(QStringLiteral("KIMATSU")).asDate(),
                     start.addYears(1).addDays(-1));
        }
        return;
    }
    QVERIFY(m->DbErrorFlg);
    QVERIFY(!DM_db_m->SQLC_DB.isConnected());
    QVERIFY(!boxes->boxes().isEmpty());
    QCOMPARE(boxes->boxes().at(0).icon, Msg::Icon::None);
    // The first box must carry the same text as the separate attach, so nothing was added and no
    // other message came before it.
    QCOMPARE(boxes->boxes().at(0).text, failure);
    // The sample's failure is its one message; the own data's goes on to the checks of a failed start.
    if (!ownData)
        QCOMPARE(boxes->boxes().size(), 1);
    else
        QVERIFY(boxes->boxes().size() > 1);
}

void tst_Fdata_change::lettersChooseAndTheChoiceHolds()
{
    // At a start, over the main window: a fixed dialog in its middle, answered by the letters its
    // options and check box show. Told not to come again, it does not at the next start, and the
    // sample stays marked on the menu.
    useFiles(*data, *zip, true);
    TF_main* m = start();
    bool shown = false;
    whenModal<TF_data_change>([&](TF_data_change* d) {
        shown = true;
        // Equal minimum and maximum sizes are what make the dialog fixed.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(!d->isSizeGripEnabled());
        const QPoint middle = d->frameGeometry().center() - m->frameGeometry().center();
        // Allows two pixels in all for rounding when the centres are worked out: an offset of 1,1
        // passes, 2,1 does not.
        QVERIFY2(middle.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(middle.x()).arg(middle.y())));
        QCOMPARE(QApplication::focusWidget(), d->RB_SAMPLE);
        // The letters are pressed with Alt, as the captions show them. B comes before A so that
        // the sample, marked from the beginning, has to be chosen again by its letter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(d->RB_DATA->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(d->CB_NOT->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(d->RB_SAMPLE->isChecked());
        // The letters mark and tick but do not close the dialog; that is left to Enter.
        QVERIFY(d->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QVERIFY(shown);
    QVERIFY(m->SampleFlg);
    QVERIFY(!m->DbErrorFlg);
    QCOMPARE(DM_db_m->SQLC_DB.params().database, sample->path());
    QCOMPARE(stored(QStringLiteral("Kankyo/DataSelectFlg")).toString(), QStringLiteral("False"));
    QTRY_VERIFY(m->menuWindow()->findChild<QLabel*>(QStringLiteral("L_SAMPLE"))->isVisible());
    // Ends the first run but keeps the settings, so the False stored above is what the second
    // start reads.
    stop();

    // The next start opens the own data at once.
    shown = false;
    // Expected not to run. If the dialog does come, it is rejected so that the test fails at the
    // check below instead of waiting on an open dialog.
    whenModal<TF_data_change>([&](TF_data_change* d) {
        shown = true;
        d->reject();
    });
    m = start();
    m->show();
    QTRY_VERIFY(m->menuWindow());
    // The menu is already up; a little more time gives a dialog that came late the chance to show
    // itself.
    QTest::qWait(200);
    QVERIFY(!shown);
    QVERIFY(!m->SampleFlg);
    QCOMPARE(DM_db_m->SQLC_DB.params().database, data->path());
    QVERIFY(!m->menuWindow()->findChild<QLabel*>(QStringLiteral("L_SAMPLE"))->isVisible());
}

// The choice is made by OK (or Enter) or left by the close box: Esc at the start-up leaves the dialog
// open on its choice, and Enter then opens the sample.
void tst_Fdata_change::escapeLeavesTheChoiceOpen()
{
    useFiles(*data, *zip, true);
    store(QStringLiteral("Path/SAMPLEPath"), sample->path());
    TF_main* m = start();
    bool openAfterEsc = false;
    whenModal<TF_data_change>([&](TF_data_change* d) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Lets pending events run, so that a dialog about to close because of Escape would be gone
        // before it is looked at.
        QTest::qWait(50);
        openAfterEsc = d->isVisible() && QApplication::activeModalWidget() == d;
        // Enter is sent only while the dialog is still there; otherwise it would go to some other
        // window, or to none. openAfterEsc carries the result out to the check below.
        if (openAfterEsc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    m->show();
    QTRY_VERIFY(m->menuWindow());
    QVERIFY(openAfterEsc);
    QVERIFY(m->SampleFlg);
    QVERIFY(!m->DbErrorFlg);
    QCOMPARE(DM_db_m->SQLC_DB.params().database, sample->path());
}
