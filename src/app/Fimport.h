#pragma once
// "<kind>のインポート": imports customers, vendors or employees (ImportKubun "顧客", "仕入先", "社員")
// from a Shift-JIS CSV or text file. Choosing a file reads it (DM_db_import keeps the copy), shows
// its columns and links those whose title is a field's caption; the user links the others through
// the field picker or removes links; OK imports every line in one transaction with the progress
// dialog, and COMMIT_FLG tells the calling list to refresh. Modal, created for each use by the list
// window's import command (through ScreenContext) and freed by it; held in F_import meanwhile.
#include <controls/ScreenBase.h>

#include <QDialog>
#include <functional>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TMultiTitleRxDBGrid;
class TF_import;
extern TF_import* F_import;

class TF_import : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_import(QWidget* parent = nullptr);
    using ScreenBase::addAction;
    ~TF_import() override;  // stores the window and drops the file's copy

    QString ImportKubun;      // set by the caller before the show
    bool COMMIT_FLG = false;  // True after an import was committed

    QLineEdit* E_FILE = nullptr;
    QToolButton* B_FILE = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RB_TITLE = nullptr;
    QRadioButton* RB_DATA = nullptr;
    QLabel* L_REC_COUNT = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // キャンセル

    QAction* A_COMMIT = nullptr;
    QAction* A_CLOSE = nullptr;
    QAction* A_LIST = nullptr;
    QAction* A_FILE_OPEN = nullptr;
    QAction* A_RE_LIST = nullptr;
    QAction* A_RE_CLEAR = nullptr;

    void A_COMMITExecute();
    void A_CLOSEExecute();
    void A_LISTExecute();
    void A_FILE_OPENExecute();
    void A_CSV_CHKExecute();
    void A_AUTO_MATTINGExecute();
    void A_RE_LISTExecute();
    void A_RE_CLEARExecute();
    void A_DISP_REC_COUNTExecute();
    // Reads the file into the dialog: columns, record count and automatic links.
    bool openFile(const QString& path);

    // The dialog for a list window's import command; true when records were imported.
    static bool run(QWidget* parent, const QString& kind);
    // How the dialog chooses a file (parent, folder, file name); tests replace it.
    static std::function<QString(QWidget*, const QString&, const QString&)>& chooseFile();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void clearColumns();

    GlobalInstance<TF_import> global_{F_import, this};
};
