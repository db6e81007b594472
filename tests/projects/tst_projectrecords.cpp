// The two tables of the project dialog built from a real database: the data rows in their order and
// the summary rows without and with tax, receipts merged per slip and contract, and the statements of
// the work-type picker and the automatic codes.
#include "ProjectTestUtil.h"

#include <controls/EditDialog.h>
#include <data/ProjectRecords.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace projecttest;

// Each test writes contracts, invoices, receipts or work types into a freshly started database,
// calls one ProjectRecords function and compares the outcome. For the two project tables the
// function fills a client dataset of the data module, which rows() flattens into strings, so that
// row order, summary kinds and null amounts are all checked in one comparison. The code and picker
// tests instead compare the generated number and the rows returned by the generated statement.
// Everything hangs on the customer, contract kinds and project 100 that init() stores before each
// run.
class TestProjectRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row, so no row sees records stored by another.
    void init();
    void cleanup();
    // Qt Test pairs a slot ending in _data with the test of the same name by that suffix; renaming
    // one without the other breaks the pairing.
    void workTypeTable_data();
    void workTypeTable();
    void contractTable_data();
    void contractTable();
    void emptyProject_data();
    void emptyProject();
    void receiptLinesOfTwoKinds();
    void projectCodes_data();
    void projectCodes();
    void workTypeList();

private:
    // Set only between init() and cleanup(); the datasets the tests reach through env->dm and
    // env->lists must not be used after that.
    std::unique_ptr<ProjectEnv> env;
    // One row of a table as "SORT_ID/SYOKEI_ID label: a, b, c" with the named amounts.
    static QStringList rows(ClientDataSet& ds, const QStringList& amounts, const QString& label);
};

// A failed QVERIFY here makes Qt Test skip the test function. All contracts in these tests use
// kind 91; kind 92 stays without one, which contractTable() relies on to find an empty kind
// column.
void TestProjectRecords::init()
{
    env = std::make_unique<ProjectEnv>();
    QVERIFY(env->start());
    env->customer(id(501), u"C1"_s, u"東雲建設"_s);
    env->contractKind(id(91), u"91"_s, u"本体"_s);
    env->contractKind(id(92), u"92"_s, u"追加"_s);
    env->project(id(100), u"100"_s, u"体育館改修"_s, id(501));
    env->refreshLookups();
}

void TestProjectRecords::cleanup()
{
    // Runs after a failed test as well. Destroying the environment here, rather than by the
    // assignment in the next init(), keeps the old one from still existing while the new one is
    // built.
    env.reset();
}

// Walks the dataset from first to eof, so it moves the cursor; callers must position it again
// before reading single fields. An empty dataset gives an empty list.
QStringList TestProjectRecords::rows(ClientDataSet& ds, const QStringList& amounts, const QString& label)
{
    QStringList r;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList values;
        // Null becomes "-" so that it stays distinct from a real 0: data rows leave columns null,
        // while summary rows show 0. The 'f' format with no decimals is needed because the default
        // would write 1000000 as 1e+06.
        for (const QString& a : amounts)
            values << (ds.fieldByName(a).isNull() ? u"-"_s : QString::number(ds.fieldByName(a).asDouble(), 'f', 0));
        // Label and amounts go in through one arg() call, which replaces both markers in a single
        // pass; a "%4" inside a label would otherwise be taken for a marker.
        r << u"%1/%2 %3: %4"_s.arg(ds.fieldByName(u"SORT_ID"_s).asInt()).arg(ds.fieldByName(u"SYOKEI_ID"_s).asInt())
                 .arg(ds.fieldByName(label).asString(), values.join(u", "_s));
    }
    return r;
}

