// Main data module, the shell: connections, the datasets of every area, and the shared patterns of
// the save, delete and reservation routines. The areas' routines are in DMdb_m_company.cpp,
// DMdb_m_masters.cpp, DMdb_m_projects.cpp and DMdb_m_codes.cpp.
#include "DMdb_m.h"

#include "DMdb_lookup.h"
#include "PendingAttach.h"
#include "ValidationError.h"

#include <dataset/SaveBatch.h>
#include <platform/DateFormat.h>
#include <platform/ConnectionString.h>
#include <platform/DbCredentials.h>
#include <sql/SqlLog.h>

#include <QDate>
#include <QDebug>

TDM_db_m* DM_db_m = nullptr;

namespace {

// The id that stands for none. Reserved ids start at 1, so reserveRoutine can return this value
// for a failure.
const QString kNoId = QStringLiteral("0000000000");

// The client library's code for "no answer from the server" (isc_network_error): refused, unreachable,
// timed out. A missing file or a refused log-on carries other codes.
constexpr long kNetworkError = 335544721L;

}  // namespace

// Connections made from these parameters differ in the database alone. The character set is the
// one the stored text uses, and waitOnLocks makes a statement wait for another user's lock instead
// of failing at once.
sql::ConnectionParams TDM_db_m::connectionParams(const QString& database)
{
    sql::ConnectionParams p;
    p.database = database;
    p.user = DbCredentials::user();
    p.password = DbCredentials::password();
    p.role = QStringLiteral("RoleName");
    p.charset = QStringLiteral("SJIS_0208");
    p.waitOnLocks = true;
    return p;
}

// Returns false when the server took the connection and true when the embedded engine opened the
// file. Any other outcome is an exception, so the result says which engine is in use and not
// whether the call succeeded.
bool TDM_db_m::connectDatabase(sql::Connection& conn, const QString& path, const ServerSettings& server)
{
    conn.setParams(connectionParams(connectionString(path, server)));
    try {
        conn.connect();
        return false;
    } catch (const sql::DbError& e) {
        // The embedded engine is tried only when the settings point to this PC, Server is not
        // "True", and the error is the missing answer. A refused log-on or a missing file goes to
        // the caller, since opening the file another way would hide the real reason.
        if (server.Server == QLatin1String("True") || !isLocalServer(server) || !e.hasCode(kNetworkError))
            throw;
        qCInfo(lcSql).noquote() << "no database server answers on this PC; opening" << path
                                << "with the embedded engine:" << e.message();
    }
    // The bare path, without the server part of the connection string, selects the embedded
    // engine. If this attempt fails too, its error reaches the caller.
    conn.setParams(connectionParams(path));
    conn.connect();
    return true;
}

// The helper is made at the first call and used again by later ones. connectBusiness picks up its
// result.
void TDM_db_m::attachAhead(const QString& path, const ServerSettings& server)
{
    if (!ahead_)
        ahead_ = std::make_unique<PendingAttach>();
    ahead_->start(path, server);
}

// Takes over the connection started by attachAhead if there is one for this path; otherwise it
// connects here and now, with the errors of connectDatabase.
void TDM_db_m::connectBusiness(const QString& path, const ServerSettings& server)
{
    if (!ahead_ || !ahead_->takeInto(SQLC_DB, path))
        connectDatabase(SQLC_DB, path, server);
}

// Does nothing when no attach was ever started. The helper object itself stays for the next
// attachAhead.
void TDM_db_m::dropAttachAhead()
{
    if (ahead_)
        ahead_->discard();
}

// 123 becomes "0000000123". The fixed width makes ids sort as text in the order of their numbers;
// a number of more than ten digits is not cut.
QString TDM_db_m::formatId(qint64 n)
{
    return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
}

// WhereAll puts the values as read of all columns into the WHERE of an update, so a record that
// someone else changed in the meantime is no longer matched and not overwritten.
ClientDataSet* TDM_db_m::makeDataSet(const QString& sqlText)
{
    auto* ds = new ClientDataSet(&SQLC_DB, this);
    ds->setCommandText(sqlText);
    ds->setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
    return ds;
}

// Connects at first need, so a session that never uses postal codes opens no second database.
// attachZip, when set, takes the place of the plain connect and has to leave the connection open.
sql::Connection& TDM_db_m::zipConnection()
{
    if (!SQLC_ZIP.isConnected()) {
        if (attachZip)
            attachZip(SQLC_ZIP);
        else
            SQLC_ZIP.connect();
    }
    return SQLC_ZIP;
}

