// The maintenance dialogs over real databases, driven by keys: the code width change from a list
// window, the deletion of old data, the postal-code update with its page address, and the import with
// its column mapping and field picker, reached from a list window's import command. With
// VELNA_SCREENSHOT_DIR set, each dialog is also saved there as a picture.
#include <ModalDialogs.h>
#include <TestDb.h>
#include <app/Fcode_update.h>
#include <app/Fcolumn_list.h>
#include <app/Fdata_del.h>
#include <app/Fimport.h>
#include <app/Fzip_update.h>
#include <controls/Fprogress.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_delete.h>
#include <data/DMdb_import.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <masters/Fc_syozoku.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using testutil::whenModal;

namespace {

// Types into a field as the user does: ASCII by keys, other text as the input method commits it.
void type(QWidget* field, const QString& text)
{
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    // Deleting the selected content makes the new text replace the old value. With an empty text
    // nothing else is typed and the field stays blank, which is how the page address is emptied
    // further down.
    QTest::keyClick(field, Qt::Key_Delete);
    QString pending;
    // Sends the collected non-ASCII run as one input method commit. It must run before the next
    // ASCII key, or the parts would arrive out of order: "a東京b" becomes key a, one commit of 東京,
    // key b.
    auto commit = [&] {
        if (pending.isEmpty())
            return;
        QInputMethodEvent e;
        e.setCommitString(pending);
        QApplication::sendEvent(field, &e);
        pending.clear();
    };
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            commit();
            QTest::keyClicks(field, QString(c));
        } else {
            pending += c;
        }
    }
    // A run at the end of the text has no ASCII character after it to send it, so without this
    // call trailing Japanese text would be lost.
    commit();
}

// Key events and focus checks depend on the window being active, so this waits for the activation.
// It returns false when the wait times out; callers wrap it in QVERIFY to stop there.
bool showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Does nothing unless the environment variable names a directory. The result of the save is not
// looked at, so a picture that can't be written does not fail a test.
void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + u".png"_s));
}

// Returns the first column of each row as text, in query order. It reads through a connection from
// the TestDb and not through the program's SQLC_DB, so the checks look at what reached the
// database, not at the dialogs' data sets.
QStringList codesOf(const TestDb& db, const QString& sqlText)
{
    auto c = db.connect();
    sql::Query q(*c, sqlText);
    q.open();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

}  // namespace

// Each test function, and each data row of one, gets new databases, data modules and an empty
// message recorder from init(). The dialogs are built without being handed these modules; they are
// published through the global DM_ pointers, which cleanup() clears again.
class tst_Maintenance : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    std::unique_ptr<TestDb> db, zipDb;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_list> lists;
    std::unique_ptr<TDM_db_delete> del;
    std::unique_ptr<TDM_db_import> imp;
    // Collects the message boxes instead of leaving them for a user, and gives the reply set by
    // answer(). The texts add up until clear(), so the tests clear them between steps to compare
    // each step's messages alone.
    std::unique_ptr<Msg::Recorder> boxes;

    void exec(const QString& sqlText, const QVariantMap& params = {})
    {
        auto c = db->connect();
        sql::Query q(*c, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec();
    }
    // Writes the text as Shift-JIS and then the tail bytes unconverted, so that a test can add
    // bytes which no encoded text would contain. An existing file of that name is overwritten. The
    // file is closed when the function returns, so the path can be read at once; it is empty if
    // the file could not be opened.
    QString writeSjis(const QString& name, const QString& text, const QByteArray& tail = {})
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        QStringEncoder enc("windows-31j");
        f.write(enc.encode(text));
        f.write(tail);
        return path;
    }

