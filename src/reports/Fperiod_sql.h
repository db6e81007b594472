#pragma once
// The condition dialogs of the period reports, one class in four forms: TF_misei_sql (未成工事集計表:
// a month end, cumulative or that month), TF_kansei_sql and TF_cust_kosei_sql (完成工事集計表, 顧客別集計表:
// a completion period and a totalling end; the customer report without the customer condition) and
// TF_nendo_syukei_sql (年度別集計表: first and last fiscal year). Each has the tax mode (TaxKubun under
// the report's settings group, written only by 集計実行), the common-cost choice (not the fiscal-year
// one) and the conditions 受注区分, 顧客名, 営業担当, 工事担当, 配置技術者 (rows 5, 1, 2, 3, 4), whose ids
// follow the typed codes. The result is the engine's conditions struct. Lives as long as its screen.
#include <controls/ConditionDialog.h>
#include <data/PeriodRuns.h>

#include <QPointer>

class QRadioButton;
class QSpinBox;

class TF_period_sql : public ConditionDialog {
    Q_OBJECT
public:
    enum class Kind { Misei, Kansei, CustKosei, Nendo };
    TF_period_sql(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    // The period controls (those of the other forms stay null).
    QRadioButton *RB_RUIKEI = nullptr, *RB_TANGETSU = nullptr;
    QSpinBox *E_Y_R = nullptr, *E_M_R = nullptr, *E_Y_T = nullptr, *E_M_T = nullptr;
    QSpinBox *E_Y_R_S = nullptr, *E_M_R_S = nullptr, *E_Y_R_E = nullptr, *E_M_R_E = nullptr;
    QRadioButton *RB_S_RUIKEI = nullptr, *RB_S_MADE = nullptr;
    QSpinBox *E_Y_E = nullptr, *E_M_E = nullptr;
    QSpinBox *E_S_Y = nullptr, *E_E_Y = nullptr;
    QRadioButton *RB_HAIFU = nullptr, *RB_NOT_HAIFU = nullptr;

    // The conditions' code fields (row numbers 5, 1, 2, 3, 4).
    enum Row { OrderKind = 5, Customer = 1, Sales = 2, Manager = 3, Engineer = 4 };
    QLineEdit *E_JYUTYU_KUBUN_CD = nullptr, *E_CUST_CD = nullptr, *E_EIGYO_CD = nullptr, *E_TANTO_CD = nullptr,
              *E_GIJYUTSUSYA_CD = nullptr;
    // The id the typed code comes to (an employee row refuses a vendor's code); empty when none.
    QString JYUTYU_KUBUN_ID() const { return rowId(OrderKind); }
    QString CUST_ID() const { return rowId(Customer); }
    QString EIGYO_ID() const { return rowId(Sales); }
    QString TANTO_ID() const { return rowId(Manager); }
    QString GIJYUTSUSYA_ID() const { return rowId(Engineer); }

    // What the engines read.
    periodrun::ProjectConditions projectConditions() const;
    periodrun::MiseiConditions misei() const;
    periodrun::KanseiConditions kansei() const;
    periodrun::NendoConditions nendo() const;
    // Fills the dialog while it is hidden (a drill-in): periods, options and conditions; the ids follow
    // the codes.
    void setKansei(const periodrun::KanseiConditions& c);

    // Ticks condition n, the way a click does (the focus moves only while the dialog shows).
    void JOKEN_ON_SUB(int n);

    static const QString& badMonth();       // "集計年月が不正です。"
    static const QString& badCompletion();  // "完成時期が不正です。"
    static const QString& badTotalling();   // "集計期間が不正です。"

protected:
    // The dialog opens on 集計実行, so that Enter runs the report; later it opens where the user left it.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void periodGroupMisei(QWidget* box);
    void periodGroupKansei(QWidget* completion, QWidget* totalling);
    void periodGroupNendo(QWidget* box);
    void conditionRows();
    void switchPeriod();

    Kind kind_;
    QPointer<QWidget> leftAt_;
};
