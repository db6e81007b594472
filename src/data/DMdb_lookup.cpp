/*
 * Holds the master tables in memory and runs the statements of the schema upgrade, both on the
 * connection given to setConnection. Master_Open reads two tables at once and leaves the others to
 * their first use. The upgrade starts at DB_UPDATE, whose steps probe and write through the SQL_
 * methods; each write method uses a transaction of its own and turns a database error into false.
 * WriteScope joins the writes of one run into a single busy period. A connection must be set
 * before any probe or write.
 */
#include "DMdb_lookup.h"

#include "SchemaUpgrade.h"

#include <platform/DbCredentials.h>
#include <sql/Sjis0208.h>
#include <sql/SqlScript.h>

#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QThread>

#include <QMap>

#include <functional>
#include <optional>

TDM_db_lookup* DM_db_lookup = nullptr;

Q_LOGGING_CATEGORY(lcUpgrade, "velna.upgrade", QtInfoMsg)

namespace {

// The semicolon belongs to script syntax and not to a statement sent to the engine. " ALTER TABLE
// X;; " becomes "ALTER TABLE X"; semicolons inside the text stay.
QString withoutTerminator(QString s)
{
    s = s.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

}  // namespace

// The datasets are made without a connection and cannot be read until setConnection supplies one.
// The order of the table below becomes the order of lookups_.
TDM_db_lookup::TDM_db_lookup(QObject* parent) : QObject(parent)
{
    // The name column is what refreshLookup compares with, so it has to stay equal to the member's
    // name.
    const struct {
        ClientDataSet** member;
        const char* name;
        const char* sql;
    } defs[] = {
        {&CDS_T_KAISYA, "CDS_T_KAISYA", "SELECT * FROM T_KAISYA"},
        {&CDS_T_NYUKIN_KUBUN, "CDS_T_NYUKIN_KUBUN", "SELECT * FROM T_NYUKIN_KUBUN ORDER BY N_KUBUN_CD"},
        {&CDS_T_TAX, "CDS_T_TAX", "SELECT * FROM T_TAX ORDER BY TAX_ID"},
        {&CDS_T_KAMOKU, "CDS_T_KAMOKU", "SELECT * FROM T_KAMOKU ORDER BY KAMOKU_ID"},
        {&CDS_T_HOJO_KAMOKU, "CDS_T_HOJO_KAMOKU", "SELECT * FROM T_HOJO_KAMOKU ORDER BY HOJO_KAMOKU_ID"},
        {&CDS_T_ZAISHITSU, "CDS_T_ZAISHITSU", "SELECT * FROM T_ZAISHITSU ORDER BY ZAI_ID"},
        {&CDS_T_SHIKI, "CDS_T_SHIKI", "SELECT * FROM T_SHIKI ORDER BY SHIKI_ID"},
        {&CDS_T_ACCOUNT, "CDS_T_ACCOUNT", "SELECT * FROM T_ACCOUNT ORDER BY ACCOUNT_ID"},
        {&CDS_T_ACTION, "CDS_T_ACTION", "SELECT * FROM T_ACTION ORDER BY SORT_ID"},
        {&CDS_T_TYUMONSYA_KUBUN, "CDS_T_TYUMONSYA_KUBUN", "SELECT * FROM T_TYUMONSYA_KUBUN"},
        {&CDS_T_KOJI_KUBUN, "CDS_T_KOJI_KUBUN", "SELECT * FROM T_KOJI_KUBUN ORDER BY KOJI_KUBUN_ID1"},
        {&CDS_T_G_SYOZOKU, "CDS_T_G_SYOZOKU", "SELECT * FROM T_G_SYOZOKU ORDER BY SYOZOKU_ID"},
        {&CDS_T_C_SYOZOKU, "CDS_T_C_SYOZOKU", "SELECT * FROM T_C_SYOZOKU ORDER BY SYOZOKU_ID"},
        {&CDS_T_GYOSYA, "CDS_T_GYOSYA", "SELECT * FROM T_GYOSYA ORDER BY GYOSYA_ID"},
        {&CDS_T_NOHINSAKI, "CDS_T_NOHINSAKI", "SELECT * FROM T_NOHINSAKI ORDER BY NOHINSAKI_ID"},
        {&CDS_T_CUSTMOR, "CDS_T_CUSTMOR", "SELECT * FROM T_CUSTMOR ORDER BY CUST_ID"},
        {&CDS_T_KOJI, "CDS_T_KOJI", "SELECT * FROM T_KOJI ORDER BY KOJI_ID"},
        {&CDS_T_KOSYU, "CDS_T_KOSYU", "SELECT * FROM T_KOSYU ORDER BY KOSYU_ID"},
        {&CDS_T_KEIYAKU_KUBUN, "CDS_T_KEIYAKU_KUBUN", "SELECT * FROM T_KEIYAKU_KUBUN ORDER BY K_KUBUN_CD"},
        {&CDS_T_KESSAI_KUBUN, "CDS_T_KESSAI_KUBUN", "SELECT * FROM T_KESSAI_KUBUN ORDER BY KES_KUBUN_CD"},
        {&CDS_T_JYUTYU_KUBUN, "CDS_T_JYUTYU_KUBUN", "SELECT * FROM T_JYUTYU_KUBUN"},
        {&CDS_T_K_FOLDER, "CDS_T_K_FOLDER", "SELECT * FROM T_K_FOLDER ORDER BY K_FOLDER_ID"},
    };
    // The member pointers have no value before this loop; a new lookup needs its row in the table
    // above or its pointer stays unset.
    for (const auto& d : defs) {
        auto* ds = new ClientDataSet(nullptr, this);
        ds->setObjectName(QString::fromLatin1(d.name));
        ds->setCommandText(QString::fromLatin1(d.sql));
        *d.member = ds;
        lookups_.push_back(ds);
    }
}

TDM_db_lookup::~TDM_db_lookup() = default;

// Scopes nest: DB_UPDATE holds the outer one while each write method adds its own, so the depth is
// 2 during such a write.
TDM_db_lookup::WriteScope::WriteScope(TDM_db_lookup& db) : db_(db)
{
    ++db_.writeDepth_;
}

// Inner scopes only lower the depth. When the outermost ends, also through an exception, the
// finish is signalled, but only if some begin() had signalled a start.
TDM_db_lookup::WriteScope::~WriteScope()
{
    if (--db_.writeDepth_ == 0 && db_.writing_) {
        db_.writing_ = false;
        emit db_.upgradeWriting(false);
    }
}

// Later calls within the same period find writing_ set and send nothing, so the screens get one
// start for many statements.
void TDM_db_lookup::WriteScope::begin() const
{
    if (!db_.writing_) {
        db_.writing_ = true;
        emit db_.upgradeWriting(true);
    }
}

// The lookups are closed while they still have their old connection, and the query bound to it is
// dropped before conn_ changes. A null conn is accepted and leaves SQLQ_TMP empty, so no method
// that uses the query may be called then.
void TDM_db_lookup::setConnection(sql::Connection* conn)
{
    Master_Close();
    SQLQ_TMP.reset();
    conn_ = conn;
    for (ClientDataSet* ds : lookups_)
        ds->setConnection(conn);
    if (conn_)
        SQLQ_TMP = std::make_unique<sql::Query>(*conn_);
}

// Starts from a closed state, so it can be called again. If one of the two required tables fails,
// the loop stops there and the lookups after it are neither opened nor set to open on first use.
bool TDM_db_lookup::Master_Open()
{
    Master_Close();
    // The start reads the company record and the accounts; every other lookup is read when a screen
    // first asks it for anything.
    for (ClientDataSet* ds : lookups_) {
        if (ds != CDS_T_KAISYA && ds != CDS_T_ACCOUNT) {
            ds->openOnFirstUse();
            continue;
        }
        try {
            ds->open();
        } catch (const std::exception& e) {
            qWarning().noquote() << "lookup" << ds->objectName() << "did not open:" << e.what();
            return false;
        }
    }
    return true;
}

void TDM_db_lookup::Master_Close()
{
    for (ClientDataSet* ds : lookups_)
        ds->close();
}

// The pending test comes first, so a lookup waiting for its first use is passed over before
// anything else is asked of it. Closed ones stay closed.
void TDM_db_lookup::Master_Refresh()
{
    // One still waiting for its first use reads the current rows then anyway.
    for (ClientDataSet* ds : lookups_)
        if (!ds->isOpenPending() && ds->isActive())
            ds->refresh();
}

// A name that matches no lookup does nothing and raises no error.
void TDM_db_lookup::refreshLookup(const QString& name)
{
    for (ClientDataSet* ds : lookups_)
        if (ds->objectName() == name && !ds->isOpenPending() && ds->isActive())
            ds->refresh();
}

// Tells whether the database accepts the statement; no row is looked at. Any database error means
// false, so the reason is not passed on. The close in the handler leaves the shared query ready
// for the next probe.
bool TDM_db_lookup::SQL_CHECK(const QString& sqlText)
{
    try {
        SQLQ_TMP->close();
        SQLQ_TMP->setSql(sqlText);
        SQLQ_TMP->open();
        SQLQ_TMP->close();
        return true;
    } catch (const sql::DbError&) {
        SQLQ_TMP->close();
        return false;
    }
}

// True when there is at least one row, whatever it contains. A SELECT COUNT(*) would therefore be
// true even for a count of 0.
bool TDM_db_lookup::SQL_EXISTS(const QString& sqlText)
{
    SQLQ_TMP->close();
    SQLQ_TMP->setSql(sqlText);
    SQLQ_TMP->open();
    const bool found = SQLQ_TMP->next();
    SQLQ_TMP->close();
    return found;
}

// The size comes from the column description, so no row has to be found. It counts bytes: a
// VARCHAR(20) in SJIS_0208, with up to two bytes a character, gives 40. A result without columns
// gives -1.
int TDM_db_lookup::FIELD_SIZE(const QString& sqlText)
{
    SQLQ_TMP->close();
    SQLQ_TMP->setSql(sqlText);
    SQLQ_TMP->open();
    const int size = SQLQ_TMP->columnCount() > 0 ? SQLQ_TMP->column(0).byteLength : -1;
    SQLQ_TMP->close();
    return size;
}

// Runs one statement in its own transaction and commits it before returning, so a later step can
// build on the change. It refuses to run while the connection is already in a transaction.
bool TDM_db_lookup::SQL_EXEC(const QString& sqlText)
{
    if (conn_->inTransaction())
        return false;
    const WriteScope writing(*this);
    writing.begin();
    // Logged before it runs, so a statement that fails is in the log too.
    log_ << sqlText;
    try {
        auto tx = conn_->startTransaction(4);
        SQLQ_TMP->close();
        SQLQ_TMP->setSql(withoutTerminator(sqlText));
        SQLQ_TMP->exec(tx.get());
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema upgrade statement failed:" << e.message();
        return false;
    }
}

// The caller's lines need their own terminators, since they are joined by line breaks alone and
// the script is cut into statements at the terminators.
bool TDM_db_lookup::SQL_SCRIPT(const QStringList& lines)
{
    if (conn_->inTransaction())
        return false;
    const WriteScope writing(*this);
    writing.begin();
    // The head lines keep the script's traditional shape; in process they select nothing new, and
    // the password is not written anywhere.
    QStringList script{QStringLiteral("SET NAMES SJIS_0208;"),
                       QStringLiteral("CONNECT \"%1\" USER \"%2\";").arg(conn_->params().database, DbCredentials::user())};
    script << lines << QStringLiteral("COMMIT;") << QStringLiteral("EXIT;");
    // Only the caller's lines are logged, not the added head and tail.
    log_ << lines;
    try {
        sql::ScriptRunner runner(*conn_, 4);
        runner.run(script.join(QLatin1Char('\n')));
        return true;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema upgrade script failed at" << e.operation() << ":" << e.message();
        return false;
    }
}

// All statements share one transaction, and the commit is reached only if none of them failed. An
// empty list succeeds.
bool TDM_db_lookup::SQL_BATCH(const QList<BatchStatement>& statements)
{
    if (conn_->inTransaction())
        return false;
    const WriteScope writing(*this);
    writing.begin();
    try {
        auto tx = conn_->startTransaction(4);
        // A query of its own leaves SQLQ_TMP free for the probes.
        sql::Query q(*conn_);
        for (const BatchStatement& s : statements) {
            log_ << s.sql;
            q.setSql(s.sql);
            // Parameters of the statement before must not carry over into one that names different
            // ones.
            q.clearParams();
            for (auto it = s.params.begin(); it != s.params.end(); ++it)
                q.setParam(it.key(), it.value());
            q.exec(tx.get());
        }
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema upgrade batch failed:" << e.message();
        return false;
    }
}

// Returns false so that a step can record its message and stop in a single return statement.
bool TDM_db_lookup::fail(const QString& message)
{
    qWarning().noquote() << "schema upgrade stopped:" << message;
    upgradeError_ = message;
    return false;
}

// Log and error are cleared before the connection is tested. Without a connection the result is
// false while upgradeError stays empty, so the caller has to go by the return value.
bool TDM_db_lookup::DB_UPDATE()
{
    log_.clear();
    upgradeError_.clear();
    if (!conn_ || !conn_->isConnected())
        return false;
    // One busy period for the whole run, begun by its first write: an up-to-date database shows none.
    const WriteScope writing(*this);
    return SchemaUpgrade(*this).run();
}

// First lists the text columns, then handles them one by one, each in its own transaction: select
// candidate rows as bytes, pick those that really hold refused codes, write them back repaired.
// Columns finished before a failure stay repaired, and a repeated run finds only what is left.
bool TDM_db_lookup::REPAIR_TEXT_CODES()
{
    if (conn_->inTransaction())
        return false;
    // Text columns of the user tables, from the system tables, so that later tables are covered too.
    // VARCHAR only: the tables have no CHAR columns, and the engine pads a CHAR cast to bytes.
    struct TextColumn {
        QString name;
        int bytes;
    };
    QMap<QString, QList<TextColumn>> tables;
    try {
        // Views and computed columns are left out because they cannot be written. TRIM removes the
        // blanks that pad names in the system tables, and the length is in bytes, as the casts
        // below need it.
        sql::Query q(*conn_, QStringLiteral(
            "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_LENGTH "
            "FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND F.RDB$COMPUTED_BLR IS NULL "
            "AND F.RDB$FIELD_TYPE = 37 AND CS.RDB$CHARACTER_SET_NAME = 'SJIS_0208' "
            "ORDER BY 1, RF.RDB$FIELD_POSITION"));
        q.open();
        while (q.next())
            tables[q.value(0).toString()] << TextColumn{q.value(1).toString(), q.value(2).toInt()};
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "text code repair: reading the columns failed:" << e.message();
        return false;
    }

    const WriteScope writing(*this);
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        for (const TextColumn& c : t.value()) {
            // The candidates hold a byte 0xF0-0xFC somewhere (as a lead byte it is refused; as a trail
            // byte it is harmless, which the exact check below tells apart). Read as bytes, untouched.
            const QString raw = QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET OCTETS)").arg(c.name).arg(c.bytes);
            QStringList any;
            // Gives thirteen conditions, from X'f0' to X'fc', later joined by OR.
            for (int b = 0xF0; b <= 0xFC; ++b)
                any << QStringLiteral("POSITION(X'%1' IN %2) > 0").arg(b, 2, 16).arg(raw);
            const QString select = QStringLiteral("SELECT RDB$DB_KEY, %1 FROM %2 WHERE %3").arg(raw, t.key(), any.join(QStringLiteral(" OR ")));
            const QString update = QStringLiteral("UPDATE %1 SET %2 = CAST(:V AS VARCHAR(%3) CHARACTER SET OCTETS) WHERE RDB$DB_KEY = :K")
                                       .arg(t.key(), c.name).arg(c.bytes);
            try {
                // Reading and writing share this transaction because RDB$DB_KEY is only sure to
                // point to the same row within it.
                auto tx = conn_->startTransaction(4);
                sql::Query read(*conn_, select);
                read.open(tx.get());
                // The rows are collected and the cursor is closed before the first update, so the
                // reading never meets rows changed here.
                QList<std::pair<QByteArray, QByteArray>> rows;
                int substituted = 0;
                while (read.next()) {
                    const QByteArray stored = read.value(1).toByteArray();
                    if (!sql::sjis0208::holdsRefusedCodes(stored))
                        continue;
                    int subs = 0;
                    rows << std::pair{read.value(0).toByteArray(), sql::sjis0208::repair(stored, &subs)};
                    substituted += subs;
                }
                read.close();
                // Nothing to repair: no busy notice is sent and nothing is logged for this column.
                if (rows.isEmpty())
                    continue;
                writing.begin();
                log_ << update;
                sql::Query write(*conn_, update);
                int rewritten = 0;
                for (const auto& [key, bytes] : rows) {
                    write.setParam(QStringLiteral("K"), key);
                    write.setParam(QStringLiteral("V"), bytes);
                    try {
                        rewritten += int(write.exec(tx.get()));
                    } catch (const sql::DbError& e) {
                        // The rewritten text equals a key that exists already: that row stays as it was.
                        if (e.kind() != sql::DbError::Kind::KeyViolation)
                            throw;
                        qCWarning(lcUpgrade).noquote() << "text code repair:" << t.key() << c.name << "row kept, its new value is taken:" << e.message();
                    }
                }
                // Rows kept because of a key violation do not stop the commit of the others.
                tx->commit();
                qCInfo(lcUpgrade).noquote() << "text code repair:" << t.key() << c.name << rewritten << "value(s) rewritten,"
                                            << substituted << "character(s) without a code replaced by 〓";
            } catch (const sql::DbError& e) {
                qWarning().noquote() << "text code repair failed on" << t.key() << c.name << ":" << e.message();
                return false;
            }
        }
    }
    return true;
}