private slots:
    // The user's settings paths are moved into the temporary directory before init() first opens
    // and clears the settings. In the other order the clear would work on the settings of whoever
    // runs the tests.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    void init()
    {
        // The dialogs store values such as the page address and the last import file. Clearing
        // them keeps one test's values from becoming another's defaults.
        Settings::open()->clear();
        settings.GRIDPass = dir.filePath(u"grids"_s);
        ScreenContext::setSettings(&settings);
        // The list windows' commands reach the two dialogs through these registered functions,
        // which is why the tests can trigger an action and then find the dialog open.
        ScreenContext::setCodeUpdate(&TF_code_update::run);
        ScreenContext::setImportRecords(&TF_import::run);
        db = std::make_unique<TestDb>();
        zipDb = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(db->isValid() && zipDb->isValid());
        dm = std::make_unique<TDM_db_m>();
        // The main module comes first and is connected before the rest, because the lookup, list,
        // delete and import modules all work on its SQLC_DB.
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        QVERIFY_DB(dm->SQLC_DB.connect());
        dm->SQLC_ZIP.setParams(zipDb->params());
        QVERIFY_DB(dm->SQLC_ZIP.connect());
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        QVERIFY(lookup->Master_Open());
        lists = std::make_unique<TDM_db_list>(&dm->SQLC_DB);
        DM_db_list = lists.get();
        del = std::make_unique<TDM_db_delete>(&dm->SQLC_DB);
        DM_db_delete = del.get();
        imp = std::make_unique<TDM_db_import>(&dm->SQLC_DB);
        DM_db_import = imp.get();
        boxes = std::make_unique<Msg::Recorder>();
    }
    // Takes things down in the reverse order of init(). The global pointers are cleared first so
    // that none points to a destroyed module. The modules that hold a pointer to SQLC_DB go before
    // dm, which owns it, and dm goes before the databases it is connected to.
    void cleanup()
    {
        boxes.reset();
        DM_db_import = nullptr;
        DM_db_delete = nullptr;
        DM_db_list = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        imp.reset();
        del.reset();
        lists.reset();
        lookup.reset();
        dm.reset();
        zipDb.reset();
        db.reset();
        ScreenContext::reset();
        // These functions are static and outlive a test, while the replacements set by the tests
        // capture local variables or the test object. They are therefore put back here; a file
        // chooser then returns an empty path, as if cancelled, and opens no real dialog.
        TF_zip_update::openUrl() = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
        TF_zip_update::chooseFile() = [](QWidget*, const QString&) { return QString(); };
        TF_import::chooseFile() = [](QWidget*, const QString&, const QString&) { return QString(); };
    }

    void codeWidthFromAListWindow();
    void codeWidthRefusals();
    void deletionOfOldData();
    void deletionFailureKeepsTheDialogOpen();
    void postalCodeUpdate();
    void postalPageOpensOnlyWebAddresses_data();
    void postalPageOpensOnlyWebAddresses();
    void importFromAListWindow();
    void importLinksByHandAndRefuses();
    void importFileNotShiftJis();
};

void tst_Maintenance::codeWidthFromAListWindow()
{
    for (const auto& [i, code] : {std::pair{1, "1"}, std::pair{2, "12"}})
        exec(u"INSERT INTO T_C_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES (:I, :C, 'x')"_s,
             {{u"I"_s, TDM_db_m::formatId(i)}, {u"C"_s, QString::fromLatin1(code)}});
    TF_c_syozoku window;
    // The window lives on the stack, so it must not delete itself when it is closed.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(showActive(&window));
    QTRY_VERIFY(window.list().isActive());
    QVERIFY(window.A_CD_FORMAT->isEnabled());
    QCOMPARE(window.A_CD_FORMAT->text(), u"CodeNoの桁数変更"_s);

    bool seen = false;
    // The handler is registered before the trigger, because trigger() does not return until the
    // modal dialog is closed. A failed check inside the lambda leaves just the lambda, and if no
    // dialog opened it would not run at all; the flag seen catches that second case.
    whenModal<TF_code_update>([&](TF_code_update* d) {
        seen = true;
        QCOMPARE(d->windowTitle(), u"CodeNoの桁数変更"_s);
        QCOMPARE(d->TableName, u"T_C_SYOZOKU"_s);
        QCOMPARE(d->E_KETA->value(), 1);
        type(d->E_KETA, u"3"_s);
        shoot(d, u"code_update"_s);
        // The first Return moves from the number field to the button, and the second one presses
        // it.
        QTest::keyClick(d->E_KETA, Qt::Key_Return);  // to OK
        QCOMPARE(QApplication::focusWidget(), d->Button1);
        QTest::keyClick(d->Button1, Qt::Key_Return);
    });
    window.A_CD_FORMAT->trigger();
    QVERIFY(seen);
    QCOMPARE(boxes->texts(), QStringList());
    // Shorter codes are filled with zeros on the left: at width 3, 1 becomes 001 and 12 becomes
    // 012.
    QCOMPARE(codesOf(*db, u"SELECT SYOZOKU_CD FROM T_C_SYOZOKU ORDER BY SYOZOKU_ID"_s), (QStringList{u"001"_s, u"012"_s}));
    QCOMPARE(window.list().fieldByName(u"SYOZOKU_CD"_s).asString().size(), 3);  // the list shows the new codes
}

