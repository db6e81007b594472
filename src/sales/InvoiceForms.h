#pragma once
// What the general invoice and the simple invoice slip share over the invoice header (CDS_S_MIDASHI):
// a reserved new invoice's start, the header check before Register, and the receipt entered together
// with the invoice (同時入金).
#include <QString>
#include <functional>

class ClientDataSet;
class QWidget;

namespace InvoiceForms {

// A reserved (bare) header put into edit: the company's rate where it has none, the customer, project
// and contract presets in this order (the customer's handler empties the other two before they are
// set; not the user's change, so the contract's rate is not taken), today's date, S_KUBUN when given,
// and the company's name, invoice text and remark.
void startNew(ClientDataSet& header, const QString& custId, const QString& kojiId, const QString& kId,
              const QString& sKubun);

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
