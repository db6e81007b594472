#pragma once
// The label paper dialog (ラベル用紙設定): the geometry of the label sheet in T_LABEL, edited in place in
// DM_db_m's CDS_LABEL, and the print range (選択している１件 or すべて). OK checks the sheet and writes it;
// キャンセル and the close box drop every change. The caller reads COMMIT_FLG (OK_FLG), completes its
// label request from the dialog and frees it afterwards; the settings row stays open meanwhile.
#include <platform/GlobalInstance.h>
#include <controls/OptionDialog.h>

class ClientDataSet;
class DBEdit;
class QComboBox;
class QRadioButton;
struct PrintRequest;
class TF_label;
extern TF_label* F_label;

class TF_label : public OptionDialog {
    Q_OBJECT
public:
    explicit TF_label(QWidget* parent = nullptr);
    ~TF_label() override;

    DBEdit* DBE_COL = nullptr;
    DBEdit* DBE_Width = nullptr;
    DBEdit* DBE_TopMargin = nullptr;
    DBEdit* DBE_Height = nullptr;
    DBEdit* DBE_ROW = nullptr;
    DBEdit* DBE_LeftMargin = nullptr;
    DBEdit* DBE_ColumnSpace = nullptr;
    QComboBox* DBCB_FONT_SIZE = nullptr;
    DBEdit* DBE_writeleft = nullptr;
    DBEdit* DBE_writetop = nullptr;
    DBEdit* DBE_SIZE = nullptr;  // LABEL_SIZE, read-only
    QRadioButton* RB_ONE = nullptr;
    QRadioButton* RB_ALL = nullptr;

    // The sheet as the dialog holds it (record) and the range (flags RB_ALL, CURRENT_ROW) for the labels.
    void completeRequest(PrintRequest& request, int currentRow) const;

    static const QStringList& fontSizes();  // 6 … 20

protected:
    bool commitChecks() override;
    void readValues() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClientDataSet& sheet() const;
    bool refuse(const QString& text, QWidget* field = nullptr);
    void revert();
    GlobalInstance<TF_label> global_{F_label, this};
};
