// The shipped base schema: id procedures, named indexes, seed rows.
#include <TestDb.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

using namespace sql;

namespace {

// Checks a base database through SQL, reading Firebird's system tables for procedures, parameters
// and indexes and the ordinary tables for their contents. init() makes a new database and
// connection before each test function and each data row, so tests may delete rows or alter
// indexes without touching one another. scalar() and column() read only the first column of a
// result; scalar() answers an invalid QVariant when no row comes. The id tests empty a table, fill
// it with insertRow() and ask the procedure through callMaxId().
QVariant scalar(Connection& c, const QString& sqlText, const QVariantMap& params = {})
{
    Query q(c, sqlText);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// Trims each value because Firebird pads the names in its system tables with blanks, and
// contains() would not match a padded name. A null value becomes an empty string.
QStringList column(Connection& c, const QString& sqlText)
{
    Query q(c, sqlText);
    q.open();
    QStringList out;
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

}  // namespace

class tst_BaseSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Declared after db so that it is destroyed first: the connection has to close before its
    // database goes.
    std::unique_ptr<Connection> conn;

    // Inserts a row with the given key, filling every other required column with a harmless value.
    void insertRow(const QString& table, const QString& keyColumn, const QString& key)
    {
        // A column can be required, or have a default, either in the table or through its domain,
        // so both places are read. Columns with a default are left out of the INSERT, and the
        // database fills them.
        Query f(*conn, QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = :T AND COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) = 1 "
            "AND RF.RDB$DEFAULT_SOURCE IS NULL AND F.RDB$DEFAULT_SOURCE IS NULL"));
        f.setParam(QStringLiteral("T"), table);
        f.open();
        QStringList cols{keyColumn};
        QVariantList vals{key};
        while (f.next()) {
            const QString name = f.value(0).toString();
            // The key column is already first in the list, and naming a column twice would make
            // the INSERT fail.
            if (name == keyColumn)
                continue;
            // Firebird's type codes: 37 and 14 are VARCHAR and CHAR, 35 and 12 TIMESTAMP and DATE.
            // Every other type is given 0.
            const int type = f.value(1).toInt();
            cols << name;
            if (type == 37 || type == 14)  // text: unique per row, like the code columns
                vals << key;
            else if (type == 35 || type == 12)
                vals << QDate(2015, 1, 1);
            else
                vals << 0;
        }
        QStringList marks;
        // cols and vals grow together, so one index serves both; two columns give the marks
        // :P0,:P1. Table and column names stand in the statement itself because SQL parameters can
        // carry only values.
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral(":P%1").arg(i);
        Query ins(*conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')));
        for (int i = 0; i < vals.size(); ++i)
            ins.setParam(QStringLiteral("P%1").arg(i), vals.at(i));
        ins.exec();
    }

    // from and to are used only when range is true. An invalid result means the procedure returned
    // a row with a null MAXID, while the valid text "no row" marks a procedure that returned
    // nothing, so the caller can tell the two apart.
    QVariant callMaxId(const QString& proc, bool range, int from = 0, int to = 0)
    {
        Query q(*conn, range ? QStringLiteral("EXECUTE PROCEDURE %1 (:S_ID, :E_ID)").arg(proc)
                             : QStringLiteral("EXECUTE PROCEDURE %1").arg(proc));
        if (range) {
            q.setParam(QStringLiteral("S_ID"), from);
            q.setParam(QStringLiteral("E_ID"), to);
        }
        q.open();
        return q.next() ? q.value(QStringLiteral("MAXID")) : QVariant(QStringLiteral("no row"));
    }

private slots:
    // Qt Test calls this before each data row as well, so every procedure in idProcedures() meets
    // a database in its shipped state.
    void init()
    {
        db = std::make_unique<TestDb>(TestDb::Kind::Base);
        QVERIFY(db->isValid());
        QVERIFY_DB(conn = db->connect());
    }
    void cleanup()
    {
        // The connection is closed before its database is let go.
        conn.reset();
        db.reset();
    }

