#include "SalesScreens.h"

#include "ContractScreens.h"
#include "Fmisyu.h"
#include "Fnyukin_yotei.h"
#include "Fseikyu_format_select.h"
#include "Fseikyu_insert.h"
#include "Fseikyu_sub.h"
#include "Fseikyu_sub2.h"
#include "Fukeoi.h"
#include "Furiagetyo.h"
#include "Furikake_ichiran.h"
#include "SalesSlips.h"

#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenSupport.h>
#include <projects/ProjectScreens.h>

using namespace Qt::StringLiterals;

namespace SalesScreens {

Opener<void(QWidget*, const QString&, const QDate&, const QDate&)> ledgerDrillIn(u"SalesScreens::ledgerDrillIn"_s);

}  // namespace SalesScreens

QStringList salesWindowCommands()
{
    return {u"A_URIKAKETYO"_s, u"A_URIKAKE_ICHIRAN"_s, u"A_NYUKIN_YOTEI"_s, u"A_MISYU_ICHIRAN"_s, u"A_M_UKEOI"_s};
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
    return nullptr;
}

namespace {

// The project dialog's invoices and receipts, on the entry forms of this folder.
void installProjectSlips()
{
    ProjectScreens::setSalesSlips({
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
        .remove = [](const QString& kind, const QString& id) { return SalesSlips::remove()(kind == u"入金伝票", id); },
        .formatSelect = [](QWidget* parent) { return SalesSlips::formatSelect()(parent); },
        .chooseLayout =
            [](QWidget* parent) {
                TF_seikyu_insert2 chooser(parent);
                chooser.exec();
                return chooser.SEL_DENPYO;
            },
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
    installInvoiceForms();
    // The invoice and receipt forms not built yet say so.
    SalesSlips::installPlaceholders();
    installProjectSlips();
    registerContractScreens(PickerRegistry::instance());
    SalesScreens::ledgerDrillIn.install([](QWidget*, const QString& custCd, const QDate& from, const QDate& to) {
        TF_uriagetyo::openFor({custCd, from, to});
    });
}