void tst_Maintenance::codeWidthRefusals()
{
    // At width 3 the code 0012 loses a leading zero and becomes 012, which the second record
    // already has. The third code would become 007 without conflict, so finding it still as 7
    // shows that no part of the change was stored.
    for (const auto& [i, code] : {std::pair{1, "0012"}, std::pair{2, "012"}, std::pair{3, "7"}})
        exec(u"INSERT INTO T_C_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES (:I, :C, 'x')"_s,
             {{u"I"_s, TDM_db_m::formatId(i)}, {u"C"_s, QString::fromLatin1(code)}});
    TF_code_update d;
    // Without a list window to start the dialog, the test itself names the table and its id and
    // code fields.
    d.IdField = u"SYOZOKU_ID"_s;
    d.CdField = u"SYOZOKU_CD"_s;
    d.TableName = u"T_C_SYOZOKU"_s;
    QVERIFY(showActive(&d));
    d.E_KETA->setValue(3);
    d.Button1->click();
    // Two codes would become 012: nothing changes and the dialog stays.
    QCOMPARE(boxes->texts(), QStringList{TF_code_update::duplicateText()});
    QCOMPARE(boxes->last().icon, Msg::Icon::Critical);
    QVERIFY(d.isVisible());
    QVERIFY(!d.COMMIT_FLG);
    QCOMPARE(codesOf(*db, u"SELECT SYOZOKU_CD FROM T_C_SYOZOKU ORDER BY SYOZOKU_ID"_s), (QStringList{u"0012"_s, u"012"_s, u"7"_s}));

    boxes->clear();
    // The clash between 0012 and 012 is still there, but now the other message is expected: codes
    // that are not numbers are reported ahead of duplicates, and with a warning icon instead of a
    // critical one.
    exec(u"UPDATE T_C_SYOZOKU SET SYOZOKU_CD = 'A1' WHERE SYOZOKU_ID = '0000000003'"_s);
    d.Button1->click();
    QCOMPARE(boxes->texts(), QStringList{TF_code_update::notNumericText()});
    QCOMPARE(boxes->last().icon, Msg::Icon::Warning);

    // Leaving by the second button closes the dialog with COMMIT_FLG still false, the flag that
    // tells of a change made.
    d.Button2->setFocus();
    QTest::keyClick(d.Button2, Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QVERIFY(!d.COMMIT_FLG);
}

void tst_Maintenance::deletionOfOldData()
{
    // The vendor starts with an opening balance of 100. Of the two slips of 50, the one from 2010
    // lies before the cut-off date of 2011/03/31 and the one from 2012 after it.
    exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG, KAISHI_ZANDAKA) VALUES ('0000000101', 'V1', '0', 100)"_s);
    for (const auto& [id, date] : {std::pair{"0000000001", QDate(2010, 3, 1)}, std::pair{"0000000002", QDate(2012, 3, 1)}})
        exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, DENPYO_DATE, DENPYO_Y, DENPYO_M, KOJI_ID, NIPPO_FLG, "
             "KINGAKU_KOMI) VALUES (:ID, :ID, '0000000101', :D, :Y, :M, '0000000000', '0', 50)"_s,
             {{u"ID"_s, QString::fromLatin1(id)}, {u"D"_s, date}, {u"Y"_s, date.year()}, {u"M"_s, date.month()}});

    exec(u"UPDATE T_KAISYA SET KISYU = '2015-04-01', KIMATSU = '2016-03-31'"_s);
    // The company row was changed over another connection after init() had opened the lookup
    // tables, so the lookup has to be read again before the dialog takes its default date from it.
    lookup->refreshLookup(u"CDS_T_KAISYA"_s);

    TF_data_del d;
    QVERIFY(showActive(&d));
    // The company's fiscal end five years back.
    QCOMPARE(d.E_E_DATE->text(), u"2011/03/31"_s);
    QCOMPARE(d.windowTitle(), u"データ削除"_s);
    shoot(&d, u"data_del"_s);

    d.BitBtn2->click();
    QCOMPARE(boxes->texts(), QStringList{u"削除するデータを選択して下さい。"_s});
    boxes->clear();

    d.CB_GENKA->setFocus();
    QTest::keyClick(d.CB_GENKA, Qt::Key_Space);
    QVERIFY(d.CB_GENKA->isChecked());
    // February 30 does not exist. The date is checked before the question is asked, so the error
    // is the one message, and the focus returns to the date field for correction.
    type(d.E_E_DATE, u"2011/02/30"_s);
    d.BitBtn2->click();
    QCOMPARE(boxes->texts(), QStringList{u"日付として認識できません。"_s});
    QCOMPARE(QApplication::focusWidget(), d.E_E_DATE);
    boxes->clear();

    // Month and day are accepted without a leading zero. The reply has to be set before the click,
    // since the question comes up while click() is still running. After No, both slips must still
    // be there.
    type(d.E_E_DATE, u"2011/3/31"_s);
    boxes->answer(QMessageBox::No);
    d.BitBtn2->click();
    QCOMPARE(boxes->texts(), QStringList{u"データを削除します。よろしいですか？"_s});
    QCOMPARE(codesOf(*db, u"SELECT COUNT(*) FROM T_DENPYO"_s), QStringList{u"2"_s});
    boxes->clear();

    // Enter on the run button runs it; the question is answered Yes.
    boxes->answer(QMessageBox::Yes);
    d.BitBtn2->setFocus();
    QTest::keyClick(d.BitBtn2, Qt::Key_Return);
    QCOMPARE(boxes->texts(), (QStringList{u"データを削除します。よろしいですか？"_s, u"データの削除が完了しました。"_s}));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(codesOf(*db, u"SELECT DENPYO_ID FROM T_DENPYO"_s), QStringList{u"0000000002"_s});
    // The balance of the deleted slip is carried into the vendor's opening balance, 100 + 50 =
    // 150, so that the vendor's later totals stay right.
    QCOMPARE(codesOf(*db, u"SELECT KAISHI_ZANDAKA FROM T_GYOSYA WHERE GYOSYA_ID = '0000000101'"_s), QStringList{u"150"_s});
    // RDB$INDICES is Firebird's own list of indexes, where 1 marks an index as switched off. None
    // may be left in that state after the deletion.
    QCOMPARE(codesOf(*db, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1"_s), QStringList{u"0"_s});
    QVERIFY(!F_progress);
}

void tst_Maintenance::deletionFailureKeepsTheDialogOpen()
{
    {
        // The trigger makes the database itself refuse the deletion, so the dialog meets a real
        // error during its run. The inner block ends this connection's use before the dialog
        // starts.
        auto c = db->connect();
        c->executeImmediate(u"CREATE EXCEPTION E_NO_DELETE 'deletion refused'"_s);
        c->executeImmediate(u"CREATE TRIGGER T_KES_MIDASHI_NO_DELETE FOR T_KES_MIDASHI BEFORE DELETE AS BEGIN EXCEPTION E_NO_DELETE; END"_s);
    }
    // A BEFORE DELETE trigger in Firebird fires per row, so there must be an old row to delete or
    // the exception would not be raised.
    exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE) VALUES ('0000000001', '0000000000', '2001-01-01')"_s);
    TF_data_del d;
    QVERIFY(showActive(&d));
    d.CB_GENKA->setChecked(true);
    boxes->answer(QMessageBox::Yes);
    d.BitBtn2->click();
    const QStringList texts = boxes->texts();
    // The three messages are the question, the database's own error and the dialog's closing
    // statement, in that order.
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts.at(1).contains(u"deletion refused"_s), qPrintable(texts.at(1)));
    QCOMPARE(texts.at(2), u"削除エラーが発生しました。データは削除できませんでした。"_s);
    QCOMPARE(boxes->last().icon, Msg::Icon::Critical);
    QVERIFY(d.isVisible());
    QVERIFY(d.isEnabled());
    QCOMPARE(codesOf(*db, u"SELECT COUNT(*) FROM T_KES_MIDASHI"_s), QStringList{u"1"_s});
}

