#pragma once
// TF_ap_shiire: the purchase print host: purchase slips, payments and the payment schedule. Created by the opener for one request, one command run, freed.
#include "PrintHost.h"
#include <platform/GlobalInstance.h>

#include <QMap>

class TF_ap_shiire;
extern TF_ap_shiire* F_ap_shiire;

class TF_ap_shiire : public PrintHost {
public:
    explicit TF_ap_shiire(QWidget* caller);

    using Command = void (TF_ap_shiire::*)();
    // The commands built so far, by the report name that selects them.
    static const QMap<QString, Command>& commands();
    // Runs the command of REPORT_NAME; false when it has none or the report failed.
    bool execute();

    void A_DENPYO_ICHIRANExecute();  // 仕入伝票一覧表
    void A_SHITEExecute();  // 債務管理表
    void A_KESSAI_YOTEIExecute();  // 支払予定表
    void A_KESSAI_SYUExecute();  // 区分別支払表
    void A_KESSAIExecute();  // 支払一覧表
    void A_TSUKI_SHIIREExecute();  // 月別仕入集計表
    void A_MIHARAI_ICHIRANExecute();  // 未払金一覧表
    void A_SHIIRE_SUIIExecute();  // 仕入推移表
    // The two-row lists and the stock reports (StockReports.cpp).
    void A_DENPYO_CHK_LISTExecute();  // 仕入伝票チェックリスト
    void A_DENPYO_SERCHExecute();  // 仕入検索
    void A_SYUKKO_SERCHExecute();  // 出庫検索
    void A_ZAIKO_ICHIRANExecute();  // 在庫一覧表
    void A_ZAIKO_RIREKIExecute();  // 入出庫履歴
    // 仕入帳: the request's COMMAND picks the action.
    void A_SHIIRETYO_COMMANDExecute();
    void A_SHIIRETYOExecute();  // 仕入帳
    void A_SHIIRETYO_IKKATSUExecute();  // 仕入帳（一括）
    void A_SHIIRETYO_SUBExecute();  // 仕入帳サブ

private:
    GlobalInstance<TF_ap_shiire> global_{F_ap_shiire, this, InstanceClaim::ByOwner};
};

// The host while it runs a report.
