/*
 * Brings an older database up to the schema this program expects, through an ordered list of steps
 * that alter tables, add rows, create procedures and build indexes. run() compares the level
 * stored in a database generator with the number of steps, applies those past it in order and
 * stores the new level once all have succeeded. Each step asks the database what is already there
 * before it changes anything, so a database without a recorded level can go through the whole
 * list. The reads in this code share the one query object db_.SQLQ_TMP, which therefore has to be
 * closed before the next statement text is set. A failure goes to db_.fail with a message naming
 * the version and the object, and ends the run.
 */
#include "SchemaUpgrade.h"

#include "Rounding.h"

#include <QDebug>

#include <algorithm>

namespace {

using BatchStatement = TDM_db_lookup::BatchStatement;

// Import column map rows: id, column, caption, kind, import length (0 = none), import allowed.
struct ColumnRow {
    // Primary key of T_COLUMN, so it must be unique over all rows, including the two kept outside
    // the array. Its thousands also decide the table: tableOfColumn derives TABLE_NAME from it, so
    // a new row has to take a number in the range of its table.
    int id;
    // Pasted between single quotes into the INSERT, like caption and kind; a quote character in
    // any of the three would break the statement.
    const char* name;
    const char* caption;
    const char* kind;
    // Twice the declared character count where both can be seen here: JIGYOSYA_NO is VARCHAR(14)
    // and has 28. The number columns and the date column have 0, which is stored as NULL.
    int length;
    // False leaves IN_FLG NULL, as for the two short-name columns 1030 and 2040; OUT_FLG is set
    // for every row regardless.
    bool in;
};

// The rows importColumns writes when it creates T_COLUMN. They go in one by one under their own
// key, so their order here does not matter, which is why 3050 can stand at the end. A row added
// here reaches only databases that do not have the table yet; existing ones need a step of their
// own, as 1220 and 2260 got.
const ColumnRow kColumns_SchemaUpgrade[] = {
    {1010, "CUST_CD", "CodeNo", "文字列", 10, true},
    {1020, "CUST_NAME", "顧客名", "文字列", 400, true},
    {1025, "KEISYO", "敬称", "文字列", 20, true},
    {1030, "CUST_NAME_S", "顧客名（略称）", "文字列", 40, false},
    {1040, "CUST_NAME_KANA", "顧客名（ふりがな）", "文字列", 400, true},
    {1050, "SYOZOKU_ID", "顧客区分", "文字列", 10, true},
    {1060, "YUBIN", "郵便番号", "文字列", 16, true},
    {1070, "ADDRESS1", "都道府県", "文字列", 16, true},
    {1080, "ADDRESS2", "市区町村", "文字列", 60, true},
    {1090, "ADDRESS3", "町域", "文字列", 80, true},
    {1100, "ADDRESS4", "番地", "文字列", 120, true},
    {1110, "ADDRESS5", "ビル名等", "文字列", 120, true},
    {1120, "TEL", "TEL", "文字列", 26, true},
    {1130, "FAX", "FAX", "文字列", 26, true},
    {1140, "MAIL", "E-mail", "文字列", 100, true},
    {1150, "SHIMEBI", "締め日", "文字列", 8, true},
    {1160, "NYUKIN_TSUKI", "入金月", "文字列", 20, true},
    {1170, "NYUKINBI", "入金日", "文字列", 8, true},
    {1180, "NYUKIN_HOU", "入金方法", "文字列", 40, true},
    {1190, "TAX_HASU", "消費税端数処理", "文字列", 16, true},
    {1200, "KAISHI_ZANDAKA", "開始残高", "数値", 0, true},
    {1210, "CUST_BIKOU", "備考", "文字列", 4000, true},
    {2010, "GYOSYA_CD", "CodeNo", "文字列", 10, true},
    {2020, "GYOSYA_NAME", "仕入先名", "文字列", 200, true},
    {2030, "KEISYO", "敬称", "文字列", 20, true},
    {2040, "GYOSYA_NAME_S", "仕入先名（略称）", "文字列", 40, false},
    {2050, "GYOSYA_NAME_KANA", "仕入先名（ふりがな）", "文字列", 200, true},
    {2060, "SYOZOKU_ID", "仕入先区分", "文字列", 10, true},
    {2070, "YUBIN", "郵便番号", "文字列", 16, true},
    {2080, "ADDRESS1", "都道府県", "文字列", 16, true},
    {2090, "ADDRESS2", "市区町村", "文字列", 60, true},
    {2100, "ADDRESS3", "町域", "文字列", 80, true},
    {2110, "ADDRESS4", "番地", "文字列", 120, true},
    {2120, "ADDRESS5", "ビル名等", "文字列", 120, true},
    {2130, "TEL", "TEL", "文字列", 26, true},
    {2140, "FAX", "FAX", "文字列", 26, true},
    {2150, "MAIL", "E-mail", "文字列", 100, true},
    {2160, "KUBUN", "掛け区分", "文字列", 20, true},
    {2170, "KAISHI_ZANDAKA", "開始残高", "数値", 0, true},
    {2180, "SHIMEBI", "締め日", "文字列", 8, true},
    {2190, "KESSAI_TSUKI", "支払月", "文字列", 20, true},
    {2200, "KESSAIBI", "支払日", "文字列", 8, true},
    {2210, "TANKA_TAX_KUBUN", "消費税区分", "文字列", 8, true},
    {2220, "TAX_HASU", "端数処理", "文字列", 16, true},
    {2230, "GYOSYA_BIKOU", "備考", "文字列", 4000, true},
    {2240, "NIPPO_FLG", "日報で原価を入力するか", "文字列", 4, true},
    {2250, "NIPPO_TANKA1", "基本単価", "数値", 0, true},
    {3010, "GYOSYA_CD", "CodeNo", "文字列", 10, true},
    {3020, "GYOSYA_NAME", "氏名", "文字列", 200, true},
    {3030, "GYOSYA_NAME_KANA", "氏名（ふりがな）", "文字列", 200, true},
    {3040, "SYOZOKU_ID", "区分", "文字列", 10, true},
    {3060, "YUBIN", "郵便番号", "文字列", 16, true},
    {3070, "ADDRESS1", "都道府県", "文字列", 16, true},
    {3080, "ADDRESS2", "市区町村", "文字列", 60, true},
    {3090, "ADDRESS3", "町域", "文字列", 80, true},
    {3100, "ADDRESS4", "番地", "文字列", 120, true},
    {3110, "ADDRESS5", "ビル名等", "文字列", 120, true},
    {3120, "TEL", "TEL", "文字列", 26, true},
    {3130, "FAX", "FAX", "文字列", 26, true},
    {3140, "MAIL", "E-mail", "文字列", 100, true},
    {3160, "SHIMEBI", "給与締め日", "文字列", 8, true},
    {3170, "KESSAI_TSUKI", "支給月", "文字列", 20, true},
    {3180, "KESSAIBI", "支給日", "文字列", 8, true},
    {3190, "GYOSYA_BIKOU", "備考", "文字列", 4000, true},
    {3200, "NIPPO_TANKA1", "基本単価", "数値", 0, true},
    {3050, "BIRTH", "生年月日", "日付", 0, true},
};
// Kept out of the array because the ver.1.7.0 step has already filled T_COLUMN on many levels of
// database; registrationNumbersAndFolders adds these two one at a time, each after its own probe,
// together with the JIGYOSYA_NO columns they describe.
const ColumnRow kColumn1220{1220, "JIGYOSYA_NO", "登録番号", "文字列", 28, true};
const ColumnRow kColumn2260{2260, "JIGYOSYA_NO", "登録番号", "文字列", 28, true};

// The id range alone picks the table: 1220 gives 顧客, 2260 gives 仕入先, and 3000 or more gives 社員.
QString tableOfColumn(int id)
{
    return id < 2000 ? QStringLiteral("顧客") : id < 3000 ? QStringLiteral("仕入先") : QStringLiteral("社員");
}

// The row as one INSERT; every value is a constant of this file.
QString columnInsert(const ColumnRow& r)
{
    // The id fills %1 first, then one call fills %2 to %7 in a single pass, so a percent sign in a
    // caption could not be taken for a placeholder. The flag and the length arrive as finished
    // SQL, quotes included, because they may be the bare word NULL: row 1200 ends with
    // CSV_IMPORT_LENGTH NULL, row 1010 with 10.
    return QStringLiteral("INSERT INTO T_COLUMN (COL_ID, COL_NAME, COL_CAPTION, COL_KUBUN, IN_FLG, OUT_FLG, TABLE_NAME, "
                          "CSV_IMPORT_LENGTH, ZENKAI) VALUES (%1, '%2', '%3', '%4', %5, '●', '%6', %7, NULL);")
        .arg(r.id)
        .arg(QString::fromUtf8(r.name), QString::fromUtf8(r.caption), QString::fromUtf8(r.kind),
             r.in ? QStringLiteral("'●'") : QStringLiteral("NULL"), tableOfColumn(r.id),
             r.length ? QString::number(r.length) : QStringLiteral("NULL"));
}

// A procedure created empty and then given its body, as the upgrade scripts have always done.
QStringList procedureScript(const QString& name, const QString& header, const QString& body)
{
    // The terminator becomes ^ so that the semicolons inside the procedure body do not cut the
    // statement short; a body may therefore not contain ^ itself. It is set back to the semicolon
    // before the closing COMMIT. With AUTODDL off, that COMMIT is what makes the create and the
    // alter permanent. The same header goes into both statements, so the parameters of the empty
    // procedure and of the final one agree.
    return {QStringLiteral("COMMIT WORK;"),
            QStringLiteral("SET AUTODDL OFF;"),
            QStringLiteral("SET TERM ^ ;"),
            QStringLiteral("/* Stored procedures */"),
            QStringLiteral("CREATE PROCEDURE %1 %2 AS BEGIN EXIT; END ^").arg(name, header),
            QStringLiteral("ALTER PROCEDURE %1 %2 AS %3 ^").arg(name, header, body),
            QStringLiteral("SET TERM ; ^"),
            QStringLiteral("COMMIT WORK;"),
            QStringLiteral("SET AUTODDL ON;")};
}

// One table that gets a TAX_RITSU column in ver.1.1.0: amount and tax name the columns the rate is
// worked out from.
struct TaxTable {
    const char* table;
    const char* amount;
    const char* tax;
    // The columns that together identify one line. taxRates selects them first, in this order, and
    // names the UPDATE parameters after them; with a column left out, one UPDATE could hit several
    // lines.
    QStringList keys;
};

}  // namespace

