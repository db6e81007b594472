// The schema upgrade on real databases: from the base level, again on the current level, partial and failing runs.
#include "SchemaCompare.h"

#include <TestDb.h>
#include <data/DMdb_lookup.h>
#include <data/SchemaUpgrade.h>
#include <platform/PasswordHash.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

using namespace sql;

namespace {

// First column of the first row. No row and a NULL value both come back as an invalid QVariant,
// which toInt() turns into 0, so use isValid() where that difference matters.
QVariant scalar(Connection& c, const QString& sqlText)
{
    Query q(c, sqlText);
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// Nothing is returned, so a rejected statement can only show itself as an exception; callers
// therefore wrap the call in QVERIFY_DB.
void exec(Connection& c, const QString& sqlText)
{
    Query q(c, sqlText);
    q.exec();
}

// A step of 0 reads the generator without moving it. The statement is refused when the generator
// does not exist, so call this only on a database with a recorded level.
int level(Connection& c)
{
    return scalar(c, QStringLiteral("SELECT GEN_ID(GEN_SCHEMA_LEVEL, 0) FROM RDB$DATABASE")).toInt();
}

// The database as one whose last complete upgrade reached `to`.
void setLevel(Connection& c, int to)
{
    // The cast gives the parameter a type, which the engine could not derive from a bare marker.
    Query q(c, QStringLiteral("SELECT GEN_ID(GEN_SCHEMA_LEVEL, CAST(:D AS BIGINT)) FROM RDB$DATABASE"));
    // GEN_ID adds to the current value and cannot set one, so the difference is passed: from 15 to
    // 13 the step is -2. Generators stand outside transactions, so a rollback would not undo the
    // move.
    q.setParam(QStringLiteral("D"), qint64(to - level(c)));
    q.open();
    q.next();  // the engine moves the generator as it fetches the row
}

// Level of the step of that name: the steps before it are done.
int levelBefore(const char* stepName)
{
    // The index of a step equals the number of steps before it. For a step at index 3 the answer
    // is 3: steps 0 to 2 count as done, and the named step is the first one due.
    const auto steps = SchemaUpgrade::steps();
    for (size_t i = 0; i < steps.size(); ++i)
        if (qstrcmp(steps[i].name, stepName) == 0)
            return int(i);
    // The name has to be spelled exactly as in SchemaUpgrade::steps(); otherwise the answer is -1,
    // which is no valid level.
    return -1;
}

}  // namespace

// Each test creates its own database, brings it into a particular state, hands the connection to a
// TDM_db_lookup and calls DB_UPDATE. The outcome is then read from four places: the return value,
// the error sentence, the statement log and the database itself. Kind::Base gives the old schema,
// while a plain TestDb is already at the current level, so tests on it first undo something and
// usually lower the recorded level.
class tst_SchemaUpgrade : public QObject {
    Q_OBJECT

    QStringList notices, errors;

    // The module shows nothing: the sentence of a stopped upgrade is read from it.
    void record(const TDM_db_lookup& lookup)
    {
        // This takes the sentence as it stands at the moment of the call, so it belongs after
        // DB_UPDATE. A run without an error adds nothing.
        if (!lookup.upgradeError().isEmpty())
            errors << lookup.upgradeError();
    }

    // The busy periods the module reports while the upgrade writes.
    void listen(TDM_db_lookup& lookup)
    {
        // Connect before DB_UPDATE, since signals emitted earlier are not delivered later. A
        // second call for the same module would enter each notice twice.
        connect(&lookup, &TDM_db_lookup::upgradeWriting, this,
                [this](bool writing) { notices << (writing ? QStringLiteral("busy") : QStringLiteral("done")); });
    }

private slots:
    // QTest calls this before every test and every data row, so notices and errors never carry
    // over from one to the next.
    void init()
    {
        notices.clear();
        errors.clear();
    }