// Work through the sums when changing an amount: contract 1 has budgets 600000 + 300000 = 900000
// and tax 90000, so its total is 990000 and its profit 1100000 - 990000 = 110000. The work type
// without a contract adds 50000, giving 950000 for the project and 1045000 with tax.
void TestProjectRecords::workTypeTable_data()
{
    QTest::addColumn<bool>("taxExcluded");
    QTest::addColumn<QStringList>("expected");
    // A work type without a contract forms its own group (a null contract code sorts first); profit on
    // a total is (contract + tax) - (budget + tax).
    QTest::newRow("税抜") << true
                        << QStringList{u"1/0 : -, 50000, -"_s,
                                       u"3/1 小　　　　 計: 0, 50000, -50000"_s,
                                       u"4/2 消　 費　 税: 0, 5000, -5000"_s,
                                       u"5/3 合　　　　 計: 0, 55000, -55000"_s,
                                       u"0/0 本体工事: 1000000, -, -"_s,
                                       u"1/0 : -, 600000, -"_s,
                                       u"1/0 : -, 300000, -"_s,
                                       u"3/1 小　　　　 計: 1000000, 900000, 100000"_s,
                                       u"4/2 消　 費　 税: 100000, 90000, 10000"_s,
                                       u"5/3 合　　　　 計: 1100000, 990000, 110000"_s,
                                       u"6/1 工　 事　 計: 1000000, 950000, 50000"_s,
                                       u"7/2 消　 費　 税: 100000, 95000, 5000"_s,
                                       u"8/3 税　込　合　計: 1100000, 1045000, 55000"_s};
    // With tax included the subtotal and tax rows (3, 4, 6 and 7) drop out and just the totals 5
    // and 8 remain. Data rows carry their own tax, such as 600000 + 60000 = 660000.
    QTest::newRow("税込") << false
                        << QStringList{u"1/0 : -, 55000, -"_s,
                                       u"5/3 合　　　　 計: 0, 55000, -55000"_s,
                                       u"0/0 本体工事: 1100000, -, -"_s,
                                       u"1/0 : -, 660000, -"_s,
                                       u"1/0 : -, 330000, -"_s,
                                       u"5/3 合　　　　 計: 1100000, 990000, 110000"_s,
                                       u"8/3 税　込　合　計: 1100000, 1045000, 55000"_s};
}

void TestProjectRecords::workTypeTable()
{
    QFETCH(bool, taxExcluded);
    QFETCH(QStringList, expected);
    // Work type 13 has an empty contract id and the highest code, yet its group is expected first,
    // which shows that the contract decides the order before the work type's code does.
    env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 5, 1), 1000000, 100000);
    env->workType(id(11), u"1"_s, id(100), id(1), u"仮設工事"_s, 600000, 60000);
    env->workType(id(12), u"2"_s, id(100), id(1), u"屋根工事"_s, 300000, 30000);
    env->workType(id(13), u"3"_s, id(100), QString(), u"外構工事"_s, 50000, 5000);
    QVERIFY_DB(ProjectRecords::KOSYU_OPEN(id(100), taxExcluded));
    // Amounts with tax live in separate columns ending in _KOMI, so the mode changes both the rows
    // that exist and the columns that are compared.
    const QString s = taxExcluded ? QString() : u"_KOMI"_s;
    QCOMPARE(rows(*env->dm->CDS_KOJI_KOSYU, {u"K_MONEY"_s + s, u"YOSAN"_s + s, u"RIEKI"_s + s}, u"K_NAME"_s), expected);
    // Summary rows carry their kind's id; the project's rows the last code of the code page.
    ClientDataSet& ds = *env->dm->CDS_KOJI_KOSYU;
    // These checks hold in both modes. The plain YOSAN column of the last row already contains the
    // tax, 950000 + 95000, even when the table was opened with tax included. The display text also
    // fixes the thousands separators.
    ds.last();
    QCOMPARE(ds.fieldByName(u"KOSYU_ID"_s).asString(), u"9999999999"_s);
    QCOMPARE(ds.fieldByName(u"K_CD"_s).asString(), u"\u9ED1\u9ED1\u9ED1\u9ED1\u9ED1"_s);
    QCOMPARE(ds.fieldByName(u"YOSAN"_s).displayText(), u"1,045,000"_s);
}