// The position in this list is what the database remembers, not the version name: level 12 means
// the first twelve entries are done and the next to run is the one at index 12, ver.1.14.0. New
// steps therefore go at the end. Inserting, removing or swapping entries would make existing
// databases skip a step or repeat one. The names serve the log message only.
std::span<const SchemaUpgrade::Step> SchemaUpgrade::steps()
{
    // Static, because the returned span merely points at the array and has to stay valid after the
    // call.
    static const Step kSteps[] = {
        {"ver.1.1.0", &SchemaUpgrade::taxRates},
        {"ver.1.2.0", &SchemaUpgrade::longerTexts},
        {"ver.1.4.0", &SchemaUpgrade::electronicReceivables},
        {"ver.1.5.0", &SchemaUpgrade::orderKindsAndNames},
        {"ver.1.6.0", &SchemaUpgrade::deleteCommand},
        {"ver.1.7.0", &SchemaUpgrade::importColumns},
        {"ver.1.8.0", &SchemaUpgrade::purchaseTrendCommand},
        {"ver.1.9.0", &SchemaUpgrade::deletedProjectRows},
        {"ver.1.10.0", &SchemaUpgrade::contractListCommand},
        {"ver.1.11.0", &SchemaUpgrade::registrationNumbersAndFolders},
        {"ver.1.12.0", &SchemaUpgrade::passwordHashes},
        {"ver.1.13.0", &SchemaUpgrade::textCodes},
        {"ver.1.14.0", &SchemaUpgrade::issueReceiptIndex},
        {"ver.1.15.0", &SchemaUpgrade::memberRangeBounds},
        {"ver.1.16.0", &SchemaUpgrade::customerDateIndexes},
        {"ver.1.17.0", &SchemaUpgrade::costLineIndex},
        {"ver.1.18.0", &SchemaUpgrade::vendorDateIndexes},
    };
    return kSteps;
}

// Returns true when the database is at this program's level or above it; a database that a newer
// program has taken further is left alone. Otherwise the outstanding steps run in list order,
// since later ones build on earlier ones: ver.1.11.0 adds rows to the T_COLUMN table of ver.1.7.0.
bool SchemaUpgrade::run()
{
    const int current = currentLevel();
    const int level = recordedLevel();
    // Past this point level is below the number of steps, so the subspan offset stays inside the
    // list. The max keeps a negative level from turning into a huge unsigned offset.
    if (level >= current)
        return true;
    // A database from before the level was recorded says 0: every step probes.
    for (const Step& step : steps().subspan(size_t(std::max(level, 0)))) {
        // The level is not moved on a failure, so the next run starts again from the same first
        // step. The steps that had already succeeded are then repeated, which is why each has to
        // probe for its own result before it changes anything.
        if (!(this->*step.apply)()) {
            qWarning().noquote() << "schema upgrade stopped in the step of" << step.name;
            return false;
        }
    }
    // Written once at the end rather than after each step, so a recorded level implies that every
    // step up to it returned true.
    return recordLevel(current);
}

// The level equals the number of steps, 17 with the present list, so appending a step raises it
// without a second constant to maintain.
int SchemaUpgrade::currentLevel()
{
    return int(steps().size());
}

int SchemaUpgrade::recordedLevel()
{
    try {
        db_.SQLQ_TMP->close();
        // GEN_ID with an increment of 0 reads the generator without moving it. RDB$DATABASE serves
        // as a table of exactly one row.
        db_.SQLQ_TMP->setSql(QStringLiteral("SELECT GEN_ID(GEN_SCHEMA_LEVEL, 0) FROM RDB$DATABASE"));
        db_.SQLQ_TMP->open();
        const int level = db_.SQLQ_TMP->next() ? db_.SQLQ_TMP->value(0).toInt() : 0;
        db_.SQLQ_TMP->close();
        return level;
    } catch (const sql::DbError&) {
        // No level recorded yet.
        db_.SQLQ_TMP->close();
        // A generator that does not exist makes the query throw, so a database that never recorded
        // a level arrives here and counts as level 0.
        return 0;
    }
}

