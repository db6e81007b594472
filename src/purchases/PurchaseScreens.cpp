#include "PurchaseScreens.h"

#include "Fdenpyo_sub.h"

#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>

using namespace Qt::StringLiterals;

namespace {

bool openPurchaseSlip(QWidget* parent, const ScreenContext::SlipOpenRequest& request)
{
    if (!DM_db_shiire)
        return false;
    TF_denpyo_sub dialog(parent);
    const bool existing = !request.groupId.isEmpty() && !request.copy;
    if (existing) {
        DM_db_shiire->SetDENPYO_GROUP_ID(request.groupId);
        dialog.P_KUBUN->setChange();
    } else {
        dialog.P_KUBUN->setNew();
        if (request.copy)
            dialog.SetDenpyoGroupId(request.groupId);
    }
    if (!request.kubun.isEmpty())
        dialog.P_KUBUN->setText(request.kubun);
    dialog.SetFocusDenpyoId(request.focusDenpyoId);
    if (!existing && request.presetDate.isValid()) {
        dialog.SetDefYear(request.presetDate.year());
        dialog.SetDefMonth(request.presetDate.month());
    }
    if (!existing && !request.presetCode.isEmpty() && DM_db_lookup) {
        const QVariant id = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_CD"_s, {request.presetCode}, u"GYOSYA_ID"_s);
        DM_db_shiire->SetGYOSYA_ID(id.toString());
    }
    dialog.exec();
    return dialog.COMMIT_FLG;
}

}  // namespace

void registerPurchaseScreens()
{
    ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase, &openPurchaseSlip);
}
