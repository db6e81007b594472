// The slip-line searches on a real database: the condition rows' clauses and bound values, the
// purchase-line search, the slip list and the bulk change of found lines.
#include "PurchaseModules.h"

#include <Relations.h>
#include <data/SlipSearch.h>
#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace SlipSearch;

// Each test starts from the same small set of slip lines, which init writes after PurchaseModules
// has set up the modules and cleanup takes away again. Conditions made by on() go through the
// statement builders, and the helpers bind the returned parameters, run the text and hand back ids
// in the order the database gives them. The expected ids, counts and sums follow from the lines in
// init, so a line added or changed there shifts results in several tests. The bulk-change tests
// load the same search into a client data set and then read the stored columns back.
class tst_SlipSearch : public QObject {
    Q_OBJECT

    PurchaseModules m;
    QString slipA, slipB, slipC;                // purchase slips 0000000101, 0000000102, 0000000123
    QString noVendorLine, emptyQtyLine, stockLine;

    sql::Connection& db() { return m.dm->SQLC_DB; }

    // Adds one line and returns the id that column() later looks it up by. Slip number and
    // delivery date overwrite whatever the caller put in the map; the other defaults fill in only
    // keys that are absent.
    QString line(const QString& group, const QDate& day, QVariantMap more = {})
    {
        more.insert(u"DENPYO_GROUP_ID"_s, group);
        more.insert(u"NOHIN_DATE"_s, day.startOfDay());
        // Year and month are filled as a pair, and only DENPYO_Y is tested: a caller giving
        // DENPYO_M alone would have it overwritten from the day.
        if (!more.contains(u"DENPYO_Y"_s)) {
            more.insert(u"DENPYO_Y"_s, day.year());
            more.insert(u"DENPYO_M"_s, day.month());
        }
        // The test is for the key, not for a value, so a caller can pass an empty NIPPO_FLG and
        // keep it. The emptyQtyLine in init depends on this.
        if (!more.contains(u"NIPPO_FLG"_s))
            more.insert(u"NIPPO_FLG"_s, u"0"_s);
        if (!more.contains(u"KOJI_ID"_s))
            more.insert(u"KOJI_ID"_s, m.world.project);
        return fixture::addLine(db(), more);
    }

