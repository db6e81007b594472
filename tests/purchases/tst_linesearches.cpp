// The issue-line and daily-line searches on a real database: every row and relation of both row
// tables, the kinds of line each lists and their order, the receipt an issue draws on, and the daily
// bulk change with its refusals and the fiscal start.
#include "PurchaseModules.h"

#include <Relations.h>
#include <data/LineSearches.h>
#include <data/SlipSearch.h>
#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace SlipSearch;

// Builds search statements from conditions, runs them against a freshly seeded database and
// compares the line ids that come back, then does the same for bulk changes by rereading the
// table. init seeds a small set of lines before each test and data row and keeps their ids in
// members, so the expected lists are written in terms of those members. Plain searches go through
// run, which binds a statement's parameters to a query. Bulk changes need an open dataset instead,
// so the statement is loaded into the search's own dataset first and the change is then given that
// dataset. Tests that need more lines add them themselves, and cleanup discards the database state
// through tearDown.
class tst_LineSearches : public QObject {
    Q_OBJECT

    PurchaseModules m;
    QString issueKg, issueNoUnit, issueStock, issueEarly, receipt;  // issue lines and the receipt of slip 15
    // Named after the report number of the line; dailyNoWorker belongs to report 16 as well, so
    // that report has two listed lines on different days.
    QString daily14, daily15, daily16, dailyNoWorker;

    sql::Connection& db() { return m.dm->SQLC_DB; }

