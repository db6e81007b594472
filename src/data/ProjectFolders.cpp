/*
 * Reads the folder table into flat lists, derives the tree from them in memory and writes changes
 * back in bulk. Nesting rests on two steps: inDisplayOrder turns the rows into a depth-first list,
 * and below cuts a folder's descendants out of that list by level. moveFolder and deleteFolder
 * take the ids to change from there, bind them in chunks through inList and write them inside
 * inTransaction. No rows are kept between calls.
 */
#include "ProjectFolders.h"

#include "DMdb_m.h"

#include <sql/SqlError.h>

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ProjectFolders {

const QString kRootId = u"0000000000"_s;

namespace {

// Folder changes run under the routine number of the single folder writes.
constexpr int kFolderTransaction = 5;
// Ids bound per statement of a bulk write.
constexpr int kChunk = 200;

// The exception is no database error, so inTransaction does not turn a missing module into a plain
// false.
sql::Connection& connection()
{
    if (!DM_db_m)
        throw std::logic_error("project folders without the main data module");
    return DM_db_m->SQLC_DB;
}

void run(sql::Transaction* tx, const QString& text, const QVariantMap& params)
{
    sql::Query q(tx->connection(), text);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.exec(tx);
}

// Runs body in one transaction; false after a rollback.
template <typename Body>
bool inTransaction(const char* what, Body body)
{
    sql::Connection& c = connection();
    // A transaction already open on the shared connection refuses the change before body runs, so
    // these changes cannot be nested.
    if (c.inTransaction())
        return false;
    try {
        auto tx = c.startTransaction(kFolderTransaction);
        // A false from body is a refusal: commit is skipped and nothing is logged. Exceptions
        // other than DbError pass on to the caller.
        if (!body(tx.get()))
            return false;
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        qInfo().noquote() << what << "rolled back:" << e.message();
        return false;
    }
}

// "IN (:P1, :P2 …)" over ids, the values added to params.
QString inList(const QStringList& ids, const QString& prefix, QVariantMap& params)
{
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i) {
        const QString p = prefix + QString::number(i + 1);
        marks << u':' + p;
        params.insert(p, ids.at(i));
    }
    return u"("_s + marks.join(u", "_s) + u')';
}

}  // namespace

QList<Folder> readFolders()
{
    sql::Query q(connection(), u"SELECT K_FOLDER_ID, K_FOLDER_CD, LINK_ID, P_LINK_ID, NODE_LEVEL, K_FOLDER_NAME, IMG "
                                "FROM T_K_FOLDER ORDER BY NODE_LEVEL, P_LINK_ID, K_FOLDER_CD"_s);
    q.open();
    QList<Folder> r;
    while (q.next()) {
        // Values are taken by position, so the SELECT list and the member order of Folder have to
        // change together.
        r << Folder{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toInt(),    q.value(5).toString(), q.value(6).toInt()};
    }
    return r;
}

// Walks the tree depth first with an explicit stack. A folder whose parent is never reached is
// never pushed, so it drops out with everything under it.
QList<Folder> inDisplayOrder(const QList<Folder>& folders)
{
    // Children by parent link, in the order read (by code within a parent).
    QHash<QString, QList<int>> children;
    QList<int> roots;
    for (int i = 0; i < folders.size(); ++i) {
        if (folders.at(i).level == 0)
            roots << i;
        else
            children[folders.at(i).parentLinkId] << i;
    }
    // Sorting here makes sibling order independent of the input; equal codes keep their input
    // order, and so do the roots.
    for (auto& list : children)
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return folders.at(a).code < folders.at(b).code; });
    QList<Folder> r;
    QList<int> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack << *it;
    QSet<QString> seen;
    while (!stack.isEmpty()) {
        const int i = stack.takeLast();
        const Folder& f = folders.at(i);
        if (seen.contains(f.id))
            continue;  // a damaged table that loops
        seen.insert(f.id);
        r << f;
        const QList<int> kids = children.value(f.linkId);
        // Pushed in reverse, because takeLast returns the newest entry: the lowest code comes off
        // first and its whole branch is finished before the next sibling. The level test keeps
        // descendants deeper than their ancestor, which below relies on.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (folders.at(*it).level > f.level)
                stack << *it;
    }
    return r;
}

