#pragma once
// The invoice and receipt entry the sales reports open from a row (the sales ledger's new, edit and
// delete): the entry forms (simple invoice slip TF_seikyu_sub, progress invoice TF_seikyu_sub1,
// general invoice TF_seikyu_sub2, receipt slip TF_nyukin_sub), the input-method dialog of invoices,
// and the data module's number reservations and deletions. The screens that build them install them;
// until then registerSalesScreens installs placeholders that say so (ready() stays false, so a caller
// reserves no number for a form that cannot open). Tests install fakes.
#include <data/Openers.h>

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

class QWidget;

namespace SalesSlips {

enum class Form {
    Seikyu,   // TF_seikyu_sub: the simple invoice slip
    Seikyu1,  // TF_seikyu_sub1: the progress invoice
    Seikyu2,  // TF_seikyu_sub2: the general invoice
    Nyukin,   // TF_nyukin_sub: the receipt slip
};

// One entry form shown modally on KEY_ID, for a new slip with the customer and project presets, its
// mode panel "新規" or "修正". True when it was registered (COMMIT_FLG); savedId is then the slip's id
// as saved (SEIKYU_ID of CDS_S_MIDASHI, N_GROUP_ID of CDS_N_MIDASHI). Each form is its own entry, which
// the screen that builds it installs.
struct Request {
    Form form = Form::Seikyu;
    QString KEY_ID;
    QString CUST_ID;
    QString KOJI_ID;
    QString K_ID;  // a new invoice's contract; empty: none
    bool isNew = false;
    QString savedId = {};
    // The receipt date a new receipt proposes (the invoice's date); invalid: today.
    QDate NyukinDate = {};
};
Opener<bool(QWidget* parent, Request& request)>& entry(Form form);
// Shows request.form: the entry of that form.
bool open(QWidget* parent, Request& request);
// Whether that form is open already (its global instance is set).
Opener<bool()>& formOpen(Form form);
// Whether a form of the family is open already: one of the three invoice forms, or the receipt slip.
bool anyOpen(bool receipt);
// TF_seikyu_format_select before a new invoice: shown only while no invoice exists yet (FIRST_FLG);
// false when the user cancelled it there.
Opener<bool(QWidget* parent)>& formatSelect();
// INSERT_T_S_MIDASHI (receipt false) or INSERT_T_N_MIDASHI: a reserved id, "0000000000" when it failed.
Opener<QString(bool receipt)>& reserve();
// reserve() with one retry a second later; empty after telling the user "請求No取得に失敗しました。…"
// or "入金No取得に失敗しました。…".
QString reserveWithRetry(QWidget* parent, bool receipt);
// SEIKYU_DELETE (receipt false) or NYUKIN_DELETE (the whole slip) in their own transaction; with seen
// (header columns as the caller's list showed them) only while the stored header still holds them,
// ApplyConflict otherwise.
Opener<bool(bool receipt, const QString& id, const QVariantMap& seen)>& remove();

// The form an existing invoice opens in: its layout decides with the detailed forms (UseSeikyusyo),
// "一般" the general invoice, any other (出来高, or none: entered on the simple slip) the progress
// invoice; without the detailed forms every invoice opens on the simple slip.
Form invoiceForm(const QString& sKubun);
// Shows the existing invoice seikyuId in the form of its layout; true when it was registered again.
bool openInvoice(QWidget* parent, const QString& seikyuId, const QString& sKubun);

// TF_minyukin_list (残高リスト) for a customer at a date: the project and contract of the row the user
// chose, nothing when none was chosen. Until the balance list is installed, a placeholder says so.
struct BalanceRequest {
    QDate date;
    QString custId;
    QString custLabel;  // CUST_CD + "　" + CUST_NAME_S
};
struct BalancePick {
    QString KOJI_ID;
    QString K_ID;
};
Opener<std::optional<BalancePick>(QWidget* parent, const BalanceRequest& request)>& balanceList();

// The placeholders of the forms not built yet, and the data module's reservations and deletions
// (registerSalesScreens).
void installPlaceholders();

}  // namespace SalesSlips
