// Sales data module: datasets, the transaction frame of its save and delete routines, the number
// reservations with their one retry, and the date entry.
#include "DMdb_uriage.h"

#include "SlipRules.h"

#include <data/DMdb_m.h>
#include <data/ValidationError.h>
#include <dataset/SaveBatch.h>
#include <dataset/RowMatch.h>
#include <platform/DateFormat.h>

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

// Writes go through SaveBatch in one of two ways: as a list of datasets, or as a body of steps
// handed to inTransaction(). Both leave the failure text in lastError_, which each new call clears
// first, so it has to be read before the next write. Number reservation is built on
// inTransaction() and turns its failures into the noId() sentinel, which the retry step tests for.
// Single-value reads share the one query SQLQ_TMP.
TDM_db_uriage* DM_db_uriage = nullptr;

using namespace Qt::StringLiterals;

// conn must not be null, because SQLQ_TMP dereferences it during initialisation.
TDM_db_uriage::TDM_db_uriage(sql::Connection* conn, QObject* parent) : QObject(parent), SQLQ_TMP(*conn), conn_(conn)
{
    // The wait runs a nested event loop for 1000 ms, so timers and repaints go on. User input is
    // held back, so no click can start another action in the middle of a reservation.
    reservationWait = [] {
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    };
    createInvoiceDataSets();
    createReceiptDataSets();
    createAllocationDataSet();
    createScheduleDataSets();
}

const QString& TDM_db_uriage::noId()
{
    static const QString id = u"0000000000"_s;
    return id;
}

const QString& TDM_db_uriage::deletedId()
{
    static const QString id = u"-000000001"_s;
    return id;
}

QString TDM_db_uriage::idText(const QVariant& id)
{
    return slip::groupIdText(id);
}

// Blank text clears the field. Text that cannot be read as a date throws before setValue(), so the
// field keeps its old value.
void TDM_db_uriage::CHK_STRTODATE(Field& field, const QString& text)
{
    if (text.trimmed().isEmpty()) {
        field.clear();
        return;
    }
    const std::optional<QDate> d = DateFormat::scan(text, QDate::currentDate());
    if (!d)
        throw ValidationError(DateFormat::refusal(), field.name(), ValidationError::Severity::Error);
    field.setValue(*d);
}

bool TDM_db_uriage::inTransaction(int txNo, const std::function<bool(sql::Transaction&)>& body, const char* what,
                                  Conflicts conflicts)
{
    lastError_.clear();
    // The frame does not nest: with a transaction already open the body is not run, and false
    // comes back with lastError_ empty.
    if (conn_->inTransaction())
        return false;
    SaveBatch::Outcome outcome;
    try {
        outcome = SaveBatch::runSteps(*conn_, txNo, QString::fromLatin1(what), body);
    } catch (const std::exception& e) {
        // A dataset or rule failure of the body: rolled back, refused.
        lastError_ = QString::fromUtf8(e.what());
        qInfo().noquote() << what << "failed:" << lastError_;
        return false;
    }
    lastError_ = outcome.message;
    if (outcome.kind == ApplyResult::Kind::Conflict && conflicts == Conflicts::Fail)
        return false;
    // This stands outside the try block, so whatever doneOrThrow() throws reaches the caller
    // instead of becoming false.
    return outcome.doneOrThrow();
}

bool TDM_db_uriage::saveRecord(int txNo, std::initializer_list<ClientDataSet*> sets, const char* what)
{
    lastError_.clear();
    SaveBatch save(*conn_, txNo, QString::fromLatin1(what));
    for (ClientDataSet* ds : sets)
        save.add(*ds);
    SaveBatch::Outcome outcome;
    try {
        outcome = save.run();
    } catch (const std::exception& e) {
        // A line the save could not post, say: rolled back and refused.
        lastError_ = QString::fromUtf8(e.what());
        qInfo().noquote() << what << "failed:" << lastError_;
        return false;
    }
    lastError_ = outcome.message;
    return outcome.doneOrThrow();
}