// Creates the generator on first use, then moves it to the given level. It returns true only if
// the generator already stood there or the database answers with exactly the wanted value
// afterwards.
bool SchemaUpgrade::recordLevel(int to)
{
    const QString msg = QStringLiteral("GEN_SCHEMA_LEVEL 更新エラー");
    const int found = probeExists(QStringLiteral("SELECT * FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_SCHEMA_LEVEL'"), msg);
    if (found < 0)
        return fail(msg);
    if (!found && !exec(QStringLiteral("CREATE GENERATOR GEN_SCHEMA_LEVEL;"), msg))
        return false;
    // Moved by the difference: the same on every engine version, unlike a restart value.
    const int stored = found ? recordedLevel() : 0;
    // Nothing to move; the generator is not touched.
    if (stored == to)
        return true;
    try {
        db_.SQLQ_TMP->close();
        // The CAST gives the parameter a type, which the database could not work out from its
        // place as a function argument. GEN_ID returns the value after the move, so one query both
        // sets and verifies: with 12 stored and 17 wanted the step is 5 and the answer must be 17.
        db_.SQLQ_TMP->setSql(QStringLiteral("SELECT GEN_ID(GEN_SCHEMA_LEVEL, CAST(:STEP AS BIGINT)) FROM RDB$DATABASE"));
        db_.SQLQ_TMP->setParam(QStringLiteral("STEP"), qint64(to - stored));
        db_.SQLQ_TMP->open();
        const bool moved = db_.SQLQ_TMP->next() && db_.SQLQ_TMP->value(0).toInt() == to;
        db_.SQLQ_TMP->close();
        // The query object is shared, so the parameter is removed on the failure path as well,
        // before the next user sets a different statement.
        db_.SQLQ_TMP->clearParams();
        return moved || fail(msg);
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema level not recorded:" << e.message();
        db_.SQLQ_TMP->close();
        db_.SQLQ_TMP->clearParams();
        return fail(msg);
    }
}

// Answers 1 for found, 0 for not found and -1 when the query itself failed. Callers must test for
// a negative value first: in a plain truth test -1 would pass for found, and the change would be
// skipped without a message. The error text goes to the log here; reporting the failure is left to
// the caller.
int SchemaUpgrade::probeExists(const QString& sqlText, const QString& /*message*/)
{
    try {
        return db_.SQL_EXISTS(sqlText) ? 1 : 0;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema upgrade probe failed:" << e.message();
        return -1;
    }
}

// The size of the column the query selects, or -1 when the query failed. The sizes that callers
// compare with are twice the VARCHAR length: 400 for VARCHAR(200), 4000 for VARCHAR(2000). The
// queries are written to match no row, as only the column's description is wanted.
int SchemaUpgrade::probeSize(const QString& sqlText, const QString& /*message*/)
{
    try {
        return db_.FIELD_SIZE(sqlText);
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema upgrade probe failed:" << e.message();
        return -1;
    }
}

// Runs one statement and reports message on failure, so that callers can chain several with && or
// || and stop at the first that fails.
bool SchemaUpgrade::exec(const QString& sqlText, const QString& message)
{
    return db_.SQL_EXEC(sqlText) || fail(message);
}

// As exec, for a list of statements in script form; it is also the way to run lines such as SET
// TERM and COMMIT WORK.
bool SchemaUpgrade::script(const QStringList& lines, const QString& message)
{
    return db_.SQL_SCRIPT(lines) || fail(message);
}

bool SchemaUpgrade::batch(const QList<BatchStatement>& statements, const QString& message)
{
    // An empty list counts as success without going to the database. taxRates relies on it for a
    // table that has no line to back-fill.
    return statements.isEmpty() || db_.SQL_BATCH(statements) || fail(message);
}

bool SchemaUpgrade::fail(const QString& message)
{
    return db_.fail(message);
}

// Adds a command to T_ACTION and a 不許可 row for each account to T_ACC_ACTION, then allows account
// 0000000000 everything. A command that is already there ends the call with true at once, so
// andThen runs only in the call that adds the command. An empty andThen is permitted.
bool SchemaUpgrade::newAction(const QString& id, const QString& name, int sortId, const QString& kubun, const QString& kinou,
                              const QString& bikou, const QString& ver, const std::function<bool()>& andThen)
{
    const QString msg = QStringLiteral("%1 T_ACTION 更新エラー").arg(ver);
    const int found = probeExists(QStringLiteral("SELECT * FROM T_ACTION WHERE ACTION_ID = '%1'").arg(id), msg);
    if (found < 0)
        return fail(msg);
    if (found)
        return true;
    QList<BatchStatement> b;
    // The command's own row is first in the batch and the account rows that refer to it by
    // ACTION_ID follow.
    b << BatchStatement{QStringLiteral("INSERT INTO T_ACTION (ACTION_ID, ACTION_NAME, SORT_ID, KUBUN, KINOU, BIKOU) "
                                       "VALUES (:ACTION_ID, :ACTION_NAME, :SORT_ID, :KUBUN, :KINOU, :BIKOU)"),
                        {{QStringLiteral("ACTION_ID"), id}, {QStringLiteral("ACTION_NAME"), name},
                         {QStringLiteral("SORT_ID"), sortId}, {QStringLiteral("KUBUN"), kubun},
                         {QStringLiteral("KINOU"), kinou}, {QStringLiteral("BIKOU"), bikou}}};
    try {
        db_.SQLQ_TMP->close();
        db_.SQLQ_TMP->setSql(QStringLiteral("SELECT * FROM T_ACCOUNT"));
        db_.SQLQ_TMP->open();
        // The accounts are read to the end and the query is closed before anything is written; the
        // loop only collects statements.
        while (db_.SQLQ_TMP->next())
            b << BatchStatement{QStringLiteral("INSERT INTO T_ACC_ACTION (ACCOUNT_ID, ACTION_ID, KYOKA) VALUES (:ACCOUNT_ID, :ACTION_ID, '不許可')"),
                                {{QStringLiteral("ACCOUNT_ID"), db_.SQLQ_TMP->value(QStringLiteral("ACCOUNT_ID"))},
                                 {QStringLiteral("ACTION_ID"), id}}};
        db_.SQLQ_TMP->close();
    } catch (const sql::DbError&) {
        db_.SQLQ_TMP->close();
        return fail(msg);
    }
    // The order matters: the batch has just given every account 不許可, and the UPDATE then turns the
    // rows of account 0000000000 to 許可. It names no ACTION_ID, so it covers all commands of that
    // account, not just the new one. andThen comes last and its result becomes the result of the
    // call.
    return batch(b, msg) &&
           exec(QStringLiteral("UPDATE T_ACC_ACTION SET KYOKA = '許可' WHERE ACCOUNT_ID = '0000000000';"), msg + QStringLiteral("(2)")) &&
           (!andThen || andThen());
}

