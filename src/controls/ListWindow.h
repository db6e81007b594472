#pragma once
// The MDI list window every list family stands on (masters, the user list, slip lists, searches and,
// through ReportWindow, the reports): a grid over one dataset, the standard commands chosen by
// declaration (F1 新規, F2 編集, F3 削除, F5 抽出/集計, F6 設定, F8 Excel, F9 印刷, F12 閉じる, Ctrl+F 検索
// and the menu's テキストファイル出力), the condition protocol, the record count, title-click sorting
// that alternates descending and ascending with summary rows kept last, the command states by row
// count, re-query on activation when AutoRefresh is set, and the layout file. Its commands act only
// while the window is the active MDI child. A concrete window declares what it needs in its
// constructor (a master window is a declaration: loadOnce, the one-row delete rule, code width, kana
// tabs). Owned by the MDI area; closing it removes its sub-window.
#include "GridExport.h"
#include "MasterCommands.h"
#include "MultiTitleRxDBGrid.h"
#include "RecordList.h"
#include "ScreenBase.h"
#include "ScreenContext.h"

#include <data/MasterTable.h>

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class ConditionDialog;
struct PrintRequest;
class KanaTabBar;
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
    // The standard commands a window uses.
    enum Std : unsigned {
        Insert = 1 << 0,      // F1 新規
        Edit = 1 << 1,        // F2 編集
        Delete = 1 << 2,      // F3 削除
        Conditions = 1 << 3,  // F5 抽出 / 集計
        Settings = 1 << 4,    // F6 設定
        Excel = 1 << 5,       // F8 Excel
        Print = 1 << 6,       // F9 印刷
        Search = 1 << 7,      // Ctrl+F 検索
        Text = 1 << 8,        // テキストファイル出力 (menu only)
        All = 1 << 9,         // 全件表示 in the menu
        Records = Insert | Edit | Delete,
        MasterSet = Records | Excel | Text,
    };
    // How an activation refreshes the list when AutoRefresh is "True".
    enum class Refresh { Never, Dataset, ExecSql };
    // The count shown in the status bar: "1234 件" or "1,234 件".
    enum class Count { Plain, Thousands };

    struct Declaration {
        QString form;          // form name, also the layout file ("F_c_syozoku")
        QString caption;       // "顧客区分": window caption, title strip "【顧客区分】"
        QString menuCaption;   // "顧客区分(&A)"
        ClientDataSet* dataset = nullptr;
        QString statement;     // the full list; empty: the dataset's own text
        QString keyField;      // sort ties and locating
        QString codeField;
        QString nameField;
        QList<GridColumn> columns;
        QString fitField;      // the column that takes the free width without a layout file
        QHash<QString, QString> sortFields;  // column field -> field it sorts by
        QString summaryField;  // rows with a value here (subtotal, tax, total) stay last when sorting
        unsigned actions = MasterSet;
        QString rightsCommand;  // the main window's command that grants the record commands
        QString conditionsCaption = QStringLiteral("抽出");  // or "集計"
        std::function<ConditionDialog*()> conditions;   // the window's condition dialog (owned by the window)
        Refresh refresh = Refresh::Never;
        // The refresh of an activation comes this long (ms) after it, on a one-shot timer, so that the
        // activation itself is not held up; 0: at once.
        int refreshDelay = 0;
        // The fields (";" between them) whose values find the row the user stood on again after a
        // refresh or a rerun; empty: keyField.
        QString returnTo;
        bool loadOnce = true;        // the first activation loads, later ones never re-query
        bool keepLastRow = false;    // one row left: Delete is off
        Count count = Count::Plain;
        QString findLabel;           // "仕入先名：": the find pop-up's label (Ctrl+F)
        QString insertHint, loadHint, deleteHint;
        QString execHint, settingsHint;  // F5 (抽出, 集計) and F6 設定
        QString gridHint = QStringLiteral("ダブルクリックで選択している行を編集します。");
        QString statusHint = QStringLiteral("行ダブルクリックで編集");
        int kanaTabWidth = 0;        // > 0: kana tabs above the grid
        ScreenContext::CodeUpdateRequest codeUpdate;
        QString importKind;          // "顧客", "仕入先", "社員": the menu's インポート imports records of that kind;
                                     // its エクスポート then writes every field of the list (CSV_EXPORT3), and
                                     // both drop down from the tool bar's "ファイル(&F)" button
        QString printCaption = QStringLiteral("印刷");        // F9's menu caption ("顧客一覧表")
        QString printButton = QStringLiteral("印刷 ［F9］");  // its tool button ("一覧表 [F9]")
        QString printHint;
        QString labelHint;           // set: F10 宛名ラベル (A_P_LABEL), enabled and disabled with printing
        QKeySequence allKey;         // the key of A_ALL (F6 全件 on the customer and vendor windows)
        QString allCaption;          // its caption when not "全件表示"
        QString allHint;
        // A widget beside the grid (a tree of the master's groups), left of it behind a splitter;
        // created with the window as its parent.
        std::function<QWidget*(QWidget* parent)> side;
        int sideWidth = 200;
        // With a SideTree as the side widget its menu joins the window's, and its chosen node narrows
        // the list: through the statement (the node's condition before "ORDER BY " orderBy, cursor on
        // the first row), or with treeInMemory as a filter over the rows loaded.
        bool treeInMemory = false;
        QString orderBy;       // set: the statement is completed by "ORDER BY " and this
        // Set: F5 コピー (its hint) starts a new record as a copy of the current row; a new record
        // otherwise takes the chosen member's value of treePreset (the same field in the dialog).
        QString copyHint;
        QString treePreset;
        // A widget above the grid (a search box), beside the side widget; created with the window as
        // its parent.
        std::function<QWidget*(QWidget* parent)> gridHeader;
        // A widget that holds the grid part (tab pages around it); created with the window as its
        // parent and given the grid part, it takes the grid's place.
        std::function<QWidget*(QWidget* parent, QWidget* gridPart)> wrapGrid;
        QSize size = QSize(944, 602);
        // Read-only boxes below the grid ("E_<field>") showing aggregates of the dataset, formatted
        // (",0"), refreshed with the record count.
        struct Total {
            QString field;
            QString caption;
            QString format = QStringLiteral(",0");
        };
        QList<Total> totals;
    };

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


    QString SORT_ORDER;  // "昇順" or "降順": what the next title click applies
    bool SHOW_FLG = false;
    bool REPAINT_FLG = true;
    // True while the window runs its query or prints: an activation caused by the run starts nothing.
    bool BUSY_FLG = false;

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
    QAction* A_P_LABEL = nullptr;   // F10 with Declaration::labelHint
    QAction* A_FILE = nullptr;      // with importKind: drops PM_FILE down
    QAction* A_INS_COPY = nullptr;  // F5 with Declaration::copyHint
    QMenu* PM_FILE = nullptr;

    const Declaration& declaration() const { return decl_; }
    ClientDataSet& list() const { return *decl_.dataset; }
    ConditionDialog* conditionDialog() const { return conditions_; }

    // The first load and every full reload: the declared statement, cursor on the last row.
    virtual void A_ALLExecute();
    virtual void A_INSERTExecute();
    virtual void A_LOADExecute();
    virtual void A_DELETEExecute();
    virtual void A_INS_COPYExecute();
    // The chosen tree node's filter over the loaded rows (Declaration::treeInMemory).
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
    // The labels' print protocol, the request completed (sheet, range) before it is handed over.
    void printLabels(const std::function<void(PrintRequest&)>& complete);
    // The print protocol over the listed rows: the current row remembered, hourglass, the window
    // disabled while the grid's rows and values go to the print host under reportName (complete adds
    // the window's own values first), enabled again with the focus where it was, also when the print
    // fails, and the row found again.
    void printList(const QString& reportName, const std::function<void(PrintRequest&)>& complete = {});
    virtual void A_EXCELExecute();
    // What the workbook of A_EXCEL carries above the table: the caption and the texts shown above
    // the grid (its labels and chosen list entries, a caption ending in "：" joined with its choice).
    GridExport::Heading exportHeading() const;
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
    static QString countText(int n);
    static QString countText(int n, Count rule);
    // The print protocol's answer until printing exists.
    static const QString& printUnavailable();

