#include "MasterScreens.h"

#include "Fc_syozoku.h"
#include "Fc_syozoku_list.h"
#include "Fg_sozoku_list.h"
#include "Fg_syozoku.h"
#include "Fjyutyu_kubun_list.h"
#include "Fk_kubun.h"
#include "Fk_kubun_list.h"
#include "Fnohinsaki.h"

#include <controls/PickerRegistry.h>

namespace {

template <class List>
void add(PickerRegistry& registry, PickerKind kind, List*& global)
{
    registry.add(
        kind, [] { return std::make_unique<PickerDialogAdapter>(std::make_unique<List>()); },
        [&global] { return global != nullptr; });
}

}  // namespace

void registerMasterPickers(PickerRegistry& registry)
{
    add(registry, PickerKind::JyutyuKubunList, F_jyutyu_kubun_list);
    add(registry, PickerKind::KKubunList, F_k_kubun_list);
    add(registry, PickerKind::CSyozokuList, F_c_syozoku_list);
    add(registry, PickerKind::GSyozokuList, F_g_syozoku_list);
}

void registerMasterPickers()
{
    registerMasterPickers(PickerRegistry::instance());
}

QStringList masterWindowCommands()
{
    return {QStringLiteral("A_M_C_SYOZOKU"), QStringLiteral("A_M_G_SYOZOKU"), QStringLiteral("A_M_K_KUBUN"),
            QStringLiteral("A_M_NOHINSAKI")};
}

QWidget* createMasterWindow(const QString& command)
{
    if (command == QLatin1String("A_M_C_SYOZOKU"))
        return new TF_c_syozoku;
    if (command == QLatin1String("A_M_G_SYOZOKU"))
        return new TF_g_syozoku;
    if (command == QLatin1String("A_M_K_KUBUN"))
        return new TF_k_kubun;
    if (command == QLatin1String("A_M_NOHINSAKI"))
        return new TF_nohinsaki;
    return nullptr;
}

bool openMasterWindow(const QString& command)
{
    if (command == QLatin1String("A_M_C_SYOZOKU"))
        openOrRaise(F_c_syozoku);
    else if (command == QLatin1String("A_M_G_SYOZOKU"))
        openOrRaise(F_g_syozoku);
    else if (command == QLatin1String("A_M_K_KUBUN"))
        openOrRaise(F_k_kubun);
    else if (command == QLatin1String("A_M_NOHINSAKI"))
        openOrRaise(F_nohinsaki);
    else
        return false;
    return true;
}
