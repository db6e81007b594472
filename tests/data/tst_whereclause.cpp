// The one where-clause rule of the list dialogs, run against a real database: an id compared with its
// column, a code that came to no id asking for the rows without one ("でない": with one), whole days,
// open amount bounds.
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>
#include <data/WhereClause.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_WhereClause : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<sql::Connection> c;
    QString custA, custB;

    // The codes of the ordinary projects the conditions leave, by code.
    QStringList codes(const std::function<void(WhereClause&)>& conditions)
    {
        ListStatement s{u"SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID NOT IN ('-000000001', '0000000000', '0000000001', "
                        "'0000000002') "_s,
                        {}};
        WhereClause where(s);
        conditions(where);
        s.text += u"ORDER BY KOJI_CD"_s;
        sql::Query q(*c, s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        c = db->connect();
        custA = fixture::addCustomer(*c, {.code = u"CA"_s, .name = u"甲"_s});
        custB = fixture::addCustomer(*c, {.code = u"CB"_s, .name = u"乙"_s});
        // K1 of A, K2 of B, K3 without a customer; started on the 1st, the 31st late at night, the next day.
        const QString k1 = fixture::addProject(*c, u"K1"_s, u"一"_s);
        const QString k2 = fixture::addProject(*c, u"K2"_s, u"二"_s);
        const QString k3 = fixture::addProject(*c, u"K3"_s, u"三"_s);
        fixture::setProjectCustomer(*c, k1, custA);
        fixture::setProjectCustomer(*c, k2, custB);
        const QList<std::pair<QString, QDateTime>> started{{k1, QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
                                                           {k2, QDateTime(QDate(2024, 5, 31), QTime(23, 30))},
                                                           {k3, QDateTime(QDate(2024, 6, 1), QTime(0, 0))}};
        for (const auto& [id, at] : started) {
            sql::Query q(*c, u"UPDATE T_KOJI SET KOKI_S = :D WHERE KOJI_ID = :K"_s);
            q.setParam(u"D"_s, at);
            q.setParam(u"K"_s, id);
            QVERIFY_DB(q.exec());
        }
    }
    void cleanup()
    {
        c.reset();
        db.reset();
    }

    // The customer condition with the id a code came to (empty: an unknown code, or none typed).
    void idOfACode_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("negated");
        QTest::addColumn<bool>("keepsEmpty");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("である a customer") << true << false << false << QStringList{u"K1"_s};
        QTest::newRow("でない a customer") << true << true << false << QStringList{u"K2"_s};
        QTest::newRow("でない a customer, keeping those without") << true << true << true << QStringList{u"K2"_s, u"K3"_s};
        QTest::newRow("である an unknown code") << false << false << false << QStringList{u"K3"_s};
        QTest::newRow("でない an unknown code") << false << true << false << QStringList{u"K1"_s, u"K2"_s};
        QTest::newRow("でない an unknown code, keeping those without") << false << true << true << QStringList{u"K1"_s, u"K2"_s};
    }
    void idOfACode()
    {
        QFETCH(bool, known);
        QFETCH(bool, negated);
        QFETCH(bool, keepsEmpty);
        QFETCH(QStringList, listed);
        const QString id = known ? custA : QString();
        QStringList got;
        QVERIFY_DB(got = codes([&](WhereClause& w) {
                       QVariantMap values;
                       w.add(WhereClause::idTest(u"CUST_ID"_s, u"CUST_ID"_s, id, negated, values, keepsEmpty), values);
                   }));
        QCOMPARE(got, listed);
        if (!keepsEmpty) {
            QVERIFY_DB(got = codes([&](WhereClause& w) { w.id(u"CUST_ID"_s, u"CUST_ID"_s, id, negated); }));
            QCOMPARE(got, listed);
        }
    }

    // Both days belong to the range, the last one to its end; the day after does not.
    void wholeDays()
    {
        QStringList got;
        QVERIFY_DB(got = codes([](WhereClause& w) {
                       w.days(u"KOKI_S"_s, u"S_DATE"_s, u"E_NEXT"_s, QDate(2024, 5, 1), QDate(2024, 5, 31));
                   }));
        QCOMPARE(got, (QStringList{u"K1"_s, u"K2"_s}));
    }
};

VELNA_TEST_MAIN(tst_WhereClause)
#include "tst_whereclause.moc"
