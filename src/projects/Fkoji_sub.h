#pragma once
// The project dialog (工事登録): one project of T_KOJI with its header fields on the left and two tabs
// on the right that show what hangs on it and open the dialogs that change it — contracts, invoices
// and receipts with their totals, and contracts with their work types and budgets. Only the header
// waits for 登録; the tabs' dialogs save at once. A new project is reserved by the opener (KEY_ID) and
// deleted again when it is cancelled. Registering without a contract opens the contract dialog first.
// Owned by its opener; F_koji_sub points at it while it exists.
#include <controls/EditDialog.h>

#include <QVariantList>
#include <memory>

class QMenu;
class QToolBar;
class QToolButton;
class TMultiTitleRxDBGrid;
class TF_koji_sub;
extern TF_koji_sub* F_koji_sub;

namespace Ui {
class Fkoji_subForm;
}

class TF_koji_sub : public EditDialog {
    Q_OBJECT
public:
    explicit TF_koji_sub(QWidget* parent = nullptr);
    ~TF_koji_sub() override;

    // Presets of a new project; the display settings of the tabs ("True"/"False").
    QString CUST_ID;
    QString K_FOLDER_ID;
    QString MEISAI_FLG;
    QString TAX_NUKI_FLG;

    std::unique_ptr<Ui::Fkoji_subForm> ui;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;  // contracts, invoices, receipts
    TMultiTitleRxDBGrid* RxDBGrid2 = nullptr;  // contracts and work types
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TB_INSERT = nullptr;
    QToolButton* TB_LOAD = nullptr;
    QToolButton* TB_DELETE = nullptr;
    QToolButton* TB_KANKYO = nullptr;

    QAction* A_INSERT = nullptr;
    QAction* A_LOAD_SEIKYU = nullptr;
    QAction* A_DELETE_SEIKYU = nullptr;
    QAction* A_LOAD_KOSYU = nullptr;
    QAction* A_DELETE_KOSYU = nullptr;
    QAction* A_KOJI_SUB_KANKYO = nullptr;
    QAction* A_CLEAR_COLOR = nullptr;

    bool taxExcluded() const { return TAX_NUKI_FLG == QLatin1String("True"); }
    bool breakdown() const { return MEISAI_FLG == QLatin1String("True"); }

    void A_CB_READExecute();
    void A_KOJI_SEIKYU_OPENExecute();
    void A_KOJI_SEIKYU_GRID_INIExecute();
    void A_KOSYU_OPENExecute();
    void A_KOSYU_GRID_INIExecute();
    void A_INSERTExecute();
    void A_LOAD_SEIKYUExecute();
    void A_DELETE_SEIKYUExecute();
    void A_LOAD_KOSYUExecute();
    void A_DELETE_KOSYUExecute();
    void A_KOJI_SUB_KANKYOExecute();
    void A_CUST_LISTExecute();
    void A_JYUTYU_KUBUN_LISTExecute();
    void A_EIGYO_LISTExecute();
    void A_TANTO_LISTExecute();
    void A_GIJYUTSUSYA_LISTExecute();
    void A_KOKI_S_LISTExecute();
    void A_KOKI_E_LISTExecute();
    void A_CLEAR_COLORExecute();
    void A_FOLDER_CHANGEExecute();
    void PageControl1Change();
    bool seikyuTabActive() const;
    void A_DATASET_OPENExecute() override;

protected:
    void afterOpen() override;
    void beforeSave() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareChecks();
    void wireFields();
    void wireGrids();
    bool contractCheck();
    bool completionAfterContracts();
    void cleanStaff();
    void pickCode(int kind, const QString& field, PickerScope::Partners partners);
    void pickDate(const QString& field, const QString& caption);
    void reloadNames();
    void setLabels();
    void locateKosyu(int sortId, const QString& keyField, const QString& key);
    void rememberSeikyu();
    void showFolder();
    bool openSlip(const QString& kind, const QString& id, bool isNew);
    void paintRow(TMultiTitleRxDBGrid* grid, int row, const struct GridColumn& column, struct GridCellStyle& style);
    QString combo(const char* name) const;

    bool colourLoading_ = false;
    GlobalInstance<TF_koji_sub> global_{F_koji_sub, this};
};