// SORT_ID 0 is the contract and 1 its invoice, each filling its own amount column and leaving the
// others null. Without any receipt the summary rows still show 0 for receipts.
void TestProjectRecords::contractTable_data()
{
    QTest::addColumn<bool>("taxExcluded");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("税抜") << true
                        << QStringList{u"0/0 本体工事: 1000000, -, -"_s,
                                       u"1/0 本体工事: -, 1000000, -"_s,
                                       u"3/1 小　　　　 計: 1000000, 1000000, 0"_s,
                                       u"4/2 消　 費　 税: 100000, 100000, 0"_s,
                                       u"5/3 合　　　　 計: 1100000, 1100000, 0"_s,
                                       u"6/1 工　 事　 計: 1000000, 1000000, 0"_s,
                                       u"7/2 消　 費　 税: 100000, 100000, 0"_s,
                                       u"8/3 税　込　合　計: 1100000, 1100000, 0"_s};
    QTest::newRow("税込") << false
                        << QStringList{u"0/0 本体工事: 1100000, -, -"_s,
                                       u"1/0 本体工事: -, 1100000, -"_s,
                                       u"5/3 合　　　　 計: 1100000, 1100000, 0"_s,
                                       u"8/3 税　込　合　計: 1100000, 1100000, 0"_s};
}

void TestProjectRecords::contractTable()
{
    QFETCH(bool, taxExcluded);
    QFETCH(QStringList, expected);
    env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 5, 1), 1000000, 100000);
    // The last two amounts are the invoice without and with tax; the expected tax row of 100000 is
    // their difference.
    env->invoice(id(21), id(100), id(1), QDate(2024, 6, 30), 1000000, 1100000);
    QVERIFY_DB(ProjectRecords::KOJI_SEIKYU_OPEN(id(100), taxExcluded));
    const QString s = taxExcluded ? QString() : u"_KOMI"_s;
    QCOMPARE(rows(*env->dm->CDS_KOJI_SEIKYU, {u"KEIYAKU"_s + s, u"SEIKYU"_s + s, u"NYUKIN"_s + s}, u"K_NAME"_s), expected);
    // The contract's amount also stands in the column of its kind, and the kind's total on the last row.
    ClientDataSet& ds = *env->dm->CDS_KOJI_SEIKYU;
    ds.first();
    // Each contract kind has its own column, named by KEIYAKU, the kind's id and, for amounts with
    // tax, _KOMI. Kind 92 has a column too, but it stays null on this contract's row.
    QCOMPARE(ds.fieldByName(u"KEIYAKU"_s + id(91) + s).asDouble(), taxExcluded ? 1000000.0 : 1100000.0);
    QVERIFY(ds.fieldByName(u"KEIYAKU"_s + id(92)).isNull());
    ds.last();
    QCOMPARE(ds.fieldByName(u"KEIYAKU"_s + id(91) + u"_KOMI"_s).asDouble(), 1100000.0);
    QCOMPARE(ds.fieldByName(u"SEIKYU_ID"_s).asString(), u"9999999999"_s);
}

void TestProjectRecords::emptyProject_data()
{
    QTest::addColumn<bool>("taxExcluded");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("税抜") << true
                        << QStringList{u"6/1 工　 事　 計: 0, 0, 0"_s, u"7/2 消　 費　 税: 0, 0, 0"_s,
                                       u"8/3 税　込　合　計: 0, 0, 0"_s};
    QTest::newRow("税込") << false << QStringList{u"8/3 税　込　合　計: 0, 0, 0"_s};
}

