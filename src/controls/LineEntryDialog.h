#pragma once
// The modal slip dialog (purchase slip, daily report, issue slip, invoice, receipt, payment …): an
// EditDialog whose record is a set of lines shown in an entry grid (DBGrid1) between a header and a
// footer of sums. The base owns the line commands: F1 insert (values move down so that the lines keep
// their id order), F3 guarded delete, F5 subtotal row, F6 check marks, F8 and Up/Down copy from the
// lines above, Ctrl+Shift+Up/Down move, the Enter path with declared column skips, F4 and the ellipsis
// pickers, two-line cells and row colours by kind, the input method per column ("ON"/"OFF" in the
// dialog's settings), the window size, the layout file, and F11 / F12 / close-box protocols. A concrete
// dialog declares its header, columns, skips, pickers, checks and save routine. Owned by its opener.
#include "EditDialog.h"
#include "MultiTitleRxDBGrid.h"

#include <QDate>
#include <QPersistentModelIndex>
#include <QPointer>

class FrozenGridPair;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolBar;

class LineEntryDialog : public EditDialog {
    Q_OBJECT
public:
    enum class Ime { Closed, Configurable, Open };

    // One column of the line grid. draw fills the cell's style from the current row of the dataset
    // (two-line cells, colours); picker runs on F4 and the ellipsis.
    struct LineColumn {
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

    struct Lines {
        QString keyField = QStringLiteral("DENPYO_ID");  // line order is this field's order
        int headerFields = 7;                            // the first fields of a row belong to the slip
        QString subtotalFlag = QStringLiteral("SYOKEI_FLG");
        QString newFlag = QStringLiteral("INS_FLG");
        QString checkFlag = QStringLiteral("CHK_FLG");
        QSize size = QSize(1014, 728);
        QSize minimum = QSize(927, 420);
        std::function<void(bool)> calcStop;   // the data module's CALC_STOP
        std::function<void()> subtotals;      // recompute the subtotal rows
        // A refusal before a line is deleted (stock issues drawing on it): the message, else empty.
        std::function<QString(const ClientDataSet&)> deleteGuard;
        // Runs over every line before a save (work types of other projects emptied).
        std::function<void(ClientDataSet&)> beforeSaveLines;
        std::function<QDate()> fiscalDate;    // checked against the fiscal start on F11
        std::function<bool()> save;           // the data module's save routine
        QList<QPair<QString, QString>> sums;  // footer: caption, aggregate field
        QHash<QString, QString> sumFormats;   // aggregate field -> display format; none: whole numbers
        // After a value was copied from a line above (a work type of another project emptied).
        std::function<void(ClientDataSet&, const QString& field)> afterCopy;
        // Fields copied together with another by the Up/Down copy (the unit with the line item).
        QHash<QString, QStringList> copyAlso;
        QString checkColumn = QStringLiteral("DISP_CHK_FLG");  // drawn as the check mark
        // A dialog with commands of its own on the function keys (no line insert, delete, subtotal,
        // check menu, copy or move; the grid keeps Ctrl+Delete and Insert swallowed).
        bool ownCommands = false;
        // A fixed grid (DBGrid1) and a scrolling grid (DBGrid2) side by side over the lines
        // (FrozenGridPair); the dialog sets their columns itself.
        bool frozenPair = false;
        // Where the cursor stands on a new line: the first column from here on that takes typing (a
        // read-only check column or account is passed).
        int firstColumn = 0;
        // The Up copy that reaches the first line keeps the depth of the steps taken, so that Down
        // goes back one line at once (daily reports); otherwise the failing step counts too.
        bool copyStopsAtFirst = false;
        // The number of the line grid's layout file ("<form>1.grd"; 0: "<form>.grd").
        int layoutNumber = 1;
        // The question before F3 deletes a line.
        QString deleteQuestion = QStringLiteral("この行を削除してよろしいですか？");
    };

    LineEntryDialog(QWidget* parent, Declaration declaration, Lines lines);
    ~LineEntryDialog() override;

    // --- inputs of the opener
    int DefYear = -999;     // purchase year of a new slip; -999: this year
    int DefMonth = -999;    // month; -999: this month
    QString FocusDenpyoId;  // the line the cursor starts on; empty: the first header field
    int defYear() const;
    int defMonth() const;

    // --- state of the line commands
    int COPY_COUNT = 0;
    int COPY_RECNO = 0;
    bool KEY_MOVE_FLG = true;
    QString BEFORE_FIELD;

