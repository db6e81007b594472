/*
 * Works out which ids belong to the company and derives the next new one. memberId reads the
 * member number from the company dataset, and the other functions turn it into bounds, a test or
 * an id; the overloads without a member argument look it up on each call. nextId runs on the main
 * data module's shared query, so a result still open there is lost.
 */
#include "MemberRange.h"

#include "DMdb_lookup.h"
#include "DMdb_m.h"

#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <stdexcept>

namespace MemberRange {

namespace {
constexpr qint64 kBlock = 100000;
}

std::optional<qint64> memberId()
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return std::nullopt;
    const Field* f = ds->field(QStringLiteral("MEMBER_ID"));
    if (!f || f->isNull() || f->asString().trimmed().isEmpty())
        return std::nullopt;
    return f->asInt64();
}

QString startId(std::optional<qint64> member)
{
    return member ? TDM_db_m::formatId(*member * kBlock) : QStringLiteral("0000000000");
}

QString endId(std::optional<qint64> member)
{
    return member ? TDM_db_m::formatId((*member + 1) * kBlock) : QStringLiteral("2147483647");
}

bool allows(const QString& id, std::optional<qint64> member)
{
    // Without a member the id is not even parsed, so a malformed one does not throw.
    if (!member)
        return true;
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw std::invalid_argument(("'" + id.toStdString() + "' is not a valid integer value").c_str());
    // The lower bound lies outside the block and the upper one inside: member 12 is allowed
    // 1200001 to 1300000.
    return *member * kBlock < n && n <= (*member + 1) * kBlock;
}

bool canEdit(const QString& id)
{
    return allows(id, memberId());
}

QString nextId(const QString& procedure)
{
    return nextId(procedure, memberId());
}

QString nextId(const QString& procedure, std::optional<qint64> member)
{
    if (!DM_db_m)
        throw std::logic_error("member-range id without the main data module");
    sql::Query& q = DM_db_m->SQLQ_TMP;
    q.close();
    q.clearParams();
    // The procedure's name comes from a screen's declaration, never from input.
    q.setSql(QStringLiteral("SELECT MAXID FROM ") + procedure + QStringLiteral("(:S_ID, :E_ID)"));
    q.setParam(QStringLiteral("S_ID"), startId(member).toLongLong());
    q.setParam(QStringLiteral("E_ID"), endId(member).toLongLong());
    q.open();
    // No row and a null both count as an empty block, which then starts at first, 1200001 for
    // member 12.
    const QVariant maxId = q.next() ? q.value(0) : QVariant();
    q.close();
    const qint64 first = member ? *member * kBlock + 1 : 1;
    return TDM_db_m::formatId(maxId.isValid() && !maxId.isNull() ? maxId.toLongLong() + 1 : first);
}

const QString& editRefusal()
{
    static const QString t = QStringLiteral("このデータは自社作成データでないため編集できません。");
    return t;
}

const QString& deleteRefusal()
{
    static const QString t = QStringLiteral("このデータは自社作成データでないため削除できません。");
    return t;
}

}  // namespace MemberRange
