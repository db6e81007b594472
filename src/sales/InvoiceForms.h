#pragma once
// What the three invoice forms (simple slip, general and progress invoice) share over the invoice
// header (CDS_S_MIDASHI): a reserved new invoice's start, the pickers of its customer, project and
// contract, the header check before Register, and the receipt entered together with the invoice
// (同時入金).
#include <QString>
#include <functional>

class ClientDataSet;
class DBEdit;
class QWidget;

namespace InvoiceForms {

// A reserved (bare) header put into edit: the company's rate where it has none, the customer, project
// and contract presets in this order (the customer's handler empties the other two before they are
// set; not the user's change, so the contract's rate is not taken), today's date, S_KUBUN when given,
// and the company's name, invoice text and remark.
void startNew(ClientDataSet& header, const QString& custId, const QString& kojiId, const QString& kId,
              const QString& sKubun);

// What each invoice form holds of the header as every form names it: the presets of a new invoice
// (written in this order when it opens) and the fields of its number, date, rate and parties.
struct Header {
    QString CUST_ID;
    QString KOJI_ID;
    QString K_ID;
    DBEdit* DBE_SEIKYU_ID = nullptr;
    DBEdit* DBE_SEIKYU_DATE = nullptr;
    DBEdit* DBE_TAX_RITSU = nullptr;
    DBEdit* DBE_CUST_ID = nullptr;
    DBEdit* DBE_KOJI_ID = nullptr;
    DBEdit* DBE_K_ID = nullptr;
    DBEdit* DBE_K_NAME = nullptr;
};

// The header's parties, each with its picker (F4 or the field's button).
enum class Party { Customer, Project, Contract };
// The picker of party opened at the header's stored code: the customers; the projects of the
// invoice's customer (all customers without one), none of the reserved ones, starting on those in
// progress (未成) while the invoice has no project; the contracts of the invoice's project. A choice is
// written into the header (put in edit) as the user's: CUST_ID; CUST_ID then KOJI_ID; CUST_ID, KOJI_ID
// then K_ID (the contract bringing its rate). The customer's handler empties project and contract
// before they are set. False when nothing was chosen.
bool pickParty(ClientDataSet& header, Party party);

// The widgets a failed check focuses.
struct HeaderFields {
    QWidget* date = nullptr;
    QWidget* customer = nullptr;
    QWidget* project = nullptr;
    QWidget* contract = nullptr;
};
// Date, customer, project and contract in this order, each with its warning over dialog; a customer,
// project or contract that no longer exists is emptied first. refresh shows the header again after
// a field was emptied.
bool headerCheck(QWidget* dialog, ClientDataSet& header, const HeaderFields& fields, const std::function<void()>& refresh);

// 入金伝票(&N): the linked receipt opened, or a new one reserved and entered for the invoice's customer
// and date. True when a new receipt was saved: its number is then in the header's N_GROUP_ID (stored
// when the invoice is registered).
bool receipt(QWidget* dialog, ClientDataSet& header);

}  // namespace InvoiceForms
