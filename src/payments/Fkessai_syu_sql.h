#pragma once
// TF_kessai_syu_sql (区分別支払表集計条件): vendor, settled purchase month, payment dates, payment kind,
// remark and due dates of the payment lines, all off at first. The due dates are not checked here: a
// text that is no date ends the run with "集計する期間が不正です。". Lives as long as the table.
#include <controls/ConditionDialog.h>
#include <controls/GlobalInstance.h>
#include <data/SlipSearch.h>

#include <QStringList>

class TF_kessai_syu_sql;
extern TF_kessai_syu_sql* F_kessai_syu_sql;

class TF_kessai_syu_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_kessai_syu_sql(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;  // 仕入先
    QCheckBox* CheckBox2 = nullptr;  // 仕入年月
    QCheckBox* CheckBox3 = nullptr;  // 支払日
    QCheckBox* CheckBox4 = nullptr;  // 支払区分
    QCheckBox* CheckBox5 = nullptr;  // 備考
    QCheckBox* CheckBox6 = nullptr;  // 期日
    QLineEdit* E_GYOSYA_CD = nullptr;
    QComboBox* CB1 = nullptr;
    QSpinBox* VNE_Y = nullptr;
    QSpinBox* VNE_M = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QComboBox* CB_KES_KUBUN = nullptr;
    QComboBox* CB4 = nullptr;
    QLineEdit* E_BIKOU = nullptr;
    QComboBox* CB5 = nullptr;
    QLineEdit* E_S_KIJITSU = nullptr;
    QLineEdit* E_E_KIJITSU = nullptr;

    QString JOKEN_GYOSYA_ID() const;
    // The id of the kind shown in CB_KES_KUBUN (empty when the list is empty).
    QString JOKEN_KES_KUBUN_ID() const;
    SlipSearch::Conditions conditions() const;

private:
    QStringList kindIds_;
    GlobalInstance<TF_kessai_syu_sql> global_{F_kessai_syu_sql, this};
};