    // The group, date and kind arguments overwrite the same keys in more, while the project and
    // the slip month are defaults that more can replace. The month is derived from the day only
    // when DENPYO_Y is absent, so a caller that passes DENPYO_Y must pass DENPYO_M too. Kind "0"
    // makes a purchase line, "1" a daily report line and "2" an issue line.
    QString line(const QString& group, const QDate& day, const QString& kind, QVariantMap more = {})
    {
        more.insert(u"DENPYO_GROUP_ID"_s, group);
        more.insert(u"NOHIN_DATE"_s, day.startOfDay());
        if (!more.contains(u"DENPYO_Y"_s)) {
            more.insert(u"DENPYO_Y"_s, day.year());
            more.insert(u"DENPYO_M"_s, day.month());
        }
        more.insert(u"NIPPO_FLG"_s, kind);
        if (!more.contains(u"KOJI_ID"_s))
            more.insert(u"KOJI_ID"_s, m.world.project);
        return fixture::addLine(db(), more);
    }
    // Keeps the order of the result set, so a comparison with a list checks the sorting as well as
    // the contents. A NULL in the column becomes an empty string, which is how a missing receipt
    // shows up.
    QStringList run(const ListStatement& s, const QString& column = u"DENPYO_ID"_s)
    {
        sql::Query q(db(), s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(column).toString();
        q.close();
        return out;
    }
    // The column name is put into the SQL text because a name cannot be a bound parameter; the id
    // is bound. Without a matching row the result is an invalid QVariant.
    QVariant column(const QString& denpyoId, const QString& name)
    {
        sql::Query q(db(), u"SELECT %1 FROM T_DENPYO WHERE DENPYO_ID = :ID"_s.arg(name));
        q.setParam(u"ID"_s, denpyoId);
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    // An empty relation leaves the member at its default instead of asking relationOf for a name
    // that does not exist. Text and id are independent: a text with no id stands for a code that
    // was typed but did not resolve.
    static Condition on(const QString& relation, const QString& text = {}, const QString& id = {})
    {
        Condition c;
        c.on = true;
        if (!relation.isEmpty())  // month and date rows have none
            c.relation = relationOf(relation);
        c.text = text;
        c.id = id;
        return c;
    }
    // The list opened in the daily search's dataset, for the bulk change.
    ClientDataSet* openDaily(const Conditions& c)
    {
        // The dataset belongs to the purchase data module and is reused between searches. It is
        // closed before its command text changes, and its parameters are cleared so that none from
        // an earlier search stays beside the new ones.
        ClientDataSet* ds = Daily::dataSet(*m.shiire);
        ds->close();
        const ListStatement s = Daily::search(c);
        ds->setCommandText(s.text);
        ds->clearParams();
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
        return ds;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so a test may change or
    // delete lines without affecting the next one.
    void init()
    {
        QVERIFY(m.setUp());
        const QDate d(2024, 4, 10);
        // Issue slip 15 draws on a receipt line; slip 16 went to the stock project and its receipt is gone.
        receipt = line(u"0000000090"_s, QDate(2024, 4, 1), u"0"_s,
                       {{u"KOJI_ID"_s, u"0000000002"_s}, {u"SYUKKO_DENPYO_GROUP_ID"_s, u"0000000015"_s}, {u"TANI"_s, u"kg"_s}});
        // Has no unit, and is inserted before issueKg: both share date and slip, so the order of
        // their ids decides which is listed first.
        issueNoUnit = line(u"0000000015"_s, d, u"2"_s, {{u"KINGAKU"_s, 1000.4}, {u"SU"_s, 2.0}});
        issueKg = line(u"0000000015"_s, d, u"2"_s, {{u"TANI"_s, u"kg"_s}, {u"KINGAKU"_s, 500.3}});
        // No receipt line names slip 16, so its receipt column comes back empty.
        issueStock = line(u"0000000016"_s, d, u"2"_s, {{u"KOJI_ID"_s, u"0000000002"_s}, {u"TANI"_s, u"kg"_s}});
        // Has the highest slip number of the issues but the earliest date, so it comes first only
        // if the date sorts before the number. Its project does not exist, which must not keep an
        // issue line out of the list.
        issueEarly = line(u"0000000017"_s, QDate(2024, 4, 9), u"2"_s, {{u"TANI"_s, u"本"_s}, {u"KOJI_ID"_s, u"0000099999"_s}});
        // Daily reports 14, 15 and 16; a subtotal row, a deleted project's line and lines of the other kinds.
        daily14 = line(u"0000000014"_s, d, u"1"_s, {{u"GYOSYA_ID"_s, m.world.worker}, {u"SU"_s, 8.0}, {u"DENPYO_BIKOU"_s, u"ＡＢＣ搬入"_s}});
        daily15 = line(u"0000000015"_s, d, u"1"_s, {{u"GYOSYA_ID"_s, m.world.worker}, {u"DENPYO_BIKOU"_s, u"abc"_s}});
        // Dated a day before the other reports, so it is listed ahead of reports 14 and 15 in
        // spite of its higher number.
        daily16 = line(u"0000000016"_s, QDate(2024, 4, 9), u"1"_s, {{u"GYOSYA_ID"_s, m.world.worker}, {u"DENPYO_BIKOU"_s, u"ABC"_s}});
        dailyNoWorker = line(u"0000000016"_s, d, u"1"_s, {});
        // The ids of this line and the next two are not kept, because no expected list contains
        // them; a search that let one through would fail on the extra id.
        line(u"0000000016"_s, d, u"1"_s, {{u"GYOSYA_ID"_s, m.world.worker}, {u"SYOKEI_FLG"_s, u"1"_s}});
        line(u"0000000018"_s, d, u"1"_s, {{u"GYOSYA_ID"_s, m.world.worker}, {u"KOJI_ID"_s, u"0000099999"_s}});
        line(u"0000000101"_s, d, u"0"_s, {{u"GYOSYA_ID"_s, m.world.vendorRound}});
    }
    void cleanup() { m.tearDown(); }

    // Every row of both tables with every relation, with and without a value, runs on the database.
    void everyRowAndRelationRuns()
    {
        // Gives the relations to try for each kind of row. A kind without an entry yields an empty
        // list and its rows would be skipped without a failure, so a new kind has to be added
        // here. Month and DateRange hold one empty name so that their inner loop still runs once.
        const QMap<Kind, QStringList> relations{
            {Kind::Choice, {u"である"_s, u"でない"_s}},
            {Kind::Month, {QString()}},
            {Kind::DateRange, {QString()}},
            {Kind::SlipNo, {u"である"_s, u"でない"_s, u"以上"_s, u"以下"_s}},
            {Kind::Id, {u"である"_s, u"でない"_s}},
            {Kind::Number, {u"以上"_s, u"以下"_s, u"である"_s, u"でない"_s}},
            {Kind::Text, {u"である"_s, u"でない"_s}},
            {Kind::Remark, {u"を含む"_s, u"である"_s, u"でない"_s}},
        };
        // Fixed sizes make an added or removed row show up here, as a prompt to look at the
        // relations above and the clause cases below.
        QCOMPARE(Issue::rows().size(), 12);
        QCOMPARE(Daily::rows().size(), 19);
        for (const bool daily : {false, true}) {
            for (const RowDecl& r : daily ? Daily::rows() : Issue::rows()) {
                for (const QString& rel : relations.value(r.kind)) {
                    for (const bool withValue : {false, true}) {
                        // One condition serves all kinds of row: "12" is valid as a slip number,
                        // as a number and as a text, the id serves the rows that compare ids, and
                        // the month and the date range are filled in below whether or not the row
                        // uses them.
                        Condition c = on(rel, withValue ? u"12"_s : QString(), withValue ? m.world.worker : QString());
                        c.year = 2024;
                        c.month = 4;
                        c.from = QDate(2024, 4, 1);
                        c.to = QDate(2024, 4, 30);
                        const Conditions all{{r.row, c}};
                        try {
                            run(daily ? Daily::search(all) : Issue::search(all));
                        } catch (const std::exception& e) {
                            // QFAIL leaves the function, so the message names the first
                            // combination that failed, with its row, relation and whether it had a
                            // value.
                            QFAIL(qPrintable(u"%1 row %2 %3 %4: %5"_s.arg(daily ? u"daily"_s : u"issue"_s)
                                                 .arg(r.row).arg(rel).arg(withValue).arg(QString::fromUtf8(e.what()))));
                        }
                    }
                }
            }
        }
    }

    // The clause and bound value of rows whose numbering or rule differs between the families.
    void clauses_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withId");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QVariant>("param");
        // An invalid QVariant stands for a clause without a bound parameter, and clauses() then
        // expects an empty parameter map.
        const QVariant none;
        // The typed 15 is bound as ten digits, 0000000015, the form in which slip numbers are
        // stored.
        QTest::newRow("出庫伝票No 15") << false << int(Issue::No) << u"である"_s << u"15"_s << false
                                    << u"D.DENPYO_GROUP_ID = :DENPYO_GROUP_ID"_s << QVariant(u"0000000015"_s);
        QTest::newRow("単位 でない empty") << false << int(Issue::Unit) << u"でない"_s << QString() << false
                                       << u"D.TANI IS NOT NULL"_s << none;
        QTest::newRow("単位 である empty") << false << int(Issue::Unit) << u"である"_s << QString() << false << u"D.TANI IS NULL"_s << none;
        // Lines without a work type count as different from the chosen one. In SQL, NULL <> value
        // is not true, so without the IS NULL branch those lines would drop out.
        QTest::newRow("出庫 工種 でない id") << false << int(Issue::WorkType) << u"でない"_s << QString() << true
                                       << u"(D.KOSYU_ID <> :KOSYU_ID OR D.KOSYU_ID IS NULL)"_s << QVariant(u"ID"_s);
        // Unlike the work type above, the project clause has no IS NULL branch.
        QTest::newRow("出庫 工事名 でない id") << false << int(Issue::Project) << u"でない"_s << QString() << true
                                        << u"D.KOJI_ID <> :KOJI_ID"_s << QVariant(u"ID"_s);
        QTest::newRow("顧客名 row 8") << true << int(Daily::Customer) << u"でない"_s << QString() << true
                                  << u"K.CUST_ID <> :CUST_ID"_s << QVariant(u"ID"_s);
        // A line without a factor counts as being at or below the limit, hence the IS NULL branch;
        // the text "1.5" is bound as the number 1.5.
        QTest::newRow("係数 以下") << true << int(Daily::Factor) << u"以下"_s << u"1.5"_s << false
                               << u"(D.NINKU_RITSU <= :NINKU_RITSU OR D.NINKU_RITSU IS NULL)"_s << QVariant(1.5);
        QTest::newRow("人工 である empty") << true << int(Daily::ManDays) << u"である"_s << QString() << false
                                     << u"D.NINKU IS NULL"_s << none;
        QTest::newRow("人工 でない empty") << true << int(Daily::ManDays) << u"でない"_s << QString() << false
                                     << u"D.NINKU IS NOT NULL"_s << none;
        // The text ZZ comes without an id, so there is nothing to compare with and the clause
        // falls back to lines that have some worker.
        QTest::newRow("作業者 でない no id") << true << int(Daily::Worker) << u"でない"_s << u"ZZ"_s << false
                                      << u"D.GYOSYA_ID IS NOT NULL"_s << none;
        // A choice row takes no value: the relation alone decides, and "でない" means that the flag
        // is NULL.
        QTest::newRow("締後伝票 でない") << true << int(Daily::AfterClosing) << u"でない"_s << QString() << false
                                   << u"D.SHIMEGO_FLG IS NULL"_s << none;
        QTest::newRow("日報No でない empty") << true << int(Daily::No) << u"でない"_s << QString() << false
                                      << u"D.DENPYO_GROUP_ID IS NOT NULL"_s << none;
    }
    void clauses()
    {
        QFETCH(bool, daily);
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(bool, withId);
        QFETCH(QString, clause);
        QFETCH(QVariant, param);
        // The built text starts with AND because it is appended to a condition that the statement
        // already has. Comparing the size first also protects params.first() below, since a failed
        // QCOMPARE returns before an empty map is read.
        const Where w = build(daily ? Daily::rows() : Issue::rows(), {{row, on(relation, text, withId ? u"ID"_s : QString())}});
        QCOMPARE(w.text.trimmed(), u"AND "_s + clause);
        QCOMPARE(w.params.size(), param.isValid() ? 1 : 0);
        if (param.isValid())
            QCOMPARE(w.params.first(), param);
    }

    // A text longer than the column it is compared with is decided before the query, as a text that
    // no value equals: である and を含む find nothing, でない finds what any text no line holds finds;
    // never a database error for what the condition field lets through.
    void textsLongerThanTheColumn_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        // The cases lie beyond 20 for a unit and 200 for a remark, with a full-width character
        // counting as two: 11 × 単 makes 22 although it is shorter than 21 × x, and 300 × 備 makes
        // 600. The longest texts that still fit are in textsThatFillTheColumn_data.
        const QString ascii21(21, u'x'), tan11(11, u'単'), remark300(300, u'備'), half201(201, u'a');
        for (const QString& rel : {u"である"_s, u"でない"_s}) {
            QTest::addRow("出庫 単位 21 characters %s", qPrintable(rel)) << u"issue"_s << int(Issue::Unit) << rel << ascii21;
            QTest::addRow("出庫 単位 11 × 単 %s", qPrintable(rel)) << u"issue"_s << int(Issue::Unit) << rel << tan11;
            // The purchase-line search numbers its rows separately from the issue search, so the
            // row constant has to come from the table that the search column names.
            QTest::addRow("仕入 単位 21 characters %s", qPrintable(rel)) << u"purchase"_s << int(SlipSearch::Unit) << rel << ascii21;
            QTest::addRow("仕入 単位 11 × 単 %s", qPrintable(rel)) << u"purchase"_s << int(SlipSearch::Unit) << rel << tan11;
        }
        for (const QString& rel : {u"を含む"_s, u"である"_s, u"でない"_s}) {
            QTest::addRow("日報 備考 300 characters %s", qPrintable(rel)) << u"daily"_s << int(Daily::Remark) << rel << remark300;
            QTest::addRow("日報 備考 201 half-width %s", qPrintable(rel)) << u"daily"_s << int(Daily::Remark) << rel << half201;
            QTest::addRow("仕入 備考 300 characters %s", qPrintable(rel)) << u"purchase"_s << int(SlipSearch::Remark) << rel << remark300;
        }
    }
    void textsLongerThanTheColumn()
    {
        QFETCH(QString, search);
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, text);
        // A purchase line with a unit and a remark, for the purchase-line search.
        line(u"0000000102"_s, QDate(2024, 4, 10), u"0"_s, {{u"TANI"_s, u"kg"_s}, {u"DENPYO_BIKOU"_s, u"メモ"_s}});
        // A row number has a meaning only together with its search, so both are taken from the
        // same data row.
        const auto lines = [&](const QString& t) {
            const Conditions c{{row, on(relation, t)}};
            return run(search == u"issue"_s ? Issue::search(c) : search == u"daily"_s ? Daily::search(c) : purchaseLineSearch(c));
        };
        QStringList found;
        try {
            found = lines(text);
        } catch (const sql::DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // The reference is a short text that no line holds, so the overlong text must give the
        // same lines. The list is first checked not to be empty, as otherwise two empty results
        // would also agree.
        if (relation == u"でない"_s) {
            QVERIFY(!found.isEmpty());
            QCOMPARE(found, lines(u"該当なし"_s));
        } else {
            QCOMPARE(found, QStringList());
        }
    }

    // Texts that fill the column, and blanks at the end (which the database does not compare), still
    // find their lines.
    void textsThatFillTheColumn_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");  // the lines by name: kg, full, remark
        // This text has 21 characters, one more than the unit holds, yet it must find the kg lines
        // because the 19 blanks at its end do not count.
        QTest::newRow("単位 kg and 19 blanks") << u"issue"_s << int(Issue::Unit) << u"である"_s << u"kg"_s + QString(19, u' ') << u"kg"_s;
        QTest::newRow("単位 10 × 単") << u"issue"_s << int(Issue::Unit) << u"である"_s << QString(10, u'単') << u"full"_s;
        // Lines without a unit belong to "all but full" too, so issueNoUnit is expected beside the
        // lines with another unit.
        QTest::newRow("単位 10 × 単 でない") << u"issue"_s << int(Issue::Unit) << u"でない"_s << QString(10, u'単') << u"all but full"_s;
        QTest::newRow("備考 100 × 備 である") << u"daily"_s << int(Daily::Remark) << u"である"_s << QString(100, u'備') << u"remark"_s;
        QTest::newRow("備考 100 × 備 を含む") << u"daily"_s << int(Daily::Remark) << u"を含む"_s << QString(100, u'備') << u"remark"_s;
        // Fits the column exactly, so it must run without a database error, but no line holds such
        // a remark and the list is empty.
        QTest::newRow("備考 200 × a を含む") << u"daily"_s << int(Daily::Remark) << u"を含む"_s << QString(200, u'a') << QString();
        // Each percent sign has to match itself. Read as wildcards, the 200 signs would match any
        // remark and the line with 100 × 備 would be found.
        QTest::newRow("備考 200 × % を含む") << u"daily"_s << int(Daily::Remark) << u"を含む"_s << QString(200, u'%') << QString();
    }
    void textsThatFillTheColumn()
    {
        QFETCH(QString, search);
        QFETCH(int, row);
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(QString, found);
        // The ids exist only once the lines are inserted, after the data function has run; that is
        // why the data rows name their expected lines in words, translated to ids further down.
        const QString full = line(u"0000000019"_s, QDate(2024, 4, 10), u"2"_s, {{u"TANI"_s, QString(10, u'単')}});
        const QString remark = line(u"0000000019"_s, QDate(2024, 4, 10), u"1"_s, {{u"DENPYO_BIKOU"_s, QString(100, u'備')}});
        const Conditions c{{row, on(relation, text)}};
        QStringList got;
        try {
            got = run(search == u"issue"_s ? Issue::search(c) : Daily::search(c));
        } catch (const sql::DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // Both lists are sorted because this test is about which lines are found; the order is
        // checked by the search tests below.
        got.sort();
        QStringList want;
        // An empty name matches no branch and leaves want empty, which is the expectation for the
        // two cases that find nothing.
        if (found == u"kg"_s)
            want = {issueKg, issueStock};
        else if (found == u"full"_s)
            want = {full};
        else if (found == u"all but full"_s)
            want = {issueNoUnit, issueKg, issueStock, issueEarly};
        else if (found == u"remark"_s)
            want = {remark};
        want.sort();
        QCOMPARE(got, want);
    }

    // A slip or report number that is no number is refused before anything runs.
    void numbersThatAreNoNumberAreRefused()
    {
        for (const bool daily : {false, true}) {
            try {
                // Issue::No serves both searches because the number row has the same row number in
                // both tables; the message shows which table was used.
                const Conditions c{{Issue::No, on(u"である"_s, u"1.2.3"_s)}};
                // The refusal is thrown while the statement is being built, so no query is needed
                // to see it.
                daily ? Daily::search(c) : Issue::search(c);
                QFAIL("accepted");
            } catch (const ValidationError& e) {
                QCOMPARE(e.message(), daily ? u"日報Noが不正です。"_s : u"出庫伝票Noが不正です。"_s);
            }
        }
        try {
            Daily::search({{Daily::Factor, on(u"である"_s, u"1/2"_s)}});
            QFAIL("accepted");
        } catch (const ValidationError& e) {
            QCOMPARE(e.message(), u"係数が不正です。"_s);
        }
    }

    // Issue lines of every project only, each with its receipt (empty when gone); by date, slip, line.
    void issueSearchListsIssuesWithTheirReceipt()
    {
        const ListStatement all = Issue::search({});
        // The line of 9 April comes first, then slip 15 before slip 16, and within slip 15 the
        // line inserted first.
        QCOMPARE(run(all), (QStringList{issueEarly, issueNoUnit, issueKg, issueStock}));
        // Both lines of slip 15 show the same receipt, which is tied to the slip number and not to
        // a single issue line.
        QCOMPARE(run(all, u"SHIIRE_DENPYO_ID"_s), (QStringList{QString(), receipt, receipt, QString()}));
        // 単位: "でない" with no text finds the issues with a unit, "である" those without.
        QCOMPARE(run(Issue::search({{Issue::Unit, on(u"でない"_s)}})), (QStringList{issueEarly, issueKg, issueStock}));
        QCOMPARE(run(Issue::search({{Issue::Unit, on(u"である"_s)}})), QStringList{issueNoUnit});
        // "でない" with a text also lists the line without a unit, whereas "でない" without a text,
        // above, leaves it out.
        QCOMPARE(run(Issue::search({{Issue::Unit, on(u"でない"_s, u"kg"_s)}})), (QStringList{issueEarly, issueNoUnit}));
        QCOMPARE(run(Issue::search({{Issue::No, on(u"である"_s, u"15"_s)}})), (QStringList{issueNoUnit, issueKg}));
        QCOMPARE(run(Issue::search({{Issue::Project, on(u"である"_s, {}, u"0000000002"_s)}})), QStringList{issueStock});
        Condition april = on(QString());
        // Equal ends make a range of one day, so both ends are included: three issues of 10 April
        // are found and issueEarly of 9 April is not.
        april.from = QDate(2024, 4, 10);
        april.to = QDate(2024, 4, 10);
        QCOMPARE(run(Issue::search({{Issue::Date, april}})).size(), 3);
    }

    // The lists are expected by date and then report number: daily16 of 9 April comes first, then
    // reports 14, 15 and 16 of 10 April.
    void dailySearchListsReportLinesOfExistingProjects()
    {
        // No purchase or issue line, no subtotal row, no line of a deleted project.
        QCOMPARE(run(Daily::search({})), (QStringList{daily16, daily14, daily15, dailyNoWorker}));
        // Report numbers compare as ten digits: 15 and higher.
        QCOMPARE(run(Daily::search({{Daily::No, on(u"以上"_s, u"15"_s)}})), (QStringList{daily16, daily15, dailyNoWorker}));
        // A worker code that did not resolve: "である" the lines without one, "でない" every line with one.
        QCOMPARE(run(Daily::search({{Daily::Worker, on(u"である"_s, u"ZZ"_s)}})), QStringList{dailyNoWorker});
        QCOMPARE(run(Daily::search({{Daily::Worker, on(u"でない"_s, u"ZZ"_s)}})), (QStringList{daily16, daily14, daily15}));
        // Only daily14 was given hours. The lines without any do not pass a lower limit, while an
        // upper limit such as "以下" on the factor lets empty values through.
        QCOMPARE(run(Daily::search({{Daily::Hours, on(u"以上"_s, u"8"_s)}})), QStringList{daily14});
        // A remark typed half width finds its full-width spelling too; "_" and "%" match themselves.
        Condition abc = on(u"を含む"_s, u"ABC"_s);
        // The condition carries both spellings ready-made. Case still matters: ABC finds daily16
        // and the full-width daily14, but not the lower-case remark of daily15.
        abc.fullWidth = u"ＡＢＣ"_s;
        abc.halfWidth = u"ABC"_s;
        QCOMPARE(run(Daily::search({{Daily::Remark, abc}})), (QStringList{daily16, daily14}));
        // No seeded remark contains a percent sign, so the result is empty; as a wildcard it would
        // have found the three lines with a remark.
        Condition percent = on(u"を含む"_s, u"%"_s);
        QCOMPARE(run(Daily::search({{Daily::Remark, percent}})), QStringList{});
    }

    // Twenty lines, five in a month before the fiscal start: fifteen change, five are counted.
    void bulkChangeLeavesLinesBeforeTheFiscalStart_data()
    {
        QTest::addColumn<int>("what");  // 0 project alone, 1 project with an empty work type, 2 line item
        QTest::newRow("project alone") << 0;
        QTest::newRow("project, empty work type") << 1;
        QTest::newRow("line item") << 2;
    }
    void bulkChangeLeavesLinesBeforeTheFiscalStart()
    {
        QFETCH(int, what);
        // This writes the company row directly to the database, so the lookup dataset that is
        // already open has to be refreshed to show the new fiscal start of 1 April 2024.
        fixture::setCompany(db(), 10, 8, QDate(2024, 4, 1));
        m.lookup->CDS_T_KAISYA->refresh();
        QStringList early, late;
        for (int i = 0; i < 20; ++i) {
            // The first five lines fall on 10 to 14 March, before the fiscal start, and the other
            // fifteen on 6 to 20 May.
            const QDate day = i < 5 ? QDate(2024, 3, 10 + i) : QDate(2024, 5, 1 + i);
            // vendorTrunc is used as the worker because no line from init has it, so the search
            // below lists exactly these twenty.
            const QString id = line(u"0000000300"_s, day, u"1"_s,
                                    {{u"GYOSYA_ID"_s, m.world.vendorTrunc}, {u"KOSYU_ID"_s, m.world.workType}, {u"SU"_s, 8.0}});
            (i < 5 ? early : late) << id;
        }
        ClientDataSet* ds = openDaily({{Daily::Worker, on(u"である"_s, {}, m.world.vendorTrunc)}});
        QCOMPARE(ds->recordCount(), 20);
        BulkChange c;
        if (what == 2) {
            c.item = true;
            c.kamokuId = u"430"_s;
            c.saimokuId = m.world.item430;
        } else {
            // kosyuId stays empty in both project cases. With workType set, that asks for an empty
            // work type; without it, the work type is emptied all the same, so both cases expect
            // the same values.
            c.project = true;
            c.kojiId = m.world.otherProject;
            c.workType = what == 1;
        }
        const BulkOutcome out = Daily::bulkChange(*m.shiire, *ds, c);
        QVERIFY(out.ok);
        // The twenty listed lines split into 5 held back and 15 changed, and the five March lines
        // name their month once.
        QCOMPARE(out.beforeFiscal, 5);
        QCOMPARE(out.changed(), 15);
        QCOMPARE(out.months, QStringList{u"2024年3月"_s});
        for (const QString& id : late) {
            if (what == 2) {
                QCOMPARE(column(id, u"SAIMOKU_ID"_s).toString(), m.world.item430);
                // Changing the line item leaves the work type alone, unlike changing the project.
                QCOMPARE(column(id, u"KOSYU_ID"_s).toString(), m.world.workType);
            } else {
                QCOMPARE(column(id, u"KOJI_ID"_s).toString(), m.world.otherProject);
                QCOMPARE(column(id, u"KOSYU_ID"_s), QVariant());
            }
            QCOMPARE(column(id, u"SU"_s).toDouble(), 8.0);
        }
        // Lines before the fiscal start must keep both project and work type, in the database and
        // not just in the reported counts.
        for (const QString& id : early) {
            QCOMPARE(column(id, u"KOJI_ID"_s).toString(), m.world.project);
            QCOMPARE(column(id, u"KOSYU_ID"_s).toString(), m.world.workType);
        }
    }

    // The one bulk change of both searches says what the database really rewrote: lines deleted after
    // the search and lines before the fiscal start are named, not counted as rewritten.
    void bulkChangeCountsWhatTheDatabaseRewrote_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<int>("deleted");  // listed lines deleted before the change runs
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("report");
        // One line before the fiscal start is listed in each case, so this paragraph is part of
        // each report; the paragraph on deleted lines is added only when there are some.
        const QString early = u"\n\n期首より前の%1 1件（2024年3月分）は書き換えていません。"_s;
        const QString gone = u"\n\n検索の後に削除された%1 %2件は書き換えていません。"_s;
        for (const bool daily : {false, true}) {
            const QString word = daily ? u"日報明細"_s : u"仕入明細"_s;
            const char* search = daily ? "daily" : "purchase";
            QTest::addRow("%s, none deleted", search) << daily << 0 << 3 << u"3件の%1を書き換えました。"_s.arg(word) + early.arg(word);
            // Four lines are listed: one is before the fiscal start and one is deleted, which
            // leaves two rewritten.
            QTest::addRow("%s, one deleted", search) << daily << 1 << 2
                                                     << u"2件の%1を書き換えました。"_s.arg(word) + early.arg(word) + gone.arg(word).arg(1);
            // With the three later lines gone nothing is rewritten, but the change still succeeds
            // and reports 0 along with both reasons.
            QTest::addRow("%s, all deleted", search) << daily << 3 << 0
                                                     << u"0件の%1を書き換えました。"_s.arg(word) + early.arg(word) + gone.arg(word).arg(3);
        }
    }
    void bulkChangeCountsWhatTheDatabaseRewrote()
    {
        QFETCH(bool, daily);
        QFETCH(int, deleted);
        QFETCH(int, changed);
        QFETCH(QString, report);
        fixture::setCompany(db(), 10, 8, QDate(2024, 4, 1));
        m.lookup->CDS_T_KAISYA->refresh();
        const QString kind = daily ? u"1"_s : u"0"_s;
        QStringList late;
        // Kept out of late, so the deletions below cannot hit the line before the fiscal start.
        line(u"0000000600"_s, QDate(2024, 3, 20), kind);
        for (int i = 0; i < 3; ++i)
            late << line(u"0000000600"_s, QDate(2024, 5, 10 + i), kind);
        // Slip 600 by its number: the same row number in both tables.
        const Conditions c{{Daily::No, on(u"である"_s, u"600"_s)}};
        ClientDataSet* ds = daily ? Daily::dataSet(*m.shiire) : purchaseSearchDataSet(*m.shiire);
        const ListStatement s = daily ? Daily::search(c) : purchaseLineSearch(c);
        ds->close();
        ds->setCommandText(s.text);
        ds->clearParams();
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
        QCOMPARE(ds->recordCount(), 4);
        // Deletes behind the open dataset, which is not reopened and still lists four lines. The
        // change therefore meets ids that no longer exist, and its count has to come from the rows
        // really updated.
        for (int i = 0; i < deleted; ++i)
            sql::Query(db(), u"DELETE FROM T_DENPYO WHERE DENPYO_ID = '%1'"_s.arg(late.at(i))).exec();
        BulkChange change;
        change.project = true;
        change.kojiId = m.world.otherProject;
        const BulkOutcome out = daily ? Daily::bulkChange(*m.shiire, *ds, change) : SlipSearch::bulkChange(*m.shiire, *ds, change);
        QVERIFY(out.ok);
        // Counts the moved lines with a separate query, so that the outcome's own figure is
        // checked against the table and not against itself.
        sql::Query q(db(), u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000600' AND KOJI_ID = :K"_s);
        q.setParam(u"K"_s, m.world.otherProject);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), changed);
        q.close();
        QCOMPARE(out.changed(), changed);
        QCOMPARE(bulkReport(out, daily ? u"日報明細"_s : u"仕入明細"_s), report);
    }

    void bulkChangeRefusesWhatAReportCannotHold_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("materials item") << 0 << u"「材料費」の摘要は指定できません。"_s;
        QTest::newRow("stock project") << 1 << u"「在庫」は指定できません。"_s;
        QTest::newRow("work type alone") << 2 << u"工事名を指定してください。"_s;
    }
    void bulkChangeRefusesWhatAReportCannotHold()
    {
        QFETCH(int, what);
        QFETCH(QString, message);
        ClientDataSet* ds = openDaily({});
        BulkChange c;
        // The ids below are filled in for all three cases and only the flags differ, so a refusal
        // has to follow from the part that is switched on and not from an id that happens to be
        // set.
        c.item = what == 0;
        c.kamokuId = u"410"_s;
        c.saimokuId = m.world.item410;
        c.project = what == 1;
        c.kojiId = u"0000000002"_s;
        // A work type alone is refused because it needs a project; together with a project, even
        // an empty work type is accepted, as in the fiscal start test.
        c.workType = what == 2;
        c.kosyuId = m.world.workType;
        // refusal returns the message without changing anything, and bulkChange must throw the
        // same text when it is called regardless.
        QCOMPARE(Daily::refusal(c), message);
        try {
            Daily::bulkChange(*m.shiire, *ds, c);
            QFAIL("accepted");
        } catch (const ValidationError& e) {
            QCOMPARE(e.message(), message);
        }
        // daily14 is among the listed lines, so its unchanged project and empty line item show
        // that the refusal came before any writing.
        QCOMPARE(column(daily14, u"KOJI_ID"_s).toString(), m.world.project);
        QCOMPARE(column(daily14, u"SAIMOKU_ID"_s), QVariant());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included at the end,
// where the class is already known.
VELNA_TEST_GUILESS_MAIN(tst_LineSearches)
#include "tst_linesearches.moc"