    // DENPYO_IDs the search finds, in its order.
    QStringList search(const Conditions& c)
    {
        // A condition that cannot be read throws here, before a query exists; an error in the SQL
        // throws from the query below. everyRowAndRelationRuns needs both to reach its catch.
        const ListStatement s = purchaseLineSearch(c);
        sql::Query q(db(), s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList ids;
        while (q.next())
            ids << q.value(u"DENPYO_ID"_s).toString();
        q.close();
        return ids;
    }
    QStringList slips(const Conditions& c)
    {
        const ListStatement s = slipList(c);
        sql::Query q(db(), s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList ids;
        while (q.next())
            ids << q.value(u"DENPYO_GROUP_ID"_s).toString();
        q.close();
        return ids;
    }
    QVariant column(const QString& denpyoId, const QString& name)
    {
        // The column name is put into the text because SQL takes no parameter for a column; the id
        // is bound. A missing line gives an invalid QVariant.
        sql::Query q(db(), u"SELECT %1 FROM T_DENPYO WHERE DENPYO_ID = :ID"_s.arg(name));
        q.setParam(u"ID"_s, denpyoId);
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    // A choice row names its choice (or nothing) where the other rows name their relation.
    static Condition on(const QString& relation, const QString& text = {}, const QString& id = {})
    {
        Condition c;
        c.on = true;
        const std::optional<Relation> r = relationNamed(relation);
        // A name that is no relation falls back to Is and becomes the text itself, and the text
        // argument is then dropped. With an empty name and no text, the result is a switched-on
        // condition with empty text, to which the month and date tests add their own fields.
        c.relation = r.value_or(Relation::Is);
        c.text = r ? text : relation;
        c.id = id;
        return c;
    }

private slots:
    // QTest calls init and cleanup around each data row as well as each plain test, so no row sees
    // the changes of another.
    void init()
    {
        QVERIFY(m.setUp());
        slipA = u"0000000101"_s;
        slipB = u"0000000102"_s;
        slipC = u"0000000123"_s;
        // Nearly all lines share this date, which leaves the slip number to decide their order in
        // the search.
        const QDate d(2024, 4, 10);
        const QString v1 = m.world.vendorRound;
        line(slipA, d, {{u"GYOSYA_ID"_s, v1}, {u"SU"_s, 3.0}, {u"KINGAKU"_s, 300.0}, {u"DENPYO_BIKOU"_s, u"ＡＢＣ搬入"_s}});
        // A subtotal row: the line search must pass over it, while the slip list counts it.
        line(slipA, d, {{u"GYOSYA_ID"_s, v1}, {u"SYOKEI_FLG"_s, u"1"_s}});
        line(slipB, d, {{u"GYOSYA_ID"_s, m.world.vendorTrunc}, {u"SU"_s, 5.0}, {u"DENPYO_BIKOU"_s, u"100%引き"_s}});
        // Differs from the line above in two ways the tests use: it has no quantity, and its
        // NIPPO_FLG is empty yet it must still count as a purchase line.
        emptyQtyLine = line(slipB, d, {{u"GYOSYA_ID"_s, m.world.vendorTrunc}, {u"NIPPO_FLG"_s, QString()},
                                       {u"DENPYO_BIKOU"_s, u"O'Neil"_s}});
        // The one line a day earlier, so it comes first in the search although its slip number is
        // higher than those of slips A and B.
        noVendorLine = line(slipC, QDate(2024, 4, 9), {{u"SU"_s, 1.0}, {u"DENPYO_BIKOU"_s, u"100円"_s}});
        // This line and the next carry NIPPO_FLG 1 and 2. They have a vendor, so only the flag can
        // keep slip C out of the slip list.
        line(slipC, d, {{u"NIPPO_FLG"_s, u"1"_s}, {u"GYOSYA_ID"_s, v1}});
        line(slipC, d, {{u"NIPPO_FLG"_s, u"2"_s}, {u"GYOSYA_ID"_s, v1}});
        // No project has this id, so the line search leaves the line out; the slip list still
        // shows slip 0000000200.
        line(u"0000000200"_s, d, {{u"GYOSYA_ID"_s, v1}, {u"KOJI_ID"_s, u"0000099999"_s}});
        // A purchase line that already names an issue slip. The search finds it, but the bulk
        // change of projects must leave it where it is.
        stockLine = line(u"0000000300"_s, d, {{u"GYOSYA_ID"_s, v1}, {u"KOJI_ID"_s, u"0000000002"_s},
                                               {u"SYUKKO_DENPYO_GROUP_ID"_s, u"0000000400"_s}});
        line(u"0000000400"_s, d, {{u"NIPPO_FLG"_s, u"2"_s}, {u"KOJI_ID"_s, m.world.otherProject}});
    }
    void cleanup() { m.tearDown(); }

    // Every row with every relation, with and without a value, gives a statement the database runs.
    void everyRowAndRelationRuns()
    {
        // A kind without an entry here gives an empty list, and its rows would be passed over with
        // no failure, so a new Kind needs its relations added.
        const QMap<Kind, QStringList> relations{
            {Kind::Choice, {u"あり"_s, u"なし"_s, u"済"_s, u"未"_s, u"である"_s, u"でない"_s}},
            {Kind::Month, {QString()}},
            {Kind::DateRange, {QString()}},
            {Kind::SlipNo, {u"である"_s, u"でない"_s, u"以上"_s, u"以下"_s}},
            {Kind::Id, {u"である"_s, u"でない"_s}},
            {Kind::Number, {u"以上"_s, u"以下"_s, u"である"_s, u"でない"_s}},
            {Kind::Text, {u"である"_s, u"でない"_s}},
            {Kind::Remark, {u"を含む"_s, u"である"_s, u"でない"_s}},
        };
        for (const RowDecl& r : purchaseLineRows()) {
            for (const QString& rel : relations.value(r.kind)) {
                for (const bool withValue : {false, true}) {
                    // The same text and id go to every row whatever its kind, since only the
                    // running of the statement is tested, not what it finds. For a choice name
                    // on() drops the "12", so there the two passes differ in the id alone.
                    Condition c = on(rel, withValue ? u"12"_s : QString(), withValue ? m.world.vendorRound : QString());
                    c.year = 2024;
                    c.month = 4;
                    c.from = QDate(2024, 4, 1);
                    c.to = QDate(2024, 4, 30);
                    Conditions all{{r.row, c}};
                    try {
                        search(all);
                    } catch (const std::exception& e) {
                        QFAIL(qPrintable(u"row %1 %2 %3: %4"_s.arg(r.row).arg(rel).arg(withValue).arg(QString::fromUtf8(e.what()))));
                    }
                }
            }
        }
    }

    // An invalid param means that the clause must bind nothing.
    void clauses_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withId");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QVariant>("param");
        const QVariant none;
        QTest::newRow("数量 である empty") << int(Quantity) << u"である"_s << QString() << false << u"D.SU IS NULL"_s << none;
        QTest::newRow("数量 以上 empty") << int(Quantity) << u"以上"_s << QString() << false << u"D.SU IS NOT NULL"_s << none;
        // "Not 5" also takes lines without a quantity. In SQL a comparison with NULL is not true,
        // so the clause has to ask for them itself.
        QTest::newRow("数量 でない 5") << int(Quantity) << u"でない"_s << u"5"_s << false << u"(D.SU <> :SU OR D.SU IS NULL)"_s
                                   << QVariant(5.0);
        // The thousands separator is read away, giving 1000.0, and an empty quantity counts as
        // below the limit.
        QTest::newRow("数量 以下 1,000") << int(Quantity) << u"以下"_s << u"1,000"_s << false
                                     << u"(D.SU <= :SU OR D.SU IS NULL)"_s << QVariant(1000.0);
        // Unlike the work type row further down, the vendor row does not add the lines whose
        // column is NULL.
        QTest::newRow("仕入先 でない id") << int(Vendor) << u"でない"_s << u"V1"_s << true << u"D.GYOSYA_ID <> :GYOSYA_ID"_s
                                    << QVariant(u"ID"_s);
        // Text without an id is a vendor that was not found: "not this one" then means any line
        // with a vendor, and "this one" means a line with none.
        QTest::newRow("仕入先 でない no id") << int(Vendor) << u"でない"_s << u"ZZ"_s << false << u"D.GYOSYA_ID IS NOT NULL"_s << none;
        QTest::newRow("仕入先 である no id") << int(Vendor) << u"である"_s << u"ZZ"_s << false << u"D.GYOSYA_ID IS NULL"_s << none;
        QTest::newRow("工種 でない id") << int(WorkType) << u"でない"_s << QString() << true
                                  << u"(D.KOSYU_ID <> :KOSYU_ID OR D.KOSYU_ID IS NULL)"_s << QVariant(u"ID"_s);
        // The number is padded to the ten digits of the stored text, so that comparing as text
        // gives the same order as comparing as numbers.
        QTest::newRow("伝票No 以上 123") << int(SlipNo) << u"以上"_s << u"123"_s << false
                                     << u"D.DENPYO_GROUP_ID >= :DENPYO_GROUP_ID"_s << QVariant(u"0000000123"_s);
        QTest::newRow("伝票No でない empty") << int(SlipNo) << u"でない"_s << QString() << false
                                        << u"D.DENPYO_GROUP_ID IS NOT NULL"_s << none;
        QTest::newRow("単位 でない kg") << int(Unit) << u"でない"_s << u"kg"_s << false << u"(D.TANI <> :TANI OR D.TANI IS NULL)"_s
                                   << QVariant(u"kg"_s);
        QTest::newRow("支払伝票 なし") << int(Payment) << u"なし"_s << QString() << false << u"D.KES_GROUP_ID IS NULL"_s << none;
        // An empty remark may be stored as NULL or as an empty string, so both are ruled out.
        QTest::newRow("備考 でない empty") << int(Remark) << u"でない"_s << QString() << false
                                      << u"D.DENPYO_BIKOU IS NOT NULL AND D.DENPYO_BIKOU <> ''"_s << none;
    }
    void clauses()
    {
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(bool, withId);
        QFETCH(QString, clause);
        QFETCH(QVariant, param);
        // Only the builder runs here, so the text can be compared exactly; trimming lets the
        // clause carry outer blanks.
        const Where w = build(purchaseLineRows(), {{row, on(relation, text, withId ? u"ID"_s : QString())}});
        QCOMPARE(w.text.trimmed(), u"AND "_s + clause);
        QCOMPARE(w.params.size(), param.isValid() ? 1 : 0);
        if (param.isValid())
            QCOMPARE(w.params.first(), param);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("slip number") << int(SlipNo) << u"12a"_s << u"伝票Noが不正です。"_s;
        QTest::newRow("tax rate") << int(TaxRate) << u"8/"_s << u"消費税率が不正です。"_s;
        QTest::newRow("quantity") << int(Quantity) << u"1.2.3"_s << u"数量が不正です。"_s;
    }
    void refusals()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            // The refusal comes while the statement is built, and the message names the row.
            // Without an exception the QFAIL below ends the test.
            purchaseLineSearch({{row, on(u"である"_s, text)}});
            QFAIL("accepted");
        } catch (const ValidationError& e) {
            QCOMPARE(e.message(), message);
        }
        Condition dates = on(QString());
        dates.from = QDate(2024, 4, 1);  // the end is no date
        try {
            purchaseLineSearch({{NohinDate, dates}});
            QFAIL("accepted");
        } catch (const ValidationError& e) {
            QCOMPARE(e.message(), u"集計する期間が不正です。"_s);
        }
    }

