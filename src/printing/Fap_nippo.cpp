/*
 * Prints the daily-report lists and the man-day tables, with the report name choosing the command.
 * The four list commands go through runRows, while the three man-day commands ask
 * ColumnLists::printer for a printer that suits the request and let it print on this host. Either
 * way the result lands in shown_, which execute returns.
 */
#include "Fap_nippo.h"

#include "ColumnBlockPrinter.h"
#include "RowReport.h"

using namespace Qt::StringLiterals;

TF_ap_nippo* F_ap_nippo = nullptr;

TF_ap_nippo::TF_ap_nippo(QWidget* caller) : PrintHost("TF_ap_nippo", caller)
{
    F_ap_nippo = this;
}

const QMap<QString, TF_ap_nippo::Command>& TF_ap_nippo::commands()
{
    static const QMap<QString, Command> map = {
        {u"日報一覧表"_s, &TF_ap_nippo::A_NIPPO_ICHIRANExecute},
        {u"日報チェックリスト"_s, &TF_ap_nippo::A_NIPPO_CHK_LISTExecute},
        {u"日報検索"_s, &TF_ap_nippo::A_NIPPO_SERCHExecute},
        {u"労務費差額表"_s, &TF_ap_nippo::A_ROUMU_SAGAKUExecute},
        // The man-day tables: 人工表 → A_NINKU, 人工配分表 → A_NINKU_HAIBUN, 人工推移表 and
        // 人工推移表（金額） → A_NINKU_SUII.
        {u"人工表"_s, &TF_ap_nippo::A_NINKUExecute},
        {u"人工配分表"_s, &TF_ap_nippo::A_NINKU_HAIBUNExecute},
        {u"人工推移表"_s, &TF_ap_nippo::A_NINKU_SUIIExecute},
        {u"人工推移表（金額）"_s, &TF_ap_nippo::A_NINKU_SUIIExecute},
    };
    return map;
}

bool TF_ap_nippo::execute()
{
    const Command command = commands().value(REPORT_NAME);
    if (!command)
        return false;
    (this->*command)();
    return shown_;
}

const QString& TF_ap_nippo::amountFlag()
{
    static const QString t = u"NIPPO_KIN_FLG"_s;
    return t;
}

bool TF_ap_nippo::showsAmounts() const
{
    // A request that lacks the key gives an empty string, which differs from "1", so amounts stay
    // off unless the flag was passed.
    return request().flags.value(amountFlag()) == u"1";
}

void TF_ap_nippo::A_NIPPO_ICHIRANExecute()
{
    shown_ = runRows();
}

void TF_ap_nippo::A_NIPPO_CHK_LISTExecute()
{
    shown_ = runRows();
}

void TF_ap_nippo::A_NIPPO_SERCHExecute()
{
    shown_ = runRows();
}

void TF_ap_nippo::A_ROUMU_SAGAKUExecute()
{
    shown_ = runRows();
}

void TF_ap_nippo::A_NINKUExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_nippo::A_NINKU_HAIBUNExecute()
{
    shown_ = ColumnLists::printer(request()).print(*this);
}

void TF_ap_nippo::A_NINKU_SUIIExecute()
{
    // 人工推移表 and 人工推移表（金額） both arrive here. This method makes no choice between them, so any
    // difference has to come from the request or the host handed to the printer.
    shown_ = ColumnLists::printer(request()).print(*this);
}