// Nothing connects or opens here: queries and datasets are only tied to their connection and given
// a text. The init calls at the end attach handlers to datasets and so must come after all of them
// exist.
TDM_db_m::TDM_db_m(QObject* parent)
    : QObject(parent),
      SQLQ_TMP(SQLC_DB),
      SQLQ_TMP2(SQLC_DB),
      SQLQ_DELETE(SQLC_DB),
      SQLQ_ACCOUNT_INSERT(SQLC_DB, QStringLiteral("INSERT INTO T_ACCOUNT (ACCOUNT_ID, ACCOUNT_CD) VALUES (:ACCOUNT_ID, :ACCOUNT_CD)")),
      SQLQ_GYOSYA_INSERT(SQLC_DB, QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD) VALUES (:GYOSYA_ID, :GYOSYA_CD)")),
      SQLQ_CUST_INSERT(SQLC_DB, QStringLiteral("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD) VALUES (:CUST_ID, :CUST_CD)")),
      SQLQ_SHIME_UPDATE(SQLC_DB),
      SQLQ_HIN_SERCH(SQLC_DB, QStringLiteral("SELECT * FROM T_HINMEI WHERE HIN_CD = :HIN_CD")),
      SQLQ_SAIMOKU_SERCH(SQLC_DB, QStringLiteral("SELECT * FROM T_SAIMOKU WHERE SAIMOKU_CD = :SAIMOKU_CD")),
      SQLQ_ZIP_DELETE(SQLC_ZIP, QStringLiteral("DELETE FROM T_ZIP")),
      SQLQ_ZIP_INSERT(SQLC_ZIP, QStringLiteral("INSERT INTO T_ZIP (ZIPCODE, TODOUHUKEN, SIKUTYOUSON, TYOUIKI) "
                                               "VALUES (:ZIPCODE, :TODOUHUKEN, :SIKUTYOUSON, :TYOUIKI)"))
{
    // Edit datasets: one record each, selected by their parameter, saved only as they were read.
    CDS_KAISYA = makeDataSet(QStringLiteral("SELECT * FROM T_KAISYA"));
    CDS_KAISYA->setUpdateTable(QStringLiteral("T_KAISYA"));
    // Holds many rows at once rather than one record, so it is given the key KOJI_KUBUN_ID1 to
    // tell them apart when saving.
    CDS_KOJI_KUBUN = makeDataSet(QStringLiteral("SELECT * FROM T_KOJI_KUBUN WHERE KOJI_KUBUN_ID2 IS NOT NULL ORDER BY KOJI_KUBUN_ID1"));
    CDS_KOJI_KUBUN->setUpdateTable(QStringLiteral("T_KOJI_KUBUN"));
    CDS_KOJI_KUBUN->setKeyFields(QStringLiteral("KOJI_KUBUN_ID1"));
    CDS_ACCOUNT = makeDataSet(QStringLiteral("SELECT * FROM T_ACCOUNT WHERE ACCOUNT_ID = :ACCOUNT_ID"));
    CDS_ACC_ACTION = makeDataSet(QStringLiteral("SELECT * FROM T_ACC_ACTION WHERE ACCOUNT_ID = :ACCOUNT_ID"));
    CDS_C_SYOZOKU = makeDataSet(QStringLiteral("SELECT * FROM T_C_SYOZOKU WHERE SYOZOKU_ID = :SYOZOKU_ID"));
    CDS_G_SYOZOKU = makeDataSet(QStringLiteral("SELECT * FROM T_G_SYOZOKU WHERE SYOZOKU_ID = :SYOZOKU_ID"));
    CDS_HOJO_KAMOKU = makeDataSet(QStringLiteral("SELECT * FROM T_HOJO_KAMOKU WHERE HOJO_KAMOKU_ID = :HOJO_KAMOKU_ID"));
    CDS_SAIMOKU = makeDataSet(QStringLiteral("SELECT * FROM T_SAIMOKU WHERE SAIMOKU_ID = :SAIMOKU_ID"));
    CDS_ZAISHITSU = makeDataSet(QStringLiteral("SELECT * FROM T_ZAISHITSU WHERE ZAI_ID = :ZAI_ID"));
    CDS_HINMEI = makeDataSet(QStringLiteral("SELECT * FROM T_HINMEI WHERE HIN_ID = :HIN_ID"));
    CDS_GYOSYA = makeDataSet(QStringLiteral("SELECT * FROM T_GYOSYA WHERE GYOSYA_ID = :GYOSYA_ID"));
    // Selected by the owner's id and not by a key of its own, so one GYOSYA_ID can bring several
    // lines; CDS_ACC_ACTION and CDS_KOSYU_YOSAN work the same way.
    CDS_G_KAMOKU = makeDataSet(QStringLiteral("SELECT * FROM T_GYOSYA_KAMOKU WHERE GYOSYA_ID = :GYOSYA_ID ORDER BY SAIMOKU_ID"));
    CDS_CUSTMOR = makeDataSet(QStringLiteral("SELECT * FROM T_CUSTMOR WHERE CUST_ID = :CUST_ID"));
    CDS_KOJI = makeDataSet(QStringLiteral("SELECT * FROM T_KOJI WHERE KOJI_ID = :KOJI_ID"));
    CDS_KOSYU = makeDataSet(QStringLiteral("SELECT * FROM T_KOSYU WHERE KOSYU_ID = :KOSYU_ID"));
    CDS_KOSYU_YOSAN = makeDataSet(QStringLiteral("SELECT * FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :KOSYU_ID ORDER BY KAMOKU_ID, GYOSYA_ID"));
    CDS_UKEOI = makeDataSet(QStringLiteral("SELECT * FROM T_KEIYAKU WHERE K_ID = :K_ID"));
    CDS_NYUKIN_KUBUN = makeDataSet(QStringLiteral("SELECT * FROM T_NYUKIN_KUBUN WHERE N_KUBUN_ID = :N_KUBUN_ID"));
    // Found by the name itself, as are CDS_KOSYU_NAME and CDS_K_NAME: to read a renamed entry
    // again, the parameter has to be the new name.
    CDS_TANI = makeDataSet(QStringLiteral("SELECT * FROM T_TANI WHERE TANI = :TANI"));
    CDS_K_KUBUN = makeDataSet(QStringLiteral("SELECT * FROM T_KEIYAKU_KUBUN WHERE K_KUBUN_ID = :K_KUBUN_ID"));
    CDS_S_HINMEI = makeDataSet(QStringLiteral("SELECT * FROM T_S_HINMEI WHERE S_HINMEI_ID = :S_HINMEI_ID"));
    CDS_NOHINSAKI = makeDataSet(QStringLiteral("SELECT * FROM T_NOHINSAKI WHERE NOHINSAKI_ID = :NOHINSAKI_ID"));
    CDS_SHIKI = makeDataSet(QStringLiteral("SELECT * FROM T_SHIKI WHERE SHIKI_ID = :SHIKI_ID"));
    CDS_BIKOU = makeDataSet(QStringLiteral("SELECT * FROM T_BIKOU WHERE BIKOU_ID = :BIKOU_ID"));
    CDS_KOSYU_NAME = makeDataSet(QStringLiteral("SELECT * FROM T_KOSYU_NAME WHERE KOSYU_NAME = :KOSYU_NAME"));
    CDS_JYUTYU_KUBUN = makeDataSet(QStringLiteral("SELECT * FROM T_JYUTYU_KUBUN WHERE JYUTYU_KUBUN_ID = :JYUTYU_KUBUN_ID"));
    CDS_K_NAME = makeDataSet(QStringLiteral("SELECT * FROM T_K_NAME WHERE K_NAME = :K_NAME"));
    CDS_K_FOLDER = makeDataSet(QStringLiteral("SELECT * FROM T_K_FOLDER WHERE K_FOLDER_ID = :K_FOLDER_ID"));
    CDS_LABEL = makeDataSet(QStringLiteral("SELECT * FROM T_LABEL"));

    // List and work datasets (their screens replace the SQL before opening).
    CDS_Q_ZIP = new ClientDataSet(&SQLC_ZIP, this);
    // Made without makeDataSet because that would tie it to SQLC_DB; the postal codes are in the
    // database of SQLC_ZIP.
    CDS_Q_ZIP->setCommandText(QStringLiteral("SELECT * FROM T_ZIP"));
    // Leaves out the account whose id is the same ten zeros as kNoId.
    CDS_Q_ACCOUNT = makeDataSet(QStringLiteral("SELECT * FROM T_ACCOUNT WHERE ACCOUNT_ID <> '0000000000' ORDER BY ACCOUNT_ID"));
    // Numbers the user list writes for a descending sort.
    CDS_Q_ACCOUNT->addField(FieldDef::inMemory(QStringLiteral("SORT_COLUMN"), FieldType::Int32));
    CDS_Q_C_SYOZOKU = makeDataSet(QStringLiteral("SELECT * FROM T_C_SYOZOKU ORDER BY SYOZOKU_CD"));
    CDS_Q_G_SYOZOKU = makeDataSet(QStringLiteral("SELECT * FROM T_G_SYOZOKU ORDER BY SYOZOKU_CD"));
    CDS_Q_HOJO_KAMOKU = makeDataSet(QStringLiteral("SELECT * FROM T_HOJO_KAMOKU ORDER BY HOJO_KAMOKU_CD"));
    CDS_Q_SAIMOKU = makeDataSet(QStringLiteral("SELECT * FROM T_SAIMOKU ORDER BY SAIMOKU_CD"));
    CDS_Q_ZAISHITSU = makeDataSet(QStringLiteral("SELECT * FROM T_ZAISHITSU ORDER BY ZAI_CD"));
    CDS_Q_HINMEI = makeDataSet(QStringLiteral("SELECT * FROM T_HINMEI ORDER BY HIN_CD"));
    // This list and CDS_Q_SYAIN read the same table and split it by SYAIN_FLG. A row whose flag is
    // neither '0' nor '1' appears in neither.
    CDS_Q_GYOSYA = makeDataSet(QStringLiteral("SELECT * FROM T_GYOSYA WHERE SYAIN_FLG = '0' ORDER BY GYOSYA_CD"));
    CDS_Q_SYAIN = makeDataSet(QStringLiteral("SELECT * FROM T_GYOSYA WHERE SYAIN_FLG = '1' ORDER BY GYOSYA_CD"));
    CDS_Q_CUSTMOR = makeDataSet(QStringLiteral("SELECT * FROM T_CUSTMOR ORDER BY CUST_CD"));
    CDS_Q_KOJI = makeDataSet(QStringLiteral("SELECT * FROM T_KOJI ORDER BY KOJI_CD"));
    CDS_Q_K_KUBUN = makeDataSet(QStringLiteral("SELECT * FROM T_KEIYAKU_KUBUN ORDER BY K_KUBUN_CD"));
    CDS_Q_NOHINSAKI = makeDataSet(QStringLiteral("SELECT * FROM T_NOHINSAKI ORDER BY NOHINSAKI_CD"));
    CDS_Q_UKEOI = makeDataSet(QStringLiteral("SELECT * FROM T_KEIYAKU ORDER BY K_CD"));
    CDS_CUST_KOJI = makeDataSet(QStringLiteral("SELECT * FROM T_KOJI WHERE CUST_ID = :CUST_ID"));
    // The condition IS NULL matches no project that has an id, so opening this text gives the
    // columns without rows. The next two do the same with the id column alone.
    CDS_KEIREKISYO = makeDataSet(QStringLiteral("SELECT * FROM T_KOJI WHERE KOJI_ID IS NULL"));
    CDS_MOTO_KOJI = makeDataSet(QStringLiteral("SELECT KOJI_ID FROM T_KOJI WHERE KOJI_ID IS NULL"));
    CDS_SAKI_KOJI = makeDataSet(QStringLiteral("SELECT KOJI_ID FROM T_KOJI WHERE KOJI_ID IS NULL"));
    CDS_KOJI_SEIKYU = makeDataSet(QStringLiteral("SELECT * FROM T_KEIYAKU WHERE KOJI_ID = :KOJI_ID"));
    CDS_KOJI_KOSYU = makeDataSet(QStringLiteral("SELECT * FROM T_KOSYU WHERE KOJI_ID = :KOJI_ID"));
    // Has no statement of its own; whoever uses it must set one before opening.
    CDS_TMP = makeDataSet(QString());

    // Each area attaches its handlers; several may add to the same dataset event.
    initCompanyDataSets();
    initProjectDataSets();
    initMasterDataSets();
}

