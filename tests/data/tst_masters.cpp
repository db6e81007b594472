// Master record routines of the main data module against real databases: saves with their follow-up
// updates, the delete cascade, the default line items of a person, postal-code lookup, the list
// columns and the unit weight of parts.

#include "DataModulesFixture.h"

#include <TestDb.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MathsParser.h>
#include <sql/Query.h>

#include <QSignalSpy>
#include <QtTest>
#include <TestMain.h>

using namespace sql;

// Each test seeds rows with plain SQL on connections of its own, drives the main data module's
// datasets and commit routines, then reads the tables back through scalar(). Seeding has to come
// before the dataset is opened, because an open dataset works on the rows it has loaded. The tests
// use the same ids again and again (21, 41, 51), so they rely on init() giving every test, and
// every data row of a test, a database without the earlier rows.
class tst_Masters : public QObject, DataModulesFixture {
    Q_OBJECT


    void exec(const QString& sqlText)
    {
        // Declared before the query so that it is destroyed after it: a statement needs its
        // connection to the end.
        auto c = db->connect();
        Query q(*c, sqlText);
        q.exec();
    }
    void ddl(const QString& sqlText)
    {
        // Constraints are added this way, past the datasets, to make the database itself refuse a
        // wrong order or a chosen update.
        auto c = db->connect();
        c->executeImmediate(sqlText);
    }
    // Takes the first column of the first row. Without a row the result is an invalid QVariant,
    // which reads as "" or 0, so a text comparison against an expected value fails instead of
    // passing by accident.
    QVariant scalar(const QString& sqlText)
    {
        auto c = db->connect();
        Query q(*c, sqlText);
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
    // Ids are zero-padded text: id(31) is 0000000031, the same text costItems() and lineItem()
    // write out literally. The comparisons with id(31) depend on the two staying alike.
    static QString id(int n) { return TDM_db_m::formatId(n); }
    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Closing first lets one helper serve for a first opening and for a change of parameter; the
    // new value counts from the next open().
    void open(ClientDataSet& ds, const QString& param, const QString& value)
    {
        ds.close();
        ds.setParam(param, value);
        ds.open();
    }

    // The unit-price copy dialog's list of another person's lines, every line ticked.
    ClientDataSet& openCopySource(const QString& gyosyaId)
    {
        // This list dataset has no fixed query here: it is closed, given its text and parameter,
        // and opened, in that order.
        ClientDataSet& list = *lists->CDS_G_KAMOKU_LIST;
        list.close();
        // The outer joins keep a line whose account, sub-account or cost item has no master row;
        // the copy tests insert no sub-account 31 themselves. CHK_FLG is a constant rather than a
        // stored column, so a test unticks a row by editing it in the dataset.
        list.setCommandText(QStringLiteral(
            "SELECT GK.KAMOKU_ID, K.KAMOKU_NAME, GK.HOJO_KAMOKU_ID, HK.HOJO_KAMOKU_CD, HK.HOJO_KAMOKU_NAME, GK.SAIMOKU_ID, "
            "S.SAIMOKU_CD, S.SAIMOKU_NAME, GK.JIKYU, CAST('1' AS VARCHAR(1)) AS CHK_FLG FROM T_GYOSYA_KAMOKU GK "
            "LEFT OUTER JOIN T_KAMOKU K ON GK.KAMOKU_ID = K.KAMOKU_ID "
            "LEFT OUTER JOIN T_HOJO_KAMOKU HK ON GK.HOJO_KAMOKU_ID = HK.HOJO_KAMOKU_ID "
            "LEFT OUTER JOIN T_SAIMOKU S ON GK.SAIMOKU_ID = S.SAIMOKU_ID WHERE GK.GYOSYA_ID = :GYOSYA_ID "
            "ORDER BY GK.KAMOKU_ID, HK.HOJO_KAMOKU_CD, S.SAIMOKU_CD"));
        list.setParam(QStringLiteral("GYOSYA_ID"), gyosyaId);
        list.open();
        return list;
    }
    // Loaded lines show their cost item's code and name, as the person dialog fills them.
    void fillLineNames(ClientDataSet& lines)
    {
        // Code and name are written directly here, so the lookups that follow a change of code are
        // held off until all lines are done.
        dm->SetLookupSuspended(true);
        for (lines.first(); !lines.eof(); lines.next()) {
            // The last digit of the id rebuilds what costItems() stored: 0000000021 gives S1 and
            // 摘要1. This holds for up to nine items; the tenth would have id 30 and give S0 instead
            // of S10.
            const QString n = lines.fieldByName(QStringLiteral("SAIMOKU_ID")).asString().right(1);
            lines.fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("S") + n);
            lines.fieldByName(QStringLiteral("SAIMOKU_NAME")).setValue(s("摘要") + n);
        }
        dm->SetLookupSuspended(false);
        // The loop ends behind the last line; callers go on to edit the current line, so it is put
        // back on the first.
        lines.first();
    }