    // Runs every step in one go on old data, checks what each left behind, and then runs the
    // upgrade again to show that it has nothing more to do.
    void fromBaseLevel()
    {
        TestDb db(TestDb::Kind::Base);
        QVERIFY(db.isValid());
        auto conn = db.connect();
        // Rows an older database holds, for the back-fills and mappings.
        QVERIFY_DB(exec(*conn, QStringLiteral("INSERT INTO T_ACCOUNT (ACCOUNT_ID, ACCOUNT_CD) VALUES ('0000000001', 'A')")));
        // This account has a clear password that must survive the widening of the column; the
        // first account has none and receives a hash further down.
        QVERIFY_DB(exec(*conn, QStringLiteral("INSERT INTO T_ACCOUNT (ACCOUNT_ID, ACCOUNT_CD, PASS_WORD) VALUES ('0000000002', 'B', 'pass 0002')")));
        QVERIFY_DB(exec(*conn, QStringLiteral("UPDATE T_KAISYA SET L_PASSWORD = 'start'")));
        // The first three kinds have a counterpart in the new kind table. The fourth, 改修, has none
        // and must end up as NULL.
        for (const auto& [id, flg] : {std::pair{"0000000010", "工事"}, {"0000000011", "メンテ"}, {"0000000012", "その他"}, {"0000000013", "改修"}})
            QVERIFY_DB(exec(*conn, QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_FLG) VALUES ('%1', '%1', '%2')").arg(id, flg)));
        // The rate is back-filled from TAX and YOSAN, so the lines cover a plain rate, one that
        // needs rounding, a missing tax, and a budget of zero or NULL that cannot be divided by.
        const struct {
            const char* gyosya;
            const char* yosan;
            const char* tax;
        } lines[] = {{"0000000001", "100000", "8000"}, {"0000000002", "100000", "10001"},
                     {"0000000003", "100000", "NULL"}, {"0000000004", "0", "500"}, {"0000000005", "NULL", "NULL"}};
        // The two amounts go into the statement without quotes, so the text "NULL" becomes a real
        // NULL.
        for (const auto& l : lines)
            QVERIFY_DB(exec(*conn, QStringLiteral("INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KOJI_ID, GYOSYA_ID, KAMOKU_ID, YOSAN, TAX) "
                                                  "VALUES ('0000000001', '0000000010', '%1', '410', %2, %3)").arg(l.gyosya, l.yosan, l.tax)));
        // A credit contract: both amounts are negative, and the rate derived from them must still
        // be positive.
        QVERIFY_DB(exec(*conn, QStringLiteral("INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_MONEY, TAX) VALUES ('0000000001', '1', '0000000010', -1005, -100.5)")));

        TDM_db_lookup lookup;
        // The module gets a bare pointer. The connection is declared before it and so is destroyed
        // after it.
        lookup.setConnection(conn.get());
        listen(lookup);
        // The size before the upgrade, compared with 400 below. The condition matches no row
        // because only the column's declaration counts.
        QCOMPARE(lookup.FIELD_SIZE(QStringLiteral("SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID IS NULL")), 200);
        QVERIFY(lookup.DB_UPDATE());
        record(lookup);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // One busy period for the whole run, not one per statement.
        QCOMPARE(notices, (QStringList{"busy", "done"}));
        // The upgrade must close its own transactions, or the connection would come back to its
        // user with one still open.
        QVERIFY(!conn->inTransaction());

        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_COLUMN")).toInt(), 68);
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_COLUMN WHERE OUT_FLG = '●' AND IN_FLG IS NULL")).toInt(), 2);
        for (const char* t : {"T_KOSYU_YOSAN", "T_KEIYAKU", "T_S_MIDASHI", "T_DENPYO", "T_KES_NEBIKI"})
            QVERIFY2(lookup.SQL_CHECK(QStringLiteral("SELECT TAX_RITSU FROM %1").arg(QLatin1String(t))), t);
        // SQL_CHECK tells whether the database accepts a statement, so false here means that T_TAX
        // offers no such column.
        QVERIFY(!lookup.SQL_CHECK(QStringLiteral("SELECT TAX_RITSU FROM T_TAX")));
        // The rate is TAX * 100 / YOSAN in whole percent: 8000 on 100000 gives 8, and 10001 gives
        // 10.001, stored as 10. A missing tax counts as 0.
        const QString rate = QStringLiteral("SELECT TAX_RITSU FROM T_KOSYU_YOSAN WHERE GYOSYA_ID = '%1'");
        QCOMPARE(scalar(*conn, rate.arg("0000000001")).toDouble(), 8.0);
        QCOMPARE(scalar(*conn, rate.arg("0000000002")).toDouble(), 10.0);
        QCOMPARE(scalar(*conn, rate.arg("0000000003")).toDouble(), 0.0);
        QVERIFY(!scalar(*conn, rate.arg("0000000004")).isValid());
        QVERIFY(!scalar(*conn, rate.arg("0000000005")).isValid());
        // The signs cancel: -100.5 * 100 / -1005 = 10.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT TAX_RITSU FROM T_KEIYAKU WHERE K_ID = '0000000001'")).toDouble(), 10.0);

        // FIELD_SIZE counts bytes, two for each declared character: VARCHAR(100) answers 200, so
        // 400 stands for 200 characters.
        QCOMPARE(lookup.FIELD_SIZE(QStringLiteral("SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID IS NULL")), 400);
        QCOMPARE(lookup.FIELD_SIZE(QStringLiteral("SELECT CUST_BIKOU FROM T_CUSTMOR WHERE CUST_ID IS NULL")), 4000);

        // Password columns take a salted hash; passwords an older system kept in clear are still there.
        QCOMPARE(lookup.FIELD_SIZE(QStringLiteral("SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID IS NULL")), 200);
        QCOMPARE(lookup.FIELD_SIZE(QStringLiteral("SELECT L_PASSWORD FROM T_KAISYA WHERE 1 = 0")), 200);
        // Widening the column must not touch what it holds.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID = '0000000002'")).toString(), QStringLiteral("pass 0002"));
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT L_PASSWORD FROM T_KAISYA")).toString(), QStringLiteral("start"));
        const QString hashed = PasswordHash::hash(QStringLiteral("秘密のパスワード"));
        // The write below proves the width only if the hash has its full length.
        QVERIFY(hashed.size() >= PasswordHash::hashLength());
        {
            // The block ends the query before the value is read back.
            Query q(*conn, QStringLiteral("UPDATE T_ACCOUNT SET PASS_WORD = :P WHERE ACCOUNT_ID = '0000000001'"));
            q.setParam(QStringLiteral("P"), hashed);
            QVERIFY_DB(q.exec());
        }
        // The whole hash has to come back; a shortened one could never be verified again.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID = '0000000001'")).toString(), hashed);

        // Rights of the new commands: one row per account, not allowed, except the hidden account.
        for (const char* a : {"058", "059", "060"}) {
            // Three accounts: the two inserted above and the hidden 0000000000 of the base data.
            // Two of them are refused.
            QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACTION_ID = '%1'").arg(QLatin1String(a))).toInt(), 3);
            QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACTION_ID = '%1' AND KYOKA = '不許可'")
                                       .arg(QLatin1String(a))).toInt(), 2);
        }
        // This covers all actions of the hidden account, not only the three new ones.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACC_ACTION WHERE ACCOUNT_ID = '0000000000' AND KYOKA <> '許可'")).toInt(), 0);
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT KINOU FROM T_ACTION WHERE ACTION_ID = '010'")).toString(), QStringLiteral("債権管理表"));