// Needs the list from inDisplayOrder, where a branch stands together. With levels 0, 1, 2, 2, 1
// and id at the second entry, the scan takes both 2s and stops at the last 1. An unknown id gives
// an empty list, just as a folder without sub-folders does.
QList<Folder> below(const QList<Folder>& displayOrder, const QString& id)
{
    QList<Folder> r;
    int at = -1;
    for (int i = 0; i < displayOrder.size(); ++i) {
        if (displayOrder.at(i).id == id) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return r;
    const int level = displayOrder.at(at).level;
    for (int i = at + 1; i < displayOrder.size() && displayOrder.at(i).level > level; ++i)
        r << displayOrder.at(i);
    return r;
}

bool moveFolder(const QString& id, const QString& targetId)
{
    if (id == kRootId || id == targetId)
        return false;
    return inTransaction("folder move", [&](sql::Transaction* tx) {
        const QList<Folder> order = inDisplayOrder(readFolders());
        const auto find = [&](const QString& x) {
            return std::find_if(order.begin(), order.end(), [&](const Folder& f) { return f.id == x; });
        };
        const auto folder = find(id);
        const auto target = find(targetId);
        if (folder == order.end() || target == order.end())
            return false;
        const QList<Folder> moved = below(order, id);
        for (const Folder& f : moved)
            if (f.id == targetId)
                return false;
        // Moving a folder from level 3 under a target at level 1 gives 1 + 1 - 3 = -1: the folder
        // is set to 2 and its children go from 4 to 3. K_FOLDER_CD stays, so the old code decides
        // the place among the new siblings.
        const int shift = target->level + 1 - folder->level;
        run(tx, u"UPDATE T_K_FOLDER SET P_LINK_ID = :P, NODE_LEVEL = :L WHERE K_FOLDER_ID = :ID"_s,
            {{u"P"_s, target->linkId}, {u"L"_s, target->level + 1}, {u"ID"_s, id}});
        QStringList ids;
        for (const Folder& f : moved)
            ids << f.id;
        // The sub-folders keep their parents; one statement per chunk shifts their depth.
        for (int i = 0; i < ids.size(); i += kChunk) {
            QVariantMap params{{u"S"_s, shift}};
            const QString list = inList(ids.mid(i, kChunk), u"I"_s, params);
            run(tx, u"UPDATE T_K_FOLDER SET NODE_LEVEL = NODE_LEVEL + :S WHERE K_FOLDER_ID IN "_s + list, params);
        }
        return true;
    });
}

namespace {

// The folder with everything below it, below first in display order and the folder itself last.
QList<Folder> subtree(const QString& id)
{
    const QList<Folder> order = inDisplayOrder(readFolders());
    QList<Folder> r = below(order, id);
    for (const Folder& f : order)
        if (f.id == id)
            r << f;
    // An empty result of below may mean a leaf or an unknown id; the folder's own entry at the end
    // proves that it exists.
    if (r.isEmpty() || r.last().id != id)
        return {};
    return r;
}

}  // namespace

std::optional<QString> holdingProjects(const QString& id)
{
    const QList<Folder> doomed = subtree(id);
    QStringList ids;
    for (const Folder& f : doomed)
        ids << f.id;
    // The folders holding projects, found in one pass per chunk.
    QSet<QString> used;
    for (int i = 0; i < ids.size(); i += kChunk) {
        QVariantMap params;
        const QString list = inList(ids.mid(i, kChunk), u"I"_s, params);
        sql::Query q(connection(), u"SELECT DISTINCT K_FOLDER_ID FROM T_KOJI WHERE K_FOLDER_ID IN "_s + list);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        while (q.next())
            used.insert(q.value(0).toString());
    }
    // Walks doomed rather than the query result, because the query gives no order and the first
    // folder in display order is wanted.
    for (const Folder& f : doomed)
        if (used.contains(f.id))
            return f.name;
    return std::nullopt;
}

DeleteResult deleteFolder(const QString& id)
{
    DeleteResult result;
    if (id == kRootId)
        return result;
    const QList<Folder> doomed = subtree(id);
    if (doomed.isEmpty())
        return result;
    if (const std::optional<QString> name = holdingProjects(id)) {
        result.status = DeleteResult::Status::HasProjects;
        result.folderName = *name;
        return result;
    }
    QStringList ids;
    for (const Folder& f : doomed)
        ids << f.id;
    const bool ok = inTransaction("folder delete", [&](sql::Transaction* tx) {
        for (int i = 0; i < ids.size(); i += kChunk) {
            QVariantMap params;
            const QString list = inList(ids.mid(i, kChunk), u"I"_s, params);
            // A project filed meanwhile keeps its folder: the count is taken again inside the transaction.
            sql::Query q(tx->connection(), u"SELECT COUNT(*) FROM T_KOJI WHERE K_FOLDER_ID IN "_s + list);
            for (auto it = params.begin(); it != params.end(); ++it)
                q.setParam(it.key(), it.value());
            q.open(tx);
            // A project found in a later chunk also undoes the deletes of earlier chunks. The
            // result is then Failed without a folder name, not HasProjects.
            if (q.next() && q.value(0).toInt() > 0)
                return false;
            q.close();
            run(tx, u"DELETE FROM T_K_FOLDER WHERE K_FOLDER_ID IN "_s + list, params);
        }
        return true;
    });
    result.status = ok ? DeleteResult::Status::Deleted : DeleteResult::Status::Failed;
    return result;
}

bool swapOrder(const QString& idA, const QString& idB)
{
    return inTransaction("folder order", [&](sql::Transaction* tx) {
        sql::Query q(tx->connection(), u"SELECT K_FOLDER_ID, K_FOLDER_CD FROM T_K_FOLDER WHERE K_FOLDER_ID IN (:A, :B)"_s);
        q.setParam(u"A"_s, idA);
        q.setParam(u"B"_s, idB);
        q.open(tx);
        QHash<QString, QString> codes;
        while (q.next())
            codes.insert(q.value(0).toString(), q.value(1).toString());
        q.close();
        // The same id twice, or an id without a row, leaves fewer than two codes and nothing is
        // written.
        if (codes.size() != 2 || idA == kRootId || idB == kRootId)
            return false;
        const QString sql = u"UPDATE T_K_FOLDER SET K_FOLDER_CD = :C WHERE K_FOLDER_ID = :ID"_s;
        // Both codes were read beforehand, so the second update does not depend on the first: 003
        // and 007 become 007 and 003.
        run(tx, sql, {{u"C"_s, codes.value(idB)}, {u"ID"_s, idA}});
        run(tx, sql, {{u"C"_s, codes.value(idA)}, {u"ID"_s, idB}});
        return true;
    });
}

bool moveProjects(const QStringList& kojiIds, const QString& folderId)
{
    if (kojiIds.isEmpty())
        return true;
    return inTransaction("project move", [&](sql::Transaction* tx) {
        for (int i = 0; i < kojiIds.size(); i += kChunk) {
            QVariantMap params{{u"F"_s, folderId}};
            const QString list = inList(kojiIds.mid(i, kChunk), u"I"_s, params);
            run(tx, u"UPDATE T_KOJI SET K_FOLDER_ID = :F WHERE KOJI_ID IN "_s + list, params);
        }
        return true;
    });
}

}  // namespace ProjectFolders
