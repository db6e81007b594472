#pragma once
// TF_ap_uriage: the sales print host: invoice and receipt lists, receivables and the receipt schedule. Created by the opener for one request, one command run, freed.
#include "PrintHost.h"
#include <platform/GlobalInstance.h>

#include <QMap>

class TF_ap_uriage;
extern TF_ap_uriage* F_ap_uriage;

class TF_ap_uriage : public PrintHost {
public:
    explicit TF_ap_uriage(QWidget* caller);

    using Command = void (TF_ap_uriage::*)();
    // The commands built so far, by the report name that selects them.
    static const QMap<QString, Command>& commands();
    // Runs the command of REPORT_NAME; false when it has none or the report failed.
    bool execute();

    void A_SEIKYUExecute();  // 請求一覧表
    void A_NYUKIN_SYUExecute();  // 区分別入金表
    void A_NYUKIN_KOJIExecute();  // 工事別入金表
    void A_UKETEExecute();  // 債権管理表
    void A_MISYUExecute();  // 工事別未収入金一覧表
    void A_NYUKIN_YOTEIExecute();  // 入金予定表
    void A_NYUKINExecute();  // 入金一覧表
    void A_URIKAKE_ICHIRANExecute();  // 売掛金一覧表
    // 売上帳 and 請求書: the request's COMMAND picks the action.
    void A_URIAGETYO_COMMANDExecute();
    void A_URIAGETYOExecute();  // 売上帳
    void A_URIAGETYO_IKKATSUExecute();  // 売上帳（一括）
    void A_URIAGETYO_SUBExecute();  // 売上帳印刷サブ
    void A_SEIKYUSYO_COMMANDExecute();
    void A_SEIKYUSYO_IPPANExecute();  // 請求書（一般）
    void A_SEIKYUSYO_DEKIDAKAExecute();  // 請求書（出来高）
    // The page number of an invoice slip.
    int SlipNo = 1;
    void SetSlipNo(int v) { SlipNo = v; }

private:
    GlobalInstance<TF_ap_uriage> global_{F_ap_uriage, this, InstanceClaim::ByOwner};
};

// The host while it runs a report.
