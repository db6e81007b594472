#include "SalesScreens.h"

#include "ContractScreens.h"
#include "Fminyukin_list.h"
#include "Fmisyu.h"
#include "Fnyukin_sub.h"
#include "Fnyukin.h"
#include "Fnyukin_koji.h"
#include "Fnyukin_syu.h"
#include "Fnyukin_yotei.h"
#include "Fseikyu.h"
#include "Fseikyu_sub1.h"
#include "Fseikyu_format_select.h"
#include "Fseikyu_insert.h"
#include "Fseikyu_sub.h"
#include "Fseikyu_sub2.h"
#include "Fukeoi.h"
#include "Fukete.h"
#include "Furiagetyo.h"
#include "Furikake_ichiran.h"
#include "SalesSlips.h"

#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <data/DMdb_uriage.h>
#include <data/ReceiptSlip.h>
#include <data/InvoiceList.h>
#include <controls/ScreenSupport.h>
#include <projects/ProjectScreens.h>

using namespace Qt::StringLiterals;

namespace SalesScreens {

Opener<void(QWidget*, const QString&, const QDate&, const QDate&)> ledgerDrillIn(u"SalesScreens::ledgerDrillIn"_s);

}  // namespace SalesScreens

QStringList salesWindowCommands()
{
    return {u"A_URIKAKETYO"_s, u"A_URIKAKE_ICHIRAN"_s, u"A_NYUKIN_YOTEI"_s, u"A_MISYU_ICHIRAN"_s, u"A_M_UKEOI"_s,
            u"A_SEIKYU"_s,
            // the receipt lists
            u"A_NYUKIN"_s, u"A_UKETE"_s, u"A_NYUKIN_KOJI"_s, u"A_NYUKIN_SYU"_s};
}

QWidget* createSalesWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(owner);
    // A ledger opened by a drill-down is the one the command brings forward.
    if (command == u"A_URIKAKETYO"_s)
        return F_uriagetyo ? static_cast<QWidget*>(F_uriagetyo) : new TF_uriagetyo;
    if (command == u"A_URIKAKE_ICHIRAN"_s)
        return F_urikake_ichiran ? static_cast<QWidget*>(F_urikake_ichiran) : new TF_urikake_ichiran;
    if (command == u"A_NYUKIN_YOTEI")
        return F_nyukin_yotei ? static_cast<QWidget*>(F_nyukin_yotei) : new TF_nyukin_yotei;
    if (command == u"A_MISYU_ICHIRAN")
        return F_misyu ? static_cast<QWidget*>(F_misyu) : new TF_misyu;
    if (command == u"A_M_UKEOI")
        return F_ukeoi ? static_cast<QWidget*>(F_ukeoi) : new TF_ukeoi;
    if (command == u"A_SEIKYU")
        return F_seikyu ? static_cast<QWidget*>(F_seikyu) : new TF_seikyu;
    // The receipt lists.
    if (command == u"A_NYUKIN")
        return F_nyukin ? static_cast<QWidget*>(F_nyukin) : new TF_nyukin;
    if (command == u"A_UKETE")
        return F_ukete ? static_cast<QWidget*>(F_ukete) : new TF_ukete;
    if (command == u"A_NYUKIN_KOJI")
        return F_nyukin_koji ? static_cast<QWidget*>(F_nyukin_koji) : new TF_nyukin_koji;
    if (command == u"A_NYUKIN_SYU")
        return F_nyukin_syu ? static_cast<QWidget*>(F_nyukin_syu) : new TF_nyukin_syu;
    return nullptr;
}

