#include "Fap_uriage.h"

#include "ColumnBlockPrinter.h"
#include "RowReport.h"

using namespace Qt::StringLiterals;

TF_ap_uriage* F_ap_uriage = nullptr;

TF_ap_uriage::TF_ap_uriage(QWidget* caller) : PrintHost("TF_ap_uriage", caller)
{
    F_ap_uriage = this;
}

TF_ap_uriage::~TF_ap_uriage()
{
    if (F_ap_uriage == this)
        F_ap_uriage = nullptr;
}

const QMap<QString, TF_ap_uriage::Command>& TF_ap_uriage::commands()
{
    static const QMap<QString, Command> map = {
        {u"請求一覧表"_s, &TF_ap_uriage::A_SEIKYUExecute},
        {u"区分別入金表"_s, &TF_ap_uriage::A_NYUKIN_SYUExecute},
        {u"工事別入金表"_s, &TF_ap_uriage::A_NYUKIN_KOJIExecute},
        {u"債権管理表"_s, &TF_ap_uriage::A_UKETEExecute},
        {u"工事別未収入金一覧表"_s, &TF_ap_uriage::A_MISYUExecute},
        {u"入金予定表"_s, &TF_ap_uriage::A_NYUKIN_YOTEIExecute},
        {u"入金一覧表"_s, &TF_ap_uriage::A_NYUKINExecute},
        {u"売掛金一覧表"_s, &TF_ap_uriage::A_URIKAKE_ICHIRANExecute},
    };
    return map;
}

bool TF_ap_uriage::execute()
{
    const Command command = commands().value(REPORT_NAME);
    if (!command)
        return false;
    (this->*command)();
    return shown_;
}

void TF_ap_uriage::A_SEIKYUExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_NYUKIN_SYUExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_NYUKIN_KOJIExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_UKETEExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_MISYUExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_NYUKIN_YOTEIExecute()
{
    shown_ = runRows();
}

void TF_ap_uriage::A_NYUKINExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_uriage::A_URIKAKE_ICHIRANExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}
