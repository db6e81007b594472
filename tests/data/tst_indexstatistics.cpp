// The indexes' selectivity recomputed on a real database that grew from empty: the figures follow the
// rows, a table named leaves the others alone, a closed connection is left as it is.
#include <TestDb.h>
#include <data/IndexStatistics.h>
#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_IndexStatistics : public QObject {
    Q_OBJECT

    // The distinct keys the engine believes an index has (0 for none).
    static int keys(sql::Connection& conn, const QString& index)
    {
        sql::Query q(conn, u"SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = :I"_s);
        q.setParam(u"I"_s, index);
        q.open();
        const double s = q.next() ? q.value(0).toDouble() : 0;
        q.close();
        return s > 0 ? qRound(1 / s) : 0;
    }

private slots:
    void followsTheRows()
    {
        TestDb db;
        QVERIFY(db.isValid());
        auto conn = db.connect();
        QVERIFY_DB(conn->executeImmediate(u"DELETE FROM T_C_SYOZOKU"_s));
        QVERIFY_DB(conn->executeImmediate(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 40) DO BEGIN "
            "INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD) VALUES (LPAD(:I + 100, 10, '0'), 'C' || :I); "
            "INSERT INTO T_C_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD) VALUES (LPAD(:I, 5, '0'), :I); I = I + 1; END END"_s));
        const int customers = [&] {
            sql::Query q(*conn, u"SELECT COUNT(*) FROM T_CUSTMOR"_s);
            q.open();
            return q.next() ? q.value(0).toInt() : 0;
        }();
        const QStringList indexes = IndexStatistics::userIndexes(*conn, {u"T_CUSTMOR"_s});
        QVERIFY(indexes.contains(u"PK_T_CUSTMOR"_s));
        QVERIFY(!indexes.contains(u"PK_T_C_SYOZOKU"_s));
        const int before = keys(*conn, u"PK_T_C_SYOZOKU"_s);
        QVERIFY(before != 40);

        QCOMPARE(IndexStatistics::recompute(*conn, {u"T_CUSTMOR"_s}), int(indexes.size()));
        QCOMPARE(keys(*conn, u"PK_T_CUSTMOR"_s), customers);
        QCOMPARE(keys(*conn, u"PK_T_C_SYOZOKU"_s), before);
        QVERIFY(IndexStatistics::recompute(*conn) > int(indexes.size()));
        QCOMPARE(keys(*conn, u"PK_T_C_SYOZOKU"_s), 40);

        conn->disconnect();
        QCOMPARE(IndexStatistics::recompute(*conn), 0);
    }
};

VELNA_TEST_MAIN(tst_IndexStatistics)
#include "tst_indexstatistics.moc"
