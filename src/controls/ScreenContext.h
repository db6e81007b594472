#pragma once
// What the screens of the business folders need from the main window without including it: the
// program's settings, the shell helpers, the grid exports, the main window with its MDI area and the
// code-width dialog (rights go through Rights.h). The main window installs them at start-up. Unset,
// the settings are defaults, the windows open as top-level windows and the code-width change is
// unavailable. Nothing throws.
#include <QDate>
#include <QPointer>
#include <QString>
#include <functional>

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

    // The company's fiscal start (KISYU), read when a screen checks a date; unset: none, every date passes.
    static QDate fiscalStart();
    static void setFiscalStart(std::function<QDate()> read);

    // Back to nothing installed.
    static void reset();
};
