#pragma once
// The condition dialogs of the sales ledger and the receivables list: TF_uriagetyo_sql (売上帳集計条件:
// the customer, always asked for, and the period) and TF_urikake_ichiran_sql (売掛金一覧表集計条件: the
// period and whether customers with nothing but zeros are left out). Each lives as long as its screen
// and keeps its values between runs.
#include <controls/ConditionDialog.h>
#include <platform/GlobalInstance.h>

class QCheckBox;

class TF_uriagetyo_sql;
extern TF_uriagetyo_sql* F_uriagetyo_sql;

class TF_uriagetyo_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_uriagetyo_sql(QWidget* parent = nullptr);

    QLineEdit* E_CUST_CD = nullptr;
    QLabel* E_CUST_NAME = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;

    // The customer id of the code typed; empty when none matches.
    QString CUST_ID() const;
    QDate sDate() const;
    QDate eDate() const;
    // A drill-in: the customer's code and the period written into the fields (the name follows the code).
    void preset(const QString& custCd, const QDate& from, const QDate& to);

private:
    GlobalInstance<TF_uriagetyo_sql> global_{F_uriagetyo_sql, this, InstanceClaim::ByOwner};
};

class TF_urikake_ichiran_sql;
extern TF_urikake_ichiran_sql* F_urikake_ichiran_sql;

class TF_urikake_ichiran_sql : public ConditionDialog {
    Q_OBJECT
public:
    explicit TF_urikake_ichiran_sql(QWidget* parent = nullptr);

    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    QCheckBox* CB_ZAN = nullptr;

    QDate sDate() const;
    QDate eDate() const;

private:
    GlobalInstance<TF_urikake_ichiran_sql> global_{F_urikake_ichiran_sql, this, InstanceClaim::ByOwner};
};