// ver.1.1.0: a tax rate on every taxed line
bool SchemaUpgrade::taxRates()
{
    const TaxTable taxTables[] = {
        {"T_KOSYU_YOSAN", "YOSAN", "TAX", {"KOSYU_ID", "GYOSYA_ID", "KAMOKU_ID"}},
        {"T_KEIYAKU", "K_MONEY", "TAX", {"K_ID"}},
        {"T_S_MIDASHI", "S_SYOKEI", "S_TAX", {"SEIKYU_ID"}},
        {"T_DENPYO", "KINGAKU", "TAX", {"DENPYO_ID"}},
        {"T_KES_NEBIKI", "KESSAI", "TAX", {"KES_NEBIKI_ID"}},
    };
    // Each table is handled completely, column first and values second, before the next one is
    // looked at.
    for (const TaxTable& t : taxTables) {
        const QString table = QString::fromLatin1(t.table);
        const QString amount = QString::fromLatin1(t.amount);
        const QString tax = QString::fromLatin1(t.tax);
        // Selecting the column is the test for it: if the statement works, the table has its rate
        // column already and is passed over, so rates entered since are not overwritten.
        if (db_.SQL_CHECK(QStringLiteral("SELECT TAX_RITSU FROM ") + table))
            continue;
        const QString msg = QStringLiteral("ver.1.1.0 %1 更新エラー").arg(table);
        if (!exec(QStringLiteral("ALTER TABLE %1 ADD TAX_RITSU DOUBLE PRECISION;").arg(table), msg))
            return false;
        // Back-fill: the rate each stored line evidently used, to the whole percent.
        QList<BatchStatement> fills;
        try {
            db_.SQLQ_TMP->close();
            // The keys come first, then the amount at index nk and the tax at nk + 1. Lines with a
            // NULL or zero amount are left out because the amount is the divisor below; their
            // TAX_RITSU stays NULL.
            db_.SQLQ_TMP->setSql(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE TAX_RITSU IS NULL AND %2 IS NOT NULL AND %2 <> 0")
                                 .arg(t.keys.join(QStringLiteral(", ")), amount, tax, table));
            db_.SQLQ_TMP->open();
            QStringList where;
            // Both %1 are replaced by the same key, giving for example K_ID = :K_ID. The parameter
            // names therefore equal the column names, which the insert into b.params depends on.
            for (const QString& k : t.keys)
                where << QStringLiteral("%1 = :%1").arg(k);
            const QString update = QStringLiteral("UPDATE %1 SET TAX_RITSU = :TAX_RITSU WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
            const int nk = int(t.keys.size());
            while (db_.SQLQ_TMP->next()) {
                const Money a(db_.SQLQ_TMP->value(nk).toDouble());
                const QVariant tv = db_.SQLQ_TMP->value(nk + 1);
                // A missing tax counts as 0, so such a line gets the rate 0 rather than none.
                const Money x(tv.isValid() ? tv.toDouble() : 0.0);
                // The rate is held in percent, not as a fraction: a tax of 800 on an amount of
                // 10000 is 0.08, times 100, and is stored as 8. The rounding is needed because the
                // stored tax was itself rounded to whole money, so the quotient is seldom an exact
                // percentage.
                const Money rate = rounding::Roundoff(x.toLongDouble() / a.toLongDouble() * 100);
                BatchStatement b{update, {{QStringLiteral("TAX_RITSU"), rate.toDouble()}}};
                for (int i = 0; i < nk; ++i)
                    b.params.insert(t.keys.at(i), db_.SQLQ_TMP->value(i));
                fills << b;
            }
            db_.SQLQ_TMP->close();
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "schema upgrade back-fill read failed:" << e.message();
            db_.SQLQ_TMP->close();
            return fail(msg + QStringLiteral(" (2)"));
        }
        if (!batch(fills, msg + QStringLiteral(" (2)")))
            return false;
    }
    // Runs after the loop, once the lines carry rates of their own. The check is the other way
    // round here: a query that works means the column is still there and has to go.
    if (db_.SQL_CHECK(QStringLiteral("SELECT TAX_RITSU FROM T_TAX")) &&
        !exec(QStringLiteral("ALTER TABLE T_TAX DROP TAX_RITSU;"), QStringLiteral("ver.1.1.0 T_TAX 更新エラー")))
        return false;
    return true;
}

// ver.1.2.0 / 1.3.0: longer names and remarks
bool SchemaUpgrade::longerTexts()
{
    // probe selects no row and is used for the column's size alone; size is what it reports once
    // alter has run. The message also tells which of the two versions covered by this step the
    // change belongs to.
    const struct {
        const char* probe;
        int size;
        const char* alter;
        const char* message;
    } widen[] = {
        {"SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID IS NULL", 400, "ALTER TABLE T_KOJI ALTER KOJI_NAME_S TYPE VARCHAR(200);", "ver.1.2.0 T_KOJI 更新エラー"},
        {"SELECT KOJI_BIKOU FROM T_KOJI WHERE KOJI_ID IS NULL", 4000, "ALTER TABLE T_KOJI ALTER KOJI_BIKOU TYPE VARCHAR(2000);", "ver.1.3.0 T_KOJI 更新エラー"},
        {"SELECT CUST_BIKOU FROM T_CUSTMOR WHERE CUST_ID IS NULL", 4000, "ALTER TABLE T_CUSTMOR ALTER CUST_BIKOU TYPE VARCHAR(2000);", "ver.1.3.0 T_CUSTMOR 更新エラー"},
        {"SELECT GYOSYA_BIKOU FROM T_GYOSYA WHERE GYOSYA_ID IS NULL", 4000, "ALTER TABLE T_GYOSYA ALTER GYOSYA_BIKOU TYPE VARCHAR(2000);", "ver.1.3.0 T_GYOSYA 更新エラー"},
    };
    for (const auto& w : widen) {
        const QString msg = QString::fromUtf8(w.message);
        const int size = probeSize(QString::fromLatin1(w.probe), msg);
        if (size < 0)
            return fail(msg);
        // Any size other than the expected one triggers the ALTER, unlike passwordHashes, which
        // compares with less-than.
        if (size != w.size && !exec(QString::fromLatin1(w.alter), msg))
            return false;
    }
    return true;
}

// ver.1.4.0: electronic receivables
bool SchemaUpgrade::electronicReceivables()
{
    // The two new columns stand for the whole block: the new kinds are inserted only in the run
    // that adds the columns, because their INSERT names them.
    if (!db_.SQL_CHECK(QStringLiteral("SELECT H_DENSAI_FLG FROM T_KESSAI_KUBUN"))) {
        if (!exec(QStringLiteral("ALTER TABLE T_KESSAI_KUBUN ADD H_DENSAI_FLG VARCHAR(1), ADD J_DENSAI_FLG VARCHAR(1), "
                                 "ALTER H_DENSAI_FLG POSITION 7, ALTER J_DENSAI_FLG POSITION 8;"),
                  QStringLiteral("ver.1.4.0 T_KESSAI_KUBUN 更新エラー")))
            return false;
        const QString cols = QStringLiteral("(KES_KUBUN_ID, KES_KUBUN_CD, KES_KUBUN, NEBIKI_FLG, SHITE_FLG, MAWASHI_FLG, H_DENSAI_FLG, J_DENSAI_FLG, BIKOU)");
        // The two kinds differ in their flag: でんさい carries H_DENSAI_FLG, でんさい・譲渡 carries
        // J_DENSAI_FLG, and the other flags stay NULL.
        if (!script({QStringLiteral("INSERT INTO T_KESSAI_KUBUN %1 VALUES ('0000000010', '051', 'でんさい', NULL, NULL, NULL, '1', NULL, NULL);").arg(cols),
                     QStringLiteral("INSERT INTO T_KESSAI_KUBUN %1 VALUES ('0000000011', '052', 'でんさい・譲渡', NULL, NULL, NULL, NULL, '1', NULL);").arg(cols)},
                    QStringLiteral("ver.1.4.0 T_KESSAI_KUBUN 更新エラー (2)")))
            return false;
    }
    // The receipt kinds get a single flag column and a single new kind, checked independently of
    // the payment kinds above, so either half can be completed on its own.
    if (!db_.SQL_CHECK(QStringLiteral("SELECT DENSAI_FLG FROM T_NYUKIN_KUBUN"))) {
        if (!exec(QStringLiteral("ALTER TABLE T_NYUKIN_KUBUN ADD DENSAI_FLG VARCHAR(1), ALTER DENSAI_FLG POSITION 6;"),
                  QStringLiteral("ver.1.4.0 T_NYUKIN_KUBUN 更新エラー")))
            return false;
        if (!script({QStringLiteral("INSERT INTO T_NYUKIN_KUBUN (N_KUBUN_ID, N_KUBUN_CD, N_KUBUN, NEBIKI_FLG, UKETE_FLG, DENSAI_FLG, BIKOU) "
                                    "VALUES ('0000000010', '051', 'でんさい', NULL, NULL, '1', NULL);")},
                    QStringLiteral("ver.1.4.0 T_NYUKIN_KUBUN 更新エラー (2)")))
            return false;
    }
    const struct {
        const char* kinou;
        const char* update;
    } actionTitles[] = {
        {"債権管理表", "UPDATE T_ACTION SET KINOU = '債権管理表', BIKOU = '債権の顛末を入力します。' WHERE ACTION_ID = '010';"},
        {"債務管理表", "UPDATE T_ACTION SET KINOU = '債務管理表', BIKOU = '債務の一覧表を表示します。' WHERE ACTION_ID = '017';"},
    };
    // The probe looks for the new title and the UPDATE goes by ACTION_ID, so a command that
    // already carries its new title is left as it is, remark included.
    for (const auto& a : actionTitles) {
        const QString msg = QStringLiteral("ver.1.4.0 T_ACTION 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_ACTION WHERE KINOU = '%1'").arg(QString::fromUtf8(a.kinou)), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QString::fromUtf8(a.update), msg))
            return false;
    }
    return true;
}

