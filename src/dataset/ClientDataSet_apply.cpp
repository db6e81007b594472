/*
 * Writes the pending change log to the database, one SQL statement per changed row, and clears log
 * entries once the transaction has committed. applyUpdates picks or starts a transaction and
 * passes it to writeChanges, which takes its columns and keys from writePlan, sends rows in the
 * order of their first change and notes in written which version of each row went out. When the
 * transaction ends, settle compares those versions with the log. verifyUnchanged uses the same
 * plan to check and lock rows that were only read. The first row that fails ends the run and is
 * described in the ApplyResult; a lost connection is thrown instead.
 */
#include "ClientDataSet_p.h"

#include "DataTable.h"
#include "RowMatch.h"
#include "ValueText.h"

#include <sql/Connection.h>
#include <sql/Query.h>
#include <sql/SqlError.h>

#include <QRegularExpression>

#include <algorithm>
#include <map>

using namespace clientdataset;

namespace {

// Identifiers come from code and the query's metadata, never from users; unusual ones are quoted.
QString identifier(const QString& name)
{
    // The server folds unquoted names to upper case, so only names already in upper case may go
    // bare; a mixed-case name without quotes would reach a different column.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    // A quote inside the name is doubled, so A"B becomes "A""B".
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

// applyUpdates: the change log written as INSERT, UPDATE and DELETE, and settled when the transaction ends.

QString ClientDataSet::updateTable() const
{
    return updateTable_.isEmpty() ? derivedTable_ : updateTable_;
}

void ClientDataSet::setUpdateTable(const QString& table)
{
    updateTable_ = table;
    // Which fields are writable and which primary key is read both depend on the table, so the
    // cached keys no longer hold.
    keysResolved_ = false;
}

void ClientDataSet::setKeyFields(const QString& fieldNames)
{
    keyFieldNames_ = fieldNames;
    keysResolved_ = false;
}

QStringList ClientDataSet::keyFields()
{
    return resolveKeys();
}

QString ClientDataSet::columnOf(const FieldInfo& fi) const
{
    // An explicit origin wins, then the column name the query reported, and the field's own name
    // is the last resort.
    if (!fi.def.origin.isEmpty())
        return fi.def.origin;
    if (fi.column >= 0 && !fi.columnName.isEmpty())
        return fi.columnName;
    return fi.def.name;
}

bool ClientDataSet::fieldWritable(const FieldInfo& fi) const
{
    if (fi.def.kind != FieldKind::Data)
        return false;
    // An explicit origin skips the relation check below, so such a field is written whichever
    // table its value was read from. A field with no column in the query counts as writable too,
    // and columnOf then uses the field's name.
    if (!fi.def.origin.isEmpty() || fi.column < 0)
        return true;
    // a column of another table, or an expression, is never written
    return !fi.relation.isEmpty() && sameName(fi.relation, updateTable()) && !fi.columnName.isEmpty();
}

// Tries three sources in turn: the names given to setKeyFields, the data fields flagged as keys,
// and the primary key in the system tables. The result is cached even when it is empty, until the
// table or the key names are set again. An unknown name throws and leaves nothing cached.
QStringList ClientDataSet::resolveKeys()
{
    if (keysResolved_)
        return resolvedKeys_;
    QStringList keys;
    if (!keyFieldNames_.trimmed().isEmpty()) {
        keys = splitNames(keyFieldNames_);
        for (const QString& k : std::as_const(keys))
            if (!field(k))
                throw DataSetLogicError(QStringLiteral("dataset %1 has no key field %2").arg(objectName(), k));
    } else {
        for (const Field* f : fieldList_)
            if (f->key_ && f->kind_ == FieldKind::Data)
                keys << f->name_;
        const QString table = updateTable();
        if (keys.isEmpty() && !table.isEmpty() && conn_ && table_) {
            sql::Query q(*conn_, QStringLiteral(
                                     "SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
                                     "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                     "WHERE C.RDB$RELATION_NAME = :TABLE_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                     "ORDER BY S.RDB$FIELD_POSITION"));
            // The catalog holds a quoted name exactly as written but without its quotes, and an
            // unquoted one in upper case: "Item" is looked up as Item, item as ITEM.
            q.setParam(QStringLiteral("TABLE_NAME"), table.startsWith(QLatin1Char('"')) ? table.mid(1, table.size() - 2)
                                                                                         : table.toUpper());
            q.open();
            QStringList pk;
            // The system tables pad names with blanks, which would spoil the comparison with the
            // column names.
            while (q.next())
                pk << q.value(0).toString().trimmed();
            for (const QString& col : std::as_const(pk)) {
                QString found;
                for (const FieldInfo& fi : std::as_const(table_->fields))
                    if (fieldWritable(fi) && sameName(columnOf(fi), col))
                        found = fi.def.name;
                if (found.isEmpty()) {
                    // Part of a primary key could match several rows, so if one of its columns has
                    // no writable field the whole key is given up.
                    keys.clear();
                    break;
                }
                keys << found;
            }
        }
    }
    resolvedKeys_ = keys;
    keysResolved_ = true;
    return keys;
}

// A transaction passed in is used and left open, and so is one already open on the connection.
// Only a transaction started here is committed or rolled back here.
ApplyResult ClientDataSet::applyUpdates(sql::Transaction* tx)
{
    ApplyResult result;
    if (!live())
        return result;
    // An edit still open is posted or cancelled first, so that typed values are in the log before
    // it is counted and written.
    checkBrowseMode();
    if (tx) {
        writeChanges(*tx, result);
        return result;
    }
    if (!conn_)
        throw DataSetLogicError(QStringLiteral("dataset %1 has no connection").arg(objectName()));
    if (changeCount() == 0)
        return result;
    // The routine's own transaction: the log merges when it commits.
    if (sql::Transaction* open = conn_->transaction()) {
        // A failure here does not roll back; ending the transaction is up to whoever opened it.
        writeChanges(*open, result);
        return result;
    }
    std::unique_ptr<sql::Transaction> own = conn_->startTransaction(0);
    if (!writeChanges(*own, result)) {
        // The rollback takes back the rows written before the failing one, while the log keeps all
        // its changes for another attempt.
        own->rollback();
        return result;
    }
    own->commit();
    return result;
}

// The plan holds pointers into table_->fields, so it is good only as long as that list is not
// changed.
ClientDataSet::WritePlan ClientDataSet::writePlan(bool keyOnly)
{
    WritePlan plan;
    const QString table = updateTable();
    if (table.isEmpty())
        throw DataSetLogicError(QStringLiteral("dataset %1 has changes but no update table").arg(objectName()));
    plan.tableId = table.startsWith(QLatin1Char('"')) ? table : identifier(table.toUpper());
    for (const FieldInfo& fi : std::as_const(table_->fields))
        if (fieldWritable(fi))
            plan.cols.push_back(&fi);
    // Named keys may belong to another table or be calculated, hence the check that each one is
    // writable. It runs in where-all mode too.
    for (const QString& k : resolveKeys()) {
        const Field* f = field(k);
        const FieldInfo& fi = table_->fields.at(f->index_);
        if (!fieldWritable(fi))
            throw DataSetLogicError(QStringLiteral("key field %1 of %2 is not a column of %3").arg(k, objectName(), table));
        plan.keyCols.push_back(&fi);
    }
    // Without this check the WHERE clause would have no columns to match on.
    if (keyOnly && plan.keyCols.empty())
        throw DataSetLogicError(QStringLiteral("dataset %1 writes by key but has no key fields").arg(objectName()));
    // Where-all matches every value as read; blobs cannot be compared and are left out.
    if (keyOnly) {
        plan.whereCols = plan.keyCols;
    } else {
        // A value that another user has changed since the read makes the statement match no row,
        // which execRow reports as a conflict. Matching by key alone does not notice such a
        // change.
        for (const FieldInfo* fi : plan.cols)
            if (!fi->blob)
                plan.whereCols.push_back(fi);
    }
    return plan;
}

// Runs one statement and accepts exactly one affected row. Any other outcome fills result and
// returns false, and what earlier statements wrote stays in tx for the caller to end.
bool ClientDataSet::execRow(sql::Query& q, sql::Transaction& tx, Row r, const QString& text, ApplyResult& result)
{
    auto fail = [&](ApplyResult::Kind kind, const QString& message) {
        result.errorCount = 1;
        result.dataSet = this;
        result.row = table_->idOf(r);
        // Positions count from zero and recNo from one. A deleted row has already left the view,
        // so the id in result.row is what identifies it.
        result.recNo = viewIndexOf(r) + 1;
        result.kind = kind;
        result.message = message;
    };
    qint64 affected = 0;
    try {
        affected = q.exec(&tx);
    } catch (const sql::DbError& e) {
        // A broken connection says nothing about this particular row, so it is passed on and not
        // recorded as a row error.
        if (e.kind() == sql::DbError::Kind::Connection)
            throw;
        fail(e.kind() == sql::DbError::Kind::LockConflict   ? ApplyResult::Kind::Conflict
             : e.kind() == sql::DbError::Kind::KeyViolation ? ApplyResult::Kind::KeyViolation
                                                            : ApplyResult::Kind::Other,
             e.message());
        return false;
    }
    // Zero means the row no longer looks as it did when read, or is gone; two or more mean the
    // match was not unique.
    if (affected != 1) {
        fail(ApplyResult::Kind::Conflict, QStringLiteral("%1 行が対象になりました（1 行のはず）: %2").arg(affected).arg(text));
        return false;
    }
    return true;
}

ApplyResult ClientDataSet::verifyUnchanged(sql::Transaction& tx)
{
    ApplyResult result;
    if (!live() || !table_)
        return result;
    checkBrowseMode();
    // The full match is used even when updateMode_ is KeyOnly, because the point is to compare the
    // values and not just to find the row.
    const WritePlan plan = writePlan(false);
    // A table without a key (the one company row) is matched by its values alone.
    const FieldInfo* anchor = !plan.keyCols.empty() ? plan.keyCols.front() : !plan.whereCols.empty() ? plan.whereCols.front() : nullptr;
    if (!anchor)
        throw DataSetLogicError(QStringLiteral("dataset %1 verifies rows but has no column to match").arg(objectName()));
    // An update that changes nothing finds the row only as read and holds it until tx ends, so that a
    // save of another user running at the same time waits for this one and then fails.
    const QString key = identifier(columnOf(*anchor));
    // Consecutive rows that give the same statement text share one Query; a new one is made only
    // when the text changes.
    std::unique_ptr<sql::Query> q;
    QString lastText;
    const RowStore& store = table_->store;
    // A row changed and changed back writes nothing: it is checked as an unchanged one.
    auto asRead = [&](Row r) {
        const RowStatus st = table_->status(r);
        if (st == RowStatus::Unchanged)
            return true;
        // Inserted rows have nothing on the server to compare with, and deleted ones are matched
        // by their own DELETE.
        if (st != RowStatus::Modified)
            return false;
        const QVariantList& original = table_->changes.value(r).original;
        // The same comparison leaves sets empty in writeChanges, so the modified rows checked here
        // are those it has no column to write for.
        for (const FieldInfo* fi : plan.cols)
            if (!ValueText::same(store.get(r, fi->slot), original.value(fi->slot)))
                return false;
        return true;
    };
    // Walks the store and not the view, so rows hidden by a filter are checked as well. inTable
    // leaves out rows such as a cancelled insert, which stay in the store unused.
    for (Row r = 0; r < store.size(); ++r) {
        if (!table_->inTable(r) || !asRead(r))
            continue;
        QList<RowMatch::Column> match;
        // The current values can stand for the values as read, because asRead has just shown them
        // to be equal.
        for (const FieldInfo* fi : plan.whereCols)
            match.append({identifier(columnOf(*fi)), store.get(r, fi->slot)});
        RowMatch::Params params;
        // With key column ID in table ITEM this gives UPDATE ITEM SET ID = ID WHERE, followed by
        // the match on the values as read.
        const QString text = QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3").arg(plan.tableId, key, RowMatch::asRead(match, QStringLiteral("O"), params));
        if (!q || text != lastText) {
            q = std::make_unique<sql::Query>(*conn_, text);
            lastText = text;
        }
        q->clearParams();
        for (const auto& [name, value] : std::as_const(params))
            q->setParam(name, value);
        if (!execRow(*q, tx, r, text, result))
            return result;
    }
    return result;
}

// Returns true when all went well or there was nothing to write, and false with result filled at
// the first row that failed.
bool ClientDataSet::writeChanges(sql::Transaction& tx, ApplyResult& result)
{
    if (!table_)
        return true;
    checkBrowseMode();
    std::vector<std::pair<quint64, Row>> rows;  // by first change
    for (auto it = table_->changes.cbegin(); it != table_->changes.cend(); ++it) {
        // A row posted again after it was written has a newer version and stays in the list:
        // written as 7, now 8. A row not yet written gives 0.
        if (table_->writtenTx == &tx && table_->written.value(table_->idOf(it.key()), 0) == it->version)
            continue;  // already written in this transaction
        rows.emplace_back(it->seq, it.key());
    }
    // Leaving before writePlan matters: it throws without an update table, and a dataset with no
    // changes needs none.
    if (rows.empty())
        return true;
    // Pairs sort by seq, which a row gets at its first change and keeps through later edits. A row
    // with seq 3 goes before one with seq 5 even if it was edited last.
    std::sort(rows.begin(), rows.end());

    const WritePlan plan = writePlan(updateMode_ == UpdateMode::KeyOnly);
    const QString& tableId = plan.tableId;
    const std::vector<const FieldInfo*>& cols = plan.cols;
    const std::vector<const FieldInfo*>& whereCols = plan.whereCols;

    // Only the first write in a transaction registers the hook; later calls with the same tx add
    // to the same written map.
    if (table_->writtenTx != &tx) {
        table_->writtenTx = &tx;
        table_->written.clear();
        // The hook holds a weak pointer, so a transaction that outlives the table neither keeps it
        // alive nor touches it after it is gone.
        tx.addEndHook([w = std::weak_ptr<DataTable>(table_)](bool committed) { settle(w, committed); });
    }

    // Keyed by statement text, so rows that change the same columns can reuse one Query even when
    // other rows come between them.
    std::map<QString, std::unique_ptr<sql::Query>> statements;
    const RowStore& store = table_->store;
    for (const auto& [seq, r] : rows) {
        const RowChange& change = table_->changes[r];
        const quint64 id = table_->idOf(r);
        QString text;
        QList<std::pair<QString, QVariant>> params;
        // Matches on the values as read, not the new ones. The prefix O keeps these parameters
        // apart from the V ones, since both occur in one UPDATE.
        auto where = [&](const QVariantList& orig) {
            QList<RowMatch::Column> match;
            for (const FieldInfo* fi : whereCols)
                match.append({identifier(columnOf(*fi)), orig.at(fi->slot)});
            return RowMatch::asRead(match, QStringLiteral("O"), params);
        };
        switch (table_->status(r)) {
        case RowStatus::Inserted: {
            QStringList names, values;
            for (size_t i = 0; i < cols.size(); ++i) {
                const QVariant v = store.get(r, cols[i]->slot);
                if (ValueText::isNull(v))
                    continue;  // left to the column's default
                // The number is the column's place in the plan, not in this statement: if only
                // columns 0 and 2 have values, the parameters are V0 and V2.
                const QString p = QStringLiteral("V%1").arg(i);
                names << identifier(columnOf(*cols[i]));
                values << QLatin1Char(':') + p;
                params.append({p, v});
            }
            // A row whose writable columns are all null has no column list to give, so it needs
            // this form.
            text = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableId)
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(tableId, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
            break;
        }
        case RowStatus::Modified: {
            QStringList sets;
            for (size_t i = 0; i < cols.size(); ++i) {
                const int s = cols[i]->slot;
                const QVariant v = store.get(r, s);
                if (ValueText::same(v, change.original.at(s)))
                    continue;
                const QString p = QStringLiteral("V%1").arg(i);
                sets << identifier(columnOf(*cols[i])) + QStringLiteral(" = :") + p;
                params.append({p, v});
            }
            if (sets.isEmpty()) {
                // No statement is sent, but the version is noted as written so that settle takes
                // the row out of the log at commit.
                table_->written.insert(id, change.version);
                continue;  // changed back to what was read
            }
            const QString w = where(change.original);
            text = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tableId, sets.join(QStringLiteral(", ")), w);
            break;
        }
        case RowStatus::Deleted:
            text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableId, where(change.original));
            break;
        default:
            continue;
        }
        auto& q = statements[text];
        if (!q)
            q = std::make_unique<sql::Query>(*conn_, text);
        q->clearParams();
        for (const auto& [name, value] : std::as_const(params))
            q->setParam(name, value);
        // Rows sent before this one remain marked as written until the transaction ends and settle
        // clears the marks.
        if (!execRow(*q, tx, r, text, result))
            return false;
        table_->written.insert(id, change.version);
    }
    return true;
}

void ClientDataSet::settle(const std::weak_ptr<DataTable>& table, bool committed)
{
    // If the table has already been destroyed there is no log left to settle.
    const std::shared_ptr<DataTable> t = table.lock();
    if (!t)
        return;
    if (committed) {
        // The rows are gathered first because the second loop removes entries from the log that
        // this one is walking.
        std::vector<Row> settled;
        for (auto it = t->changes.cbegin(); it != t->changes.cend(); ++it) {
            const auto w = t->written.constFind(t->idOf(it.key()));
            if (w != t->written.cend() && *w == it->version)
                settled.push_back(it.key());  // written, and not changed again since
        }
        for (Row r : settled) {
            if (t->status(r) == RowStatus::Deleted) {
                t->dropFromTable(r);
            } else {
                t->setStatus(r, RowStatus::Unchanged);
                t->changes.remove(r);
            }
        }
        ++t->version;
    }
    // After a rollback this is all that happens: the log is untouched and its rows count as
    // unwritten again.
    t->written.clear();
    t->writtenTx = nullptr;
}
