#pragma once
// The postal address search (住所検索): the user types any of postal code, prefecture, city and town,
// the matching rows of T_ZIP in the postal-code database are listed in CDS_Q_ZIP of DM_db_m, and the
// row chosen stays current there for the edit screen that opened the dialog. A single hit is chosen
// at once. Created, run modally and freed by the caller; F_zip points at it meanwhile.
// A code typed without a hyphen is shown with one ("3500902" → "350-0902"); Enter on 〒 searches.
// An empty dictionary is named as such, with the command that loads it (郵便番号辞書更新).
#include <platform/GlobalInstance.h>

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class QPushButton;
class QStatusBar;
class ShellServices;
class TMultiTitleRxDBGrid;

class TF_zip;
extern TF_zip* F_zip;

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

    // The caller's protocol: run it and, when a row was chosen, the postal code of that row. A code the
    // caller's 〒 already holds is carried in and searched at once; its hits are listed to choose from.
    static std::optional<QString> pick(ShellServices& shell, QWidget* owner = nullptr, const QString& typed = {});

    // The code searched for when the dialog shows (empty: none).
    void carry(const QString& typed);

    // The 〒 field of an edit screen: digits typed without a hyphen get one as they are typed, and
    // Enter on a code that is not whole ("350", "350-09") runs search (the screen's address search,
    // which carries the code in) instead of moving on. A whole code moves on as before, its address
    // filled by the record's own lookup.
    static void attachZipField(QLineEdit* field, std::function<void()> search);
    // "3500902" typed into an edit shows as "350-0902", the caret kept after the same digit.
    static void hyphenateAsTyped(QLineEdit* edit);

public slots:
    void BitBtn1Click();  // search (a single hit chosen at once)
    void BitBtn3Click();  // clear the conditions
    void choose();        // double-click or Enter in the grid

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutControls();
    // The search; a single hit is chosen at once unless the hits are only to be listed.
    void search(bool chooseSingle);
    // "ありません", or the empty dictionary named with the command that fills it.
    void sayNothingFound();
    // nullopt when the list is open; else the message of the second failure.
    std::optional<QString> openWithReconnect();

    ShellServices& shell_;
    QString carried_;

    GlobalInstance<TF_zip> global_{F_zip, this, InstanceClaim::ByOwner};
};
