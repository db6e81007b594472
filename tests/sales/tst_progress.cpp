// The progress invoice's calculations and the invoice list's query on embedded databases: the amount
// already received, the net amount with its previous invoice (two of one day in date and id order), the
// history of a contract, and the list's conditions with every value bound.
#include "SalesEngineModules.h"

#include <data/InvoiceList.h>
#include <dataset/ClientDataSet.h>

#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_Progress : public QObject {
    Q_OBJECT

    SalesEngineModules m;

    QString invoice(const QDate& d, double printed, const QString& kId, const QString& custId = {}, const QString& kojiId = {})
    {
        const QString id = fixture::addInvoice(m.conn(), {.custId = custId.isEmpty() ? m.world.custRound : custId,
                                                          .date = d,
                                                          .syokei = printed,
                                                          .tax = printed / 10,
                                                          .kojiId = kojiId.isEmpty() ? m.world.projectA : kojiId,
                                                          .kId = kId,
                                                          .sKubun = u"出来高"_s});
        fixture::setProgressFigures(m.conn(), id, {.gSSyokei = printed});
        return id;
    }
    void receipt(const QDate& d, double amount, const QString& kId)
    {
        fixture::addReceipt(m.conn(), m.world.custRound, d, {{.kubunId = kCash, .nyukin = amount, .tax = amount / 10}},
                            {{.kojiId = m.world.projectA, .kId = kId, .kubunId = kCash, .nyukin = amount, .tax = amount / 10}});
    }
    QStringList ids(const ListStatement& s)
    {
        sql::Query q(m.conn(), s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        q.close();
        out.sort();
        return out;
    }

private slots:
    void init() { QVERIFY_DB(QVERIFY(m.setUp())); }
    void cleanup() { m.tearDown(); }

    // ① the previous invoice's printed amount, ② the receipts after its day up to this one's, ③ = ① − ②,
    // net = ④ − ③; receipts of the previous day, of a later day and of another contract stay out.
    void netAmount_data()
    {
        QTest::addColumn<bool>("previous");
        QTest::addColumn<QList<double>>("receipts");  // 06/01 and 06/30
        QTest::addColumn<double>("nyukin");
        QTest::addColumn<double>("kurikoshi");
        QTest::addColumn<double>("net");
        QTest::newRow("worked example") << true << QList<double>{1200000, 800000} << 2000000.0 << 1000000.0 << 3500000.0;
        QTest::newRow("first invoice") << false << QList<double>{1200000, 800000} << 0.0 << 0.0 << 4500000.0;
        QTest::newRow("previous paid in full") << true << QList<double>{2000000, 1000000} << 3000000.0 << 0.0 << 4500000.0;
        QTest::newRow("receipts above it") << true << QList<double>{3000000, 500000} << 3500000.0 << -500000.0 << 5000000.0;
    }
    void netAmount()
    {
        QFETCH(bool, previous);
        QFETCH(QList<double>, receipts);
        QFETCH(double, nyukin);
        QFETCH(double, kurikoshi);
        QFETCH(double, net);
        const QString k = m.world.contractA;
        QString prev;
        if (previous)
            prev = invoice(QDate(2024, 5, 31), 3000000, k);
        invoice(QDate(2024, 6, 15), 9000000, m.world.contractB, {}, m.world.projectB);  // another contract
        receipt(QDate(2024, 5, 31), 400000, k);
        receipt(QDate(2024, 6, 1), receipts.at(0), k);
        receipt(QDate(2024, 6, 30), receipts.at(1), k);
        receipt(QDate(2024, 7, 1), 700000, k);
        receipt(QDate(2024, 6, 10), 900000, m.world.contractB);
        const QString id = invoice(QDate(2024, 6, 30), 4500000, k);
        const auto n = m.u().NET_SEIKYU_OF(id, QDate(2024, 6, 30), k, Money(4500000));
        QCOMPARE(n.previousId, prev);
        QCOMPARE(n.zenkai.toDouble(), previous ? 3000000.0 : 0.0);
        QCOMPARE(n.nyukin.toDouble(), nyukin);
        QCOMPARE(n.kurikoshi.toDouble(), kurikoshi);
        QCOMPARE(n.konkai.toDouble(), 4500000.0);
        QCOMPARE(n.net.toDouble(), net);

        // The same through the open invoice row.
        m.u().SEIKYU_OPEN(id, false);
        QCOMPARE(m.u().CALC_NET_SEIKYU().net.toDouble(), net);
    }

    // Of two invoices of one day the later (higher id) takes the earlier as previous, the earlier the
    // one before that day: never each other.
    void twoInvoicesOfOneDay()
    {
        const QString k = m.world.contractA;
        const QString may = invoice(QDate(2024, 5, 31), 3000000, k);
        const QString first = invoice(QDate(2024, 6, 30), 1000000, k);
        const QString second = invoice(QDate(2024, 6, 30), 2000000, k);
        QVERIFY(first < second);
        const auto a = m.u().NET_SEIKYU_OF(first, QDate(2024, 6, 30), k, Money(1000000));
        const auto b = m.u().NET_SEIKYU_OF(second, QDate(2024, 6, 30), k, Money(2000000));
        QCOMPARE(a.previousId, may);
        QCOMPARE(a.net.toDouble(), 1000000.0 - 3000000.0);
        QCOMPARE(b.previousId, first);
        QCOMPARE(b.net.toDouble(), 2000000.0 - 1000000.0);
    }

    // Without a contract the previous invoice is one without contract too.
    void withoutContract()
    {
        invoice(QDate(2024, 5, 1), 800000, m.world.contractA);
        const QString none = invoice(QDate(2024, 5, 10), 600000, QString());
        const QString id = invoice(QDate(2024, 6, 1), 1000000, QString());
        const auto n = m.u().NET_SEIKYU_OF(id, QDate(2024, 6, 1), QString(), Money(1000000));
        QCOMPARE(n.previousId, none);
        QCOMPARE(n.net.toDouble(), 400000.0);
    }

    // 既収金: the amounts without tax of the contract's receipts up to and including the invoice day.
    void alreadyReceived()
    {
        const QString k = m.world.contractA;
        receipt(QDate(2024, 6, 1), 1000000, k);
        receipt(QDate(2024, 6, 30), 500000, k);
        receipt(QDate(2024, 7, 1), 300000, k);
        receipt(QDate(2024, 6, 2), 900000, m.world.contractB);
        QCOMPARE(m.u().KISYU_KIN_OF(k, QDate(2024, 6, 30)).toDouble(), 1500000.0);
        QCOMPARE(m.u().KISYU_KIN_OF(k, QDate(2024, 5, 31)).toDouble(), 0.0);
        QCOMPARE(m.u().KISYU_KIN_OF(QString(), QDate(2024, 6, 30)).toDouble(), 0.0);
    }

    void history()
    {
        const QString k = m.world.contractA;
        const QString a = invoice(QDate(2024, 4, 30), 1000000, k);
        const QString c = invoice(QDate(2024, 6, 30), 3000000, k);
        const QString b = invoice(QDate(2024, 5, 31), 2000000, k);
        invoice(QDate(2024, 5, 1), 9, m.world.contractB, {}, m.world.projectB);
        fixture::setProgressFigures(m.conn(), b, {.gSSyokei = 2000000, .dekidaka = 400000, .torikimeKin = 1000000});
        const auto rows = m.u().SEIKYU_RIREKI(k, m.world.projectA);
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(rows[0].seikyuId, a);
        QCOMPARE(rows[1].seikyuId, b);
        QCOMPARE(rows[2].seikyuId, c);
        QCOMPARE(rows[1].dekidakaRitsu.toDouble(), 40.0);
        QCOMPARE(rows[2].sSyokei.toDouble(), 3000000.0);
        // Without contract: the project's invoices without one; without either: none.
        const QString loose = invoice(QDate(2024, 5, 5), 5, QString());
        const auto projectRows = m.u().SEIKYU_RIREKI(QString(), m.world.projectA);
        QCOMPARE(int(projectRows.size()), 1);
        QCOMPARE(projectRows[0].seikyuId, loose);
        QVERIFY(m.u().SEIKYU_RIREKI(QString(), QString()).empty());
    }

    void listConditions()
    {
        auto exec = [&](const QString& t, const QVariantMap& p) { m.exec(t, p); };
        // Invoices up to number 12, the 12th of the project B customer, two without customer.
        QStringList all;
        for (int i = 0; i < 12; ++i) {
            const QString cust = i == 11 ? m.world.custTrunc : m.world.custRound;
            all << fixture::addInvoice(m.conn(), {.custId = cust, .date = QDate(2024, 6, 1 + i), .syokei = 100000.0 * (i + 1),
                                                 .tax = 0, .kojiId = m.world.projectA, .kId = i < 3 ? QString() : m.world.contractA});
        }
        QCOMPARE(all.last(), u"0000000012"_s);
        exec(u"UPDATE T_S_MIDASHI SET CUST_ID = NULL WHERE SEIKYU_ID IN ('0000000001', '0000000002')"_s, {});

        QCOMPARE(ids(invoicelist::SEIKYU_STATEMENT({.no = {.on = true, .text = u"12"_s}})), QStringList{u"0000000012"_s});
        QCOMPARE(ids(invoicelist::SEIKYU_STATEMENT({.no = {.on = true, .relation = Relation::IsNot}})), all);
        // Customer でない: the other customers' invoices, none without customer.
        QCOMPARE(ids(invoicelist::SEIKYU_STATEMENT({.cust = {.on = true, .relation = Relation::IsNot, .id = m.world.custRound}})),
                 QStringList{u"0000000012"_s});
        // A contract code that came to nothing (no project): the invoices without contract.
        QCOMPARE(ids(invoicelist::SEIKYU_STATEMENT({.k = {.on = true}})),
                 (QStringList{u"0000000001"_s, u"0000000002"_s, u"0000000003"_s}));
        QCOMPARE(invoicelist::contractOfCode(QString(), u"1"_s).kId, QString());
        QCOMPARE(invoicelist::contractOfCode(m.world.projectA, u"1"_s).kId, m.world.contractA);
        // Amount bounds, bound as values; the period by whole days.
        QCOMPARE(ids(invoicelist::SEIKYU_STATEMENT({.money = {true, 1050000.0, std::nullopt}})),
                 (QStringList{u"0000000011"_s, u"0000000012"_s}));
        QCOMPARE(ids(invoicelist::SEIKYU_STATEMENT({.money = {true, std::nullopt, 200000.0}})),
                 (QStringList{u"0000000001"_s, u"0000000002"_s}));
        const ListStatement period =
            invoicelist::SEIKYU_STATEMENT({.date = {true, QDate(2024, 6, 3), QDate(2024, 6, 4)}});
        QCOMPARE(ids(period), (QStringList{u"0000000003"_s, u"0000000004"_s}));
        QVERIFY(!period.text.contains(u"2024"_s));
        // Text typed into the number field never reaches the statement's text.
        const ListStatement odd = invoicelist::SEIKYU_STATEMENT({.no = {.on = true, .text = u"1' OR '1'='1"_s}});
        QVERIFY(!odd.text.contains(u"'1'='1"_s));
        QVERIFY(ids(odd).isEmpty());
    }

    void layoutOf()
    {
        const QString slip = fixture::addInvoice(m.conn(), {.custId = m.world.custRound, .date = QDate(2024, 6, 1), .syokei = 1});
        const QString general = fixture::addInvoice(m.conn(), {.custId = m.world.custRound, .date = QDate(2024, 6, 1), .syokei = 1,
                                                               .sKubun = u"一般"_s});
        QCOMPARE(invoicelist::layoutOf(slip), QString());
        QCOMPARE(invoicelist::layoutOf(general), u"一般"_s);
        QCOMPARE(invoicelist::paddedNo(u"25"_s), u"0000000025"_s);
    }

    void printPhrase()
    {
        QVERIFY(m.u().SEIKYU_SYUTYU_SAVE(u"別途協議"_s));
        QCOMPARE(m.scalar(u"SELECT MAX(SEIKYU_SYUTYU) FROM T_KAISYA"_s).toString(), u"別途協議"_s);
    }
};

VELNA_TEST_MAIN(tst_Progress)
#include "tst_progress.moc"