        QCOMPARE(scalar(*conn, QStringLiteral("SELECT K_FOLDER_NAME FROM T_K_FOLDER WHERE K_FOLDER_ID = '0000000000'")).toString(), QStringLiteral("<すべて>"));
        // IS DISTINCT FROM also counts rows where the folder is NULL; a plain <> would pass over
        // them.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_KOJI WHERE K_FOLDER_ID IS DISTINCT FROM '0000000000'")).toInt(), 0);
        // The old column may go only after its values are mapped, which the next checks confirm.
        QVERIFY(!lookup.SQL_CHECK(QStringLiteral("SELECT KOJI_FLG FROM T_KOJI")));
        const QString kind = QStringLiteral("SELECT JYUTYU_KUBUN_ID FROM T_KOJI WHERE KOJI_ID = '%1'");
        QCOMPARE(scalar(*conn, kind.arg("0000000010")).toString(), QStringLiteral("0000000001"));
        QCOMPARE(scalar(*conn, kind.arg("0000000011")).toString(), QStringLiteral("0000000002"));
        QCOMPARE(scalar(*conn, kind.arg("0000000012")).toString(), QStringLiteral("0000000003"));
        // A kind without a counterpart is left empty, not forced into その他.
        QVERIFY(!scalar(*conn, kind.arg("0000000013")).isValid());
        // The minus sign and nine digits keep this id at the ten characters of the others.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT KOJI_NAME1 FROM T_KOJI WHERE KOJI_ID = '-000000001'")).toString(), QStringLiteral("削除"));

        // The cost engine's indexes: project, date and account, in that order.
        for (const char* index : {"DENPYO_KOJI_SYUKEI_KAMOKU", "KES_NEBIKI_KOJI_SYUKEI_KAMOKU"})
            QCOMPARE(scalar(*conn, QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM"
                                                  " RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = '%1' ORDER BY RDB$FIELD_POSITION)")
                                       .arg(QString::fromLatin1(index)))
                         .toString(),
                     QStringLiteral("KOJI_ID,SYUKEI_DATE,KAMOKU_ID"));

        // The procedures the upgrade creates answer.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT MAXID FROM STR_GET_JYUTYU_KUBUN_ID")).toInt(), 3);
        // Two calls without an insert between them give 1 and then 2, so each call uses up a
        // number instead of reading the highest stored id.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT NEW_ID FROM STR_GET_K_FOLDER_ID")).toInt(), 1);
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT NEW_ID FROM STR_GET_K_FOLDER_ID")).toInt(), 2);

