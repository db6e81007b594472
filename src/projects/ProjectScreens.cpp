#include "ProjectScreens.h"

#include "Fkosyu_list.h"
#include "Fukeoi_list.h"

#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>

using namespace Qt::StringLiterals;

namespace {

// The adapters hand the caller's project to the picker before its list is loaded.
class KosyuPicker : public PickerDialogAdapter {
public:
    KosyuPicker() : PickerDialogAdapter(std::make_unique<TF_kosyu_list>()) {}
    void setKojiId(const QString& kojiId) override { static_cast<TF_kosyu_list&>(dialog()).KOJI_ID = kojiId; }
};

class UkeoiPicker : public PickerDialogAdapter {
public:
    UkeoiPicker() : PickerDialogAdapter(std::make_unique<TF_ukeoi_list>()) {}
    void setKojiId(const QString& kojiId) override { static_cast<TF_ukeoi_list&>(dialog()).KOJI_ID = kojiId; }
    QString chosenId() const override { return {}; }  // the caller reads the list's current row
};

ProjectScreens::NamePicker& namePicker()
{
    static ProjectScreens::NamePicker p;
    return p;
}

ProjectScreens::FolderChooser& folderChooser()
{
    static ProjectScreens::FolderChooser c;
    return c;
}

ProjectScreens::SalesSlips& slips()
{
    static ProjectScreens::SalesSlips s;
    return s;
}

}  // namespace

void registerProjectPickers(PickerRegistry& registry)
{
    registry.add(PickerKind::KosyuList, [] { return std::make_unique<KosyuPicker>(); },
                 [] { return F_kosyu_list != nullptr; });
    // The sales screens bring the full contract list later; until then this one serves code entry.
    if (!registry.has(PickerKind::UkeoiList))
        registry.add(PickerKind::UkeoiList, [] { return std::make_unique<UkeoiPicker>(); },
                     [] { return F_ukeoi_list != nullptr; });
}

void registerProjectPickers()
{
    registerProjectPickers(PickerRegistry::instance());
}

namespace ProjectScreens {

void setKosyuNamePicker(NamePicker picker)
{
    namePicker() = std::move(picker);
}

std::optional<QString> pickKosyuName(QWidget* parent)
{
    return namePicker() ? namePicker()(parent) : std::nullopt;
}

void setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

std::optional<QString> chooseFolder(QWidget* parent, const QString& current)
{
    return folderChooser() ? folderChooser()(parent, current) : std::nullopt;
}

void setSalesSlips(SalesSlips s)
{
    slips() = std::move(s);
}

const SalesSlips& salesSlips()
{
    return slips();
}

void notAvailable(QWidget* parent)
{
    Msg::info(u"請求・入金の画面はまだ利用できません。"_s, parent);
}

}  // namespace ProjectScreens
