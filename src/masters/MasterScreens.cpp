/*
 * Connects the master screens to the rest of the program through two tables. Pickers go into a
 * PickerRegistry as a kind with two functions, one that builds the picker and one that tells
 * whether its list already exists. Windows sit in kWindows, where a command string leads to a
 * function that creates a window and one that opens or raises it. The functions read the lists'
 * and windows' global pointers at the time they are called, so registering creates no screen.
 */
#include "MasterScreens.h"

#include "Fc_syozoku.h"
#include "Fcust_list.h"
#include "Fcustmor.h"
#include "Fc_syozoku_list.h"
#include "Fg_sozoku_list.h"
#include "Fg_syozoku.h"
#include "Fgyosya.h"
#include "Fgyosya_list.h"
#include "Fsyain.h"
#include "Fjyutyu_kubun_list.h"
#include "Fk_kubun.h"
#include "Fk_kubun_list.h"
#include "Fbikou_list.h"
#include "Fhojo_kamoku.h"
#include "Fhojo_kamoku_list.h"
#include "Fnohinsaki.h"
#include "Fnohinsaki_list.h"
#include "Fsaimoku.h"
#include "Fsaimoku_list.h"
#include "Fhinmei.h"
#include "Fhinmei_list1.h"
#include "Fk_name_list.h"
#include "Fkosyu_name_list.h"
#include "Fs_hinmei_list.h"
#include "Fshiki_list.h"
#include "Ftani_list.h"
#include "Fzaishitsu.h"
#include "Fzaishitsu_list.h"

#include <controls/PickerRegistry.h>

namespace {

// Registers a list that needs nothing but the search text. List is deduced from the global
// pointer's type, so the pointer passed also decides which class is built, and that class must be
// constructible without arguments. The second function captures the pointer variable itself, not
// its present value: it must be a variable that outlives the registry, as the global instance
// pointers do.
template <class List>
void add(PickerRegistry& registry, PickerKind kind, List*& global)
{
    registry.add(
        kind, [] { return std::make_unique<PickerDialogAdapter>(std::make_unique<List>()); },
        [&global] { return global != nullptr; });
}

// The vendor and employee list takes its mode from the code entry before it is opened.
class GyosyaPicker : public PickerDialogAdapter {
public:
    GyosyaPicker() : PickerDialogAdapter(std::make_unique<TF_gyosya_list>()) {}
    // The cast relies on the constructor above having given the adapter a TF_gyosya_list; change
    // both together. The mode has to be set before the list is opened to count for that opening.
    void setListMode(const QString& mode) override { static_cast<TF_gyosya_list&>(dialog()).LIST_KUBUN = mode; }
};

// The cost-item list offers the accounts of its caller's mode (and the person's, for a daily report).
class SaimokuPicker : public PickerDialogAdapter {
public:
    SaimokuPicker() : PickerDialogAdapter(std::make_unique<TF_saimoku_list>()) {}
    void setScope(const PickerScope& scope) override
    {
        // The caller is turned into its text form first, because the list's offer() takes the mode
        // as text.
        static_cast<TF_saimoku_list&>(dialog()).offer(PickerScope::callerText(scope.caller), scope.syainFlg);
    }
};

// The remark phrases of a line item: its id comes as the list mode.
class BikouPicker : public PickerDialogAdapter {
public:
    BikouPicker() : PickerDialogAdapter(std::make_unique<TF_bikou_list>()) {}
    void setListMode(const QString& mode) override { static_cast<TF_bikou_list&>(dialog()).SAIMOKU_ID = mode; }
};

}  // namespace

