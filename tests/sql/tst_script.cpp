// Statement splitting and in-process script runs.
#include <TestDb.h>
#include <sql/Query.h>
#include <sql/SqlScript.h>

#include <QtTest>
#include <TestMain.h>

using namespace sql;

// Tests script handling from plain text up to the server. The first two tests are pure text work:
// named parameters become question marks with an ordered list of names, and a script is cut into
// statements that know their line. The last two hand scripts to a ScriptRunner on a live
// connection, and check what an error leaves in the database and when a run is refused. Each of
// those makes its own TestDb, so the tests share no state.
class tst_Script : public QObject {
    Q_OBJECT

private slots:
    void namedParams_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Names are reported in upper case (b_2 becomes B_2), while the text around them is kept
        // as written.
        QTest::newRow("plain") << "SELECT * FROM T WHERE A = :A AND B = :b_2" << "SELECT * FROM T WHERE A = ? AND B = ?"
                               << QStringList{"A", "B_2"};
        QTest::newRow("colon inside text stays") << "SELECT ':X' FROM T WHERE A = :A" << "SELECT ':X' FROM T WHERE A = ?"
                                                 << QStringList{"A"};
        QTest::newRow("doubled quote inside text") << "SELECT 'it''s :X' FROM T WHERE A=:A"
                                                   << "SELECT 'it''s :X' FROM T WHERE A=?" << QStringList{"A"};
        // The line comment ends at the line break, so :Y is skipped but the :A after it is found.
        QTest::newRow("comments") << "SELECT 1 /* :X */ FROM T -- :Y\nWHERE A = :A"
                                  << "SELECT 1 /* :X */ FROM T -- :Y\nWHERE A = ?" << QStringList{"A"};
        // One entry per question mark, repeats included, so the list matches the placeholders by
        // position.
        QTest::newRow("same name twice") << "WHERE A = :ID OR B = :ID" << "WHERE A = ? OR B = ?" << QStringList{"ID", "ID"};
        QTest::newRow("time literal colon") << "SELECT '12:30' FROM T" << "SELECT '12:30' FROM T" << QStringList{};
    }
    void namedParams()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        const ParsedSql p = parseNamedParams(sql);
        QCOMPARE(p.text, text);
        QCOMPARE(p.occurrences, names);
    }

    void split()
    {
        const QString script = QStringLiteral(
            "SET NAMES SJIS;\n"
            "-- a comment; with a semicolon\n"
            "INSERT INTO T VALUES ('a;b');\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P RETURNS (X INTEGER) AS\nBEGIN\n  X = 1;\n  SUSPEND;\nEND ^\n"
            "SET TERM ; ^\n"
            "/* block; comment */\n"
            "COMMIT WORK;\n");
        const QList<ScriptStatement> s = splitScript(script);
        // The two SET TERM lines only switch the terminator and yield no statement; SET NAMES,
        // INSERT, CREATE PROCEDURE and COMMIT remain.
        QCOMPARE(s.size(), 4);
        QCOMPARE(s.at(0).text, QStringLiteral("SET NAMES SJIS"));
        QCOMPARE(s.at(1).text, QStringLiteral("-- a comment; with a semicolon\nINSERT INTO T VALUES ('a;b')"));
        QVERIFY(s.at(2).text.startsWith(QStringLiteral("CREATE PROCEDURE P")));
        // While ^ is the terminator, semicolons in the body are ordinary text.
        QVERIFY(s.at(2).text.contains(QStringLiteral("X = 1;")));
        QCOMPARE(s.at(2).line, 5);
        // Only the end is compared, which leaves room for the block comment in front; its
        // semicolon must not split anything.
        QVERIFY(s.at(3).text.endsWith(QStringLiteral("COMMIT WORK")));
    }

    void runCommitsWhereItStandsAndStopsAtFirstError()
    {
        TestDb db;
        QVERIFY(db.isValid());
        auto conn = db.connect();
        ScriptRunner runner(*conn);
        // SET NAMES and CONNECT must not stop the run, which stays on conn. With AUTODDL OFF the
        // CREATE PROCEDURE is not committed by itself, so it shares a transaction with the inserts
        // after it.
        const QString script = QStringLiteral(
            "SET NAMES SJIS_0208;\n"
            "CONNECT \"x:y\" USER \"SYSDBA\" PASSWORD \"p\";\n"
            "CREATE TABLE T_S (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10));\n"
            "INSERT INTO T_S VALUES (1, '一');\n"
            "COMMIT WORK;\n"
            "SET AUTODDL OFF;\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P_S RETURNS (X INTEGER) AS BEGIN SELECT MAX(ID) FROM T_S INTO :X; SUSPEND; END ^\n"
            "SET TERM ; ^\n"
            "INSERT INTO T_S VALUES (2, '二');\n"
            "INSERT INTO T_S VALUES (1, '重複');\n"
            "INSERT INTO T_S VALUES (3, '三');\n");
        try {
            runner.run(script);
            QFAIL("the duplicate key was accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.operation(), QStringLiteral("script line 11"));
            QCOMPARE(e.kind(), DbError::Kind::KeyViolation);
        }
        QVERIFY(!conn->inTransaction());
        // Row 1 was committed by COMMIT WORK; the procedure and row 2 shared the failed transaction.
        Query q(*conn, QStringLiteral("SELECT LIST(ID) FROM T_S"));
        q.open();
        q.next();
        // LIST joins the IDs with commas, so "1,2" here would mean that row 2 had outlived the
        // error.
        QCOMPARE(q.value(0).toString(), QStringLiteral("1"));
        Query p(*conn, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'P_S'"));
        p.open();
        p.next();
        QCOMPARE(p.value(0).toInt(), 0);
    }

    // A script can hold its own COMMIT, which does not go together with a transaction the caller
    // still has open.
    void refusedWhileTransactionOpen()
    {
        TestDb db;
        auto conn = db.connect();
        auto tx = conn->startTransaction(1);
        ScriptRunner runner(*conn);
        QVERIFY_EXCEPTION_THROWN(runner.run(QStringLiteral("CREATE TABLE X (A INTEGER);")), SqlLogicError);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Script)
#include "tst_script.moc"
