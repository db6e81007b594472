#pragma once
// One grid of lines in a slip dialog, as many times as the slip has grids (the purchase slip one, the
// receipt and payment slips two, the work-type budget one): the grid over its dataset with declared
// columns, the first line an empty grid offers, the Enter path with its column skips (one Enter moves
// on from any cell, copying the line above where the setting asks), Tab past the last column, Down on
// the last line, Esc on a new line, the cell pickers of F4 (the typed text handed to the picker, never
// to the field behind it) and the drop-down lists of F4 and Alt+Down, the line commands (insert, guarded
// delete, subtotal row, check marks, copy from above, moves), a refused line or cell said at once, the
// layout file of its number, the input method per column and the footer figures, which follow every
// posted line.
// Owned by its dialog (an EditDialog), which places the grid and the footer cells and runs the line
// commands through it; every handler runs inside the dialog's error boundary.
#include "MultiTitleRxDBGrid.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

class ClientDataSet;
class EditDialog;
class Field;
class FrozenGridPair;
class QLineEdit;
class QMenu;
class QWidget;

class LineGrid : public QObject {
    Q_OBJECT
public:
    enum class Ime { Closed, Configurable, Open };

    // One column. draw fills the cell's style from the row (two-line cells, colours); picker runs on F4.
    struct Column {
        QString field;
        QString caption;
        int width = 64;
        Qt::Alignment alignment = Qt::AlignLeft;
        std::function<void()> picker = {};
        Ime ime = Ime::Closed;
        QString imeLabel = {};  // the check box of the input-method dialog ("摘要(&A)")
        bool readOnly = false;
        std::function<void(int row, GridCellStyle& style)> draw = {};
        QStringList pickList = {};  // a drop-down list of these texts in the cell
        int dropDownRows = 7;
    };

    // A column that Enter passes over when it was reached from after (and when holds, if given).
    struct EnterSkip {
        QString column;
        QString after;
        std::function<bool(const ClientDataSet& row)> holds = {};
    };

    // A figure of the footer: its caption and the aggregate of the lines it shows, or any value.
    struct Sum {
        QString caption;
        QString field;                        // the aggregate; also the value box's object name
        std::function<QVariant()> value = {};  // set: shown instead of the aggregate (a header figure)
    };

    // The line commands a grid takes (the dialog shows those one of its grids takes).
    enum class Command { Insert = 0x1, Delete = 0x2, Subtotal = 0x4, Checks = 0x8, Copy = 0x10, Move = 0x20, Ime = 0x40 };
    Q_DECLARE_FLAGS(Commands, Command)
    static constexpr Commands allCommands() { return Commands(0x7f); }

