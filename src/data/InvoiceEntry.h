#pragma once
// What the invoice entry forms ask the database about the header they are registering: whether the
// customer, project and contract of the header still exist, which project a contract belongs to and
// which customer a project is of, and whether any invoice exists yet (the input-method dialog). Runs
// on the sales module's work query with the ids bound; database errors reach the caller.
#include <QString>

namespace InvoiceEntry {

// SELECT COUNT(*) … WHERE <id> = :ID on T_CUSTMOR, T_KOJI and T_KEIYAKU.
bool customerExists(const QString& custId);
bool projectExists(const QString& kojiId);
bool contractExists(const QString& kId);
// The contract's KOJI_ID; empty when no contract has that id.
QString contractProject(const QString& kId);
// The project's CUST_ID; empty when no project has that id (or it has no customer).
QString projectCustomer(const QString& kojiId);
// Whether T_S_MIDASHI holds no row at all.
bool noInvoiceYet();

// The company record's emphasis of subtotal lines on the printed general invoice ("しない", "改行",
// "網掛け"): the stored value, and a save in its own transaction (the company lookup read again
// afterwards, so that it never holds a value that is not stored). False when the save failed.
QString subtotalEmphasis();
bool saveSubtotalEmphasis(const QString& value);

}  // namespace InvoiceEntry
