// Customers through their list, dialog, window and condition dialog: the reserved row of a new
// customer, the postal fill, the kana tabs, the usage checks before deletion, the conditions turned
// into bound SQL, the automatic code, literal search texts, a failed save that keeps the dialog open,
// and the mail address handed to the desktop as an encoded URL.
#include "MasterTestUtil.h"

#include <Relations.h>
#include <controls/ConditionDialog.h>
#include <controls/Fzip.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ShellServices.h>
#include <controls/KanaTabs.h>
#include <data/PartnerLists.h>
#include <masters/Fcust_list.h>
#include <masters/Fcustmor.h>
#include <masters/Fcustmor_sql.h>
#include <masters/Fcustmor_sub.h>
#include <masters/PartnerCommon.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;
using PartnerLists::Partner;

// Stands in for the desktop's mail program. QDesktopServices finds the slot by its name through
// the meta-object system, so the class needs Q_OBJECT and the slot has to take a single QUrl.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so comparing the whole list also proves that there was exactly one
    // call.
    QList<QUrl> urls;
public slots:
    // setUrlHandler is given this name as the string "open"; after a rename the code would still
    // compile, but the handler would no longer be found at run time.
    void open(const QUrl& url) { urls << url; }
};

// Qt Test runs the private slots as tests, with init() before and cleanup() after each of them and
// each data row, so no customer carries over from one to the next. A slot ending in _data supplies
// the rows for the slot of the same name. The helpers stand outside the slots section, otherwise
// they would be run as tests themselves.
class tst_Customers : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;
    // Filled by the tests that bring their own postal rows and null in the others. It is a member
    // because the database must outlive the helper that creates it.
    std::unique_ptr<TestDb> zip;

    // code, short name, reading (and the formal name = short name)
    void customers(const QList<QStringList>& rows)
    {
        // The table is emptied first, so a call replaces the customers of an earlier call, and
        // customers({}) leaves none.
        env->exec(u"DELETE FROM T_CUSTMOR"_s);
        // Row 0 gets id(1), row 1 gets id(2) and so on, which is how the tests address a customer
        // afterwards. The code must be given; a missing name or reading becomes an empty text
        // through value(). {"01", "山田", "やまだ"} is stored with 山田 in both name columns.
        for (int i = 0; i < rows.size(); ++i)
            env->exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S, CUST_NAME_KANA) "
                      "VALUES (:I, :C, :N, :N, :K)"_s,
                      {{u"I"_s, id(i + 1)}, {u"C"_s, rows[i][0]}, {u"N"_s, rows[i].value(1)}, {u"K"_s, rows[i].value(2)}});
        // The rows were written by plain SQL, past the datasets, so the customer lookup has to be
        // read again to know them.
        env->lookup->refreshLookup(u"CDS_T_CUSTMOR"_s);
    }
    // Asks the table itself, not a dataset on screen, so the tests see what a dialog really
    // inserted or deleted.
    int customerRows() const { return env->value(u"SELECT COUNT(*) FROM T_CUSTMOR"_s).toInt(); }
    // The dataset behind the list dialog; window() is its counterpart for the customer window.
    // Both are reached through env, so a reference must not be used after cleanup().
    ClientDataSet& list() const { return *env->lists->CDS_CUST_LIST; }
    ClientDataSet& window() const { return *env->dm->CDS_Q_CUSTMOR; }
    // Saves a picture of the widget when a folder is named in the environment and does nothing
    // otherwise, so a usual run writes no files. The folder must already exist, as saving does not
    // create it.
    static void screenshot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // Lets pending layout and paint events run first, so that the picture shows the widget in
        // its present state.
        QCoreApplication::processEvents();
        // A failed QVERIFY is recorded and returns from this helper alone; the calling test goes
        // on to its next step.
        QVERIFY(w->grab().save(QDir(folder).filePath(name)));
    }
    // Returns null when the window does not become active or its query does not open in time.
    // QVERIFY cannot be used in a function that returns a value, so the callers check the pointer
    // instead.
    std::unique_ptr<TF_custmor> openWindow()
    {
        auto w = std::make_unique<TF_custmor>();
        w->resize(1100, 560);
        if (!showActive(w.get()))
            return nullptr;
        // qWaitFor keeps the event loop running while it polls, so a query that is opened only
        // after the window is shown still gets its turn.
        if (!QTest::qWaitFor([&] { return window().isActive(); }))
            return nullptr;
        return w;
    }

    // The postal dictionary the customer dialog reads: a copy of the one the build filled from Japan
    // Post's data when there is one, else the few rows of the tests' own with 100-0001 added.
    bool usePostalDictionary()
    {
        const QString built = QDir(QCoreApplication::applicationDirPath()).filePath(u"data/ZIP/ZIP.FDB"_s);
        const QString copy = env->dir.filePath(u"ZIP.FDB"_s);
        bool filled = false;
        // The tests work on a copy, which leaves the build's database untouched. If the file is
        // missing or cannot be copied, filled stays false and the tests' own rows are used.
        if (QFile::exists(built) && QFile::copy(built, copy)) {
            // QFile::copy takes over the permissions of its source, so the copy of a read-only
            // file would be read-only too; the database is opened for use and needs write access.
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
            sql::Connection c(TestDb::paramsFor(copy));
            c.connect();
            sql::Query q(c, u"SELECT COUNT(*) FROM T_ZIP"_s);
            q.open();
            // A mere table is not enough: with 100000 rows or fewer the dictionary counts as not
            // filled. The query and its connection end with this block, before SQLC_ZIP connects
            // to the same file.
            filled = q.next() && q.value(0).toInt() > 100000;
        }
        if (filled) {
            env->dm->SQLC_ZIP.setParams(TestDb::paramsFor(copy));
        } else {
            // Held in the member rather than in a local variable, because SQLC_ZIP stays connected
            // to this database after the function has returned.
            zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
            auto c = zip->connect();
            sql::Query(*c, u"INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) VALUES ('100-0001', '東京都', '千代田区', '千代田')"_s).exec();
            env->dm->SQLC_ZIP.setParams(zip->params());
        }
        env->dm->SQLC_ZIP.connect();
        // The number of hits in the address search depends on the dictionary used, so the log says
        // which one it was.
        qInfo() << "postal dictionary:" << (filled ? "the one the build filled" : "the tests' own rows");
        return true;
    }