    // Cost items with ids 21, 22 …, codes S1, S2 … and rates 1000, 2000 …
    void costItems(int count)
    {
        // Every item belongs to account 430 and sub-account 31, the pair lineItem() writes too, so
        // a line that a save has moved is recognised by any other pair.
        for (int i = 1; i <= count; ++i)
            exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID, TANKA) "
                                "VALUES ('%1', 'S%2', '摘要%2', '430', '0000000031', %3)")
                     .arg(id(20 + i))
                     .arg(i)
                     .arg(1000 * i));
    }
    // The cost item is given by its number, not its id: 2 means id 22, the second one made by
    // costItems().
    void lineItem(const QString& vendor, int costItem, double rate)
    {
        exec(QStringLiteral("INSERT INTO T_GYOSYA_KAMOKU (GYOSYA_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID, JIKYU) "
                            "VALUES ('%1', '430', '0000000031', '%2', %3)")
                 .arg(vendor, id(20 + costItem))
                 .arg(rate));
    }
    // The column name is put into the statement, so one helper links a slip line to a cost item or
    // to a part. The account is 410, unlike the 430 of the cost items, and the remaining links
    // stay null; an untouched line can be told by that.
    void slipLine(int n, const QString& column, const QString& value)
    {
        exec(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, %1, KAMOKU_ID) VALUES ('%2', '%2', '%3', '410')")
                 .arg(column, id(n), value));
    }

