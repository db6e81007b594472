/*
 * Runs one list, label or statement report picked by its Japanese name. execute looks REPORT_NAME
 * up in the table from commands and calls the member function found there, which leaves its
 * outcome in shown_ for execute to return. The list commands defined here all take that outcome
 * from runRows.
 */
#include "Fap_m.h"

#include "RowReport.h"

using namespace Qt::StringLiterals;

TF_ap_m* F_ap_m = nullptr;

TF_ap_m::TF_ap_m(QWidget* caller) : PrintHost("TF_ap_m", caller)
{
    F_ap_m = this;
}

const QMap<QString, TF_ap_m::Command>& TF_ap_m::commands()
{
    static const QMap<QString, Command> map = {
        {u"顧客一覧表"_s, &TF_ap_m::A_CUSTMORExecute},
        {u"工事一覧表"_s, &TF_ap_m::A_KOJIExecute},
        {u"仕入先一覧表"_s, &TF_ap_m::A_GYOSYAExecute},
        {u"請負一覧表"_s, &TF_ap_m::A_UKEOIExecute},
        {u"顧客一覧"_s, &TF_ap_m::A_CUST_LABELExecute},
        {u"顧客登録"_s, &TF_ap_m::A_CUST_LABELExecute},
        {u"仕入先一覧"_s, &TF_ap_m::A_GYOSYA_LABELExecute},
        {u"仕入先登録"_s, &TF_ap_m::A_GYOSYA_LABELExecute},
        {u"工事経歴書・2008"_s, &TF_ap_m::A_KEIREKISYO_2008Execute},
    };
    return map;
}

bool TF_ap_m::execute()
{
    // A name absent from the table yields a null member pointer, so execute returns false without
    // running anything or reading shown_.
    const Command command = commands().value(REPORT_NAME);
    if (!command)
        return false;
    (this->*command)();
    return shown_;
}

void TF_ap_m::A_CUSTMORExecute()
{
    shown_ = runRows();
}

void TF_ap_m::A_KOJIExecute()
{
    shown_ = runRows();
}

void TF_ap_m::A_GYOSYAExecute()
{
    shown_ = runRows();
}

void TF_ap_m::A_UKEOIExecute()
{
    shown_ = runRows();
}