    // Only purchase lines of existing projects, no subtotal rows; same date by slip then line.
    void searchListsPurchaseLinesInOrder()
    {
        const QStringList all = search({});
        QCOMPARE(all.size(), 5);
        QCOMPARE(all.first(), noVendorLine);  // the earliest date first
        QVERIFY(all.contains(emptyQtyLine));   // no NIPPO_FLG: a purchase line
        QVERIFY(all.contains(stockLine));
        QStringList groups;
        // The first line is left out because its earlier date would break the order. The others
        // share one date, so their slip numbers must rise: 101, 102, 102, 300.
        for (const QString& id : all.mid(1))
            groups << column(id, u"DENPYO_GROUP_ID"_s).toString();
        QStringList sorted = groups;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(groups, sorted);
    }

    void searchRelationsOnData()
    {
        // A vendor "でない" leaves out lines without a vendor; a quantity "でない" keeps empty quantities.
        QVERIFY(!search({{Vendor, on(u"でない"_s, {}, m.world.vendorRound)}}).contains(noVendorLine));
        QVERIFY(search({{Quantity, on(u"でない"_s, u"3"_s)}}).contains(emptyQtyLine));
        QVERIFY(!search({{Quantity, on(u"以上"_s)}}).contains(emptyQtyLine));
        // Slip numbers compare as ten digits: 123 is above 101 and 102.
        QCOMPARE(search({{SlipNo, on(u"以上"_s, u"123"_s)}}), (QStringList{noVendorLine, stockLine}));
        // The number is rounded, not cut: 122.6 becomes 123 and finds slip C.
        QCOMPARE(search({{SlipNo, on(u"である"_s, u"122.6"_s)}}), QStringList{noVendorLine});
    }

