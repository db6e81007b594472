// The man-day tables built without a window on a small company database: worker, period and project
// columns, row totals and dropped rows, the level filter, the daily limit, the project choice and the
// work-type columns, and a failed read leaving an empty table.
#include <TestDb.h>
#include <data/DMdb_syukei.h>
#include <data/ManDayTables.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace mandays;

namespace {

// Ids are ten-digit strings like the ones id() makes. The thousands tell the kinds apart: 1xxx
// projects, 2xxx sub-accounts, 3xxx line items, 4xxx workers; the tests use 5xxx for work types.
const QString P1 = u"0000001001"_s;
const QString P2 = u"0000001002"_s;
const QString H420 = u"0000002001"_s;
const QString H430A = u"0000002002"_s;
const QString H430B = u"0000002003"_s;
const QString S420 = u"0000003001"_s;
const QString S430A = u"0000003002"_s;
const QString S430B = u"0000003003"_s;
const QString S410 = u"0000003004"_s;  // materials: never a row
const QString WOut = u"0000004001"_s;   // outside worker
const QString WEmp = u"0000004002"_s;   // employee
const QString WOdd = u"0000004003"_s;   // outside worker coded like a total field

}  // namespace

// Each test starts on the fresh database that init() fills, adds its own rows through the small
// insert helpers, builds a table into ds and reads it back with rows() and valueFields(). Steps
// within one test are cumulative: lines inserted early still count in the later tables.
class tst_ManDays : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // ds is built on the raw pointer of this connection, so conn is declared before ds and
    // outlives it when members are destroyed in reverse order.
    std::unique_ptr<sql::Connection> conn;
    std::unique_ptr<ClientDataSet> ds;
    // Restarted at 1 by init(), so the voucher ids are the same on every run of a test.
    int nextId = 1;

    // Pads with zeros to ten digits in base 10: 1 gives "0000000001", 12 gives "0000000012".
    QString id() { return u"%1"_s.arg(nextId++, 10, 10, QLatin1Char('0')); }
    // Parameter keys are written without the colon: "ID" fills :ID in the text.
    void exec(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(*conn, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec();
    }
    // The name is 工事 followed by the code, which projectsByCode() relies on (K0001 gives 工事K0001).
    // Without a valid kokiE or a color the columns are stored as NULL.
    void project(const QString& kojiId, const QString& cd, const QString& kansei = u"未成"_s, QDate kokiE = {},
                 QVariant color = {})
    {
        exec(u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME_S, KANSEI, KOKI_E, KOJI_COLOR)"
             " VALUES (:ID, :CD, :N, :K, :E, :C)"_s,
             {{"ID", kojiId}, {"CD", cd}, {"N", u"工事"_s + cd}, {"K", kansei},
              {"E", kokiE.isValid() ? QVariant(QDateTime(kokiE, QTime(0, 0))) : QVariant()}, {"C", color}});
    }
    // A work type belongs to one project, so kojiId must be the project whose lines will use it.
    void workType(const QString& kosyuId, const QString& kojiId, const QString& cd, const QString& name)
    {
        exec(u"INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, KOSYU_NAME) VALUES (:ID, :CD, :K, :N)"_s,
             {{"ID", kosyuId}, {"CD", cd}, {"K", kojiId}, {"N", name}});
    }
    // This writes SYAIN_FLG as '1' or '0' and nothing else; a worker without a flag has to be
    // inserted by hand, as workerWithoutFlag() does.
    void worker(const QString& gid, const QString& cd, bool employee)
    {
        exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG) VALUES (:ID, :CD, :N, :F)"_s,
             {{"ID", gid}, {"CD", cd}, {"N", u"作業者"_s + cd}, {"F", employee ? u"1"_s : u"0"_s}});
    }
    // A daily-report line (NIPPO_FLG '1' unless flag says otherwise).
    void line(const QString& koji, const QString& gyosya, const QString& saimoku, QDate day, double ninku,
              double kingaku, const QString& kosyu = {}, const QString& flag = u"1"_s)
    {
        // SYUKEI_DATE gets the last day of the month of the work: 2 March 2015 is stored as 31
        // March 2015. NOHIN_DATE keeps the day itself, so monthly and daily tables can be checked
        // from the same line.
        const QDate monthEnd(day.year(), day.month(), day.daysInMonth());
        // One :ID fills both DENPYO_ID and DENPYO_GROUP_ID, making every line a group of its own.
        // An empty kosyu is stored as NULL, meaning a line without a work type.
        exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KOJI_ID, KOSYU_ID, SAIMOKU_ID, NOHIN_DATE,"
             " SYUKEI_DATE, NINKU, KINGAKU, NIPPO_FLG) VALUES (:ID, :ID, :G, :K, :W, :S, :D, :M, :N, :KIN, :F)"_s,
             {{"ID", id()}, {"G", gyosya}, {"K", koji}, {"W", kosyu.isEmpty() ? QVariant() : QVariant(kosyu)},
              {"S", saimoku}, {"D", QDateTime(day, QTime(0, 0))}, {"M", QDateTime(monthEnd, QTime(0, 0))},
              {"N", ninku}, {"KIN", kingaku}, {"F", flag}});
    }

    // Rows as "SORT_ID|SAIMOKU_NAME|field=value …" over the given fields (empty cells left out).
    QStringList rows(const QStringList& fields)
    {
        QStringList out;
        // This moves the dataset's cursor to the end, so a test that then wants a cell of one row
        // has to locate that row first.
        for (ds->first(); !ds->eof(); ds->next()) {
            QString r = ds->fieldByName(u"SORT_ID"_s).asString() + u"|"_s + ds->fieldByName(u"SAIMOKU_NAME"_s).asString();
            for (const QString& f : fields) {
                // A field the table doesn't have is skipped like an empty one, and so is a zero.
                // The text therefore can't tell a missing column from a blank cell; valueFields()
                // is there to check the columns.
                const Field* fl = ds->field(f);
                if (fl && !fl->isNull() && fl->asDouble() != 0)
                    r += u"|%1=%2"_s.arg(f, Money(fl->asDouble()).toString());
            }
            out << r;
        }
        return out;
    }
    QStringList valueFields() const
    {
        // Picks the figure columns by their type and keeps the dataset's order, so a comparison
        // checks both which columns exist and how they are arranged.
        QStringList out;
        for (Field* f : ds->fields())
            if (f->type() == FieldType::Double)
                out << f->name();
        return out;
    }

    // Sets the project alone and leaves the rest at the defaults. The first test shows what these
    // give: man-days rather than amounts, all dates, and no sub-account total rows.
    WorkerConditions table(const QString& koji = P1) const
    {
        WorkerConditions c;
        c.kojiId = koji;
        return c;
    }