void tst_Maintenance::postalCodeUpdate()
{
    // This window is created on the heap because it deletes itself when closed. The guard turns
    // null at that moment, and the check at the end waits for it since the deletion goes through
    // the event loop.
    auto* w = new TF_zip_update;
    QPointer<TF_zip_update> guard(w);
    QVERIFY(showActive(w));
    QCOMPARE(F_zip_update, w);
    QCOMPARE(w->E_URL->text(), TF_zip_update::defaultUrl());
    QVERIFY(w->minimumSize() == QSize(417, 416));
    shoot(w, u"zip_update"_s);

    w->B_EXEC->click();
    QCOMPARE(boxes->texts(), QStringList{u"読込むCSVファイルを指定してください。"_s});
    boxes->clear();

    const QString good = u"13101,\"102  \",\"1020072\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ｲｲﾀﾞﾊﾞｼ\",\"東京都\",\"千代田区\",\"飯田橋\",0,0,1,0,0,0\r\n"_s;
    type(w->E_CSV_PATH, writeSjis(u"bad.csv"_s, good + u"13101,\"102\"\r\n"_s));
    w->B_EXEC->click();
    QCOMPARE(boxes->texts(), QStringList{u"エラーが発生しました。\r\n\r\n2行目：　項目の数が足りません。"_s});
    QCOMPARE(codesOf(*zipDb, u"SELECT COUNT(*) FROM T_ZIP"_s), QStringList{u"13"_s});
    boxes->clear();

    TF_zip_update::chooseFile() = [this](QWidget*, const QString&) { return dir.filePath(u"KEN_ALL.CSV"_s); };
    // The same line twice gives two rows, so equal entries are not merged. The 13 earlier rows are
    // gone, which shows that a successful run replaces the table's content. The code 1020072 is
    // stored with a hyphen, as 102-0072.
    writeSjis(u"KEN_ALL.CSV"_s, good + good);
    // The progress dialog of the failed run was the active window; the offscreen platform gives the
    // activation back to no one, as a desktop would.
    QVERIFY(showActive(w));
    w->E_CSV_PATH->setFocus();
    QTest::keyClick(w->E_CSV_PATH, Qt::Key_F4);
    QCOMPARE(w->E_CSV_PATH->text(), dir.filePath(u"KEN_ALL.CSV"_s));
    w->B_EXEC->click();
    QCOMPARE(boxes->texts(), QStringList{u"データ読み込みが完了しました。"_s});
    QCOMPARE(codesOf(*zipDb, u"SELECT ZIPCODE || TYOUIKI FROM T_ZIP"_s), (QStringList{u"102-0072飯田橋"_s, u"102-0072飯田橋"_s}));
    QVERIFY(w->isEnabled());
    QVERIFY(!F_progress);

    w->close();
    QTRY_VERIFY(!guard);
    QVERIFY(!F_zip_update);
}

