#pragma once
// The MDI list window every list family stands on (masters, the user list, slip lists, searches and,
// through ReportWindow, the reports): a grid over one dataset, the standard commands chosen by
// declaration (F1 新規, F2 編集, F3 削除, F5 抽出/集計, F6 設定, F8 Excel, F9 印刷, F12 閉じる, Ctrl+F 検索
// and the menu's テキストファイル出力), the condition protocol, the record count, title-click sorting
// that alternates descending and ascending with summary rows kept last, the command states by row
// count, re-query on activation when AutoRefresh is set, and the layout file. Its commands act only
// while the window is the active MDI child. A concrete window declares what it needs in its
// constructor (a master window is a declaration: loadOnce, the one-row delete rule, code width, kana
// tabs). Owned by the MDI area; closing it removes its sub-window. The window's own files:
// ListWindowLayout (controls, title strip, grid part), …Commands (commands, their states, menu and tool
// bar), …Refresh (loads, the condition protocol, activation), …Records (the record commands) and
// …Parts (what its parts carry out). The parts it owns, each given its group of the declaration:
// the title sort (ListWindowSort), the count and totals (ListWindowCount), the export
// (ListWindowExport), the print path (ListWindowPrint), the find pop-up (ListWindowFind), the
// condition state (ListWindowConditions), the row found again (ListWindowReturn) and the side tree
// (ListWindowTree).
#include "GridExport.h"
#include "ListDeclaration.h"
#include "ListWindowPrint.h"
#include "ListWindowSort.h"
#include "MasterCommands.h"
#include "MultiTitleRxDBGrid.h"
#include "RecordList.h"
#include "ScreenBase.h"
#include "ScreenContext.h"

#include <data/MasterTable.h>

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class ConditionDialog;
class KanaTabBar;
class ListWindowConditions;
class ListWindowCount;
class ListWindowExport;
class ListWindowFind;
class ListWindowReturn;
class ListWindowTree;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
class SideTree;

class ListWindow : public QWidget, public ScreenBase, public RecordList {
    Q_OBJECT
public:
    // What a window declares, grouped by the part that reads it (ListDeclaration.h).
    using Declaration = ListDeclaration;
    using Std = ListDeclaration::Std;
    using enum ListDeclaration::Std;
    using Refresh = ListDeclaration::Refresh;
    using Count = ListDeclaration::Count;

    ListWindow(QWidget* parent, Declaration declaration);
    // The declared commands of ScreenBase (QWidget::addAction stays reachable qualified).
    using ScreenBase::addAction;
    ~ListWindow() override;

public slots:
    // Each activation: the first one after the show loads the list; later ones re-query when the
    // window refreshes itself (AutoRefresh).
    virtual void FormActivate();

public:
    // Shows the window in the main window's MDI area (maximised when it is the first child, at its
    // remembered place when it was open before), or as a window of its own without one.
    void showInMdi();
    // A hand-over was just left for this window (takeHandOver): one shown before takes it now, a new
    // one on its first activation.
    void handOverLeft();

    // What the next title click applies.
    ListWindowSort::Next SORT_ORDER = ListWindowSort::Next::Unset;

    // Where the window is in its life: created; shown, its first activation (which loads it) to come;
    // open; busy running its query or a print, when an activation caused by the run starts nothing.
    enum class State { Created, Shown, Open, Busy };
    State state() const { return state_; }
    bool isBusy() const { return state_ == State::Busy; }
    // Busy until the returned guard ends, then back in the state before.
    [[nodiscard]] QScopedValueRollback<State> busyRun() { return QScopedValueRollback<State>(state_, State::Busy); }

    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* TitleLabel = nullptr;
    KanaTabBar* TC_KANA = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QStatusBar* SB_SHITA = nullptr;
    QLabel* SB_PANEL0 = nullptr;
    QLabel* SB_COUNT = nullptr;  // panel 1
    QMenu* PM_EDIT = nullptr;
    QAction* A_INSERT = nullptr;
    QAction* A_LOAD = nullptr;
    QAction* A_DELETE = nullptr;
    QAction* A_ALL = nullptr;
    QAction* A_EXECSQL = nullptr;   // F5 when the window has conditions
    QAction* A_KANKYO = nullptr;    // F6
    QAction* A_EXCEL = nullptr;
    QAction* A_PRINT = nullptr;     // F9
    QAction* A_SERCH = nullptr;     // Ctrl+F
    QAction* A_CLOSE = nullptr;
    QAction* A_CSV_OUT = nullptr;
    QAction* A_CD_FORMAT = nullptr;
    QAction* A_IMPORT = nullptr;
    QAction* A_P_LABEL = nullptr;   // F10 with print.labels
    QAction* A_FILE = nullptr;      // with importKind: drops PM_FILE down
    QAction* A_INS_COPY = nullptr;  // F5 with commands.copy
    QMenu* PM_FILE = nullptr;