TDM_db_m::~TDM_db_m()
{
    // Datasets and statements go before the connections they use.
    qDeleteAll(findChildren<ClientDataSet*>(QString(), Qt::FindDirectChildrenOnly));
}

// ------------------------------------------------------------------------------------------------
// Shared routine patterns

bool TDM_db_m::saveRoutine(int transactionId, const std::vector<ClientDataSet*>& dataSets, const std::vector<FollowUp>& followUps)
{
    // Saves the datasets in the order given and then runs the follow-up statements, as one batch
    // under one transaction number.
    SaveBatch save(SQLC_DB, transactionId, QStringLiteral("save %1").arg(transactionId));
    for (ClientDataSet* ds : dataSets)
        save.add(*ds);
    // The follow-ups get the transaction of the save itself, so they see the rows just written and
    // are committed together with them. Capturing by reference is fine because run() is called
    // before this function returns.
    save.after([&](sql::Transaction& tx) {
        for (const FollowUp& f : followUps) {
            SQLQ_TMP.close();
            SQLQ_TMP.setSql(f.sql);
            // SQLQ_TMP is shared by many routines, so values left from an earlier statement are
            // removed first.
            SQLQ_TMP.clearParams();
            for (auto it = f.params.begin(); it != f.params.end(); ++it)
                SQLQ_TMP.setParam(it.key(), it.value());
            SQLQ_TMP.exec(&tx);
        }
    });
    // Why it failed, for the screens that tell a duplicate apart; a conflict is thrown.
    const SaveBatch::Outcome outcome = save.run();
    // Stored before doneOrThrow, which may leave this function by an exception; the screen can
    // still read the kind afterwards.
    lastSaveFailure_ = outcome.kind;
    return outcome.doneOrThrow();
}

