#include "ContractScreens.h"

#include "Fnyukin_kubun_list.h"
#include "Fukeoi_list.h"
#include "Fukeoi_sub.h"

#include <controls/PickerRegistry.h>
#include <projects/ProjectOpeners.h>

namespace {

// The contract picker of code entry: the caller's project before the list is loaded, the chosen
// contract's id after.
class UkeoiPicker : public PickerDialogAdapter {
public:
    UkeoiPicker() : PickerDialogAdapter(std::make_unique<TF_ukeoi_list>()) {}
    void setKojiId(const QString& kojiId) override { static_cast<TF_ukeoi_list&>(dialog()).KOJI_ID = kojiId; }
    QString chosenId() const override { return static_cast<TF_ukeoi_list&>(dialog()).SEL_K_ID; }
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
    registry.add(PickerKind::NyukinKubunList,
                 [] { return std::make_unique<PickerDialogAdapter>(std::make_unique<TF_nyukin_kubun_list>()); },
                 [] { return F_nyukin_kubun_list != nullptr; });
}
