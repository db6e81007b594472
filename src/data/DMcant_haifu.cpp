#include "DMcant_haifu.h"

#include "CostRun.h"

#include <QDateTime>
#include <optional>

TDM_cant_haifu* DM_cant_haifu = nullptr;

using namespace costing;

TDM_cant_haifu::TDM_cant_haifu(sql::Connection* conn, QObject* parent)
    : QObject(parent),
      SQLQ_GENKA_KIKAN(*conn, QStringLiteral("SELECT MIN(SYUKEI_DATE) AS S_DATE, MAX(SYUKEI_DATE) AS E_DATE FROM T_DENPYO"
                                             " WHERE KOJI_ID = :KOJI_ID")),
      SQLQ_NEBIKI_KIKAN(*conn, QStringLiteral("SELECT MIN(SYUKEI_DATE) AS S_DATE, MAX(SYUKEI_DATE) AS E_DATE FROM T_KES_NEBIKI"
                                              " WHERE KOJI_ID = :KOJI_ID")),
      conn_(conn)
{
}

Amounts TDM_cant_haifu::amounts() const
{
    Amounts a;
    a.net = {G410, G420, G430, G450};
    a.gross = {G410_KOMI, G420_KOMI, G430_KOMI, G450_KOMI};
    return a;
}

void TDM_cant_haifu::setAmounts(const Amounts& a)
{
    G410 = a.net[0], G420 = a.net[1], G430 = a.net[2], G450 = a.net[3];
    G410_KOMI = a.gross[0], G420_KOMI = a.gross[1], G430_KOMI = a.gross[2], G450_KOMI = a.gross[3];
}

void TDM_cant_haifu::CANT_HAIFU(quint16 E_Y, quint16 E_M, bool TANGETSU_FLG)
{
    setAmounts(Amounts());
    const int last = monthKey(E_Y, E_M);
    std::optional<QDate> start;
    if (TANGETSU_FLG) {
        start = firstDayOf(last);
    } else {
        for (sql::Query* q : {&SQLQ_GENKA_KIKAN, &SQLQ_NEBIKI_KIKAN}) {
            q->close();
            q->setReadOnly(true);
            q->setParam(QStringLiteral("KOJI_ID"), CommonProject);
            q->open();
            if (q->next() && q->value(0).isValid() && !q->value(0).isNull()) {
                const QDate d = q->value(0).toDateTime().date();
                if (d.isValid() && (!start || d < *start))
                    start = d;
            }
            q->close();
        }
    }
    S_DATE = start.value_or(QDate(1899, 1, 1));
    // Without any common posting there is nothing to read.
    if (!start)
        return;
    const MonthRange range{monthKey(*start), last};
    RunOptions o;
    o.taxIncludedBasis = RunOptions::taxIncluded(HaifuTaxFlg);
    o.onlyProject = CommonProject;
    const auto run = CostRun::load(*conn_, range, o);
    setAmounts(run->unallocatable(range));
}
