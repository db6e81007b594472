// The payment lists' rows on a real database without a window: every condition of the payments by
// kind and of the due-dated lines with each operator, with and without a value (empty codes, empty
// record numbers and remarks, typed wildcards and quotes matched literally, a due date that is no
// date), the five due-dated kinds and their boxes; the slip list's kind columns, its row totals from
// the header and its total row from the lines, present also when nothing matches.
#include "../purchases/PurchaseModules.h"

#include <Relations.h>
#include <data/PaymentLists.h>
#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using SlipSearch::Condition;
using SlipSearch::Conditions;

namespace {

double money(const Field& f)
{
    return f.isNull() ? 0.0 : f.asMoney().toDouble();
}

const QString kCash = u"0000000001"_s, kTransfer = u"0000000002"_s, kNote = u"0000000004"_s, kFactoring = u"0000000005"_s,
              kEndorsed = u"0000000006"_s, kDiscount = u"0000000008"_s;

Condition on(const QString& relation = u"である"_s)
{
    Condition c;
    c.on = true;
    if (!relation.isEmpty())  // month and date rows have none
        c.relation = relationOf(relation);
    return c;
}
Condition range(const QDate& from, const QDate& to)
{
    Condition c = on();
    c.from = from;
    c.to = to;
    return c;
}
Condition month(int y, int m)
{
    Condition c = on();
    c.year = y;
    c.month = m;
    return c;
}

}  // namespace

class tst_PaymentLists : public QObject {
    Q_OBJECT

    PurchaseModules m;
    QString vendorA, vendorB;
    QMap<QString, QString> lines;  // label -> KES_SYU_ID
    QString slipA, slipB, slipC, reserved;