// Project 100 has neither contracts nor work types here. Both tables must still show their project
// totals, as 0 and not null, and with no group rows; one expected list serves both because their
// labels agree.
void TestProjectRecords::emptyProject()
{
    QFETCH(bool, taxExcluded);
    QFETCH(QStringList, expected);
    const QString s = taxExcluded ? QString() : u"_KOMI"_s;
    QVERIFY_DB(ProjectRecords::KOSYU_OPEN(id(100), taxExcluded));
    QCOMPARE(rows(*env->dm->CDS_KOJI_KOSYU, {u"K_MONEY"_s + s, u"YOSAN"_s + s, u"RIEKI"_s + s}, u"K_NAME"_s), expected);
    QVERIFY_DB(ProjectRecords::KOJI_SEIKYU_OPEN(id(100), taxExcluded));
    QCOMPARE(rows(*env->dm->CDS_KOJI_SEIKYU, {u"KEIYAKU"_s + s, u"SEIKYU"_s + s, u"NYUKIN"_s + s}, u"K_NAME"_s), expected);
}

void TestProjectRecords::receiptLinesOfTwoKinds()
{
    // Two lines of one slip for the same contract in different receipt kinds: one receipt row holding
    // their sum, each kind column one line; a second contract's receipt stays with its contract.
    env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 5, 1), 1000000, 100000);
    env->contract(id(2), u"02"_s, id(100), id(91), QDate(2024, 5, 2), 200000, 20000, u"追加工事"_s);
    env->exec(u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE) VALUES ('0000000031', :C, '2024-07-31')"_s,
              {{u"C"_s, id(501)}});
    // The three calls differ in line id (:N), receipt kind (:B), contract (:K) and amounts, but
    // share slip 0000000031.
    const char* line = "INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, N_KUBUN_ID, KOJI_ID, K_ID, NYUKIN, TAX, NYUKIN_KOMI) "
                       "VALUES ('0000000031', :N, :B, :P, :K, :M, :T, :MT)";
    env->exec(QString::fromLatin1(line), {{u"N"_s, id(1)}, {u"B"_s, id(1)}, {u"P"_s, id(100)}, {u"K"_s, id(1)}, {u"M"_s, 300000},
                                          {u"T"_s, 30000}, {u"MT"_s, 330000}});
    env->exec(QString::fromLatin1(line), {{u"N"_s, id(2)}, {u"B"_s, id(2)}, {u"P"_s, id(100)}, {u"K"_s, id(1)}, {u"M"_s, 100000},
                                          {u"T"_s, 10000}, {u"MT"_s, 110000}});
    env->exec(QString::fromLatin1(line), {{u"N"_s, id(3)}, {u"B"_s, id(2)}, {u"P"_s, id(100)}, {u"K"_s, id(2)}, {u"M"_s, 50000},
                                          {u"T"_s, 5000}, {u"MT"_s, 55000}});
    QVERIFY_DB(ProjectRecords::KOJI_SEIKYU_OPEN(id(100), true));
    ClientDataSet& ds = *env->dm->CDS_KOJI_SEIKYU;
    // Merging by slip alone would give a single row of 450000; the contract as part of the key
    // splits it into 300000 + 100000 = 400000 and 50000. A kind without a receipt is null on the
    // receipt row but 0 in the group's summary rows.
    QCOMPARE(rows(ds, {u"KEIYAKU"_s, u"NYUKIN"_s, u"NYUKIN"_s + id(1), u"NYUKIN"_s + id(2)}, u"K_NAME"_s),
             (QStringList{u"0/0 本体工事: 1000000, -, -, -"_s,
                          u"2/0 本体工事: -, 400000, 300000, 100000"_s,
                          u"3/1 小　　　　 計: 1000000, 400000, 300000, 100000"_s,
                          u"4/2 消　 費　 税: 100000, 40000, 30000, 10000"_s,
                          u"5/3 合　　　　 計: 1100000, 440000, 330000, 110000"_s,
                          u"0/0 追加工事: 200000, -, -, -"_s,
                          u"2/0 追加工事: -, 50000, -, 50000"_s,
                          u"3/1 小　　　　 計: 200000, 50000, 0, 50000"_s,
                          u"4/2 消　 費　 税: 20000, 5000, 0, 5000"_s,
                          u"5/3 合　　　　 計: 220000, 55000, 0, 55000"_s,
                          u"6/1 工　 事　 計: 1200000, 450000, 300000, 150000"_s,
                          u"7/2 消　 費　 税: 120000, 45000, 30000, 15000"_s,
                          u"8/3 税　込　合　計: 1320000, 495000, 330000, 165000"_s}));
}

