// The program's stop cuts what the database does for it: a statement the engine works on, a cursor
// being read, a statement waiting for another's lock, each on whatever thread; new work is refused
// until the runs have given up, and then the connection works again. A save under way may finish.
#include <TestDb.h>
#include <sql/Cancellation.h>
#include <sql/Query.h>

#include <QElapsedTimer>
#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>
#include <TestMain.h>

using namespace sql;
using namespace Qt::StringLiterals;

namespace {

// A thousand numbers, crossed with themselves: as many rows as the engine can be kept busy with.
const QString kNumbers = u"WITH RECURSIVE N (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 999) "_s;

// The stop as the signal's watcher gives it: from another thread, a moment after the work began.
class StopLater {
public:
    explicit StopLater(int ms) : thread_([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        Cancellation::stopAll();
    })
    {
    }
    ~StopLater() { thread_.join(); }

private:
    std::thread thread_;
};

bool cancelled(const DbError& e)
{
    return e.kind() == DbError::Kind::Cancelled;
}

}  // namespace

class tst_Cancellation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<Connection> conn, other;

    int plainCount()
    {
        Query q(*conn, u"SELECT COUNT(*) FROM T_KAISYA"_s);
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
        QVERIFY_DB(other = db->connect());
    }
    void cleanup()
    {
        Cancellation::resume();
        other.reset();
        conn.reset();
        db.reset();
    }

    void stopCutsWhatRuns_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a statement the engine works on") << u"open"_s;
        QTest::newRow("a cursor being read") << u"fetch"_s;
        QTest::newRow("an execute") << u"exec"_s;
        QTest::newRow("a statement waiting for another's lock") << u"lock"_s;
    }
    void stopCutsWhatRuns()
    {
        QFETCH(QString, how);
        std::unique_ptr<Transaction> holder;
        if (how == u"lock"_s) {
            QVERIFY_DB(holder = other->startTransaction(1));
            QVERIFY_DB(other->executeImmediate(u"UPDATE T_KAISYA SET KAISYA_NAME = 'B'"_s, holder.get()));
        }
        QElapsedTimer clock;
        clock.start();
        QString why;
        {
            StopLater stop(300);
            try {
                if (how == u"open"_s) {
                    Query q(*conn, kNumbers + u"SELECT COUNT(*) FROM N A CROSS JOIN N B CROSS JOIN N C"_s);
                    q.open();
                    q.next();
                } else if (how == u"fetch"_s) {
                    Query q(*conn, kNumbers + u"SELECT A.I, B.I, C.I FROM N A CROSS JOIN N B CROSS JOIN N C"_s);
                    q.open();
                    while (q.next()) {
                    }
                } else if (how == u"exec"_s) {
                    conn->executeImmediate(u"EXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN WHILE (I < 10000000000) DO"
                                           " I = I + 1; END"_s);
                } else {
                    Query q(*conn, u"UPDATE T_KAISYA SET KAISYA_NAME = 'A'"_s);
                    q.exec();
                }
                why = u"the work ended by itself"_s;
            } catch (const DbError& e) {
                if (!cancelled(e))
                    why = e.message();
            }
        }
        const qint64 ms = clock.elapsed();
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Cut at once: well inside the stop's three seconds.
        QVERIFY2(ms < 2500, qPrintable(u"%1 ms"_s.arg(ms)));
        // Refused while the program is stopping; once the runs have given up, the connection works.
        QVERIFY_EXCEPTION_THROWN(plainCount(), DbError);
        Cancellation::resume();
        QCOMPARE(plainCount(), 1);
        if (holder) {
            QVERIFY_DB(holder->rollback());
        }
    }

    // A cancel that reaches an idle connection, or one whose call has just ended, cuts nothing later.
    void idleConnectionWorksAfterTheStop()
    {
        Cancellation::stopAll();
        QVERIFY(Cancellation::stopped());
        QVERIFY_EXCEPTION_THROWN(conn->startTransaction(1), DbError);
        try {
            plainCount();
            QFAIL("a statement ran while the program was stopping");
        } catch (const DbError& e) {
            QVERIFY(cancelled(e));
        }
        Cancellation::resume();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(plainCount(), 1);
        std::unique_ptr<Transaction> tx;
        QVERIFY_DB(tx = conn->startTransaction(1));
        QVERIFY_DB(tx->commit());
    }

    // A save under way as the stop comes finishes what it writes; one that cannot (it waits for
    // another user's lock) is cut after its grace, still within the stop's time, and rolled back.
    void saveUnderWayMayFinish()
    {
        std::unique_ptr<Transaction> save;
        QVERIFY_DB(save = conn->startTransaction(1));
        Cancellation::stopAll();
        QVERIFY_DB(conn->executeImmediate(u"UPDATE T_KAISYA SET KAISYA_NAME = 'saved'"_s, save.get()));
        QVERIFY_DB(save->commit());
        // Its transaction over, the connection takes no new work.
        QVERIFY_EXCEPTION_THROWN(plainCount(), DbError);
        Cancellation::resume();
        {
            Query q(*conn, u"SELECT KAISYA_NAME FROM T_KAISYA"_s);
            QVERIFY_DB(q.open());
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), u"saved"_s);
        }

        std::unique_ptr<Transaction> holder;
        QVERIFY_DB(holder = other->startTransaction(2));
        QVERIFY_DB(other->executeImmediate(u"UPDATE T_KAISYA SET KAISYA_NAME = 'B'"_s, holder.get()));
        QVERIFY_DB(save = conn->startTransaction(3));
        QElapsedTimer clock;
        clock.start();
        bool cut = false;
        {
            StopLater stop(100);
            try {
                conn->executeImmediate(u"UPDATE T_KAISYA SET KAISYA_NAME = 'A'"_s, save.get());
            } catch (const DbError& e) {
                cut = cancelled(e);
            }
        }
        QVERIFY(cut);
        QVERIFY2(clock.elapsed() < 2900, qPrintable(u"%1 ms"_s.arg(clock.elapsed())));
        QVERIFY_DB(save->rollback());
        Cancellation::resume();
        QVERIFY_DB(holder->rollback());
    }
};

VELNA_TEST_MAIN(tst_Cancellation)
#include "tst_cancellation.moc"
