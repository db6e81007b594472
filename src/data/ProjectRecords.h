#pragma once
// What the project dialog, the work-type dialog and their pickers read from the database beyond the
// records they edit: the two tables of the project dialog (contracts, invoices and receipts; contracts
// and work types) with their summary rows, the place suggestions, the automatic codes and the list
// statements of the work-type and contract pickers. Every value is bound. Database errors are thrown
// (sql::DbError); a missing main data module is a start-up fault.
#include "MasterTable.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace ProjectRecords {

// Rebuilds DM_db_m.CDS_KOJI_KOSYU for the project: contracts and their work types by contract code,
// then the summary rows (CALC_KOSYU_KANRI); amounts display ",0".
void KOSYU_OPEN(const QString& kojiId, bool taxExcluded);

// Rebuilds DM_db_m.CDS_KOJI_SEIKYU for the project: contracts and invoices by contract kind, code and
// date, one receipt row per receipt slip and contract after them, the amounts of each contract kind and
// receipt kind in their own in-memory columns ("KEIYAKU" / "NYUKIN" + the kind's id, and "_KOMI"),
// then the summary rows (CALC_UKEOI_KANRI). The kinds are those of DM_db_lookup's kind lookups.
void KOJI_SEIKYU_OPEN(const QString& kojiId, bool taxExcluded);
// The header of the slip on CDS_KOJI_SEIKYU's current row as that row shows it, under the header's
// column names (the sales module's SEIKYU_DELETE, NYUKIN_DELETE): an invoice's project, date, contract,
// layout, remark, subtotal and total; a receipt's date alone (its row's amounts are those of the
// project's contract, not the header's). Empty on a contract or summary row.
QVariantMap KOJI_SEIKYU_SEEN(const QString& kojiId);

// The distinct places of the projects for one of the two place boxes (KOJI_BASYO1 or KOJI_BASYO2),
// trimmed, empty ones left out, in the database's order.
QStringList PLACES(const QString& column);

// The project codes numbered by the automatic code: every project but this one and the three reserved
// ones. The greatest code as a number (nothing when a code is not a number; 0 without rows) and the
// length of the greatest code in text order.
std::optional<qint64> KOJI_MAX_CODE(const QString& kojiId);
int KOJI_CODE_WIDTH(const QString& kojiId);
// The same for the work types of a project other than this one.
std::optional<qint64> KOSYU_MAX_CODE(const QString& kosyuId, const QString& kojiId);
// The same for the contracts of a project other than this one.
std::optional<qint64> UKEOI_MAX_CODE(const QString& kId, const QString& kojiId);

// The work-type picker: the work types of one project (with the project's short name) whose code or
// name contains the text, by code.
ListStatement KOSYU_LIST_STATEMENT(const QString& kojiId, const QString& text);
// The contract picker: the contracts of one project (with project and kind) whose code, name or
// project short name contains the text, by kind and code.
ListStatement UKEOI_LIST_STATEMENT(const QString& kojiId, const QString& text);

}  // namespace ProjectRecords
