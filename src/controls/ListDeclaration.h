#pragma once
// What a list window declares in its constructor (ListWindow::Declaration): what it lists and how,
// grouped by the part of the window that reads it (layout, sort, count, refresh, commands, hints,
// print, tree). Plain values; the window keeps its copy for its life.
#include "MultiTitleRxDBGrid.h"
#include "ScreenContext.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class ClientDataSet;
class ConditionDialog;
class QWidget;

struct ListDeclaration {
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

    // Read-only boxes below the grid ("E_<field>") showing aggregates of the dataset, formatted
    // (",0"), refreshed with the record count.
    struct Total {
        QString field;
        QString caption;
        QString format = QStringLiteral(",0");
    };

    // Where the grid stands and what surrounds it.
    struct Layout {
        QString fit;  // the column that takes the free width without a layout file
        QSize size = QSize(944, 602);
        int kanaTabWidth = 0;  // > 0: kana tabs above the grid
        // The declared columns are the grid's whatever a layout file holds (a column shown by a
        // company setting); the file keeps only the widths of those it names.
        bool declaredColumns = false;
        // A widget beside the grid (a tree of the master's groups), left of it behind a splitter;
        // created with the window as its parent.
        std::function<QWidget*(QWidget* parent)> side = {};
        int sideWidth = 200;
        // A widget above the grid (a search box, a report's labels), beside the side widget; created
        // with the window as its parent.
        std::function<QWidget*(QWidget* parent)> gridHeader = {};
        // A widget that holds the grid part (tab pages around it); created with the window as its
        // parent and given the grid part, it takes the grid's place.
        std::function<QWidget*(QWidget* parent, QWidget* gridPart)> wrapGrid = {};
        QList<Total> totals = {};
    };

    // The title-click sort.
    struct Sort {
        QHash<QString, QString> fields = {};  // column field -> field it sorts by
        QString summaryField = {};  // rows with a value here (subtotal, tax, total) stay last when sorting
        QString ties = {};          // the fields (";" between) ordering rows alike in the column; empty: keyField
        // A row that stays right under the row before it in either direction (a project's work-type
        // rows under the project).
        std::function<bool(const ClientDataSet& row)> sharesPlace = {};
    };

    // The record count of the status bar.
    struct Counting {
        Count rule = Count::Plain;
    };

    // What the window reads again, and when.
    struct Refreshing {
        Refresh mode = Refresh::Never;
        // The refresh of an activation comes this long (ms) after it, on a one-shot timer, so that the
        // activation itself is not held up; 0: at once.
        int delay = 0;
        // The fields (";" between them) whose values find the row the user stood on again after a
        // refresh or a rerun; empty: keyField.
        QString returnTo = {};
        bool loadOnce = true;  // the first activation loads, later ones never re-query
    };

    // How the standard commands behave beyond the actions used.
    struct Commands {
        QString rights = {};  // the main window's command that grants the record commands
        QString conditionsCaption = QStringLiteral("抽出");  // or "集計"
        bool keepLastRow = false;  // one row left: Delete is off
        bool insertAfterQuery = false;  // F1 新規 stays off until the list was first queried
        QKeySequence allKey = {};  // the key of A_ALL (F6 全件 on the customer and vendor windows)
        QString allCaption = {};   // its caption when not "全件表示"
        // Set (its hint): F5 コピー starts a new record as a copy of the current row.
        QString copy = {};
        QString importKind = {};  // "顧客", "仕入先", "社員": the menu's インポート imports records of that kind;
                                  // its エクスポート then writes the fields that import reads back, of
                                  // every listed row (CSV_EXPORT3), and
                                  // both drop down from the tool bar's "ファイル(&F)" button
        ScreenContext::CodeUpdateRequest codeUpdate = {};
    };

    // The hints of the commands, the grid and the status bar.
    struct Hints {
        QString insert = {}, edit = {}, remove = {};
        QString conditions = {}, settings = {};  // F5 (抽出, 集計) and F6 設定
        QString all = {};
        QString grid = QStringLiteral("ダブルクリックで選択している行を編集します。");
        QString status = QStringLiteral("行ダブルクリックで編集");
    };

    // F9 and its labels.
    struct Printing {
        QString caption = QStringLiteral("印刷");        // F9's menu caption ("顧客一覧表")
        // The report the list prints as ("仕入伝票一覧表"), which names its saved files (F8's workbook
        // too); empty: the caption of the window.
        QString report = {};
        QString button = QStringLiteral("印刷 [F9]");  // its tool button ("一覧表 [F9]")
        QString hint = QStringLiteral("印刷します。");
        QString labels = {};  // set (its hint): F10 宛名ラベル, enabled and disabled with printing
        bool inMenu = true;   // false: F9 and the tool button only
        // A run that found nothing prints too (a page with the total row alone); off: F9 needs a row.
        bool empty = false;
    };

    // With a SideTree as the side widget its menu joins the window's, and its chosen node narrows
    // the list: through the statement (the node's condition before "ORDER BY " orderBy, cursor on
    // the first row), or with inMemory as a filter over the rows loaded.
    struct Tree {
        bool inMemory = false;
        // A new record takes the chosen member's value of this field (the same field in the dialog).
        QString preset = {};
    };

    QString form;         // form name, also the layout file ("F_c_syozoku")
    QString caption;      // "顧客区分": window caption, title strip "【顧客区分】"
    QString menuCaption;  // "顧客区分(&A)"
    ClientDataSet* dataset = nullptr;
    QString statement;  // the full list; empty: the dataset's own text
    QString orderBy;    // set: the statement is completed by "ORDER BY " and this
    QString keyField;   // sort ties and locating
    QString codeField;
    QString nameField;
    QString findLabel;  // "仕入先名：": the find pop-up's label (Ctrl+F)
    QList<GridColumn> columns;
    unsigned actions = MasterSet;
    std::function<ConditionDialog*()> conditions = {};  // the window's condition dialog (owned by the window)
    Layout layout = {};
    Sort sort = {};
    Counting count = {};
    Refreshing refresh = {};
    Commands commands = {};
    Hints hints = {};
    Printing print = {};
    Tree tree = {};
};