namespace {

// The project dialog's invoices and receipts, on the entry forms of this folder.
void installProjectSlips()
{
    ProjectScreens::setSalesHooks({
        .open =
            [](QWidget* parent, ProjectScreens::SlipRequest& slip) {
                using SalesSlips::Form;
                const bool receipt = slip.kind == u"入金伝票";
                SalesSlips::Request r;
                r.form = receipt                          ? Form::Nyukin
                         : slip.kind == u"請求書・一般"   ? Form::Seikyu2
                         : slip.kind == u"請求書・出来高" ? Form::Seikyu1
                                                          : Form::Seikyu;
                r.CUST_ID = slip.custId;
                r.KOJI_ID = slip.kojiId;
                r.isNew = slip.isNew;
                // An existing invoice opens in the form of its stored layout.
                if (!receipt && !slip.isNew)
                    r.form = SalesSlips::invoiceForm(invoicelist::layoutOf(slip.id));
                // A form not built yet says so before a number is reserved for it.
                if (!SalesSlips::entry(r.form).ready())
                    return SalesSlips::open(parent, r);
                if (SalesSlips::anyOpen(receipt)) {
                    Msg::warn(receipt ? u"すでに入金伝票登録画面が開かれています。"_s : u"すでに請求書登録画面が開かれています。"_s,
                              nullptr, parent);
                    return false;
                }
                if (slip.isNew) {
                    slip.id = SalesSlips::reserveWithRetry(parent, receipt);
                    if (slip.id.isEmpty())
                        return false;
                }
                r.KEY_ID = slip.id;
                const bool committed = SalesSlips::open(parent, r);
                if (committed && !r.savedId.isEmpty())
                    slip.id = r.savedId;
                return committed;
            },
        .remove = [](const QString& kind, const QString& id, const QVariantMap& seen) {
            return SalesSlips::remove()(kind == u"入金伝票", id, seen);
        },
        .formatSelect = [](QWidget* parent) { return SalesSlips::formatSelect()(parent); },
        .chooseLayout =
            [](QWidget* parent) {
                TF_seikyu_insert2 chooser(parent);
                chooser.exec();
                return chooser.SEL_DENPYO;
            },
    });
}

// The receipt slip as every caller opens it: one at a time, a new one on its reserved number.
bool openReceiptSlip(QWidget* parent, const QString& id, bool isNew, const QString& custId, const QDate& date,
                     QString* savedId)
{
    if (F_nyukin_sub) {
        Msg::warn(u"すでに入金伝票登録画面が開かれています。"_s, nullptr, parent);
        return false;
    }
    TF_nyukin_sub dialog(parent);
    dialog.KEY_ID = id;
    if (isNew) {
        dialog.CUST_ID = custId;
        if (date.isValid())
            dialog.NyukinDate = date;
        dialog.P_KUBUN->setNew();
    } else {
        dialog.P_KUBUN->setChange();
    }
    dialog.exec();
    if (dialog.COMMIT_FLG && savedId)
        *savedId = id;
    return dialog.COMMIT_FLG;
}

void installReceiptSlip()
{
    using SalesSlips::Form;
    SalesSlips::entry(Form::Nyukin).install([](QWidget* parent, SalesSlips::Request& r) {
        return openReceiptSlip(parent, r.KEY_ID, r.isNew, r.CUST_ID, r.NyukinDate, &r.savedId);
    });
    SalesSlips::formOpen(Form::Nyukin).install([] { return F_nyukin_sub != nullptr; });
    ReceiptSlip::reserve().install([] { return DM_db_uriage->INSERT_T_N_MIDASHI(); });
    ReceiptSlip::open().install([](QWidget* parent, const ReceiptSlip::OpenRequest& r) {
        return openReceiptSlip(parent, r.nGroupId, r.isNew, r.custId, QDate::currentDate(), nullptr);
    });
    ReceiptSlip::isOpen().install([] { return F_nyukin_sub != nullptr; });
    // The balance list the invoice forms pick a project and contract from.
    SalesSlips::balanceList().install(
        [](QWidget*, const SalesSlips::BalanceRequest& r) -> std::optional<SalesSlips::BalancePick> {
            const auto chosen = TF_minyukin_list::pick(r.custId, r.date);
            if (!chosen)
                return std::nullopt;
            return SalesSlips::BalancePick{chosen->kojiId, chosen->kId};
        });
}

// The general invoice and the simple invoice slip, shown modally on a reserved or existing invoice.
template <class Form>
bool showInvoice(QWidget* parent, SalesSlips::Request& r)
{
    std::unique_ptr<Form> form;
    {
        Screen::BusyCursor busy;
        form = std::make_unique<Form>(parent);
        form->KEY_ID = r.KEY_ID;
        if (r.isNew) {
            form->CUST_ID = r.CUST_ID;
            form->KOJI_ID = r.KOJI_ID;
            form->K_ID = r.K_ID;
            form->P_KUBUN->setNew();
        } else {
            form->P_KUBUN->setChange();
        }
    }
    form->exec();
    if (parent)
        parent->update();
    if (form->COMMIT_FLG)
        r.savedId = r.KEY_ID;
    return form->COMMIT_FLG;
}

void installInvoiceForms()
{
    using SalesSlips::Form;
    SalesSlips::entry(Form::Seikyu2).install(&showInvoice<TF_seikyu_sub2>);
    SalesSlips::formOpen(Form::Seikyu2).install([] { return F_seikyu_sub2 != nullptr; });
    SalesSlips::entry(Form::Seikyu).install(&showInvoice<TF_seikyu_sub>);
    SalesSlips::formOpen(Form::Seikyu).install([] { return F_seikyu_sub != nullptr; });
    SalesSlips::formatSelect().install(&TF_seikyu_format_select::askBeforeFirst);
}

}  // namespace

void registerSalesScreens()
{
    installReceiptSlip();
    // The progress invoice.
    SalesSlips::entry(SalesSlips::Form::Seikyu1).install(
        [](QWidget* parent, SalesSlips::Request& r) { return TF_seikyu_sub1::open(parent, r); });
    SalesSlips::formOpen(SalesSlips::Form::Seikyu1).install([] { return F_seikyu_sub1 != nullptr; });
    installInvoiceForms();
    // The invoice and receipt forms not built yet say so.
    SalesSlips::installPlaceholders();
    installProjectSlips();
    registerContractScreens(PickerRegistry::instance());
    SalesScreens::ledgerDrillIn.install([](QWidget*, const QString& custCd, const QDate& from, const QDate& to) {
        TF_uriagetyo::openFor({custCd, from, to});
    });
}
