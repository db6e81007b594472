#include "SalesScreens.h"

#include "ContractScreens.h"
#include "Fmisyu.h"
#include "Fnyukin.h"
#include "Fnyukin_koji.h"
#include "Fnyukin_syu.h"
#include "Fnyukin_yotei.h"
#include "Fukeoi.h"
#include "Fukete.h"
#include "Furiagetyo.h"
#include "Furikake_ichiran.h"
#include "SalesSlips.h"

#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <projects/ProjectScreens.h>

using namespace Qt::StringLiterals;

namespace SalesScreens {

Opener<void(QWidget*, const QString&, const QDate&, const QDate&)> ledgerDrillIn(u"SalesScreens::ledgerDrillIn"_s);

}  // namespace SalesScreens

QStringList salesWindowCommands()
{
    return {u"A_URIKAKETYO"_s, u"A_URIKAKE_ICHIRAN"_s, u"A_NYUKIN_YOTEI"_s, u"A_MISYU_ICHIRAN"_s, u"A_M_UKEOI"_s,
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
    });
}

}  // namespace

void registerSalesScreens()
{
    // The invoice and receipt forms not built yet say so.
    SalesSlips::installPlaceholders();
    installProjectSlips();
    registerContractScreens(PickerRegistry::instance());
    SalesScreens::ledgerDrillIn.install([](QWidget*, const QString& custCd, const QDate& from, const QDate& to) {
        TF_uriagetyo::openFor({custCd, from, to});
    });
}