    const Declaration& declaration() const { return decl_; }
    ClientDataSet& list() const { return *decl_.dataset; }
    ConditionDialog* conditionDialog() const;

    // The first load and every full reload: the declared statement, cursor on the last row.
    virtual void A_ALLExecute();
    virtual void A_INSERTExecute();
    virtual void A_LOADExecute();
    virtual void A_DELETEExecute();
    virtual void A_INS_COPYExecute();
    // The chosen tree node's filter over the loaded rows (tree.inMemory).
    void applyTreeFilter();
    // The condition protocol: the dialog is shown; when it was run the list is queried through
    // runConditions(), else a change of the conditions disables printing until the next run.
    virtual void A_EXECSQLExecute();
    virtual void A_KANKYOExecute() {}
    virtual void A_PRINTExecute();
    // Ctrl+F: the find pop-up over the name field; a window with a search dialog of its own overrides it.
    virtual void A_SERCHExecute();
    // Address labels of the listed rows (the print protocol, like A_PRINT).
    virtual void A_P_LABELExecute();
    // The print protocol (ListWindowPrint): the labels, the request completed (sheet, range) before
    // it is handed over; the listed rows under reportName; a request the window makes itself.
    void printLabels(const std::function<void(PrintRequest&)>& complete) { print_->labels(complete); }
    void printList(const QString& reportName, const std::function<void(PrintRequest&)>& complete = {})
    {
        print_->list(reportName, complete);
    }
    void printRows(const std::function<PrintRequest()>& request) { print_->rows(request); }
    virtual void A_EXCELExecute();
    // What names the list saved (F8's workbook, a print's PDF): the caption, the texts shown above the
    // grid (labels and chosen list entries, a caption ending in "：" or naming a list joined with its
    // choice) and what the conditions of the rows shown hold.
    GridExport::Heading exportHeading() const;
    // The report the list prints as: print.report, else the window's caption.
    QString reportName() const { return decl_.print.report.isEmpty() ? decl_.caption : decl_.print.report; }
    // The same under another title for another of the window's grids (a ledger's page): the texts
    // shown above that grid and the conditions.
    GridExport::Heading exportHeading(const QString& title, const QWidget* grid) const;
    virtual void A_CSV_OUTExecute();
    void A_CD_FORMATExecute();
    // The import dialog for the declared kind; after an import the list and its lookup are read again.
    void A_IMPORTExecute();
    void A_CLOSEExecute();

    void Record_Count();
    void CommandCheck();
    // A title click: the sort of the clicked column (a report with rows of its own kinds orders them itself).
    virtual void titleClicked(int displayIndex, const QString& fieldName);

    // "1234 件" / "1,234 件"
    static QString countText(int n, Count rule = Count::Plain);
    // The print protocol's answer until printing exists.
    static const QString& printUnavailable() { return ListWindowPrint::unavailable(); }

protected:
    // The widget of layout.side (nullptr without one).
    QWidget* sideWidget() const { return side_; }
    QWidget* gridHeaderWidget() const { return gridHeader_; }
public:
    // The box of a declared total (nullptr for another field).
    QLineEdit* totalBox(const QString& field) const;
protected:
    // Printing follows the conditions: off once they changed without a run, on again after a load
    // that used them.
    bool printAllowed() const { return print_->allowed(); }
    void setPrintEnabled(bool on)
    {
        print_->setAllowed(on);
        CommandCheck();
    }
    // The dialog's inputs for a new record: with コピー a copy or the tree's preset, else none.
    virtual void prepareNew(MasterCommands::EditRequest& request);
    // A window's own command on the tool bar, after the record commands (and after the ones added
    // before it), optionally behind a separator; the button follows the command's enabled state.
    void addToolCommand(QAction* action, const QString& caption, int standardIcon, bool separatorBefore = false);
    // A command's tool button beside the button of another command (before or after it), where the
    // tool bar's order puts it elsewhere than after the record commands.
    void addToolCommandBeside(QAction* action, const QString& caption, int standardIcon, QAction* neighbour, bool before);
    // Command::Tool and Command::Button: a large tool button (addToolCommand) with the command's label
    // (or caption) and icon.
    void placeCommand(QAction* action, const Command& command) override;
    // A window's own command in its menu, right after `after` (first when it is not there); with
    // ownGroup, after the separator that closes the group of `after`, in a group of its own.
    void addToMenu(QAction* action, QAction* after, bool ownGroup = false);
    // The window's own commands as the first group of its menu, a separator after them.
    void leadMenuGroup(std::initializer_list<QAction*> actions);
    // The menu's item `first` becomes the sub-menu `caption` holding it and the others.
    void groupInMenu(const QString& caption, QAction* first, std::initializer_list<QAction*> others);

