#pragma once
// What the vendor and employee dialogs share: one row of T_GYOSYA (CDS_GYOSYA) reserved by the opener,
// its unit-price lines per cost item (CDS_G_KAMOKU) in a grid of two-line cells (the code, then the
// item's name with its account and sub-account in blue), both saved by GYOSYA_COMMIT in one
// transaction; codes shared by vendors and employees, the category picker, the postal fill, the mail
// command and the copy of another person's prices. A failed registration keeps the dialog open with
// the input; cancelling a new person gives the reserved row back.
#include <controls/EditDialog.h>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QToolBar;
class TMultiTitleRxDBGrid;

class PartnerDialog : public EditDialog {
    Q_OBJECT
public:
    enum class Kind { Vendor, Employee };

    ~PartnerDialog() override;

    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_KANA = nullptr;
    DBEdit* DBE_NAME_S = nullptr;
    DBEdit* DBE_SYOZOKU_ID = nullptr;
    DBEdit* DBE_SYOZOKU_NAME = nullptr;
    QComboBox* DBCB_SHIMEBI = nullptr;
    QComboBox* DBCB_KESSAI_TSUKI = nullptr;
    QComboBox* DBB_KESSAIBI = nullptr;
    DBEdit* DBE_TEL = nullptr;
    DBEdit* DBE_FAX = nullptr;
    DBEdit* DBE_MAIL = nullptr;
    DBEdit* DBE_YUBIN = nullptr;
    DBEdit* DBE_AD1 = nullptr;
    DBEdit* DBE_AD2 = nullptr;
    DBEdit* DBE_AD3 = nullptr;
    DBEdit* DBE_AD4 = nullptr;
    DBEdit* DBE_AD5 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    DBEdit* DBE_NIPPO_TANKA1 = nullptr;

    QToolBar* ToolBar1 = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QAction* A_KAMOKU_READ = nullptr;
    QAction* A_DELETE = nullptr;
    QAction* A_MAIL = nullptr;

    void A_SAIMOKU_LISTExecute();
    // The code and name of every line, read in one statement (they are not columns of the lines).
    void A_SAIMOKU_SETExecute();
    void A_KAMOKU_READExecute();
    void A_DELETEExecute();
    void A_MAILExecute();
    void A_SYOZOKU_LISTExecute();
    void A_YUBINExecute();

    // No question when neither the person nor the lines hold anything unsaved.
    bool Cancel_Chk() override;

    static ClientDataSet& lines();

protected:
    PartnerDialog(QWidget* parent, Kind kind, const QString& form, const QString& caption);

    Kind kind() const { return kind_; }
    // Field rows shared by both kinds, in the order the dialogs show them.
    void addCodeAndNames(const QString& nameLabel, const QString& nameHint, QWidget* besideCode = nullptr);
    void addCategory();
    void addDays(const QString& closingLabel, const QString& closingHint, const QString& payLabel, const QString& monthHint,
                 const QString& dayHint);
    void addContact();
    void addAddressAndRemark();
    // The grid of unit prices (and what stands above it) right of the fields; the tool bar beside the
    // mode panel.
    void addPrices(QWidget* above);
    // The checks both kinds run first and last, around a kind's own.
    void checkCode();
    void checkSharedCode(const QString& sharedWith);
    void checkName(const QString& emptyMessage);

    void afterOpen() override;
    // The defaults of a new person, the row in edit.
    virtual void newDefaults(ClientDataSet& ds) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QComboBox* combo(const QString& name, const QStringList& items, bool editable, int width, const QString& hint);

private:
    QString cellNote(int row) const;
    Kind kind_;
};
