#pragma once
// The edit dialog of a partner master (customer, vendor, employee): one row of the master's table
// reserved by the opener, its fields on the left in the order the concrete dialog adds them (codes,
// names, category, days, contact, address, remark …), a part right of them (the customer's projects,
// the unit prices per cost item of a vendor or an employee), the category picker, the postal fill,
// the mail command and the address label. The unit-price lines (CDS_G_KAMOKU) sit in a grid of
// two-line cells (the code, then the item's name with its account and sub-account in blue) and are
// saved with the row in one transaction; vendors and employees share one range of codes. A new
// partner starts with the declared presets; a failed registration keeps the dialog open with the
// input; cancelling a new partner gives the reserved row back. Which master the row belongs to comes
// from PartnerCommon.
#include "PartnerCommon.h"

#include <controls/EditDialog.h>

class LineGrid;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QToolBar;
class TMultiTitleRxDBGrid;

class PartnerDialog : public EditDialog {
    Q_OBJECT
public:
    using Partner = PartnerLists::Partner;

    // The shared fields, under the names of the vendor form (null where a dialog does not show one).
    DBEdit* DBE_CD = nullptr;
    DBEdit* DBE_KANA = nullptr;
    DBEdit* DBE_NAME_S = nullptr;
    DBEdit* DBE_NAME = nullptr;  // the formal name
    QComboBox* DBCB_KEISYO = nullptr;
    DBEdit* DBE_SYOZOKU_ID = nullptr;
    DBEdit* DBE_SYOZOKU_NAME = nullptr;
    QComboBox* DBCB_SHIMEBI = nullptr;
    QComboBox* DBCB_KESSAI_TSUKI = nullptr;
    QComboBox* DBB_KESSAIBI = nullptr;
    DBEdit* DBE_JIGYOSYA_NO = nullptr;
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
    LineGrid* Prices = nullptr;                // the unit prices' lines, right of the fields
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;  // their grid
    QAction* A_KAMOKU_READ = nullptr;
    QAction* A_DELETE = nullptr;
    QAction* A_MAIL = nullptr;
    QAction* A_P_LABEL = nullptr;

    const PartnerCommon::Master& master() const { return master_; }
    ClientDataSet& lines() const;  // the unit prices

    void A_SAIMOKU_LISTExecute();
    // The code and name of every line, read in one statement (they are not columns of the lines).
    void A_SAIMOKU_SETExecute();
    void A_KAMOKU_READExecute();
    // F3: the current line of the grid right of the fields (a unit price) deleted.
    virtual void A_DELETEExecute();
    void A_MAILExecute();
    void A_P_LABELExecute();
    void A_SYOZOKU_LISTExecute();
    void A_YUBINExecute();

    // No question when neither the partner nor its prices hold anything unsaved.
    bool Cancel_Chk() override;

protected:
    PartnerDialog(QWidget* parent, Partner partner);

    // Field rows, in the order a dialog adds them.
    void addCodeAndNames(const QString& nameLabel, const QString& nameHint, QWidget* besideCode = nullptr);
    void addFormalName(const QString& hint, int width, const QString& honorificName);
    void addCategory(const QString& label, const QString& codeName, int nameWidth, const QString& hint);
    struct DayRows {
        QString closingLabel, closingHint, payLabel, monthHint, dayHint;
        QString monthField = QStringLiteral("KESSAI_TSUKI"), dayField = QStringLiteral("KESSAIBI");
        QString closingName = QStringLiteral("DBCB_SHIMEBI"), monthName = QStringLiteral("DBCB_KESSAI_TSUKI"),
                dayName = QStringLiteral("DBB_KESSAIBI");
    };
    void addDays(const DayRows& rows);
    DBEdit* addOpeningBalance(const QString& objectName, const QString& label, const QString& hint);
    QComboBox* addRounding(const QString& objectName);
    void addRegistrationNo();
    void addContact();
    void addAddress();
    void addRemark(const QString& objectName);
    // The basic hourly price (DBE_NIPPO_TANKA1) with its caption, into a row of the part above the prices.
    void addBasicPrice(QWidget* parent, QHBoxLayout* row);
    // The grid of unit prices (and what stands above it) right of the fields; its commands' tool bar
    // beside the mode panel.
    void addPrices(QWidget* above);
    // The commands on a tool bar; the buttons follow the commands' enabled state.
    QToolBar* toolBar(QWidget* parent, std::initializer_list<std::pair<QAction*, QString>> buttons, const QSize& buttonSize);
    void toolButton(QAction* action, const QString& caption, const QSize& size);
    void addLabelCommand();
    void addMailCommand();

    // A new partner's values, then the company's fields copied to SHIMEBI, KESSAI_TSUKI and KESSAIBI.
    void presets(QList<std::pair<QString, QVariant>> values, QStringList companyDays = {});
    // A check box showing a flag field: ticked for marked, unticked stored as null.
    void flag(QCheckBox* box, const QString& field, const QString& marked);
    // The checks vendors and employees run first and last, around their own.
    void checkCode();
    void checkSharedCode(const QString& sharedWith);
    void checkName(const QString& emptyMessage);
    // The closing day, then the month and the day of payment chosen.
    void checkDays(const QString& payMessage);
    bool filled(const QString& field) const;
    // A category that no longer exists is cleared without a word; always true.
    bool clearMissingCategory();

    void afterOpen() override;
    void beforeSave() override;
    QComboBox* combo(const QString& name, const QStringList& items, bool editable, int width, const QString& hint);

private:
    QString cellNote(int row) const;
    const PartnerCommon::Master& master_;
    QList<std::pair<QString, QVariant>> presets_;
    QStringList companyDays_;
    struct Flag {
        QCheckBox* box;
        QString field;
        QString marked;
    };
    QList<Flag> flags_;
};
