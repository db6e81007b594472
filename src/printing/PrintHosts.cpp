#include "Fap_m.h"
#include "Fap_nippo.h"
#include "Fap_syukei.h"
#include "Fap_shiire.h"
#include "Fap_uriage.h"
#include "PrintHost.h"

#include <controls/EditDialog.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>

namespace {

template <typename Host>
std::unique_ptr<Host> hostFor(const QString& name, QWidget* parent)
{
    return Host::commands().contains(name) ? std::make_unique<Host>(parent) : nullptr;
}

template <typename Host>
bool runOn(const QString& name, QWidget* parent, const PrintRequest& request, bool& handled)
{
    std::unique_ptr<Host> host = hostFor<Host>(name, parent);
    if (!host)
        return false;
    handled = true;
    host->setRequest(request);
    return host->execute();
}

}  // namespace

bool PrintHosts::built(const QString& name)
{
    return TF_ap_m::commands().contains(name) || TF_ap_uriage::commands().contains(name) ||
           TF_ap_shiire::commands().contains(name) || TF_ap_nippo::commands().contains(name) ||
           TF_ap_syukei::commands().contains(name);
}

bool PrintHosts::print(QWidget* parent, const PrintRequest& given)
{
    // A list or report names its print by its heading and conditions, as its F8 does; a record
    // (a slip, an invoice) by its number and partner.
    PrintRequest request = given;
    // A dialog of its own (the track record of the project list) prints under its opener's conditions.
    for (const QWidget* w = parent; w && request.heading.isEmpty(); w = w->parentWidget()) {
        if (const auto* list = qobject_cast<const ListWindow*>(w))
            request.heading = list->exportHeading().lines;
        else if (const auto* record = qobject_cast<const EditDialog*>(w))
            request.heading = record->recordName();
        else
            continue;
        break;
    }
    const QString& name = request.REPORT_NAME;
    bool handled = false;
    bool shown = runOn<TF_ap_m>(name, parent, request, handled);
    if (!handled)
        shown = runOn<TF_ap_uriage>(name, parent, request, handled);
    if (!handled)
        shown = runOn<TF_ap_shiire>(name, parent, request, handled);
    if (!handled && TF_ap_syukei::commands().contains(name)) {
        handled = true;
        TF_ap_syukei host(parent);
        host.setRequest(request);
        shown = host.execute();
    }
    if (!handled)
        shown = runOn<TF_ap_nippo>(name, parent, request, handled);
    if (!handled)
        Msg::info(ListWindow::printUnavailable(), parent);
    return shown;
}
