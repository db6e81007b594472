#pragma once
// What the screens of the business folders need from the main window without including it: the
// program's settings, the shell helpers, the grid exports, the main window with its MDI area, the
// code-width and import dialogs (rights go through Rights.h). The main window installs them at
// start-up. Unset, the settings are defaults, the windows open as top-level windows and the code-width
// change and the import are unavailable. Nothing throws.
#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ClientDataSet;
class GridExport;
class ProgramSettings;
class QMdiArea;
class QWidget;
class ShellServices;

class ScreenContext {
public:
    static ProgramSettings& settings();
    static void setSettings(ProgramSettings* settings);

    static ShellServices* shell();
    static void setShell(ShellServices* shell);

    // The installed exporter, else one of our own over settings().
    static GridExport& exporter();
    static void setExporter(GridExport* exporter);

    static QWidget* mainWindow();
    static void setMainWindow(QWidget* window);
    static QMdiArea* mdiArea();
    static void setMdiArea(QMdiArea* area);

    // The code-width dialog: renumbers the codes of a table to a new width; true when it rewrote them.
    struct CodeUpdateRequest {
        QString idColumn;
        QString codeColumn;
        QString table;
    };
    using CodeUpdate = std::function<bool(QWidget* parent, const CodeUpdateRequest& request)>;
    static void setCodeUpdate(CodeUpdate dialog);
    static bool hasCodeUpdate();
    static bool codeUpdate(QWidget* parent, const CodeUpdateRequest& request);

    // The import of customers, vendors or employees from a file (kind "顧客", "仕入先", "社員"); true
    // when records were imported.
    using ImportRecords = std::function<bool(QWidget* parent, const QString& kind)>;
    static void setImportRecords(ImportRecords dialog);
    static bool hasImportRecords();
    static bool importRecords(QWidget* parent, const QString& kind);

    // The project dialog, which lives in a later folder, opened on a reserved new project or an
    // existing one (the customer dialog's projects); true when it was registered. exists tells
    // whether a project dialog is open already.
    struct ProjectEditRequest {
        bool isNew = false;
        QString kojiId;
        QString kojiCd;
        QString custId;
    };
    using ProjectEdit = std::function<bool(QWidget* parent, const ProjectEditRequest& request)>;
    static void setProjectEdit(ProjectEdit dialog, std::function<bool()> exists = {});
    static bool hasProjectEdit();
    static bool projectEditOpen();
    static bool projectEdit(QWidget* parent, const ProjectEditRequest& request);
    // The project form opened from a screen over a project (修正): the project command's right asked
    // and a form already open refused first (nothing then, said over parent); the project lookup read
    // again after a save. Whether it was saved.
    static std::optional<bool> editProject(QWidget* parent, const ProjectEditRequest& request);
    // The same over the project of the current row of rows (KOJI_ID, KOJI_CD and CUST_ID where the
    // rows have it); no rows and the bucket of deleted projects open nothing.
    static std::optional<bool> editRowProject(QWidget* parent, const ClientDataSet& rows);

    // The entry dialogs of slips (purchase slip, daily report, issue slip, payment slip), which live in
    // several later folders and are opened from lists, searches and ledgers of others: each folder
    // registers its dialog under its kind at start-up. The dialog opens on an existing slip
    // (groupId, the line to stand on focusDenpyoId), a copy of one (copy) or a new slip (empty groupId)
    // with the presets; true when it registered (COMMIT_FLG). Unregistered kinds open nothing.
    enum class SlipKind { Purchase, DailyReport, StockIssue, Payment };
    struct SlipOpenRequest {
        QString groupId;        // DENPYO_GROUP_ID (for payments: the payment slip's id); empty: new
        QString focusDenpyoId;  // FocusDenpyoId
        QString kubun;          // P_KUBUN, as the caller's screen passes it
        bool copy = false;
        QString presetCode;     // vendor or worker code for a new slip
        QDate presetDate;       // year and month for a new slip
        QString presetId;       // payments: the vendor id (KEY_2)
        QDate paymentDate;      // payments: KESSAI_DATE of a new payment; invalid: the screen's default
    };
    using SlipOpener = std::function<bool(QWidget* parent, const SlipOpenRequest& request)>;
    static void setSlipOpener(SlipKind kind, SlipOpener dialog);
    static bool hasSlipOpener(SlipKind kind);
    static bool openSlip(SlipKind kind, QWidget* parent, const SlipOpenRequest& request);
    // A stand-in for a slip dialog not built yet (it says so): openSlip runs it, hasSlipOpener counts
    // it, but slipReady is false until a real dialog registers, so callers prepare nothing for it
    // (reserve no number, write no row).
    static void setSlipPlaceholder(SlipKind kind, SlipOpener placeholder);
    static bool slipReady(SlipKind kind);
    // Whether a dialog of that kind is open now (only one may be); set by the folder that registers it.
    static void setSlipOpenCheck(SlipKind kind, std::function<bool()> isOpen);
    static bool slipOpen(SlipKind kind);

    // The man-day table (a later folder), opened or raised on a project and a period: the whole
    // project when cumulative, else from..to (first and last day of months); false when none is installed.
    struct ManDayRequest {
        QString kojiCd;
        bool cumulative = true;
        QDate from;
        QDate to;
    };
    using ManDayOpener = std::function<void(QWidget* parent, const ManDayRequest& request)>;
    static void setManDayOpener(ManDayOpener opener);
    static bool hasManDayOpener();
    static bool openManDays(QWidget* parent, const ManDayRequest& request);

    // The company's fiscal start (KISYU), read when a screen checks a date; unset: none, every date passes.
    static QDate fiscalStart();
    static void setFiscalStart(std::function<QDate()> read);

    // True while the program runs on the sample database (SampleFlg); unset: false.
    static bool sampleData();
    static void setSampleData(std::function<bool()> read);
    // The day the conditions' presets count from: today, or on the sample company sampleDay, the day
    // its data is seen from (the sample holds the spring of 2015).
    static QDate workingDay(const QDate& sampleDay = QDate(2015, 3, 1));

    // Back to nothing installed. Each of the above is an entry of Openers (data/Openers.h) under its name
    // ("ScreenContext::slipOpener(Payment)"), listed by Openers::missing() while it is not installed.
    static void reset();
};