private slots:
    void init()
    {
        // A failed QVERIFY here makes Qt Test skip the test function, so no test runs on modules
        // that were only half set up.
        QVERIFY(setUpModules(true));
    }
    // Qt Test calls this after a failed test as well, so a test that returns early at a comparison
    // needs no tidying of its own for the modules.
    void cleanup()
    {
        tearDownModules();
    }

    void subAccountSaveMovesEverythingBelowIt_data()
    {
        // The flag drives both the set-up and every expectation: either all five tables move to
        // the new account or none does.
        QTest::addColumn<bool>("thirdUpdateFails");
        QTest::newRow("saved") << false;
        QTest::newRow("slip-line update fails") << true;
    }
    void subAccountSaveMovesEverythingBelowIt()
    {
        QFETCH(bool, thirdUpdateFails);
        const QString sub = id(31);
        exec(QStringLiteral("INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD) VALUES ('%1', '410', 'H1')").arg(sub));
        exec(QStringLiteral("INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD) VALUES ('%1', '410', 'H2')").arg(id(32)));
        // Both sub-accounts start under account 410 with one row in each dependent table. An
        // update that went by the account instead of the sub-account would drag the rows of 32
        // along and be caught below.
        for (const QString& h : {sub, id(32)}) {
            const QString n = h.right(1);
            exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, KAMOKU_ID, HOJO_KAMOKU_ID) VALUES ('00000000%1', 'S%1', '410', '%2')").arg(n, h));
            exec(QStringLiteral("INSERT INTO T_GYOSYA_KAMOKU (GYOSYA_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID) VALUES ('0000000000', '410', '%1', '00000000%2')").arg(h, n));
            exec(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KAMOKU_ID, HOJO_KAMOKU_ID) VALUES ('00000000%1', '1', '410', '%2')").arg(n, h));
            exec(QStringLiteral("INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KAMOKU_ID, HOJO_KAMOKU_ID) VALUES ('1', '00000000%1', '410', '%2')").arg(n, h));
        }
        // The rows present hold 410, so the constraint can be added. It takes effect only when the
        // save writes 420 to T_DENPYO, and whatever the save wrote before that must then be rolled
        // back.
        if (thirdUpdateFails)  // the slip lines refuse the new account
            ddl(QStringLiteral("ALTER TABLE T_DENPYO ADD CONSTRAINT CK_TEST_DENPYO CHECK (KAMOKU_ID <> '420')"));

        open(*dm->CDS_HOJO_KAMOKU, QStringLiteral("HOJO_KAMOKU_ID"), sub);
        dm->CDS_HOJO_KAMOKU->edit();
        dm->CDS_HOJO_KAMOKU->fieldByName(QStringLiteral("KAMOKU_ID")).setValue(QStringLiteral("420"));
        dm->CDS_HOJO_KAMOKU->post();
        // A database error inside the save comes back as false, and the transaction must be closed
        // on both paths; otherwise the next save would be refused, as
        // savesRefuseInsideATransaction() shows.
        QCOMPARE(dm->HOJO_KAMOKU_COMMIT(), !thirdUpdateFails);
        QVERIFY(!dm->SQLC_DB.inTransaction());

        const QString expected = thirdUpdateFails ? QStringLiteral("410") : QStringLiteral("420");
        for (const char* table : {"T_HOJO_KAMOKU", "T_SAIMOKU", "T_GYOSYA_KAMOKU", "T_DENPYO", "T_KES_NEBIKI"}) {
            // Smallest and largest account together cover all rows of the sub-account: 420/420
            // means that none stayed behind. With no rows the result is null and reads as "",
            // which fails too.
            QCOMPARE(scalar(QStringLiteral("SELECT MIN(KAMOKU_ID) || '/' || MAX(KAMOKU_ID) FROM %1 WHERE HOJO_KAMOKU_ID = '%2'")
                                .arg(QLatin1String(table), sub))
                         .toString(),
                     expected + u'/' + expected);
            // another sub-account's rows never move
            QCOMPARE(scalar(QStringLiteral("SELECT MAX(KAMOKU_ID) FROM %1 WHERE HOJO_KAMOKU_ID = '%2'").arg(QLatin1String(table), id(32))).toString(),
                     QStringLiteral("410"));
        }
        // A failed save keeps the edit cached for another try.
        QCOMPARE(dm->CDS_HOJO_KAMOKU->changeCount(), thirdUpdateFails ? 1 : 0);
    }

    void costItemSaveMovesItsLineItemsAndSlipLines()
    {
        // Has to be announced before the save steps that print it. Qt Test also fails the function
        // when an announced message never comes, so the warning is expected here and not just
        // hidden.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("lookup of KAMOKU_ID failed")));
        costItems(2);
        lineItem(id(0), 1, 100);
        lineItem(id(0), 2, 200);
        slipLine(1, QStringLiteral("SAIMOKU_ID"), id(21));
        slipLine(2, QStringLiteral("SAIMOKU_ID"), id(22));
        open(*dm->CDS_SAIMOKU, QStringLiteral("SAIMOKU_ID"), id(21));
        dm->CDS_SAIMOKU->edit();
        dm->CDS_SAIMOKU->fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).setValue(id(35));  // sets the account too
        // Set after the sub-account, whose change also writes the account; in the other order 450
        // could be overwritten.
        dm->CDS_SAIMOKU->fieldByName(QStringLiteral("KAMOKU_ID")).setValue(QStringLiteral("450"));
        dm->CDS_SAIMOKU->post();
        QVERIFY(dm->SAIMOKU_COMMIT());
        const QString pair = QStringLiteral("SELECT KAMOKU_ID || '/' || HOJO_KAMOKU_ID FROM %1 WHERE SAIMOKU_ID = '%2'");
        QCOMPARE(scalar(pair.arg(QStringLiteral("T_GYOSYA_KAMOKU"), id(21))).toString(), QStringLiteral("450/") + id(35));
        QCOMPARE(scalar(pair.arg(QStringLiteral("T_GYOSYA_KAMOKU"), id(22))).toString(), QStringLiteral("430/") + id(31));
        // The slip line started as 410 without a sub-account, so both columns must have been
        // written, not only the one that differed from the old cost item.
        QCOMPARE(scalar(QStringLiteral("SELECT KAMOKU_ID || '/' || HOJO_KAMOKU_ID FROM T_DENPYO WHERE DENPYO_ID = '%1'").arg(id(1))).toString(),
                 QStringLiteral("450/") + id(35));
        // Joining text with a null gives null in SQL, so COALESCE puts "-" for the missing
        // sub-account. The line of cost item 22 must still show the 410 and null that slipLine()
        // gave it.
        QCOMPARE(scalar(QStringLiteral("SELECT KAMOKU_ID || '/' || COALESCE(HOJO_KAMOKU_ID, '-') FROM T_DENPYO WHERE DENPYO_ID = '%1'").arg(id(2))).toString(),
                 QStringLiteral("410/-"));
    }

    void partSaveMovesOnlyItsSlipLines()
    {
        exec(QStringLiteral("INSERT INTO T_HINMEI (HIN_ID, HIN_CD, SAIMOKU_ID) VALUES ('%1', 'P1', '%2')").arg(id(41), id(21)));
        exec(QStringLiteral("INSERT INTO T_HINMEI (HIN_ID, HIN_CD, SAIMOKU_ID) VALUES ('%1', 'P2', '%2')").arg(id(42), id(21)));
        slipLine(1, QStringLiteral("HIN_ID"), id(41));
        slipLine(2, QStringLiteral("HIN_ID"), id(42));
        slipLine(3, QStringLiteral("HIN_ID"), id(41));
        // slipLine() fills only one link, so the cost item is added to all three lines afterwards.
        // It must match the parts' old one for the change to be visible.
        exec(QStringLiteral("UPDATE T_DENPYO SET SAIMOKU_ID = '%1'").arg(id(21)));
        open(*dm->CDS_HINMEI, QStringLiteral("HIN_ID"), id(41));
        dm->CDS_HINMEI->edit();
        dm->CDS_HINMEI->fieldByName(QStringLiteral("SAIMOKU_ID")).setValue(id(22));
        dm->CDS_HINMEI->post();
        QVERIFY(dm->HIN_COMMIT());
        QCOMPARE(scalar(QStringLiteral("SELECT LIST(DENPYO_ID || ':' || SAIMOKU_ID, ' ') FROM "
                                       "(SELECT DENPYO_ID, SAIMOKU_ID FROM T_DENPYO ORDER BY DENPYO_ID)"))
                     .toString(),
                 QStringLiteral("%1:%2 %3:%4 %5:%2").arg(id(1), id(22), id(2), id(21), id(3)));
        // The part's own row has to be stored in the same save as its slip lines.
        QCOMPARE(scalar(QStringLiteral("SELECT SAIMOKU_ID FROM T_HINMEI WHERE HIN_ID = '%1'").arg(id(41))).toString(), id(22));
    }

    void savesRefuseInsideATransaction()
    {
        // The transaction is opened on the module's own connection, the one the commit routines
        // check. No edit is made first, so the refusals cannot come from bad data.
        auto tx = dm->SQLC_DB.startTransaction(99);
        QVERIFY(!dm->HIN_COMMIT());
        QVERIFY(!dm->SAIMOKU_COMMIT());
        QVERIFY(!dm->HOJO_KAMOKU_COMMIT());
        // Ended by hand so that the modules are not torn down with a transaction still open.
        tx->rollback();
    }

    void vendorDeleteRemovesTheLineItemsFirst()
    {
        // The vendor row must be in the database before the foreign key is added, because the line
        // items below already point at it.
        const QString vendor = dm->INSERT_T_GYOSYA();
        costItems(2);
        lineItem(vendor, 1, 100);
        lineItem(vendor, 2, 200);
        // With line items that must point at their vendor, only the order line items, vendor succeeds.
        ddl(QStringLiteral("ALTER TABLE T_GYOSYA_KAMOKU ADD CONSTRAINT FK_TEST_GYOSYA FOREIGN KEY (GYOSYA_ID) REFERENCES T_GYOSYA (GYOSYA_ID)"));
        QVERIFY(dm->GYOSYA_DELETE(vendor));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_GYOSYA_KAMOKU WHERE GYOSYA_ID = '%1'").arg(vendor)).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_GYOSYA WHERE GYOSYA_ID = '%1'").arg(vendor)).toInt(), 0);
    }

    // The source has items 1 to 4 at rates 10 to 40, the target items 2 and 4 at 900 and 400. With
    // 1, 2 and 3 ticked, only 1 and 3 are both ticked and missing, so two lines are added and the
    // target's own rates stay.
    void lineItemCopyAppendsWhatIsMissing()
    {
        const QString target = dm->INSERT_T_GYOSYA();
        const QString source = dm->INSERT_T_GYOSYA();
        costItems(4);
        lineItem(target, 2, 900);
        lineItem(target, 4, 400);
        for (int i = 1; i <= 4; ++i)
            lineItem(source, i, 10 * i);
        QVERIFY(lookup->Master_Open());
        open(*dm->CDS_GYOSYA, QStringLiteral("GYOSYA_ID"), target);
        ClientDataSet& lines = *dm->CDS_G_KAMOKU;
        open(lines, QStringLiteral("GYOSYA_ID"), target);
        lines.first();  // current: cost item 2
        ClientDataSet& list = openCopySource(source);
        // Three rows ticked (1, 2, 3), one of them already a line of the target; 4 is not ticked.
        QVERIFY(list.locate(QStringLiteral("SAIMOKU_ID"), {id(24)}));
        // The tick is an ordinary field, so it is changed by edit and post; the copy reads it from
        // this dataset and not from the database.
        list.edit();
        list.fieldByName(QStringLiteral("CHK_FLG")).setValue(QStringLiteral("0"));
        list.post();
        dm->SetLookupSuspended(false);
        // Created after all loading, so that only signals from the copy itself are counted.
        QSignalSpy resets(&lines, &ClientDataSet::reset);

        dm->G_KAMOKU_COPY();

        QCOMPARE(lines.recordCount(), 4);
        // Two changes, not three: the ticked item 2 is already there and must not be touched, not
        // even rewritten with the same values.
        QCOMPARE(lines.changeCount(), 2);
        QCOMPARE(lines.fieldByName(QStringLiteral("SAIMOKU_ID")).asString(), id(22));  // back on the current row
        QVERIFY(!dm->LookupSuspended());
        QCOMPARE(resets.count(), 1);  // one redraw at the end
        // Moves the cursor, so the check of the current row above has to come before it.
        QVERIFY(lines.locate(QStringLiteral("SAIMOKU_ID"), {id(21)}));
        QCOMPARE(lines.fieldByName(QStringLiteral("GYOSYA_ID")).asString(), target);
        QCOMPARE(lines.fieldByName(QStringLiteral("SAIMOKU_CD")).asString(), QStringLiteral("S1"));
        QCOMPARE(lines.fieldByName(QStringLiteral("SAIMOKU_NAME")).asString(), s("摘要1"));
        QCOMPARE(lines.fieldByName(QStringLiteral("KAMOKU_NAME")).asString(), s("労務費"));
        QCOMPARE(lines.fieldByName(QStringLiteral("JIKYU")).asDouble(), 10.0);
        // Saving the vendor also writes its line items. The rates read back are 10, 900, 30 and
        // 400: the existing 900 is not replaced by the source's 20.
        QVERIFY(dm->GYOSYA_COMMIT());
        QCOMPARE(scalar(QStringLiteral("SELECT LIST(SAIMOKU_ID || '=' || CAST(JIKYU AS INTEGER), ' ') FROM "
                                       "(SELECT * FROM T_GYOSYA_KAMOKU WHERE GYOSYA_ID = '%1' ORDER BY SAIMOKU_ID)")
                            .arg(target))
                     .toString(),
                 QStringLiteral("%1=10 %2=900 %3=30 %4=400").arg(id(21), id(22), id(23), id(24)));
    }

    void lineItemCopyGoesToTheLastLineWhenNoneWasCurrent()
    {
        const QString target = dm->INSERT_T_GYOSYA();
        const QString source = dm->INSERT_T_GYOSYA();
        costItems(2);
        lineItem(source, 1, 10);
        lineItem(source, 2, 20);
        open(*dm->CDS_GYOSYA, QStringLiteral("GYOSYA_ID"), target);
        // The target has no lines, so there is no current row for the copy to remember.
        open(*dm->CDS_G_KAMOKU, QStringLiteral("GYOSYA_ID"), target);
        openCopySource(source);
        dm->G_KAMOKU_COPY();
        QCOMPARE(dm->CDS_G_KAMOKU->recordCount(), 2);
        // With nothing to go back to, the cursor rests on the last line added, number 2 of 2.
        QCOMPARE(dm->CDS_G_KAMOKU->recNo(), 2);
    }

    void lineItemChecksBeforePost_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("warning");
        // An empty warning in a data row means that the line must be accepted.
        QTest::newRow("no cost item") << "" << s("摘要を入力してください。");
        QTest::newRow("cost item already a line") << "S1" << s("摘要1　は既に入力されています。");
        QTest::newRow("new cost item") << "S2" << "";
    }
    void lineItemChecksBeforePost()
    {
        QFETCH(QString, code);
        QFETCH(QString, warning);
        const QString vendor = dm->INSERT_T_GYOSYA();
        costItems(2);
        lineItem(vendor, 1, 100);
        open(*dm->CDS_GYOSYA, QStringLiteral("GYOSYA_ID"), vendor);
        ClientDataSet& lines = *dm->CDS_G_KAMOKU;
        open(lines, QStringLiteral("GYOSYA_ID"), vendor);
        // The duplicate check speaks of the cost item by name, so the stored line needs its code
        // and name before anything is posted.
        fillLineNames(lines);
        // The stored line itself is no duplicate of its own cost item.
        lines.edit();
        // Changes only the rate; the post must compare the line with the others and leave itself
        // out.
        lines.fieldByName(QStringLiteral("JIKYU")).setValue(150.0);
        lines.post();

        lines.append();
        // setText() takes the way of typed input, so the code is resolved as it would be in the
        // dialog.
        lines.fieldByName(QStringLiteral("SAIMOKU_CD")).setText(code);
        if (warning.isEmpty()) {
            lines.post();
            QCOMPARE(lines.recordCount(), 2);
            return;
        }
        // A refused post must leave the new line in insert state with the typed code intact, so
        // the user can correct it in place.
        QCOMPARE(validationOf([&] { lines.post(); }), warning);
        QCOMPARE(lines.state(), ClientDataSet::State::Insert);  // left for correction
        QCOMPARE(lines.fieldByName(QStringLiteral("SAIMOKU_CD")).asString(), code);
        lines.cancel();
    }

    void postalCodeFillsTheAddress_data()
    {
        QTest::addColumn<bool>("vendor");
        QTest::addColumn<QString>("yubin");
        QTest::addColumn<QStringList>("address");
        // Only the first three parts come from the postal code. The last two, street number and
        // building, must survive every row of this table.
        const QStringList old{s("旧県"), s("旧市"), s("旧町"), s("1-2-3"), s("旧ビル")};
        QTest::newRow("customer, known code: first row")
            << false << "102-0072" << QStringList{s("東京都"), s("千代田区"), s("飯田橋"), s("1-2-3"), s("旧ビル")};
        QTest::newRow("vendor, known code")
            << true << "060-0000" << QStringList{s("北海道"), s("札幌市中央区"), s("以下に掲載がない場合"), s("1-2-3"), s("旧ビル")};
        QTest::newRow("unknown code keeps the address") << false << "999-9999" << old;
        // The quote has to reach the lookup as part of the value: it finds nothing, causes no SQL
        // error, and the address stays.
        QTest::newRow("quote in the code") << true << "1'0" << old;
    }
    void postalCodeFillsTheAddress()
    {
        QFETCH(bool, vendor);
        QFETCH(QString, yubin);
        QFETCH(QStringList, address);
        TestDb zip(TestDb::Kind::Zip);
        QVERIFY(zip.isValid());
        {  // a second town area under the same code comes after the first
            // In a block of its own, so this connection is gone before the module connects to the
            // same database.
            auto c = zip.connect();
            Query(*c, QStringLiteral("INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) VALUES ('102-0072', '東京都', '千代田区', '別町域')")).exec();
        }
        dm->SQLC_ZIP.setParams(zip.params());
        QVERIFY_DB(dm->SQLC_ZIP.connect());
        ClientDataSet& ds = vendor ? *dm->CDS_GYOSYA : *dm->CDS_CUSTMOR;
        open(ds, vendor ? QStringLiteral("GYOSYA_ID") : QStringLiteral("CUST_ID"), vendor ? dm->INSERT_T_GYOSYA() : dm->INSERT_T_CUSTMOR());
        ds.edit();
        const QStringList old{s("旧県"), s("旧市"), s("旧町"), s("1-2-3"), s("旧ビル")};
        for (int i = 0; i < 5; ++i)
            ds.fieldByName(QStringLiteral("ADDRESS%1").arg(i + 1)).setValue(old.at(i));
        // Typing the code starts the lookup. The address was filled before, which is why replaced
        // and kept parts can be told apart.
        QVERIFY_DB(ds.fieldByName(QStringLiteral("YUBIN")).setText(yubin));
        QStringList got;
        for (int i = 0; i < 5; ++i)
            got << ds.fieldByName(QStringLiteral("ADDRESS%1").arg(i + 1)).asString();
        QCOMPARE(got, address);
        // The lookup query must be closed again whether or not it found a row.
        QVERIFY(!dm->CDS_Q_ZIP->isActive());
        ds.cancel();
        // The postal database is local to this function and goes before cleanup() runs, so the
        // module lets go of it here.
        dm->SQLC_ZIP.disconnect();
    }

    void listColumnsAreComposed()
    {
        // ADDRESS3 and ADDRESS5 are left null, so the composed address must skip them without a
        // gap and without turning null itself.
        exec(s("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG, YUBIN, ADDRESS1, ADDRESS2, ADDRESS4, KESSAI_TSUKI, KESSAIBI) "
               "VALUES ('0000000011', 'V1', '0', '100-0000', '東京都', '千代田区', '1-1', '翌月', '末日')"));
        // No postal code, address or payment month: what is left is the bare separator " " and the
        // day "25".
        exec(s("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG, KESSAIBI) VALUES ('0000000012', 'E1', '1', '25')"));
        exec(s("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, YUBIN, ADDRESS1, ADDRESS5, NYUKIN_TSUKI, NYUKINBI) "
               "VALUES ('0000000001', 'C1', '060-0000', '北海道', 'ビル', '翌々月', '10')"));
        exec(s("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, CUST_ID, KOJI_NAME1, KOJI_NAME2) VALUES ('0000000101', 'K101', '0000000001', '駅前', '新築工事')"));
        // The longest address a customer can hold, beyond the list column's nominal 400 bytes.
        const QString longParts = QStringLiteral("UPDATE T_CUSTMOR SET ADDRESS2 = '%1', ADDRESS3 = '%2', ADDRESS4 = '%3', ADDRESS5 = '%4' WHERE CUST_CD = 'C2'");
        exec(s("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, YUBIN, ADDRESS1) VALUES ('0000000002', 'C2', '999-9999', 'かかかかかかかか')"));
        exec(longParts.arg(QString(30, QChar(0x3042)), QString(40, QChar(0x3044)), QString(60, QChar(0x3046)), QString(60, QChar(0x3048))));

        QVERIFY_DB(dm->CDS_Q_GYOSYA->open());
        QVERIFY(dm->CDS_Q_GYOSYA->locate(QStringLiteral("GYOSYA_CD"), {QStringLiteral("V1")}));
        QCOMPARE(dm->CDS_Q_GYOSYA->fieldByName(QStringLiteral("OUT_KESSAIBI")).asString(), s("翌月末日"));
        QCOMPARE(dm->CDS_Q_GYOSYA->fieldByName(QStringLiteral("ADDRESS")).asString(), s("100-0000 東京都千代田区1-1"));
        QVERIFY_DB(dm->CDS_Q_SYAIN->open());
        QCOMPARE(dm->CDS_Q_SYAIN->fieldByName(QStringLiteral("OUT_KESSAIBI")).asString(), QStringLiteral("25"));
        QCOMPARE(dm->CDS_Q_SYAIN->fieldByName(QStringLiteral("ADDRESS")).asString(), QStringLiteral(" "));
        QVERIFY_DB(dm->CDS_Q_CUSTMOR->open());
        QVERIFY(dm->CDS_Q_CUSTMOR->locate(QStringLiteral("CUST_CD"), {QStringLiteral("C1")}));
        QCOMPARE(dm->CDS_Q_CUSTMOR->fieldByName(QStringLiteral("OUT_NYUKINBI")).asString(), s("翌々月10"));
        QCOMPARE(dm->CDS_Q_CUSTMOR->fieldByName(QStringLiteral("ADDRESS")).asString(), s("060-0000 北海道ビル"));
        QVERIFY(dm->CDS_Q_CUSTMOR->locate(QStringLiteral("CUST_CD"), {QStringLiteral("C2")}));
        // Postal code 8, space 1, then 8 + 30 + 40 + 60 + 60 kana, 207 characters in all. At three
        // bytes per kana in UTF-8 that is 9 + 594 = 603 bytes, so a column cut at 400 bytes would
        // come out shorter.
        QCOMPARE(dm->CDS_Q_CUSTMOR->fieldByName(QStringLiteral("ADDRESS")).asString().size(), 8 + 1 + 8 + 30 + 40 + 60 + 60);
        open(*dm->CDS_CUST_KOJI, QStringLiteral("CUST_ID"), id(1));
        QCOMPARE(dm->CDS_CUST_KOJI->fieldByName(QStringLiteral("KOJI_NAME")).asString(), s("駅前新築工事"));
    }

    void newFormulaKeepsThreeDigits()
    {
        ClientDataSet& ds = *dm->CDS_SHIKI;
        // The id only serves to open the dataset; the default is set by append(), before anything
        // is typed.
        open(ds, QStringLiteral("SHIKI_ID"), id(1));
        ds.append();
        QCOMPARE(ds.fieldByName(QStringLiteral("KETA")).asInt(), 3);
        ds.cancel();
    }

    void unitWeightOfAPart_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("keta");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("column");  // the one weight column that changes; empty: none
        QTest::addColumn<double>("weight");
        // 12.3 * 4.56 = 56.088, which at three digits is 56.1. KETA counts significant digits, not
        // decimals, as the next row shows: 1234.5 becomes 1230.
        QTest::newRow("kg/m2 a*b") << "a*b" << "kg/m2" << 3 << 12.3 << 4.56 << "TANJYU_M2" << 56.1;
        QTest::newRow("kg/m") << "a*b" << "kg/m" << 3 << 1234.5 << 1.0 << "TANJYU_M" << 1230.0;
        // 1250 at two digits lies exactly between 1200 and 1300; the tie goes to the even digit 2,
        // so 1200.
        QTest::newRow("kg/pcs, ties to even") << "a" << "kg/pcs" << 2 << 1250.0 << 0.0 << "TANJYU_PCS" << 1200.0;
        // Six significant digits would leave 1.23456 as it is; 1.2346 shows the separate limit of
        // four decimals.
        QTest::newRow("four decimals of a value") << "a" << "kg/m" << 6 << 1.23456 << 0.0 << "TANJYU_M" << 1.2346;
        // No weight column belongs to this unit, so the product 6 is stored nowhere and 7, 8 and 9
        // must all remain.
        QTest::newRow("other unit stores nothing") << "a*b" << "t" << 3 << 2.0 << 3.0 << "" << 0.0;
        QTest::newRow("no formula text") << "" << "kg/m" << 3 << 2.0 << 3.0 << "" << 0.0;
    }
    void unitWeightOfAPart()
    {
        QFETCH(QString, formula);
        QFETCH(QString, unit);
        QFETCH(int, keta);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, column);
        QFETCH(double, weight);
        exec(QStringLiteral("INSERT INTO T_SHIKI (SHIKI_ID, SHIKI_CD, SHIKI, TANJYU_TANI, KETA) VALUES ('%1', 'F1', '%2', '%3', %4)")
                 .arg(id(51), formula, unit)
                 .arg(keta));
        // Three different weights, so a result written to the wrong column, or a column cleared by
        // mistake, is noticed.
        exec(QStringLiteral("INSERT INTO T_HINMEI (HIN_ID, HIN_CD, TANJYU_M, TANJYU_M2, TANJYU_PCS) VALUES ('%1', 'P1', 7, 8, 9)").arg(id(41)));
        QVERIFY(lookup->Master_Open());
        ClientDataSet& ds = *dm->CDS_HINMEI;
        open(ds, QStringLiteral("HIN_ID"), id(41));
        ds.edit();
        // The typed code is lower case and the stored one is F1: the match ignores case, and the
        // field ends up holding the id instead of the text.
        ds.fieldByName(QStringLiteral("SHIKI_ID")).setText(QStringLiteral("f1"));  // through the formula picker's first row
        QCOMPARE(ds.fieldByName(QStringLiteral("SHIKI_ID")).asString(), id(51));
        QCOMPARE(ds.fieldByName(QStringLiteral("TANJYU_TANI")).asString(), unit);
        QCOMPARE(ds.fieldByName(QStringLiteral("SHIKI")).asString(), formula);
        ds.fieldByName(QStringLiteral("VAL1")).setValue(a);
        // The formula already runs when VAL1 is set, so the weight counts only after both values
        // are in.
        ds.fieldByName(QStringLiteral("VAL2")).setValue(b);
        const QMap<QString, double> before{{QStringLiteral("TANJYU_M"), 7}, {QStringLiteral("TANJYU_M2"), 8}, {QStringLiteral("TANJYU_PCS"), 9}};
        // All three columns are checked: the named one against the result, the others against
        // their start. With an empty name all must be unchanged.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(ds.fieldByName(it.key()).asDouble(), it.key() == column ? weight : it.value());
        ds.cancel();
    }

    void invalidFormulaRaisesTheEvaluatorsMessage()
    {
        exec(QStringLiteral("INSERT INTO T_SHIKI (SHIKI_ID, SHIKI_CD, SHIKI, TANJYU_TANI, KETA) VALUES ('%1', 'F1', '(a+b', 'kg/m', 3)").arg(id(51)));
        // The part is stored with a weight of 5, so the null found at the end proves that it was
        // cleared and not just never filled.
        exec(QStringLiteral("INSERT INTO T_HINMEI (HIN_ID, HIN_CD, SHIKI_ID, TANJYU_M) VALUES ('%1', 'P1', '%2', 5)").arg(id(41), id(51)));
        QVERIFY(lookup->Master_Open());
        ClientDataSet& ds = *dm->CDS_HINMEI;
        open(ds, QStringLiteral("HIN_ID"), id(41));
        ds.edit();
        try {
            // Setting one value is enough to evaluate the formula, and the error comes out of this
            // very call as an exception.
            ds.fieldByName(QStringLiteral("VAL1")).setValue(2.0);
            QFAIL("no error for an unbalanced formula");
        } catch (const DataSetError& e) {
            QVERIFY(!e.message().isEmpty());
            // The exception carries the evaluator's own text, so the dialog can show the reason as
            // it stands.
            QCOMPARE(dm->MP_TANJYU->lastError(), e.message());
        }
        // No stale weight is left beside a formula that cannot give one.
        QVERIFY(ds.fieldByName(QStringLiteral("TANJYU_M")).isNull());
        ds.cancel();
    }

    void costItemUnitSpellings_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("full-width KG") << s("ＫＧ") << QVariant(QStringLiteral("kg"));
        QTest::newRow("kg sign") << s("㎏") << QVariant(QStringLiteral("kg"));
        QTest::newRow("t") << "t" << QVariant(QStringLiteral("t"));
        // Empty input is stored as null, not as an empty string.
        QTest::newRow("empty") << "" << QVariant();
    }
    void costItemUnitSpellings()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        // The unit starts as m, which no data row expects, so a value that was not written at all
        // cannot pass.
        exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, TANI) VALUES ('%1', 'S1', 'm')").arg(id(21)));
        ClientDataSet& ds = *dm->CDS_SAIMOKU;
        open(ds, QStringLiteral("SAIMOKU_ID"), id(21));
        ds.edit();
        ds.fieldByName(QStringLiteral("TANI")).setText(typed);
        QCOMPARE(ds.fieldByName(QStringLiteral("TANI")).value(), stored);
        ds.cancel();
    }

    void partNameMaskFollowsTheCostItem()
    {
        exec(s("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, HIN_NAME_MASK) VALUES ('0000000021', 'S1', '鋼材', 'H-000x000')"));
        exec(QStringLiteral("INSERT INTO T_HINMEI (HIN_ID, HIN_CD) VALUES ('%1', 'P1')").arg(id(41)));
        ClientDataSet& ds = *dm->CDS_HINMEI;
        open(ds, QStringLiteral("HIN_ID"), id(41));
        ds.edit();
        QSignalSpy switchedOff(dm.get(), &TDM_db_m::hinNameMaskSwitchedOff);
        dm->SetHinNameMaskOn(true);
        // The part has no name yet, so the mask of the cost item is applied: its text plus ";1;_"
        // becomes the edit format of the name.
        ds.fieldByName(QStringLiteral("SAIMOKU_CD")).setText(QStringLiteral("s1"));
        QCOMPARE(ds.fieldByName(QStringLiteral("HIN_NAME_MASK")).asString(), QStringLiteral("H-000x000"));
        QCOMPARE(ds.fieldByName(QStringLiteral("HIN_NAME")).editFormat(), QStringLiteral("H-000x000;1;_"));
        QCOMPARE(switchedOff.count(), 0);

        // A part that has a name keeps it: the mask goes off, and the dialog is told.
        ds.fieldByName(QStringLiteral("HIN_NAME")).setValue(s("H-200x100"));
        // The same cost item is entered again, and the name even fits the mask. That a name exists
        // decides, not whether it matches.
        ds.fieldByName(QStringLiteral("SAIMOKU_CD")).setText(QStringLiteral("S1"));
        QCOMPARE(switchedOff.count(), 1);
        QVERIFY(!dm->HinNameMaskOn());
        QCOMPARE(ds.fieldByName(QStringLiteral("HIN_NAME")).editFormat(), QString());

        // The step before switched the mask off, so it is switched on again; otherwise the empty
        // edit format below would prove nothing.
        dm->SetHinNameMaskOn(true);
        ds.fieldByName(QStringLiteral("SAIMOKU_CD")).setText(QString());
        // Clearing the code must clear the link as well, and without a cost item there is no mask
        // to apply.
        QVERIFY(ds.fieldByName(QStringLiteral("SAIMOKU_ID")).isNull());
        QCOMPARE(ds.fieldByName(QStringLiteral("HIN_NAME")).editFormat(), QString());
        ds.cancel();
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Masters)
#include "tst_masters.moc"