    struct Declaration {
        QString name = QStringLiteral("DBGrid1");         // the grid's object name (the keyboard hook's too)
        QString hint = QStringLiteral("入力時「↑」キーで項目をコピーできます。");
        int rowHeight = 30;
        QString keyField = QStringLiteral("DENPYO_ID");  // line order is this field's order
        int headerFields = 7;                            // the first fields of a row belong to the slip
        QString subtotalFlag = QStringLiteral("SYOKEI_FLG");
        QString newFlag = QStringLiteral("INS_FLG");
        QString checkFlag = QStringLiteral("CHK_FLG");
        QString checkColumn = QStringLiteral("DISP_CHK_FLG");  // drawn as the check mark
        std::function<void(bool)> calcStop;   // the data module's CALC_STOP
        std::function<void()> subtotals;      // recompute the subtotal rows
        // A refusal before a line is deleted (stock issues drawing on it): the message, else empty.
        std::function<QString(const ClientDataSet&)> deleteGuard;
        QString deleteQuestion = QStringLiteral("この行を削除してよろしいですか？");
        // A row that takes no typing, copy or delete (a total row); the arrows, Tab and Enter pass it.
        std::function<bool(int row)> fixedRow;
        // Further silent conditions of a delete (an allocation keeps its total rows).
        std::function<bool(const ClientDataSet&)> deletable;
        QList<Sum> sums;                      // the footer
        QHash<QString, QString> sumFormats;   // field -> display format; none: whole numbers
        // Datasets whose changes the footer follows besides the lines (a header holding figures).
        QList<ClientDataSet*> sumsFollow;
        // After a value was copied from a line above (a work type of another project emptied).
        std::function<void(ClientDataSet&, const QString& field)> afterCopy;
        // Fields copied together with another by the Up/Down copy (the unit with the line item).
        QHash<QString, QStringList> copyAlso;
        // A lookup column whose copy takes this field (a kind chosen by name copies the kind's id).
        QHash<QString, QString> copyAs;
        Commands commands = allCommands();
        // A grid whose dialog has commands of its own on the function keys: the grid keeps Ctrl+Delete
        // and Insert swallowed and leaves every other key to itself.
        bool ownCommands = false;
        // A fixed grid (name) and a scrolling grid side by side over the lines, in a FrozenGridPair.
        bool frozenPair = false;
        QString scrollName = QStringLiteral("DBGrid2");
        QString pairName = QStringLiteral("GridPair");
        // False: lines come from commands only (an allocation): no first line, none added past the last.
        bool addsLines = true;
        // The line is posted as each cell is left, so that what follows from it (total rows) shows at once.
        bool postsEachCell = false;
        // Where the cursor stands on a new line: the first column from here on that takes typing.
        int firstColumn = 0;
        // The Up copy that reaches the first line keeps the depth of the steps taken (daily reports).
        bool copyStopsAtFirst = false;
        // The number of the layout file ("<form>1.grd"; 0: "<form>.grd"; -1: no layout file).
        int layoutNumber = 1;
        // Painting after the columns' own (columns made at run time), on either grid of a pair.
        std::function<void(TMultiTitleRxDBGrid* grid, int row, const GridColumn& column, GridCellStyle& style)> drawCell;
    };

    LineGrid(EditDialog* owner, ClientDataSet* lines, Declaration declaration, QWidget* parent);
    ~LineGrid() override;

    ClientDataSet& lines() const { return *lines_; }
    const Declaration& declaration() const { return decl_; }
    TMultiTitleRxDBGrid* grid() const { return grid_; }
    TMultiTitleRxDBGrid* scrollGrid() const { return scroll_; }  // frozenPair only
    // The grid of the two that takes typing: the scrolling one of a pair whose fixed columns take none.
    TMultiTitleRxDBGrid* entryGrid() const;
    // The keys into the lines, on the current cell (an empty grid offers its first line).
    void takeFocus();
    FrozenGridPair* pair() const { return pair_; }               // frozenPair only
    // The widget the dialog lays out: the grid, or the pair.
    QWidget* widget() const;
    // The grid or its pair holds the focus.
    bool hasFocus() const;
    bool takes(Command c) const { return !decl_.ownCommands && decl_.commands.testFlag(c); }

    // --- declarations
    void column(Column c);
    void skip(EnterSkip s) { skips_ << std::move(s); }
    // The fixed and scrolling columns of a pair (the scrolling ones may change at run time).
    void setPairColumns(const QList<GridColumn>& fixed, const QList<GridColumn>& scrolling);
    const QList<Column>& columns() const { return columns_; }
    // The menu of a right click on the grid, while no cell is being edited.
    void setPopup(QMenu* menu);

    // --- opening and closing (run by the dialog)
    // The declared columns and the layout file, once, before the lines are loaded.
    void prepare();
    // The dataset, the input method and the footer, once the lines are loaded.
    void open();
    void storeLayout() const;
    // The footer's cells (caption and value), made once; the dialog places them.
    const QList<QWidget*>& sumCells();
    QLineEdit* sumBox(const QString& field) const;
    void showSums();

    // --- the state of the lines
    // A line being typed that is more than the untouched new line an empty grid offers.
    bool pendingEdit() const;
    // Hands the open cell editor's text to the line; false after its refusal was said.
    bool commitEditors();
    // Posts the line being typed (an untouched new line is dropped); false after its refusal was said.
    bool postLine();
    bool isSubtotal(int row = -1) const;
    bool isChecked(int row = -1) const;
    bool isNewLine(int row = -1) const;
    bool isFixed(int row = -1) const;
    QVariant cellValue(int row, const QString& field) const;
    // The texts of a lookup's field in the order of orderBy (a drop-down column's list).
    static QStringList listOf(ClientDataSet* lookup, const QString& orderBy, const QString& textField);
    QString cellText(int row, const QString& field) const;
    QString currentField() const;
    // The input method of a configurable column: "ON" or "OFF" in the dialog's settings group.
    bool imeOpen(const QString& field) const;
    void applyIme();