    void idProcedures_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("range");
        // The procedure name doubles as the name of the data row. The last argument tells whether
        // the procedure takes a first and last id; one without them is called with no parameters.
        auto row = [](const char* p, const char* t, const char* k, bool r) {
            QTest::newRow(p) << QString::fromLatin1(p) << QString::fromLatin1(t) << QString::fromLatin1(k) << r;
        };
        row("STR_GET_ACCOUNT_ID", "T_ACCOUNT", "ACCOUNT_ID", false);
        row("STR_GET_GYOSYA_ID", "T_GYOSYA", "GYOSYA_ID", false);
        row("STR_GET_CUST_ID", "T_CUSTMOR", "CUST_ID", false);
        row("STR_GET_KOJI_ID", "T_KOJI", "KOJI_ID", false);
        row("STR_GET_KOSYU_ID", "T_KOSYU", "KOSYU_ID", false);
        // This table and the next share the key column name SYOZOKU_ID, so the key cannot be
        // derived from the procedure name and is listed for each.
        row("STR_GET_C_SYOZOKU_ID", "T_C_SYOZOKU", "SYOZOKU_ID", false);
        row("STR_GET_G_SYOZOKU_ID", "T_G_SYOZOKU", "SYOZOKU_ID", false);
        row("STR_GET_K_KUBUN_ID", "T_KEIYAKU_KUBUN", "K_KUBUN_ID", false);
        row("STR_GET_HOJO_KAMOKU_ID", "T_HOJO_KAMOKU", "HOJO_KAMOKU_ID", true);
        row("STR_GET_SAIMOKU_ID", "T_SAIMOKU", "SAIMOKU_ID", true);
        row("STR_GET_HIN_ID", "T_HINMEI", "HIN_ID", true);
        row("STR_GET_SHIKI_ID", "T_SHIKI", "SHIKI_ID", false);
        row("STR_GET_S_HINMEI_ID", "T_S_HINMEI", "S_HINMEI_ID", false);
        row("STR_GET_ZAI_ID", "T_ZAISHITSU", "ZAI_ID", true);
        row("STR_GET_BIKOU_ID", "T_BIKOU", "BIKOU_ID", true);
        row("STR_GET_NOHINSAKI_ID", "T_NOHINSAKI", "NOHINSAKI_ID", false);
        row("STR_GET_K_ID", "T_KEIYAKU", "K_ID", false);
        row("STR_GET_N_KUBUN_ID", "T_NYUKIN_KUBUN", "N_KUBUN_ID", false);
    }
    void idProcedures()
    {
        QFETCH(QString, proc);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(bool, range);
        // The base ships rows in some of these tables, such as the three in T_KOJI, and they would
        // count toward the maximum.
        QVERIFY_DB(Query(*conn, QStringLiteral("DELETE FROM %1").arg(table)).exec());
        QVariant v;
        QVERIFY_DB(v = callMaxId(proc, range, 1, 2147483647));
        // An empty table must give a null MAXID, not 0. A missing row fails here too, since "no
        // row" is a valid value.
        QVERIFY2(!v.isValid(), qPrintable(proc + " on an empty table: " + v.toString()));

        // The ids are zero-padded text but are compared below as numbers. 3 and 12 fall within 1
        // to 100000, and 100007 in the next hundred thousand.
        QVERIFY_DB(insertRow(table, key, QStringLiteral("0000000003")));
        QVERIFY_DB(insertRow(table, key, QStringLiteral("0000000012")));
        QVERIFY_DB(insertRow(table, key, QStringLiteral("0000100007")));
        QVERIFY_DB(insertRow(table, key, QStringLiteral("-000000001")));  // reserved rows are not numbers
        if (range) {
            // The larger 100007 lies outside these bounds and must not be picked, so the answer is
            // 12.
            QCOMPARE(callMaxId(proc, true, 1, 100000).toInt(), 12);
            QCOMPARE(callMaxId(proc, true, 100001, 200000).toInt(), 100007);
            // Rows exist, but none between the bounds, and the answer is null just as for an empty
            // table.
            QVERIFY(!callMaxId(proc, true, 200001, 300000).isValid());
            QCOMPARE(callMaxId(proc, true, 0, 2147483647).toInt(), 100007);
        } else {
            QCOMPARE(callMaxId(proc, false).toInt(), 100007);
        }
    }

    void everyIdProcedureIsCovered()
    {
        // STARTING WITH takes the underscores literally, where LIKE would treat each as a wildcard
        // for one character.
        const QStringList procs = column(*conn, QStringLiteral(
            "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME STARTING WITH 'STR_GET_'"));
        // Without this an empty list would skip the loop below and the test would pass having
        // checked nothing.
        QVERIFY(!procs.isEmpty());
        // Created by the schema upgrade, not by the base.
        QVERIFY(!procs.contains(QStringLiteral("STR_GET_JYUTYU_KUBUN_ID")));
        QVERIFY(!procs.contains(QStringLiteral("STR_GET_K_FOLDER_ID")));
        for (const QString& p : procs) {
            // Parameter type 1 marks outputs. Exactly one of the two names has to be declared, so
            // a procedure with both would fail as well. The procedures are not run here.
            const QVariant outputs = scalar(*conn, QStringLiteral(
                "SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = :P "
                "AND RDB$PARAMETER_TYPE = 1 AND TRIM(RDB$PARAMETER_NAME) IN ('MAXID', 'NEW_ID')"), {{QStringLiteral("P"), p}});
            QVERIFY2(outputs.toInt() == 1, qPrintable(p + " answers neither MAXID nor NEW_ID"));
        }
    }

    // Indexes behind constraints are filtered out, as Firebird refuses to deactivate those. The IS
    // NOT NULL in the subquery matters: constraints such as NOT NULL have no index, and a single
    // null in the list would make NOT IN match no row at all.
    void namedIndexesCanBeSwitchedOff()
    {
        // Deletion of old data switches these off and on by name: they must be plain indexes.
        const QStringList names = column(*conn, QStringLiteral(
            "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "AND RDB$INDEX_NAME NOT IN (SELECT RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$INDEX_NAME IS NOT NULL)"));
        // An exact count, so adding or dropping a plain index in the base schema means changing
        // this number too.
        QCOMPARE(names.size(), 38);
        for (const QString& n : names) {
            // Index names cannot be parameters and go into the statement as they are. Switching an
            // index back on makes Firebird rebuild it, so both directions are exercised for each.
            QVERIFY_DB(conn->executeImmediate(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(n)));
            QVERIFY_DB(conn->executeImmediate(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(n)));
        }
    }

    void seedRows()
    {
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_KAISYA")).toInt(), 1);
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT WHERE ACCOUNT_ID = '0000000000'")).toInt(), 1);
        QCOMPARE(column(*conn, QStringLiteral("SELECT KOJI_ID FROM T_KOJI ORDER BY KOJI_ID")),
                 (QStringList{"0000000000", "0000000001", "0000000002"}));
        // Ordered by the same ids as the query above, so the names pair with them: 0000000000 is
        // 全工事共通, 0000000001 原価以外 and 0000000002 在庫.
        QCOMPARE(column(*conn, QStringLiteral("SELECT KOJI_NAME1 FROM T_KOJI ORDER BY KOJI_ID")),
                 (QStringList{"全工事共通", "原価以外", "在庫"}));
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_GYOSYA WHERE GYOSYA_ID = '0000000000'")).toInt(), 1);
        const QStringList accounts = column(*conn, QStringLiteral("SELECT KAMOKU_ID FROM T_KAMOKU"));
        // Only the presence of these four is required; the table may hold further accounts.
        for (const char* k : {"410", "420", "430", "450"})
            QVERIFY2(accounts.contains(QString::fromLatin1(k)), k);
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_LABEL")).toInt(), 1);
        // The hidden account holds a right for every command.
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT COUNT(*) FROM T_ACTION A WHERE NOT EXISTS (SELECT 1 FROM "
                                              "T_ACC_ACTION R WHERE R.ACTION_ID = A.ACTION_ID AND R.ACCOUNT_ID = '0000000000')"))
                     .toInt(),
                 0);
    }

    void postalCodes()
    {
        // A second database beside the one from init(). The connection is declared after it and is
        // therefore closed first.
        TestDb zip(TestDb::Kind::Zip);
        QVERIFY(zip.isValid());
        auto c = zip.connect();
        QVERIFY(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM T_ZIP")).toInt() >= 10);
        // No order is given, so any row may come back. Its code must be three digits, a hyphen and
        // four digits, as in 100-0005.
        const QString code = scalar(*c, QStringLiteral("SELECT FIRST 1 ZIPCODE FROM T_ZIP")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{3}-\\d{4}$")).match(code).hasMatch(), qPrintable(code));
        QVERIFY(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM T_ZIP WHERE TODOUHUKEN = '東京都'")).toInt() > 0);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_BaseSchema)
#include "tst_baseschema.moc"