// Must run inside the caller's transaction, before the changes that rely on the row still being as
// read. The seen values join the key in the WHERE clause, so a row altered in one of those columns
// no longer matches.
void TDM_db_uriage::holdAsSeen(sql::Transaction& tx, const char* table, const char* keyColumn, const QString& id,
                               const QVariantMap& seen)
{
    const QString key = QString::fromLatin1(keyColumn);
    QList<RowMatch::Column> match{{key, id}};
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        match.append({it.key(), it.value()});
    RowMatch::Params params;
    const QString where = RowMatch::asRead(match, u"S"_s, params);
    // Setting the key column to itself changes no data, but as an UPDATE it holds the row against
    // other writers until the transaction ends.
    sql::Query q(*conn_, u"UPDATE %1 SET %2 = %2 WHERE %3"_s.arg(QLatin1StringView(table), key, where));
    for (const auto& [name, value] : std::as_const(params))
        q.setParam(name, value);
    if (q.exec(&tx) != 1)
        throw ApplyConflict(u"%1 %2 changed or deleted since it was read"_s.arg(QLatin1StringView(table), id));
}

QString TDM_db_uriage::reserve(const char* procedure, const char* table, const char* column, int txNo, const char* what)
{
    QString result = noId();
    // The return value is not needed: on a false return result is still noId().
    inTransaction(
        txNo,
        [&](sql::Transaction& tx) {
            sql::Query maxId(*conn_, u"SELECT MAXID FROM %1"_s.arg(QLatin1StringView(procedure)));
            maxId.open(&tx);
            const QVariant v = maxId.next() ? maxId.value(0) : QVariant();
            maxId.close();
            // A MAXID of 41 gives number 42; no row or a NULL gives 1.
            const QString id = TDM_db_m::formatId(v.isValid() && !v.isNull() ? v.toLongLong() + 1 : 1);
            sql::Query ins(*conn_, u"INSERT INTO %1 (%2) VALUES (:ID)"_s.arg(QLatin1StringView(table), QLatin1StringView(column)));
            ins.setParam(u"ID"_s, id);
            ins.exec(&tx);
            tx.commit();
            // Assigned only after the commit, so a failed insert or commit never hands out a
            // number.
            result = id;
            return true;
        },
        what);
    return result;
}

// Returns a null string, not noId(), when both tries fail. Call it with no transaction open, or a
// reserve() in once is refused both times.
QString TDM_db_uriage::reserveWithRetry(const std::function<QString()>& once)
{
    QString id = once();
    if (id == noId()) {
        // Another user may have taken the same number at the same moment: once more, a second later.
        if (reservationWait)
            reservationWait();
        id = once();
    }
    return id == noId() ? QString() : id;
}

QString TDM_db_uriage::nextSyuId(sql::Transaction* tx)
{
    sql::Query q(*conn_, u"SELECT NEW_ID FROM STR_GET_N_SYU_ID"_s);
    q.open(tx);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    // Unlike reserve(), a missing number throws here, and the value is used without adding 1
    // because the procedure already returns the new one.
    if (!v.isValid() || v.isNull())
        throw sql::DbError(u"no receipt line number"_s, u"STR_GET_N_SYU_ID"_s);
    return TDM_db_m::formatId(v.toLongLong());
}

QVariant TDM_db_uriage::readValue(const QString& sqlText, const QVariantMap& params)
{
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(sqlText);
    // Parameters left from the previous statement must go, since the query object is reused.
    SQLQ_TMP.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        SQLQ_TMP.setParam(it.key(), it.value());
    SQLQ_TMP.open();
    // Only the first column of the first row is read; no row gives an invalid QVariant.
    const QVariant v = SQLQ_TMP.next() ? SQLQ_TMP.value(0) : QVariant();
    SQLQ_TMP.close();
    return v;
}