protected:
    // The widget of Declaration::side (nullptr without one).
    QWidget* sideWidget() const { return side_; }
    QWidget* gridHeaderWidget() const { return gridHeader_; }
public:
    // The box of a declared total (nullptr for another field).
    QLineEdit* totalBox(const QString& field) const { return totals_.value(field); }
protected:
    // Printing follows the conditions: off once they changed without a run, on again after a load
    // that used them.
    bool printAllowed() const { return printEnabled_; }
    void setPrintEnabled(bool on)
    {
        printEnabled_ = on;
        CommandCheck();
    }
    // The dialog's inputs for a new record: with コピー a copy or the tree's preset, else none.
    virtual void prepareNew(MasterCommands::EditRequest& request);
    // A window's own command on the tool bar, after the record commands (and after the ones added
    // before it), optionally behind a separator; the button follows the command's enabled state.
    void addToolCommand(QAction* action, const QString& caption, int standardIcon, bool separatorBefore = false);
    // Command::Tool and Command::Button: a large tool button (addToolCommand) with the command's label
    // (or caption) and icon.
    void placeCommand(QAction* action, const Command& command) override;

    // What a double click or Enter on a row of the grid runs: A_LOAD (edit, a report's drill-down)
    // unless the window names another command (the ledger's slip). A disabled command does nothing.
    void setRowCommand(QAction* command) { rowCommand_ = command; }
    QAction* rowCommand() const { return rowCommand_ ? rowCommand_.data() : A_LOAD; }
    // Runs the row command; the gesture is taken either way.
    void rowGesture();
    // The project form over the project of a row (修正): the project command's right asked and a
    // form already open refused first (nothing then); the project lookup read again after a save.
    // Whether it was saved.
    std::optional<bool> editProject(const ScreenContext::ProjectEditRequest& request);
    // The same over the project of the current row (KOJI_ID, KOJI_CD and CUST_ID where the list has
    // it); an empty list and the bucket of deleted projects open nothing.
    std::optional<bool> editRowProject();

    // The first load; A_ALL unless the window loads through its own statement (kana tabs, conditions).
    virtual void firstLoad();
    // A hand-over from the screen that opened or raised this one (a ledger opened for a vendor and a
    // period): taken at the first activation instead of the first load, and at later ones instead of
    // the refresh. True when there was one.
    virtual bool takeHandOver() { return false; }
    // What the refresh of an activation runs: runConditions() (Refresh::ExecSql) or the dataset read
    // again (Refresh::Dataset). A window whose refresh repeats what it shows overrides it.
    virtual void refreshRows();
    // The row the next keepRow() stands on: the values of the returnTo fields (the record just saved);
    // without, the row the user stands on when it starts.
    void returnTo(const QVariantList& values) { returnTo_ = values; }
    // Runs run and stands again on that row, on the first row when it is gone.
    void keepRow(const std::function<void()>& run);
    void keepRow(const QString& fields, const std::function<void()>& run);
    // The conditions run again under the hourglass with BUSY_FLG set, back on that row, the count and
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
    void createCommands();
    void createMenu();
    void createToolBar();
    void createTitle();
    void layoutControls();
    void attachTree();
    void openEdit(bool isNew);
    QString returnFields() const;
    QVariantList rowValues() const;
    QWidget* toolButton(QAction* a, const QString& caption, int standardIcon);

    Declaration decl_;
    ConditionDialog* conditions_ = nullptr;
    QWidget* side_ = nullptr;
    SideTree* tree_ = nullptr;
    bool treeBuilt_ = false;
    QWidget* gridHeader_ = nullptr;
    QHash<QString, QLineEdit*> totals_;
    QPointer<QAction> rowCommand_;
    QAction* toolRecordsEnd_ = nullptr;  // the last record command's place on the tool bar
    bool activated_ = false;
    QVariantList returnTo_;
    QTimer* refreshTimer_ = nullptr;
    bool conditionsAsked_ = false;  // the condition dialog was opened (the window's own first run is then dropped)
    bool printEnabled_ = true;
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
