#include "ScreenContext.h"

#include "GridExport.h"
#include "ShellServices.h"

#include <platform/Settings.h>

#include <QHash>
#include <QSet>
#include <QMdiArea>
#include <memory>

namespace {

struct Installed {
    ProgramSettings* settings = nullptr;
    QPointer<ShellServices> shell;
    GridExport* exporter = nullptr;
    QPointer<QWidget> mainWindow;
    QPointer<QMdiArea> mdiArea;
    ScreenContext::CodeUpdate codeUpdate;
    ScreenContext::ImportRecords importRecords;
    ScreenContext::ProjectEdit projectEdit;
    std::function<bool()> projectEditExists;
    QHash<int, ScreenContext::SlipOpener> slipOpeners;
    QSet<int> slipPlaceholders;
    QHash<int, std::function<bool()>> slipOpenChecks;
    std::function<QDate()> fiscalStart;
    std::function<bool()> sampleData;
    ScreenContext::ManDayOpener manDays;
};

Installed& installed()
{
    static Installed i;
    return i;
}

ProgramSettings& defaultSettings()
{
    static ProgramSettings s;
    return s;
}

}  // namespace

ProgramSettings& ScreenContext::settings()
{
    return installed().settings ? *installed().settings : defaultSettings();
}

void ScreenContext::setSettings(ProgramSettings* settings)
{
    installed().settings = settings;
}

ShellServices* ScreenContext::shell()
{
    return installed().shell;
}

void ScreenContext::setShell(ShellServices* shell)
{
    installed().shell = shell;
}

GridExport& ScreenContext::exporter()
{
    if (installed().exporter)
        return *installed().exporter;
    // Built on first use over whatever settings are installed then; kept for the run.
    static std::unique_ptr<GridExport> own;
    if (!own)
        own = std::make_unique<GridExport>(settings());
    return *own;
}

void ScreenContext::setExporter(GridExport* exporter)
{
    installed().exporter = exporter;
}

QDate ScreenContext::fiscalStart()
{
    return installed().fiscalStart ? installed().fiscalStart() : QDate();
}

void ScreenContext::setFiscalStart(std::function<QDate()> read)
{
    installed().fiscalStart = std::move(read);
}

bool ScreenContext::sampleData()
{
    return installed().sampleData && installed().sampleData();
}

void ScreenContext::setSampleData(std::function<bool()> read)
{
    installed().sampleData = std::move(read);
}

QWidget* ScreenContext::mainWindow()
{
    return installed().mainWindow;
}

void ScreenContext::setMainWindow(QWidget* window)
{
    installed().mainWindow = window;
}

QMdiArea* ScreenContext::mdiArea()
{
    return installed().mdiArea;
}

void ScreenContext::setMdiArea(QMdiArea* area)
{
    installed().mdiArea = area;
}

void ScreenContext::setCodeUpdate(CodeUpdate dialog)
{
    installed().codeUpdate = std::move(dialog);
}

bool ScreenContext::hasCodeUpdate()
{
    return bool(installed().codeUpdate);
}

bool ScreenContext::codeUpdate(QWidget* parent, const CodeUpdateRequest& request)
{
    return installed().codeUpdate && installed().codeUpdate(parent, request);
}

void ScreenContext::setImportRecords(ImportRecords dialog)
{
    installed().importRecords = std::move(dialog);
}

bool ScreenContext::hasImportRecords()
{
    return bool(installed().importRecords);
}

bool ScreenContext::importRecords(QWidget* parent, const QString& kind)
{
    return installed().importRecords && installed().importRecords(parent, kind);
}

void ScreenContext::setProjectEdit(ProjectEdit dialog, std::function<bool()> exists)
{
    installed().projectEdit = std::move(dialog);
    installed().projectEditExists = std::move(exists);
}

bool ScreenContext::hasProjectEdit()
{
    return bool(installed().projectEdit);
}

bool ScreenContext::projectEditOpen()
{
    return installed().projectEditExists && installed().projectEditExists();
}

bool ScreenContext::projectEdit(QWidget* parent, const ProjectEditRequest& request)
{
    return installed().projectEdit && installed().projectEdit(parent, request);
}

void ScreenContext::setSlipOpener(SlipKind kind, SlipOpener dialog)
{
    installed().slipPlaceholders.remove(int(kind));
    if (dialog)
        installed().slipOpeners.insert(int(kind), std::move(dialog));
    else
        installed().slipOpeners.remove(int(kind));
}

bool ScreenContext::hasSlipOpener(SlipKind kind)
{
    return installed().slipOpeners.contains(int(kind));
}

bool ScreenContext::openSlip(SlipKind kind, QWidget* parent, const SlipOpenRequest& request)
{
    const auto it = installed().slipOpeners.constFind(int(kind));
    return it != installed().slipOpeners.constEnd() && (*it)(parent, request);
}

void ScreenContext::setSlipPlaceholder(SlipKind kind, SlipOpener placeholder)
{
    setSlipOpener(kind, std::move(placeholder));
    if (hasSlipOpener(kind))
        installed().slipPlaceholders.insert(int(kind));
}

bool ScreenContext::slipReady(SlipKind kind)
{
    return hasSlipOpener(kind) && !installed().slipPlaceholders.contains(int(kind));
}

void ScreenContext::setManDayOpener(ManDayOpener opener)
{
    installed().manDays = std::move(opener);
}

bool ScreenContext::hasManDayOpener()
{
    return bool(installed().manDays);
}

bool ScreenContext::openManDays(QWidget* parent, const ManDayRequest& request)
{
    if (!installed().manDays)
        return false;
    installed().manDays(parent, request);
    return true;
}

void ScreenContext::reset()
{
    installed() = Installed();
}

void ScreenContext::setSlipOpenCheck(SlipKind kind, std::function<bool()> isOpen)
{
    if (isOpen)
        installed().slipOpenChecks.insert(int(kind), std::move(isOpen));
    else
        installed().slipOpenChecks.remove(int(kind));
}

bool ScreenContext::slipOpen(SlipKind kind)
{
    const auto it = installed().slipOpenChecks.constFind(int(kind));
    return it != installed().slipOpenChecks.constEnd() && (*it)();
}

QStringList ScreenContext::unsetHooks()
{
    const Installed& i = installed();
    QStringList names;
    auto need = [&names](bool set, const char* name) {
        if (!set)
            names << QString::fromLatin1(name);
    };
    need(i.settings, "settings");
    need(i.shell, "shell");
    need(i.exporter, "exporter");
    need(i.mainWindow, "mainWindow");
    need(i.mdiArea, "mdiArea");
    need(bool(i.codeUpdate), "codeUpdate");
    need(bool(i.importRecords), "importRecords");
    need(bool(i.projectEdit), "projectEdit");
    need(i.slipOpeners.contains(int(SlipKind::Purchase)), "slipOpener(Purchase)");
    need(i.slipOpeners.contains(int(SlipKind::DailyReport)), "slipOpener(DailyReport)");
    need(i.slipOpeners.contains(int(SlipKind::StockIssue)), "slipOpener(StockIssue)");
    need(i.slipOpeners.contains(int(SlipKind::Payment)), "slipOpener(Payment)");
    need(bool(i.manDays), "manDayOpener");
    need(bool(i.fiscalStart), "fiscalStart");
    need(bool(i.sampleData), "sampleData");
    return names;
}