// Three kinds are registered by hand because they need their own adapter. Through add() they would
// get the plain PickerDialogAdapter, and the overrides of setListMode and setScope above would not
// be reached.
void registerMasterPickers(PickerRegistry& registry)
{
    add(registry, PickerKind::JyutyuKubunList, F_jyutyu_kubun_list);
    add(registry, PickerKind::KKubunList, F_k_kubun_list);
    add(registry, PickerKind::CSyozokuList, F_c_syozoku_list);
    add(registry, PickerKind::GSyozokuList, F_g_syozoku_list);
    add(registry, PickerKind::HojoKamokuList, F_hojo_kamoku_list);
    registry.add(PickerKind::SaimokuList, [] { return std::make_unique<SaimokuPicker>(); }, [] { return F_saimoku_list != nullptr; });
    add(registry, PickerKind::NohinsakiList, F_nohinsaki_list);
    registry.add(PickerKind::BikouList, [] { return std::make_unique<BikouPicker>(); }, [] { return F_bikou_list != nullptr; });
    add(registry, PickerKind::ShikiList, F_shiki_list);
    add(registry, PickerKind::HinmeiList1, F_hinmei_list1);
    add(registry, PickerKind::ZaishitsuList, F_zaishitsu_list);
    add(registry, PickerKind::KosyuNameList, F_kosyu_name_list);
    add(registry, PickerKind::KNameList, F_k_name_list);
    add(registry, PickerKind::TaniList, F_tani_list);
    add(registry, PickerKind::SHinmeiList, F_s_hinmei_list);
    add(registry, PickerKind::CustList, F_cust_list);
    registry.add(
        PickerKind::GyosyaList, [] { return std::make_unique<GyosyaPicker>(); }, [] { return F_gyosya_list != nullptr; });
}

void registerMasterPickers()
{
    registerMasterPickers(PickerRegistry::instance());
}

namespace {

// The windows of this folder by the main window's command that opens them.
struct WindowCommand {
    const char* command;
    QWidget* (*create)();
    void (*open)();
};

// A new window needs only a row here, since lookup, command list, creation and opening all read
// this table. The casts to QWidget* give each lambda the exact return type that the create pointer
// demands. Keep commands unique: the search stops at the first match.
const WindowCommand kWindows[] = {
    {"A_M_C_SYOZOKU", [] { return static_cast<QWidget*>(new TF_c_syozoku); }, [] { openOrRaise(F_c_syozoku); }},
    {"A_M_G_SYOZOKU", [] { return static_cast<QWidget*>(new TF_g_syozoku); }, [] { openOrRaise(F_g_syozoku); }},
    {"A_M_K_KUBUN", [] { return static_cast<QWidget*>(new TF_k_kubun); }, [] { openOrRaise(F_k_kubun); }},
    {"A_M_H_KAMOKU", [] { return static_cast<QWidget*>(new TF_hojo_kamoku); }, [] { openOrRaise(F_hojo_kamoku); }},
    {"A_M_SAIMOKU", [] { return static_cast<QWidget*>(new TF_saimoku); }, [] { openOrRaise(F_saimoku); }},
    {"A_M_NOHINSAKI", [] { return static_cast<QWidget*>(new TF_nohinsaki); }, [] { openOrRaise(F_nohinsaki); }},
    {"A_M_HINMEI", [] { return static_cast<QWidget*>(new TF_hinmei); }, [] { openOrRaise(F_hinmei); }},
    {"A_M_ZAISHITSU", [] { return static_cast<QWidget*>(new TF_zaishitsu); }, [] { openOrRaise(F_zaishitsu); }},
    {"A_M_CUSTMOR", [] { return static_cast<QWidget*>(new TF_custmor); }, [] { openOrRaise(F_custmor); }},
    {"A_M_GYOSYA", [] { return static_cast<QWidget*>(new TF_gyosya); }, [] { openOrRaise(F_gyosya); }},
    {"A_M_SYAIN", [] { return static_cast<QWidget*>(new TF_syain); }, [] { openOrRaise(F_syain); }},
};

// The comparison is exact and case-sensitive. The result points into the static table, so it stays
// valid for the whole run; nullptr means that no row has the command.
const WindowCommand* find(const QString& command)
{
    for (const WindowCommand& w : kWindows)
        if (command == QLatin1String(w.command))
            return &w;
    return nullptr;
}

}  // namespace

QStringList masterWindowCommands()
{
    QStringList names;
    for (const WindowCommand& w : kWindows)
        names << QString::fromLatin1(w.command);
    return names;
}

// Makes another window at each call without looking at the global pointer, unlike
// openMasterWindow, which goes through openOrRaise.
QWidget* createMasterWindow(const QString& command)
{
    const WindowCommand* w = find(command);
    return w ? w->create() : nullptr;
}

bool openMasterWindow(const QString& command)
{
    const WindowCommand* w = find(command);
    if (!w)
        return false;
    w->open();
    return true;
}
