#pragma once
// TF_ap_nippo: the daily-report print host: the daily-report list and check list, the line search, the
// labour cost difference and the man-day tables. Created by the opener for one request, one command
// run, freed. The daily requests carry the company's NIPPO_KIN_FLG in flags: "1" prints amounts.
#include "PrintHost.h"
#include <platform/GlobalInstance.h>

#include <QMap>

class TF_ap_nippo;
extern TF_ap_nippo* F_ap_nippo;

class TF_ap_nippo : public PrintHost {
public:
    explicit TF_ap_nippo(QWidget* caller);

    using Command = void (TF_ap_nippo::*)();
    // The commands built so far, by the report name that selects them.
    static const QMap<QString, Command>& commands();
    // Runs the command of REPORT_NAME; false when it has none or the report failed.
    bool execute();

    // The flag in PrintRequest::flags that lets daily reports print amounts, and its reading for this
    // request ("1" only; empty, "0" or anything else prints none).
    static const QString& amountFlag();
    bool showsAmounts() const;

    void A_NIPPO_ICHIRANExecute();  // 日報一覧表
    void A_NIPPO_CHK_LISTExecute();  // 日報チェックリスト
    void A_NIPPO_SERCHExecute();  // 日報検索
    void A_ROUMU_SAGAKUExecute();  // 労務費差額表

    // The man-day tables, defined with their reports: 人工表, 人工配分表, 人工推移表 / 人工推移表（金額）.
    void A_NINKUExecute();
    void A_NINKU_HAIBUNExecute();
    void A_NINKU_SUIIExecute();

private:
    GlobalInstance<TF_ap_nippo> global_{F_ap_nippo, this, InstanceClaim::ByOwner};
};

// The host while it runs a report.
