/*
 * Connects the payment windows and dialogs to the rest of the program through registries, so that
 * callers need only a command name, a slip kind or a picker kind. registerPaymentScreens installs
 * the slip opener, the pickers and fallbacks for the receipt slip, and has to run before any of
 * them is asked for. Main windows are created on demand by command, and the global pointer of each
 * decides between reusing and creating.
 */
#include "PaymentScreens.h"

#include "Fdensai_list.h"
#include "Fkessai.h"
#include "Fkessai_sub.h"
#include "Fkessai_syu.h"
#include "Fshite.h"
#include "Fkessai_yotei.h"
#include "Fmiharai_ichiran.h"
#include "Fukete_list.h"

#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/ReceiptSlip.h>
#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

namespace {

// A held-notes list lists the notes received up to the scope's day (by default today).
class HeldNotePicker : public PickerDialogAdapter {
public:
    // Accepting only a HeldNoteList is what makes the downcast in setScope valid.
    explicit HeldNotePicker(std::unique_ptr<HeldNoteList> list) : PickerDialogAdapter(std::move(list)) {}
    void setScope(const PickerScope& scope) override
    {
        // Without a valid day the list keeps the date it already has.
        if (scope.upTo.isValid())
            static_cast<HeldNoteList&>(dialog()).SetKESSAI_DATE(scope.upTo);
    }
};

// The payment slip as every caller opens it: a reserved number (new) or an existing one, the presets
// of a new slip, the mode, the modal run; true when it was registered.
bool openPaymentSlip(QWidget* parent, const ScreenContext::SlipOpenRequest& request)
{
    TF_kessai_sub dialog(parent);
    dialog.SetKEY_ID(request.groupId);
    // Any text other than the new mode's, an empty one included, opens the slip for change.
    if (request.kubun == ModePanel::newText())
        dialog.P_KUBUN->setNew();
    else
        dialog.P_KUBUN->setChange();
    if (dialog.P_KUBUN->isNew()) {
        QString vendor = request.presetId;
        // A given vendor id wins over a code. The code is translated only while the vendor lookup
        // is open; if it is closed or does not know the code, the new slip starts without a
        // vendor.
        if (vendor.isEmpty() && !request.presetCode.isEmpty() && DM_db_lookup && DM_db_lookup->CDS_T_GYOSYA->isActive()) {
            const QVariant id = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_CD"_s, {request.presetCode}, u"GYOSYA_ID"_s);
            vendor = id.isValid() && !id.isNull() ? id.toString() : QString();
        }
        dialog.SetKEY_2(vendor);
        // Only year and month are taken from this date; the payment date below is a separate
        // preset, and either may come without the other.
        if (request.presetDate.isValid()) {
            dialog.SetDENPYO_Y(request.presetDate.year());
            dialog.SetDENPYO_M(request.presetDate.month());
        }
        if (request.paymentDate.isValid())
            dialog.SetKESSAI_DATE(request.paymentDate);
    }
    dialog.exec();
    // The flag is read while the dialog still exists, as it is destroyed on return.
    return dialog.COMMIT_FLG;
}

}  // namespace

QStringList paymentWindowCommands()
{
    return {u"A_SHIHARAI_YOTEI"_s, u"A_KAIKAKE"_s, u"A_SHIHARAI_ICHIRAN"_s, u"A_SHIHARAI_SYU"_s, u"A_SHITE"_s};
}

QWidget* createPaymentWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(owner);
    // Each branch returns the existing window if there is one, otherwise a new one without a
    // parent. The commands tested here must agree with paymentWindowCommands().
    if (command == u"A_SHIHARAI_YOTEI")
        return F_kessai_yotei ? static_cast<QWidget*>(F_kessai_yotei) : new TF_kessai_yotei;
    if (command == u"A_KAIKAKE")
        return F_miharai_ichiran ? static_cast<QWidget*>(F_miharai_ichiran) : new TF_miharai_ichiran;
    // The payment lists: the open one is brought to the front.
    if (command == u"A_SHIHARAI_ICHIRAN")
        return F_kessai ? static_cast<QWidget*>(F_kessai) : new TF_kessai;
    if (command == u"A_SHIHARAI_SYU")
        return F_kessai_syu ? static_cast<QWidget*>(F_kessai_syu) : new TF_kessai_syu;
    if (command == u"A_SHITE")
        return F_shite ? static_cast<QWidget*>(F_shite) : new TF_shite;
    // A command of some other group gives null, which the caller has to expect.
    return nullptr;
}

void registerPaymentScreens()
{
    ScreenContext::setSlipOpener(ScreenContext::SlipKind::Payment, &openPaymentSlip);
    ScreenContext::setSlipOpenCheck(ScreenContext::SlipKind::Payment, [] { return F_kessai_sub != nullptr; });
    PickerRegistry& pickers = PickerRegistry::instance();
    // Any entry registered earlier for this kind is taken out first, so the one added below takes
    // its place.
    pickers.remove(PickerKind::UketeList);
    pickers.add(
        PickerKind::UketeList, [] { return std::make_unique<HeldNotePicker>(std::make_unique<TF_ukete_list>()); },
        [] { return F_ukete_list != nullptr; });
    pickers.add(
        PickerKind::DensaiList, [] { return std::make_unique<HeldNotePicker>(std::make_unique<TF_densai_list>()); },
        [] { return F_densai_list != nullptr; });
    // Until the sales folder brings the receipt slip, the pickers' 新規 and 編集 say it is not there.
    if (!ReceiptSlip::open().installed())
        ReceiptSlip::open().installPlaceholder([](QWidget* parent, const ReceiptSlip::OpenRequest&) {
            Msg::info(u"この機能はまだ利用できません。"_s, parent);
            return false;
        });
    if (!ReceiptSlip::reserve().installed())
        ReceiptSlip::reserve().installPlaceholder([] { return ReceiptSlip::noNumber(); });
    if (!ReceiptSlip::isOpen().installed())
        ReceiptSlip::isOpen().installPlaceholder([] { return false; });
}
