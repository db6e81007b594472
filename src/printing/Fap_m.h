#pragma once
// TF_ap_m: the master-data print host: master, project and contract lists with the address labels and the construction track-record statement. Created by the opener for one request, one command run, freed.
#include "PrintHost.h"
#include <platform/GlobalInstance.h>

#include <QMap>

class TF_ap_m;
extern TF_ap_m* F_ap_m;

class TF_ap_m : public PrintHost {
public:
    explicit TF_ap_m(QWidget* caller);

    using Command = void (TF_ap_m::*)();
    // The commands built so far, by the report name that selects them.
    static const QMap<QString, Command>& commands();
    // Runs the command of REPORT_NAME; false when it has none or the report failed.
    bool execute();

    void A_CUSTMORExecute();  // 顧客一覧表
    void A_KOJIExecute();  // 工事一覧表
    void A_GYOSYAExecute();  // 仕入先一覧表
    void A_UKEOIExecute();  // 請負一覧表
    // Address labels (LabelPrint.cpp) and the construction track-record statement (Keirekisyo.cpp).
    void A_CUST_LABELExecute();  // 顧客宛名ラベル
    void A_GYOSYA_LABELExecute();  // 仕入先宛名ラベル
    void A_KEIREKISYO_2008Execute();  // 工事経歴書 H20改正
    void A_JISSEKI_NASHI_2008Execute();  // 工事経歴書（実績なし業種） H20改正

private:
    GlobalInstance<TF_ap_m> global_{F_ap_m, this, InstanceClaim::ByOwner};
};

// The host while it runs a report.
