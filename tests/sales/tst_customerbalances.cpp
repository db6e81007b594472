// The customer balance list's figures on a real database: which contracts are listed at a date
// (settled ones dropped, later contracts, invoices and receipts left out, times of day inside the
// day), the over-invoiced contract, a customer without open contracts, and the list dataset with its
// total row last.
#include "SalesEngineModules.h"

#include <data/CustomerBalances.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_CustomerBalances : public QObject {
    Q_OBJECT

    SalesEngineModules m;

    // The listed contracts at the date as "contract: 未請求 / 未入金".
    QStringList listed(const QString& cust, const QDate& date)
    {
        const CustomerBalances::Result r = CustomerBalances::compute(m.u(), cust, date);
        QStringList out;
        for (const yotei::Balance& b : r.rows)
            out << u"%1/%2: %3 / %4"_s.arg(b.kojiCd, b.kCd).arg(b.miseikyu().toDouble(), 0, 'f', 0).arg(b.minyu().toDouble(), 0, 'f', 0);
        return out;
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    // One customer's contracts at several dates: C1 invoiced 3/1 and received 3/31 in full, B1 invoiced
    // over its amount on 3/10, A1 invoiced 5/1 (after the April date) and a contract of A1 dated 6/1.
    void balancesAtDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("before the receipt") << QDate(2024, 3, 15)
                                            << QStringList{u"A1/1: 1100000 / 0"_s, u"B1/1: -110000 / 660000"_s,
                                                           u"C1/1: 0 / 330000"_s};
        QTest::newRow("settled contract dropped") << QDate(2024, 3, 31)
                                                  << QStringList{u"A1/1: 1100000 / 0"_s, u"B1/1: -110000 / 660000"_s};
        QTest::newRow("later invoice and contract left out") << QDate(2024, 4, 30)
                                                             << QStringList{u"A1/1: 1100000 / 0"_s, u"B1/1: -110000 / 660000"_s};
        QTest::newRow("invoice dated in the afternoon counts on its day")
            << QDate(2024, 5, 1) << QStringList{u"A1/1: 880000 / 220000"_s, u"B1/1: -110000 / 660000"_s};
        QTest::newRow("contract dated on the day is listed")
            << QDate(2024, 6, 1) << QStringList{u"A1/1: 880000 / 220000"_s, u"A1/2: 55000 / 0"_s, u"B1/1: -110000 / 660000"_s};
    }
    void balancesAtDate()
    {
        QFETCH(QDate, date);
        const fixture::SalesWorld& w = m.world;
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 1), 300000, 30000, w.projectC, w.contractC});
        fixture::addReceipt(m.conn(), w.custRound, QDate(2024, 3, 31), {{kCash, 330000}},
                            {{w.projectC, w.contractC, kCash, 300000, 30000}});
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 10), 600000, 60000, w.projectB, w.contractB});
        const QString late = fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 5, 1), 200000, 20000, w.projectA, w.contractA});
        m.exec(u"UPDATE T_S_MIDASHI SET SEIKYU_DATE = :D WHERE SEIKYU_ID = :S"_s,
               {{u"D"_s, QDateTime(QDate(2024, 5, 1), QTime(15, 30))}, {u"S"_s, late}});
        fixture::addContract(m.conn(), {w.projectA, u"2"_s, u"追加工事"_s, QDate(2024, 6, 1), 50000, 5000, {}, w.contractKind});
        // An invoice without contract and a contract without kind change nothing.
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 1), 1000, 100});
        fixture::addContract(m.conn(), {w.projectB, u"9"_s, u"区分なし"_s, QDate(2024, 1, 10), 7000, 700});
        QTEST(listed(w.custRound, date), "rows");
    }

    // A customer without open contracts: no contract, a total of zero; the list holds the total row only.
    void customerWithoutOpenContracts()
    {
        const CustomerBalances::Result r = CustomerBalances::compute(m.u(), m.world.custTrunc, QDate(2024, 4, 30));
        QCOMPARE(r.count(), 0);
        QCOMPARE(r.minyu, Money::zero());
        ClientDataSet& ds = *m.lists->CDS_MINYUKIN_LIST;
        CustomerBalances::fill(ds, r);
        QCOMPARE(ds.recordCount(), 1);
        QVERIFY(CustomerBalances::isTotalRow(ds));
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
    }

    // The list dataset: contracts in project and contract code order, the total row last with the sums
    // of 未請求 and 未入金 only.
    void listDataSet()
    {
        const fixture::SalesWorld& w = m.world;
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 10), 600000, 60000, w.projectB, w.contractB});
        fixture::addReceipt(m.conn(), w.custRound, QDate(2024, 3, 20), {{kCash, 100000}},
                            {{w.projectB, w.contractB, kCash, 100000, 0}});
        ClientDataSet& ds = *m.lists->CDS_MINYUKIN_LIST;
        CustomerBalances::fill(ds, CustomerBalances::compute(m.u(), w.custRound, QDate(2024, 3, 31)));
        QCOMPARE(ds.recordCount(), 4);
        QStringList order;
        for (ds.first(); !ds.eof(); ds.next())
            order << ds.fieldByName(u"KOJI_CD"_s).asString();
        QCOMPARE(order, (QStringList{u"A1"_s, u"B1"_s, u"C1"_s, yotei::kTotalCode}));
        ds.last();
        QVERIFY(CustomerBalances::isTotalRow(ds));
        QCOMPARE(ds.fieldByName(u"MISEIKYU"_s).asMoney(), Money(1100000 - 110000 + 330000));
        QCOMPARE(ds.fieldByName(u"MINYU"_s).asMoney(), Money(560000));
        QVERIFY(ds.fieldByName(u"K_MONEY_KOMI"_s).isNull());
        QVERIFY(ds.fieldByName(u"K_NAME"_s).asString().isEmpty());
        ds.first();
        QCOMPARE(ds.fieldByName(u"K_KUBUN"_s).asString(), u"本体工事"_s);
        QVERIFY(ds.fieldByName(u"S_GOKEI"_s).isNull());
    }
};

VELNA_TEST_GUILESS_MAIN(tst_CustomerBalances)
#include "tst_customerbalances.moc"