void tst_Maintenance::postalPageOpensOnlyWebAddresses_data()
{
    // An address opens when its scheme is http or https and it names a host. The last row has a
    // permitted scheme but no host and is refused as well.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << u"https://www.post.japanpost.jp/zipcode/dl/kogaki-zip.html"_s << true;
    QTest::newRow("http") << u"http://example.jp/zip"_s << true;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("program path") << u"/usr/bin/xterm"_s << false;
    QTest::newRow("other scheme") << u"javascript:alert(1)"_s << false;
    QTest::newRow("no host") << u"https://"_s << false;
}

void tst_Maintenance::postalPageOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QList<QUrl> opened;
    // Records the address instead of starting a browser; returning true reports the page as
    // opened. A refused address must not get here and shows one message box instead.
    TF_zip_update::openUrl() = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    TF_zip_update w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(showActive(&w));
    type(w.E_URL, address);
    w.B_URL_OPEN->click();
    QCOMPARE(opened.size(), opens ? 1 : 0);
    QCOMPARE(boxes->texts().size(), opens ? 0 : 1);
    if (opens)
        QCOMPARE(opened.first().toString(), address);

    // The address is kept as typed; an empty one brings the built-in page back next time.
    boxes->clear();
    w.B_URL_SAVE->click();
    QCOMPARE(boxes->texts(), QStringList{u"URLを保存しました。"_s});
    QCOMPARE(ProgramSettings::readZIPURL(), address);
    type(w.E_URL, QString());
    w.B_URL_SAVE->click();
    // The constructor already fills the address field, so this second window can be checked
    // without being shown.
    TF_zip_update again;
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(again.E_URL->text(), TF_zip_update::defaultUrl());
}

