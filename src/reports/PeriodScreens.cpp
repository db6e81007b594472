/*
 * Turns one of four command names into its report window: the one its global pointer already
 * holds, or a newly constructed one when that pointer is null.
 */
#include "PeriodScreens.h"

#include "Fnendo_syukei.h"
#include "Fperiod_report.h"

using namespace Qt::StringLiterals;

// A name added here also needs a branch in createPeriodWindow(), which answers nullptr for names
// it does not know.
QStringList periodWindowCommands()
{
    return {u"A_MISEI"_s, u"A_KANSEI"_s, u"A_CUST_KOSEI"_s,
            u"A_NENDO_SYUKEI"_s};
}

QWidget* createPeriodWindow(const QString& command, QWidget* owner)
{
    Q_UNUSED(owner);
    // The open report comes to the front; else a new one with its dialog.
    if (command == u"A_MISEI")
        return F_misei ? F_misei : new TF_period_report(TF_period_report::Kind::Misei);
    if (command == u"A_KANSEI")
        return F_kansei ? F_kansei : new TF_period_report(TF_period_report::Kind::Kansei);
    if (command == u"A_CUST_KOSEI")
        return F_cust_kosei ? F_cust_kosei : new TF_period_report(TF_period_report::Kind::CustKosei);
    if (command == u"A_NENDO_SYUKEI")
        return F_nendo_syukei ? F_nendo_syukei : new TF_nendo_syukei;
    return nullptr;
}

void registerPeriodScreens()
{
}
