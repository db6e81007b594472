/*
 * Keeps the program-wide state that screens share without knowing the main window: objects it
 * lends, functions that read its state, and the dialogs one screen opens for another. Lent objects
 * and readers sit in one Installed struct, dialogs in named Opener entries; setters fill them and
 * the other functions consult them at the moment of the call. editProject() joins several of
 * these: right, open check, dialog, then lookup refresh. reset() empties both stores.
 */
#include "ScreenContext.h"

#include "GridExport.h"
#include "MessageBox.h"
#include "Rights.h"
#include "ScreenSupport.h"
#include "ShellServices.h"

#include <data/DMdb_lookup.h>
#include <data/Openers.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QHash>
#include <QMdiArea>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using SlipKind = ScreenContext::SlipKind;

// The objects the main window lends, and the readers of its state: entries of the one registry.
struct Installed {
    // Settings and exporter are plain pointers, not owned: the lender must set them back to
    // nullptr before destroying the object. The QPointer members become null by themselves when
    // their object is deleted.
    ProgramSettings* settings = nullptr;
    QPointer<ShellServices> shell;
    GridExport* exporter = nullptr;
    QPointer<QWidget> mainWindow;
    QPointer<QMdiArea> mdiArea;
    std::function<QDate()> fiscalStart;
    std::function<bool()> sampleData;
    std::function<bool()> projectEditExists;
    QHash<int, std::function<bool()>> slipOpenChecks;
};

Installed& installed()
{
    static Installed i;
    return i;
}

// One template serves plain pointers, QPointers and functions, since each converts to bool and is
// emptied by assigning {}. The lambdas capture the member pointer, not an address inside the
// struct, so they read whatever is installed when they are called.
template <class Member>
void declareLent(const char* name, Member Installed::*member)
{
    Openers::declare({u"ScreenContext::"_s + QLatin1String(name), [member] { return bool(installed().*member); },
                      [member] { installed().*member = {}; }});
}

// Runs during static initialisation, so the entries are declared without any call from the
// program. projectEditExists and slipOpenChecks get no entry of their own; reset() empties them by
// replacing the whole struct.
[[maybe_unused]] const bool screenContextDeclared = [] {
    declareLent("settings", &Installed::settings);
    declareLent("shell", &Installed::shell);
    declareLent("exporter", &Installed::exporter);
    declareLent("mainWindow", &Installed::mainWindow);
    declareLent("mdiArea", &Installed::mdiArea);
    declareLent("fiscalStart", &Installed::fiscalStart);
    declareLent("sampleData", &Installed::sampleData);
    return true;
}();

// The names of these entries must begin with "ScreenContext::", because reset() picks what it
// clears by that prefix.
Opener<bool(QWidget*, const ScreenContext::CodeUpdateRequest&)> codeUpdateOpener{u"ScreenContext::codeUpdate"_s};
Opener<bool(QWidget*, const QString&)> importOpener{u"ScreenContext::importRecords"_s};
Opener<bool(QWidget*, const ScreenContext::ProjectEditRequest&)> projectEditOpener{u"ScreenContext::projectEdit"_s};
Opener<void(QWidget*, const ScreenContext::ManDayRequest&)> manDayOpener{u"ScreenContext::manDayOpener"_s};
using SlipOpenerEntry = Opener<bool(QWidget*, const ScreenContext::SlipOpenRequest&)>;
SlipOpenerEntry purchaseSlip{u"ScreenContext::slipOpener(Purchase)"_s};
SlipOpenerEntry dailyReportSlip{u"ScreenContext::slipOpener(DailyReport)"_s};
SlipOpenerEntry stockIssueSlip{u"ScreenContext::slipOpener(StockIssue)"_s};
SlipOpenerEntry paymentSlip{u"ScreenContext::slipOpener(Payment)"_s};

SlipOpenerEntry& slipEntry(SlipKind kind)
{
    switch (kind) {
    case SlipKind::Purchase: return purchaseSlip;
    case SlipKind::DailyReport: return dailyReportSlip;
    case SlipKind::StockIssue: return stockIssueSlip;
    case SlipKind::Payment: return paymentSlip;
    }
    // Reached only by a value outside the four kinds; such a value ends up at the payment entry.
    return paymentSlip;
}

ProgramSettings& defaultSettings()
{
    static ProgramSettings s;
    return s;
}

}  // namespace