private slots:
    // Qt Test calls this before every test function and again before every data row, so the four
    // rows of workerWithoutFlag() don't see each other's lines.
    void init()
    {
        // The order matters: the connection comes from the database, and the dataset is built on
        // the connection.
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        conn = db->connect();
        ds = std::make_unique<ClientDataSet>(conn.get());
        nextId = 1;
        // The sub-account code 01 is used under both account 420 and account 430, so a table that
        // grouped by that code alone would mix 鳶 and 大工. The line item of account 410 has no
        // sub-account.
        QVERIFY_DB({
            project(P1, u"K0001"_s);
            project(P2, u"K0002"_s);
            exec(u"INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME) VALUES"
                 " (:A, '420', '01', '鳶')"_s, {{"A", H420}});
            exec(u"INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME) VALUES"
                 " (:A, '430', '01', '大工')"_s, {{"A", H430A}});
            exec(u"INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME) VALUES"
                 " (:A, '430', '02', '左官')"_s, {{"A", H430B}});
            for (const auto& [sid, k, h, cd] : {std::tuple{S420, "420", H420, "A1"}, std::tuple{S430A, "430", H430A, "B1"},
                                                std::tuple{S430B, "430", H430B, "B2"}, std::tuple{S410, "410", QString(), "C1"}})
                exec(u"INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID)"
                     " VALUES (:ID, :CD, :N, :K, :H)"_s,
                     {{"ID", sid}, {"CD", QString::fromLatin1(cd)}, {"N", u"摘要"_s + QString::fromLatin1(cd)},
                      {"K", QString::fromLatin1(k)}, {"H", h.isEmpty() ? QVariant() : QVariant(h)}});
            worker(WOut, u"G01"_s, false);
            worker(WEmp, u"E01"_s, true);
        });
    }
    void cleanup()
    {
        // Released in the reverse order of init(), since the dataset still points at the
        // connection and the connection belongs to the database.
        ds.reset();
        conn.reset();
        db.reset();
    }

    // In the expected rows the leading number is SORT_ID: 0 is a line item, 3 a sub-account total,
    // 4 an account total and 5 the grand total.
    void manDayTableColumnsTotalsAndDroppedRows()
    {
        // No lines: no worker column, the grand total alone and blank.
        QVERIFY_DB(QVERIFY(NINKU_EXEC(*ds, table()).isEmpty()));
        QCOMPARE(rows(valueFields()), QStringList{u"5|合　　　　　 計"_s});
        // The three total columns exist even when no worker has a column.
        QCOMPARE(valueFields(), (QStringList{u"GYOSYA_KEI"_s, u"SYAIN_KEI"_s, u"KEI"_s}));

        // Only the employee: no outside columns, the employee's figures in SYAIN_KEI and KEI.
        QVERIFY_DB({
            line(P1, WEmp, S430A, QDate(2015, 3, 2), 1.5, 30000);
            line(P1, WEmp, S430A, QDate(2015, 3, 3), 0.5, 10000);
            line(P2, WOut, S430A, QDate(2015, 3, 3), 9, 9);  // another project
            line(P1, WOut, S430A, QDate(2015, 3, 3), 9, 9, {}, u"0"_s);  // a purchase line
        });
        QList<Worker> w;
        QVERIFY_DB(w = NINKU_EXEC(*ds, table()));
        // One column proves that both lines of G01 were left out; had either been counted, G:G01
        // would be here as well.
        QCOMPARE(w.size(), 1);
        QCOMPARE(w[0].field, u"S:E01"_s);
        // The two lines of the employee are added into one cell, 1.5 + 0.5 = 2. GYOSYA_KEI has
        // nothing to show and is left out by rows().
        QCOMPARE(rows(valueFields()), (QStringList{u"0|摘要B1|S:E01=2|SYAIN_KEI=2|KEI=2"_s,
                                                   u"4|労務費　計|S:E01=2|SYAIN_KEI=2|KEI=2"_s,
                                                   u"5|合　　　　　 計|S:E01=2|SYAIN_KEI=2|KEI=2"_s}));
        QCOMPARE(valueFields(), (QStringList{u"S:E01"_s, u"GYOSYA_KEI"_s, u"SYAIN_KEI"_s, u"KEI"_s}));

        // A worker coded "YOSYA_KEI" has a column of his own; a line item summing to zero goes; lines of
        // another account add no row but their worker a (blank) column; amounts when asked.
        QVERIFY_DB({
            worker(WOdd, u"YOSYA_KEI"_s, false);
            line(P1, WOdd, S420, QDate(2015, 3, 4), 1, 20000);
            line(P1, WOut, S430B, QDate(2015, 3, 4), 1, 15000);
            line(P1, WOut, S430B, QDate(2015, 3, 5), -1, -15000);
            line(P1, WOut, S410, QDate(2015, 3, 5), 3, 3000);
        });
        WorkerConditions c = table();
        c.figure = Figure::Amount;
        c.subAccountTotals = true;
        QVERIFY_DB(w = NINKU_EXEC(*ds, c));
        // Outside workers come before employees, and by code within their group. G01 has a column
        // although his 430 lines cancel out and his other line is on account 410.
        QCOMPARE(w.size(), 3);
        QCOMPARE(w[0].field, u"G:G01"_s);
        // The colon after the group letter keeps this column apart from the total: a plain "G" +
        // "YOSYA_KEI" would be GYOSYA_KEI, the name of the outside workers' total.
        QCOMPARE(w[1].field, u"G:YOSYA_KEI"_s);
        QCOMPARE(w[2].field, u"S:E01"_s);
        // 摘要B2 is gone because 15000 - 15000 = 0, and with it the total of its sub-account 左官. The
        // 3000 of materials is in no total: the grand total is 20000 + 40000 = 60000.
        QCOMPARE(rows(valueFields()),
                 (QStringList{u"0|摘要A1|G:YOSYA_KEI=20000|GYOSYA_KEI=20000|KEI=20000"_s,
                              u"3|【鳶　計】|G:YOSYA_KEI=20000|GYOSYA_KEI=20000|KEI=20000"_s,
                              u"4|外注費　計|G:YOSYA_KEI=20000|GYOSYA_KEI=20000|KEI=20000"_s,
                              u"0|摘要B1|S:E01=40000|SYAIN_KEI=40000|KEI=40000"_s,
                              u"3|【大工　計】|S:E01=40000|SYAIN_KEI=40000|KEI=40000"_s,
                              u"4|労務費　計|S:E01=40000|SYAIN_KEI=40000|KEI=40000"_s,
                              u"5|合　　　　　 計|G:YOSYA_KEI=20000|S:E01=40000|GYOSYA_KEI=20000|SYAIN_KEI=40000|KEI=60000"_s}));

        // Without sub-account totals their rows are filtered out; level 補助科目 shows summary rows only.
        c.subAccountTotals = false;
        QVERIFY_DB(NINKU_EXEC(*ds, c));
        QCOMPARE(rows({u"KEI"_s}), (QStringList{u"0|摘要A1|KEI=20000"_s, u"4|外注費　計|KEI=20000"_s, u"0|摘要B1|KEI=40000"_s,
                                                u"4|労務費　計|KEI=40000"_s, u"5|合　　　　　 計|KEI=60000"_s}));
        c.level = u"補助科目"_s;
        QVERIFY_DB(NINKU_EXEC(*ds, c));
        QCOMPARE(rows({u"KEI"_s}), (QStringList{u"3|鳶|KEI=20000"_s, u"4|外注費　計|KEI=20000"_s, u"3|大工|KEI=40000"_s,
                                                u"4|労務費　計|KEI=40000"_s, u"5|合　　　　　 計|KEI=60000"_s}));
    }

    // A worker's place by his flag: an outside worker or an employee gets a column of his group; one
    // without a flag comes first, counts with the outside workers and gets no column.
    void workerWithoutFlag_data()
    {
        // A QVariant rather than a string, so that a row can hand over NULL as the flag.
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QStringList>("columns");  // the workers answered (grid columns)
        QTest::addColumn<QStringList>("fields");   // the dataset's value fields
        QTest::addColumn<QString>("total");
        // With Z01 counted as an outside worker: G01 1 + Z01 2 = 3, the employee 4, together 7.
        const QString outsideTotal = u"5|合　　　　　 計|GYOSYA_KEI=3|SYAIN_KEI=4|KEI=7"_s;
        QTest::newRow("outside worker") << QVariant(u"0"_s) << QStringList{u"G:G01"_s, u"G:Z01"_s, u"S:E01"_s}
                                        << QStringList{u"G:G01"_s, u"G:Z01"_s, u"S:E01"_s} << outsideTotal;
        // As an employee Z01 moves his 2 to the other side: 4 + 2 = 6 against 1, with the same
        // grand total of 7.
        QTest::newRow("employee") << QVariant(u"1"_s) << QStringList{u"G:G01"_s, u"S:E01"_s, u"S:Z01"_s}
                                  << QStringList{u"G:G01"_s, u"S:E01"_s, u"S:Z01"_s}
                                  << u"5|合　　　　　 計|GYOSYA_KEI=1|SYAIN_KEI=6|KEI=7"_s;
        // The two lists differ here on purpose: the dataset does have a field G:Z01, placed first,
        // but the answer doesn't name it as a grid column. His 2 man-days still count in
        // GYOSYA_KEI.
        QTest::newRow("no flag") << QVariant() << QStringList{u"G:G01"_s, u"S:E01"_s}
                                 << QStringList{u"G:Z01"_s, u"G:G01"_s, u"S:E01"_s} << outsideTotal;
        QTest::newRow("empty flag") << QVariant(u""_s) << QStringList{u"G:G01"_s, u"S:E01"_s}
                                    << QStringList{u"G:Z01"_s, u"G:G01"_s, u"S:E01"_s} << outsideTotal;
    }
    void workerWithoutFlag()
    {
        QFETCH(QVariant, flag);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, fields);
        QFETCH(QString, total);
        const QString wx = u"0000004009"_s;
        QVERIFY_DB({
            exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG) VALUES (:ID, 'Z01', 'Z', :F)"_s,
                 {{"ID", wx}, {"F", flag}});
            line(P1, WOut, S430A, QDate(2015, 3, 2), 1, 0);
            line(P1, WEmp, S430A, QDate(2015, 3, 2), 4, 0);
            line(P1, wx, S430A, QDate(2015, 3, 2), 2, 0);
        });
        QList<Worker> w;
        QVERIFY_DB(w = NINKU_EXEC(*ds, table()));
        QStringList answered;
        for (const Worker& x : w)
            answered << x.field;
        QCOMPARE(answered, columns);
        QStringList values = valueFields();
        // Drops GYOSYA_KEI, SYAIN_KEI and KEI by their common ending and leaves the workers'
        // fields; no worker code in this test ends that way.
        values.removeIf([](const QString& f) { return f.endsWith(u"KEI"_s); });
        QCOMPARE(values, fields);
        QCOMPARE(rows({u"GYOSYA_KEI"_s, u"SYAIN_KEI"_s, u"KEI"_s}).last(), total);
    }

    void manDayTablePeriodAndWorkType()
    {
        // The man-days 1, 2 and 4 give a different sum for every combination, so the total alone
        // tells which lines were counted.
        QVERIFY_DB({
            workType(u"0000005001"_s, P1, u"01"_s, u"基礎"_s);
            workType(u"0000005002"_s, P1, u"02"_s, u"基礎"_s);  // the same name, told apart by id
            line(P1, WOut, S420, QDate(2015, 3, 1), 1, 0, u"0000005001"_s);
            line(P1, WOut, S420, QDate(2015, 3, 31), 2, 0, u"0000005002"_s);
            line(P1, WEmp, S420, QDate(2015, 4, 1), 4, 0, u"0000005002"_s);
        });
        WorkerConditions c = table();
        c.dates = {false, QDate(2015, 3, 1), QDate(2015, 3, 31)};  // both ends inclusive
        // The employee worked on 1 April only, so he has no column for March. The total is 1 + 2 =
        // 3, from the first and the last day of the period.
        QVERIFY_DB(QCOMPARE(NINKU_EXEC(*ds, c).size(), 1));
        QCOMPARE(rows({u"KEI"_s}).last(), u"5|合　　　　　 計|KEI=3"_s);
        // Only the second 基礎 now counts, and within March that is the line of 2. A match by name
        // would give 3 again.
        c.kosyuId = u"0000005002"_s;
        QVERIFY_DB(NINKU_EXEC(*ds, c));
        QCOMPARE(rows({u"KEI"_s}).last(), u"5|合　　　　　 計|KEI=2"_s);
        // With all set, the two dates still in c are ignored: the April line joins in, 2 + 4 = 6,
        // and brings the employee's column with it.
        c.dates.all = true;
        QVERIFY_DB(QCOMPARE(NINKU_EXEC(*ds, c).size(), 2));
        QCOMPARE(rows({u"KEI"_s}).last(), u"5|合　　　　　 計|KEI=6"_s);
        QList<WorkType> types;
        QVERIFY_DB(types = workTypesOf(*conn, P1));
        QCOMPARE(types.size(), 2);
        QCOMPARE(types[1].id, u"0000005002"_s);
    }

    void projectsByCode()
    {
        // A code that matches nothing gives a pair of empty strings. The second code contains a
        // quote and SQL text and must be taken as a plain value. Project 0000000000 isn't answered
        // even when its code is looked up exactly.
        QVERIFY_DB({
            QCOMPARE(findProject(*conn, u"K0001"_s), (std::pair{P1, u"工事K0001"_s}));
            QCOMPARE(findProject(*conn, u"K0001' OR '1'='1"_s), (std::pair<QString, QString>{}));
            exec(u"UPDATE T_KOJI SET KOJI_CD = 'KYOTU', KOJI_NAME_S = '共通' WHERE KOJI_ID = '0000000000'"_s);
            QCOMPARE(findProject(*conn, u"KYOTU"_s), (std::pair<QString, QString>{}));
        });
    }

    void trendColumnsAndLimit()
    {
        TrendConditions c;
        c.kojiId = P1;
        QVERIFY_DB(QVERIFY(NINKU_SUII_EXEC(*ds, c).columns.isEmpty()));
        QCOMPARE(rows(valueFields()), QStringList{u"5|合　　　　　 計"_s});

        QVERIFY_DB({
            line(P1, WOut, S420, QDate(2015, 1, 10), 1, 0);
            line(P1, WEmp, S420, QDate(2015, 1, 20), 2, 0);
            line(P1, WOut, S430A, QDate(2015, 4, 5), 4, 0);
        });
        TrendResult r;
        QVERIFY_DB(r = NINKU_SUII_EXEC(*ds, c));
        // The columns run from the first month with work to the last without gaps, so February and
        // March are there although no line falls in them.
        QCOMPARE(r.columns, (QList<QDate>{QDate(2015, 1, 31), QDate(2015, 2, 28), QDate(2015, 3, 31), QDate(2015, 4, 30)}));
        QCOMPARE(rows(valueFields()), (QStringList{u"0|摘要A1|D20150131=3|KEI=3"_s, u"4|外注費　計|D20150131=3|KEI=3"_s,
                                                   u"0|摘要B1|D20150430=4|KEI=4"_s, u"4|労務費　計|D20150430=4|KEI=4"_s,
                                                   u"5|合　　　　　 計|D20150131=3|D20150430=4|KEI=7"_s}));

        // Daily: 1096 days apart is refused and leaves the table; 1095 gives 1096 columns.
        c.daily = true;
        // From 1 January 2015 to 1 January 2018 is 365 + 366 + 365 = 1096 days, 2016 being a leap
        // year: one more than the limit allows.
        QVERIFY_DB(line(P1, WOut, S420, QDate(2015, 1, 1), 1, 0));
        QVERIFY_DB(line(P2, WOut, S420, QDate(2018, 1, 1), 1, 0));
        // Moves the 2018 line from the second project into the one being read, which stretches its
        // period past the limit.
        exec(u"UPDATE T_DENPYO SET KOJI_ID = :K WHERE KOJI_ID = :P2"_s, {{"K", P1}, {"P2", P2}});
        QVERIFY_DB(r = NINKU_SUII_EXEC(*ds, c));
        QVERIFY(r.tooLong);
        QVERIFY(ds->field(u"D20150430"_s));  // the monthly table stays
        // Brings the last line one day forward, to 31 December 2017. The distance is now 1095
        // days, and counting both ends gives 1096 columns.
        exec(u"UPDATE T_DENPYO SET NOHIN_DATE = :D WHERE NOHIN_DATE = :E"_s,
             {{"D", QDateTime(QDate(2017, 12, 31), QTime(0, 0))}, {"E", QDateTime(QDate(2018, 1, 1), QTime(0, 0))}});
        QVERIFY_DB(r = NINKU_SUII_EXEC(*ds, c));
        QVERIFY(!r.tooLong);
        QCOMPARE(r.columns.size(), 1096);
        // Nine fields that are neither a day nor a total, the 1096 days, and KEI.
        QCOMPARE(ds->fieldCount(), 9 + 1096 + 1);
        QVERIFY(ds->locate(u"SORT_ID"_s, {5}));
        QCOMPARE(ds->fieldByName(u"D20150110"_s).asDouble(), 1.0);
        // All five lines of the project: 1 + 2 + 4 + 1 + 1 = 9.
        QCOMPARE(ds->fieldByName(u"KEI"_s).asDouble(), 9.0);

        // The part before the semicolon holds the year, and only in the first column and where the
        // year changes; otherwise it stays empty, as in ";2月".
        QCOMPARE(trendTitles({QDate(2015, 12, 31), QDate(2016, 1, 31), QDate(2016, 2, 29)}, false),
                 (QStringList{u"2015年;12月"_s, u"2016年;1月"_s, u";2月"_s}));
        QCOMPARE(trendTitles({QDate(2015, 12, 31), QDate(2016, 1, 1), QDate(2016, 1, 2)}, true),
                 (QStringList{u"2015年;12/31"_s, u"2016年;1/1"_s, u";1/2"_s}));
    }

    void distributionProjectsAndWorkTypes()
    {
        DistributionConditions c;
        c.projects = DistributionConditions::Projects::All;
        DistributionResult r;
        QVERIFY_DB(r = NINKU_HAIBUN_EXEC(*ds, c));
        // Projects exist at this point but have no lines, so the columns come from the work done
        // and not from the project list.
        QVERIFY(r.projects.isEmpty());
        QCOMPARE(rows(valueFields()), QStringList{u"5|合　　　　　 計"_s});
        QCOMPARE(ds->fieldByName(u"KEI"_s).asDouble(), 0.0);

        // The work types are inserted in reverse to show that the answer is sorted by code. The
        // man-days double from 1 to 32, so every sum shows exactly which lines it contains.
        QVERIFY_DB({
            project(u"0000001003"_s, u"K0003"_s, u"完成"_s, QDate(2015, 4, 30), 255);
            workType(u"0000005002"_s, P1, u"02"_s, u"内装"_s);
            workType(u"0000005001"_s, P1, u"01"_s, u"基礎"_s);
            line(P1, WOut, S420, QDate(2015, 3, 1), 1, 0, u"0000005001"_s);
            line(P1, WOut, S420, QDate(2015, 3, 2), 2, 0, u"0000005002"_s);
            line(P1, WOut, S420, QDate(2015, 3, 3), 4, 0);
            line(u"0000000000"_s, WOut, S430A, QDate(2015, 3, 3), 8, 0);
            line(u"0000000001"_s, WOut, S430A, QDate(2015, 3, 3), 16, 0);
            line(u"0000001003"_s, WOut, S430A, QDate(2015, 3, 3), 32, 0);
        });
        c.workTypes = true;
        QVERIFY_DB(r = NINKU_HAIBUN_EXEC(*ds, c));
        QStringList ids;
        for (const Project& p : r.projects)
            ids << p.id;
        // P1, the completed project and the two with the lowest ids; the second project has no
        // lines and gets no column.
        QCOMPARE(ids.size(), 4);
        QVERIFY(ids.contains(u"0000000000"_s) && ids.contains(u"0000000001"_s) && ids.contains(P1));
        QCOMPARE(r.workTypes.size(), 2);
        QCOMPARE(r.workTypes[0].id, u"0000005001"_s);  // code order
        QVERIFY(ds->locate(u"SORT_ID"_s, {5}));
        // 1 + 2 + 4 + 8 + 16 + 32 = 63. The work-type columns repeat 1 and 2 of P1, and adding
        // them in would give 66.
        QCOMPARE(ds->fieldByName(u"KEI"_s).asDouble(), 63.0);  // projects only, work types not added
        QCOMPARE(ds->fieldByName(u"KOSYU0000005001"_s).asDouble(), 1.0);
        // 1 + 2 + 4 = 7: the line without a work type counts for the project, though it is in
        // neither work-type column.
        QCOMPARE(ds->fieldByName(u"KOJI"_s + P1).asDouble(), 7.0);
        QCOMPARE(ds->fieldByName(u"KOJI0000000000"_s).asDouble(), 8.0);

        // Completed within the months, whatever the work dates; in progress.
        c.projects = DistributionConditions::Projects::Completed;
        // The project was completed on 30 April, the last day of this range, while its work was
        // done in March.
        c.completedFrom = QDate(2015, 4, 1);
        c.completedTo = QDate(2015, 4, 30);
        QVERIFY_DB(r = NINKU_HAIBUN_EXEC(*ds, c));
        QCOMPARE(r.projects.size(), 1);
        QCOMPARE(r.projects[0].color, u"255"_s);
        // workTypes is still true, but the completed project has no work types of its own.
        QVERIFY(r.workTypes.isEmpty());
        // The end now lies before the completion date of 30 April, so the project drops out.
        c.completedTo = QDate(2015, 3, 31);
        QVERIFY_DB(r = NINKU_HAIBUN_EXEC(*ds, c));
        QVERIFY(r.projects.isEmpty());
        c.projects = DistributionConditions::Projects::InProgress;
        // Only the P1 line of 2 March is left, which gives one project, one work type and a total
        // of 2.
        c.dates = {false, QDate(2015, 3, 2), QDate(2015, 3, 2)};
        QVERIFY_DB(r = NINKU_HAIBUN_EXEC(*ds, c));
        QCOMPARE(r.projects.size(), 1);
        QCOMPARE(r.workTypes.size(), 1);
        QVERIFY(ds->locate(u"SORT_ID"_s, {5}));
        QCOMPARE(ds->fieldByName(u"KEI"_s).asDouble(), 2.0);
    }

    void aFailedReadLeavesAnEmptyTable()
    {
        QVERIFY_DB(line(P1, WOut, S420, QDate(2015, 3, 1), 1, 0));
        // Fills the dataset first, so the empty table checked below is the work of the failed call
        // and not a leftover of init().
        QVERIFY_DB(NINKU_EXEC(*ds, table()));
        QVERIFY(ds->recordCount() > 1);
        // Takes away a column the table is read from, which makes the next read fail in the
        // database.
        exec(u"ALTER TABLE T_SAIMOKU DROP SAIMOKU_NAME"_s);
        QVERIFY_EXCEPTION_THROWN(NINKU_EXEC(*ds, table()), sql::DbError);
        // The error reaches the caller, yet the dataset stays open and usable with no rows. This
        // differs from the daily limit, where the previous table is kept.
        QVERIFY(ds->isActive());
        QCOMPARE(ds->recordCount(), 0);
        // The columns are reset too: the G:G01 of the first table is gone and the three totals
        // remain.
        QCOMPARE(valueFields(), (QStringList{u"GYOSYA_KEI"_s, u"SYAIN_KEI"_s, u"KEI"_s}));
    }
};

// The moc file is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
VELNA_TEST_GUILESS_MAIN(tst_ManDays)
#include "tst_mandays.moc"
