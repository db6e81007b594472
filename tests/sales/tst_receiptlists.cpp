// The receipt lists' data on a real database: the receipt list's kind columns and total row from the
// grouped sums, its number and empty-period cases; the receivables table's outcome, kind and customer
// conditions; allocation rows by project with the contract looked up in its project; kind lines by
// remark and due date.
#include "ScheduleModules.h"

#include <Relations.h>
#include <data/InvoiceList.h>
#include <data/ReceiptLists.h>
#include <data/ValidationError.h>
#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCash = u"0000000001"_s, kTransfer = u"0000000002"_s, kNote = u"0000000004"_s,
              kFactoring = u"0000000005"_s, kDensai = u"0000000010"_s;

SlipSearch::Condition on(const QString& relation, const QString& text = {}, const QString& id = {})
{
    SlipSearch::Condition c;
    c.on = true;
    c.relation = relationOf(relation);
    c.text = text;
    c.id = id;
    return c;
}

SlipSearch::Condition period(const QDate& from, const QDate& to)
{
    SlipSearch::Condition c;
    c.on = true;
    c.from = from;
    c.to = to;
    return c;
}

// The values of a field over the rows, in their order ("" for null).
QStringList column(ClientDataSet& ds, const QString& field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << (ds.fieldByName(field).isNull() ? QString() : ds.fieldByName(field).asString());
    return out;
}

}  // namespace

class tst_ReceiptLists : public QObject {
    Q_OBJECT

    ScheduleModules m;

