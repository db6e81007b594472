#pragma once
// The modal slip dialog (purchase slip, daily report, issue slip, invoice, receipt, payment …): an
// EditDialog whose record is a set of lines in line grids (LineGrid): the first (DBGrid1) between a
// header and a footer of sums, further ones on pages of their own (the receipt's allocation, the
// payment's discounts). The base owns the line commands and runs them on the grid that has the focus,
// else on the grid of the page shown: F1 insert, F3 guarded delete, F5 subtotal row, F6 check marks,
// F8 copy from above, Ctrl+Shift+Up/Down move, IME設定 — each shown when one of its grids takes it. It
// changes pages only when the line being typed on the page left passes its check, keeps the window
// size and every grid's layout file, and runs F11 (the lines posted, the checks, the save with the
// dialog disabled), F12 and the close box (asking only when something was typed or changed since
// the slip was opened). A concrete dialog declares its header, grids, checks and save routine.
// Owned by its opener.
#include "EditDialog.h"
#include "LineGrid.h"

#include <QDate>
#include <QPointer>

class FrozenGridPair;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolBar;

class LineEntryDialog : public EditDialog {
    Q_OBJECT
public:
    using Ime = LineGrid::Ime;
    using LineColumn = LineGrid::Column;
    using EnterSkip = LineGrid::EnterSkip;
    using CheckScope = LineGrid::CheckScope;
    using GridCommand = LineGrid::GridCommand;

    // The first grid's declaration and what belongs to the whole slip.
    struct Lines : LineGrid::Declaration {
        QSize size = QSize(1014, 728);
        QSize minimum = QSize(927, 420);
        // Runs over every line after they were posted, before the checks (work types of other projects
        // emptied, the receipt's rows by project built); a failure is thrown for the guard to say.
        std::function<void(ClientDataSet&)> beforeSaveLines;
        std::function<bool()> save;           // the data module's save routine
    };

    LineEntryDialog(QWidget* parent, Declaration declaration, Lines lines);
    ~LineEntryDialog() override;

private:
    Lines lines_;
    LineGrid* main_;

public:
    // --- inputs of the opener
    int DefYear = -999;     // purchase year of a new slip; -999: this year
    int DefMonth = -999;    // month; -999: this month
    QString FocusDenpyoId;  // the line the cursor starts on; empty: the first header field
    int defYear() const;
    int defMonth() const;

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
    // 設定(&C): its tool button drops down PM_SETTEI, which holds IME設定 (a slip may add its own).
    QAction* A_SETTEI = nullptr;
    QMenu* PM_SETTEI = nullptr;
    QAction* A_IME_KANKYO = nullptr;
    QAction* A_ON_1 = nullptr;
    QAction* A_OFF_1 = nullptr;
    QAction* A_ON_SUM = nullptr;
    QAction* A_OFF_SUM = nullptr;
    QAction* A_ON_ALL = nullptr;
    QAction* A_OFF_ALL = nullptr;

    ClientDataSet& lines() const { return dataSet(); }
    const Lines& lineDeclaration() const { return lines_; }
    LineGrid* lineGrid() const { return main_; }
    const QList<LineGrid*>& lineGrids() const { return grids_; }
    // The grid the line commands act on: the one that has the focus, else the one of the page shown.
    LineGrid* commandGrid() const;

    // --- line commands (on the command grid)
    void A_INSERTExecute();
    void A_DEL_LINEExecute();
    void A_SYOKEIExecute();
    void A_BUF_WRITEExecute();
    void A_UPExecute();
    void A_DOWNExecute();
    void A_IME_KANKYOExecute();

    void A_COMMITExecute() override;
    bool Cancel_Chk() override;
    void CANCEL_SUB() override;

protected:
    // Loads the lines (the data module's datasets, their display fields); run once by the show.
    virtual void openLines() = 0;
    void A_DATASET_OPENExecute() override;
    // Puts the first grid on the first page of a page control (caption its tab) in the grid's place and
    // returns it, for a slip with further pages; the pages stay out of the header's Enter path.
    QTabWidget* linePages(const QString& caption);
    QTabWidget* pages() const { return pages_; }
    // A further page of lines: a grid over lines with its footer below it (when it declares figures),
    // on a page of its own (the grid's widget's parent; the slip adds below them what else it shows).
    LineGrid* addLinePage(const QString& caption, ClientDataSet* lines, LineGrid::Declaration declaration);
    // A header field (in P_MIDASHI) bound to a field of the slip's header, or a read-only one on the
    // read-only colour outside the tab order.
    DBEdit* headerEdit(const QString& name, ClientDataSet* header, const QString& field, int width, bool readOnly,
                       Qt::Alignment alignment = Qt::AlignLeft);
    // A read-only figure of the header (right-aligned, on the read-only colour, outside the tab order).
    QLineEdit* figureBox(const QString& name, int width);
    // The header's grid of rows (in P_MIDASHI) and a caption of a row, right-aligned.
    QGridLayout* headerGrid();
    QLabel* headerLabel(const QString& text);
    // After a page was shown (the line on the page left posted); the slip enables what belongs to it.
    virtual void pageShown(int page) { (void)page; }

    void firstShow() override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void createLineControls();
    void showCommands();
    void onCommandGrid(GridCommand c, const std::function<void(LineGrid&)>& run);
    void chainFocus();
    bool changePage(int from, int to);
    // The grid on a page of the page control (0: the first grid), else none.
    LineGrid* gridOfPage(int page) const;

    QList<LineGrid*> grids_;
    QTabWidget* pages_ = nullptr;
    int page_ = 0;
    QHash<QAction*, QKeySequence> keys_;  // the commands' own keys

    // The footer of sums.
public:
    enum class SumsLayout { Unset, Beside, Stacked, OwnRow };
    SumsLayout sumsLayout() const { return sumsLayout_; }

private:
    void arrangeSums();
    SumsLayout sumsLayout_ = SumsLayout::Unset;
};