ProgramSettings& ScreenContext::settings()
{
    // Without lent settings callers share one default object that lives for the run, so a change
    // made through the reference is seen by later callers.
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
    // With no reader set the result is an invalid QDate, which callers such as
    // ScreenBase::kisyuOk() pass on as it is.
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

QDate ScreenContext::workingDay(const QDate& sampleDay)
{
    // With sampleDay 2020-04-01, the result is that day while the sample data reader says true,
    // and today's date when it says false or none is set.
    return sampleData() ? sampleDay : QDate::currentDate();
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
    codeUpdateOpener.install(std::move(dialog));
}

bool ScreenContext::hasCodeUpdate()
{
    return codeUpdateOpener.installed();
}

bool ScreenContext::codeUpdate(QWidget* parent, const CodeUpdateRequest& request)
{
    return codeUpdateOpener(parent, request);
}

void ScreenContext::setImportRecords(ImportRecords dialog)
{
    importOpener.install(std::move(dialog));
}

bool ScreenContext::hasImportRecords()
{
    return importOpener.installed();
}

bool ScreenContext::importRecords(QWidget* parent, const QString& kind)
{
    return importOpener(parent, kind);
}

void ScreenContext::setProjectEdit(ProjectEdit dialog, std::function<bool()> exists)
{
    projectEditOpener.install(std::move(dialog));
    // Dialog and probe are replaced together; leaving the probe empty makes projectEditOpen()
    // answer false.
    installed().projectEditExists = std::move(exists);
}

bool ScreenContext::hasProjectEdit()
{
    return projectEditOpener.installed();
}

bool ScreenContext::projectEditOpen()
{
    return installed().projectEditExists && installed().projectEditExists();
}

bool ScreenContext::projectEdit(QWidget* parent, const ProjectEditRequest& request)
{
    return projectEditOpener(parent, request);
}

// An empty result means the edit was refused before projectEdit() was called; otherwise the value
// is what projectEdit() returned. Callers must therefore test for a value first and only then for
// true.
std::optional<bool> ScreenContext::editProject(QWidget* parent, const ProjectEditRequest& request)
{
    if (!Rights::hasRight(u"A_M_KOJI"_s, Rights::kKoji, parent))
        return std::nullopt;
    if (projectEditOpen()) {
        Msg::warn(u"すでに工事登録画面が開かれています。"_s, nullptr, parent);
        return std::nullopt;
    }
    bool saved = false;
    {
        // The block limits the cursor object to the dialog call, so it is gone before the repaint
        // and the lookup refresh.
        Screen::BusyCursor cursor;
        saved = projectEdit(parent, request);
    }
    if (parent)
        parent->update();
    // The project lookup is refreshed only after a save, and skipped when no lookup module exists.
    if (saved && DM_db_lookup)
        DM_db_lookup->refreshLookup(u"CDS_T_KOJI"_s);
    return saved;
}

std::optional<bool> ScreenContext::editRowProject(QWidget* parent, const ClientDataSet& rows)
{
    if (!rows.isActive() || rows.isEmpty())
        return std::nullopt;
    const QString kojiId = rows.fieldByName(u"KOJI_ID"_s).asString();
    // The comparison is on the exact text, so only a row whose KOJI_ID reads precisely like this
    // is turned away, without a message.
    if (kojiId == u"-000000001"_s)
        return std::nullopt;
    // Not every row set has a CUST_ID column: field() is tested for null here and an empty string
    // is sent instead, while KOJI_ID and KOJI_CD are read without such a test.
    const Field* cust = rows.field(u"CUST_ID"_s);
    return editProject(parent, {.kojiId = kojiId,
                                .kojiCd = rows.fieldByName(u"KOJI_CD"_s).asString(),
                                .custId = cust ? cust->asString() : QString()});
}

void ScreenContext::setSlipOpener(SlipKind kind, SlipOpener dialog)
{
    slipEntry(kind).install(std::move(dialog));
}

bool ScreenContext::hasSlipOpener(SlipKind kind)
{
    return slipEntry(kind).installed();
}

bool ScreenContext::openSlip(SlipKind kind, QWidget* parent, const SlipOpenRequest& request)
{
    return slipEntry(kind)(parent, request);
}

void ScreenContext::setSlipPlaceholder(SlipKind kind, SlipOpener placeholder)
{
    slipEntry(kind).installPlaceholder(std::move(placeholder));
}

bool ScreenContext::slipReady(SlipKind kind)
{
    return slipEntry(kind).ready();
}

void ScreenContext::setManDayOpener(ManDayOpener opener)
{
    manDayOpener.install(std::move(opener));
}

bool ScreenContext::hasManDayOpener()
{
    return manDayOpener.installed();
}

bool ScreenContext::openManDays(QWidget* parent, const ManDayRequest& request)
{
    // The opener returns nothing, so the result tells only whether one was installed, noted before
    // the call; it does not tell what the user did in the dialog.
    const bool opened = manDayOpener.installed();
    manDayOpener(parent, request);
    return opened;
}

void ScreenContext::reset()
{
    // The fresh struct drops the lent objects, readers and slip checks; the loop then clears the
    // dialog entries. Entries with another prefix, such as "Rights::commandLookup", stay as they
    // are.
    installed() = Installed();
    for (const QString& name : Openers::names())
        if (name.startsWith(u"ScreenContext::"_s))
            Openers::clear(name);
}

void ScreenContext::setSlipOpenCheck(SlipKind kind, std::function<bool()> isOpen)
{
    // An empty function removes the check instead of being stored, so each function in the hash
    // can be called without a test. A second check for the same kind replaces the first.
    if (isOpen)
        installed().slipOpenChecks.insert(int(kind), std::move(isOpen));
    else
        installed().slipOpenChecks.remove(int(kind));
}

bool ScreenContext::slipOpen(SlipKind kind)
{
    const auto it = installed().slipOpenChecks.constFind(int(kind));
    // A kind with no check registered counts as not open.
    return it != installed().slipOpenChecks.constEnd() && (*it)();
}