    // A: 2015/03/10, 2015/3: cash 30,000 "前払い", note 20,000 due 05/31 "N-1" "50%値引'分"
    // B: 2015/04/05, 2015/4: transfer 10,000 (no remark), factoring 15,000 due 06/30, remark ''
    // C (A again): 2015/04/20, 2015/4: discount 5,000 due 06/15 "50円", note 8,000 without due date
    void world()
    {
        sql::Connection& db = m.dm->SQLC_DB;
        vendorA = fixture::addVendor(db, {u"A1"_s, u"甲商店"_s});
        vendorB = fixture::addVendor(db, {u"B1"_s, u"乙商店"_s});
        using L = fixture::PaymentLineRow;
        slipA = fixture::addPayment(db, {vendorA, QDate(2015, 3, 10), 2015, 3, {},
                                         {L{kCash, 30000}, L{kNote, 20000, {}, QDate(2015, 5, 31), u"N-1"_s}}});
        slipB = fixture::addPayment(db, {vendorB, QDate(2015, 4, 5), 2015, 4, {},
                                         {L{kTransfer, 10000}, L{kFactoring, 15000, {}, QDate(2015, 6, 30)}}});
        slipC = fixture::addPayment(db, {vendorA, QDate(2015, 4, 20), 2015, 4, {},
                                         {L{kDiscount, 5000, {}, QDate(2015, 6, 15)}, L{kNote, 8000}}});
        const QStringList a = fixture::paymentLineIds(db, slipA), b = fixture::paymentLineIds(db, slipB),
                          c = fixture::paymentLineIds(db, slipC);
        lines = {{u"a1"_s, a.value(0)}, {u"a2"_s, a.value(1)}, {u"b1"_s, b.value(0)},
                 {u"b2"_s, b.value(1)}, {u"c1"_s, c.value(0)}, {u"c2"_s, c.value(1)}};
        fixture::setPaymentLineColumns(db, lines[u"a1"_s], {{u"BIKOU"_s, u"前払い"_s}});
        fixture::setPaymentLineColumns(db, lines[u"a2"_s], {{u"BIKOU"_s, u"50%値引'分"_s}});
        fixture::setPaymentLineColumns(db, lines[u"b2"_s], {{u"BIKOU"_s, u""_s}});
        fixture::setPaymentLineColumns(db, lines[u"c1"_s], {{u"BIKOU"_s, u"50円"_s}});
        // Regression: a number reserved for a slip never saved (the program ended before 登録, or a
        // colleague's slip still open) is a bare header; the outer joins listed it as an empty row,
        // and a vendor code that came to nothing (no vendor) listed it alone. No list shows it.
        reserved = m.shiire->INSERT_T_KES_MIDASHI();
    }
    // The labels of the lines a statement lists, in its order.
    QStringList run(const ListStatement& s)
    {
        ClientDataSet& ds = *m.shiire->CDS_KESSAI_SYU;
        ds.close();
        ds.clearParams();
        ds.setCommandText(s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << lines.key(ds.fieldByName(u"KES_SYU_ID"_s).asString(), u"?"_s);
        ds.close();
        return out;
    }
    // The id a case names: "A", "B" or nothing.
    QString vendorOf(const QString& name) const
    {
        return name == u"A"_s ? vendorA : name == u"B"_s ? vendorB : QString();
    }

private slots:
    void init()
    {
        QVERIFY(m.setUp());
        world();
        QCOMPARE(reserved, TDM_db_m::formatId(slipC.toLongLong() + 1));
    }
    void cleanup() { m.tearDown(); }

    // ---- 区分別支払表 -----------------------------------------------------------------------------

    void byKind_data()
    {
        using namespace PaymentLists;
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("value");  // vendor "A"/"B", kind id, text, "yyyy/MM/dd-yyyy/MM/dd" or "yyyy/M"
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u"a1"_s, u"a2"_s, u"b1"_s, u"b2"_s, u"c1"_s, u"c2"_s};
        QTest::newRow("no condition") << 0 << QString() << QString() << all;
        QTest::newRow("vendor である A") << int(Vendor) << u"である"_s << u"A"_s
                                      << QStringList{u"a1"_s, u"a2"_s, u"c1"_s, u"c2"_s};
        QTest::newRow("vendor でない A") << int(Vendor) << u"でない"_s << u"A"_s << QStringList{u"b1"_s, u"b2"_s};
        QTest::newRow("vendor である none") << int(Vendor) << u"である"_s << QString() << QStringList{};
        QTest::newRow("vendor でない none") << int(Vendor) << u"でない"_s << QString() << all;
        QTest::newRow("month 2015/4") << int(Month) << QString() << u"2015/4"_s
                                      << QStringList{u"b1"_s, u"b2"_s, u"c1"_s, u"c2"_s};
        QTest::newRow("payment date, end included") << int(Date) << QString() << u"2015/04/01-2015/04/05"_s
                                                    << QStringList{u"b1"_s, u"b2"_s};
        QTest::newRow("kind である note") << int(PayKind) << u"である"_s << kNote << QStringList{u"a2"_s, u"c2"_s};
        QTest::newRow("kind でない note") << int(PayKind) << u"でない"_s << kNote
                                       << QStringList{u"a1"_s, u"b1"_s, u"b2"_s, u"c1"_s};
        QTest::newRow("kind である none") << int(PayKind) << u"である"_s << QString() << QStringList{};
        QTest::newRow("kind でない none") << int(PayKind) << u"でない"_s << QString() << all;
        QTest::newRow("remark を含む") << int(Remark) << u"を含む"_s << u"払"_s << QStringList{u"a1"_s};
        QTest::newRow("remark を含む % literally") << int(Remark) << u"を含む"_s << u"50%"_s << QStringList{u"a2"_s};
        QTest::newRow("remark を含む quote") << int(Remark) << u"を含む"_s << u"引'"_s << QStringList{u"a2"_s};
        QTest::newRow("remark を含む _ literally") << int(Remark) << u"を含む"_s << u"5_"_s << QStringList{};
        QTest::newRow("remark である") << int(Remark) << u"である"_s << u"前払い"_s << QStringList{u"a1"_s};
        // An empty remark is not the text; a missing one is not compared at all.
        QTest::newRow("remark でない") << int(Remark) << u"でない"_s << u"前払い"_s
                                     << QStringList{u"a2"_s, u"b2"_s, u"c1"_s};
        QTest::newRow("remark を含む empty") << int(Remark) << u"を含む"_s << QString()
                                          << QStringList{u"b1"_s, u"b2"_s, u"c2"_s};
        QTest::newRow("remark である empty") << int(Remark) << u"である"_s << QString()
                                          << QStringList{u"b1"_s, u"b2"_s, u"c2"_s};
        QTest::newRow("remark でない empty") << int(Remark) << u"でない"_s << QString()
                                          << QStringList{u"a1"_s, u"a2"_s, u"c1"_s};
        QTest::newRow("due date") << int(Due) << QString() << u"2015/06/01-2015/06/30"_s << QStringList{u"b2"_s, u"c1"_s};
    }
    void byKind()
    {
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        Conditions c;
        if (row) {
            Condition x = on(relation);
            using namespace PaymentLists;
            if (row == Vendor)
                x.id = vendorOf(value);
            else if (row == PayKind)
                x.id = value;
            else if (row == Month)
                x = month(value.section(u'/', 0, 0).toInt(), value.section(u'/', 1, 1).toInt());
            else if (row == Date || row == Due)
                x = range(QDate::fromString(value.section(u'-', 0, 0), u"yyyy/MM/dd"_s),
                          QDate::fromString(value.section(u'-', 1, 1), u"yyyy/MM/dd"_s));
            else
                x.text = value;
            c.insert(row, x);
        }
        QCOMPARE(run(PaymentLists::byKind(c)), expected);
    }

