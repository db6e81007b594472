#pragma once
// TF_nyukin_sql (入金抽出条件): the receipt list's conditions — receipt number, customer and receipt
// date — handed to the list as a value. Lives as long as its screen and keeps its values. The helpers
// below read the rows every receipt list's dialog has alike.
#include <controls/ConditionDialog.h>
#include <data/SlipSearch.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ReceiptConditions {

// A customer's column by its code (DM_db_lookup's customers); empty when none has the code.
QString customerValue(const QString& code, const QString& column);
// A date as typed ("2024/5/1", "20240501" …); null when it is none.
QDate dateIn(const QLineEdit* e);
// A switched row with its relation, text and resolved id.
SlipSearch::Condition row(const QCheckBox* check, const QComboBox* relation, const QString& text, const QString& id = {});
// A switched date range.
SlipSearch::Condition range(const QCheckBox* check, const QLineEdit* from, const QLineEdit* to);
// This month's first and last day, or the sample data's month.
void presetMonth(QLineEdit* from, QLineEdit* to);
// The receipt number field: digits only, at most ten.
void numberField(QLineEdit* e);

}  // namespace ReceiptConditions

class TF_nyukin_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_nyukin_sql(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;  // 入金No
    QComboBox* CB1 = nullptr;
    QLineEdit* E_NO = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // 顧客名
    QComboBox* CB2 = nullptr;
    QLineEdit* E_CUST_CD = nullptr;
    QLabel* E_CUST_NAME = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // 入金日
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;

    // The customer of the code typed; empty when no customer has it.
    QString CUST_ID() const;
    SlipSearch::Conditions conditions() const;
};
