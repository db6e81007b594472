/*
 * Answers single-value questions about customers, projects, contracts and invoices, and reads and
 * writes one print setting of the company record. The checks that take an id go through valueOf,
 * which reuses one work query of the sales module; the others make their own query on the main
 * connection. Only saveSubtotalEmphasis writes, and it turns failures into a log line and a result
 * instead of passing them on.
 */
#include "InvoiceEntry.h"

#include "DMdb_lookup.h"
#include "DMdb_m.h"
#include "DMdb_uriage.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace InvoiceEntry {

namespace {

// One value of a statement with :ID bound, on the sales module's work query (closed again).
QVariant valueOf(const QString& text, const QString& id)
{
    // The query object is shared, so a result left open by an earlier use is closed before the
    // text changes; the value is copied out before the second close.
    sql::Query& q = DM_db_uriage->SQLQ_TMP;
    q.close();
    q.setSql(text);
    q.clearParams();
    q.setParam(u"ID"_s, id);
    q.open();
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    return v;
}

// Identifiers cannot be bound as parameters, so table and column go into the text; pass only
// literals here.
bool exists(const char* table, const char* column, const QString& id)
{
    return valueOf(u"SELECT COUNT(*) AS SU FROM %1 WHERE %2 = :ID"_s.arg(QLatin1StringView(table), QLatin1StringView(column)), id)
               .toInt() > 0;
}

}  // namespace

bool customerExists(const QString& custId)
{
    return exists("T_CUSTMOR", "CUST_ID", custId);
}

bool projectExists(const QString& kojiId)
{
    return exists("T_KOJI", "KOJI_ID", kojiId);
}

bool contractExists(const QString& kId)
{
    return exists("T_KEIYAKU", "K_ID", kId);
}

QString contractProject(const QString& kId)
{
    return valueOf(u"SELECT KOJI_ID FROM T_KEIYAKU WHERE K_ID = :ID"_s, kId).toString();
}

QString projectCustomer(const QString& kojiId)
{
    return valueOf(u"SELECT CUST_ID FROM T_KOJI WHERE KOJI_ID = :ID"_s, kojiId).toString();
}

bool noInvoiceYet()
{
    sql::Query q(DM_db_m->SQLC_DB, u"SELECT COUNT(*) AS SU FROM T_S_MIDASHI"_s);
    q.open();
    const int su = q.next() ? q.value(0).toInt() : 0;
    q.close();
    return su == 0;
}

QString subtotalEmphasis()
{
    sql::Query q(DM_db_m->SQLC_DB, u"SELECT SEIKYU_SYOKEI FROM T_KAISYA"_s);
    q.open();
    const QString v = q.next() ? q.value(0).toString() : QString();
    q.close();
    return v;
}

bool saveSubtotalEmphasis(const QString& value)
{
    sql::Connection& db = DM_db_m->SQLC_DB;
    bool ok = false;
    // With a transaction already open nothing is written and the result is false.
    if (!db.inTransaction()) {
        try {
            auto tx = db.startTransaction(2);
            sql::Query q(db, u"UPDATE T_KAISYA SET SEIKYU_SYOKEI = :V"_s);
            // An empty choice is stored as NULL, which subtotalEmphasis reads back as an empty
            // string.
            q.setParam(u"V"_s, value.isEmpty() ? QVariant() : QVariant(value));
            q.exec(tx.get());
            tx->commit();
            ok = true;
        } catch (const std::exception& e) {
            qInfo() << "invoice print setting not saved:" << e.what();
        }
    }
    // Runs after a failed save too; an error here is only logged and leaves the result as it was.
    try {
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(u"CDS_T_KAISYA"_s);
    } catch (const std::exception& e) {
        qWarning() << "company record not read again:" << e.what();
    }
    return ok;
}

}  // namespace InvoiceEntry
