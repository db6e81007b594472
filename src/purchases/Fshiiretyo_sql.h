#pragma once
// The condition dialogs of the purchase reports, one family: TF_shiiretyo_sql (仕入帳集計条件: vendor,
// period, order), TF_tsukibetsu_shiire_sql (月別仕入集計表集計条件: vendor, purchase months or payment
// dates) and TF_shiire_suii_sql (仕入推移表集計条件: months, payable class, vendor category, vendors
// without purchases). Each lives as long as its screen and hands it plain values.
#include <controls/ConditionDialog.h>
#include <data/PurchaseLedger.h>

class QRadioButton;
class QSpinBox;

// A dialog over one vendor: a line saying what to give, then the vendor's code (always asked for,
// upper case) with its short name, checked first on F8 (an employee's code is no vendor).
class VendorConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    QLineEdit* E_GYOSYA_CD = nullptr;
    QLabel* E_GYOSYA_NAME = nullptr;

    QString GYOSYA_ID() const;

protected:
    VendorConditionDialog(QWidget* parent, Declaration declaration, const QString& intro);
};

class TF_shiiretyo_sql : public VendorConditionDialog {
    Q_OBJECT
public:
    explicit TF_shiiretyo_sql(QWidget* parent = nullptr);

    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QRadioButton* RB_D_DATE = nullptr;   // 日付順
    QRadioButton* RB_S_TSUKI = nullptr;  // 仕入月順

    QDate sDate() const;
    QDate eDate() const;
    QString SORT_KUBUN() const;
    // A drill-in: vendor code and dates written into the fields (the name follows the code).
    void preset(const QString& gyosyaCd, const QDate& from, const QDate& to);
};

class TF_tsukibetsu_shiire_sql : public VendorConditionDialog {
    Q_OBJECT
public:
    explicit TF_tsukibetsu_shiire_sql(QWidget* parent = nullptr);

    QRadioButton* RB_YM = nullptr;    // 仕入年月
    QRadioButton* RB_DATE = nullptr;  // 請求日
    QSpinBox* E_Y_S = nullptr;
    QSpinBox* E_M_S = nullptr;
    QSpinBox* E_Y_E = nullptr;
    QSpinBox* E_M_E = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;

    monthly::Conditions conditions() const;
    // The period as the header shows it.
    QString periodText() const;

private:
    void modeChanged();
};

class TF_shiire_suii_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_shiire_suii_sql(QWidget* parent = nullptr);

    QSpinBox* E_Y_S = nullptr;
    QSpinBox* E_M_S = nullptr;
    QSpinBox* E_Y_E = nullptr;
    QSpinBox* E_M_E = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // 掛け区分
    QComboBox* CB1 = nullptr;
    QComboBox* CB_KUBUN = nullptr;
    QCheckBox* CheckBox3 = nullptr;  // 仕入先区分
    QComboBox* CB3 = nullptr;
    QLineEdit* E_SYOZOKU_CD = nullptr;
    QLabel* E_SYOZOKU_NAME = nullptr;
    QCheckBox* CB_ZAN = nullptr;

    trend::Conditions conditions() const;
};