    // A due date or payment date that is no date is refused before any query, as an error.
    void byKindInvalidDate_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("due date") << int(PaymentLists::Due);
        QTest::newRow("payment date") << int(PaymentLists::Date);
    }
    void byKindInvalidDate()
    {
        QFETCH(int, row);
        Conditions c{{row, range(QDate(), QDate(2015, 3, 31))}};
        try {
            PaymentLists::byKind(c);
            QFAIL("no refusal");
        } catch (const ValidationError& e) {
            QCOMPARE(e.message(), u"集計する期間が不正です。"_s);
            QCOMPARE(e.severity(), ValidationError::Severity::Error);
        }
    }

    // ---- 債務管理表 --------------------------------------------------------------------------------

    void dueDated_data()
    {
        using namespace PaymentLists;
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("expected");
        const QStringList five = dueKinds();
        // The discount line and the note without due date never show; by payment date.
        const QStringList all{u"a2"_s, u"b2"_s};
        QTest::newRow("no condition") << 0 << QString() << QString() << five << all;
        QTest::newRow("no kind box") << 0 << QString() << QString() << QStringList{} << QStringList{};
        QTest::newRow("factoring only") << 0 << QString() << QString() << QStringList{kFactoring} << QStringList{u"b2"_s};
        QTest::newRow("not a due-dated kind") << 0 << QString() << QString() << QStringList{kDiscount, kCash}
                                              << QStringList{};
        QTest::newRow("number である") << int(No) << u"である"_s << u"N-1"_s << five << QStringList{u"a2"_s};
        QTest::newRow("number でない") << int(No) << u"でない"_s << u"N-1"_s << five << QStringList{};
        QTest::newRow("number である empty") << int(No) << u"である"_s << QString() << five << QStringList{u"b2"_s};
        QTest::newRow("number でない empty") << int(No) << u"でない"_s << QString() << five << QStringList{u"a2"_s};
        QTest::newRow("vendor である B") << int(DueVendor) << u"である"_s << u"B"_s << five << QStringList{u"b2"_s};
        QTest::newRow("vendor でない B") << int(DueVendor) << u"でない"_s << u"B"_s << five << QStringList{u"a2"_s};
        QTest::newRow("vendor である none") << int(DueVendor) << u"である"_s << QString() << five << QStringList{};
        QTest::newRow("vendor でない none") << int(DueVendor) << u"でない"_s << QString() << five << all;
        QTest::newRow("due date") << int(DueDate) << QString() << u"2015/05/01-2015/05/31"_s << five << QStringList{u"a2"_s};
        QTest::newRow("issue date") << int(IssueDate) << QString() << u"2015/04/01-2015/04/30"_s << five
                                    << QStringList{u"b2"_s};
        QTest::newRow("remark を含む % literally") << int(DueRemark) << u"を含む"_s << u"50%"_s << five << QStringList{u"a2"_s};
        QTest::newRow("remark である") << int(DueRemark) << u"である"_s << u"50%値引'分"_s << five << QStringList{u"a2"_s};
        QTest::newRow("remark でない") << int(DueRemark) << u"でない"_s << u"50%値引'分"_s << five << QStringList{u"b2"_s};
        QTest::newRow("remark を含む empty") << int(DueRemark) << u"を含む"_s << QString() << five << QStringList{u"b2"_s};
        QTest::newRow("remark である empty") << int(DueRemark) << u"である"_s << QString() << five << QStringList{u"b2"_s};
        QTest::newRow("remark でない empty") << int(DueRemark) << u"でない"_s << QString() << five << QStringList{u"a2"_s};
    }
    void dueDated()
    {
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, value);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, expected);
        Conditions c;
        if (row) {
            using namespace PaymentLists;
            Condition x = on(relation);
            if (row == DueVendor)
                x.id = vendorOf(value);
            else if (row == DueDate || row == IssueDate)
                x = range(QDate::fromString(value.section(u'-', 0, 0), u"yyyy/MM/dd"_s),
                          QDate::fromString(value.section(u'-', 1, 1), u"yyyy/MM/dd"_s));
            else
                x.text = value;
            c.insert(row, x);
        }
        QCOMPARE(run(PaymentLists::dueDated(c, kinds)), expected);
    }

    // The endorsed note kind is one of the five; an empty record number of '' counts as none.
    void dueDatedEndorsedAndBlankNumber()
    {
        sql::Connection& db = m.dm->SQLC_DB;
        const QString d = fixture::addPayment(
            db, {vendorB, QDate(2015, 2, 1), 2015, 1, {}, {fixture::PaymentLineRow{kEndorsed, 7000, {}, QDate(2015, 4, 1)}}});
        const QString id = fixture::paymentLineIds(db, d).value(0);
        lines.insert(u"d1"_s, id);
        fixture::setPaymentLineColumns(db, id, {{u"TEGATA_NO"_s, u""_s}});
        QCOMPARE(run(PaymentLists::dueDated({}, PaymentLists::dueKinds())), (QStringList{u"d1"_s, u"a2"_s, u"b2"_s}));
        QCOMPARE(run(PaymentLists::dueDated({{PaymentLists::No, on()}}, PaymentLists::dueKinds())),
                 (QStringList{u"d1"_s, u"b2"_s}));
    }

    // ---- 支払 --------------------------------------------------------------------------------------

    // Every slip by number with its kind columns (empty where it has none) and the header's total; the
    // total row last adds up the rows: the sums per kind, and the headers' totals as the rows show them
    // (issue 85: a header without kind lines from older data counted in its row and not in the total).
    void slipListKindsAndTotals()
    {
        {
            sql::Query q(m.dm->SQLC_DB, u"UPDATE T_KES_MIDASHI SET KESSAI_KOMI = 99999 WHERE KES_GROUP_ID = :ID"_s);
            q.setParam(u"ID"_s, slipC);
            q.exec();
        }
        const auto kinds = m.shiire->KESSAI_KUBUN_LIST();
        PaymentLists::slipList(*m.shiire, {}, kinds);
        ClientDataSet& ds = *m.shiire->CDS_Q_KESSAI;
        QCOMPARE(ds.recordCount(), 4);
        const QString cash = PaymentLists::kindField(kCash), note = PaymentLists::kindField(kNote);
        ds.first();
        QCOMPARE(ds.fieldByName(u"KES_GROUP_ID"_s).asString(), slipA);
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 0);
        QCOMPARE(money(ds.fieldByName(cash)), 30000.0);
        QCOMPARE(money(ds.fieldByName(note)), 20000.0);
        QVERIFY(ds.fieldByName(PaymentLists::kindField(kTransfer)).isNull());
        QCOMPARE(money(ds.fieldByName(u"KESSAI_KOMI"_s)), 50000.0);
        QCOMPARE(ds.fieldByName(u"GYOSYA_NAME_S"_s).asString(), u"甲商店"_s);
        QCOMPARE(ds.fieldByName(u"DENPYO_M"_s).asInt(), 3);
        ds.next();
        ds.next();
        QCOMPARE(ds.fieldByName(u"KES_GROUP_ID"_s).asString(), slipC);
        QCOMPARE(money(ds.fieldByName(u"KESSAI_KOMI"_s)), 99999.0);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        QCOMPARE(ds.fieldByName(u"GYOSYA_NAME_S"_s).asString(), u"合　　　　 計"_s);
        QCOMPARE(money(ds.fieldByName(cash)), 30000.0);
        QCOMPARE(money(ds.fieldByName(note)), 28000.0);
        QCOMPARE(money(ds.fieldByName(PaymentLists::kindField(kDiscount))), 5000.0);
        QCOMPARE(money(ds.fieldByName(u"KESSAI_KOMI"_s)), 50000.0 + 25000.0 + 99999.0);
    }

    // Regression (issue 85): a slip whose vendor record is gone was left out of the list, while the
    // payments of its vendor still count everywhere else. It is listed without a name, and the total row
    // counts it.
    void slipListKeepsASlipWhoseVendorIsGone()
    {
        {
            sql::Query q(m.dm->SQLC_DB, u"DELETE FROM T_GYOSYA WHERE GYOSYA_ID = :ID"_s);
            q.setParam(u"ID"_s, vendorB);
            q.exec();
        }
        PaymentLists::slipList(*m.shiire, {}, m.shiire->KESSAI_KUBUN_LIST());
        ClientDataSet& ds = *m.shiire->CDS_Q_KESSAI;
        QCOMPARE(ds.recordCount(), 4);
        QVERIFY(ds.locate(u"GYOSYA_ID"_s, {vendorB}));
        QVERIFY(ds.fieldByName(u"GYOSYA_NAME_S"_s).isNull());
        QCOMPARE(money(ds.fieldByName(u"KESSAI_KOMI"_s)), 25000.0);
        ds.last();
        QCOMPARE(money(ds.fieldByName(u"KESSAI_KOMI"_s)), 88000.0);
    }

    void slipListConditions_data()
    {
        using namespace PaymentLists;
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("slips");  // rows besides the total row
        QTest::addColumn<double>("total");
        QTest::newRow("vendor である A") << int(SlipVendor) << u"である"_s << u"A"_s << 2 << 63000.0;
        QTest::newRow("vendor でない A") << int(SlipVendor) << u"でない"_s << u"A"_s << 1 << 25000.0;
        QTest::newRow("vendor である none") << int(SlipVendor) << u"である"_s << QString() << 0 << 0.0;
        QTest::newRow("vendor でない none") << int(SlipVendor) << u"でない"_s << QString() << 3 << 88000.0;
        QTest::newRow("month 2015/3") << int(SlipMonth) << QString() << u"2015/3"_s << 1 << 50000.0;
        QTest::newRow("payment date") << int(SlipDate) << QString() << u"2015/04/05-2015/04/20"_s << 2 << 38000.0;
    }
    void slipListConditions()
    {
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, value);
        QFETCH(int, slips);
        QFETCH(double, total);
        using namespace PaymentLists;
        Condition x = on(relation);
        if (row == SlipVendor)
            x.id = vendorOf(value);
        else if (row == SlipMonth)
            x = month(value.section(u'/', 0, 0).toInt(), value.section(u'/', 1, 1).toInt());
        else
            x = range(QDate::fromString(value.section(u'-', 0, 0), u"yyyy/MM/dd"_s),
                      QDate::fromString(value.section(u'-', 1, 1), u"yyyy/MM/dd"_s));
        slipList(*m.shiire, {{row, x}}, m.shiire->KESSAI_KUBUN_LIST());
        ClientDataSet& ds = *m.shiire->CDS_Q_KESSAI;
        // The total row is there also when no slip matches.
        QCOMPARE(ds.recordCount(), slips + 1);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        QCOMPARE(money(ds.fieldByName(u"KESSAI_KOMI"_s)), total);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_PaymentLists)
#include "tst_paymentlists.moc"
