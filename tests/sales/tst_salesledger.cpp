// The sales ledger and the receivables list on a real database: which invoices and receipt lines a
// customer's ledger lists, its order and running balance with and without tax rows, the balance
// carried in; the list's sums per customer and kind, its total row, the hiding of empty customers,
// and receipt lines of a kind that is no longer listed.
#include "LedgerModules.h"

#include <data/SalesLedger.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_SalesLedger : public QObject {
    Q_OBJECT

    LedgerModules m;

    struct Row {
        int sortId;
        QString id, kName, nKubun;
        double sGokei, nyukin, zandaka;
        bool sGokeiNull;
    };
    std::vector<Row> ledger(const QString& cust, const QDate& from, const QDate& to, bool taxRows = false)
    {
        return ledger(cust, from.startOfDay(), to.startOfDay(), taxRows);
    }
    std::vector<Row> ledger(const QString& cust, const QDateTime& from, const QDateTime& to, bool taxRows)
    {
        m.uriage->URIAGETYO_CALC(cust, taxRows, from, to);
        ClientDataSet& ds = *m.uriage->CDS_URIAGETYO;
        std::vector<Row> out;
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back({ds.fieldByName(u"SORT_ID"_s).asInt(), ds.fieldByName(u"SEIKYU_ID"_s).asString(),
                           ds.fieldByName(u"K_NAME"_s).asString(), ds.fieldByName(u"N_KUBUN"_s).asString(),
                           ds.fieldByName(u"S_GOKEI"_s).asDouble(), ds.fieldByName(u"NYUKIN_KOMI"_s).asDouble(),
                           ds.fieldByName(u"ZANDAKA"_s).asDouble(), ds.fieldByName(u"S_GOKEI"_s).isNull()});
        return out;
    }

    // Money and dates as the comparisons below print them: a null shows as "-".
    static Money moneyOf(const QVariant& v) { return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money(); }
    // Opens a statement with those of the values its text names.
    static void openWith(sql::Query& q, const QVariantMap& values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            if (q.sql().contains(u':' + it.key()))
                q.setParam(it.key(), it.value());
        q.open();
    }
    static QString moneyText(Money v) { return v.isNull() ? u"-"_s : QString::number(v.toDouble(), 'f', 4); }
    static QString fieldText(const Field& f)
    {
        if (f.isNull())
            return u"-"_s;
        if (f.type() == FieldType::Money)
            return QString::number(f.asDouble(), 'f', 4);
        if (f.type() == FieldType::Timestamp)
            return f.asDateTime().toString(Qt::ISODate);
        return f.asString();
    }
    static QString dateText(const QDateTime& d) { return d.isValid() ? d.toString(Qt::ISODate) : u"-"_s; }
    static QString textOrNull(const QString& s) { return s.isEmpty() ? u"-"_s : s; }
    static QStringList datasetRows(ClientDataSet& ds, const QStringList& fields)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (const QString& f : fields)
                cells << fieldText(ds.fieldByName(f));
            out << cells.join(u'|');
        }
        return out;
    }

    // Customers with invoices and receipts before, in, on the edges of and after April 2024, with times
    // of day, a null tax, a receipt without kind lines, a line of an unlisted kind, a note's due date,
    // and sums of an id without its customer row; the ids of the customers.
    QStringList comparisonCompany()
    {
        const QString a = m.customer(u"A1"_s, 1000);
        const QString b = m.customer(u"B1"_s);
        const QString c = m.customer(u"C1"_s, 500);
        const QString z = m.customer(u"Z1"_s);  // nothing at all
        m.invoice(a, QDate(2023, 11, 30), 10000, 1000);
        m.invoice(a, QDate(2024, 3, 31), 2000, QVariant());
        m.invoice(a, QDate(2024, 4, 1), 3000, 300, u"一般"_s);
        const QString late = m.invoice(a, QDate(2024, 4, 30), 400, 40);
        m.exec(u"UPDATE T_S_MIDASHI SET SEIKYU_DATE = :D WHERE SEIKYU_ID = :ID"_s,
               {{u"D"_s, QDateTime(QDate(2024, 4, 30), QTime(23, 10))}, {u"ID"_s, late}});
        m.invoice(a, QDate(2024, 5, 1), 9999, 0);
        m.receipt(a, QDate(2024, 3, 15), {{kCash, 3000}});
        const QString noted = m.receipt(a, QDate(2024, 4, 20), {{kCash, 500}, {kNote, 600}, {u"0000000999"_s, 70}});
        m.exec(u"UPDATE T_NYUKIN_SYU SET TEGATA_NO = 'N-1', TEGATA_KIJITSU = '2024-07-31' WHERE N_GROUP_ID = :G "
               "AND N_KUBUN_ID = :K"_s, {{u"G"_s, noted}, {u"K"_s, kNote}});
        // Same day: invoices before receipts, then by number; a time of day orders within the day.
        m.invoice(a, QDate(2024, 4, 20), 50, 5);
        m.invoice(a, QDate(2024, 4, 20), 60, 6);
        m.receipt(a, QDate(2024, 4, 30), {{kCash, 9}});
        const QString bare = m.receipt(a, QDate(2024, 4, 21), {{kCash, 80}});
        m.exec(u"DELETE FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :G"_s, {{u"G"_s, bare}});
        const QString evening = m.receipt(b, QDate(2024, 4, 30), {{kCash, 11}});
        m.exec(u"UPDATE T_N_MIDASHI SET NYUKIN_DATE = :D WHERE N_GROUP_ID = :G"_s,
               {{u"D"_s, QDateTime(QDate(2024, 4, 30), QTime(18, 0))}, {u"G"_s, evening}});
        m.invoice(b, QDate(2024, 4, 15), -200, -20);
        m.invoice(c, QDate(2024, 1, 10), 1000, 100);
        m.receipt(c, QDate(2024, 2, 10), {{kCash, 1600}});
        m.invoice(u"0000088888"_s, QDate(2024, 3, 3), 5, 0);
        m.invoice(u"0000088888"_s, QDate(2024, 4, 3), 5, 0);
        m.receipt(u"0000088888"_s, QDate(2024, 4, 3), {{kCash, 7}});
        return {a, b, c, z, u"0000088888"_s};
    }

    const QDate aprilFirst{2024, 4, 1};
    const QDate aprilLast{2024, 4, 30};

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    // Nothing in the period: the opening row alone, with the opening balance plus every earlier invoice
    // total minus every earlier receipt header; what lies after the period counts for nothing.
    void openingRowAlone()
    {
        const QString c = m.customer(u"C01"_s, 1000.5);
        QVERIFY_DB(m.invoice(c, QDate(2023, 12, 1), 5000, 500));
        QVERIFY_DB(m.invoice(c, QDate(2024, 3, 31), 2000, 200));
        QVERIFY_DB(m.receipt(c, QDate(2024, 3, 15), {{kCash, 3000}}));
        QVERIFY_DB(m.invoice(c, QDate(2024, 5, 1), 9999, 0));
        QVERIFY_DB(m.receipt(c, QDate(2024, 5, 2), {{kCash, 77}}));
        const QString other = m.customer(u"C02"_s, 400);
        QVERIFY_DB(m.invoice(other, QDate(2024, 3, 1), 123, 0));
        const auto rows = ledger(c, aprilFirst, aprilLast);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].sortId, uriagetyo::kOpening);
        QCOMPARE(rows[0].id, u"-9999"_s);
        QCOMPARE(rows[0].nKubun, u"【繰越残高】"_s);
        QVERIFY(rows[0].sGokeiNull);
        QCOMPARE(rows[0].zandaka, 1000.5 + 5500 + 2200 - 3000);
        // A customer id that does not exist: an opening row of 0.
        const auto none = ledger(u"0000099999"_s, aprilFirst, aprilLast);
        QCOMPARE(none.size(), size_t(1));
        QCOMPARE(none[0].zandaka, 0.0);
    }

    // The period's days, both included: the last day is in, the day before the start is carried in;
    // times of day on the arguments are cut off, and a stored time on the last day is still in.
    void periodBoundaries_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("dates") << QDateTime(QDate(2024, 4, 1), QTime()) << QDateTime(QDate(2024, 4, 30), QTime());
        QTest::newRow("end with a time") << QDateTime(QDate(2024, 4, 1), QTime()) << QDateTime(QDate(2024, 4, 30), QTime(9, 30));
        QTest::newRow("start with a time") << QDateTime(QDate(2024, 4, 1), QTime(18, 0)) << QDateTime(QDate(2024, 4, 30), QTime(0, 0));
    }
    void periodBoundaries()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        const QString c = m.customer(u"C01"_s);
        QVERIFY_DB(m.invoice(c, QDate(2024, 3, 31), 100, 0));
        const QString first = m.invoice(c, QDate(2024, 4, 1), 200, 0);
        const QString last = m.invoice(c, QDate(2024, 4, 30), 400, 0);
        const QString late = m.invoice(c, QDate(2024, 4, 30), 800, 0);
        m.exec(u"UPDATE T_S_MIDASHI SET SEIKYU_DATE = :D WHERE SEIKYU_ID = :ID"_s,
               {{u"D"_s, QDateTime(QDate(2024, 4, 30), QTime(17, 45))}, {u"ID"_s, late}});
        QVERIFY_DB(m.invoice(c, QDate(2024, 5, 1), 1600, 0));
        const auto rows = ledger(c, from, to, false);
        QCOMPARE(rows.size(), size_t(4));
        QCOMPARE(rows[0].zandaka, 100.0);
        QCOMPARE(rows[1].id, first);
        QCOMPARE(rows[2].id, last);
        QCOMPARE(rows[3].id, late);
        QCOMPARE(rows[3].zandaka, 1500.0);
    }

    // With tax rows an invoice shows its subtotal and a tax row "消費税" right after it (also with no
    // tax); the balances after the tax rows equal those after the single total rows of the other form.
    void taxRows()
    {
        const QString c = m.customer(u"C01"_s, 50);
        const QString a = m.invoice(c, QDate(2024, 4, 10), 100000, 10000);
        const QString b = m.invoice(c, QDate(2024, 4, 10), 30000, QVariant());  // no tax at all
        const QString credit = m.invoice(c, QDate(2024, 4, 20), -20000, -2000);
        const auto plain = ledger(c, aprilFirst, aprilLast, false);
        QCOMPARE(plain.size(), size_t(4));
        QCOMPARE(plain[1].sGokei, 110000.0);
        QCOMPARE(plain[1].zandaka, 110050.0);
        QCOMPARE(plain[3].zandaka, 118050.0);  // the credit lowers the balance
        const auto taxed = ledger(c, aprilFirst, aprilLast, true);
        QCOMPARE(taxed.size(), size_t(7));
        QStringList order;
        for (const Row& r : taxed)
            order << r.id + u'/' + r.kName;
        QCOMPARE(order, (QStringList{u"-9999/"_s, a + u"/"_s, a + u"/消費税"_s, b + u"/"_s, b + u"/消費税"_s,
                                     credit + u"/"_s, credit + u"/消費税"_s}));
        QCOMPARE(taxed[1].sGokei, 100000.0);
        QCOMPARE(taxed[2].sGokei, 10000.0);
        QCOMPARE(taxed[2].zandaka, plain[1].zandaka);
        QVERIFY(taxed[4].sGokeiNull);
        QCOMPARE(taxed[4].zandaka, taxed[3].zandaka);
        QCOMPARE(taxed[4].zandaka, plain[2].zandaka);
        QCOMPARE(taxed[6].zandaka, plain[3].zandaka);
        ClientDataSet& ds = *m.uriage->CDS_URIAGETYO;
        ds.setRecNo(3);
        QCOMPARE(ds.fieldByName(u"KOJI_ID"_s).asString(), u"AAAAA"_s);
        QVERIFY(ds.fieldByName(u"KOJI_NAME_S"_s).asString().isEmpty());
    }

    // Invoices before receipts of the same day, whatever their numbers; one receipt slip of two kinds
    // gives two rows with the slip's number, each lowering the balance by its own amount.
    void sameDayAndReceiptLines()
    {
        const QString c = m.customer(u"C01"_s);
        m.invoice(m.customer(u"C02"_s), QDate(2024, 4, 5), 1, 0);  // the invoice's number above the receipt's
        const QString early = m.receipt(c, QDate(2024, 4, 5), {{kCash, 50000}, {kNote, 30000}});
        const QString inv = m.invoice(c, QDate(2024, 4, 5), 100000, 10000);
        QVERIFY(early < inv);
        m.exec(u"UPDATE T_NYUKIN_SYU SET TEGATA_NO = 'A-7', TEGATA_KIJITSU = '2024-07-31' WHERE N_KUBUN_ID = :K"_s,
               {{u"K"_s, kNote}});
        const auto rows = ledger(c, aprilFirst, aprilLast);
        QCOMPARE(rows.size(), size_t(4));
        QCOMPARE(rows[1].sortId, uriagetyo::kInvoice);
        QCOMPARE(rows[1].id, inv);
        QCOMPARE(rows[2].sortId, uriagetyo::kReceipt);
        QCOMPARE(rows[3].sortId, uriagetyo::kReceipt);
        QCOMPARE(rows[2].id, early);
        QCOMPARE(rows[3].id, early);
        QCOMPARE(QSet<double>({rows[2].nyukin, rows[3].nyukin}), QSet<double>({50000.0, 30000.0}));
        QCOMPARE(rows[1].zandaka - rows[2].zandaka, rows[2].nyukin);
        QCOMPARE(rows[3].zandaka, 110000.0 - 80000.0);
        QCOMPARE(QSet<QString>({rows[2].nKubun, rows[3].nKubun}), QSet<QString>({u"現金"_s, u"手形"_s}));
        ClientDataSet& ds = *m.uriage->CDS_URIAGETYO;
        QVERIFY(ds.locate(u"N_KUBUN"_s, {u"手形"_s}));
        QCOMPARE(ds.fieldByName(u"TEGATA_NO"_s).asString(), u"A-7"_s);
        QCOMPARE(ds.fieldByName(u"TEGATA_KIJITSU"_s).asDate(), QDate(2024, 7, 31));
        // Shown as a plain number, kept as stored.
        QCOMPARE(ds.fieldByName(u"SEIKYU_ID"_s).displayText(), QString::number(early.toLongLong()));
        QVERIFY(ds.locate(u"N_KUBUN"_s, {u"現金"_s}));
        QVERIFY(ds.fieldByName(u"S_GOKEI"_s).isNull());
    }

    // A receipt line whose kind is gone from the kind list: still listed (no kind name) and counted,
    // so the closing balance of one period is the opening balance of the next, which reads the header.
    void lineOfUnlistedKindCounts()
    {
        const QString c = m.customer(u"C01"_s, 1000);
        QVERIFY_DB(m.invoice(c, QDate(2024, 4, 2), 5000, 500));
        QVERIFY_DB(m.receipt(c, QDate(2024, 4, 10), {{kCash, 1000}, {u"0000000999"_s, 2000}}));
        QVERIFY_DB(m.receipt(c, QDate(2024, 4, 11), {{u"0000000007"_s, 100}}));  // 値引
        const auto april = ledger(c, aprilFirst, aprilLast);
        QCOMPARE(april.size(), size_t(5));
        QCOMPARE(april.back().zandaka, 1000.0 + 5500 - 3000 - 100);
        // The discount kind's flag is looked up from the kind list.
        QCOMPARE(m.uriage->CDS_URIAGETYO->fieldByName(u"NEBIKI_FLG"_s).asString(), u"1"_s);
        int unnamed = 0;
        for (const Row& r : april)
            unnamed += r.sortId == uriagetyo::kReceipt && r.nKubun.isEmpty();
        QCOMPARE(unnamed, 1);
        const auto may = ledger(c, QDate(2024, 5, 1), QDate(2024, 5, 31));
        QCOMPARE(may.front().zandaka, april.back().zandaka);
    }

    // The pure order: opening row, then date, kind, id; a tax row right behind its invoice even when
    // another invoice of the same day has a project id that sorts after "AAAAA".
    void buildOrder()
    {
        uriagetyo::Invoice a{.seikyuId = u"0000000002"_s, .date = QDate(2024, 4, 1).startOfDay(), .kojiId = u"ZZZZZ"_s,
                             .syokei = Money(100), .tax = Money(10), .gokei = Money(110)};
        uriagetyo::Invoice b = a;
        b.seikyuId = u"0000000001"_s;
        b.kojiId = u"0000000001"_s;
        uriagetyo::ReceiptLine n{.groupId = u"0000000001"_s, .syuId = u"0000000002"_s,
                                 .date = QDate(2024, 3, 31).startOfDay(), .komi = Money(5)};
        uriagetyo::ReceiptLine n2 = n;
        n2.syuId = u"0000000001"_s;
        const auto rows = uriagetyo::buildRows(Money(1000), {a, b}, {n, n2}, true);
        QStringList got;
        for (const auto& r : rows)
            got << u"%1:%2:%3%4"_s.arg(r.sortId).arg(r.seikyuId, r.syuId, r.taxRow ? u"T"_s : QString());
        QCOMPARE(got, (QStringList{u"-9999:-9999:"_s, u"1:0000000001:0000000001"_s, u"1:0000000001:0000000002"_s,
                                   u"0:0000000001:"_s, u"0:0000000001:T"_s, u"0:0000000002:"_s, u"0:0000000002:T"_s}));
        QCOMPARE(rows.back().zandaka, Money(1000 - 10 + 220));
    }

    // The order by day and time of day equals the order the rows had when their date-times were
    // compared as such (the former sort, kept here as the reference): times within a day, a missing
    // date first, ties by kind, number and line.
    void buildOrderSameAsDateTimeCompare()
    {
        const QDate d(2024, 4, 30);
        std::vector<uriagetyo::Invoice> invoices;
        std::vector<uriagetyo::ReceiptLine> receipts;
        int n = 0;
        for (const QDateTime& at : {QDateTime(d, QTime(23, 10)), QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(9, 0, 0, 1)),
                                    QDateTime(), QDateTime(d.addDays(-1), QTime(23, 59, 59, 999)), QDateTime(d, QTime(0, 0))}) {
            const QString id = u"%1"_s.arg(10 - n, 10, 10, QLatin1Char('0'));
            invoices.push_back({.seikyuId = id, .date = at, .gokei = Money(100 + n)});
            receipts.push_back({.groupId = id, .syuId = u"0000000002"_s, .date = at, .komi = Money(n)});
            receipts.push_back({.groupId = id, .syuId = u"0000000001"_s, .date = at, .komi = Money(1)});
            ++n;
        }
        std::vector<uriagetyo::Row> old;
        for (const auto& i : invoices)
            old.push_back({.sortId = uriagetyo::kInvoice, .seikyuId = i.seikyuId, .date = i.date});
        for (const auto& r : receipts)
            old.push_back({.sortId = uriagetyo::kReceipt, .seikyuId = r.groupId, .syuId = r.syuId, .date = r.date});
        std::stable_sort(old.begin(), old.end(), [](const uriagetyo::Row& a, const uriagetyo::Row& b) {
            const int c = !a.date.isValid() || !b.date.isValid()
                              ? (a.date.isValid() == b.date.isValid() ? 0 : (a.date.isValid() ? 1 : -1))
                              : (a.date < b.date ? -1 : (a.date > b.date ? 1 : 0));
            if (c != 0)
                return c < 0;
            if (a.sortId != b.sortId)
                return a.sortId < b.sortId;
            if (const int i = a.seikyuId.compare(b.seikyuId); i != 0)
                return i < 0;
            return a.syuId.compare(b.syuId) < 0;
        });
        QStringList expected{u"%1:-9999:"_s.arg(uriagetyo::kOpening)};
        for (const auto& r : old)
            expected << u"%1:%2:%3"_s.arg(r.sortId).arg(r.seikyuId, r.syuId);
        QStringList got;
        for (const auto& r : uriagetyo::buildRows(Money(0), invoices, receipts, false))
            got << u"%1:%2:%3"_s.arg(r.sortId).arg(r.seikyuId, r.syuId);
        QCOMPARE(got, expected);
    }

    // The list: the carried-in balance, the period's invoices, the receipts per kind in the kinds'
    // order and the balance per customer, the total row last with every customer counted.
    void listSums()
    {
        const QString a = m.customer(u"A1"_s, 1000);
        const QString b = m.customer(u"B1"_s);
        const QString z = m.customer(u"Z1"_s);  // nothing at all
        QVERIFY_DB(m.invoice(a, QDate(2024, 3, 1), 10000, 1000));
        QVERIFY_DB(m.receipt(a, QDate(2024, 3, 20), {{kCash, 4000}}));
        QVERIFY_DB(m.invoice(a, QDate(2024, 4, 15), 20000, 2000));
        QVERIFY_DB(m.receipt(a, QDate(2024, 4, 20), {{kCash, 5000}, {kNote, 6000}, {u"0000000002"_s, 700}}));
        QVERIFY_DB(m.invoice(b, QDate(2024, 4, 30), 300, 30));
        QVERIFY_DB(m.receipt(b, QDate(2024, 5, 1), {{kCash, 99}}));
        // Kinds in the order given: note, cash (the transfer is not listed).
        m.uriage->URIKAKE_ICHIRAN_CALC(aprilFirst, aprilLast, {{kNote, u"手形"_s}, {kCash, u"現金"_s}}, false);
        ClientDataSet& ds = *m.uriage->CDS_URIKAKE_ICHIRAN;
        QCOMPARE(ds.recordCount(), 4);
        QStringList codes;
        for (ds.first(); !ds.eof(); ds.next())
            codes << ds.fieldByName(u"CUST_CD"_s).asString();
        QCOMPARE(codes, (QStringList{u"A1"_s, u"B1"_s, u"Z1"_s, urikake::totalCode()}));
        auto money = [&](const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asDouble(); };
        QVERIFY(ds.locate(u"CUST_ID"_s, {a}));
        QCOMPARE(money("KURIKOSHI"), 1000.0 + 11000 - 4000);
        QCOMPARE(money("SEIKYU"), 22000.0);
        QCOMPARE(money("NYUKIN1"), 6000.0);
        QCOMPARE(money("NYUKIN2"), 5000.0);
        QCOMPARE(money("NYUKIN"), 11700.0);
        QCOMPARE(money("ZANDAKA"), 8000.0 + 22000 - 11700);
        QVERIFY(ds.locate(u"CUST_ID"_s, {z}));
        QVERIFY(ds.fieldByName(u"SEIKYU"_s).isNull());
        QCOMPARE(money("ZANDAKA"), 0.0);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        QCOMPARE(ds.fieldByName(u"CUST_NAME_S"_s).asString(), urikake::totalName());
        QCOMPARE(money("SEIKYU"), 22330.0);
        QCOMPARE(money("NYUKIN1"), 6000.0);
        QCOMPARE(money("ZANDAKA"), 18300.0 + 330);
        QCOMPARE(money("KAISHI_ZANDAKA"), 1000.0);
    }

    // Hiding customers with nothing but zeros: a customer with no figures at all, and one whose
    // carried-in balance nets to 0, go; the total row still counts them.
    void hideEmptyCustomers()
    {
        const QString none = m.customer(u"A1"_s);
        const QString netted = m.customer(u"B1"_s, 500);
        QVERIFY_DB(m.invoice(netted, QDate(2024, 1, 10), 1000, 100));
        QVERIFY_DB(m.receipt(netted, QDate(2024, 2, 10), {{kCash, 1600}}));
        const QString active = m.customer(u"C1"_s);
        QVERIFY_DB(m.invoice(active, QDate(2024, 4, 10), 100, 0));
        for (const bool hide : {false, true}) {
            m.uriage->URIKAKE_ICHIRAN_CALC(aprilFirst, aprilLast, {{kCash, u"現金"_s}}, hide);
            ClientDataSet& ds = *m.uriage->CDS_URIKAKE_ICHIRAN;
            QCOMPARE(ds.recordCount(), hide ? 2 : 4);
            QCOMPARE(ds.locate(u"CUST_ID"_s, {none}), !hide);
            QCOMPARE(ds.locate(u"CUST_ID"_s, {netted}), !hide);
            QVERIFY(ds.locate(u"CUST_ID"_s, {active}));
            ds.last();
            QCOMPARE(ds.fieldByName(u"KAISHI_ZANDAKA"_s).asDouble(), 500.0);
            QCOMPARE(ds.fieldByName(u"KURIKOSHI_S"_s).asDouble(), 1100.0);
            QCOMPARE(ds.fieldByName(u"KURIKOSHI_N"_s).asDouble(), 1600.0);
        }
    }

    // A receipt line of an unlisted kind lowers the balance (in no kind column); sums of a customer
    // id without its customer row reach no row and hold up none of the others.
    void unlistedKindAndLostCustomer()
    {
        const QString a = m.customer(u"A1"_s);
        QVERIFY_DB(m.invoice(a, QDate(2024, 4, 1), 1000, 0));
        QVERIFY_DB(m.receipt(a, QDate(2024, 4, 2), {{kCash, 100}, {u"0000000999"_s, 300}}));
        QVERIFY_DB(m.invoice(u"0000088888"_s, QDate(2024, 4, 3), 5, 0));
        QVERIFY_DB(m.invoice(u"0000088888"_s, QDate(2024, 3, 3), 5, 0));
        QVERIFY_DB(m.receipt(u"0000088888"_s, QDate(2024, 4, 3), {{kCash, 7}}));
        const QString b = m.customer(u"Z9"_s);  // after the lost id in id order
        QVERIFY_DB(m.invoice(b, QDate(2024, 4, 4), 40, 0));
        m.uriage->URIKAKE_ICHIRAN_CALC(aprilFirst, aprilLast, {{kCash, u"現金"_s}}, true);
        ClientDataSet& ds = *m.uriage->CDS_URIKAKE_ICHIRAN;
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(ds.locate(u"CUST_ID"_s, {a}));
        QCOMPARE(ds.fieldByName(u"NYUKIN1"_s).asDouble(), 100.0);
        QCOMPARE(ds.fieldByName(u"ZANDAKA"_s).asDouble(), 600.0);
        QVERIFY(ds.locate(u"CUST_ID"_s, {b}));
        QCOMPARE(ds.fieldByName(u"ZANDAKA"_s).asDouble(), 40.0);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SEIKYU"_s).asDouble(), 1040.0);
    }

    // The list read by one statement over the customers equals the grouped sums of the whole history
    // it replaced, row for row and cell for cell, with and without the empty customers.
    void listSameAsGroupedSums_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("hide");
        QTest::newRow("april") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << false;
        QTest::newRow("april hiding") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << true;
        QTest::newRow("two months") << QDate(2024, 3, 1) << QDate(2024, 4, 30) << false;
        QTest::newRow("last day alone") << QDate(2024, 4, 30) << QDate(2024, 4, 30) << true;
        QTest::newRow("before everything") << QDate(2020, 1, 1) << QDate(2020, 1, 31) << false;
        QTest::newRow("after everything") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << false;
    }
    void listSameAsGroupedSums()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, hide);
        comparisonCompany();
        const std::vector<std::pair<QString, QString>> kinds{{kNote, u"手形"_s}, {kCash, u"現金"_s}};
        const QVariantMap p{{u"S_DATE"_s, from.startOfDay()}, {u"E_NEXT"_s, to.addDays(1).startOfDay()}};
        // The statements the list read before.
        std::vector<urikake::Customer> customers;
        {
            sql::Query q(m.conn(), u"SELECT CUST_ID, CUST_CD, CUST_NAME_S, CUST_NAME_KANA, SYOZOKU_ID, KAISHI_ZANDAKA "
                                   "FROM T_CUSTMOR ORDER BY CUST_ID"_s);
            q.open();
            while (q.next())
                customers.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(), q.value(4).toString(), moneyOf(q.value(5))});
        }
        auto sumsOf = [&](const QString& text, bool byKind) {
            std::vector<urikake::Sum> out;
            sql::Query q(m.conn(), text);
            openWith(q, p);
            while (q.next())
                out.push_back({q.value(0).toString(), moneyOf(q.value(byKind ? 2 : 1)), byKind ? q.value(1).toString() : QString()});
            return out;
        };
        urikake::Sums sums;
        sums.kurikoshiS = sumsOf(u"SELECT CUST_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE < :S_DATE GROUP BY CUST_ID"_s, false);
        sums.kurikoshiN = sumsOf(u"SELECT CUST_ID, SUM(NYUKIN_KOMI) FROM T_N_MIDASHI WHERE NYUKIN_DATE < :S_DATE GROUP BY CUST_ID"_s, false);
        sums.seikyu = sumsOf(u"SELECT CUST_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE >= :S_DATE "
                             "AND SEIKYU_DATE < :E_NEXT GROUP BY CUST_ID"_s, false);
        sums.nyukin = sumsOf(u"SELECT NM.CUST_ID, N.N_KUBUN_ID, "
                             "SUM(CASE WHEN N.N_SYU_ID IS NULL THEN NM.NYUKIN_KOMI ELSE N.NYUKIN_KOMI END) FROM T_N_MIDASHI NM "
                             "LEFT OUTER JOIN T_NYUKIN_SYU N ON N.N_GROUP_ID = NM.N_GROUP_ID "
                             "WHERE NM.NYUKIN_DATE >= :S_DATE AND NM.NYUKIN_DATE < :E_NEXT GROUP BY 1, 2"_s, true);
        std::vector<urikake::Row> old = urikake::buildRows(customers, sums, {kNote, kCash}, hide);
        // The dataset's order: customers by code, the total last.
        std::stable_sort(old.begin(), old.end(), [](const urikake::Row& x, const urikake::Row& y) {
            return x.total != y.total ? y.total : x.customer.cd < y.customer.cd;
        });
        QStringList expected;
        for (const urikake::Row& r : old) {
            QStringList cells{r.customer.id, r.customer.cd, textOrNull(r.customer.nameS), textOrNull(r.customer.nameKana),
                              textOrNull(r.customer.syozokuId), moneyText(r.customer.kaishiZandaka), moneyText(r.kurikoshiS),
                              moneyText(r.kurikoshiN), moneyText(r.kurikoshi), moneyText(r.seikyu)};
            for (Money k : r.nyukin)
                cells << moneyText(k);
            cells << moneyText(r.nyukinSum) << moneyText(r.zandaka);
            expected << cells.join(u'|');
        }

        m.uriage->URIKAKE_ICHIRAN_CALC(from, to, kinds, hide);
        const QStringList got = datasetRows(*m.uriage->CDS_URIKAKE_ICHIRAN,
                                            {u"CUST_ID"_s, u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_NAME_KANA"_s,
                                             u"SYOZOKU_ID"_s, u"KAISHI_ZANDAKA"_s, u"KURIKOSHI_S"_s, u"KURIKOSHI_N"_s,
                                             u"KURIKOSHI"_s, u"SEIKYU"_s, u"NYUKIN1"_s, u"NYUKIN2"_s, u"NYUKIN"_s,
                                             u"ZANDAKA"_s});
        QCOMPARE(got, expected);
        QVERIFY(got.size() >= 2);
    }

    // The ledger read by the customer-and-date index equals what the date-indexed statements gave, for
    // every customer (the missing one too), period and form.
    void ledgerSameAsDateIndexed_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("taxRows");
        QTest::newRow("april") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << false;
        QTest::newRow("april with tax rows") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << true;
        QTest::newRow("ten years") << QDate(2015, 1, 1) << QDate(2024, 12, 31) << true;
        QTest::newRow("last day alone") << QDate(2024, 4, 30) << QDate(2024, 4, 30) << false;
        QTest::newRow("after everything") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << false;
    }
    void ledgerSameAsDateIndexed()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, taxRows);
        QStringList custs = comparisonCompany();
        custs << u"0000099999"_s;
        for (const QString& cust : custs) {
            const QVariantMap p{{u"CUST_ID"_s, cust}, {u"S_DATE"_s, from.startOfDay()}, {u"E_NEXT"_s, to.addDays(1).startOfDay()}};
            // The statements the ledger read before.
            std::vector<uriagetyo::Invoice> invoices;
            {
                sql::Query q(m.conn(), u"SELECT S.SEIKYU_ID, S.SEIKYU_DATE, S.KOJI_ID, S.K_ID, S.BIKOU2, S.S_KUBUN, KJ.KOJI_CD, "
                                       "KJ.KOJI_NAME_S, K.K_CD, K.K_NAME, S.S_SYOKEI, S.S_TAX, S.S_GOKEI FROM T_S_MIDASHI S "
                                       "LEFT OUTER JOIN T_KOJI KJ ON S.KOJI_ID = KJ.KOJI_ID "
                                       "LEFT OUTER JOIN T_KEIYAKU K ON S.K_ID = K.K_ID "
                                       "WHERE S.CUST_ID = :CUST_ID AND S.SEIKYU_DATE >= :S_DATE AND S.SEIKYU_DATE < :E_NEXT"_s);
                openWith(q, p);
                while (q.next())
                    invoices.push_back({q.value(0).toString(), q.value(1).toDateTime(), q.value(2).toString(),
                                        q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                        q.value(6).toString(), q.value(7).toString(), q.value(8).toString(),
                                        q.value(9).toString(), moneyOf(q.value(10)), moneyOf(q.value(11)), moneyOf(q.value(12))});
            }
            std::vector<uriagetyo::ReceiptLine> receipts;
            {
                sql::Query q(m.conn(), u"SELECT NM.N_GROUP_ID, N.N_SYU_ID, NM.NYUKIN_DATE, N.BIKOU2, "
                                       "CASE WHEN N.N_SYU_ID IS NULL THEN NM.NYUKIN_KOMI ELSE N.NYUKIN_KOMI END, N.TEGATA_KIJITSU, "
                                       "N.TEGATA_NO, N.N_KUBUN_ID, NK.N_KUBUN FROM T_N_MIDASHI NM "
                                       "LEFT OUTER JOIN T_NYUKIN_SYU N ON N.N_GROUP_ID = NM.N_GROUP_ID "
                                       "LEFT OUTER JOIN T_NYUKIN_KUBUN NK ON N.N_KUBUN_ID = NK.N_KUBUN_ID "
                                       "WHERE NM.CUST_ID = :CUST_ID AND NM.NYUKIN_DATE >= :S_DATE AND NM.NYUKIN_DATE < :E_NEXT"_s);
                openWith(q, p);
                while (q.next())
                    receipts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDateTime(),
                                        q.value(3).toString(), moneyOf(q.value(4)), q.value(5).toDateTime(),
                                        q.value(6).toString(), q.value(7).toString(), q.value(8).toString()});
            }
            Money opening = Money::zero();
            {
                sql::Query q(m.conn(), u"SELECT C.KAISHI_ZANDAKA, "
                                       "(SELECT SUM(S.S_GOKEI) FROM T_S_MIDASHI S WHERE S.CUST_ID = :CUST_ID AND S.SEIKYU_DATE < :S_DATE), "
                                       "(SELECT SUM(NM.NYUKIN_KOMI) FROM T_N_MIDASHI NM WHERE NM.CUST_ID = :CUST_ID "
                                       "AND NM.NYUKIN_DATE < :S_DATE) "
                                       "FROM RDB$DATABASE LEFT OUTER JOIN T_CUSTMOR C ON C.CUST_ID = :CUST_ID"_s);
                openWith(q, p);
                if (q.next())
                    opening = moneyOf(q.value(0)).orZero() + moneyOf(q.value(1)).orZero() - moneyOf(q.value(2)).orZero();
            }
            QStringList expected;
            for (const uriagetyo::Row& r : uriagetyo::buildRows(opening, invoices, receipts, taxRows))
                expected << QStringList{QString::number(r.sortId), r.seikyuId, dateText(r.date), textOrNull(r.kojiId),
                                        textOrNull(r.kId), moneyText(r.sGokei), textOrNull(r.bikou), textOrNull(r.sKubun),
                                        textOrNull(r.kojiCd), textOrNull(r.kojiNameS), textOrNull(r.kCd), textOrNull(r.kName),
                                        moneyText(r.nyukinKomi), dateText(r.tegataKijitsu), textOrNull(r.tegataNo),
                                        textOrNull(r.nKubunId), textOrNull(r.nKubun), moneyText(r.sn), moneyText(r.zandaka)}
                                .join(u'|');

            m.uriage->URIAGETYO_CALC(cust, taxRows, from.startOfDay(), to.startOfDay());
            const QStringList got = datasetRows(
                *m.uriage->CDS_URIAGETYO,
                {u"SORT_ID"_s, u"SEIKYU_ID"_s, u"SEIKYU_DATE"_s, u"KOJI_ID"_s, u"K_ID"_s, u"S_GOKEI"_s, u"BIKOU"_s,
                 u"S_KUBUN"_s, u"KOJI_CD"_s, u"KOJI_NAME_S"_s, u"K_CD"_s, u"K_NAME"_s, u"NYUKIN_KOMI"_s,
                 u"TEGATA_KIJITSU"_s, u"TEGATA_NO"_s, u"N_KUBUN_ID"_s, u"N_KUBUN"_s, u"S-N"_s, u"ZANDAKA"_s});
            QCOMPARE(got, expected);
        }
    }
};

VELNA_TEST_GUILESS_MAIN(tst_SalesLedger)
#include "tst_salesledger.moc"