// ver.1.5.0: demolition work kind, own company, order kinds, contract names
bool SchemaUpgrade::orderKindsAndNames()
{
    {
        const QString msg = QStringLiteral("ver.1.5.0 T_KOJI_KUBUN 更新エラー");
        // Each block of this step has its own probe, so one that is already done does not keep the
        // others from running.
        const int found = probeExists(QStringLiteral("SELECT * FROM T_KOJI_KUBUN WHERE KOJI_KUBUN_ID1 = '290'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QStringLiteral("INSERT INTO T_KOJI_KUBUN (KOJI_KUBUN_ID1, KOJI_KUBUN_ID2, KOJI_KUBUN_NAME1, KOJI_KUBUN_NAME2) "
                                           "VALUES ('290', '29', '解体', '解');"), msg))
            return false;
    }
    {
        const QString msg = QStringLiteral("ver.1.5.0 T_GYOSYA 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_GYOSYA WHERE GYOSYA_ID = '0000000000' AND SYAIN_FLG = '0'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QStringLiteral("UPDATE T_GYOSYA SET SYAIN_FLG = '0' WHERE GYOSYA_ID = '0000000000';"), msg))
            return false;
    }
    {
        // The step is keyed on its table; each later action is also re-run when its own change is
        // missing, so an interrupted run completes next time.
        const bool tableMissing = !db_.SQL_CHECK(QStringLiteral("SELECT * FROM T_JYUTYU_KUBUN"));
        if (tableMissing) {
            if (!exec(QStringLiteral("CREATE TABLE T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID VARCHAR(5) NOT NULL, JYUTYU_KUBUN_CD VARCHAR(5) NOT NULL, "
                                     "JYUTYU_KUBUN VARCHAR(40), CONSTRAINT PK_T_JYUTYU_KUBUN PRIMARY KEY (JYUTYU_KUBUN_ID), "
                                     "CONSTRAINT UQ_T_JYUTYU_KUBUN_CD UNIQUE (JYUTYU_KUBUN_CD));"),
                      QStringLiteral("ver.1.5.0 T_JYUTYU_KUBUN 更新エラー")))
                return false;
            if (!script({QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES ('0000000001', '1', '工事');"),
                         QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES ('0000000002', '2', 'メンテ');"),
                         QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES ('0000000003', '3', 'その他');")},
                        QStringLiteral("ver.1.5.0 T_JYUTYU_KUBUN 更新エラー (2)")))
                return false;
        }
        // The new column has to exist before the block below copies into it.
        if (!db_.SQL_CHECK(QStringLiteral("SELECT JYUTYU_KUBUN_ID FROM T_KOJI")) &&
            !exec(QStringLiteral("ALTER TABLE T_KOJI  ADD JYUTYU_KUBUN_ID VARCHAR(5);"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー")))
            return false;
        // The old KOJI_FLG column is itself the sign that the conversion is still due. It is
        // dropped last, after its three texts have been carried over: a run that stops halfway
        // still finds it and repeats the copying, whereas dropping it earlier would lose the
        // kinds.
        if (db_.SQL_CHECK(QStringLiteral("SELECT KOJI_FLG FROM T_KOJI"))) {
            if (!exec(QStringLiteral("UPDATE T_KOJI SET JYUTYU_KUBUN_ID = '0000000001' WHERE KOJI_FLG = '工事';"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (2)")) ||
                !exec(QStringLiteral("UPDATE T_KOJI SET JYUTYU_KUBUN_ID = '0000000002' WHERE KOJI_FLG = 'メンテ';"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (3)")) ||
                !exec(QStringLiteral("UPDATE T_KOJI SET JYUTYU_KUBUN_ID = '0000000003' WHERE KOJI_FLG = 'その他';"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (4)")) ||
                !exec(QStringLiteral("ALTER TABLE T_KOJI  DROP KOJI_FLG;"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (5)")))
                return false;
        }
        const QString msg = QStringLiteral("ver.1.5.0 STR_GET_JYUTYU_KUBUN_ID 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'STR_GET_JYUTYU_KUBUN_ID'"), msg);
        if (found < 0)
            return fail(msg);
        // The procedure returns the highest id in use, not the next free one, and NULL while the
        // table is empty. The folder ids of ver.1.11.0 work differently and draw from a generator.
        if (!found && !script(procedureScript(QStringLiteral("STR_GET_JYUTYU_KUBUN_ID"), QStringLiteral("RETURNS (MAXID INTEGER)"),
                                              QStringLiteral("BEGIN SELECT MAX(JYUTYU_KUBUN_ID) FROM T_JYUTYU_KUBUN INTO :MAXID; SUSPEND; END")),
                              msg))
            return false;
    }
    // The table is created empty; no names are filled in here.
    if (!db_.SQL_CHECK(QStringLiteral("SELECT * FROM T_K_NAME")) &&
        !exec(QStringLiteral("CREATE TABLE T_K_NAME (K_NAME VARCHAR(100) NOT NULL, SORT_ID DOUBLE PRECISION, "
                             "CONSTRAINT PK_T_K_NAME PRIMARY KEY (K_NAME));"),
              QStringLiteral("ver.1.5.0 T_K_NAME 更新エラー")))
        return false;
    return true;
}

// ver.1.6.0, 1.8.0, 1.10.0: new commands, "not allowed" for every account, all allowed for the hidden one
// Stock issues take their delivery date as slip date, once, together with the new command.
bool SchemaUpgrade::deleteCommand()
{
    // The slip dates are overwritten through andThen and not after the call, because newAction
    // returns early once command 058 exists. Run after every call, the UPDATE would replace slip
    // dates of issues changed since.
    if (!newAction(QStringLiteral("058"), QStringLiteral("A_DELETE"), 7045, QStringLiteral("保守・環境"), QStringLiteral("データの削除"),
                   QStringLiteral("過去のデータを削除します。"), QStringLiteral("ver.1.6.0"), [&] {
                       return exec(QStringLiteral("UPDATE T_DENPYO SET DENPYO_DATE = NOHIN_DATE WHERE NIPPO_FLG = '2';"),
                                   QStringLiteral("ver.1.6.0 T_DENPYO 更新エラー"));
                   }))
        return false;
    return true;
}

// ver.1.7.0: import column map and scratch table
bool SchemaUpgrade::importColumns()
{
    // The column map is filled only by the run that creates the table, so rows changed in an
    // existing T_COLUMN are kept.
    if (!db_.SQL_CHECK(QStringLiteral("SELECT * FROM T_COLUMN"))) {
        if (!exec(QStringLiteral("CREATE TABLE T_COLUMN (COL_ID SMALLINT NOT NULL, COL_NAME VARCHAR(30), COL_CAPTION VARCHAR(30), "
                                 "COL_KUBUN VARCHAR(10), IN_FLG VARCHAR(2), OUT_FLG VARCHAR(2), TABLE_NAME VARCHAR(10), "
                                 "CSV_IMPORT_LENGTH SMALLINT, ZENKAI VARCHAR(100), CONSTRAINT PK_T_COLUMN PRIMARY KEY (COL_ID));"),
                  QStringLiteral("ver.1.7.0 T_COLUMN 更新エラー")))
            return false;
        QStringList rows;
        for (const ColumnRow& r : kColumns_SchemaUpgrade)
            rows << columnInsert(r);
        if (!script(rows, QStringLiteral("ver.1.7.0 T_COLUMN 更新エラー (2)")))
            return false;
    }
    if (!db_.SQL_CHECK(QStringLiteral("SELECT * FROM T_TMP")) &&
        !exec(QStringLiteral("CREATE TABLE T_TMP (TMP_ID SMALLINT NOT NULL, CONSTRAINT PK_T_TMP PRIMARY KEY (TMP_ID));"),
              QStringLiteral("ver.1.7.0 T_TMP 更新エラー")))
        return false;
    return true;
}

// ver.1.8.0
bool SchemaUpgrade::purchaseTrendCommand()
{
    // No andThen: adding the command and its account rows is the whole step, as it is for
    // ver.1.10.0.
    if (!newAction(QStringLiteral("059"), QStringLiteral("A_SHIIRE_SUII"), 2060, QStringLiteral("仕入"), QStringLiteral("仕入推移表"),
                   QStringLiteral("仕入先別の仕入推移表を表示します。"), QStringLiteral("ver.1.8.0")))
        return false;
    return true;
}

// ver.1.9.0: the project that receives deleted projects' rows
bool SchemaUpgrade::deletedProjectRows()
{
    {
        const QString msg = QStringLiteral("ver.1.9.0 T_KOJI 更新エラー");
        // The project is created before the contract because the contract's KOJI_ID points to it.
        // Both use the id -000000001, whose minus sign sets it apart from ids made of digits only.
        const int found = probeExists(QStringLiteral("SELECT * FROM T_KOJI WHERE KOJI_ID = '-000000001'"), msg);
        if (found < 0)
            return fail(msg);
        // KOKI_E_Y and KOKI_E_M repeat the year and the month of KOKI_E, here 1950 and 12; whoever
        // changes the date has to change all three.
        if (!found && !exec(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, KOJI_NAME_S, KOKI_E, KOKI_E_Y, KOKI_E_M, KANSEI, HAIFU_FLG) "
                                           "VALUES ('-000000001', '-4', '削除', '削除', '1950-12-31', 1950, 12, '完成', '配賦');"), msg))
            return false;
    }
    {
        const QString msg = QStringLiteral("ver.1.9.0 T_KEIYAKU 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_KEIYAKU WHERE K_ID = '-000000001'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !script({QStringLiteral("INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME) VALUES ('-000000001', '-4', '-000000001', '削除');")}, msg))
            return false;
    }
    return true;
}

// ver.1.10.0
bool SchemaUpgrade::contractListCommand()
{
    if (!newAction(QStringLiteral("060"), QStringLiteral("A_M_UKEOI"), 1100, QStringLiteral("売上"), QStringLiteral("請負一覧表"),
                   QStringLiteral("請負一覧表を表示します。"), QStringLiteral("ver.1.10.0")))
        return false;
    return true;
}

// ver.1.11.0: registration numbers and project folders
bool SchemaUpgrade::registrationNumbersAndFolders()
{
    // Both tables need the column before the two T_COLUMN rows below offer it for import.
    if (!db_.SQL_CHECK(QStringLiteral("SELECT JIGYOSYA_NO FROM T_GYOSYA")) &&
        !exec(QStringLiteral("ALTER TABLE T_GYOSYA ADD JIGYOSYA_NO VARCHAR(14);"), QStringLiteral("ver.1.11.0 T_GYOSYA 更新エラー")))
        return false;
    if (!db_.SQL_CHECK(QStringLiteral("SELECT JIGYOSYA_NO FROM T_CUSTMOR")) &&
        !exec(QStringLiteral("ALTER TABLE T_CUSTMOR ADD JIGYOSYA_NO VARCHAR(14);"), QStringLiteral("ver.1.11.0 T_CUSTMOR 更新エラー")))
        return false;
    for (const ColumnRow* r : {&kColumn1220, &kColumn2260}) {
        const QString msg = QStringLiteral("ver.1.11.0 T_COLUMN 更新エラー");
        // Probed by key, one row at a time, since the table may already hold either of them and
        // COL_ID accepts no duplicate.
        const int found = probeExists(QStringLiteral("SELECT * FROM T_COLUMN WHERE COL_ID = %1").arg(r->id), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(columnInsert(*r), msg))
            return false;
    }
    if (!db_.SQL_CHECK(QStringLiteral("SELECT * FROM T_K_FOLDER"))) {
        if (!exec(QStringLiteral("CREATE TABLE T_K_FOLDER (K_FOLDER_ID VARCHAR(5) NOT NULL, K_FOLDER_CD VARCHAR(5) NOT NULL, "
                                 "LINK_ID VARCHAR(5), P_LINK_ID VARCHAR(5), NODE_LEVEL INTEGER, K_FOLDER_NAME VARCHAR(100), IMG INTEGER, "
                                 "CONSTRAINT PK_T_K_FOLDER PRIMARY KEY (K_FOLDER_ID));"),
                  QStringLiteral("ver.1.11.0 T_K_FOLDER 更新エラー")))
            return false;
        // The generator stands ahead of the procedure script, whose first line commits, so it
        // exists when the procedure body that names it is compiled. Each call of the procedure
        // advances it by 1 and returns the new number.
        QStringList lines{QStringLiteral("CREATE GENERATOR GEN_K_FOLDER_ID;")};
        lines << procedureScript(QStringLiteral("STR_GET_K_FOLDER_ID"), QStringLiteral("RETURNS (NEW_ID INTEGER)"),
                                 QStringLiteral("BEGIN NEW_ID = GEN_ID(GEN_K_FOLDER_ID, 1); SUSPEND; END"));
        if (!script(lines, QStringLiteral("ver.1.11.0 STR_GET_K_FOLDER_ID 更新エラー")))
            return false;
    }
    {
        const QString msg = QStringLiteral("ver.1.11.0 T_K_FOLDER 更新エラー");
        // The top folder has its own probe outside the block that creates the table, so a run
        // interrupted between the two still adds it later. It has no parent and stands at level 0.
        const int found = probeExists(QStringLiteral("SELECT * FROM T_K_FOLDER WHERE K_FOLDER_ID = '0000000000'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QStringLiteral("INSERT INTO T_K_FOLDER (K_FOLDER_ID, K_FOLDER_CD, LINK_ID, P_LINK_ID, NODE_LEVEL, K_FOLDER_NAME, IMG) "
                                           "VALUES ('0000000000', '0000000000', '0000000000', NULL, 0, '<すべて>', 5);"), msg))
            return false;
    }
    // Comes after the top folder exists, because every project there is gets assigned to it at
    // once. A project stored later gets no folder from this step.
    if (!db_.SQL_CHECK(QStringLiteral("SELECT K_FOLDER_ID FROM T_KOJI"))) {
        if (!exec(QStringLiteral("ALTER TABLE T_KOJI ADD K_FOLDER_ID VARCHAR(5);"), QStringLiteral("ver.1.11.0 T_KOJI 更新エラー")) ||
            !exec(QStringLiteral("UPDATE T_KOJI SET K_FOLDER_ID = '0000000000';"), QStringLiteral("ver.1.11.0 T_KOJI 更新エラー(2)")))
            return false;
    }
    return true;
}

// ver.1.12.0: room for password hashes (a salted hash replaces the password kept in clear)
bool SchemaUpgrade::passwordHashes()
{
    // The conditions match no row, so the probes read the size of the columns and not their
    // contents. T_KAISYA is probed with 1 = 0, which needs no key column.
    const struct {
        const char* probe;
        const char* alter;
        const char* message;
    } passwords[] = {
        {"SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID IS NULL", "ALTER TABLE T_ACCOUNT ALTER PASS_WORD TYPE VARCHAR(100);",
         "ver.1.12.0 T_ACCOUNT 更新エラー"},
        {"SELECT L_PASSWORD FROM T_KAISYA WHERE 1 = 0", "ALTER TABLE T_KAISYA ALTER L_PASSWORD TYPE VARCHAR(100);",
         "ver.1.12.0 T_KAISYA 更新エラー"},
    };
    for (const auto& p : passwords) {
        const QString msg = QString::fromUtf8(p.message);
        const int size = probeSize(QString::fromLatin1(p.probe), msg);
        // 200 is the size reported for VARCHAR(100), two for each character.
        if (size < 0)
            return fail(msg);
        // Only ever widened: a column someone made wider stays as it is.
        if (size < 200 && !exec(QString::fromLatin1(p.alter), msg))
            return false;
    }
    return true;
}

// ver.1.13.0: text in codes the engine can compare. Older versions wrote IBM extension
// codes (髙 as 0xFBFC), which make every LIKE on their column fail; the marker keeps it to once.
bool SchemaUpgrade::textCodes()
{
    {
        const QString msg = QStringLiteral("ver.1.13.0 文字コード 更新エラー");
        // The generator GEN_TEXT_CODES is used purely as a marker: its existence is what counts
        // and its value is not read here. It keeps the repair from running twice even when the
        // schema level is missing and every step is gone through again.
        const int found = probeExists(QStringLiteral("SELECT * FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_TEXT_CODES'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found) {
            // The marker is created after the repair has succeeded. The other way round, a failed
            // repair would look finished and not be tried again.
            if (!db_.REPAIR_TEXT_CODES())
                return fail(msg);
            if (!exec(QStringLiteral("CREATE GENERATOR GEN_TEXT_CODES;"), msg))
                return false;
        }
    }
    return true;
}

// ver.1.14.0: an issue slip finds its receipt line by the receipt's SYUKKO_DENPYO_GROUP_ID; without
// an index every issue line read the whole line table.
bool SchemaUpgrade::issueReceiptIndex()
{
    const QString msg = QStringLiteral("ver.1.14.0 T_DENPYO 更新エラー");
    // An index cannot be tested by selecting from it as a column can, so the system table of
    // indexes is asked by name.
    const int found = probeExists(
        QStringLiteral("SELECT * FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'DENPYO_SYUKKO_DENPYO_GROUP_ID'"), msg);
    if (found < 0)
        return fail(msg);
    if (!found && !exec(QStringLiteral("CREATE INDEX DENPYO_SYUKKO_DENPYO_GROUP_ID ON T_DENPYO (SYUKKO_DENPYO_GROUP_ID);"), msg))
        return false;
    return true;
}

// ver.1.15.0: member numbers up to 99999, as the company screen takes them. The member number
// becomes INTEGER, and the member-range id procedures take their bounds as BIGINT: a member number
// above 21474 puts the block's bounds past the 32-bit range, and every new id of such a company failed.
bool SchemaUpgrade::memberRangeBounds()
{
    {
        const QString msg = QStringLiteral("ver.1.15.0 T_KAISYA 更新エラー");
        // SMALLINT is field type 7.
        const int small = probeExists(
            QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE RF.RDB$RELATION_NAME = 'T_KAISYA' AND RF.RDB$FIELD_NAME = 'MEMBER_ID' AND F.RDB$FIELD_TYPE = 7"),
            msg);
        if (small < 0)
            return fail(msg);
        if (small && !exec(QStringLiteral("ALTER TABLE T_KAISYA ALTER MEMBER_ID TYPE INTEGER;"), msg))
            return false;
    }
    const struct {
        const char* procedure;
        const char* table;
        const char* key;
    } procedures[] = {
        {"STR_GET_HOJO_KAMOKU_ID", "T_HOJO_KAMOKU", "HOJO_KAMOKU_ID"},
        {"STR_GET_SAIMOKU_ID", "T_SAIMOKU", "SAIMOKU_ID"},
        {"STR_GET_HIN_ID", "T_HINMEI", "HIN_ID"},
        {"STR_GET_ZAI_ID", "T_ZAISHITSU", "ZAI_ID"},
        {"STR_GET_BIKOU_ID", "T_BIKOU", "BIKOU_ID"},
    };
    for (const auto& p : procedures) {
        const QString name = QString::fromLatin1(p.procedure);
        const QString msg = QStringLiteral("ver.1.15.0 %1 更新エラー").arg(name);
        // Both bounds and the answer are BIGINT (field type 16) once the step has run.
        const int found = probeExists(
            QStringLiteral("SELECT * FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                           "WHERE P.RDB$PROCEDURE_NAME = '%1' AND F.RDB$FIELD_TYPE <> 16")
                .arg(name),
            msg);
        if (found < 0)
            return fail(msg);
        if (!found)
            continue;
        // The keys are text, so the CASE passes on only those made entirely of digits and turns
        // the others into NULL; a key such as -000000001 would otherwise reach the CAST. NULL
        // fails the BETWEEN and drops out. The result is the highest number between S_ID and E_ID,
        // both included, or NULL when there is none, and comparing as numbers avoids the pitfalls
        // of text order.
        const QString body =
            QStringLiteral("BEGIN SELECT MAX(V) FROM (SELECT CAST(CASE WHEN %2 SIMILAR TO '[0-9]+' THEN %2 END AS BIGINT) AS V "
                           "FROM %1) WHERE V BETWEEN :S_ID AND :E_ID INTO :MAXID; SUSPEND; END")
                .arg(QString::fromLatin1(p.table), QString::fromLatin1(p.key));
        // The procedures exist already, so there is an ALTER without the empty CREATE of
        // procedureScript. The script lines around it do the same job as there: another terminator
        // for the body and an explicit commit.
        if (!script({QStringLiteral("COMMIT WORK;"), QStringLiteral("SET AUTODDL OFF;"), QStringLiteral("SET TERM ^ ;"),
                     QStringLiteral("ALTER PROCEDURE %1 (S_ID BIGINT, E_ID BIGINT) RETURNS (MAXID BIGINT) AS %2 ^").arg(name, body),
                     QStringLiteral("SET TERM ; ^"), QStringLiteral("COMMIT WORK;"), QStringLiteral("SET AUTODDL ON;")},
                    msg))
            return false;
    }
    return true;
}

// Creates each index that is missing; msg names the version.
bool SchemaUpgrade::newIndexes(const char* version, std::initializer_list<std::pair<const char*, const char*>> indexes)
{
    for (const auto& [name, create] : indexes) {
        const QString msg = QStringLiteral("%1 %2 更新エラー").arg(QString::fromLatin1(version), QString::fromLatin1(name));
        const int found = probeExists(
            QStringLiteral("SELECT * FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'").arg(QString::fromLatin1(name)), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QString::fromLatin1(create), msg))
            return false;
    }
    return true;
}

// ver.1.16.0: a customer's invoices and receipts of a period (the sales ledger, the balances carried
// in) are read by customer and date; without these indexes every ledger walked the whole period's
// rows of all customers. Not among the indexes the old-data deletion switches off.
bool SchemaUpgrade::customerDateIndexes()
{
    // The customer comes first because it is matched exactly, and the date second because it is a
    // range: the rows of one customer then lie together in date order. Invoices and receipts each
    // need an index, being in separate tables.
    return newIndexes("ver.1.16.0",
                      {{"S_MIDASHI_CUST_DATE", "CREATE INDEX S_MIDASHI_CUST_DATE ON T_S_MIDASHI (CUST_ID, SEIKYU_DATE);"},
                       {"N_MIDASHI_CUST_DATE", "CREATE INDEX N_MIDASHI_CUST_DATE ON T_N_MIDASHI (CUST_ID, NYUKIN_DATE);"}});
}

// ver.1.17.0: the cost engine reads every project's cost lines and payment discounts by project, month
// and account; walking these indexes gives them in that order, so the database groups them without
// sorting the whole range. The old-data deletion switches them off and rebuilds them with their
// tables' other indexes.
bool SchemaUpgrade::costLineIndex()
{
    // The column order is the grouping order, project, month, account, so it has to stay in step
    // with the query that is meant to use it. Both tables get the same three columns.
    return newIndexes("ver.1.17.0",
                      {{"DENPYO_KOJI_SYUKEI_KAMOKU",
                        "CREATE INDEX DENPYO_KOJI_SYUKEI_KAMOKU ON T_DENPYO (KOJI_ID, SYUKEI_DATE, KAMOKU_ID);"},
                       {"KES_NEBIKI_KOJI_SYUKEI_KAMOKU",
                        "CREATE INDEX KES_NEBIKI_KOJI_SYUKEI_KAMOKU ON T_KES_NEBIKI (KOJI_ID, SYUKEI_DATE, KAMOKU_ID);"}});
}

// ver.1.18.0: the payment schedule sums each vendor's purchases and payments up to its closing dates
// and its purchases of a month, vendor by vendor; these indexes let each vendor read only its own rows
// of the stretch, and the notes falling due in the period be found without reading every payment
// line. Not among the indexes the old-data deletion switches off.
bool SchemaUpgrade::vendorDateIndexes()
{
    // T_DENPYO gets two indexes because the vendor's rows are picked in two ways: by a date limit
    // through DENPYO_DATE, and by a whole month through DENPYO_Y and DENPYO_M. The index on
    // TEGATA_KIJITSU has no vendor in it, since notes falling due are looked up by their date
    // alone.
    return newIndexes("ver.1.18.0",
                      {{"DENPYO_GYOSYA_DATE", "CREATE INDEX DENPYO_GYOSYA_DATE ON T_DENPYO (GYOSYA_ID, DENPYO_DATE);"},
                       {"DENPYO_GYOSYA_Y_M", "CREATE INDEX DENPYO_GYOSYA_Y_M ON T_DENPYO (GYOSYA_ID, DENPYO_Y, DENPYO_M);"},
                       {"KES_MIDASHI_GYOSYA_DATE",
                        "CREATE INDEX KES_MIDASHI_GYOSYA_DATE ON T_KES_MIDASHI (GYOSYA_ID, KESSAI_DATE);"},
                       {"KES_SYU_TEGATA_KIJITSU", "CREATE INDEX KES_SYU_TEGATA_KIJITSU ON T_KES_SYU (TEGATA_KIJITSU);"}});
}