    ClientDataSet& nyukin() { return *ReceiptLists::nyukinDataSet(*m.uriage); }
    QStringList kinds() const { return {kCash, kTransfer, kNote, kFactoring, kDensai}; }
    void loadNyukin(const SlipSearch::Conditions& c) { ReceiptLists::loadNyukin(*m.uriage, c, kinds()); }
    // The rows of a statement.
    ClientDataSet& open(ClientDataSet& ds, const ListStatement& s)
    {
        ds.close();
        ds.clearParams();
        ds.setCommandText(s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        return ds;
    }
    QString line(const QString& cust, const QDate& d, const QString& kind, double komi, const QDate& due = {},
                 const QVariant& outcome = {}, const QString& no = {})
    {
        const QString g = fixture::addReceipt(m.conn(), cust, d,
                                              {{.kubunId = kind, .nyukin = komi, .kijitsu = due, .tegataNo = no, .sumiFlg = outcome}});
        return fixture::receiptLineIds(m.conn(), g).value(0);
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    // Half transfer, half note: both kind columns and the header total; the total row (last, blank
    // number, its name) holds each kind's sum and the sum of all listed lines; a receipt outside the
    // period is in none of them.
    void nyukinKindColumnsAndTotal()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QString r1 = fixture::addReceipt(m.conn(), a, QDate(2024, 5, 10),
                                               {{.kubunId = kTransfer, .nyukin = 500000},
                                                {.kubunId = kNote, .nyukin = 500000, .kijitsu = QDate(2024, 8, 31)}});
        const QString r2 = fixture::addReceipt(m.conn(), a, QDate(2024, 5, 3), {{.kubunId = kTransfer, .nyukin = 1000}});
        fixture::addReceipt(m.conn(), a, QDate(2024, 6, 1), {{.kubunId = kCash, .nyukin = 7}});
        loadNyukin({{ReceiptLists::NyukinDate, period(QDate(2024, 5, 1), QDate(2024, 5, 31))}});
        ClientDataSet& ds = nyukin();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(column(ds, u"N_GROUP_ID"_s), (QStringList{r2, r1, u"　"_s}));
        QCOMPARE(column(ds, u"SORT_ID"_s), (QStringList{u"0"_s, u"0"_s, u"1"_s}));
        QCOMPARE(column(ds, u"K0000000002"_s), (QStringList{u"1000"_s, u"500000"_s, u"501000"_s}));
        QCOMPARE(column(ds, u"K0000000004"_s), (QStringList{QString(), u"500000"_s, u"500000"_s}));
        QCOMPARE(column(ds, u"K0000000001"_s), (QStringList{QString(), QString(), QString()}));
        QCOMPARE(column(ds, u"NYUKIN_KOMI"_s), (QStringList{u"1000"_s, u"1000000"_s, u"1001000"_s}));
        QCOMPARE(column(ds, u"CUST_NAME_S"_s), (QStringList{u"顧客A"_s, u"顧客A"_s, u"合　　　　 計"_s}));
        ds.first();
        QCOMPARE(ds.fieldByName(u"N_GROUP_ID"_s).displayText(), QString::number(r2.toInt()));
    }

    // The number typed without its zeros finds its receipt; an empty number asks for none (である) or
    // every receipt (でない); another number under でない leaves that one out.
    void nyukinNumber_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("listed");  // receipt numbers; empty with でない: all thirteen
        QTest::newRow("12") << u"である"_s << u"12"_s << QList<int>{12};
        QTest::newRow("012 as typed") << u"である"_s << u"012"_s << QList<int>{12};
        QTest::newRow("empty, である") << u"である"_s << QString() << QList<int>{};
        QTest::newRow("empty, でない") << u"でない"_s << QString() << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        QTest::newRow("not 12") << u"でない"_s << u"12"_s << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};
    }
    void nyukinNumber()
    {
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(QList<int>, listed);
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        for (int i = 1; i <= 13; ++i)
            QCOMPARE(fixture::addReceipt(m.conn(), a, QDate(2024, 5, i), {{.kubunId = kCash, .nyukin = 10}}),
                     u"%1"_s.arg(i, 10, 10, QLatin1Char('0')));
        loadNyukin({{ReceiptLists::NyukinNo, on(relation, text)}});
        QStringList expected;
        for (int n : listed)
            expected << u"%1"_s.arg(n, 10, 10, QLatin1Char('0'));
        expected << u"　"_s;
        QCOMPARE(column(nyukin(), u"N_GROUP_ID"_s), expected);
    }

    // No receipt in the period: the total row alone, without amounts; an unknown customer under である
    // lists nothing either.
    void nyukinEmpty()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        fixture::addReceipt(m.conn(), a, QDate(2024, 5, 1), {{.kubunId = kCash, .nyukin = 10}});
        loadNyukin({{ReceiptLists::NyukinDate, period(QDate(2024, 7, 1), QDate(2024, 7, 31))}});
        QCOMPARE(column(nyukin(), u"SORT_ID"_s), QStringList{u"1"_s});
        QVERIFY(nyukin().fieldByName(u"NYUKIN_KOMI"_s).isNull());
        QVERIFY(nyukin().fieldByName(u"K0000000001"_s).isNull());
        loadNyukin({{ReceiptLists::NyukinCust, on(u"である"_s)}});
        QCOMPARE(column(nyukin(), u"SORT_ID"_s), QStringList{u"1"_s});
        // A range that cannot be read stops the run and leaves the list closed.
        QVERIFY_THROWS_EXCEPTION(ValidationError, loadNyukin({{ReceiptLists::NyukinDate, period({}, QDate(2024, 7, 31))}}));
        QVERIFY(!nyukin().isActive());
    }

    // By default the held lines with a due date of the three instruments, by receipt date, number and
    // line; '' counts as held; a line of another kind never shows, whatever the outcome chosen; no kind
    // ticked lists nothing; a kind ticked off leaves its lines out.
    void uketeOutcomesAndKinds()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QDate due(2024, 9, 30);
        const QString note = line(a, QDate(2024, 5, 10), kNote, 100, due);
        const QString blank = line(a, QDate(2024, 5, 2), kDensai, 200, due, u""_s);
        const QString fa = line(a, QDate(2024, 5, 20), kFactoring, 300, due);
        const QString manki = line(a, QDate(2024, 5, 1), kNote, 400, due, u"満期"_s);
        line(a, QDate(2024, 5, 1), kNote, 500);  // no due date
        line(a, QDate(2024, 5, 1), kCash, 600, due);  // another kind
        ClientDataSet& ds = *ReceiptLists::uketeDataSet(*m.uriage);
        ReceiptLists::UketeConditions c;
        QCOMPARE(column(open(ds, ReceiptLists::uketeStatement(c)), u"N_SYU_ID"_s), (QStringList{blank, note, fa}));
        QCOMPARE(ds.aggregate(u"SUM_NYUKIN_KOMI"_s).toDouble(), 600.0);
        c.outcome = u"<すべて>"_s;
        QCOMPARE(column(open(ds, ReceiptLists::uketeStatement(c)), u"N_SYU_ID"_s), (QStringList{manki, blank, note, fa}));
        c.outcome = u"満期"_s;
        QCOMPARE(column(open(ds, ReceiptLists::uketeStatement(c)), u"N_SYU_ID"_s), QStringList{manki});
        c.outcome = u"<すべて>"_s;
        c.tegata = false;
        QCOMPARE(column(open(ds, ReceiptLists::uketeStatement(c)), u"N_SYU_ID"_s), (QStringList{blank, fa}));
        c.densai = c.factoring = false;
        QCOMPARE(open(ds, ReceiptLists::uketeStatement(c)).recordCount(), 0);
    }

    // A customer code no customer has: である lists nothing, でない every line; a record number compares
    // as typed.
    void uketeCustomerAndNumber_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("unknown customer, である") << int(ReceiptLists::UketeCust) << u"である"_s << QString() << 0;
        QTest::newRow("unknown customer, でない") << int(ReceiptLists::UketeCust) << u"でない"_s << QString() << 2;
        QTest::newRow("number") << int(ReceiptLists::UketeNo) << u"である"_s << u"N-1"_s << 1;
        QTest::newRow("not the number") << int(ReceiptLists::UketeNo) << u"でない"_s << u"N-1"_s << 1;
        QTest::newRow("number with a quote") << int(ReceiptLists::UketeNo) << u"である"_s << u"N'1"_s << 0;
    }
    void uketeCustomerAndNumber()
    {
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(int, count);
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QString b = m.customer(u"B"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        line(a, QDate(2024, 5, 1), kNote, 100, QDate(2024, 8, 1), {}, u"N-1"_s);
        line(b, QDate(2024, 5, 1), kNote, 100, QDate(2024, 8, 1), {}, u"N-2"_s);
        ReceiptLists::UketeConditions c;
        c.rows.insert(row, on(relation, text));
        QCOMPARE(open(*ReceiptLists::uketeDataSet(*m.uriage), ReceiptLists::uketeStatement(c)).recordCount(), count);
    }

    // A receipt over two projects gives two rows with one number; a contract code is found only in the
    // project named (bound), and a contract condition without one asks for rows without a contract.
    void kojiRowsAndContract()
    {
        const fixture::SalesWorld w = fixture::buildSalesWorld(m.conn());
        const QString g = fixture::addReceipt(m.conn(), w.custRound, QDate(2024, 5, 10), {{.kubunId = kTransfer, .nyukin = 300}},
                                              {{w.projectA, w.contractA, kTransfer, 100}, {w.projectB, w.contractB, kTransfer, 200}});
        ClientDataSet& ds = *ReceiptLists::kojiDataSet(*m.uriage);
        open(ds, ReceiptLists::kojiStatement({{ReceiptLists::KojiDate, period(QDate(2024, 5, 1), QDate(2024, 5, 31))}}));
        QCOMPARE(column(ds, u"N_GROUP_ID"_s), (QStringList{g, g}));
        QCOMPARE(column(ds, u"NYUKIN_KOMI"_s), (QStringList{u"100"_s, u"200"_s}));
        QCOMPARE(ds.aggregate(u"SUM_NYUKIN_KOMI"_s).toDouble(), 300.0);

        QCOMPARE(invoicelist::contractOfCode(w.projectB, u"1"_s).kId, w.contractB);
        QVERIFY(invoicelist::contractOfCode(QString(), u"1"_s).kId.isEmpty());
        QVERIFY(invoicelist::contractOfCode(w.projectB, u"1' OR '1' = '1"_s).kId.isEmpty());
        QVERIFY(invoicelist::contractOfCode(w.projectB, u"1' OR ''='"_s).kId.isEmpty());

        const ListStatement noContract = ReceiptLists::kojiStatement({{ReceiptLists::KojiContract, on(u"である"_s)}});
        QVERIFY(noContract.text.contains(u"N.K_ID IS NULL"_s));
        QCOMPARE(open(ds, noContract).recordCount(), 0);
        QCOMPARE(open(ds, ReceiptLists::kojiStatement({{ReceiptLists::KojiContract, on(u"である"_s, {}, w.contractB)}}))
                     .recordCount(),
                 1);
        QCOMPARE(open(ds, ReceiptLists::kojiStatement({{ReceiptLists::KojiKubun, on(u"でない"_s, {}, kTransfer)}}))
                     .recordCount(),
                 0);
    }

    // The list's statement (outer joins read from the side the conditions narrow, the order made by the
    // dataset) gives the rows of the inner join ordered by the database, row for row: allocation rows
    // whose contract, project, customer or kind is missing stay out, rows of one day keep number order.
    void kojiSameAsInnerJoin_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("which");  // the id: 1 project A, 2 contract B, 3 transfer, 4 customer custRound
        QTest::newRow("no condition") << 0 << QString() << QString() << 0;
        QTest::newRow("period") << int(ReceiptLists::KojiDate) << QString() << QString() << 0;
        QTest::newRow("project") << int(ReceiptLists::KojiProject) << u"である"_s << QString() << 1;
        QTest::newRow("contract") << int(ReceiptLists::KojiContract) << u"である"_s << QString() << 2;
        QTest::newRow("kind") << int(ReceiptLists::KojiKubun) << u"である"_s << QString() << 3;
        QTest::newRow("not the kind") << int(ReceiptLists::KojiKubun) << u"でない"_s << QString() << 3;
        QTest::newRow("customer") << int(ReceiptLists::KojiCust) << u"である"_s << QString() << 4;
        QTest::newRow("number from") << int(ReceiptLists::KojiNo) << u"以上"_s << u"2"_s << 0;
    }
    void kojiSameAsInnerJoin()
    {
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(int, which);
        const fixture::SalesWorld w = fixture::buildSalesWorld(m.conn());
        const QDate may10(2024, 5, 10);
        // Written out of date order, so that the database's order and the numbers differ.
        fixture::addReceipt(m.conn(), w.custTrunc, QDate(2024, 6, 1), {{.kubunId = kCash, .nyukin = 30}},
                            {{w.projectB, w.contractB, kCash, 30}});
        fixture::addReceipt(m.conn(), w.custRound, may10, {{.kubunId = kTransfer, .nyukin = 300}},
                            {{w.projectA, w.contractA, kTransfer, 100, 10}, {w.projectB, w.contractB, kTransfer, 200}});
        fixture::addReceipt(m.conn(), w.custCeil, may10, {{.kubunId = kCash, .nyukin = 50}},
                            {{w.projectC, w.contractC, kCash, 50}, {w.projectA, w.contractA, kTransfer, 5}});
        fixture::addReceipt(m.conn(), w.custRound, QDate(2024, 4, 30), {{.kubunId = kTransfer, .nyukin = 70}},
                            {{w.projectA, w.contractA, kTransfer, 70}, {w.projectA, u"9999999999"_s, kTransfer, 1},
                             {u"9999999999"_s, w.contractA, kTransfer, 2}, {w.projectA, w.contractA, u"9999999999"_s, 3}});
        const QString lost = fixture::addReceipt(m.conn(), w.custNoRule, may10, {{.kubunId = kCash, .nyukin = 9}},
                                                 {{w.projectB, w.contractB, kCash, 9}});
        m.exec(u"UPDATE T_N_MIDASHI SET CUST_ID = '9999999999' WHERE N_GROUP_ID = :G"_s, {{u"G"_s, lost}});
        // A master without a name still finds its rows; its name stays empty.
        m.exec(u"UPDATE T_KEIYAKU SET K_NAME = NULL WHERE K_ID = :K"_s, {{u"K"_s, w.contractC}});

        SlipSearch::Conditions c;
        if (row == ReceiptLists::KojiDate) {
            c.insert(row, period(QDate(2024, 5, 1), QDate(2024, 5, 31)));
        } else if (row != 0) {
            const QString ids[] = {{}, w.projectA, w.contractB, kTransfer, w.custRound};
            c.insert(row, on(relation, text, ids[which]));
        }
        const SlipSearch::Where where = SlipSearch::build(ReceiptLists::kojiRows(), c);
        sql::Query old(m.conn(),
                       u"SELECT N.N_GROUP_ID, N.NYUKIN_ID, N.KOJI_ID, N.K_ID, N.NEBIKI_FLG, N.N_KUBUN_ID, N.NYUKIN, N.TAX, "
                       "N.NYUKIN_KOMI, N.BIKOU2, NM.CUST_ID, NM.NYUKIN_DATE, C.CUST_CD, C.CUST_NAME_S, KJ.KOJI_CD, "
                       "KJ.KOJI_NAME_S, K.K_CD, K.K_NAME, NK.N_KUBUN_CD, NK.N_KUBUN "
                       "FROM T_NYUKIN N JOIN T_N_MIDASHI NM ON N.N_GROUP_ID = NM.N_GROUP_ID "
                       "JOIN T_KOJI KJ ON N.KOJI_ID = KJ.KOJI_ID JOIN T_KEIYAKU K ON N.K_ID = K.K_ID "
                       "JOIN T_CUSTMOR C ON NM.CUST_ID = C.CUST_ID JOIN T_NYUKIN_KUBUN NK ON N.N_KUBUN_ID = NK.N_KUBUN_ID "
                       "WHERE 1 = 1"_s + where.text + u" ORDER BY NM.NYUKIN_DATE, N.N_GROUP_ID, N.NYUKIN_ID"_s);
        for (auto it = where.params.begin(); it != where.params.end(); ++it)
            old.setParam(it.key(), it.value());
        QList<QStringList> expected;
        QVERIFY_DB(old.open());
        while (old.next()) {
            QStringList r;
            for (int i = 0; i < old.columnCount(); ++i)
                r << old.column(i).name + u'=' + old.value(i).toString();
            expected << r;
        }
        old.close();
        QVERIFY(!expected.isEmpty());

        ClientDataSet& ds = open(*ReceiptLists::kojiDataSet(*m.uriage), ReceiptLists::kojiStatement(c));
        QList<QStringList> listed;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (const QStringList& names = expected.first(); const QString& cell : names) {
                const QString name = cell.section(u'=', 0, 0);
                const Field& f = ds.fieldByName(name);
                r << name + u'=' + (f.isNull() ? QString() : f.value().toString());
            }
            listed << r;
        }
        QCOMPARE(listed, expected);
    }

    // The remark compared as typed: を含む finds it anywhere, its "%" literal; empty を含む or である asks
    // for empty or null remarks, empty でない for the others; である needs the whole remark.
    void syuRemark_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("remarks");
        QTest::newRow("contains ABC") << u"を含む"_s << u"ABC"_s << QStringList{u"xABCx"_s, u"ABC"_s};
        QTest::newRow("contains 50%") << u"を含む"_s << u"50%"_s << QStringList{u"50%引"_s};
        QTest::newRow("contains a_c") << u"を含む"_s << u"B_"_s << QStringList{};
        QTest::newRow("contains nothing") << u"を含む"_s << QString() << QStringList{QString(), QString()};
        QTest::newRow("is nothing") << u"である"_s << QString() << QStringList{QString(), QString()};
        QTest::newRow("is not nothing") << u"でない"_s << QString()
                                        << QStringList{u"xABCx"_s, u"ABC"_s, u"50%引"_s, u"500引"_s};
        QTest::newRow("is ABC") << u"である"_s << u"ABC"_s << QStringList{u"ABC"_s};
        // An empty remark is not ABC; a null one is no remark at all.
        QTest::newRow("is not ABC") << u"でない"_s << u"ABC"_s << QStringList{u"xABCx"_s, u"50%引"_s, u"500引"_s, QString()};
    }
    void syuRemark()
    {
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(QStringList, remarks);
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QList<QVariant> stored{u"xABCx"_s, u"ABC"_s, u"50%引"_s, u"500引"_s, u""_s, QVariant()};
        for (int i = 0; i < stored.size(); ++i)
            fixture::setReceiptLineRemark(m.conn(), line(a, QDate(2024, 5, 1 + i), kCash, 10), stored[i]);
        ClientDataSet& ds = *ReceiptLists::syuDataSet(*m.uriage);
        open(ds, ReceiptLists::syuStatement({{ReceiptLists::SyuBikou, on(relation, text)}}));
        QCOMPARE(column(ds, u"BIKOU2"_s), remarks);
    }

    // A due-date range lists only lines with a due date in it; one that ends before it starts, none.
    void syuDueDates()
    {
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        const QString in = line(a, QDate(2024, 5, 1), kNote, 10, QDate(2024, 8, 31));
        line(a, QDate(2024, 5, 2), kNote, 10, QDate(2024, 9, 1));
        line(a, QDate(2024, 5, 3), kCash, 10);
        ClientDataSet& ds = *ReceiptLists::syuDataSet(*m.uriage);
        open(ds, ReceiptLists::syuStatement({{ReceiptLists::SyuDue, period(QDate(2024, 8, 1), QDate(2024, 8, 31))}}));
        QCOMPARE(column(ds, u"N_SYU_ID"_s), QStringList{in});
        open(ds, ReceiptLists::syuStatement({{ReceiptLists::SyuDue, period(QDate(2024, 9, 30), QDate(2024, 8, 1))}}));
        QCOMPARE(ds.recordCount(), 0);
    }
    // Regression: a number reserved for an invoice or receipt that was never saved (the program ended
    // before 登録, or a colleague's slip is still open) is a bare header row; the lists' outer joins
    // listed it as an empty row, and an unknown customer code (asking for no customer) listed it alone.
    void reservedNumbersAreNoSlips_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("condition");  // "", "unknown customer", "its number"
        for (const bool receipt : {false, true})
            for (const QString& c : {QString(), u"unknown customer"_s, u"its number"_s})
                QTest::addRow("%s, %s", receipt ? "入金一覧" : "請求一覧", c.isEmpty() ? "no condition" : qPrintable(c))
                    << receipt << c;
    }
    void reservedNumbersAreNoSlips()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, condition);
        const QString a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        QString saved, reserved;
        if (receipt) {
            saved = fixture::addReceipt(m.conn(), a, QDate(2024, 5, 10), {{.kubunId = kCash, .nyukin = 10}});
            reserved = m.uriage->INSERT_T_N_MIDASHI();
        } else {
            saved = fixture::addInvoice(m.conn(), {.custId = a, .date = QDate(2024, 5, 10), .syokei = 10});
            reserved = m.uriage->INSERT_T_S_MIDASHI();
        }
        QVERIFY(reserved != u"0000000000"_s);
        {
            // The reservation's bare row, key alone.
            const QString bare = receipt ? u"SELECT CUST_ID FROM T_N_MIDASHI WHERE N_GROUP_ID = :ID"_s
                                         : u"SELECT CUST_ID FROM T_S_MIDASHI WHERE SEIKYU_ID = :ID"_s;
            sql::Query q(m.conn(), bare);
            q.setParam(u"ID"_s, reserved);
            q.open();
            QVERIFY(q.next());
            QVERIFY(q.value(0).isNull());
        }
        const QString number = QString::number(reserved.toInt());
        QStringList listed;
        if (receipt) {
            SlipSearch::Conditions c;
            if (condition == u"unknown customer"_s)
                c.insert(ReceiptLists::NyukinCust, on(u"である"_s, u"ZZ9"_s));
            else if (!condition.isEmpty())
                c.insert(ReceiptLists::NyukinNo, on(u"である"_s, number));
            loadNyukin(c);
            listed = column(nyukin(), u"N_GROUP_ID"_s);
            listed.removeAll(u"　"_s);
        } else {
            invoicelist::Conditions c;
            if (condition == u"unknown customer"_s)
                c.cust = {.on = true};
            else if (!condition.isEmpty())
                c.no = {.on = true, .text = number};
            ClientDataSet ds(&m.conn());
            listed = column(open(ds, invoicelist::SEIKYU_STATEMENT(c)), u"SEIKYU_ID"_s);
        }
        QStringList expected;
        if (condition.isEmpty())
            expected << saved;
        QCOMPARE(listed, expected);
    }
};

VELNA_TEST_MAIN(tst_ReceiptLists)
#include "tst_receiptlists.moc"