void tst_Maintenance::importFromAListWindow()
{
    exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S) VALUES ('0000000004', 'OLD', '既存', '既存')"_s);
    // The file holds a heading line and two records. メモ matches no customer field. The second
    // record has a closing day of 32, which no month has, and an empty balance.
    const QString file = writeSjis(u"customers.csv"_s, u"CodeNo,顧客名,締め日,開始残高,メモ\r\n"
                                                       "c01,山田建設,末日,\"\\1,234,567\",x\r\n"
                                                       "c02,川田工務店,32,,y\r\n"_s);
    TF_import::chooseFile() = [file](QWidget*, const QString&, const QString&) { return file; };

    // The window is declared here by hand. The import kind 顧客 passes from its commands to the
    // dialog, where it appears in the title.
    ListWindow::Declaration decl;
    decl.form = u"F_custmor"_s;
    decl.caption = u"顧客"_s;
    decl.menuCaption = u"顧客(&A)"_s;
    decl.dataset = DM_db_m->CDS_Q_CUSTMOR;
    decl.keyField = u"CUST_ID"_s;
    decl.codeField = u"CUST_CD"_s;
    decl.nameField = u"CUST_NAME_S"_s;
    decl.columns = {{.fieldName = u"CUST_CD"_s, .caption = u"CodeNo"_s}, {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s}};
    decl.actions = ListWindow::MasterSet;
    decl.commands.importKind = u"顧客"_s;
    ListWindow window(nullptr, decl);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(showActive(&window));
    QTRY_COMPARE(window.list().recordCount(), 1);
    QVERIFY(window.A_IMPORT->isEnabled() && window.A_IMPORT->isVisible());
    QCOMPARE(window.A_IMPORT->text(), u"インポート"_s);

    bool seen = false;
    whenModal<TF_import>([&](TF_import* d) {
        seen = true;
        QCOMPARE(d->windowTitle(), u"顧客のインポート"_s);
        QCOMPARE(QApplication::focusWidget(), d->E_FILE);
        QTest::keyClick(d->E_FILE, Qt::Key_F4);  // the file dialog, answered by the test
        QCOMPARE(d->L_REC_COUNT->text(), u"2"_s);
        // This data set has one record for each column of the CSV file. Columns whose heading
        // equals a field's caption are linked as soon as the file is read; メモ finds no partner and
        // stays without a link.
        ClientDataSet& map = *DM_db_import->CDS_IMPORT_COLUMN;
        QStringList links;
        for (map.first(); !map.eof(); map.next())
            links << map.fieldByName(u"CSV_STR"_s).asString() + u'=' + map.fieldByName(u"COL_CAPTION"_s).asString();
        // The loop left the data set at its end, so it is put back on the first column before the
        // dialog goes on using it.
        map.first();
        QCOMPARE(links, (QStringList{u"CodeNo=CodeNo"_s, u"顧客名=顧客名"_s, u"締め日=締め日"_s, u"開始残高=開始残高"_s, u"メモ="_s}));
        shoot(d, u"import"_s);
        d->Button1->setFocus();
        QTest::keyClick(d->Button1, Qt::Key_Return);
    });
    window.A_IMPORT->trigger();
    QVERIFY(seen);
    QCOMPARE(boxes->texts(), QStringList());
    // New ids continue after the highest one present, 4, giving 5 and 6. The code c01 is stored as
    // C01, the quoted amount loses its sign and commas to become 1234567, and the closing day 32
    // is stored as null, shown here as a dash.
    QCOMPARE(codesOf(*db, u"SELECT CUST_ID || ':' || CUST_CD || ':' || COALESCE(SHIMEBI, '-') || ':' || COALESCE(CAST(KAISHI_ZANDAKA AS INTEGER), 0) "
                          "FROM T_CUSTMOR ORDER BY CUST_ID"_s),
             (QStringList{u"0000000004:OLD:-:0"_s, u"0000000005:C01:末日:1234567"_s, u"0000000006:C02:-:0"_s}));
    QCOMPARE(window.list().recordCount(), 3);  // the list read again
    // The file name and its directory are remembered as separate values, next to the choice that
    // the first line holds headings.
    const auto s = Settings::open();
    QCOMPARE(s->value(u"F_import/FileName"_s).toString(), u"customers.csv"_s);
    QCOMPARE(s->value(u"F_import/InitialDir"_s).toString(), dir.path());
    QCOMPARE(s->value(u"F_import/TITLE"_s).toString(), u"TITLE"_s);
}

