#pragma once
// TF_kessai_sql (支払伝票表示条件): the payment list's conditions — vendor (である / でない), settled
// purchase month and payment dates, all off at first. Lives as long as the list and keeps its values;
// hands it the rows of the slip-search clauses. The helpers below read the rows the three payment
// lists' dialogs share.
#include <controls/ConditionDialog.h>
#include <controls/GlobalInstance.h>
#include <data/SlipSearch.h>

class TF_kessai_sql;
extern TF_kessai_sql* F_kessai_sql;

namespace PaymentConditions {
// The date a field holds (short forms read as GetDateStr reads them); null when it is none.
QDate dateIn(const QLineEdit* e);
// A vendor row: on, its relation and the vendor of the typed code (empty for an unknown code or an
// employee's).
SlipSearch::Condition vendor(const ConditionDialog& d, int row);
SlipSearch::Condition month(const ConditionDialog& d, int row);
// A date range row; a date that is not one stays null (the query refuses it).
SlipSearch::Condition range(const ConditionDialog& d, int row);
// A text row: its text and relation.
SlipSearch::Condition text(const ConditionDialog& d, int row);
// The period a new dialog presets: this month, March 2015 on the sample database.
std::pair<QDate, QDate> presetMonth();
}  // namespace PaymentConditions

class TF_kessai_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_kessai_sql(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;  // 仕入先
    QCheckBox* CheckBox2 = nullptr;  // 仕入年月
    QCheckBox* CheckBox3 = nullptr;  // 支払日
    QLineEdit* E_GYOSYA_CD = nullptr;
    QComboBox* CB1 = nullptr;
    QSpinBox* VNE_Y = nullptr;
    QSpinBox* VNE_M = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;

    // The vendor the code resolves to.
    QString GYOSYA_ID() const;
    SlipSearch::Conditions conditions() const;

private:
    GlobalInstance<TF_kessai_sql> global_{F_kessai_sql, this};
};