// Each statement must use the one parameter keyName, and they run in the order given, so dependent
// rows have to be listed before the record they refer to. The single commit comes after the last
// one: either all rows go or none.
bool TDM_db_m::deleteRoutine(int transactionId, const QStringList& statements, const QString& keyName, const QString& id)
{
    if (SQLC_DB.inTransaction())
        return false;
    try {
        auto tx = SQLC_DB.startTransaction(transactionId);
        for (const QString& s : statements) {
            SQLQ_DELETE.close();
            SQLQ_DELETE.setSql(s);
            SQLQ_DELETE.clearParams();
            SQLQ_DELETE.setParam(keyName, id);
            SQLQ_DELETE.exec(tx.get());
        }
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        // A database error is only logged and reported as false; the caller learns that the delete
        // failed but not why.
        qInfo().noquote() << "delete" << transactionId << "failed:" << e.message();
        return false;
    }
}

// Takes the next free id and inserts a nearly empty row under it, so the number is occupied while
// the user still fills in the record. Failure gives kNoId, which the caller must test for before
// using the result.
QString TDM_db_m::reserveRoutine(int transactionId, const QString& procedure, sql::Query& insert, const QString& keyName,
                                 const QString& codeName)
{
    if (SQLC_DB.inTransaction())
        return kNoId;
    try {
        auto tx = SQLC_DB.startTransaction(transactionId);
        SQLQ_TMP.close();
        SQLQ_TMP.setSql(QStringLiteral("EXECUTE PROCEDURE ") + procedure);
        SQLQ_TMP.clearParams();
        SQLQ_TMP.open(tx.get());
        // The procedure has to return a column named MAXID with the highest id in use.
        const QVariant maxId = SQLQ_TMP.next() ? SQLQ_TMP.value(QStringLiteral("MAXID")) : QVariant();
        SQLQ_TMP.close();
        // A MAXID of 41 gives "0000000042". An empty table, with no row or no value returned,
        // gives "0000000001".
        const QString id = formatId(maxId.isValid() ? maxId.toLongLong() + 1 : 1);
        insert.clearParams();
        insert.setParam(keyName, id);
        // The code starts out equal to the id, which gives the new row a code before the user
        // enters one.
        insert.setParam(codeName, id);
        insert.exec(tx.get());
        // Committed at once, so the row exists even if the user gives up; it then has to be
        // deleted like any other record.
        tx->commit();
        return id;
    } catch (const sql::DbError& e) {
        qInfo().noquote() << "reservation" << transactionId << "failed:" << e.message();
        return kNoId;
    }
}

// ------------------------------------------------------------------------------------------------

void TDM_db_m::GET_FIREBIRD_VERSION()
{
    // A second attachment, as the information component always used; its failure reaches the caller.
    sql::Connection info(SQLC_DB.params());
    info.connect();
    const sql::DatabaseInfo i = info.databaseInfo();
    // The answer is already copied into i, so this extra connection can be closed before the
    // values are used.
    info.disconnect();
    // Both members are set before the signal, so a receiver that reads them instead of the
    // arguments finds the new values.
    ServerVersion = i.serverVersion;
    DbVersion = i.odsVersion();
    emit versionRead(ServerVersion, DbVersion);
}