        // A second run finds everything in place.
        QCOMPARE(level(*conn), SchemaUpgrade::currentLevel());
        // The first run's notices have to go, or the comparison below would see them.
        notices.clear();
        QVERIFY(lookup.DB_UPDATE());
        record(lookup);
        // The log was filled by the first run and is not cleared here, so an empty one also shows
        // that each DB_UPDATE starts a new log.
        QCOMPARE(lookup.statementLog(), QStringList());
        // A run that writes nothing reports no busy period.
        QCOMPARE(notices, QStringList());
    }

    // The member-range id procedures of a database at the earlier level take bounds past the 32-bit
    // integers after the upgrade (members 21474 and 99999), and answer ids there.
    void memberRangeProceduresTakeTenDigitBounds_data()
    {
        // Each row holds a procedure, an insert that puts an id into its table, and a member
        // number; five procedures by two members make ten rows.
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<qint64>("memberNo");
        const struct {
            const char* proc;
            const char* insert;
        } procs[] = {
            {"STR_GET_HOJO_KAMOKU_ID", "INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD) VALUES (:I, '410', 'X')"},
            {"STR_GET_SAIMOKU_ID", "INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD) VALUES (:I, 'X')"},
            {"STR_GET_HIN_ID", "INSERT INTO T_HINMEI (HIN_ID, HIN_CD) VALUES (:I, 'X')"},
            {"STR_GET_ZAI_ID", "INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD) VALUES (:I, 'X')"},
            {"STR_GET_BIKOU_ID", "INSERT INTO T_BIKOU (BIKOU_ID) VALUES (:I)"},
        };
        // Member 21474 has the range 2147400000 to 2147500000, where only the upper bound passes
        // the 32-bit limit of 2147483647. For member 99999 both bounds lie beyond it.
        for (const auto& p : procs)
            for (const qint64 m : {qint64(21474), qint64(99999)})
                QTest::addRow("%s member %lld", p.proc, m) << QString::fromLatin1(p.proc) << QString::fromLatin1(p.insert) << m;
    }
    // Upgrades an old database, stores one id in the member's range and expects the procedure to
    // find it as the highest.
    void memberRangeProceduresTakeTenDigitBounds()
    {
        QFETCH(QString, proc);
        QFETCH(QString, insert);
        QFETCH(qint64, memberNo);
        TestDb db(TestDb::Kind::Base);
        auto conn = db.connect();
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        QVERIFY(lookup.DB_UPDATE());
        record(lookup);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY_DB(exec(*conn, QStringLiteral("UPDATE T_KAISYA SET MEMBER_ID = %1").arg(memberNo)));
        // Reading the number back shows that the column itself can hold 99999, which a 16-bit
        // column could not.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT MEMBER_ID FROM T_KAISYA")).toLongLong(), memberNo);
        // A member owns 100000 ids starting here. The product needs 64 bits: 99999 * 100000 is
        // 9999900000.
        const qint64 first = memberNo * 100000;
        {
            Query q(*conn, insert);
            // Ids are text of ten digits padded with zeros; member 21474 gets 2147400003.
            q.setParam(QStringLiteral("I"), QStringLiteral("%1").arg(first + 3, 10, 10, QLatin1Char('0')));
            QVERIFY_DB(q.exec());
        }
        // A procedure name cannot be a parameter, so it is put into the text, while the bounds are
        // bound as 64-bit values.
        Query q(*conn, QStringLiteral("SELECT MAXID FROM %1(:S_ID, :E_ID)").arg(proc));
        q.setParam(QStringLiteral("S_ID"), first);
        q.setParam(QStringLiteral("E_ID"), first + 100000);
        QVERIFY_DB(q.open());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), first + 3);
    }

    // Compares the upgraded old schema with the reference text, so a table definition changed in
    // only one of the two places shows up here.
    void upgradedBaseMatchesTheTableDefinitions()
    {
        TestDb base(TestDb::Kind::Base);
        auto conn = base.connect();
        const QString reference = QStringLiteral(VELNA_TEST_SOURCE_DIR "/data/current_schema.txt");
        // The base level differs exactly where the upgrade has work to do.
        QVERIFY(!schemacheck::compareSchema(*conn, reference).isEmpty());
        // The index issue slips find their receipt line by.
        const QString receiptIndex = QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'DENPYO_SYUKKO_DENPYO_GROUP_ID' "
                                                    "AND RDB$RELATION_NAME = 'T_DENPYO' AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0");
        // The count must go from 0 to 1; without this check an index already in the base database
        // would pass unnoticed. The query accepts an active index only, whose inactive flag is 0
        // or NULL.
        QCOMPARE(scalar(*conn, receiptIndex).toInt(), 0);
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        listen(lookup);
        QVERIFY(lookup.DB_UPDATE());
        record(lookup);
        const QStringList diff = schemacheck::compareSchema(*conn, reference);
        // Each remaining difference is printed, so a failure names what is out of step.
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
        QCOMPARE(scalar(*conn, receiptIndex).toInt(), 1);
    }

    // The due steps still probe before they write, so of all steps from ver.1.11.0 on only the one
    // with a missing column leaves statements in the log.
    void onlyTheMissingNewestStepRuns()
    {
        TestDb db;
        auto conn = db.connect();
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("ALTER TABLE T_KOJI DROP K_FOLDER_ID")));
        // Dropping the column is not enough: at the current level no step would run at all.
        QVERIFY_DB(setLevel(*conn, levelBefore("ver.1.11.0")));
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        listen(lookup);
        QVERIFY(lookup.DB_UPDATE());
        record(lookup);
        // VARCHAR(5) amounts to ten bytes here, which is why an id of ten digits fits into it.
        QCOMPARE(lookup.statementLog(), (QStringList{QStringLiteral("ALTER TABLE T_KOJI ADD K_FOLDER_ID VARCHAR(5);"),
                                                     QStringLiteral("UPDATE T_KOJI SET K_FOLDER_ID = '0000000000';")}));
        // Comparing with the count of all rows shows that no project was left without a folder,
        // however many the test data holds.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_KOJI WHERE K_FOLDER_ID = '0000000000'")).toInt(),
                 scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_KOJI")).toInt());
    }

    // A database whose recorded level is below the current one gets the steps above its level, and
    // then records the current level.
    void stepsAboveTheRecordedLevelRun_data()
    {
        // A row names the first step to run again, the statements that undo its work, and a count
        // that must reach the expected value after the upgrade.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("undo");
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("expected");
        // The procedure goes back to INTEGER bounds. The check counts its parameters whose type is
        // not 16, Firebird's BIGINT: three after the undo, none after the upgrade.
        QTest::newRow("one step below") << QStringLiteral("ver.1.15.0")
                                        << QStringList{QStringLiteral(
                                               "ALTER PROCEDURE STR_GET_ZAI_ID (S_ID INTEGER, E_ID INTEGER) RETURNS (MAXID INTEGER) AS "
                                               "BEGIN MAXID = 0; SUSPEND; END")}
                                        << QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON "
                                                          "F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = "
                                                          "'STR_GET_ZAI_ID' AND F.RDB$FIELD_TYPE <> 16")
                                        << 0;
        // Dropping the index makes the count 0. The step that restores it is followed by one more,
        // so the run also has to pass through a step with nothing to do.
        QTest::newRow("two steps below") << QStringLiteral("ver.1.14.0")
                                         << QStringList{QStringLiteral("DROP INDEX DENPYO_SYUKKO_DENPYO_GROUP_ID")}
                                         << QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                                           "'DENPYO_SYUKKO_DENPYO_GROUP_ID'")
                                         << 1;
    }
    void stepsAboveTheRecordedLevelRun()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, undo);
        QFETCH(QString, check);
        QFETCH(int, expected);
        TestDb db;
        auto conn = db.connect();
        // The starting point has to be the current level, or the steps would be due for another
        // reason.
        QCOMPARE(level(*conn), SchemaUpgrade::currentLevel());
        for (const QString& statement : undo)
            QVERIFY_DB(conn->executeImmediate(statement));
        // If the undo had no effect, the check after the upgrade would pass without proving
        // anything.
        QVERIFY(scalar(*conn, check).toInt() != expected);
        QVERIFY_DB(setLevel(*conn, levelBefore(qPrintable(step))));
        QVERIFY(level(*conn) < SchemaUpgrade::currentLevel());

        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        QVERIFY(lookup.DB_UPDATE());
        record(lookup);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(scalar(*conn, check).toInt(), expected);
        QCOMPARE(level(*conn), SchemaUpgrade::currentLevel());
    }

    // A database at the current level is taken as it is: the steps' probes do not run, so a change
    // made behind the upgrade's back stays as it is.
    void currentLevelRunsNoStep()
    {
        TestDb db;
        auto conn = db.connect();
        // The level is deliberately left alone; the next test drops the same index without a
        // recorded level and gets it back.
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("DROP INDEX DENPYO_SYUKKO_DENPYO_GROUP_ID")));
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        listen(lookup);
        // Having nothing to do counts as success.
        QVERIFY(lookup.DB_UPDATE());
        QCOMPARE(lookup.statementLog(), QStringList());
        QCOMPARE(notices, QStringList());
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'DENPYO_SYUKKO_DENPYO_GROUP_ID'")).toInt(), 0);
    }

    // A database from before the level was recorded probes every step and is then recorded.
    void unrecordedDatabaseProbesAndIsRecorded()
    {
        TestDb db;
        auto conn = db.connect();
        // Without the generator there is no level to read, which is how a database from before it
        // looks.
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("DROP GENERATOR GEN_SCHEMA_LEVEL")));
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("DROP INDEX DENPYO_SYUKKO_DENPYO_GROUP_ID")));
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        QVERIFY(lookup.DB_UPDATE());
        // Only the missing index is repaired; the other probes find their work in place. The
        // generator comes last, after all steps have succeeded.
        QCOMPARE(lookup.statementLog(),
                 (QStringList{QStringLiteral("CREATE INDEX DENPYO_SYUKKO_DENPYO_GROUP_ID ON T_DENPYO (SYUKKO_DENPYO_GROUP_ID);"),
                              QStringLiteral("CREATE GENERATOR GEN_SCHEMA_LEVEL;")}));
        // The log shows only the creation of the generator, so its value is checked separately.
        QCOMPARE(level(*conn), SchemaUpgrade::currentLevel());
    }

    // Stops the upgrade in the middle of a step, checks what is left behind, then removes the
    // obstacle and lets the same module finish.
    void failingStepStopsAndTheNextRunContinues()
    {
        TestDb db(TestDb::Kind::Base);
        auto conn = db.connect();
        // A view on the old column keeps it from being dropped.
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("CREATE VIEW V_KOJI_FLG AS SELECT KOJI_FLG FROM T_KOJI")));
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        listen(lookup);
        QVERIFY(!lookup.DB_UPDATE());
        record(lookup);
        QCOMPARE(errors, QStringList{QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (5)")});
        // The failed step must not leave its transaction open.
        QVERIFY(!conn->inTransaction());
        // A stopped run records no level: the next connection runs the steps again.
        QVERIFY(!lookup.SQL_CHECK(QStringLiteral("SELECT GEN_ID(GEN_SCHEMA_LEVEL, 0) FROM RDB$DATABASE")));
        // Earlier steps stay; later ones did not run.
        QVERIFY(lookup.SQL_CHECK(QStringLiteral("SELECT JYUTYU_KUBUN_ID FROM T_KOJI")));
        // This column belongs to a step before the failing one, whereas T_K_NAME below comes from
        // a later one.
        QVERIFY(lookup.SQL_CHECK(QStringLiteral("SELECT H_DENSAI_FLG FROM T_KESSAI_KUBUN")));
        QVERIFY(!lookup.SQL_CHECK(QStringLiteral("SELECT * FROM T_K_NAME")));

        // The first run's sentence has to go, so that the check below speaks for the second run
        // alone.
        errors.clear();
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("DROP VIEW V_KOJI_FLG")));
        QVERIFY(lookup.DB_UPDATE());
        record(lookup);
        QVERIFY(errors.isEmpty());
        // The step resumes at its own unfinished actions (the mapping again, then the drop), not from scratch.
        QVERIFY(lookup.statementLog().contains(QStringLiteral("ALTER TABLE T_KOJI  DROP KOJI_FLG;")));
        // The log is searched for the exact text, double spaces included. If the wording of a
        // statement changes in the upgrade, it has to change here too, or these negative checks no
        // longer test anything.
        QVERIFY(!lookup.statementLog().contains(QStringLiteral("ALTER TABLE T_KOJI  ADD JYUTYU_KUBUN_ID VARCHAR(5);")));
        QVERIFY(!lookup.statementLog().contains(QStringLiteral("ALTER TABLE T_KEIYAKU ADD TAX_RITSU DOUBLE PRECISION;")));
        QVERIFY(!lookup.SQL_CHECK(QStringLiteral("SELECT KOJI_FLG FROM T_KOJI")));
        // The run went on past the repaired step to the later ones.
        QVERIFY(lookup.SQL_CHECK(QStringLiteral("SELECT * FROM T_K_FOLDER")));
    }

    // A probe that the database rejects has to stop the upgrade with a message instead of being
    // taken for "nothing to do".
    void passwordStepFailureIsReported()
    {
        TestDb db(TestDb::Kind::Base);
        auto conn = db.connect();
        // A company table without its start-up password column cannot be probed.
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("ALTER TABLE T_KAISYA DROP L_PASSWORD")));
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        listen(lookup);
        QVERIFY(!lookup.DB_UPDATE());
        record(lookup);
        QCOMPARE(errors, QStringList{QStringLiteral("ver.1.12.0 T_KAISYA 更新エラー")});
        // Every earlier step ran, the account passwords' included.
        QVERIFY(lookup.SQL_CHECK(QStringLiteral("SELECT K_FOLDER_ID FROM T_KOJI")));
        // The account column was widened before the company table failed, and it stays so.
        QCOMPARE(lookup.FIELD_SIZE(QStringLiteral("SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID IS NULL")), 200);
        // The account statement is the last one logged, so nothing was written after the failed
        // probe.
        QCOMPARE(lookup.statementLog().last(), QStringLiteral("ALTER TABLE T_ACCOUNT ALTER PASS_WORD TYPE VARCHAR(100);"));
    }

    // The missing column makes the step run its script, and the rows already present make the
    // script fail.
    void rejectedScriptStatementFailsTheStep()
    {
        TestDb db;
        auto conn = db.connect();
        // The kind rows already exist without their column: the script's inserts collide on the key.
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("ALTER TABLE T_NYUKIN_KUBUN DROP DENSAI_FLG")));
        // Lowering the level makes the step due; the dropped column makes its probe find work.
        QVERIFY_DB(setLevel(*conn, levelBefore("ver.1.4.0")));
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        listen(lookup);
        QVERIFY(!lookup.DB_UPDATE());
        record(lookup);
        QCOMPARE(errors, QStringList{QStringLiteral("ver.1.4.0 T_NYUKIN_KUBUN 更新エラー (2)")});
    }

    // Regression: older versions stored 髙 as its IBM extension code 0xFBFC; every LIKE on the
    // column then failed for the whole table. The upgrade rewrites such text once.
    void textInRefusedCodesIsRewrittenOnce()
    {
        TestDb db;
        auto conn = db.connect();
        // The generator is the marker that the texts were already rewritten. Both it and the level
        // must be taken back, or the rewriting would not happen.
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("DROP GENERATOR GEN_TEXT_CODES")));
        QVERIFY_DB(setLevel(*conn, levelBefore("ver.1.13.0")));
        // A table the upgrade does not know: the columns come from the system tables.
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("CREATE TABLE T_EXTRA (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(4), NOTE VARCHAR(10))")));
        // The bytes are bound as they are and cast to OCTETS, so that no character conversion
        // replaces or refuses the old codes on the way in.
        auto raw = [&](const QString& sqlText, const QByteArray& bytes) {
            Query q(*conn, sqlText);
            q.setParam(QStringLiteral("B"), bytes);
            q.exec();
        };
        const auto octets = [](const char* h) { return QByteArray::fromHex(h); };
        // 髙橋 (IBM code), 山﨑 (IBM code), a plain name, and 88FC (嵩… with trail byte 0xFC) that stays.
        QVERIFY_DB(raw(QStringLiteral("UPDATE T_GYOSYA SET GYOSYA_NAME = CAST(:B AS VARCHAR(200) CHARACTER SET OCTETS) WHERE GYOSYA_ID = '0000000000'"),
                       octets("FBFC8BB4")));
        QVERIFY_DB(raw(QStringLiteral("INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES (CAST(:B AS VARCHAR(200) CHARACTER SET OCTETS), 1)"), octets("8E52FAB1")));
        // In 88FC the second byte equals the end of the IBM code, so a rewrite has to go character
        // by character and not search for single bytes.
        QVERIFY_DB(raw(QStringLiteral("INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES (CAST(:B AS VARCHAR(200) CHARACTER SET OCTETS), 2)"), octets("88FC")));
        QVERIFY_DB(raw(QStringLiteral("INSERT INTO T_EXTRA (ID, CODE, NOTE) VALUES (1, CAST(:B AS VARCHAR(8) CHARACTER SET OCTETS), 'a')"), octets("FBFC")));
        // 41 is a plain A and F040 lies in the user-defined range, so one text holds a character
        // to keep and one to replace.
        QVERIFY_DB(raw(QStringLiteral("INSERT INTO T_EXTRA (ID, CODE, NOTE) VALUES (2, 'b', CAST(:B AS VARCHAR(20) CHARACTER SET OCTETS))"), octets("41F040")));
        // Counts the rows whose column contains the part. The percent signs of the pattern are not
        // followed by a digit, so arg() leaves them alone.
        auto like = [&](const QString& table, const QString& column, const QString& part) {
            Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LIKE '%' || CAST(:P AS VARCHAR(10)) || '%'").arg(table, column));
            q.setParam(QStringLiteral("P"), part);
            q.open();
            q.next();
            return q.value(0).toInt();
        };
        // Shows the fault before the upgrade: one bad text makes the search fail, even though 橋
        // itself is stored in a valid code.
        QVERIFY_THROWS_EXCEPTION(DbError, like(QStringLiteral("T_GYOSYA"), QStringLiteral("GYOSYA_NAME"), QStringLiteral("橋")));

        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        listen(lookup);
        QVERIFY(lookup.DB_UPDATE());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(notices, (QStringList{"busy", "done"}));
        // Reduces each logged UPDATE to its second to fourth words, so "UPDATE T_EXTRA SET CODE
        // ..." becomes "T_EXTRA SET CODE".
        QStringList rewritten;
        for (const QString& line : lookup.statementLog())
            if (line.startsWith(QLatin1String("UPDATE ")))
                rewritten << line.section(QLatin1Char(' '), 1, 3);
        // The number is checked first because this message prints the whole log.
        QVERIFY2(rewritten.size() == 4, qPrintable(lookup.statementLog().join('\n')));
        // One statement for each affected column, ordered by table and column. The valid text in
        // T_K_NAME adds no second entry.
        QCOMPARE(rewritten, (QStringList{QStringLiteral("T_EXTRA SET CODE"), QStringLiteral("T_EXTRA SET NOTE"),
                                         QStringLiteral("T_GYOSYA SET GYOSYA_NAME"), QStringLiteral("T_K_NAME SET K_NAME")}));
        // The marker is created after the last rewrite, so a run that stops earlier leaves none
        // behind and the work is done again.
        QCOMPARE(lookup.statementLog().last(), QStringLiteral("CREATE GENERATOR GEN_TEXT_CODES;"));

        QVERIFY_DB(QCOMPARE(like(QStringLiteral("T_GYOSYA"), QStringLiteral("GYOSYA_NAME"), QStringLiteral("髙")), 1));
        QVERIFY_DB(QCOMPARE(like(QStringLiteral("T_GYOSYA"), QStringLiteral("GYOSYA_NAME"), QStringLiteral("橋")), 1));
        QVERIFY_DB(QCOMPARE(like(QStringLiteral("T_K_NAME"), QStringLiteral("K_NAME"), QStringLiteral("﨑")), 1));
        QVERIFY_DB(QCOMPARE(like(QStringLiteral("T_EXTRA"), QStringLiteral("CODE"), QStringLiteral("髙")), 1));
        // The other row holds a small a, which LIKE tells apart from A, so the count is 1.
        QVERIFY_DB(QCOMPARE(like(QStringLiteral("T_EXTRA"), QStringLiteral("NOTE"), QStringLiteral("A")), 1));
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT GYOSYA_NAME FROM T_GYOSYA WHERE GYOSYA_ID = '0000000000'")).toString(), QStringLiteral("髙橋"));
        // The bytes are compared as well, since the old and the new code can both read back as the
        // same character; FBFC must have become EEE0.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT CAST(GYOSYA_NAME AS VARCHAR(200) CHARACTER SET OCTETS) FROM T_GYOSYA WHERE GYOSYA_ID = '0000000000'"))
                     .toByteArray().toHex(), QByteArray("eee08bb4"));
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT K_NAME FROM T_K_NAME WHERE SORT_ID = 1")).toString(), QStringLiteral("山﨑"));
        // The valid two-byte code must come through the rewrite unchanged.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT CAST(K_NAME AS VARCHAR(200) CHARACTER SET OCTETS) FROM T_K_NAME WHERE SORT_ID = 2"))
                     .toByteArray().toHex(), QByteArray("88fc"));
        // A user-defined character has no code at all: the customary substitute takes its place.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT NOTE FROM T_EXTRA WHERE ID = 2")).toString(), QStringLiteral("A〓"));

        // Once: the next connection finds the marker and reads nothing.
        notices.clear();
        QVERIFY(lookup.DB_UPDATE());
        QCOMPARE(lookup.statementLog(), QStringList());
        QCOMPARE(notices, QStringList());
    }

    // A single statement and a script each answer false while a transaction is open on the
    // connection, instead of writing inside work that belongs to someone else.
    void refusedWhileATransactionIsOpen()
    {
        TestDb db;
        auto conn = db.connect();
        TDM_db_lookup lookup;
        lookup.setConnection(conn.get());
        listen(lookup);
        // Nothing ends this transaction before the two calls, so both meet it open.
        auto tx = conn->startTransaction(13);
        QVERIFY(!lookup.SQL_EXEC(QStringLiteral("UPDATE T_KAISYA SET TAX_RITSU = 10")));
        QVERIFY(!lookup.SQL_SCRIPT({QStringLiteral("UPDATE T_KAISYA SET TAX_RITSU = 10;")}));
        // The refusal comes before any writing is announced, so no busy period begins that would
        // need an end.
        QVERIFY(notices.isEmpty());
    }
};

VELNA_TEST_GUILESS_MAIN(tst_SchemaUpgrade)
#include "tst_schemaupgrade.moc"
