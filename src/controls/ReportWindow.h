#pragma once
// The MDI report screen (TF_shiiretyo, TF_ninku, TF_misei …): a ListWindow that runs its condition
// dialog's query, guards its own runs and prints as busy (an activation caused by a run starts
// nothing), drills into other screens through a declared table (rights checked, summary rows passed
// over silently, the target taking the source's row and conditions on its activation), builds its
// columns at run time from visibility flags, kinds and the tax mode, and prints through the print
// host opener. A concrete report declares these in its constructor. Owned by the MDI area.
#include "ListWindow.h"
#include "PrintRequest.h"

#include <platform/GlobalInstance.h>

class FrozenGridPair;
class QLabel;

class ReportWindow : public ListWindow {
    Q_OBJECT
public:
    ReportWindow(QWidget* parent, Declaration declaration);

    // True while this report creates or raises the target of a drill-down.
    bool LOAD_FLG = false;
    QString PRINT_KUBUN;
    // The paper the screen's setting names (key "PrintSize" unless another is given), read at each print.
    PaperSize paper(const QString& key = QStringLiteral("PrintSize")) const;

    // One column of a report whose columns are built at run time.
    struct ReportColumn {
        QString field;
        QString caption;
        int width = 80;
        Qt::Alignment alignment = Qt::AlignLeft;
        QString visibleFlag = {};  // shown only when this flag is set (empty: always)
        bool amount = false;       // takes the suffix _KOMI in the tax-included mode
    };
    // A_GRID_INI: the declared grid columns for the tax mode and the visibility flags. Pure.
    static QList<GridColumn> A_GRID_INI(const QList<ReportColumn>& declared, bool taxIncluded,
                                        const std::function<bool(const QString& flag)>& visible);
    // A column per row of a kinds dataset (accounts, receipt kinds): field prefix + id, caption the name.
    static QList<ReportColumn> kindColumns(ClientDataSet& kinds, const QString& idField, const QString& nameField,
                                           const QString& prefix, int width = 80, bool amount = true);
    // What a report declares first: its dataset under a conditions dialog run by 集計 (each time, no
    // load on activation), exported and printed, no hint in the status bar.
    static Declaration report(const QString& form, const QString& caption, ClientDataSet* dataset,
                              std::function<ConditionDialog*()> conditions);
    // The conditions of a report kept for the program's life in global (created on first use).
    template <class Dialog>
    static std::function<ConditionDialog*()> keptDialog(Dialog*& global)
    {
        return [&global]() -> ConditionDialog* { return global ? global : new Dialog(nullptr); };
    }
    // A read-only column under a centred title.
    static GridColumn column(const QString& field, const QString& caption, int width,
                             Qt::Alignment alignment = Qt::AlignLeft);
    // The columns with the widths the user gave those the grid shows now (codes, names, year, month):
    // all, or only the fields named.
    QList<GridColumn> keepWidths(QList<GridColumn> columns, const QStringList& fields = {}) const;

    // The line of labels above the grid (period, tax mode, the vendor or item of the run): those not
    // on the right from the left in order, then the right ones; found again with headerLabel(name).
    struct HeaderLabel {
        QString name;
        bool right = false;
        bool hidden = false;
        QString text = {};
        Qt::Alignment alignment = {};
        // A remark on the result in red (what it leaves out and why), no condition: the exported and
        // printed headings and file names leave it out.
        bool note = false;
    };
    static std::function<QWidget*(QWidget*)> headerLine(QList<HeaderLabel> labels, int margin = 4,
                                                        const QString& objectName = {});
    QLabel* headerLabel(const QString& name) const;

    // The painting of a report with a total row: the row whose sortField holds totalSort on the
    // read-only colour (blanked in the blank columns); the other rows alternate, or, where columns are
    // tinted, those on the grid colour and the rest on the window colour; negative amounts red. The
    // current row takes the selection colour (always, or only while the grid has the focus) and is
    // framed while the grid has the focus, the total row only where the report says so; a report may
    // leave it unmarked altogether.
    enum class CurrentRow { FramedButTotal, Framed, Unmarked };
    struct TotalRows {
        QString sortField = QStringLiteral("SORT_ID");
        int totalSort = 1;
        QStringList tinted;
        QStringList blankOnTotal = {};
        QStringList centredOnTotal = {};  // the total row's name stands in the middle of its cell
        CurrentRow current = CurrentRow::FramedButTotal;
        bool markedWhileFocused = false;
    };
    void paintTotals(TotalRows rows);
    // A_LOAD under the report's own caption, on the menu and its tool button; keyed false takes its
    // F2 away (the button then names no key).
    void loadCaption(const QString& caption, bool keyed = true);

    // The frozen layout: RxDBGrid1 keeps the fixed columns (codes, names) and RxDBGrid2 beside it
    // scrolls the others; one dataset and cursor, rows level, title sort, double click, Enter and the
    // pop-up menu on both, and Excel and text export as one table (EXCEL_EXPORT_FIX, CSV_EXPORT_FIX).
    FrozenGridPair* useFrozenGrid();
    void setFrozenColumns(const QList<GridColumn>& fixed, const QList<GridColumn>& scrolling);
    FrozenGridPair* GridPair = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid2 = nullptr;
    void A_EXCELExecute() override;
    void A_CSV_OUTExecute() override;

    void FormActivate() override;
    void A_EXECSQLExecute() override;
    // The list's title sort (ListWindowSort), its arrow on both halves of a frozen pair.
    void titleClicked(int displayIndex, const QString& fieldName) override;
    // The print protocol: current row remembered, hourglass, window disabled, the request handed to
    // the print host, the row found again.
    void A_PRINTExecute() override;

protected:
    // A drill-down command: on a row that is neither a summary row nor refused by rowOk, with the
    // right to rightsCommand (else message), open creates or raises the target, whose activation
    // takes this report's current row and conditions (takeDrill).
    QAction* drill(const QString& action, const QString& caption, const QKeySequence& key, const QString& rightsCommand,
                   const QString& message, std::function<ReportWindow*()> open,
                   std::function<bool(const ClientDataSet&)> rowOk = {});
    // The target's hand-over from the source of a drill-down, before its query runs.
    virtual void takeDrill(ReportWindow& source) { Q_UNUSED(source); }
    // The request the print host gets; by default the grid as shown under the window's caption.
    virtual PrintRequest printRequest();
    void firstLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static ReportWindow*& drillSource();
    void runDrill(const std::function<ReportWindow*()>& open, const QString& rights, const QString& message,
                  const std::function<bool(const ClientDataSet&)>& rowOk);
    void runTakenOver(ReportWindow& source);

    bool drilled_ = false;
    QPointer<ReportWindow> takenFrom_;
    GlobalInstance<ReportWindow> drillSourceHeld_{drillSource(), this, InstanceClaim::ByOwner};
};
