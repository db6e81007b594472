#pragma once
// The monthly allocation screen (共通原価配賦設定): the grid of the month's common rows over the target
// projects, fixed columns left and project columns right; F1 makes a row manual, the 調整 check box
// makes it manual or automatic, amounts are typed in the editor panel of a manual row, F2 recomputes
// the row from chosen line items, F3 returns every row to automatic, F5 recomputes every row from
// chosen projects, F6 hides rows without common amount, F9 exports, F11 checks and registers.
#include <controls/LineEntryDialog.h>

#include <QDate>
#include <memory>

namespace Ui {
class TF_haifu_sub_header;
}
class THaifuGrid;
class TF_haifu_ritsu;
class QFrame;
class QLabel;
class QLineEdit;

class TF_haifu_sub : public LineEntryDialog {
    Q_OBJECT
public:
    explicit TF_haifu_sub(QWidget* parent = nullptr);
    ~TF_haifu_sub() override;

    QDate SYUKEI_DATE;  // the month's last day, set by the opener
    int FIX_COL_COUNT = 4;

    QLabel* L_NENGETSU;
    QLabel* L_TAX;
    QFrame* P_RITSU;
    QLineEdit* DBE_TYOKU;
    QLineEdit* E_HAIFU;
    QLineEdit* DBE_RITSU;
    QLineEdit* DBE_KEI;
    QAction* A_MANUAL;
    QAction* A_KAMOKU_SELECT;
    QAction* A_REC_INI;
    QAction* A_KOJI_SELECT;
    QAction* A_FILTER;
    QAction* A_EXCEL;

    THaifuGrid& grid() const { return *grid_; }
    TF_haifu_ritsu* basisPicker() const { return F_haifu_ritsu.get(); }

    void A_MANUALExecute();
    void A_AUTOExecute();
    void A_KAMOKU_SELECTExecute();
    void A_REC_INIExecute();
    void A_KOJI_SELECTExecute();
    void A_FILTERExecute();
    void A_EXCELExecute();
    void CHECK_BOX_CONTROL();
    void A_EDIT_VISIBLE_CONTROL();
    bool Error_Chk() override;
    void A_COMMITExecute() override;

protected:
    void openLines() override;
    void firstShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void A_GRID_INI();
    void drawCell(TMultiTitleRxDBGrid* g, int row, const GridColumn& col, GridCellStyle& st);
    void placeEditor();
    QString currentProject() const;
    void followCurrentCell();
    void haifuEdited(const QString& text);

    std::unique_ptr<Ui::TF_haifu_sub_header> header_;
    THaifuGrid* grid_;
    std::unique_ptr<TF_haifu_ritsu> F_haifu_ritsu;
    QString editorProject_;  // the project whose amount the shown editor sets
};
