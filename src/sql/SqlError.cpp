/*
 * Turns a database failure into an exception that keeps the engine's codes, so callers can branch
 * on a coarse kind or on one particular code instead of on message text.
 */
#include "SqlError.h"

#include <ibase.h>

namespace sql {

// what() yields "backup: text" for operation "backup", while message() keeps the bare text that
// repairDatabase searches.
DbError::DbError(const QString& message, const QString& operation, const QString& sqlText, int sqlCode,
                 QList<long> gdsCodes)
    : std::runtime_error((operation + QStringLiteral(": ") + message).toStdString()),
      message_(message), operation_(operation), sqlText_(sqlText), sqlCode_(sqlCode), gdsCodes_(std::move(gdsCodes))
{
}

DbError::Kind DbError::kind() const
{
    // List order decides: the first code with a case wins, so isc_no_dup ahead of isc_io_error
    // gives KeyViolation. Unlisted codes are passed over.
    for (long c : gdsCodes_) {
        switch (c) {
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_deadlock:
        case isc_lock_timeout:
            return Kind::LockConflict;
        case isc_unique_key_violation:
        case isc_no_dup:
            return Kind::KeyViolation;
        case isc_string_truncation:
            return Kind::Truncation;
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_io_error:
        case isc_bad_db_handle:
            return Kind::Connection;
        case isc_transliteration_failed:
            return Kind::Encoding;
        case isc_cancelled:
            return Kind::Cancelled;
        default:
            break;
        }
    }
    // Also reached with an empty list, the constructor's default.
    return Kind::Other;
}

bool DbError::fileInUseElsewhere() const
{
    // Searches the whole list, since kind() has no case for this code.
    return hasCode(isc_already_opened);
}

SqlLogicError::SqlLogicError(const QString& what) : std::logic_error(what.toStdString()) {}

}  // namespace sql