    void remarkSpellingsAndWildcards_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QStringList>("remarks");
        QTest::newRow("half finds full") << u"を含む"_s << u"ABC"_s << u"ＡＢＣ"_s << u"ABC"_s << QStringList{u"ＡＢＣ搬入"_s};
        // The two hits come in search order: 100円 is dated a day before 100%引き.
        QTest::newRow("full finds half") << u"を含む"_s << u"１００"_s << u"１００"_s << u"100"_s
                                         << QStringList{u"100円"_s, u"100%引き"_s};
        // The percent sign must match itself. As a LIKE wildcard, "0%" would find 100円 too.
        QTest::newRow("percent") << u"を含む"_s << u"0%"_s << u"０％"_s << u"0%"_s << QStringList{u"100%引き"_s};
        QTest::newRow("quote") << u"を含む"_s << u"'"_s << u"’"_s << u"'"_s << QStringList{u"O'Neil"_s};
        // As a wildcard the underscore would match any character and so find every remark that is
        // not empty.
        QTest::newRow("underscore matches itself") << u"を含む"_s << u"_"_s << u"＿"_s << u"_"_s << QStringList{};
        QTest::newRow("equals a spelling") << u"である"_s << u"ABC搬入"_s << u"ＡＢＣ搬入"_s << u"ABC搬入"_s << QStringList{u"ＡＢＣ搬入"_s};
    }
    void remarkSpellingsAndWildcards()
    {
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(QString, full);
        QFETCH(QString, half);
        QFETCH(QStringList, remarks);
        Condition c = on(relation, text);
        // Both spellings come from the caller, so the test sets them by hand beside the typed
        // text.
        c.fullWidth = full;
        c.halfWidth = half;
        QStringList found;
        for (const QString& id : search({{Remark, c}}))
            found << column(id, u"DENPYO_BIKOU"_s).toString();
        QCOMPARE(found, remarks);
    }

    void slipListGroupsPurchaseSlips()
    {
        // Every purchase slip with a vendor, in slip-number order; daily and issue lines make no slip.
        // (slip C's only purchase line has no vendor).
        QCOMPARE(slips({}), (QStringList{slipA, slipB, u"0000000200"_s, u"0000000300"_s}));
        // An unknown vendor: "でない" lists every slip that has one, "である" none.
        QCOMPARE(slips({{ListVendor, on(u"でない"_s)}}).size(), 4);
        QCOMPARE(slips({{ListVendor, on(u"である"_s)}}), QStringList{});
        QCOMPARE(slips({{ListVendor, on(u"である"_s, {}, m.world.vendorTrunc)}}), QStringList{slipB});
        // All lines lie in April 2024, so May must give an empty list.
        Condition month = on(QString());
        month.year = 2024;
        month.month = 5;
        QCOMPARE(slips({{ListMonth, month}}), QStringList{});
        // Counts and sums include the subtotal row.
        const ListStatement s = slipList({});
        sql::Query q(db(), s.text);
        q.open();
        // The first row is slip A. Its count of 2 is the purchase line plus the subtotal row, and
        // 300 is the only amount init gives for the slip.
        QVERIFY(q.next());
        QCOMPARE(q.value(u"REC_COUNT"_s).toInt(), 2);
        QCOMPARE(q.value(u"KINGAKU"_s).toDouble(), 300.0);
        q.close();
    }

    // The bulk change over a search's lines.
    void bulkChange_data()
    {
        QTest::addColumn<int>("what");  // 0 item, 1 project alone, 2 project and work type
        QTest::newRow("item") << 0;
        QTest::newRow("project alone") << 1;
        QTest::newRow("project and work type") << 2;
    }
    void bulkChange()
    {
        QFETCH(int, what);
        ClientDataSet* ds = purchaseSearchDataSet(*m.shiire);
        const ListStatement s = purchaseLineSearch({{SlipNo, on(u"である"_s, u"101"_s)}});
        ds->setCommandText(s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
        // Slip A has two rows, but the subtotal row is not found, so one line is left to change.
        QCOMPARE(ds->recordCount(), 1);
        const QString id = ds->fieldByName(u"DENPYO_ID"_s).asString();
        // Gives the line a work type, so that the item change has one to keep and the change of
        // project alone has one to clear. The data set was opened before this update.
        sql::Query(db(), u"UPDATE T_DENPYO SET KOSYU_ID = '%1' WHERE DENPYO_ID = '%2'"_s.arg(m.world.workType, id)).exec();
        BulkChange c;
        if (what == 0) {
            c.item = true;
            c.kamokuId = u"420"_s;
            c.hojoKamokuId = u"0000000077"_s;
            c.saimokuId = m.world.item420;
        } else {
            c.project = true;
            c.kojiId = m.world.otherProject;
            c.workType = what == 2;
            // Filled in even when workType is off: the flag must decide, and the id given here
            // must then not reach the line.
            c.kosyuId = m.world.otherWorkType;
        }
        for (int run = 0; run < 2; ++run) {  // a second run leaves the same lines
            // The namespace is needed because the test method of the same name hides the function
            // inside this class.
            const BulkOutcome out = SlipSearch::bulkChange(*m.shiire, *ds, c);
            QVERIFY(out.ok);
            // The second run counts the line as changed again, although it already holds the new
            // values.
            QCOMPARE(out.changed(), 1);
            if (what == 0) {
                QCOMPARE(column(id, u"KAMOKU_ID"_s).toString(), u"420"_s);
                QCOMPARE(column(id, u"HOJO_KAMOKU_ID"_s).toString(), u"0000000077"_s);
                QCOMPARE(column(id, u"SAIMOKU_ID"_s).toString(), m.world.item420);
                QCOMPARE(column(id, u"KOSYU_ID"_s).toString(), m.world.workType);
            } else {
                QCOMPARE(column(id, u"KOJI_ID"_s).toString(), m.world.otherProject);
                // A new project without a work type empties the old work type instead of carrying
                // it over.
                QCOMPARE(column(id, u"KOSYU_ID"_s), what == 2 ? QVariant(m.world.otherWorkType) : QVariant());
            }
            QCOMPARE(column(id, u"KINGAKU"_s).toDouble(), 300.0);
        }
    }

    void bulkChangeLeavesEarlyLinesAndIssuedReceipts()
    {
        fixture::setCompany(db(), 10, 8, QDate(2024, 4, 1));
        // The company row is held in a lookup data set, so it has to be read again after
        // setCompany before the new fiscal start can take effect.
        m.lookup->CDS_T_KAISYA->refresh();
        // The last day before the fiscal start and the first day within it, on one slip: the limit
        // must hold for each line, not for the slip as a whole.
        const QString march = line(u"0000000500"_s, QDate(2024, 3, 31), {{u"GYOSYA_ID"_s, m.world.vendorRound}});
        const QString april = line(u"0000000500"_s, QDate(2024, 4, 1), {{u"GYOSYA_ID"_s, m.world.vendorRound}});
        ClientDataSet* ds = purchaseSearchDataSet(*m.shiire);
        // Finds four lines: slip A's, the stock line, and the two just added. One is too early and
        // one stays in stock, which leaves two to change.
        Conditions c{{Vendor, on(u"である"_s, {}, m.world.vendorRound)}};
        const ListStatement s = purchaseLineSearch(c);
        ds->setCommandText(s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
        BulkChange change;
        change.project = true;
        change.kojiId = m.world.otherProject;
        const BulkOutcome out = SlipSearch::bulkChange(*m.shiire, *ds, change);
        // Lines left out are no failure: the outcome is still ok and reports them in its counts
        // and months.
        QVERIFY(out.ok);
        QCOMPARE(out.beforeFiscal, 1);
        QCOMPARE(out.months, QStringList{u"2024年3月"_s});
        QCOMPARE(out.keptInStock, 1);
        QCOMPARE(column(march, u"KOJI_ID"_s).toString(), m.world.project);
        QCOMPARE(column(april, u"KOJI_ID"_s).toString(), m.world.otherProject);
        QCOMPARE(column(stockLine, u"KOJI_ID"_s).toString(), u"0000000002"_s);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_SlipSearch)
#include "tst_slipsearch.moc"
