// Writing change logs: the statements sent, update modes against a second connection, locks, batches
// that roll back, and what a failed row reports.
#include "DataSetTestUtil.h"

#include <dataset/ApplyBatch.h>

#include <QtTest>

#include <thread>
#include <TestMain.h>

using namespace dstest;
using Mode = ClientDataSet::UpdateMode;

// Each test edits rows in a ClientDataSet, applies them, and checks three things: the result, the
// statements the trigger logged, and the table itself. Connections taken from db->connect() play
// the other user. Log entries are written in the transaction of the statement that caused them, so
// they vanish with a rollback: an empty log means that nothing was kept, not that nothing was
// sent.
class tst_ApplyUpdates : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Declared after db so that it is destroyed before it. The datasets hold only a plain pointer
    // to it and must not outlive it.
    std::unique_ptr<sql::Connection> conn;

    // The dataset comes back closed, so a test can still add fields, set keys or change the table
    // before opening it.
    std::unique_ptr<ClientDataSet> dataSet(const QString& sqlText = QStringLiteral("SELECT * FROM T_DS ORDER BY ID"),
                                           Mode mode = Mode::WhereAll)
    {
        auto ds = std::make_unique<ClientDataSet>(conn.get());
        ds->setCommandText(sqlText);
        ds->setUpdateMode(mode);
        return ds;
    }

    // Reads the table itself, not the dataset. "<no row>" tells a missing row from a null column.
    // The column name goes into the text because SQL takes no parameter for a name.
    QVariant valueOf(const QString& column, const QString& id)
    {
        sql::Query q(*conn, QStringLiteral("SELECT %1 FROM T_DS WHERE ID = :ID").arg(column));
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    // Leaves the cursor on the edited row. QVERIFY returns from this helper only: when the row is
    // not found the test is marked as failed, but its caller runs on.
    static void setName(ClientDataSet& ds, const QString& id, const QString& name)
    {
        QVERIFY(ds.locate(QStringLiteral("ID"), {id}));
        ds.edit();
        ds.fieldByName(QStringLiteral("NAME")).setValue(name);
        ds.post();
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        QVERIFY_DB(conn = db->connect());
        QVERIFY_DB(createScratch(*conn));
        // Filling T_DS fires the trigger too; without this every log would begin with five "I:"
        // entries.
        clearLog(*conn);
    }
    void cleanup()
    {
        // The connection is closed before the database it belongs to is dropped.
        conn.reset();
        db.reset();
    }

    void writesRowsInTheOrderTheyWereFirstChanged()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        setName(*ds, QStringLiteral("0000000003"), QStringLiteral("三"));
        QVERIFY(ds->locate(QStringLiteral("ID"), {QStringLiteral("0000000001")}));
        ds->deleteRecord();
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        ds->fieldByName(QStringLiteral("D")).setValue(QDate(2016, 1, 31));
        ds->post();
        setName(*ds, QStringLiteral("0000000002"), QStringLiteral("二"));
        setName(*ds, QStringLiteral("0000000003"), QStringLiteral("三の二"));  // still first changed
        // Five edits but four changed rows: the second edit of 0000000003 joins the first.
        QCOMPARE(ds->changeCount(), 4);
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QVERIFY2(r.ok(), qPrintable(r.message));
        // Row 3 keeps its first place and is sent once, with its last name. The order counts where
        // one row's statement depends on an earlier one.
        QCOMPARE(statementLog(*conn), (QStringList{"U:0000000003", "D:0000000001", "I:X", "U:0000000002"}));
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(valueOf(QStringLiteral("NAME"), QStringLiteral("0000000003")).toString(), QStringLiteral("三の二"));
        // A plain date set in a TIMESTAMP column is stored as midnight of that day.
        QCOMPARE(valueOf(QStringLiteral("D"), QStringLiteral("X")).toDateTime(), QDateTime(QDate(2016, 1, 31), QTime(0, 0)));
        QCOMPARE(valueOf(QStringLiteral("ID"), QStringLiteral("0000000001")).toString(), QStringLiteral("<no row>"));
        // a second apply has nothing to send
        clearLog(*conn);
        QVERIFY_DB(r = ds->applyUpdates());
        QVERIFY(r.ok());
        QVERIFY(statementLog(*conn).isEmpty());
    }

    void rowChangedOrDeletedElsewhere_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("saved");
        QTest::newRow("where-all, changed elsewhere") << int(Mode::WhereAll) << "UPDATE T_DS SET TAX = 99 WHERE ID = '0000000001'" << false;
        QTest::newRow("where-all, deleted elsewhere") << int(Mode::WhereAll) << "DELETE FROM T_DS WHERE ID = '0000000001'" << false;
        QTest::newRow("where-all, other row changed") << int(Mode::WhereAll) << "UPDATE T_DS SET TAX = 99 WHERE ID = '0000000002'" << true;
        // Only the key is in the WHERE here, so the other user's TAX does not matter. A deleted
        // row is still a conflict, since the UPDATE finds nothing.
        QTest::newRow("key-only, changed elsewhere") << int(Mode::KeyOnly) << "UPDATE T_DS SET TAX = 99 WHERE ID = '0000000001'" << true;
        QTest::newRow("key-only, deleted elsewhere") << int(Mode::KeyOnly) << "DELETE FROM T_DS WHERE ID = '0000000001'" << false;
    }
    void rowChangedOrDeletedElsewhere()
    {
        QFETCH(int, mode);
        QFETCH(QString, elsewhere);
        QFETCH(bool, saved);
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_DS ORDER BY ID"), Mode(mode));
        QVERIFY_DB(ds->open());
        // Posted in memory only, so the statement run elsewhere falls between the reading of the
        // row and its saving.
        setName(*ds, QStringLiteral("0000000001"), QStringLiteral("こちら"));
        auto other = db->connect();
        other->executeImmediate(elsewhere);
        // The other connection's statement was logged as well; from here the log holds only what
        // the apply sends.
        clearLog(*conn);
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QCOMPARE(r.ok(), saved);
        if (saved) {
            QCOMPARE(ds->changeCount(), 0);
            QCOMPARE(valueOf(QStringLiteral("NAME"), QStringLiteral("0000000001")).toString(), QStringLiteral("こちら"));
            // Asked only where the other user changed this same row: 99 must survive, which it
            // would not if the UPDATE wrote back every column as read.
            if (elsewhere.contains(QLatin1String("'0000000001'")))  // SET holds the changed column only
                QCOMPARE(valueOf(QStringLiteral("TAX"), QStringLiteral("0000000001")).toDouble(), 99.0);
        } else {
            QCOMPARE(r.kind, ApplyResult::Kind::Conflict);
            QCOMPARE(r.errorCount, 1);
            QCOMPARE(r.dataSet, ds.get());
            // Record numbers count from 1 in the view. The bookmark leads to the same row, where
            // the edit is still pending and can be corrected or sent again.
            QCOMPARE(r.recNo, 1);
            QVERIFY(ds->gotoBookmark(r.row));
            QCOMPARE(ds->changeCount(), 1);
            QCOMPARE(ds->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("こちら"));
            QVERIFY(statementLog(*conn).isEmpty());
        }
    }

    void deleteOfARowChangedElsewhereIsAConflict()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // The cursor stands on the first row after opening, so this deletes 0000000001.
        ds->deleteRecord();
        // CD is not part of the key: in where-all mode a DELETE, too, compares every column as it
        // was read.
        db->connect()->executeImmediate(QStringLiteral("UPDATE T_DS SET CD = 'Z' WHERE ID = '0000000001'"));
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QCOMPARE(r.kind, ApplyResult::Kind::Conflict);
        QCOMPARE(r.recNo, 0);  // a deleted row is not in the view
        ds->cancelUpdates();  // the row comes back in place
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")).first(), QStringLiteral("0000000001"));
        QCOMPARE(ds->changeCount(), 0);
    }

    void lockedRowGivesAConflictOnceItsHolderCommits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("holderCommits");
        QTest::addColumn<bool>("saved");
        QTest::newRow("where-all, holder commits") << int(Mode::WhereAll) << true << false;
        // TAX is not in a key-only WHERE, and yet this is a conflict: the row was changed by a
        // transaction running alongside, and the save must not write over it.
        QTest::newRow("key-only, holder commits") << int(Mode::KeyOnly) << true << false;
        QTest::newRow("where-all, holder rolls back") << int(Mode::WhereAll) << false << true;
    }
    void lockedRowGivesAConflictOnceItsHolderCommits()
    {
        QFETCH(int, mode);
        QFETCH(bool, holderCommits);
        QFETCH(bool, saved);
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_DS ORDER BY ID"), Mode(mode));
        QVERIFY_DB(ds->open());
        setName(*ds, QStringLiteral("0000000001"), QStringLiteral("待つ側"));
        auto other = db->connect();
        // Stays open until the save is seen waiting. Its uncommitted UPDATE is what locks the row.
        auto holder = other->startTransaction(13);
        sql::Query(*other, QStringLiteral("UPDATE T_DS SET TAX = 1 WHERE ID = '0000000001'")).exec();
        // The save waits for the lock on a thread of its own; only that thread uses conn meanwhile.
        ApplyResult r;
        QString failure;
        // An exception leaving a thread function ends the whole program, so it is kept as text and
        // checked after the join.
        std::thread saver([&] {
            try {
                r = ds->applyUpdates();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        });
        // the save is waiting once its UPDATE shows as running in the monitoring tables
        auto watcher = db->connect();
        // Asked on a third connection, because conn belongs to the saving thread and other holds
        // the open transaction. The holder's own UPDATE begins with SET TAX and is not counted.
        QTRY_VERIFY_WITH_TIMEOUT(scalar(*watcher, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                                                 "AND MON$SQL_TEXT STARTING WITH 'UPDATE T_DS SET NAME'"))
                                         .toInt() == 1,
                                 60000);
        if (holderCommits)
            holder->commit();
        else
            holder->rollback();
        // From here on r, failure and conn may be used again by this thread.
        saver.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(r.ok(), saved);
        if (!saved) {
            QCOMPARE(r.kind, ApplyResult::Kind::Conflict);
            QVERIFY(!r.message.isEmpty());
            QCOMPARE(ds->changeCount(), 1);
        }
        // When the holder commits, the name stays as it was; when it rolls back, the waiting
        // UPDATE goes through.
        QCOMPARE(valueOf(QStringLiteral("NAME"), QStringLiteral("0000000001")).toString(),
                 saved ? QStringLiteral("待つ側") : QStringLiteral("工事A"));
    }

    // In where-all mode each value read becomes a condition. A null needs IS NULL, since "= NULL"
    // is never true, and a double has to match to its last bit.
    void storedDoublesAndNullsMatchAsRead_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("0.1 + 0.2 in KINGAKU") << "0000000001";
        QTest::newRow("null TAX") << "0000000003";
        QTest::newRow("null KINGAKU and D") << "0000000004";
        // Row 1 holds an empty SYOKEI_FLG and row 2 a null one; treating them alike would miss one
        // of the two.
        QTest::newRow("null SYOKEI_FLG, empty is not null elsewhere") << "0000000002";
    }
    void storedDoublesAndNullsMatchAsRead()
    {
        QFETCH(QString, id);
        sql::Query up(*conn, QStringLiteral("UPDATE T_DS SET KINGAKU = :K WHERE ID = '0000000001'"));
        // The sum is 0.30000000000000004. Shortened to 0.3 on its way into the WHERE, it would no
        // longer find the row.
        up.setParam(QStringLiteral("K"), 0.1 + 0.2);
        up.exec();
        clearLog(*conn);
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        setName(*ds, id, QStringLiteral("別の列"));
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(statementLog(*conn), QStringList{QStringLiteral("U:") + id});
    }

    void timestampsFinerThanAMillisecondMatch()
    {
        // Firebird keeps tenths of a millisecond; a value read back holds whole milliseconds
        conn->executeImmediate(QStringLiteral("UPDATE T_DS SET D = '2015-04-30 10:20:30.1234' WHERE ID = '0000000001'"));
        conn->executeImmediate(QStringLiteral("UPDATE T_DS SET D = CURRENT_TIMESTAMP WHERE ID = '0000000002'"));
        clearLog(*conn);
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // The stored 30.1234 seconds come back as 30.123, so a plain comparison for equality would
        // not find the row again.
        QCOMPARE(ds->fieldByName(QStringLiteral("D")).asDateTime(), QDateTime(QDate(2015, 4, 30), QTime(10, 20, 30, 123)));
        setName(*ds, QStringLiteral("0000000001"), QStringLiteral("一"));
        setName(*ds, QStringLiteral("0000000002"), QStringLiteral("二"));
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(statementLog(*conn), (QStringList{"U:0000000001", "U:0000000002"}));
        // a change elsewhere by a whole millisecond or more is still seen
        db->connect()->executeImmediate(QStringLiteral("UPDATE T_DS SET D = '2015-04-30 10:20:30.1244' WHERE ID = '0000000001'"));
        // The dataset still holds .123 and the table now .1244, which is a millisecond more and
        // counts as changed.
        setName(*ds, QStringLiteral("0000000001"), QStringLiteral("一の二"));
        QVERIFY_DB(r = ds->applyUpdates());
        QCOMPARE(r.kind, ApplyResult::Kind::Conflict);
    }

    void renamedKeyIsFoundByItsOldValue()
    {
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_KN (K_NAME VARCHAR(20) NOT NULL PRIMARY KEY, MEMO VARCHAR(20))"));
        conn->executeImmediate(QStringLiteral("INSERT INTO T_KN VALUES ('現場', 'a')"));
        conn->executeImmediate(QStringLiteral("INSERT INTO T_KN VALUES ('本社', 'b')"));
        // The first pass renames 現場 to 第一現場, the second renames it back. The tests on mode below
        // rely on WhereAll being 0 and KeyOnly not.
        for (int mode : {int(Mode::WhereAll), int(Mode::KeyOnly)}) {
            auto ds = dataSet(QStringLiteral("SELECT * FROM T_KN"), Mode(mode));
            QVERIFY_DB(ds->open());
            // No key was declared for this dataset; it was found from the table's primary key.
            QCOMPARE(ds->keyFields(), QStringList{QStringLiteral("K_NAME")});
            QVERIFY(ds->locate(QStringLiteral("K_NAME"), {mode ? QStringLiteral("第一現場") : QStringLiteral("現場")}));
            ds->edit();
            ds->fieldByName(QStringLiteral("K_NAME")).setValue(mode ? QStringLiteral("現場") : QStringLiteral("第一現場"));
            ds->post();
            ApplyResult r;
            QVERIFY_DB(r = ds->applyUpdates());
            QVERIFY2(r.ok(), qPrintable(r.message));
            // Sorted by MEMO, which the rename leaves alone, so the renamed row stays first.
            QCOMPARE(strings(*conn, QStringLiteral("SELECT K_NAME FROM T_KN ORDER BY MEMO")),
                     (QStringList{mode ? QStringLiteral("現場") : QStringLiteral("第一現場"), QStringLiteral("本社")}));
        }
    }

    void insertEditDeleteSendsNothing()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        ds->post();
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("途中"));
        ds->post();
        ds->deleteRecord();
        // The table never knew this row, so deleting it takes the insert out of the log instead of
        // adding a delete.
        QCOMPARE(ds->changeCount(), 0);
        QVERIFY_DB(ds->applyUpdates());
        QVERIFY(statementLog(*conn).isEmpty());
    }

    void failedInsertWithItsKeyRetakenSendsOneInsert()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("0000000001"));  // taken
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("新規"));
        ds->post();
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QCOMPARE(r.kind, ApplyResult::Kind::KeyViolation);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(ds->changeCount(), 1);
        QVERIFY(ds->gotoBookmark(r.row));
        // The row is still a pending insert. Correcting its key changes what that insert will
        // send; it must not turn into an UPDATE of a row that was never stored.
        ds->edit();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("0000000009"));
        ds->post();
        QVERIFY_DB(r = ds->applyUpdates());
        QVERIFY2(r.ok(), qPrintable(r.message));
        // The refused insert left no entry, so this one comes from the second apply.
        QCOMPARE(statementLog(*conn), QStringList{QStringLiteral("I:0000000009")});
        QCOMPARE(valueOf(QStringLiteral("NAME"), QStringLiteral("0000000009")).toString(), QStringLiteral("新規"));
    }

    void sortColumnNumberingThenADeleteSendsOneDelete()
    {
        auto ds = dataSet();
        // The field lives in the dataset only and has no column in T_DS, so numbering the rows
        // must not mark them as changed.
        ds->addField(FieldDef::inMemory(QStringLiteral("SORT_COLUMN"), FieldType::Int32));
        QVERIFY_DB(ds->open());
        int n = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            ds->edit();
            ds->fieldByName(QStringLiteral("SORT_COLUMN")).setValue(++n);
            ds->post();
        }
        QCOMPARE(ds->changeCount(), 0);
        // Record 2 is 0000000002, as the query sorts by ID. Had the numbering been logged, updates
        // would be sent along with this delete.
        ds->setRecNo(2);
        ds->deleteRecord();
        QVERIFY_DB(ds->applyUpdates());
        QCOMPARE(statementLog(*conn), QStringList{QStringLiteral("D:0000000002")});
    }

    void ownTransactionWritesAllRowsOrNone()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // This change comes first and would succeed by itself; the insert after it is the one that
        // fails.
        setName(*ds, QStringLiteral("0000000001"), QStringLiteral("一"));
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("0000000002"));  // taken
        ds->post();
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QCOMPARE(r.kind, ApplyResult::Kind::KeyViolation);
        QVERIFY(!conn->inTransaction());
        // The UPDATE that went through is taken back together with the failed insert, and so is
        // its log entry. Both changes stay pending.
        QCOMPARE(valueOf(QStringLiteral("NAME"), QStringLiteral("0000000001")).toString(), QStringLiteral("工事A"));
        QCOMPARE(ds->changeCount(), 2);
        QVERIFY(statementLog(*conn).isEmpty());
    }

    void batchRollbackKeepsEveryLog()
    {
        // GYOSYA_COMMIT = batch(tx 6){CDS_G_KAMOKU, CDS_GYOSYA}; a vendor conflict keeps both logs.
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_GK (G_ID VARCHAR(5) NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_GY (GYOSYA_ID VARCHAR(5) NOT NULL PRIMARY KEY, NAME VARCHAR(20), KUBUN VARCHAR(10))"));
        conn->executeImmediate(QStringLiteral("INSERT INTO T_GK VALUES ('1', '材料費')"));
        conn->executeImmediate(QStringLiteral("INSERT INTO T_GY VALUES ('0000000012', '山田工務店', 'A')"));
        // The two datasets differ in mode on purpose: the vendor is saved by key only, which
        // matters below when it comes back with another KUBUN.
        auto gk = dataSet(QStringLiteral("SELECT * FROM T_GK"), Mode::WhereAll);
        auto gy = dataSet(QStringLiteral("SELECT * FROM T_GY"), Mode::KeyOnly);
        QVERIFY_DB(gk->open());
        QVERIFY_DB(gy->open());
        gk->edit();
        gk->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("外注費"));
        gk->post();
        gk->append();
        gk->fieldByName(QStringLiteral("G_ID")).setValue(QStringLiteral("2"));
        gk->post();
        gy->edit();
        gy->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("山田建設"));
        gy->post();
        auto other = db->connect();
        // Takes away the row gy is about to update, so its UPDATE will find nothing.
        other->executeImmediate(QStringLiteral("DELETE FROM T_GY"));
        {
            auto tx = conn->startTransaction(6);
            ApplyBatch batch(*tx);
            batch.add(*gk);
            batch.add(*gy);
            ApplyResult r;
            QVERIFY_DB(r = batch.write());
            QVERIFY(!r.ok());
            // The result names the dataset that failed, so a caller with several in one batch
            // knows where to look.
            QCOMPARE(r.dataSet, gy.get());
            QCOMPARE(r.kind, ApplyResult::Kind::Conflict);
        }  // not committed: rolled back
        QVERIFY(!conn->inTransaction());
        // Two changes in gk, one edit and one insert, are kept although gk itself was not at
        // fault: its rows were rolled back and have to be sent again.
        QCOMPARE(gk->changeCount(), 2);
        QCOMPARE(gy->changeCount(), 1);
        QCOMPARE(strings(*conn, QStringLiteral("SELECT NAME FROM T_GK ORDER BY G_ID")), QStringList{QStringLiteral("材料費")});

        // the vendor is back; registering again saves both
        other->executeImmediate(QStringLiteral("INSERT INTO T_GY VALUES ('0000000012', '山田工務店', 'B')"));
        {
            // A new transaction and a new batch over the same datasets; their logs still hold
            // everything, so no edit has to be repeated.
            auto tx = conn->startTransaction(6);
            ApplyBatch batch(*tx);
            batch.add(*gk);
            batch.add(*gy);
            ApplyResult r;
            QVERIFY_DB(r = batch.write());
            QVERIFY2(r.ok(), qPrintable(r.message));
            sql::Query(*conn, QStringLiteral("UPDATE T_GY SET KUBUN = 'C'")).exec();  // the routine's follow-up SQL
            QCOMPARE(gk->changeCount(), 2);  // logs merge only after the commit
            // Committing through the batch ends the transaction and then clears the logs of both
            // datasets.
            QVERIFY_DB(batch.commit());
        }
        QCOMPARE(gk->changeCount(), 0);
        QCOMPARE(gy->changeCount(), 0);
        // The appended row was given only its G_ID, so its NAME is null.
        QCOMPARE(strings(*conn, QStringLiteral("SELECT NAME FROM T_GK ORDER BY G_ID")),
                 (QStringList{QStringLiteral("外注費"), QStringLiteral("<null>")}));
        // The C shows that the follow-up statement was committed together with the vendor's new
        // name, over the B set elsewhere.
        QCOMPARE(strings(*conn, QStringLiteral("SELECT NAME || KUBUN FROM T_GY")), QStringList{QStringLiteral("山田建設C")});
    }

    void applyInsideAnOpenTransactionMergesOnlyOnCommit()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        setName(*ds, QStringLiteral("0000000001"), QStringLiteral("一"));
        {
            auto tx = conn->startTransaction(6);
            ApplyResult r;
            // Called without a transaction while one is open on the connection: it must neither
            // start nor commit one of its own.
            QVERIFY_DB(r = ds->applyUpdates());  // writes in the open transaction
            QVERIFY(r.ok());
            QVERIFY_DB(r = ds->applyUpdates());  // written already: nothing twice
            QVERIFY(r.ok());
            QCOMPARE(statementLog(*conn), QStringList{QStringLiteral("U:0000000001")});
            // Written but not committed, so the change still counts as pending.
            QCOMPARE(ds->changeCount(), 1);
            tx->rollback();
        }
        // After the rollback the row no longer counts as written; otherwise the next apply would
        // skip it and the edit would be lost.
        QCOMPARE(ds->changeCount(), 1);
        QCOMPARE(valueOf(QStringLiteral("NAME"), QStringLiteral("0000000001")).toString(), QStringLiteral("工事A"));
        {
            auto tx = conn->startTransaction(6);
            QVERIFY_DB(ds->applyUpdates(tx.get()));
            // Here the transaction is committed directly, without a batch, and the dataset still
            // clears its log.
            tx->commit();
        }
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(valueOf(QStringLiteral("NAME"), QStringLiteral("0000000001")).toString(), QStringLiteral("一"));
    }

    void columnsOutsideTheUpdateTableAreNeverWritten()
    {
        // Only D.* can be saved. init emptied T_LOG, so the join finds no partner and each row of
        // T_DS appears once.
        auto ds = dataSet(QStringLiteral("SELECT D.*, L.ENTRY AS LOG_ENTRY, 0 AS SORT_COLUMN, D.NAME || '様' AS TITLE "
                                         "FROM T_DS D LEFT JOIN T_LOG L ON L.N = 0 ORDER BY D.ID"));
        QVERIFY_DB(ds->open());
        QCOMPARE(ds->updateTable(), QString());  // two tables: not derived
        ds->edit();
        for (const char* f : {"NAME", "LOG_ENTRY", "TITLE"})
            ds->fieldByName(QString::fromLatin1(f)).setValue(QStringLiteral("書く"));
        ds->fieldByName(QStringLiteral("SORT_COLUMN")).setValue(7);
        ds->post();
        // With no table to write to, the apply refuses by an exception, as this is an error of the
        // program and not of a row. The change survives it and is sent below.
        QVERIFY_EXCEPTION_THROWN(ds->applyUpdates(), DataSetLogicError);
        ds->setUpdateTable(QStringLiteral("T_DS"));
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QVERIFY2(r.ok(), qPrintable(r.message));
        // T_DS has no LOG_ENTRY, SORT_COLUMN or TITLE; had one of them reached the statement, the
        // server would have refused it.
        QCOMPARE(statementLog(*conn), QStringList{QStringLiteral("U:0000000001")});
        QCOMPARE(valueOf(QStringLiteral("NAME"), QStringLiteral("0000000001")).toString(), QStringLiteral("書く"));
    }

    void declaredUpdateTableAndKeyForAWorkTable()
    {
        // the folder re-ordering applies CDS_TMP over T_K_FOLDER
        auto tmp = dataSet(QStringLiteral("SELECT ID, SORT_ID FROM T_DS"), Mode::KeyOnly);
        // The key is declared by hand here and not left to be looked up; in key-only mode it is
        // all that the WHERE consists of.
        tmp->setKeyFields(QStringLiteral("ID"));
        QVERIFY_DB(tmp->open());
        int n = 10;
        for (tmp->first(); !tmp->eof(); tmp->next()) {
            tmp->edit();
            // Gives 10, 9, 8, 7 and 6. None of the rows held its new number before, so all five
            // are sent.
            tmp->fieldByName(QStringLiteral("SORT_ID")).setValue(n--);
            tmp->post();
        }
        ApplyResult r;
        QVERIFY_DB(r = tmp->applyUpdates());
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(strings(*conn, QStringLiteral("SELECT SORT_ID FROM T_DS ORDER BY ID")),
                 (QStringList{"10", "9", "8", "7", "6"}));
    }

    void failedRowReportsKindAndServerMessage()
    {
        // The rows already stored hold 1 to 5 in N and pass. The constraint is named so that its
        // name can be looked for in the server's message.
        conn->executeImmediate(QStringLiteral("ALTER TABLE T_DS ADD CONSTRAINT CK_DS_N CHECK (N IS NULL OR N >= 0)"));
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setRecNo(3);
        ds->edit();
        ds->fieldByName(QStringLiteral("N")).setValue(-1);
        ds->post();
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        // Neither a conflict nor a taken key, so the server's own text is what tells the user the
        // reason.
        QCOMPARE(r.kind, ApplyResult::Kind::Other);
        QVERIFY2(r.message.contains(QLatin1String("CK_DS_N")), qPrintable(r.message));
        QCOMPARE(r.recNo, 3);
    }

    void keyOnlyWithoutAKeyIsMisuse()
    {
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_NOKEY (A VARCHAR(5), B INTEGER)"));
        conn->executeImmediate(QStringLiteral("INSERT INTO T_NOKEY VALUES ('a', 1)"));
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_NOKEY"), Mode::KeyOnly);
        QVERIFY_DB(ds->open());
        QVERIFY(ds->keyFields().isEmpty());
        ds->edit();
        ds->fieldByName(QStringLiteral("B")).setValue(2);
        ds->post();
        // Without a key a key-only UPDATE would have no condition to find its row by, so the apply
        // throws instead of sending one.
        QVERIFY_EXCEPTION_THROWN(ds->applyUpdates(), DataSetLogicError);
        // The mode may be changed while an edit is pending: the next apply uses the new mode, and
        // the values read at opening are still there for the WHERE.
        ds->setUpdateMode(Mode::WhereAll);  // every value as read finds it
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT B FROM T_NOKEY")).toInt(), 2);
    }

    void cloneWritesAreAppliedThroughTheSource()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // The clone has its own cursor but shares rows and change log with its source.
        auto c = ds->clone(ClientDataSet::CloneMode::ResetView);
        c->last();
        c->edit();
        c->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("複製"));
        c->post();
        ApplyResult r;
        QVERIFY_DB(r = ds->applyUpdates());
        QVERIFY(r.ok());
        // Edited through the clone and sent by the source: one UPDATE for the last row, after
        // which the clone has nothing pending either.
        QCOMPARE(statementLog(*conn), QStringList{QStringLiteral("U:0000000005")});
        QCOMPARE(c->changeCount(), 0);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_ApplyUpdates)
#include "tst_applyupdates.moc"
