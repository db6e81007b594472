#pragma once
// TF_ap_uriage: the sales print host: invoice and receipt lists, receivables and the receipt schedule. Created by the opener for one request, one command run, freed.
#include "PrintHost.h"

#include <QMap>

class TF_ap_uriage : public PrintHost {
public:
    explicit TF_ap_uriage(QWidget* caller);
    ~TF_ap_uriage() override;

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
};

// The host while it runs a report.
extern TF_ap_uriage* F_ap_uriage;
