// The shipped sample company: its users can log on, and their rights are the exact texts the main
// window compares.
#include <DbBuilder.h>
#include <TestDb.h>
#include <platform/PasswordHash.h>
#include <sql/Query.h>

#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace sql;

class tst_SampleData : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("SAMPLE.FDB"));
        QVERIFY_DB(dbbuild::createDatabase(dbbuild::Kind::Sample, TestDb::sourceDir(), path));
        conn = std::make_unique<Connection>(dbbuild::localParams(path));
        QVERIFY_DB(conn->connect());
    }
    void cleanupTestCase() { conn.reset(); }

    void rightsAreExactTexts()
    {
        // Regression (issue 9): a CASE of '不許可' and '許可' gave a CHAR(3), so the site account's
        // rights read "許可 " and the log-on granted it nothing.
        Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE KYOKA NOT IN ('許可', '不許可') "
                                      "OR OCTET_LENGTH(KYOKA) NOT IN (4, 6)"));
        QVERIFY_DB(q.open());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        Query site(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACCOUNT_ID = '0000000003' AND KYOKA = '許可'"));
        QVERIFY_DB(site.open());
        QVERIFY(site.next());
        QVERIFY(site.value(0).toInt() > 0);
    }

    void usersLogOnWithTheDocumentedPassword()
    {
        Query q(*conn, QStringLiteral("SELECT ACCOUNT_ID, PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID <> '0000000000' ORDER BY ACCOUNT_ID"));
        QVERIFY_DB(q.open());
        int users = 0;
        while (q.next()) {
            ++users;
            const QString stored = q.value(1).toString();
            QVERIFY2(PasswordHash::isHashed(stored), qPrintable(q.value(0).toString()));
            QVERIFY(PasswordHash::verify(QStringLiteral("velna"), stored));
        }
        QCOMPARE(users, 3);
    }

    // Purchase slips: every subtotal row holds the sums of its group, and each slip has one vendor
    // and one purchase month.
    void purchaseSlipsAreConsistent()
    {
        Query sums(*conn, QStringLiteral(
            "SELECT COUNT(*) FROM T_DENPYO S WHERE S.SYOKEI_FLG = '1' AND S.NIPPO_FLG = '0' AND "
            "(S.SYOKEI_KOMI IS NULL OR S.SYOKEI <> (SELECT COALESCE(SUM(D.KINGAKU), 0) FROM T_DENPYO D "
            "WHERE D.DENPYO_GROUP_ID = S.DENPYO_GROUP_ID AND D.DENPYO_ID < S.DENPYO_ID AND D.SYOKEI_FLG IS NULL "
            "AND D.DENPYO_ID > COALESCE((SELECT MAX(P.DENPYO_ID) FROM T_DENPYO P WHERE P.DENPYO_GROUP_ID = S.DENPYO_GROUP_ID "
            "AND P.SYOKEI_FLG = '1' AND P.DENPYO_ID < S.DENPYO_ID), '')))"));
        QVERIFY_DB(sums.open());
        QVERIFY(sums.next());
        QCOMPARE(sums.value(0).toInt(), 0);
        Query slips(*conn, QStringLiteral(
            "SELECT COUNT(*), SUM(CASE WHEN N > 1 THEN 1 ELSE 0 END) FROM (SELECT DENPYO_GROUP_ID, "
            "COUNT(DISTINCT GYOSYA_ID || '/' || DENPYO_Y || '/' || DENPYO_M) AS N FROM T_DENPYO WHERE NIPPO_FLG = '0' "
            "GROUP BY DENPYO_GROUP_ID)"));
        QVERIFY_DB(slips.open());
        QVERIFY(slips.next());
        QVERIFY(slips.value(0).toInt() >= 12);
        QCOMPARE(slips.value(1).toInt(), 0);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_SampleData)
#include "tst_sampledata.moc"