    // --- the Enter path and the pickers
    // The column Enter moves to from column from (display order): the next one, passing over read-only
    // columns (except on subtotal rows) and the declared skips that hold; -1 after the last.
    static int enterTarget(const QStringList& fields, const QList<bool>& readOnly, int from, const QList<EnterSkip>& skips,
                           bool subtotalRow, const std::function<bool(const EnterSkip&)>& holds);
    // On to the next column as Enter goes; after the last one the line is posted and the next line (or
    // a new one) follows. False when the cell or the line was refused (said; the cursor stays).
    bool moveToNextColumn();
    void startFirstLine();
    // The text a cell picker starts from: what was typed into the cell when F4 came, else the line's
    // value of codeField; trimmed.
    QString pickStart(const QString& codeField) const;
    // A picked row's fields into the current line, in their order: the line put in edit, the values set
    // (an empty one after the first clears its field), the grid focused, on to the next column.
    // Nothing when the first, the pick itself, is empty.
    void setPicked(const QList<std::pair<QString, QVariant>>& fields);
    void setPicked(const QString& field, const QVariant& value) { setPicked({{field, value}}); }
    // Closes the open cell editor without handing its text to the line.
    void dropEditor();
    QLineEdit* openEditor() const;

    // --- line commands
    void insertLine();
    void deleteLine();
    void addSubtotal();
    void copyFromAbove();
    void moveLine(int step);
    enum class CheckScope { Line, Group, All };
    void setChecks(CheckScope scope, bool on);
    // The dialog of the configurable columns' input method ("IME設定").
    void chooseIme();
    // Opens a blank line at the cursor, moving the values of the following lines down.
    void INSERT_SUB();
    // The Up/Down copy while a cell is edited (COPY_COUNT lines above).
    void COPY_SUB();
    void endCopy();

    int COPY_COUNT = 0;
    int COPY_RECNO = 0;
    bool KEY_MOVE_FLG = true;
    QString BEFORE_FIELD;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CalcStop;
    void createGrid(QWidget* parent);
    void buildColumns();
    // The grid of the pair that keys and the cursor go to (the scrolling one while it has the focus).
    TMultiTitleRxDBGrid* activeGrid() const;
    bool gridKey(TMultiTitleRxDBGrid* g, QKeyEvent* key, bool editing);
    bool enterMovesOn(TMultiTitleRxDBGrid* g, QKeyEvent* key) const;
    void toNextLine(TMultiTitleRxDBGrid* g, int column);
    bool commitEditor(TMultiTitleRxDBGrid* g);
    void closeEditor(TMultiTitleRxDBGrid* g);
    void paintCell(TMultiTitleRxDBGrid* g, int row, const GridColumn& col, GridCellStyle& style);
    void runPicker(const Column& c);
    // The drop-down list of the current cell's column, open (a column with a list); false: none.
    bool openList(TMultiTitleRxDBGrid* g);
    QList<int> lineFieldIndexes() const;
    QVariantList readLine() const;
    void writeLine(const QVariantList& values);
    int firstEntryColumn(const TMultiTitleRxDBGrid* g) const;
    const Field* fieldOfRow(int row, const QString& field) const;
    bool below(const QObject* o) const;

    EditDialog* owner_;
    ClientDataSet* lines_;
    Declaration decl_;
    TMultiTitleRxDBGrid* grid_ = nullptr;
    TMultiTitleRxDBGrid* scroll_ = nullptr;
    FrozenGridPair* pair_ = nullptr;
    QList<Column> columns_;
    QList<EnterSkip> skips_;
    QList<QWidget*> sumCells_;
    QPersistentModelIndex pickedAt_;  // the cell a picker moved to; Enter there goes on
    std::optional<QString> typed_;    // what the cell held when its picker was asked for
    bool prepared_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LineGrid::Commands)
