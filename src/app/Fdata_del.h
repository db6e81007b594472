#pragma once
// "データ削除": deletes old data up to a cut-off date in one transaction (DM_db_delete), in the
// groups the user ticks, after a question; the run shows the progress dialog and can be cancelled
// there, which rolls everything back. The main window's command A_DELETE creates it, runs it
// modally and frees it; it is held in F_data_del meanwhile.
#include <controls/ScreenBase.h>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QToolButton;
class TF_data_del;
extern TF_data_del* F_data_del;

class TF_data_del : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_data_del(QWidget* parent = nullptr);
    using ScreenBase::addAction;
    ~TF_data_del() override;

    QGroupBox* GroupBox1 = nullptr;   // "削除する期間"
    QLineEdit* E_E_DATE = nullptr;
    QToolButton* B_E_DATE = nullptr;
    QGroupBox* GroupBox2 = nullptr;   // "削除するデータ"
    QCheckBox* CB_GENKA = nullptr;
    QCheckBox* CB_URIAGE = nullptr;
    QCheckBox* CB_KOJI = nullptr;
    QPushButton* BitBtn2 = nullptr;   // 実行
    QPushButton* BitBtn1 = nullptr;   // キャンセル
    QAction* A_COMMIT = nullptr;
    QAction* A_E_DATE = nullptr;
    QAction* A_LIST = nullptr;

    void A_COMMITExecute();
    void A_E_DATEExecute();
    void A_LISTExecute();

private:
    void createControls();
    void layoutControls();

    GlobalInstance<TF_data_del> global_{F_data_del, this};
};
