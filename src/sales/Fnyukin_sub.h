#pragma once
// TF_nyukin_sub: the receipt slip (入金伝票). The header holds number, customer and receipt date; the
// page 区分別内訳 the lines per kind of payment (cash, transfer, notes with their due date …), the page
// 工事別内訳 the allocation of the money to projects and contracts per kind, with the uncollected
// amount before and the balance after, and the three total rows (by project, by kind line, their
// difference). Register saves the three together through DM_db_uriage once both sides agree. The
// caller reserves the number of a new receipt (KEY_ID), presets customer and date, sets P_KUBUN,
// shows it modally and reads COMMIT_FLG. Only one is open at a time: F_nyukin_sub points at it.
#include <platform/GlobalInstance.h>
#include <controls/LineEntryDialog.h>

#include <QDate>

class DBEdit;
class FrozenGridPair;
class QCheckBox;
class QLabel;

class TF_nyukin_sub;
extern TF_nyukin_sub* F_nyukin_sub;

class TF_nyukin_sub : public LineEntryDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_sub(QWidget* parent = nullptr);
    ~TF_nyukin_sub() override;

    // --- the caller's protocol (KEY_ID, P_KUBUN of the base)
    QString CUST_ID;                           // customer of a new receipt
    QDate NyukinDate = QDate::currentDate();   // receipt date of a new receipt
    static constexpr int FIX_COL_CNT = 4;

    // --- controls
    QLineEdit* DBE_N_GROUP_ID = nullptr;
    DBEdit* DBE_CUST_ID = nullptr;
    DBEdit* DBE_CUST_NAME_S = nullptr;
    DBEdit* DBE_NYUKIN_DATE = nullptr;
    QLabel* L_KESSAI = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TS_SYU = nullptr;
    QWidget* TS_KOJI = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid3 = nullptr;  // kind lines (the first line grid)
    LineGrid* Allocation = nullptr;            // the allocation's line grid: the pair below
    FrozenGridPair* P_GRID = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;  // allocation, fixed columns
    TMultiTitleRxDBGrid* RxDBGrid2 = nullptr;  // allocation, amounts per kind
    QCheckBox* CB_TAX = nullptr;
    QAction* A_DELETE = nullptr;  // the base's line delete, on the focused grid
    QAction* A_COPY = nullptr;    // the base's copy from above
    QAction* A_KOJI_LOAD = nullptr;
    QAction* A_UKEOI_LIST = nullptr;
    QAction* A_ZANDAKA_LIST = nullptr;
    QAction* A_DENPYO = nullptr;
    QMenu* PM_GRID2 = nullptr;

    // --- commands and steps
    void A_DATA_OPEN();
    void A_CUST_LISTExecute();
    void A_NYUKIN_DATEExecute();
    void A_TEGATA_KIJITSUExecute();
    void A_GRID_INIExecute();
    void A_GRID_CHANGEExecute();
    void A_KOJI_READExecute();
    void A_ZANDAKA_LISTExecute();
    void A_UKEOI_LISTExecute();
    void A_KOJI_LOADExecute();
    void A_DENPYOExecute();
    bool Error_Chk() override;
    // Before the checks of F11: the rows by project rebuilt from the allocation, the header's sums.
    void makeReceiptRows();

    ClientDataSet& header() const;
    ClientDataSet& allocation() const;
    // The kinds that have a column on the project page, in code order (ids).
    QStringList kindColumns() const;

protected:
    void openLines() override;
    void firstShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void pageShown(int page) override;

private:
    void createHeader();
    void createProjectPage();
    void headerChanged(int fieldIndex);
    void addContract(const QString& kojiId, const QString& kId);
    bool onTotalRow(int row = -1) const;
    void paintAllocation(TMultiTitleRxDBGrid* grid, int row, const GridColumn& col, GridCellStyle& st);

    bool loading_ = false;
    GlobalInstance<TF_nyukin_sub> global_{F_nyukin_sub, this};
};
