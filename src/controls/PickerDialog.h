#pragma once
// The modal list of a master (TF_…_list): at once the picker through which other screens choose a
// record and a place to add, change and delete records through the master's edit dialog. Search
// field E_ID (reloading 250 ms after the last keystroke, at every keystroke, or filtering in memory),
// optional kana tabs, the grid with title-click sorting, the count "1,234 件", SEL_FLG and SEL_KEY
// for the caller, window position and grid layout kept between uses.
// A concrete list declares its dataset, columns, search columns, edit dialog, rights command, usage
// checks and texts in its constructor. Owned by its caller; destroying it closes the list dataset
// and stores the window's position.
#include <platform/GlobalInstance.h>
#include "MasterCommands.h"
#include "MultiTitleRxDBGrid.h"
#include "RecordList.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

class KanaTabBar;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QHBoxLayout;
class QVBoxLayout;
class SideTree;

class PickerDialog : public QDialog, public RecordList {
    Q_OBJECT
public:
    // How typing in the search field reloads the list.
    enum class Search {
        Timer,   // a database query 250 ms after the last change
        Direct,  // a database query at every change while the list is shown
        Filter,  // an in-memory filter at every change while the list is shown
        None,    // no search field
    };
    // What a click on a column title does.
    enum class TitleSort {
        FieldThenKey,  // ascending by the column's field, ties by the key
        FieldOnly,     // ascending by the column's field alone
        None,
    };
    // When F2 and F3 may act.
    enum class RecordCommands {
        GridFocused,       // rows present and the grid focused, re-checked when the grid gets the focus
        GridFocusedStrict, // also re-checked when the grid loses the focus
        RowsPresent,       // rows present, wherever the focus is
        None,              // a pure chooser: no tool bar, no 新規/編集/削除
        InsertOnly,        // a chooser that can add what is missing: 新規 only
    };
    // When the rights command is tested on a deletion.
    enum class DeleteRight { First, WithCurrentRow };

    // What a list declares in its constructor, grouped by the part of the dialog that reads it
    // (layout, query, search, sort, commands, hints, tree), as a list window's ListDeclaration is.
    struct Declaration {
        // Where the grid stands and what surrounds it.
        struct Layout {
            QString fit;  // the column that takes the free width without a layout file
            QSize size = QSize(314, 341);
            QSize minimumSize = QSize(262, 100);
            bool toolWindow = false;  // a sizeable tool window: its title bar holds the close button only
            int kanaTabWidth = 0;     // > 0: kana tabs under the grid
            // A widget beside the grid (a tree of the master's groups), left of the search field and
            // the grid behind a splitter; created with the dialog as its parent.
            std::function<QWidget*(QWidget* parent)> side = {};
            int sideWidth = 200;
        };
        // What the list reads. The default list routine (MasterTable::searchStatement): the rows of
        // table with a key whose searchColumns contain the text, within the kana tab, by orderBy.
        struct Query {
            QString table = {};
            QStringList searchColumns = {};
            QString orderBy = {};
            QString kanaColumn = {};  // with kana tabs: the reading
            // A list routine of its own statement instead: select (ending in its WHERE clause), then
            // listCondition() and the side tree's condition, then "ORDER BY " orderBy.
            QString select = {};
            bool prefix = false;  // with select: the typed text begins the first search column
            // Set: rows are fetched in packets of the size kept in the settings, and counted by this
            // statement (its FROM and WHERE clauses) under the same conditions.
            QString countStatement = {};
        };
        // The search field above the grid.
        struct SearchField {
            Search mode = Search::Timer;
            QString name = QStringLiteral("E_ID");
            bool upperCase = true;
            bool imeOpen = true;  // false: the field takes codes, the input method closed
            bool focusColour = true;
            QString hint = QStringLiteral("検索文字列を入力してリストを絞り込みます。");
            QString clearHint = QStringLiteral("検索コード番号をクリアします。");
        };
        // The title-click sort.
        struct Sort {
            TitleSort rule = TitleSort::FieldThenKey;
            QHash<QString, QString> fields = {};  // column field -> field it sorts by
        };
        // The record commands and how they behave.
        struct Commands {
            RecordCommands when = RecordCommands::GridFocused;
            bool remove = true;  // false: 削除 is shown but stays disabled (a master that keeps every record)
            bool ime = true;     // false: no Ctrl+Shift+W command; the fields keep their own modes
            QString rights = {};  // empty: no rights test
            DeleteRight deleteRight = DeleteRight::WithCurrentRow;
            QString alreadyOpenNew = {};     // edit dialog already exists (new)
            QString alreadyOpenChange = {};  // (change)
            std::function<bool()> editDialogExists = {};
            // New and change refuse an open edit dialog before they test the right (the default tests
            // the right first).
            bool alreadyOpenFirst = false;
            // Set (its hint): F5 コピー starts a new record as a copy of the current row, and a new
            // record otherwise takes the typed code and the chosen tree member's value of tree.preset.
            QString copy = {};
            // After a registration the list is read again for the new code at once, on the new record.
            bool locateNew = false;
        };
        // The hints of the record commands.
        struct Hints {
            QString insert = {}, edit = {}, remove = {};
        };
        // With a SideTree as layout.side: build builds it for the calling mode, at once and again
        // when a caller sets another mode (setListMode); a new record takes the chosen member's value
        // of preset.
        struct Tree {
            std::function<void(SideTree& tree, const QString& mode)> build = {};
            QString mode = {};
            QString preset = {};
        };

