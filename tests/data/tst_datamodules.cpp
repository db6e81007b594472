// The main, lookup and list data modules against real databases.
#include "DataModulesFixture.h"

#include <platform/DateFormat.h>
#include <TestDb.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <sql/Query.h>

#include <QtTest>

#include <atomic>
#include <thread>
#include <TestMain.h>

using namespace sql;

// Drives the data modules as the screens do and checks the outcome in the database. Edits go
// through the client datasets of `dm`, are written by its commit calls, and are then read back
// through scalar(), which uses a connection of its own. execOther() plays a second PC in the same
// way. init() sets the modules up for each test and each data row and cleanup() takes them down,
// so tests can count on the first reserved id being 1. Tests that read a lookup call Master_Open()
// first.
class tst_DataModules : public QObject, DataModulesFixture {
    Q_OBJECT

    QStringList errors;

    // Returns the first column of the first row. The new connection matters: it cannot see work
    // `dm` has left uncommitted, so a value found here was really committed. With no row the
    // result is an invalid QVariant, which toInt() turns into 0. Values are put into the text with
    // arg(), as it takes no parameters.
    QVariant scalar(const QString& sqlText)
    {
        auto c = db->connect();
        Query q(*c, sqlText);
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
    // Changes rows behind the back of `dm`: its datasets keep the values they loaded earlier. The
    // tests count on the change being committed by the time this returns.
    void execOther(const QString& sqlText)
    {
        auto c = db->connect();
        Query q(*c, sqlText);
        q.exec();
    }

private slots:
    void init()
    {
        errors.clear();
        QVERIFY(setUpModules());
    }
    void cleanup()
    {
        tearDownModules();
    }

    void reservationOnAnEmptyTable()
    {
        // Ids are ten digits padded with zeros. The reservation inserts the row at once and
        // returns its id.
        QCOMPARE(dm->INSERT_T_CUSTMOR(), QStringLiteral("0000000001"));
        // A reserved row starts with its own id as its code. updateModes() relies on this when it
        // checks that a refused save left the code alone.
        QCOMPARE(scalar(QStringLiteral("SELECT CUST_CD FROM T_CUSTMOR WHERE CUST_ID = '0000000001'")).toString(),
                 QStringLiteral("0000000001"));
        QCOMPARE(dm->INSERT_T_CUSTMOR(), QStringLiteral("0000000002"));
        // A reservation must leave no transaction open, as the next one would then be refused.
        QVERIFY(!dm->SQLC_DB.inTransaction());
        // The hidden account counts as 0.
        QCOMPARE(dm->INSERT_T_ACCOUNT(), QStringLiteral("0000000001"));
    }

    void reservationRefusedWhileATransactionIsOpen()
    {
        auto tx = dm->SQLC_DB.startTransaction(99);
        // Ten zeros are the reservation's sign of failure, not an id, so a caller has to compare
        // against them before using the result. The delete and the commit say the same with false.
        QCOMPARE(dm->INSERT_T_GYOSYA(), QStringLiteral("0000000000"));
        QVERIFY(!dm->CUST_DELETE(QStringLiteral("0000000001")));
        QVERIFY(!dm->CUST_COMMIT());
        tx->rollback();
    }

    void concurrentReservationsGetDistinctIds()
    {
        // Another PC has computed the same next id and holds its insert uncommitted.
        auto other = db->connect();
        // The insert stays uncommitted, so `dm` cannot see the row and works out 0000000001 as
        // well, while the key is already held against it.
        auto tx = other->startTransaction(11);
        Query(*other, QStringLiteral("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD) VALUES ('0000000001', '0000000001')")).exec(tx.get());
        // A third connection does the watching, as `dm` is blocked in its insert and `other` is
        // holding the transaction.
        auto observer = db->connect();
        QString first;
        std::atomic<bool> done{false};
        // The call blocks until the other transaction ends, so it needs its own thread: this one
        // has to stay free to commit.
        std::thread t([&] {
            first = dm->INSERT_T_CUSTMOR();  // waits on the key lock
            done = true;
        });
        // Commit only once the insert is seen waiting. Committed earlier, the row could be read by
        // the reservation, which would then take 0000000002 without any collision. `done` ends the
        // wait when the call came back without blocking, and the comparison below then judges its
        // result.
        QTRY_VERIFY(done || TestDb::statementRunning(*observer, QStringLiteral("INSERT INTO T_CUSTMOR")));
        tx->commit();
        // `first` is a plain QString written by the thread, so it may be read only after the join.
        t.join();
        // The commit makes the waiting insert a duplicate of key 0000000001. The reservation
        // reports failure and does not try the next number by itself.
        QCOMPARE(first, QStringLiteral("0000000000"));
        // The caller's one retry.
        QCOMPARE(dm->INSERT_T_CUSTMOR(), QStringLiteral("0000000002"));
    }

    void saveAppliesInOrderAndKeepsTheCacheOnFailure()
    {
        const QString id = dm->INSERT_T_ACCOUNT();
        dm->CDS_ACCOUNT->setParam(QStringLiteral("ACCOUNT_ID"), id);
        dm->CDS_ACCOUNT->open();
        dm->CDS_ACCOUNT->edit();
        dm->CDS_ACCOUNT->fieldByName(QStringLiteral("ACCOUNT_NAME")).setValue(QStringLiteral("山田"));
        dm->CDS_ACCOUNT->post();
        dm->CDS_ACC_ACTION->setParam(QStringLiteral("ACCOUNT_ID"), id);
        dm->CDS_ACC_ACTION->open();
        // This has to follow open(), which switches inserts off again. Set before it, the append()
        // below would be cancelled.
        dm->SetAccActionInsertOk(true);
        for (int i = 0; i < 2; ++i) {  // the same command twice: the key refuses the second row
            dm->CDS_ACC_ACTION->append();
            dm->CDS_ACC_ACTION->fieldByName(QStringLiteral("ACCOUNT_ID")).setValue(id);
            dm->CDS_ACC_ACTION->fieldByName(QStringLiteral("ACTION_ID")).setValue(QStringLiteral("001"));
            dm->CDS_ACC_ACTION->fieldByName(QStringLiteral("KYOKA")).setValue(QStringLiteral("許可"));
            dm->CDS_ACC_ACTION->post();
        }
        // A refused key comes back as false. A row changed by someone else is thrown as
        // ApplyConflict instead, see updateModes().
        QVERIFY(!dm->ACCOUNT_COMMIT());
        QVERIFY(!dm->SQLC_DB.inTransaction());
        // Rights rows come first: their error kept the account row from being written.
        QVERIFY(!scalar(QStringLiteral("SELECT ACCOUNT_NAME FROM T_ACCOUNT WHERE ACCOUNT_ID = '%1'").arg(id)).isValid());
        // 0 and not 1: the first of the two rows was valid by itself, but is rolled back with the
        // second.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACCOUNT_ID = '%1'").arg(id)).toInt(), 0);
        // Both rows still count as changes, although one of them had no error. A cache that
        // dropped the first would lose it in the second save.
        QCOMPARE(dm->CDS_ACC_ACTION->changeCount(), 2);
        QVERIFY(dm->CDS_ACCOUNT->changeCount() > 0);

        // last() moves to the second of the twins. Changing only that one leaves the actions 001
        // and 002, which the key accepts.
        dm->CDS_ACC_ACTION->last();
        dm->CDS_ACC_ACTION->edit();
        dm->CDS_ACC_ACTION->fieldByName(QStringLiteral("ACTION_ID")).setValue(QStringLiteral("002"));
        dm->CDS_ACC_ACTION->post();
        // The same cached changes are saved again with nothing typed anew: the account name from
        // the first attempt and both rights rows arrive together.
        QVERIFY(dm->ACCOUNT_COMMIT());
        QCOMPARE(scalar(QStringLiteral("SELECT ACCOUNT_NAME FROM T_ACCOUNT WHERE ACCOUNT_ID = '%1'").arg(id)).toString(), QStringLiteral("山田"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACCOUNT_ID = '%1'").arg(id)).toInt(), 2);
        QCOMPARE(dm->CDS_ACCOUNT->changeCount(), 0);
    }

    void rightsRowsOnlyWhileTheGridIsBuilt()
    {
        dm->CDS_ACC_ACTION->setParam(QStringLiteral("ACCOUNT_ID"), QStringLiteral("0000000000"));
        // Allowed before open() on purpose, to show that opening takes the permission back.
        dm->SetAccActionInsertOk(true);
        dm->CDS_ACC_ACTION->open();  // opening switches inserts off again
        const int before = dm->CDS_ACC_ACTION->recordCount();
        QVERIFY_EXCEPTION_THROWN(dm->CDS_ACC_ACTION->append(), AbortError);  // the silent cancel
        QCOMPARE(dm->CDS_ACC_ACTION->recordCount(), before);
        // The refused append must leave no half-begun row behind; the dataset is back to browsing
        // the rows it had.
        QCOMPARE(dm->CDS_ACC_ACTION->state(), ClientDataSet::State::Browse);
    }

    void updateModes()
    {
        const QString cust = dm->INSERT_T_CUSTMOR();
        const QString vendor = dm->INSERT_T_GYOSYA();
        dm->CDS_CUSTMOR->setParam(QStringLiteral("CUST_ID"), cust);
        dm->CDS_CUSTMOR->open();
        dm->CDS_GYOSYA->setParam(QStringLiteral("GYOSYA_ID"), vendor);
        dm->CDS_GYOSYA->open();
        // Another PC changes both rows after they were loaded.
        execOther(QStringLiteral("UPDATE T_CUSTMOR SET CUST_NAME = '他端末' WHERE CUST_ID = '%1'").arg(cust));
        execOther(QStringLiteral("UPDATE T_GYOSYA SET GYOSYA_NAME = '他端末' WHERE GYOSYA_ID = '%1'").arg(vendor));

        // The edit touches CUST_CD while the other PC changed CUST_NAME. The columns do not
        // overlap, yet the save has to be refused, because the row is looked for by all the values
        // it was loaded with.
        dm->CDS_CUSTMOR->edit();
        dm->CDS_CUSTMOR->fieldByName(QStringLiteral("CUST_CD")).setValue(QStringLiteral("C1"));
        dm->CDS_CUSTMOR->post();
        // By every loaded value: the change elsewhere is a conflict, for customers and vendors alike.
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, dm->CUST_COMMIT());
        // The kind of failure stays readable after the exception.
        QCOMPARE(dm->lastSaveFailure(), ApplyResult::Kind::Conflict);
        // The code is still the id it was reserved with, so C1 was not written.
        QCOMPARE(scalar(QStringLiteral("SELECT CUST_CD FROM T_CUSTMOR WHERE CUST_ID = '%1'").arg(cust)).toString(), cust);

        dm->CDS_GYOSYA->edit();
        dm->CDS_GYOSYA->fieldByName(QStringLiteral("GYOSYA_CD")).setValue(QStringLiteral("V1"));
        dm->CDS_GYOSYA->post();
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, dm->GYOSYA_COMMIT());
        // Neither half was overwritten: the code is still the reserved id, and the name is the one
        // from the other PC.
        QCOMPARE(scalar(QStringLiteral("SELECT GYOSYA_CD || '/' || GYOSYA_NAME FROM T_GYOSYA WHERE GYOSYA_ID = '%1'").arg(vendor)).toString(),
                 vendor + QStringLiteral("/他端末"));
    }

    void deleteRemovesDependentsFirst()
    {
        const QString vendor = dm->INSERT_T_GYOSYA();
        execOther(QStringLiteral("INSERT INTO T_GYOSYA_KAMOKU (GYOSYA_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID) VALUES ('%1', '410', '1', '1')").arg(vendor));
        // One call takes the vendor and its T_GYOSYA_KAMOKU row away; the caller does not clear
        // the dependents itself.
        QVERIFY(dm->GYOSYA_DELETE(vendor));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_GYOSYA_KAMOKU WHERE GYOSYA_ID = '%1'").arg(vendor)).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_GYOSYA WHERE GYOSYA_ID = '%1'").arg(vendor)).toInt(), 0);
    }

    void companyRecord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("kisyu");
        QTest::addColumn<QDate>("kimatsu");
        QTest::newRow("April start") << "2024/04/01" << QDate(2024, 4, 1) << QDate(2025, 3, 31);
        QTest::newRow("January start") << "2024/01/01" << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        // The year's end is the start plus one year less one day. QDate turns 2024-02-29 plus a
        // year into 2025-02-28, and the day before that is the 27th, not the 28th.
        QTest::newRow("leap day") << "2024/02/29" << QDate(2024, 2, 29) << QDate(2025, 2, 27);
    }
    void companyRecord()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, kisyu);
        QFETCH(QDate, kimatsu);
        QVERIFY(lookup->Master_Open());
        dm->CDS_KAISYA->open();
        dm->CDS_KAISYA->edit();
        // setText() takes the path of typed input. Year, month, day and KIMATSU have to follow at
        // once, before the record is posted.
        dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU")).setText(typed);
        QCOMPARE(dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU_YEAR")).asInt(), kisyu.year());
        QCOMPARE(dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU_MONTH")).asInt(), kisyu.month());
        QCOMPARE(dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU_DAY")).asInt(), kisyu.day());
        QCOMPARE(dm->CDS_KAISYA->fieldByName(QStringLiteral("KIMATSU")).asDate(), kimatsu);
        dm->CDS_KAISYA->post();
        QVERIFY(dm->KAISYA_COMMIT());
        // The lookup every screen reads shows the saved record at once.
        QCOMPARE(lookup->CDS_T_KAISYA->fieldByName(QStringLiteral("KIMATSU")).asDate(), kimatsu);
    }

    // Regression (issue 85): a new company started in 2015 at 8 %. It starts at today's standard rate
    // and takes, when first opened, the fiscal year from April that contains that day; a company that
    // has its fiscal start keeps it.
    void newCompanyStartsInTheYearItIsOpened_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("kisyu");
        QTest::newRow("before April") << QDate(2026, 2, 10) << QDate(2025, 4, 1);
        QTest::newRow("on the 1st of April") << QDate(2026, 4, 1) << QDate(2026, 4, 1);
        QTest::newRow("December") << QDate(2026, 12, 16) << QDate(2026, 4, 1);
    }
    void newCompanyStartsInTheYearItIsOpened()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, kisyu);
        // Reads the row afresh on each call and from the table itself, so it shows what
        // FIRST_FISCAL_YEAR stored and not what a dataset has cached.
        auto company = [this] {
            sql::Query q(dm->SQLC_DB, QStringLiteral("SELECT TAX_RITSU, KISYU, KISYU_YEAR, KISYU_MONTH, KISYU_DAY, KIMATSU FROM T_KAISYA"));
            q.open();
            q.next();
            return QVariantList{q.value(0), q.value(1).toDate(), q.value(2), q.value(3), q.value(4), q.value(5).toDate()};
        };
        QCOMPARE(company().at(0).toDouble(), 10.0);
        // toDate() wraps even a missing value in a QVariant, so an unset start is also recognised
        // by its invalid date.
        QVERIFY(company().at(1).isNull() || !company().at(1).toDate().isValid());
        QVERIFY(dm->FIRST_FISCAL_YEAR(today));
        const QVariantList opened = company();
        QCOMPARE(opened.at(1).toDate(), kisyu);
        QCOMPARE((QList<int>{opened.at(2).toInt(), opened.at(3).toInt(), opened.at(4).toInt()}),
                 (QList<int>{kisyu.year(), 4, 1}));
        // For a start of 2025-04-01 this is 2026-03-31.
        QCOMPARE(opened.at(5).toDate(), kisyu.addYears(1).addDays(-1));
        // Three years on, the rule alone would give another start: 2026-02-10 becomes 2029-02-10,
        // whose fiscal year begins on 2028-04-01. The stored 2025-04-01 has to stay, and the call
        // still returns true.
        QVERIFY(dm->FIRST_FISCAL_YEAR(today.addYears(3)));
        QCOMPARE(company().at(1).toDate(), kisyu);
    }

    void wrongDateKeepsTheValue()
    {
        dm->CDS_KAISYA->open();
        const QDate before = dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU")).asDate();
        dm->CDS_KAISYA->edit();
        errors << validationOf([&] { dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU")).setText(QStringLiteral("2024/13/01")); });
        QCOMPARE(errors, QStringList{DateFormat::refusal()});
        QCOMPARE(dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU")).asDate(), before);
        // Empty text is no wrong date: it clears the field to null.
        dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU")).setText(QString());
        QVERIFY(dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU")).isNull());
        dm->CDS_KAISYA->cancel();
    }

    // Regression: date entry in the data fields took only "yyyy/MM/dd" while every other date field
    // of the program takes short years, one-digit parts and month/day of this year.
    void dateEntryTakesTheProgramsForms_data()
    {
        // A date typed without its year takes the current one, so the expected value has to be
        // worked out at run time.
        const int year = QDate::currentDate().year();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");  // null: refused with the date message, value kept
        QTest::newRow("full") << "2024/04/01" << QDate(2024, 4, 1);
        QTest::newRow("one-digit month and day") << "2024/4/1" << QDate(2024, 4, 1);
        QTest::newRow("two-digit year") << "24/4/1" << QDate(2024, 4, 1);
        QTest::newRow("blanks around") << " 2024 / 04 / 01 " << QDate(2024, 4, 1);
        QTest::newRow("month and day: this year") << "4/1" << QDate(year, 4, 1);
        QTest::newRow("no such day") << "2024/02/30" << QDate();
        QTest::newRow("month 13") << "2024/13/01" << QDate();
        QTest::newRow("one number") << "20240401" << QDate();
        // The month holds a capital letter O in place of the zero.
        QTest::newRow("letters") << "2024/O4/01" << QDate();
        QTest::newRow("trailing text") << "2024/04/01x" << QDate();
    }
    void dateEntryTakesTheProgramsForms()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        dm->CDS_KAISYA->open();
        dm->CDS_KAISYA->edit();
        Field& kisyu = dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU"));
        // A known start value, different from every expected date, shows whether a refused text
        // left the field alone and an accepted one replaced it.
        kisyu.setText(QStringLiteral("2000/01/01"));
        const QString error = validationOf([&] { kisyu.setText(typed); });
        if (stored.isValid()) {
            QCOMPARE(error, QString());
            QCOMPARE(kisyu.asDate(), stored);
            // The separate month field must follow the short forms too, not only the full date.
            QCOMPARE(dm->CDS_KAISYA->fieldByName(QStringLiteral("KISYU_MONTH")).asInt(), stored.month());
        } else {
            QCOMPARE(error, DateFormat::refusal());
            QCOMPARE(kisyu.asDate(), QDate(2000, 1, 1));
        }
        dm->CDS_KAISYA->cancel();
    }

    void workKindsCannotBeAdded()
    {
        dm->CDS_KOJI_KUBUN->open();
        const int n = dm->CDS_KOJI_KUBUN->recordCount();
        // With no rows to begin with, the unchanged count below would say little.
        QVERIFY(n > 0);
        QVERIFY_EXCEPTION_THROWN(dm->CDS_KOJI_KUBUN->append(), AbortError);
        QCOMPARE(dm->CDS_KOJI_KUBUN->recordCount(), n);
    }

    void closingDaysGoToOneKindOnly()
    {
        const QString vendor = dm->INSERT_T_GYOSYA();
        const QString employee = dm->INSERT_T_GYOSYA();
        // This one keeps the SYAIN_FLG its reservation gave it. It shows that the copy picks
        // vendors by their flag and does not take everyone who is not an employee.
        const QString unknown = dm->INSERT_T_GYOSYA();
        execOther(QStringLiteral("UPDATE T_GYOSYA SET SYAIN_FLG = '0' WHERE GYOSYA_ID = '%1'").arg(vendor));
        execOther(QStringLiteral("UPDATE T_GYOSYA SET SYAIN_FLG = '1' WHERE GYOSYA_ID = '%1'").arg(employee));
        QVERIFY(lookup->Master_Open());
        dm->CDS_KAISYA->open();
        dm->CDS_KAISYA->edit();
        dm->CDS_KAISYA->fieldByName(QStringLiteral("SHIMEBI")).setValue(QStringLiteral("20"));
        dm->CDS_KAISYA->fieldByName(QStringLiteral("KESSAI_TSUKI")).setValue(QStringLiteral("翌々月"));
        dm->CDS_KAISYA->fieldByName(QStringLiteral("KESSAIBI")).setValue(QStringLiteral("10"));
        dm->CDS_KAISYA->post();  // not saved: the copy takes the cached values
        QVERIFY(dm->SHIME_UPDATE(QStringLiteral("仕入先")));
        // In SQL a NULL part makes the whole concatenation NULL, hence COALESCE: a row without
        // closing days reads as "//".
        const QString days = QStringLiteral("SELECT COALESCE(SHIMEBI, '') || '/' || COALESCE(KESSAI_TSUKI, '') || '/' || COALESCE(KESSAIBI, '') FROM T_GYOSYA WHERE GYOSYA_ID = '%1'");
        QCOMPARE(scalar(days.arg(vendor)).toString(), QStringLiteral("20/翌々月/10"));
        QCOMPARE(scalar(days.arg(employee)).toString(), QStringLiteral("//"));
        QCOMPARE(scalar(days.arg(unknown)).toString(), QStringLiteral("//"));
        QVERIFY(lookup->CDS_T_GYOSYA->locate(QStringLiteral("GYOSYA_ID"), {vendor}));
        QCOMPARE(lookup->CDS_T_GYOSYA->fieldByName(QStringLiteral("SHIMEBI")).asString(), QStringLiteral("20"));
        // This kind is not served by the copy and gets false.
        QVERIFY(!dm->SHIME_UPDATE(QStringLiteral("得意先")));
    }

    void lookupsOpenTwice()
    {
        QVERIFY(lookup->Master_Open());
        // A second call on open lookups has to succeed as well, without a close in between.
        QVERIFY(lookup->Master_Open());
        // isActive() must hold for the lookups whose reading was put off too, or callers would
        // take them for closed.
        for (ClientDataSet* ds : lookup->lookups())
            QVERIFY2(ds->isActive(), qPrintable(ds->objectName()));
        // Adding or removing a lookup means changing this number.
        QCOMPARE(int(lookup->lookups().size()), 22);
        QVERIFY(lookup->CDS_T_KAMOKU->recordCount() >= 4);
        lookup->Master_Refresh();
        lookup->Master_Close();
        QVERIFY(!lookup->CDS_T_KAISYA->isActive());
    }

    // The start reads the company record and the accounts; every other lookup is read when it is
    // first asked for anything, with the rows of that moment, and its callers see no difference.
    void lookupsWaitForTheirFirstUse()
    {
        QVERIFY(lookup->Master_Open());
        for (ClientDataSet* ds : lookup->lookups()) {
            const bool atStart = ds == lookup->CDS_T_KAISYA || ds == lookup->CDS_T_ACCOUNT;
            // Pending must be the exact opposite of `atStart`: the two read at the start no longer
            // wait, and the others still do.
            QVERIFY2(ds->isOpenPending() != atStart, qPrintable(ds->objectName()));
            // A waiting lookup reports Inactive, and asking for its state does not make it read.
            QCOMPARE(ds->state(), atStart ? ClientDataSet::State::Browse : ClientDataSet::State::Inactive);
        }
        // A refresh does not read what nobody asked for yet.
        lookup->Master_Refresh();
        QVERIFY(lookup->CDS_T_GYOSYA->isOpenPending());

        // The vendor is added after Master_Open(). Finding it proves that the rows are read at the
        // first use and not at the opening.
        const QString vendor = dm->INSERT_T_GYOSYA();
        QCOMPARE(lookup->CDS_T_GYOSYA->lookup(QStringLiteral("GYOSYA_ID"), {vendor}, QStringLiteral("GYOSYA_ID")).toString(), vendor);
        QVERIFY(!lookup->CDS_T_GYOSYA->isOpenPending());

        // A lookup field of another dataset reads through a waiting lookup.
        QVERIFY(lookup->CDS_T_KAMOKU->isOpenPending());
        ClientDataSet accounts(&dm->SQLC_DB);
        accounts.setCommandText(QStringLiteral("SELECT KAMOKU_ID FROM T_KAMOKU ORDER BY KAMOKU_ID"));
        // KAMOKU_NAME is not in the query; it is fetched from CDS_T_KAMOKU by the row's KAMOKU_ID.
        accounts.addField(FieldDef::lookup(QStringLiteral("KAMOKU_NAME"), QStringLiteral("KAMOKU_ID"), lookup->CDS_T_KAMOKU,
                                           QStringLiteral("KAMOKU_ID"), QStringLiteral("KAMOKU_NAME")));
        accounts.open();
        QVERIFY(!accounts.isEmpty());
        const QString id = accounts.fieldByName(QStringLiteral("KAMOKU_ID")).asString();
        QCOMPARE(accounts.fieldByName(QStringLiteral("KAMOKU_NAME")).asString(),
                 scalar(QStringLiteral("SELECT KAMOKU_NAME FROM T_KAMOKU WHERE KAMOKU_ID = '%1'").arg(id)).toString());

        // Counting and walking a waiting lookup reads it too.
        QVERIFY(lookup->CDS_T_TAX->isOpenPending());
        QCOMPARE(lookup->CDS_T_TAX->recordCount(), scalar(QStringLiteral("SELECT COUNT(*) FROM T_TAX")).toInt());
        QVERIFY(lookup->CDS_T_SHIKI->isOpenPending());
        int rows = 0;
        for (lookup->CDS_T_SHIKI->first(); !lookup->CDS_T_SHIKI->eof(); lookup->CDS_T_SHIKI->next())
            ++rows;
        QCOMPARE(rows, scalar(QStringLiteral("SELECT COUNT(*) FROM T_SHIKI")).toInt());

        // Closed, nothing waits any more.
        lookup->Master_Close();
        // CDS_T_KOJI was not used in this test, so it was still waiting when closed. The close has
        // to drop that wait as well.
        QVERIFY(!lookup->CDS_T_KOJI->isOpenPending());
        QVERIFY(!lookup->CDS_T_KOJI->isActive());
    }

    void listModule()
    {
        TDM_db_list list(&dm->SQLC_DB);
        // Padding zeros are cut, but an id of zeros alone keeps one. Empty and non-numeric text
        // both give an empty string.
        QCOMPARE(TDM_db_list::CDS_UKETE_LISTN_SYU_IDGetText(QStringLiteral("0000000000")), QStringLiteral("0"));
        QCOMPARE(TDM_db_list::CDS_UKETE_LISTN_SYU_IDGetText(QStringLiteral("0000000123")), QStringLiteral("123"));
        QCOMPARE(TDM_db_list::CDS_UKETE_LISTN_SYU_IDGetText(QString()), QString());
        QCOMPARE(TDM_db_list::CDS_UKETE_LISTN_SYU_IDGetText(QStringLiteral("ab")), QString());

        execOther(QStringLiteral("INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES ('0000000001', '1', '本体')"));
        execOther(QStringLiteral("INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_KUBUN_ID, K_MONEY, TAX, K_MONEY_KOMI) "
                                 "VALUES ('0000000001', '1', '0000000001', '本工事', '0000000001', 1000, 100, 1100)"));
        ClientDataSet* ds = list.CDS_MINYUKIN_LIST;
        QVERIFY_DB(ds->open());
        QCOMPARE(ds->recordCount(), 1);
        ds->edit();
        ds->fieldByName(QStringLiteral("S_GOKEI")).setValue(600.0);
        ds->fieldByName(QStringLiteral("NYUKIN_KOMI")).setValue(250.0);
        ds->post();
        // Not yet billed is the contract with tax less the billed sum, 1100 − 600; not yet paid is
        // billed less received, 600 − 250.
        QCOMPARE(ds->fieldByName(QStringLiteral("MISEIKYU")).asDouble(), 500.0);
        QCOMPARE(ds->fieldByName(QStringLiteral("MINYU")).asDouble(), 350.0);
        // From here on opening is the whole test: each list's SQL has to run against the real
        // tables, whether or not rows come back.
        QVERIFY_DB(list.CDS_UKETE_LIST->open());
        QVERIFY_DB(list.CDS_DENSAI_LIST->open());
        // This list is read per vendor, so its parameter is set before it is opened.
        QVERIFY_DB(list.CDS_G_KAMOKU_LIST->setParam(QStringLiteral("GYOSYA_ID"), QStringLiteral("0000000000")));
        QVERIFY_DB(list.CDS_G_KAMOKU_LIST->open());
        QVERIFY_DB(list.CDS_HINMEI_LIST->open());
        QVERIFY_DB(list.CDS_UKEOI_LIST->open());
        QVERIFY_DB(list.CDS_KOSYU_LIST->open());
        QVERIFY_DB(list.CDS_KOJI_LIST->open());
    }

    void firebirdVersion()
    {
        QString server, ods;
        // The versions arrive by signal and not as a return value. They are checked right after
        // the call, so the signal has to come before it returns.
        connect(dm.get(), &TDM_db_m::versionRead, this, [&](const QString& s, const QString& o) { server = s; ods = o; });
        QVERIFY_DB(dm->GET_FIREBIRD_VERSION());
        QVERIFY(server.contains(QStringLiteral("3.0")));
        // Firebird 3.0 creates databases with on-disk structure 12.
        QVERIFY(ods.startsWith(QStringLiteral("12.")));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_DataModules)
#include "tst_datamodules.moc"