void TestProjectRecords::projectCodes_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("next");
    // The greatest number plus one, padded to the length of the code that sorts last as text.
    QTest::newRow("0007 and 12") << QStringList{u"0007"_s, u"12"_s} << u"13"_s;
    // The greatest number is 9, and 0009 sorts last with four characters, so 10 becomes 0010. In
    // the row above, 12 sorts after 0007 as text, so the width is two and the result is 13.
    QTest::newRow("0007 and 0009") << QStringList{u"0007"_s, u"0009"_s} << u"0010"_s;
    // One code that is not a number is enough to leave the maximum without a value; an empty
    // expected string stands for that case.
    QTest::newRow("a letter") << QStringList{u"0007"_s, u"A1"_s} << QString();
}

void TestProjectRecords::projectCodes()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, next);
    // The project from init() has the code 100, which would otherwise be the greatest number in
    // each row.
    env->exec(u"DELETE FROM T_KOJI WHERE KOJI_ID = :I"_s, {{u"I"_s, id(100)}});
    for (int i = 0; i < codes.size(); ++i)
        env->project(id(200 + i), codes.at(i), u"工事%1"_s.arg(i));
    env->project(id(300), u"999"_s, u"この工事"_s);  // the project being numbered does not count
    // Both queries are given the id of project 300, so its 999 must be left out of the maximum and
    // of the width; counting it would give 1000.
    const std::optional<qint64> max = ProjectRecords::KOJI_MAX_CODE(id(300));
    QCOMPARE(max.has_value(), !next.isEmpty());
    // The optional may be read only when it has a value; for the letter case the comparison above
    // is the whole test.
    if (max)
        QCOMPARE(EditDialog::nextCode(*max, ProjectRecords::KOJI_CODE_WIDTH(id(300))), next);
}

void TestProjectRecords::workTypeList()
{
    // Code or name anywhere, by code as text; a "%" typed matches itself.
    env->workType(id(11), u"10"_s, id(100), QString(), u"仮設工事"_s, 0, 0);
    env->workType(id(12), u"2"_s, id(100), QString(), u"屋根%工事"_s, 0, 0);
    env->project(id(101), u"101"_s, u"別の工事"_s);
    // Same name as work type 11 but in project 101: if the project filter were lost, its code 1
    // would turn up in both the full list and the search by name.
    env->workType(id(13), u"1"_s, id(101), QString(), u"仮設工事"_s, 0, 0);
    ClientDataSet& list = *env->lists->CDS_KOSYU_LIST;
    // Closes the list and clears the parameters of the previous search before setting the new
    // statement, since the same dataset serves all three searches. The values have to be bound
    // before open() runs the query.
    auto load = [&](const QString& text) {
        const ListStatement s = ProjectRecords::KOSYU_LIST_STATEMENT(id(100), text);
        list.close();
        list.clearParams();
        list.setCommandText(s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            list.setParam(it.key(), it.value());
        list.open();
        return columnOf(list, u"KOSYU_CD"_s);
    };
    // As text "10" comes before "2"; numeric ordering would reverse them.
    QCOMPARE(load(QString()), (QStringList{u"10"_s, u"2"_s}));
    QCOMPARE(load(u"仮設"_s), QStringList{u"10"_s});
    // Taken as a wildcard, "%" would return both work types; taken literally it finds just 屋根%工事.
    QCOMPARE(load(u"%"_s), QStringList{u"2"_s});
    QCOMPARE(list.fieldByName(u"KOJI_NAME_S"_s).asString(), u"体育館改修"_s);
}

VELNA_TEST_MAIN(TestProjectRecords)
#include "tst_projectrecords.moc"