void tst_Maintenance::importLinksByHandAndRefuses()
{
    TF_import d;
    d.ImportKubun = u"仕入先"_s;
    QVERIFY(showActive(&d));
    QCOMPARE(d.windowTitle(), u"仕入先のインポート"_s);
    d.Button1->click();
    QCOMPARE(boxes->texts(), QStringList{u"読み込むテキストファイルを選択してください。"_s});
    boxes->clear();

    // Neither heading equals a vendor field's caption, so no column is linked on opening and the
    // import is refused until the user links them.
    QVERIFY(d.openFile(writeSjis(u"vendors.csv"_s, u"コード,会社名\r\nG1,東商事\r\nG1,西商事\r\n"_s)));
    d.Button1->click();
    QCOMPARE(boxes->texts(), QStringList{u"読込む項目の関連付けを行ってください。"_s});
    boxes->clear();

    // Enter in the grid opens the picker; Enter there links the current field.
    ClientDataSet& map = *DM_db_import->CDS_IMPORT_COLUMN;
    // The picker links the current record of the column list, here the second one, 会社名. The
    // position must be set before Return is pressed in the grid.
    map.setRecNo(2);
    bool picked = false;
    whenModal<TF_column_list>([&](TF_column_list* p) {
        picked = true;
        QCOMPARE(p->windowTitle(), u"項目リスト"_s);
        QCOMPARE(p->TableName, u"仕入先"_s);
        QVERIFY(!p->ToolBar1->isVisible());
        // Moving the list to the wanted field stands for the user's selection; Return in the
        // picker then takes the current row.
        QVERIFY(DM_db_import->CDS_COLUMN_LIST->locate(u"COL_NAME"_s, {u"GYOSYA_NAME"_s}));
        shoot(p, u"column_list"_s);
        QTest::keyClick(p->RxDBGrid1, Qt::Key_Return);
    });
    d.RxDBGrid1->setFocus();
    QTest::keyClick(d.RxDBGrid1, Qt::Key_Return);
    QVERIFY(picked);
    QCOMPARE(map.fieldByName(u"COL_CAPTION"_s).asString(), u"仕入先名"_s);

    // One link is enough to pass the first check, but the code must be linked too, so the import
    // is still refused.
    d.Button1->click();
    QCOMPARE(boxes->texts(), QStringList{u"CodeNoの関連付けを行ってください。"_s});
    boxes->clear();

    // Delete removes the link again.
    QTest::keyClick(d.RxDBGrid1, Qt::Key_Delete);
    QVERIFY(map.fieldByName(u"COL_ID"_s).isNull());

    whenModal<TF_column_list>([&](TF_column_list* p) {
        QVERIFY(DM_db_import->CDS_COLUMN_LIST->locate(u"COL_NAME"_s, {u"GYOSYA_CD"_s}));
        QTest::keyClick(p->RxDBGrid1, Qt::Key_Return);
    });
    map.setRecNo(1);
    QTest::keyClick(d.RxDBGrid1, Qt::Key_Return);
    QCOMPARE(map.fieldByName(u"COL_NAME"_s).asString(), u"GYOSYA_CD"_s);

    // The second line repeats the code: nothing is kept, the dialog stays with its links.
    d.Button1->click();
    QCOMPARE(boxes->texts(), (QStringList{u"No： G1 はすでに登録されています。"_s,
                                          u"ファイルの3行目　CodeNoのデータを読込めません。\r\n\r\nデータ：　G1"_s}));
    QVERIFY(d.isVisible());
    QVERIFY(!d.COMMIT_FLG);
    QCOMPARE(codesOf(*db, u"SELECT COUNT(*) FROM T_GYOSYA"_s), QStringList{u"1"_s});

    // データ: the first line becomes the labels and a record; the links are gone.
    d.RB_DATA->click();
    // The heading line now counts as data, which makes three records out of two.
    QCOMPARE(d.L_REC_COUNT->text(), u"3"_s);
    QCOMPARE(map.fieldByName(u"CSV_STR"_s).asString(), u"コード"_s);
    QVERIFY(map.fieldByName(u"COL_ID"_s).isNull());
}