private slots:
    // Each test and each data row starts on a new Env. If it does not start, the failure is
    // recorded here and Qt Test does not run the test function.
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    void cleanup()
    {
        // env goes first: its SQLC_ZIP may still be connected to the database that zip holds, for
        // example after a failed check that returned before the test's own disconnect.
        env.reset();
        zip.reset();
    }

    // An existing customer opened from the window with F2 shows its category by code, not by id.
    void categoryShownByItsCodeWhenOpened()
    {
        // Inserted past the lookup, hence the refresh that follows; the dialog needs the category
        // there to turn the stored id into code and name.
        env->exec(u"INSERT INTO T_C_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES (:I, '02', '法人')"_s, {{u"I"_s, id(2)}});
        env->lookup->refreshLookup(u"CDS_T_C_SYOZOKU"_s);
        customers({{u"01"_s, u"山田"_s, u"やまだ"_s}});
        // Needs no WHERE, since customers() has just left a single row.
        env->exec(u"UPDATE T_CUSTMOR SET SYOZOKU_ID = :S"_s, {{u"S"_s, id(2)}});
        auto w = openWindow();
        QVERIFY(w);
        bool opened = false;
        QString code, name;
        // Arranged before the key press, because F2 returns only after the dialog has been closed.
        // The texts are copied out while it is open and compared afterwards in the test itself,
        // where a failed check ends the test.
        whenModal<TF_custmor_sub>([&](TF_custmor_sub* sub) {
            opened = true;
            code = sub->DBE_SYOZOKU->text();
            name = sub->DBE_SYOZOKU_NAME->text();
            screenshot(sub, u"custmor_sub_category.png"_s);
            press(sub->DBE_CD, Qt::Key_F12);
        });
        w->RxDBGrid1->setFocus();
        press(w->RxDBGrid1, Qt::Key_F2);
        QVERIFY(opened);
        QCOMPARE(code, u"02"_s);
        QCOMPARE(name, u"法人"_s);
    }

    // F1 inserts a row before the dialog appears, and F12 answered with Yes removes it again, so
    // the row count goes 0, 1, 0.
    void newCustomerCancelledLeavesNoRow()
    {
        customers({});
        TF_cust_list dlg;
        dlg.CUST_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);  // 中止してよろしいですか？
        bool shown = false;
        whenModal<TF_custmor_sub>([&](TF_custmor_sub* sub) {
            shown = true;
            // The reserved row exists while the dialog is open; its code is not shown.
            QCOMPARE(customerRows(), 1);
            QCOMPARE(sub->DBE_CD->text(), QString());
            QCOMPARE(sub->DBC_KEISYO->currentText(), u"御中"_s);
            QCOMPARE(sub->DBC_TAX_HASU->currentText(), u"四捨五入"_s);
            QVERIFY(!sub->A_INSERT->isEnabled());  // no projects before it is registered
            press(sub->DBE_CD, Qt::Key_F12);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        // The checks in the callback would be passed over silently if the dialog did not open; the
        // flag turns that into a failure.
        QVERIFY(shown);
        QCOMPARE(rec.texts(), QStringList{Msg::kCancelText});
        QCOMPARE(customerRows(), 0);
    }

    // Registers with F11 and then compares three places: the stored row, the search field of the
    // list and the listed codes. The code is typed as c01 and expected as C01, so the change to
    // capitals is covered too.
    void registeredCustomerIsListedByItsCode()
    {
        customers({});
        TF_cust_list dlg;
        dlg.CUST_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        Msg::Recorder rec;  // the day questions: Yes, register as it is
        whenModal<TF_custmor_sub>([&](TF_custmor_sub* sub) {
            type(sub->DBE_CD, u"c01"_s);
            type(sub->DBE_NAME_S, u"山田建設"_s);
            type(sub->DBE_NAME, u"株式会社山田建設"_s);
            press(sub->DBE_NAME, Qt::Key_F11);
        });
        press(dlg.RxDBGrid1, Qt::Key_F1);
        // In SQL, joining with || gives NULL as soon as one part is NULL, so this comparison also
        // proves that all four columns were filled, among them the title and the rounding that
        // were not typed.
        QCOMPARE(env->value(u"SELECT CUST_CD || '/' || CUST_NAME || '/' || KEISYO || '/' || TAX_HASU FROM T_CUSTMOR"_s).toString(),
                 u"C01/株式会社山田建設/御中/四捨五入"_s);
        QCOMPARE(dlg.E_ID->text(), u"C01"_s);
        // Retried for a while, since the list may be read again only after the dialog has closed.
        QTRY_COMPARE(columnOf(list(), u"CUST_CD"_s), QStringList{u"C01"_s});
        QCOMPARE(rec.texts().size(), 2);  // closing day, receipt day
    }

    // Uses a dictionary of its own with one added code, so the expected address does not depend on
    // what the build supplied. The customer also gets a project with a contract, whose amount must
    // appear among the dialog's projects.
    void postalCodeFillsTheAddress()
    {
        zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(zip->isValid());
        QVERIFY_DB({
            auto c = zip->connect();
            sql::Query(*c, u"INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) VALUES ('102-0072', '東京都', '千代田区', '飯田橋')"_s).exec();
        });
        QVERIFY_DB({
            env->dm->SQLC_ZIP.setParams(zip->params());
            env->dm->SQLC_ZIP.connect();
        });
        customers({{u"01"_s, u"山田"_s, u"やまだ"_s}});
        env->exec(u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME_S, CUST_ID, KANSEI, KOKI_S, KOKI_E, KOJI_BIKOU) "
                  "VALUES ('0000000101', '101', '山田邸新築工事', :C, '未成', '2015-04-01', '2015-09-30', '木造二階建')"_s,
                  {{u"C"_s, id(1)}});
        // The contract hangs on the project and the project on the customer, so K_MONEY arrives in
        // CDS_CUST_KOJI through two steps. The amounts agree with each other: 12500000 plus
        // 1000000 tax is 13500000.
        env->exec(u"INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_MONEY, TAX, K_MONEY_KOMI) VALUES ('0000000201', '1', '0000000101', 12500000, 1000000, 13500000)"_s);
        TF_custmor_sub sub;
        // The dialog is opened here without the list or the window, so the test itself has to give
        // it the id, the code and the change mode, and must do so before showing it.
        sub.KEY_ID = id(1);
        sub.KEY_CD = u"01"_s;
        sub.P_KUBUN->setChange();
        QVERIFY(showActive(&sub));
        type(sub.DBE_YUBIN, u"102-0072"_s);
        press(sub.DBE_YUBIN, Qt::Key_Return);  // leaving the field hands the code over
        QCOMPARE(sub.DBE_AD1->text(), u"東京都"_s);
        QCOMPARE(sub.DBE_AD2->text(), u"千代田区"_s);
        QCOMPARE(sub.DBE_AD3->text(), u"飯田橋"_s);
        QCOMPARE(columnOf(*env->dm->CDS_CUST_KOJI, u"K_MONEY"_s), QStringList{u"12500000"_s});
        screenshot(&sub, u"custmor_sub.png"_s);
        Msg::Recorder rec;
        // The address has been changed, so F12 asks before dropping it; the answer has to be
        // waiting before the key is pressed, as the question blocks.
        rec.answer(QMessageBox::Yes);
        press(sub.DBE_AD4, Qt::Key_F12);
        env->dm->SQLC_ZIP.disconnect();
    }

    // By keys in the customer dialog: a code typed without hyphen is shown with one and fills the
    // address on Enter; a part of a code on Enter, or F4, opens the address search with it, whose
    // hits are listed for the choice.
    void postalCodeLookedUpByKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");     // in 〒 after typing
        QTest::addColumn<Qt::Key>("key");       // Enter or F4
        QTest::addColumn<QString>("searched");  // in the search's 〒; empty: no search opens
        // The hyphen goes in after the third digit: 1000001 is shown as 100-0001. The code is then
        // complete and Enter fills the address without a search.
        QTest::newRow("whole code without hyphen, Enter") << u"1000001"_s << u"100-0001"_s << Qt::Key_Return << QString();
        QTest::newRow("whole code, Enter") << u"100-0001"_s << u"100-0001"_s << Qt::Key_Return << QString();
        // Six digits are shown as 100-000. That is no whole code, so Enter opens the search with
        // it instead of filling the address.
        QTest::newRow("part of a code, Enter") << u"100000"_s << u"100-000"_s << Qt::Key_Return << u"100-000"_s;
        // F4 opens the search even for a whole code, so here the code is expected in the search
        // field although Enter would have filled the address at once.
        QTest::newRow("whole code, F4") << u"1000001"_s << u"100-0001"_s << Qt::Key_F4 << u"100-0001"_s;
    }
    void postalCodeLookedUpByKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(Qt::Key, key);
        QFETCH(QString, searched);
        QVERIFY(usePostalDictionary());
        ShellServices shell(env->settings);
        // ScreenContext is handed the address of a local object, which is why it is set back to
        // null at the end of the test, before shell goes out of scope.
        ScreenContext::setShell(&shell);
        customers({{u"01"_s, u"山田"_s, u"やまだ"_s}});
        TF_custmor_sub sub;
        sub.KEY_ID = id(1);
        sub.KEY_CD = u"01"_s;
        sub.P_KUBUN->setChange();
        QVERIFY(showActive(&sub));
        type(sub.DBE_YUBIN, typed);
        QCOMPARE(sub.DBE_YUBIN->text(), shown);
        // Stays empty when no search opens, which is what the rows with an empty "searched"
        // expect; one comparison after the key press therefore serves both cases.
        QString inSearch;
        int listed = -1;
        if (!searched.isEmpty()) {
            whenModal<TF_zip>([&](TF_zip* dlg) {
                // The hits of the carried code are listed; Enter takes the one of 千代田.
                QTRY_VERIFY(dlg->RxDBGrid1->hasFocus());
                inSearch = dlg->E_ZIP->text();
                listed = dlg->RxDBGrid1->model()->rowCount();
                if (QTest::currentDataTag() == QByteArray("part of a code, Enter"))
                    screenshot(dlg, u"zip_search.png"_s);
                ClientDataSet& hits = *env->dm->CDS_Q_ZIP;
                // Moves down until the current record is 100-0001. If it is the first hit, no key
                // is sent; if it is not among the hits, the loop ends after as many steps as there
                // are rows, and the address checks fail rather than the test hanging.
                for (int i = 0; i < listed && hits.fieldByName(u"ZIPCODE"_s).asString() != u"100-0001"_s; ++i)
                    QTest::keyClick(dlg->RxDBGrid1, Qt::Key_Down);
                QTest::keyClick(dlg->RxDBGrid1, Qt::Key_Return);
            });
        }
        press(sub.DBE_YUBIN, key);
        QCOMPARE(inSearch, searched);
        if (!searched.isEmpty())
            QVERIFY(listed >= 1);
        QTRY_COMPARE(sub.DBE_YUBIN->text(), u"100-0001"_s);
        QCOMPARE(sub.DBE_AD1->text(), u"東京都"_s);
        QCOMPARE(sub.DBE_AD2->text(), u"千代田区"_s);
        QCOMPARE(sub.DBE_AD3->text(), u"千代田"_s);
        // The field of the record is checked besides the edit control, because the record is what
        // a save would write: it must hold the code with its hyphen.
        QCOMPARE(env->dm->CDS_CUSTMOR->fieldByName(u"YUBIN"_s).asString(), u"100-0001"_s);
        if (QTest::currentDataTag() == QByteArray("whole code without hyphen, Enter"))
            screenshot(&sub, u"custmor_sub_postal.png"_s);
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        press(sub.DBE_AD4, Qt::Key_F12);
        ScreenContext::setShell(nullptr);
        env->dm->SQLC_ZIP.disconnect();
    }

    // Tab 2 is the か row. It takes in the voiced readings ごとう and ぎんこう as well, but not カタカナ,
    // which begins with the same sound in another script. The list dialog and the window have to
    // agree.
    void kanaTabLimitsTheReadings()
    {
        customers({{u"01"_s, u"阿部"_s, u"あべ"_s},
                   {u"02"_s, u"加藤"_s, u"かとう"_s},
                   {u"03"_s, u"後藤"_s, u"ごとう"_s},
                   {u"04"_s, u"銀行"_s, u"ぎんこう"_s},
                   {u"05"_s, u"小池"_s, u"こいけ"_s},
                   {u"06"_s, u"佐藤"_s, u"さとう"_s},
                   {u"07"_s, u"カタカナ"_s, u"カタカナ"_s},
                   {u"08"_s, u"小文字"_s, u"ゃま"_s},
                   {u"09"_s, u"英字"_s, u"ABC"_s}});
        // The expected order is that of the codes, not of the readings: ごとう comes before ぎんこう and
        // こいけ.
        const QStringList ka{u"02"_s, u"03"_s, u"04"_s, u"05"_s};
        TF_cust_list dlg;
        dlg.CUST_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.TC_KANA->setCurrentIndex(2);
        QCOMPARE(columnOf(list(), u"CUST_CD"_s), ka);
        dlg.close();

        auto w = openWindow();
        QVERIFY(w);
        // All nine are counted before the tab is changed, so the same number at the end shows that
        // tab 0 lifts the limit again.
        QCOMPARE(window().recordCount(), 9);
        w->TC_KANA->setCurrentIndex(2);
        QCOMPARE(columnOf(window(), u"CUST_CD"_s), ka);
        w->TC_KANA->setCurrentIndex(0);
        QCOMPARE(window().recordCount(), 9);  // small kana, katakana and letters only under 全
    }

    // A second customer dialog is refused before the right is tested, for new and change alike.
    void alreadyOpenBeforeRight_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("F1 new") << Qt::Key_F1;
        QTest::newRow("F2 change") << Qt::Key_F2;
    }
    void alreadyOpenBeforeRight()
    {
        QFETCH(Qt::Key, key);
        customers({{u"01"_s, u"阿部"_s, u"あべ"_s}});
        Commands commands;
        // The right is taken away so that the order of the two tests becomes visible: were it
        // tested first, the refusal recorded below would not be the one about the open dialog.
        commands.set(u"A_M_CUSTMOR"_s, false);
        // Constructed but not shown; its mere existence is enough for the list to treat a customer
        // dialog as open.
        TF_custmor_sub open;
        TF_cust_list dlg;
        dlg.CUST_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        dlg.RxDBGrid1->setFocus();
        // The key goes to whichever widget has the focus, so this makes sure that it is the grid.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.RxDBGrid1));
        Msg::Recorder rec;
        press(QApplication::focusWidget(), key);
        QCOMPARE(rec.texts(), QStringList{u"すでに顧客登録画面が開かれています。"_s});
    }

    // The last two rows enter two uses in the reverse of the order in which they are tested. The
    // expected message thus follows from the order of the checks, not from the order of the
    // inserts.
    void customerInUseIsNotDeleted_data()
    {
        QTest::addColumn<QStringList>("uses");
        QTest::addColumn<QString>("message");
        QTest::newRow("project") << QStringList{u"T_KOJI"_s} << u"工事が登録されているので削除できません。"_s;
        QTest::newRow("invoice") << QStringList{u"T_S_MIDASHI"_s} << u"請求が発生しているので削除できません。"_s;
        QTest::newRow("receipt") << QStringList{u"T_N_MIDASHI"_s} << u"入金が発生しているので削除できません。"_s;
        QTest::newRow("project before invoice") << QStringList{u"T_S_MIDASHI"_s, u"T_KOJI"_s} << u"工事が登録されているので削除できません。"_s;
        QTest::newRow("invoice before receipt") << QStringList{u"T_N_MIDASHI"_s, u"T_S_MIDASHI"_s} << u"請求が発生しているので削除できません。"_s;
    }
    void customerInUseIsNotDeleted()
    {
        QFETCH(QStringList, uses);
        QFETCH(QString, message);
        // Two customers, because the window disables deletion when a single one is left, and the
        // refusal could then not be reached.
        customers({{u"01"_s, u"阿部"_s, u"あべ"_s}, {u"02"_s, u"加藤"_s, u"かとう"_s}});
        const QVariantMap p{{u"C"_s, id(1)}};
        for (const QString& t : uses) {
            if (t == u"T_KOJI"_s)
                env->exec(u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, CUST_ID) VALUES ('0000000101', '101', :C)"_s, p);
            else if (t == u"T_S_MIDASHI"_s)
                env->exec(u"INSERT INTO T_S_MIDASHI (SEIKYU_ID, CUST_ID) VALUES ('0000000201', :C)"_s, p);
            else
                env->exec(u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID) VALUES ('0000000301', :C)"_s, p);
        }
        // The list and the window refuse alike, with the first use in their order.
        {
            // The block ends the list dialog and its recorder before the window gets a recorder of
            // its own, so the messages of the two are not mixed.
            Msg::Recorder rec;
            TF_cust_list dlg;
            dlg.CUST_LIST_OPEN(QString());
            QVERIFY(showActive(&dlg));
            dlg.RxDBGrid1->setFocus();
            press(dlg.RxDBGrid1, Qt::Key_F3);
            QCOMPARE(rec.texts(), QStringList{message});
        }
        auto w = openWindow();
        QVERIFY(w);
        // Goes to customer 01, which has the uses. Customer 02 has none, and F3 on it would ask
        // for confirmation instead of refusing.
        window().first();
        Msg::Recorder rec;
        press(w->RxDBGrid1, Qt::Key_F3);
        // The refusal is the sole message: the question whether to delete is not asked first.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(customerRows(), 2);
    }

    // The counterpart of the refusals: with no use entered, F3 asks once, and Yes takes the count
    // from two to one in the table and in the status bar.
    void unusedCustomerIsDeleted()
    {
        customers({{u"01"_s, u"阿部"_s, u"あべ"_s}, {u"02"_s, u"加藤"_s, u"かとう"_s}});
        auto w = openWindow();
        QVERIFY(w);
        window().first();
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        press(w->RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{u"選択している顧客を削除してよろしいですか？"_s});
        QCOMPARE(customerRows(), 1);
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        QVERIFY(!w->A_DELETE->isEnabled());  // the last customer stays
    }

    // Each row gives the number of a condition, its relation and text, a piece of the SQL it must
    // produce and the value bound to it. An invalid QVariant means that nothing is bound, as for
    // the tests on empty.
    void conditionStatement_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QVariant>("bound");
        // The pattern with its two wildcards is kept to eight characters, the length of a whole
        // postal code: %123-4567% would have ten, so six characters of the text remain and
        // %123-45% is bound.
        QTest::newRow("postal contains, cut") << 4 << u"を含む"_s << u"123-4567"_s
                                              << u"YUBIN LIKE CAST(:YUBIN AS VARCHAR(250)) ESCAPE '\\'"_s << QVariant(u"%123-45%"_s);
        QTest::newRow("postal contains, short") << 4 << u"を含む"_s << u"123"_s << u"YUBIN LIKE"_s << QVariant(u"%123%"_s);
        // An equality needs no wildcards, so the same text is bound uncut.
        QTest::newRow("postal is, whole") << 4 << u"である"_s << u"123-4567"_s << u"YUBIN = :YUBIN"_s << QVariant(u"123-4567"_s);
        // The same cut with another width: the twelve characters of the number are reduced to
        // eleven, which makes thirteen with the two wildcards.
        QTest::newRow("tel contains, cut") << 10 << u"を含む"_s << u"03-1234-5678"_s << u"TEL LIKE"_s << QVariant(u"%03-1234-567%"_s);
        QTest::newRow("code is empty") << 1 << u"である"_s << QString() << u"CUST_CD IS NULL"_s << QVariant();
        QTest::newRow("code is not empty") << 1 << u"でない"_s << QString() << u"CUST_CD IS NOT NULL"_s << QVariant();
        // A name can be missing in two ways, NULL or an empty text, so both are excluded here; the
        // code above is tested for NULL alone.
        QTest::newRow("name is not empty") << 15 << u"でない"_s << QString() << u"CUST_NAME_S IS NOT NULL AND CUST_NAME_S <> ''"_s << QVariant();
        QTest::newRow("name contains empty") << 15 << u"を含む"_s << QString() << u"(CUST_NAME_S IS NULL OR CUST_NAME_S = '')"_s << QVariant();
        // In SQL a comparison with NULL is not true, so customers without a closing day would drop
        // out of "is not" without the added IS NULL.
        QTest::newRow("closing day is not") << 12 << u"でない"_s << u"末日"_s << u"(SHIMEBI <> :SHIMEBI OR SHIMEBI IS NULL)"_s << QVariant(u"末日"_s);
        QTest::newRow("category empty, text compared") << 3 << u"である"_s << QString()
                                                       << u"(T_CUSTMOR.SYOZOKU_ID IS NULL OR T_CUSTMOR.SYOZOKU_ID = '')"_s << QVariant();
        // The condition compares ids while the user types a code. ZZ belongs to no category, so
        // what is bound is the result of that lookup and not ZZ itself.
        QTest::newRow("unknown category") << 3 << u"である"_s << u"ZZ"_s << u"T_CUSTMOR.SYOZOKU_ID = :SYOZOKU_ID"_s << QVariant(QString());
        // The percent sign of the text gets a backslash and the outer two stay wildcards: 50% is
        // bound as %50\%%.
        QTest::newRow("percent matches itself") << 2 << u"を含む"_s << u"50%"_s << u"CUST_NAME LIKE"_s << QVariant(u"%50\\%%"_s);
    }
    void conditionStatement()
    {
        QFETCH(int, condition);
        QFETCH(QString, relation);
        QFETCH(QString, value);
        QFETCH(QString, fragment);
        QFETCH(QVariant, bound);
        ConditionValues v;
        v.rows.insert(condition, {.on = true, .relation = relationOf(relation), .text = value});
        v.rows.insert(5, {.on = false, .relation = Relation::Contains, .text = u"東京"_s});  // unticked: no part of the query
        const ListStatement s = PartnerLists::conditionList(Partner::Customer, v, 0);
        // The leading AND shows that the condition is added to a WHERE part already there.
        QVERIFY2(s.text.contains(u" AND "_s + fragment), qPrintable(s.text));
        QVERIFY(!s.text.contains(u"ADDRESS1"_s));
        // Every string contains the empty one, so for an empty value a control character is looked
        // for instead, one that does not occur in the SQL.
        QVERIFY(!s.text.contains(value.isEmpty() ? u"\x01"_s : value));  // values are bound, never in the text
        QCOMPARE(s.params.size(), bound.isValid() ? 1 : 0);
        if (bound.isValid())
            QCOMPARE(s.params.first(), bound);
        // Runs the statement with its parameters, so a wrong column name or a parameter without a
        // value shows up as a database error. The part from ORDER BY on is cut off, since the
        // statement becomes a subquery that is merely counted.
        QVERIFY_DB(env->value(u"SELECT COUNT(*) FROM ("_s + s.text.section(u" ORDER BY"_s, 0, 0) + u")"_s, s.params));
    }

    // Takes the condition dialog through three states: run with F8, changed but cancelled with
    // Escape, and cleared with F6. After each, the listed customers are compared, and after the
    // changes of state also whether printing is allowed.
    void conditionsThroughTheDialog()
    {
        customers({{u"01"_s, u"阿部"_s, u"あべ"_s}, {u"02"_s, u"加藤"_s, u"かとう"_s}, {u"03"_s, QString(), u"ごとう"_s}});
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(window().recordCount(), 3);
        // The window keeps this dialog between two openings, so its controls can still be read
        // through the pointer after it has been closed.
        TF_custmor_sql* c = w->conditions();
        QVERIFY(c);
        // 顧客名 でない with nothing typed: the customers that have a name.
        whenModal<TF_custmor_sql>([&](TF_custmor_sql* d) {
            d->rowCheck(15)->click();
            // Ticking a row moves the focus to its value field, so the user can type at once.
            QVERIFY(d->rowCode(15)->hasFocus());
            d->rowRelation(15)->setCurrentIndex(2);
            screenshot(d, u"custmor_sql.png"_s);
            press(d->rowCode(15), Qt::Key_F8);
        });
        press(w->RxDBGrid1, Qt::Key_F5);
        QCOMPARE(columnOf(window(), u"CUST_CD"_s), (QStringList{u"01"_s, u"02"_s}));
        QVERIFY(w->A_PRINT->isEnabled());
        // The kana tab runs the same conditions.
        w->TC_KANA->setCurrentIndex(2);
        // Customer 03 reads ごとう and belongs to the か row too, but has no name; its absence shows
        // that the condition still holds under the tab.
        QCOMPARE(columnOf(window(), u"CUST_CD"_s), QStringList{u"02"_s});
        w->TC_KANA->setCurrentIndex(0);

        // Reopened, the dialog shows the same conditions; a change cancelled stays in the dialog,
        // the list is left as it was and cannot be printed until the conditions run or F6.
        whenModal<TF_custmor_sql>([&](TF_custmor_sql* d) {
            QVERIFY(d->rowCheck(15)->isChecked());
            QCOMPARE(d->rowRelation(15)->currentText(), u"でない"_s);
            d->rowCheck(14)->click();
            QVERIFY(d->rowCode(14)->hasFocus());
            keyIn(QApplication::focusWidget(), u"かとう"_s);
            press(QApplication::focusWidget(), Qt::Key_Escape);
        });
        press(w->RxDBGrid1, Qt::Key_F5);
        QVERIFY(c->rowCheck(14)->isChecked());
        QCOMPARE(c->rowCode(14)->text(), u"かとう"_s);
        QVERIFY(!w->A_PRINT->isEnabled());
        QVERIFY(!w->A_P_LABEL->isEnabled());
        // The reading かとう now stands in the dialog but has not been run, so 01 is still listed.
        QCOMPARE(columnOf(window(), u"CUST_CD"_s), (QStringList{u"01"_s, u"02"_s}));
        screenshot(w.get(), u"custmor.png"_s);
        // The next kana tab runs the conditions as they stand in the dialog.
        w->TC_KANA->setCurrentIndex(2);
        QCOMPARE(columnOf(window(), u"CUST_CD"_s), QStringList{u"02"_s});
        // Running the conditions through the tab does not bring printing back.
        QVERIFY(!w->A_PRINT->isEnabled());
        // F6 lists every customer again, the tab back at 全, and printing is back.
        w->TC_KANA->setCurrentIndex(1);
        press(w->RxDBGrid1, Qt::Key_F6);
        QCOMPARE(window().recordCount(), 3);
        QCOMPARE(w->TC_KANA->currentIndex(), 0);
        QVERIFY(w->A_PRINT->isEnabled());
        QVERIFY(w->A_P_LABEL->isEnabled());
    }

    // The next code is the greatest number plus one, padded with zeros to the width of the
    // greatest code in text order. From 001 and 020 comes 021. With 9 and 10 the greatest text is
    // 9, one character wide, and the greatest number is 10, so the result is 11 without padding.
    void automaticCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("zeros kept") << QStringList{u"001"_s, u"020"_s} << u"021"_s;
        QTest::newRow("width of the greatest text") << QStringList{u"9"_s, u"10"_s} << u"11"_s;
        QTest::newRow("first") << QStringList{} << u"1"_s;
    }
    void automaticCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        QList<QStringList> rows;
        for (const QString& code : codes)
            rows << QStringList{code, u"客"_s + code, u"きゃく"_s};
        rows << QStringList{u"X"_s, u"自分"_s, u"じぶん"_s};  // the open record, left out of both maxima
        customers(rows);
        TF_custmor_sub sub;
        // The open record was appended last, so its id follows from the number of rows.
        sub.KEY_ID = id(int(rows.size()));
        sub.KEY_CD = u"X"_s;
        sub.P_KUBUN->setChange();
        QVERIFY(showActive(&sub));
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        sub.DBE_CD->setFocus();
        press(sub.DBE_CD, Qt::Key_F4);
        QCOMPARE(rec.texts(), QStringList{u"CodeNoを採番します。よろしいですか？"_s});
        QCOMPARE(sub.DBE_CD->text(), next);
        // The new code is an unsaved change, so F12 asks a question of its own and needs a second
        // answer.
        rec.answer(QMessageBox::Yes);
        press(sub.DBE_CD, Qt::Key_F12);
    }

    // Each text has a near miss among the customers that a wrong treatment would find: 50% as an
    // open pattern also matches 500FF, and A_B also matches AXB. The quote would end an SQL
    // literal if it were put into the statement.
    void searchTextIsLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("quote") << u"O'"_s << QStringList{u"02"_s};
        QTest::newRow("percent") << u"50%"_s << QStringList{u"03"_s};
        QTest::newRow("underscore") << u"A_B"_s << QStringList{u"05"_s};
    }
    void searchTextIsLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        customers({{u"01"_s, u"ONEIL"_s, u"おにーる"_s},
                   {u"02"_s, u"O'NEIL"_s, u"おにーる"_s},
                   {u"03"_s, u"50%OFF"_s, u"ごじゅう"_s},
                   {u"04"_s, u"500FF"_s, u"ごひゃく"_s},
                   {u"05"_s, u"A_B"_s, u"えーびー"_s},
                   {u"06"_s, u"AXB"_s, u"えーえっくす"_s}});
        TF_cust_list dlg;
        dlg.CUST_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        int opens = 0;
        // Set after the list has opened, so it counts just the openings caused by typing. Waiting
        // for the first one keeps the comparison from looking at the unfiltered list.
        list().afterOpen = [&](ClientDataSet&) { ++opens; };
        dlg.E_ID->setFocus();
        QTest::keyClicks(dlg.E_ID, text);
        QTRY_VERIFY(opens >= 1);
        QTRY_COMPARE(columnOf(list(), u"CUST_CD"_s), found);
        // The function holds a reference to the local variable opens, so it has to be removed
        // before the test returns.
        list().afterOpen = nullptr;
    }

    // The dialog and the other user change different fields, name and telephone, and the save is
    // still refused as a conflict. The typed name must stay on screen and the stored one must stay
    // as it was.
    void failedSaveKeepsTheDialogOpen()
    {
        customers({{u"01"_s, u"阿部"_s, u"あべ"_s}});
        TF_custmor_sub sub;
        sub.KEY_ID = id(1);
        sub.KEY_CD = u"01"_s;
        sub.P_KUBUN->setChange();
        QVERIFY(showActive(&sub));
        type(sub.DBE_NAME_S, u"阿部工務店"_s);
        // Leaving the name field hands the typed text over to the record before the dialog is
        // closed.
        sub.DBE_TEL->setFocus();
        // Another user changes the record meanwhile.
        env->exec(u"UPDATE T_CUSTMOR SET TEL = '03-0000-0000' WHERE CUST_ID = :I"_s, {{u"I"_s, id(1)}});
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);  // 内容を保存しますか？
        rec.answer(QMessageBox::Yes);  // 締め日 …
        rec.answer(QMessageBox::Yes);  // 入金日 …
        // Closing with changes asks whether to save. Yes leads through the two day questions to
        // the save, which fails, so the close is called off.
        sub.close();
        QCOMPARE(rec.texts().value(0), Msg::kSaveText);
        QCOMPARE(rec.last().text, Screen::conflictText());
        QVERIFY(sub.isVisible());
        QCOMPARE(sub.DBE_NAME_S->text(), u"阿部工務店"_s);
        // Nothing was saved in part: the table still has the old name.
        QCOMPARE(env->value(u"SELECT CUST_NAME_S FROM T_CUSTMOR"_s).toString(), u"阿部"_s);
        rec.answer(QMessageBox::Yes);
        press(sub.DBE_NAME_S, Qt::Key_F12);
        QVERIFY(!sub.isVisible());
        QCOMPARE(customerRows(), 1);  // an existing customer is never deleted by a cancel
    }

    // 登録 [F11] while typing a name, and another user changed the customer meanwhile: once the
    // conflict is answered the keys are back in the field typed in, with what was typed, not on 登録.
    void keysBackAfterAConflict()
    {
        customers({{u"01"_s, u"阿部"_s, u"あべ"_s}});
        TF_custmor_sub sub;
        sub.KEY_ID = id(1);
        sub.KEY_CD = u"01"_s;
        sub.P_KUBUN->setChange();
        QVERIFY(showActive(&sub));
        type(sub.DBE_NAME_S, u"阿部工務店"_s);
        QCOMPARE(QApplication::focusWidget(), sub.DBE_NAME_S);
        env->exec(u"UPDATE T_CUSTMOR SET TEL = '03-0000-0000' WHERE CUST_ID = :I"_s, {{u"I"_s, id(1)}});
        // 締め日 and 入金日 left empty are asked about (はい), then the conflict is said.
        QStringList said;
        // Real message boxes are answered by key here instead of through a recorder, because the
        // focus has to leave the dialog and come back for this test to mean anything. It is set up
        // before F11, since the boxes block.
        testutil::answerBoxesByKey(said, 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        QTRY_COMPARE(said.size(), 3);
        QVERIFY2(said.last().startsWith(u"登録が競合しました。"_s), qPrintable(said.join(u" / "_s)));
        QVERIFY(sub.isVisible());
        // The dialog has to be the active window again before the focus can be judged, and
        // activation comes by events, hence the retries.
        QTRY_VERIFY(sub.isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), sub.DBE_NAME_S);
        QCOMPARE(sub.DBE_NAME_S->text(), u"阿部工務店"_s);
        // The keys type on where they were.
        QTest::keyClicks(QApplication::focusWidget(), u"X"_s);
        // Tests for the X anywhere in the text, so it does not matter where the cursor stood or
        // whether the text was selected.
        QVERIFY(sub.DBE_NAME_S->text().contains(u"X"_s));
        QCOMPARE(env->value(u"SELECT CUST_NAME_S FROM T_CUSTMOR"_s).toString(), u"阿部"_s);
        // Without the mark of a change, closing asks no question, for which no answer is prepared
        // here.
        sub.EDIT_FLG = false;
        testutil::closeModal(&sub);
    }

    // Checks the URL built from an address first, then the way from F5 in the dialog to the
    // desktop's handler.
    void mailGoesToTheDesktopEncoded()
    {
        QCOMPARE(PartnerCommon::mailUrl(u"yamada@example.jp"_s).toString(), u"mailto:yamada@example.jp"_s);
        // The question mark, the ampersand and the equals sign are encoded, so what follows the
        // question mark stays part of the address and does not become a cc field; the query is
        // therefore empty.
        const QUrl odd = PartnerCommon::mailUrl(u"a b&c@example.jp?cc=x@evil.jp"_s);
        QCOMPARE(odd.toString(QUrl::FullyEncoded), u"mailto:a%20b%26c@example.jp%3Fcc%3Dx@evil.jp"_s);
        QVERIFY(odd.query().isEmpty());
        customers({{u"01"_s, u"阿部"_s, u"あべ"_s}});
        env->exec(u"UPDATE T_CUSTMOR SET MAIL = 'abe@example.jp'"_s);
        UrlCatcher catcher;
        // Registered before F5 is pressed, so the URL ends up in the catcher and no mail program
        // is started.
        QDesktopServices::setUrlHandler(u"mailto"_s, &catcher, "open");
        TF_custmor_sub sub;
        sub.KEY_ID = id(1);
        sub.KEY_CD = u"01"_s;
        sub.P_KUBUN->setChange();
        QVERIFY(showActive(&sub));
        press(sub.DBE_CD, Qt::Key_F5);
        // Removed before the comparison: a failed QCOMPARE returns at once and would leave the
        // handler pointing to a catcher that no longer exists.
        QDesktopServices::unsetUrlHandler(u"mailto"_s);
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(u"mailto:abe@example.jp"_s)});
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        press(sub.DBE_CD, Qt::Key_F12);
    }
};

// Both Q_OBJECT classes are defined in this .cpp and not in a header, so the generated .moc has to
// be included after them.
VELNA_TEST_MAIN(tst_Customers)
#include "tst_customers.moc"
