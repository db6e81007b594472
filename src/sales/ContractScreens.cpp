#include "ContractScreens.h"

#include "Fminyukin_list.h"
#include "Fnyukin_kubun_list.h"
#include "Fukeoi_list.h"
#include "Fukeoi_sub.h"

#include <controls/PickerRegistry.h>
#include <projects/ProjectOpeners.h>

namespace {

// The contract picker: the caller's project or customer (with the common contracts) before the list
// is loaded, the chosen contract's id after. A list started on the projects in progress shows its
// progress filter, so that the others can be listed too.
class UkeoiPicker : public PickerDialogAdapter {
public:
    UkeoiPicker() : PickerDialogAdapter(std::make_unique<TF_ukeoi_list>()) {}
    void setKojiId(const QString& kojiId) override { static_cast<TF_ukeoi_list&>(dialog()).KOJI_ID = kojiId; }
    void setScope(const PickerScope& scope) override
    {
        PickerDialogAdapter::setScope(scope);
        auto& d = static_cast<TF_ukeoi_list&>(dialog());
        d.CUST_ID = scope.custId;
        d.KYOTSU_FLG = scope.kyotsu;
        if (scope.progress == PickerScope::Progress::InProgress) {
            startInProgress(d.CB_KANSEI);
            d.P_KANSEI->setVisible(true);
        }
    }
    QString chosenId() const override { return static_cast<TF_ukeoi_list&>(dialog()).SEL_K_ID; }
};

// The balance list of the scope's customer at the scope's day.
class BalancePicker : public PickerDialogAdapter {
public:
    BalancePicker() : PickerDialogAdapter(std::make_unique<TF_minyukin_list>()) {}
    void setScope(const PickerScope& scope) override
    {
        static_cast<TF_minyukin_list&>(dialog()).setReference(scope.custId, TF_minyukin_list::customerLabel(scope.custId),
                                                               scope.upTo);
    }
};

}  // namespace

void registerContractScreens(PickerRegistry& registry)
{
    // The project form opens the contract slip through its opener; one slip at a time.
    ProjectOpeners::setUkeoiSlip(
        [](QWidget* parent, const QString& kId, const QString& kCd, const QString& kojiId) {
            const TF_ukeoi_sub::Outcome out = TF_ukeoi_sub::open(parent, kId, kCd, kojiId);
            return ProjectOpeners::Result{out.committed, out.id};
        },
        [] { return F_ukeoi_sub != nullptr; });
    registry.add(PickerKind::UkeoiList, [] { return std::make_unique<UkeoiPicker>(); }, [] { return F_ukeoi_list != nullptr; });
    registry.add(PickerKind::MinyukinList, [] { return std::make_unique<BalancePicker>(); },
                 [] { return F_minyukin_list != nullptr; });
    registry.add(PickerKind::NyukinKubunList,
                 [] { return std::make_unique<PickerDialogAdapter>(std::make_unique<TF_nyukin_kubun_list>()); },
                 [] { return F_nyukin_kubun_list != nullptr; });
}