void tst_Maintenance::importFileNotShiftJis()
{
    TF_import d;
    d.ImportKubun = u"顧客"_s;
    QVERIFY(showActive(&d));
    // A good file is read first so that the following failure has something to clear: the column
    // list and the record count must not keep values of the earlier file.
    QVERIFY(d.openFile(writeSjis(u"good.csv"_s, u"CodeNo\r\nA1\r\n"_s)));
    QCOMPARE(d.L_REC_COUNT->text(), u"1"_s);
    // A file with a byte that is no Shift-JIS on line 3 shows nothing to import.
    QVERIFY(!d.openFile(writeSjis(u"bad.csv"_s, u"CodeNo\r\nA1\r\n"_s, QByteArray("A\x80\r\n"))));
    QCOMPARE(boxes->texts(), QStringList{u"ファイルの3行目のデータを読み込めません。\r\n\r\nShift-JISとして読み込めない文字があります。"_s});
    QVERIFY(DM_db_import->CDS_IMPORT_COLUMN->isEmpty());
    QCOMPARE(d.L_REC_COUNT->text(), QString());
    boxes->clear();
    // After the failed reading the dialog behaves as if no file had been chosen, and does not fall
    // back on the good one.
    d.Button1->click();
    QCOMPARE(boxes->texts(), QStringList{u"読み込むテキストファイルを選択してください。"_s});
}

// The test class is defined in a .cpp file, so the code that moc generates for its Q_OBJECT has to
// be included at the end, after the class is complete.
VELNA_TEST_MAIN(tst_Maintenance)
#include "tst_maintenance.moc"
