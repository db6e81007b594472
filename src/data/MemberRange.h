#pragma once
// The company's own id block of the member-range masters (sub-accounts, cost items, remark phrases,
// parts, material grades): with a member number m the block is m × 100000 + 1 to (m + 1) × 100000,
// new ids are taken there and only ids there may be changed or deleted; without a member number the
// whole range is the company's. One place for the rule, read from the company record of
// DM_db_lookup. Database errors are thrown (sql::DbError).
#include <QString>
#include <optional>

namespace MemberRange {

// MEMBER_ID of the company record; nothing when it is null, missing or the lookup is closed.
std::optional<qint64> memberId();
// The bounds handed to the id procedures: ten digits each, "0000000000" and "2147483647" without a member.
QString startId(std::optional<qint64> member);
QString endId(std::optional<qint64> member);
// Whether an id lies in the block (every id without a member). Throws std::invalid_argument for an
// id that is not a whole number.
bool allows(const QString& id, std::optional<qint64> member);
bool canEdit(const QString& id);  // with the company's member number
// A new id from the master's procedure (MAXID over the block): MAXID + 1, or the block's first id.
QString nextId(const QString& procedure);
QString nextId(const QString& procedure, std::optional<qint64> member);

// The refusals the screens show for a record of another block.
const QString& editRefusal();    // "このデータは自社作成データでないため編集できません。"
const QString& deleteRefusal();  // "このデータは自社作成データでないため削除できません。"

}  // namespace MemberRange