    // What a double click or Enter on a row of the grid runs: A_LOAD (edit, a report's drill-down)
    // unless the window names another command (the ledger's slip). A disabled command does nothing.
    void setRowCommand(QAction* command) { rowCommand_ = command; }
    QAction* rowCommand() const { return rowCommand_ ? rowCommand_.data() : A_LOAD; }
    // Runs the row command; the gesture is taken either way.
    void rowGesture();
    // The first load; A_ALL unless the window loads through its own statement (kana tabs, conditions).
    virtual void firstLoad();
    // A hand-over from the screen that opened or raised this one (a ledger opened for a vendor and a
    // period): taken at the first activation instead of the first load, and at later ones instead of
    // the refresh. True when there was one.
    virtual bool takeHandOver() { return false; }
    // What the refresh of an activation runs: runConditions() (Refresh::ExecSql) or the dataset read
    // again (Refresh::Dataset). A window whose refresh repeats what it shows overrides it.
    virtual void refreshRows();
    // The row the next keepRow() stands on: the values of the refresh.returnTo fields (the record just saved);
    // without, the row the user stands on when it starts.
    void returnTo(const QVariantList& values);
    // Runs run and stands again on that row, on the first row when it is gone.
    void keepRow(const std::function<void()>& run);
    void keepRow(const QString& fields, const std::function<void()>& run);
    // The conditions run again under the hourglass, busy, back on that row, the count and
    // commands updated: after a record was changed through the window, and the refresh of an activation.
    void rerun();
    // The conditions run again, the rows where the run leaves them or, when value is given, on the row
    // whose field holds it (a record just saved); the count and commands updated.
    void rerunOn(const QString& field, const QString& value);
    // The query after the conditions were run; the default reloads the full list.
    virtual void runConditions() { A_ALLExecute(); }
    // Further states after the row-count rules (a window's own commands).
    virtual void afterCommandCheck() {}
    // After a record was registered through the edit dialog, before the list is refreshed.
    virtual void afterCommit(const MasterCommands::Outcome&) {}
    // A deletion refused before the question (the logged-on user …): true when it was refused.
    virtual bool refuseDelete() { return false; }
    // Loads rows into the list: index cleared, opened, last row, count and commands.
    void load(const QString& statement = {}, const QVariantMap& params = {});
    // A failed query leaves no stale count behind.
    void clearList();
    // Loads what build() states at the first row; a value it cannot read (ValidationError) leaves the
    // list closed and passes on, so nothing is shown that the conditions did not ask for.
    void loadStatement(const std::function<ListStatement()>& build);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The focus comes back to the grid (or the control that had it) on each activation, when the
    // window's command raises it again and when a dialog it opened closes.
    QWidget* focusFallback() const override;
    bool inFront() const override;
    // After a run (the conditions, a refresh, the first load): the keys back to the grid or the control
    // that had them, while the window is the one in front.
    void keysBackAfterRun();

private:
    void createControls();
    void createParts();
    void createCommands();
    void createMenu();
    void createToolBar();
    void createTitle();
    void layoutControls();
    void restoreGridLayout();
    void attachTree();
    void openEdit(bool isNew);
    QWidget* toolButton(QAction* a, const QString& caption, int standardIcon);

    Declaration decl_;
    QWidget* side_ = nullptr;
    QWidget* gridHeader_ = nullptr;
    QWidget* titleStrip_ = nullptr;
    QPointer<QAction> rowCommand_;
    QAction* toolRecordsEnd_ = nullptr;  // the last record command's place on the tool bar
    State state_ = State::Created;
    QTimer* refreshTimer_ = nullptr;

    std::unique_ptr<ListWindowConditions> conditions_;
    std::unique_ptr<ListWindowReturn> return_;
    std::unique_ptr<ListWindowSort> sort_;
    std::unique_ptr<ListWindowCount> count_;
    std::unique_ptr<ListWindowExport> export_;
    std::unique_ptr<ListWindowPrint> print_;
    std::unique_ptr<ListWindowFind> find_;
    std::unique_ptr<ListWindowTree> tree_;  // with a SideTree beside the grid
};

// The main window's command: opens the window held in global, or brings the open one to the front.
template <class Window>
Window* openOrRaise(Window*& global)
{
    if (!global)
        global = new Window(nullptr);
    global->showInMdi();
    return global;
}

// What a window other screens open on a hand-over holds: the value left by the screen opening it and
// taken once by the window's next activation (takeHandOver); each window class has its own.
template <class Window, class Value>
class HandOverSlot {
public:
    using HandOver = Value;
    // Set while another screen opens the window; taken by its next activation.
    static std::optional<Value>& OPEN_FLG()
    {
        static std::optional<Value> pending;
        return pending;
    }

protected:
    static std::optional<Value> takePending() { return std::exchange(OPEN_FLG(), std::nullopt); }
};

// A code (customer, vendor) and period another screen opens a ledger on.
struct LedgerHandOver {
    QString code;
    QDate from, to;
};

// The drill-in of another screen: leaves the hand-over in pending, then opens or raises the window.
template <class Window, class Value>
Window* openWith(Window*& global, std::optional<Value>& pending, const Value& value)
{
    pending = value;
    Window* w = openOrRaise(global);
    w->handOverLeft();
    return w;
}
