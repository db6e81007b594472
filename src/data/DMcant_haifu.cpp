/*
 * Puts the common cost that cannot be shared out, up to a given month, into the account members
 * without and with tax. CANT_HAIFU settles the month range, has a CostRun read it and copies the
 * run's unallocatable sum into the members through setAmounts; amounts reads them back.
 */
#include "DMcant_haifu.h"

#include "CostRun.h"
#include "DMdb_syukei.h"

#include <QDateTime>
#include <optional>

TDM_cant_haifu* DM_cant_haifu = nullptr;

using namespace costing;

TDM_cant_haifu::TDM_cant_haifu(sql::Connection* conn, QObject* parent)
    : QObject(parent),
      SQLQ_GENKA_KIKAN(*conn, TDM_db_syukei::periodSql(QStringLiteral("T_DENPYO"))),
      SQLQ_NEBIKI_KIKAN(*conn, TDM_db_syukei::periodSql(QStringLiteral("T_KES_NEBIKI"))),
      conn_(conn)
{
}

Amounts TDM_cant_haifu::amounts() const
{
    return amountsOf({&G410, &G420, &G430, &G450}, {&G410_KOMI, &G420_KOMI, &G430_KOMI, &G450_KOMI});
}

void TDM_cant_haifu::setAmounts(const Amounts& a)
{
    setAmountMembers(a, {&G410, &G420, &G430, &G450}, {&G410_KOMI, &G420_KOMI, &G430_KOMI, &G450_KOMI});
}

void TDM_cant_haifu::CANT_HAIFU(quint16 E_Y, quint16 E_M, bool TANGETSU_FLG)
{
    // Reset first, so the early return below, or a load that throws, leaves no figures from a
    // previous call.
    setAmounts(Amounts());
    const int last = monthKey(E_Y, E_M);
    std::optional<QDate> start;
    if (TANGETSU_FLG) {
        start = firstDayOf(last);
    } else {
        start = TDM_db_syukei::earliestStart({&SQLQ_GENKA_KIKAN, &SQLQ_NEBIKI_KIKAN}, CommonProject);
    }
    S_DATE = start.value_or(QDate(1899, 1, 1));
    // Without any common posting there is nothing to read.
    if (!start)
        return;
    const MonthRange range{monthKey(*start), last};
    RunOptions o;
    o.taxIncludedBasis = RunOptions::taxIncluded(HaifuTaxFlg);
    // Limits only the own cost read; withCommon keeps its default of true, which unallocatable
    // needs.
    o.onlyProject = CommonProject;
    const auto run = CostRun::load(*conn_, range, o);
    setAmounts(run->unallocatable(range));
}