    TMultiTitleRxDBGrid* DBGrid1 = nullptr;
    TMultiTitleRxDBGrid* DBGrid2 = nullptr;   // frozenPair only
    FrozenGridPair* GridPair = nullptr;       // frozenPair only
    QToolBar* ToolBar1 = nullptr;
    QWidget* P_MIDASHI = nullptr;
    QWidget* P_BOTTOM = nullptr;
    QMenu* PM_CHK = nullptr;
    // The grid's pop-up menu (right click, not while a cell is edited): the visible line commands;
    // a slip may fill it otherwise.
    QMenu* PM_GRID = nullptr;
    QAction* A_INSERT = nullptr;
    QAction* A_DEL_LINE = nullptr;
    QAction* A_SYOKEI = nullptr;
    QAction* A_CHK_POPUP = nullptr;
    QAction* A_BUF_WRITE = nullptr;
    QAction* A_UP = nullptr;
    QAction* A_DOWN = nullptr;
    QAction* A_IME_KANKYO = nullptr;
    QAction* A_ON_1 = nullptr;
    QAction* A_OFF_1 = nullptr;
    QAction* A_ON_SUM = nullptr;
    QAction* A_OFF_SUM = nullptr;
    QAction* A_ON_ALL = nullptr;
    QAction* A_OFF_ALL = nullptr;

    ClientDataSet& lines() const { return dataSet(); }
    const Lines& lineDeclaration() const { return lines_; }

    // The column Enter moves to from column from (display order): the next one, passing over read-only
    // columns (except on subtotal rows) and the declared skips that hold for the row; -1 after the last.
    // Pure: leftFrom is the field of the column that was left to reach from.
    static int enterTarget(const QStringList& fields, const QList<bool>& readOnly, int from,
                           const QList<EnterSkip>& skips, bool subtotalRow,
                           const std::function<bool(const EnterSkip&)>& holds);

    // --- line commands
    void A_INSERTExecute();
    void A_DEL_LINEExecute();
    void A_SYOKEIExecute();
    void A_BUF_WRITEExecute();
    void A_UPExecute();
    void A_DOWNExecute();
    // Check marks of the current line, its subtotal group or every line.
    enum class CheckScope { Line, Group, All };
    void setChecks(CheckScope scope, bool on);
    void A_IME_KANKYOExecute();
    // Opens a blank line at the cursor, moving the values of the following lines down.
    void INSERT_SUB();
    // The Up/Down copy while a cell is edited (COPY_COUNT lines above).
    void COPY_SUB();

    void A_COMMITExecute() override;
    bool Cancel_Chk() override;

    // Moves to the next column as Tab does, passing over the declared skips.
    void moveToNextColumn();
    // An empty grid gets its first line, ready for typing, when it is entered, clicked or typed into.
    void startFirstLine();
    // The row kinds.
    bool isSubtotal(int row = -1) const;
    bool isChecked(int row = -1) const;
    bool isNewLine(int row = -1) const;
    // The input method of a configurable column: "ON" or "OFF" in the settings group.
    bool imeOpen(const QString& field) const;
    // A grid row's value and text of a field (rows as the grid shows them, the pending line included).
    QVariant cellValue(int row, const QString& field) const;
    QString cellText(int row, const QString& field) const;

protected:
    void column(LineColumn c);
    void skip(EnterSkip s) { skips_ << std::move(s); }
    // Loads the lines (the data module's dataset, its display fields); run once by the show.
    virtual void openLines() = 0;
    void A_DATASET_OPENExecute() override;
    // The columns' input method again, after a dialog of the concrete slip changed the settings.
    void reapplyIme() { applyIme(); }
    // Closes the open cell editor without handing its text to the line (a picker sets the value).
    void dropEditor();
    // Puts the line grid on the first page of a page control (caption its tab) in the grid's place and
    // returns it, for a slip with further pages (a second grid); the pages stay out of the header's
    // Enter path.
    QTabWidget* linePages(const QString& caption);
    QTabWidget* pages() const { return pages_; }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createLineControls();
    void chainFocus();
    bool enterMovesOn(QKeyEvent* key) const;
    void showSums();
    void buildColumns();
    void applyIme();
    QList<int> lineFieldIndexes() const;
    QVariantList readLine() const;
    void writeLine(const QVariantList& values);
    void postIfEditing();
    void swapWith(int step);
    void endCopy();
    bool gridKey(QKeyEvent* key, bool editing);
    void paintCell(int row, const GridColumn& col, GridCellStyle& style);
    QLineEdit* openEditor() const;
    QString currentField() const;
    struct CalcStop;

    Lines lines_;
    QList<LineColumn> columns_;
    QList<EnterSkip> skips_;
    QPersistentModelIndex pickedAt_;  // the cell a picker moved to; Enter there goes on
    QTabWidget* pages_ = nullptr;

    // The footer of sums.
public:
    enum class SumsLayout { Unset, Beside, Stacked, OwnRow };
    SumsLayout sumsLayout() const { return sumsLayout_; }
    static constexpr int kSumWidth = 110;

private:
    void arrangeSums();
    QList<QWidget*> sumCells_;
    SumsLayout sumsLayout_ = SumsLayout::Unset;
};
