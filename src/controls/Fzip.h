#pragma once
// The postal address search (住所検索): the user types any of postal code, prefecture, city and town,
// the matching rows of T_ZIP in the postal-code database are listed in CDS_Q_ZIP of DM_db_m, and the
// row chosen stays current there for the edit screen that opened the dialog. A single hit is chosen
// at once. Created, run modally and freed by the caller; F_zip points at it meanwhile.
#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class ShellServices;
class TMultiTitleRxDBGrid;

class TF_zip : public QDialog {
    Q_OBJECT

public:
    explicit TF_zip(ShellServices& shell, QWidget* owner = nullptr);
    ~TF_zip() override;  // closes CDS_Q_ZIP

    bool OK_FLG = false;  // True only when a row was chosen

    QLineEdit* E_ZIP = nullptr;
    QComboBox* CB_KEN = nullptr;
    QComboBox* CB_SITYOSON = nullptr;
    QLineEdit* E_AZA = nullptr;
    QPushButton* BitBtn1 = nullptr;  // 検索
    QPushButton* BitBtn3 = nullptr;  // 条件クリア
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Panel0 = nullptr;  // row count
    QLabel* Panel1 = nullptr;

    // The caller's protocol: run it and, when a row was chosen, the postal code of that row.
    static std::optional<QString> pick(ShellServices& shell, QWidget* owner = nullptr);

public slots:
    void BitBtn1Click();  // search
    void BitBtn3Click();  // clear the conditions
    void choose();        // double-click or Enter in the grid

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutControls();
    // nullopt when the list is open; else the message of the second failure.
    std::optional<QString> openWithReconnect();

    ShellServices& shell_;
};

extern TF_zip* F_zip;
