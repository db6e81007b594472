// The Firebird layer against a real database: character set, transactions, locks, information.
#include <TestDb.h>
#include <sql/Query.h>

#include <QtTest>

#include <atomic>
#include <thread>
#include <TestMain.h>

using namespace sql;

// Checks how text, numbers, dates and nulls travel through Query to a real database and back, and
// how connections and transactions treat locks, errors and disconnects. Each test starts from a
// fresh TestDb whose table T_SCRATCH holds one row, ID 0000000009, written by init() and expected
// by several tests. Statements run on the shared connection, inside its explicit transaction while
// one is open. The two lock tests add a writer thread on a second connection and an observer on a
// third, and depend on the writer being seen at work before the lock is released.
class tst_Connection : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<Connection> conn;

    // The condition is appended as raw SQL and so brings its own WHERE; left out, the whole table
    // is counted. The query runs on conn and therefore sees the uncommitted changes of a
    // transaction open there.
    int count(const QString& where = {})
    {
        Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM T_SCRATCH ") + where);
        q.open();
        q.next();
        return q.value(0).toInt();
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        QVERIFY_DB(conn = db->connect());
        QVERIFY_DB(conn->executeImmediate(QStringLiteral(
            "CREATE TABLE T_SCRATCH (ID VARCHAR(5) NOT NULL PRIMARY KEY, NAME VARCHAR(10), "
            "AMOUNT DOUBLE PRECISION, D TIMESTAMP, MEMO BLOB SUB_TYPE TEXT, N INTEGER)")));
        // No transaction is open here, so the row is committed on its own; the lock tests read it
        // from a second connection.
        Query ins(*conn, QStringLiteral("INSERT INTO T_SCRATCH (ID, NAME) VALUES (:ID, :NAME)"));
        // Ten digits fit into VARCHAR(5): five two-byte characters give the column 10 bytes, and a
        // digit takes one.
        ins.setParam(QStringLiteral("ID"), QStringLiteral("0000000009"));
        ins.setParam(QStringLiteral("NAME"), QStringLiteral("初期"));
        QVERIFY_DB(ins.exec());
    }
    void cleanup()
    {
        // The connection goes before the database it is attached to.
        conn.reset();
        db.reset();
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("ten-digit id in a five-character column") << "0000000001" << "工事";
        QTest::newRow("cp932-only characters") << "0000000002" << "㈱東京①";
        QTest::newRow("highest sentinel character") << "0000000003" << "黑黑黑黑黑";
        QTest::newRow("half-width kana and wave dash") << "0000000004" << "ｶﾌﾞｼｷ～";
        QTest::newRow("empty text is not null") << "0000000005" << "";
    }
    void textRoundTrip()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        Query ins(*conn, QStringLiteral("INSERT INTO T_SCRATCH (ID, NAME, MEMO) VALUES (:ID, :NAME, :MEMO)"));
        ins.setParam(QStringLiteral("ID"), id);
        ins.setParam(QStringLiteral("NAME"), name);
        // The suffix keeps the blob non-empty even in the row whose name is empty.
        ins.setParam(QStringLiteral("MEMO"), name + QStringLiteral("（メモ）"));
        QVERIFY_DB(QCOMPARE(ins.exec(), 1));

        Query sel(*conn, QStringLiteral("SELECT ID, NAME, MEMO FROM T_SCRATCH WHERE ID = :ID"));
        sel.setParam(QStringLiteral("ID"), id);
        QVERIFY_DB(sel.open());
        QVERIFY(sel.next());
        QCOMPARE(sel.value(QStringLiteral("ID")).toString(), id);
        // Column 1 is NAME. toString() gives empty text for NULL as well, so only this check tells
        // an empty string from a null.
        QVERIFY(!sel.isNull(1));
        QCOMPARE(sel.value(QStringLiteral("NAME")).toString(), name);
        QCOMPARE(sel.value(QStringLiteral("MEMO")).toString(), name + QStringLiteral("（メモ）"));
        QVERIFY(!sel.next());
    }

    void unencodableTextIsRefusedAndWritesNothing()
    {
        Query ins(*conn, QStringLiteral("INSERT INTO T_SCRATCH (ID, NAME) VALUES (:ID, :NAME)"));
        ins.setParam(QStringLiteral("ID"), QStringLiteral("0000000010"));
        ins.setParam(QStringLiteral("NAME"), QStringLiteral("髙橋😀"));  // the emoji has no CP932 code
        try {
            ins.exec();
            QFAIL("text outside CP932 was accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Encoding);
            // The two characters before the emoji can be encoded; the message has to show the one
            // that cannot.
            QVERIFY2(e.message().contains(QStringLiteral("😀")), qPrintable(e.message()));
        }
        QCOMPARE(count(QStringLiteral("WHERE ID = '0000000010'")), 0);
    }

    void overlongTextIsRefusedNotTruncated()
    {
        Query ins(*conn, QStringLiteral("INSERT INTO T_SCRATCH (ID, NAME) VALUES (:ID, :NAME)"));
        ins.setParam(QStringLiteral("ID"), QStringLiteral("0000000011"));
        ins.setParam(QStringLiteral("NAME"), QStringLiteral("あいうえおかきくけこさ"));  // 11 characters in VARCHAR(10)
        // Eleven two-byte characters need 22 bytes, and the column holds 20.
        QVERIFY_EXCEPTION_THROWN(ins.exec(), DbError);
        QCOMPARE(count(QStringLiteral("WHERE ID = '0000000011'")), 0);
    }

    void valuesOfEveryKindRoundTrip()
    {
        Query ins(*conn, QStringLiteral("INSERT INTO T_SCRATCH (ID, AMOUNT, D, N, NAME) VALUES (:ID, :AMOUNT, :D, :N, :NAME)"));
        ins.setParam(QStringLiteral("ID"), QStringLiteral("0000000020"));
        ins.setParam(QStringLiteral("AMOUNT"), 0.1 + 0.2);
        // A bare date goes into the TIMESTAMP column and is read back as midnight of that day.
        ins.setParam(QStringLiteral("D"), QDate(2015, 3, 31));
        // The largest value a 32-bit INTEGER holds.
        ins.setParam(QStringLiteral("N"), 2147483647);
        // An invalid QVariant is bound as NULL, which isNull(3) confirms below.
        ins.setParam(QStringLiteral("NAME"), QVariant());
        QVERIFY_DB(ins.exec());
        Query sel(*conn, QStringLiteral("SELECT AMOUNT, D, N, NAME FROM T_SCRATCH WHERE ID = :ID"));
        sel.setParam(QStringLiteral("ID"), QStringLiteral("0000000020"));
        QVERIFY_DB(sel.open());
        QVERIFY(sel.next());
        QCOMPARE(sel.value(0).toDouble(), 0.1 + 0.2);  // bit-exact, no detour through text
        QCOMPARE(sel.value(1).toDateTime(), QDateTime(QDate(2015, 3, 31), QTime(0, 0)));
        QCOMPARE(sel.value(2).toInt(), 2147483647);
        QVERIFY(sel.isNull(3));
    }

    void sameParameterTwiceAndColumnSize()
    {
        Query sel(*conn, QStringLiteral("SELECT NAME FROM T_SCRATCH WHERE ID = :ID OR ID = :ID"));
        // Parameter names ignore case, so "id" reaches :ID, and this single call fills both
        // occurrences.
        sel.setParam(QStringLiteral("id"), QStringLiteral("0000000009"));
        QVERIFY_DB(sel.open());
        QVERIFY(sel.next());
        QCOMPARE(sel.value(0).toString(), QStringLiteral("初期"));
        QCOMPARE(sel.column(0).byteLength, 20);  // VARCHAR(10) in a two-byte character set
        QVERIFY_EXCEPTION_THROWN(sel.value(QStringLiteral("NOPE")), SqlLogicError);
    }

    void secondTransactionIsRefused()
    {
        auto t1 = conn->startTransaction(13);
        QVERIFY(conn->inTransaction());
        QCOMPARE(conn->transaction()->id(), 13);
        QVERIFY_EXCEPTION_THROWN(conn->startTransaction(14), SqlLogicError);
        // The rollback itself frees the connection; the object t1 lives on to the end of the test.
        t1->rollback();
        QVERIFY(!conn->inTransaction());
        auto t2 = conn->startTransaction(14);
        QVERIFY(conn->inTransaction());
    }

    void transactionRollsBackUnlessCommitted()
    {
        {
            // The block exists for its end: tx is destroyed there without a commit, and that must
            // roll the change back. The query is declared later and so is destroyed before its
            // transaction.
            auto tx = conn->startTransaction(6);
            Query up(*conn, QStringLiteral("UPDATE T_SCRATCH SET NAME = :NAME WHERE ID = :ID"));
            up.setParam(QStringLiteral("NAME"), QStringLiteral("変更"));
            up.setParam(QStringLiteral("ID"), QStringLiteral("0000000009"));
            QCOMPARE(up.exec(), 1);  // runs in the open explicit transaction
            // reads inside the transaction see its own change
            QCOMPARE(count(QStringLiteral("WHERE NAME = '変更'")), 1);
        }  // destroyed without commit
        QVERIFY(!conn->inTransaction());
        QCOMPARE(count(QStringLiteral("WHERE NAME = '変更'")), 0);
    }

    // Shows both sides of a held row lock: a reader gets the old value at once, while a writer to
    // the same row blocks until the first transaction ends.
    void secondConnectionWaitsForLockAndSeesCommittedOnly()
    {
        auto other = db->connect();
        auto tx = conn->startTransaction(13);
        Query up(*conn, QStringLiteral("UPDATE T_SCRATCH SET NAME = 'A' WHERE ID = '0000000009'"));
        up.exec();

        // Not yet committed: the other connection still reads the old value.
        {
            Query sel(*other, QStringLiteral("SELECT NAME FROM T_SCRATCH WHERE ID = '0000000009'"));
            sel.open();
            QVERIFY(sel.next());
            QCOMPARE(sel.value(0).toString(), QStringLiteral("初期"));
        }

        // Watching takes a third connection: conn holds the lock and other is busy in the writer
        // thread.
        auto observer = db->connect();
        // Atomic because the main thread polls it while the writer runs; failure needs no such
        // guard, being read only after join().
        std::atomic<bool> done{false};
        QString failure;
        std::thread writer([&] {
            try {
                Query up2(*other, QStringLiteral("UPDATE T_SCRATCH SET N = 1 WHERE ID = '0000000009'"));
                // The error is caught inside the thread, since an exception leaving a thread
                // terminates the program.
                up2.exec();
            } catch (const DbError& e) {
                failure = e.message();
            }
            done = true;
        });
        // Seen running while the lock is held, and not finished: it waits.
        QTRY_VERIFY(done || TestDb::statementRunning(*observer, QStringLiteral("SET N = 1")));
        // The wait above also ends when done is set, so this check tells a writer that waits from
        // one that simply finished.
        QVERIFY2(!done, "the second writer did not wait for the lock");
        tx->rollback();  // release the lock; a commit would make the waiter fail with an update conflict
        // Joined only after the rollback; before it the writer would still be waiting for the
        // lock, and join() with it.
        writer.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The update shows on conn, so the writer's exec() committed it without an explicit
        // transaction.
        QCOMPARE(count(QStringLiteral("WHERE N = 1")), 1);
    }

    // The same wait with the opposite ending: the first transaction commits, so the row has
    // changed under the waiter, and its update fails instead of going on.
    void lockedRowThatIsThenCommittedGivesConflictNotHang()
    {
        auto other = db->connect();
        auto tx = conn->startTransaction(13);
        // The Query is gone after this line, but the row lock belongs to tx and lasts until that
        // ends.
        Query(*conn, QStringLiteral("UPDATE T_SCRATCH SET NAME = 'A' WHERE ID = '0000000009'")).exec();
        auto observer = db->connect();
        DbError::Kind kind = DbError::Kind::Other;
        // Kept apart from kind, so that an update that went through is not mistaken for one that
        // failed with Kind::Other.
        bool failed = false;
        std::atomic<bool> done{false};
        std::thread writer([&] {
            try {
                Query(*other, QStringLiteral("UPDATE T_SCRATCH SET N = 2 WHERE ID = '0000000009'")).exec();
            } catch (const DbError& e) {
                failed = true;
                kind = e.kind();
            }
            done = true;
        });
        // The commit comes while the writer waits for the lock.
        QTRY_VERIFY(done || TestDb::statementRunning(*observer, QStringLiteral("SET N = 2")));
        // Has to follow the sighting of the writer: an update begun after the commit would find no
        // lock and succeed.
        tx->commit();
        writer.join();
        QVERIFY(failed);
        QCOMPARE(kind, DbError::Kind::LockConflict);
    }

    void databaseInformation()
    {
        DatabaseInfo info;
        QVERIFY_DB(info = conn->databaseInfo());
        QVERIFY2(info.serverVersion.contains(QStringLiteral("3.0")), qPrintable(info.serverVersion));
        // Firebird 3.0 databases have on-disk structure 12.
        QCOMPARE(info.odsMajor, 12);
        QVERIFY(info.odsVersion().startsWith(QStringLiteral("12.")));
        // This connection is itself an attachment, so the count cannot be zero.
        QVERIFY(info.attachments >= 1);
    }

    void errorsCarryTheServerText()
    {
        try {
            Query(*conn, QStringLiteral("SELECT NO_SUCH_COLUMN FROM T_SCRATCH")).open();
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("NO_SUCH_COLUMN")), qPrintable(e.message()));
            QVERIFY(e.sqlCode() < 0);
            QCOMPARE(e.sqlText(), QStringLiteral("SELECT NO_SUCH_COLUMN FROM T_SCRATCH"));
        }
        // init() has already inserted this ID, so the primary key rejects it.
        Query dup(*conn, QStringLiteral("INSERT INTO T_SCRATCH (ID) VALUES ('0000000009')"));
        try {
            dup.exec();
            QFAIL("duplicate key accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::KeyViolation);
        }
    }

    // Disconnecting closes the cursor a Query still holds, but the Query survives: after a
    // reconnect the same object opens and reads again.
    void disconnectReleasesOpenCursors()
    {
        Query sel(*conn, QStringLiteral("SELECT ID FROM T_SCRATCH"));
        sel.open();
        QVERIFY(sel.next());
        conn->disconnect();
        QVERIFY(!conn->isConnected());
        QVERIFY(!sel.isOpen());
        conn->connect();
        QVERIFY_DB(sel.open());
        QVERIFY(sel.next());
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Connection)
#include "tst_connection.moc"