        QString form;          // form name, also the layout file ("F_jyutyu_kubun_list")
        QString settingsKey;   // subkey of the window position ("Fjyutyu_kubun_list")
        QString caption;       // "受注区分リスト"
        ClientDataSet* dataset = nullptr;
        QString keyField;      // SEL_KEY
        QString codeField;     // the code a caller locates; also the default order
        QList<GridColumn> columns;
        Layout layout = {};
        Query query = {};
        SearchField search = {};
        Sort sort = {};
        Commands commands = {};
        Hints hints = {};
        Tree tree = {};
    };

    PickerDialog(QWidget* parent, Declaration declaration);
    ~PickerDialog() override;

    // Outputs read by the caller after the show.
    bool SEL_FLG = false;
    QString SEL_KEY;

    QToolBar* ToolBar1 = nullptr;
    QLineEdit* E_ID = nullptr;
    QPushButton* B_CLEAR = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    KanaTabBar* TC_KANA = nullptr;
    QStatusBar* SB_SHITA = nullptr;
    QLabel* SB_COUNT = nullptr;
    QMenu* PM_EDIT = nullptr;
    QTimer* Timer1 = nullptr;
    QAction* A_INSERT = nullptr;
    QAction* A_LOAD = nullptr;
    QAction* A_DELETE = nullptr;
    QAction* A_CLEAR = nullptr;
    QAction* A_IMEMODE = nullptr;
    QAction* A_INS_COPY = nullptr;  // with Declaration::commands.copy

    const Declaration& declaration() const { return decl_; }
    ClientDataSet& list() const { return *decl_.dataset; }

    // The list routine (JYUTYU_KUBUN_LIST_OPEN …): reloads the list for a search text.
    virtual void LIST_OPEN(const QString& text);
    // The calling mode a caller restricts the list to before it is loaded (the cost-item list's
    // "部材登録"): the tree is built again for it; lists without a tree ignore it.
    virtual void setListMode(const QString& mode);
    const QString& listMode() const { return decl_.tree.mode; }
    // The caller's way to a code: all rows with the cursor on it, else (where narrowsToMissingCode
    // lets) the rows containing it and the code in the search field.
    void openAt(const QString& code);
    // The rows containing text, the text in the search field (a code typed elsewhere).
    void openFiltered(const QString& text);

    void Record_Count();
    void RecordCountCheck();
    void pick();

    virtual void A_INSERTExecute();
    // Whether openAt narrows the list to a code it does not hold (a list of folders does so only on
    // its root folder, where the code was looked for among all the rows).
    virtual bool narrowsToMissingCode() const { return true; }
    virtual void A_LOADExecute();
    virtual void A_DELETEExecute();
    void A_INS_COPYExecute();
    void A_CLEARExecute();
    void Timer1Timer();

    // "1,234 件"
    static QString countText(int n);
    // The field takes what is typed or set upper-cased, before any handler of its change sees it.
    static void upperCaseAsTyped(QLineEdit* e);

protected:
    // The widget of Declaration::layout.side (nullptr without one).
    QWidget* sideWidget() const { return side_; }
    // Builds the side tree again for the calling mode (what the tree offers changed otherwise).
    void rebuildTree();
    // The count of the list's rows shown in the status bar: a list that fetches in packets counts
    // through its own statement (see total()); the default is the rows loaded.
    virtual int rowTotal() const;
    // A count statement run by the data layer, for rowTotal() overrides.
    static int total(const QString& statement, const QVariantMap& params);

    // The statement of the default list routine, with its parameters.
    virtual QString listStatement(const QString& text, QVariantMap& params) const;
    // With Declaration::query.select: "AND …" for the typed text (over the search columns); a list adds
    // conditions of its own (a calling mode).
    virtual QString listCondition(const QString& text, QVariantMap& params) const;
    // The search boundary every typed search passes first: text holding a character the database
    // cannot store empties the list and its count and throws the ValidationError naming it.
    void refuseSearch(const QString& text);
    // Runs a statement into the list: closes it, clears the title sort, opens it and recounts.
    void reload(const QString& statement, const QVariantMap& params);
    // The in-memory filter of Search::Filter.
    virtual void LIST_FILTER(const QString& text);
    // What a pick hands to the caller (SEL_KEY, or the master's own SEL_ fields).
    virtual void takeSelection();
    // Extra conditions for F2 and F3 (a mode that cannot edit).
    virtual bool recordCommandsAllowed() const { return true; }
    // Whether the current row may be chosen (a total row may not).
    virtual bool pickable() const { return true; }
    // After a registration in the edit dialog (new or change).
    virtual void afterNew(const MasterCommands::Outcome& outcome);
    virtual void afterChange(const MasterCommands::Outcome& outcome);
    // The edit dialog's inputs for a new record or for the current row.
    virtual MasterCommands::EditRequest newRequest();
    virtual MasterCommands::EditRequest changeRequest();
    virtual void titleClicked(int displayIndex, const QString& fieldName);
    // The body of the layout, for lists that add controls (mode buttons) between search and grid.
    QVBoxLayout* bodyLayout() const { return body_; }
    QHBoxLayout* searchLayout() const { return searchRow_; }

    bool listOpen() const;
    bool listHasRows() const;
    // Reloads the rows for the same search (keeps the sort) and puts the cursor on the key.
    void refreshAndLocate(const QVariant& key);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void createControls();
    void layoutControls();
    void searchChanged(const QString& text);
    bool editDialogRefused(bool isNew);

    void firstShow();
    QString conditions(const QString& text, QVariantMap& params) const;
    QString packetKey() const;

    Declaration decl_;
    QVBoxLayout* body_ = nullptr;
    QHBoxLayout* searchRow_ = nullptr;
    QWidget* side_ = nullptr;
    SideTree* tree_ = nullptr;
    QString lastText_;  // the search of the rows shown, for their count
    bool shown_ = false;
    bool stored_ = false;
};
