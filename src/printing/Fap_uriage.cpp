/*
 * Turns a report name into one printed sales report. execute finds the member function for
 * REPORT_NAME in a fixed table and runs it; whichever entry runs leaves its outcome in shown_,
 * which execute returns. Plain row lists go through runRows, the two column lists through
 * ColumnLists, the sales ledger through LedgerPages, and invoices through InvoiceSlips inside run.
 * The ledger and invoice entries first branch on the request's COMMAND.
 */
#include "Fap_uriage.h"

#include "ColumnBlockPrinter.h"
#include "InvoiceSlips.h"
#include "LedgerPages.h"
#include "RowReport.h"

using namespace Qt::StringLiterals;

TF_ap_uriage* F_ap_uriage = nullptr;

TF_ap_uriage::TF_ap_uriage(QWidget* caller) : PrintHost("TF_ap_uriage", caller)
{
    F_ap_uriage = this;
}

const QMap<QString, TF_ap_uriage::Command>& TF_ap_uriage::commands()
{
    static const QMap<QString, Command> map = {
        {u"請求一覧表"_s, &TF_ap_uriage::A_SEIKYUExecute},
        {u"区分別入金表"_s, &TF_ap_uriage::A_NYUKIN_SYUExecute},
        {u"工事別入金表"_s, &TF_ap_uriage::A_NYUKIN_KOJIExecute},
        {u"債権管理表"_s, &TF_ap_uriage::A_UKETEExecute},
        {u"工事別未収入金一覧表"_s, &TF_ap_uriage::A_MISYUExecute},
        {u"入金予定表"_s, &TF_ap_uriage::A_NYUKIN_YOTEIExecute},
        {u"入金一覧表"_s, &TF_ap_uriage::A_NYUKINExecute},
        {u"売掛金一覧表"_s, &TF_ap_uriage::A_URIKAKE_ICHIRANExecute},
        {u"売上帳"_s, &TF_ap_uriage::A_URIAGETYO_COMMANDExecute},
        {u"請求書"_s, &TF_ap_uriage::A_SEIKYUSYO_COMMANDExecute},
    };
    return map;
}

bool TF_ap_uriage::execute()
{
    // An unknown name yields a null member pointer, because QMap::value returns a
    // default-constructed value and adds nothing to the map. The test below relies on that.
    const Command command = commands().value(REPORT_NAME);
    if (!command)
        return false;
    (this->*command)();
    return shown_;
}

void TF_ap_uriage::A_SEIKYUExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_NYUKIN_SYUExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_NYUKIN_KOJIExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_UKETEExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_MISYUExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_NYUKIN_YOTEIExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_NYUKINExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_uriage::A_URIKAKE_ICHIRANExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_uriage::A_URIAGETYO_COMMANDExecute()
{
    // Only this exact text selects the batch; any other COMMAND, an empty one included, prints a
    // single ledger.
    if (request().COMMAND == u"A_URIAGETYO_IKKATSU")
        A_URIAGETYO_IKKATSUExecute();
    else
        A_URIAGETYOExecute();
}

void TF_ap_uriage::A_URIAGETYOExecute()
{
    shown_ = LedgerPages::of(LedgerPages::Kind::Sales).printOne(*this);
}

void TF_ap_uriage::A_URIAGETYO_IKKATSUExecute()
{
    shown_ = LedgerPages::of(LedgerPages::Kind::Sales).printBatch(*this);
}

void TF_ap_uriage::A_URIAGETYO_SUBExecute()
{
    const PrintRequest& r = request();
    // The flag counts only as the exact text "True", so a missing entry reads as off. shown_ is
    // left untouched here, unlike in the commands of the table.
    LedgerPages::of(LedgerPages::Kind::Sales).write(*this, r, PARAM_1, r.flags.value(u"UriagetyoKaiPage"_s) == u"True", true);
}

void TF_ap_uriage::A_SEIKYUSYO_COMMANDExecute()
{
    if (request().COMMAND == u"A_SEIKYUSYO_DEKIDAKA")
        A_SEIKYUSYO_DEKIDAKAExecute();
    else
        A_SEIKYUSYO_IPPANExecute();
}

void TF_ap_uriage::A_SEIKYUSYO_IPPANExecute()
{
    shown_ = run([this] { InvoiceSlips::fillGeneral(*this); });
}

void TF_ap_uriage::A_SEIKYUSYO_DEKIDAKAExecute()
{
    shown_ = run([this] { InvoiceSlips::fillProgress(*this); });
}
