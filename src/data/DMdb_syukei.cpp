/*
 * Turns the cost figures a CostRun computes into account totals held in members and into work-type
 * rows of a dataset, and sets up the queries and datasets the reports use. A call asks a run for
 * one project's amounts, taking the run kept by openRun where it fits and otherwise loading one of
 * its own. The totals are shared state: each summary call overwrites the G410 group but adds to
 * the KYOTSU group, so read the first after each call and clear the second before a loop over
 * projects.
 */
#include "DMdb_syukei.h"

#include <QDateTime>

TDM_db_syukei* DM_db_syukei = nullptr;

using namespace costing;

const QString TDM_db_syukei::NoWorkTypeId = QStringLiteral("9999999995");
const QString TDM_db_syukei::AllocatedRowId = QStringLiteral("9999999996");

// The initializers use the parameter conn, not conn_, because conn_ is declared after the queries
// and is still unset while they are built. conn is dereferenced here, so it must not be null. The
// date bounds in the contract, invoice and receipt queries include both end days.
TDM_db_syukei::TDM_db_syukei(sql::Connection* conn, QObject* parent)
    : QObject(parent),
      SQLQ_GENKA(*conn),
      SQLQ_K_NEBIKI(*conn),
      SQLQ_GENKA_KIKAN(*conn, periodSql(QStringLiteral("T_DENPYO"))),
      SQLQ_K_NEBIKI_KIKAN(*conn, periodSql(QStringLiteral("T_KES_NEBIKI"))),
      SQLQ_HAIFU_KIKAN(*conn, periodSql(QStringLiteral("T_HAIFU"))),
      SQLQ_UKEOI(*conn, QStringLiteral("SELECT K_KUBUN_ID, SUM(K_MONEY) AS K_MONEY, SUM(K_MONEY_KOMI) AS K_MONEY_KOMI"
                                       " FROM T_KEIYAKU WHERE KOJI_ID = :KOJI_ID AND K_DATE >= :S_DATE AND K_DATE <= :E_DATE"
                                       " GROUP BY K_KUBUN_ID ORDER BY K_KUBUN_ID")),
      SQLQ_SEIKYU(*conn, QStringLiteral("SELECT SUM(S_GOKEI) AS SEIKYU_KOMI, SUM(S_SYOKEI) AS SEIKYU FROM T_S_MIDASHI"
                                        " WHERE KOJI_ID = :KOJI_ID AND SEIKYU_DATE >= :S_DATE AND SEIKYU_DATE <= :E_DATE")),
      SQLQ_NYUKIN(*conn, QStringLiteral("SELECT N.N_KUBUN_ID, SUM(N.NYUKIN) AS NYUKIN, SUM(N.NYUKIN_KOMI) AS NYUKIN_KOMI,"
                                        " MAX(NK.NEBIKI_FLG) AS NEBIKI_FLG FROM T_NYUKIN N"
                                        " JOIN T_N_MIDASHI NM ON NM.N_GROUP_ID = N.N_GROUP_ID"
                                        " JOIN T_NYUKIN_KUBUN NK ON NK.N_KUBUN_ID = N.N_KUBUN_ID"
                                        " WHERE N.KOJI_ID = :KOJI_ID AND NM.NYUKIN_DATE >= :S_DATE AND NM.NYUKIN_DATE <= :E_DATE"
                                        " GROUP BY N.N_KUBUN_ID ORDER BY N.N_KUBUN_ID")),
      SQLQ_TMP(*conn),
      SQLQ_TMP2(*conn),
      SQLQ_CALC(*conn),
      SQLQ_CALC2(*conn),
      conn_(conn)
{
    CDS_NINKU = make(QStringLiteral("CDS_NINKU"), true);
    CDS_NINKU_SUII = make(QStringLiteral("CDS_NINKU_SUII"), true);
    CDS_NINKU_HAIBUN = make(QStringLiteral("CDS_NINKU_HAIBUN"), true);
    CDS_TMP = make(QStringLiteral("CDS_TMP"), false);
    CDS_TMP2 = make(QStringLiteral("CDS_TMP2"), false);
    // The monthly cost and cost distribution statements.
    CDS_TSUKI_GENKA = make(QStringLiteral("CDS_TSUKI_GENKA"), false);
    CDS_GENKA_HAIBUN = make(QStringLiteral("CDS_GENKA_HAIBUN"), false);
    makePeriodDataSets();
    // Gives SQLQ_GENKA and SQLQ_K_NEBIKI a usable per-account text before any report has chosen
    // one.
    GENKA_SQL_SET(QStringLiteral("未成工事集計表"));
}

TDM_db_syukei::~TDM_db_syukei() = default;

ClientDataSet* TDM_db_syukei::make(const QString& name, bool logChangeDisabled)
{
    // Parented to this module, so Qt deletes the dataset with it.
    auto* ds = new ClientDataSet(conn_, this);
    ds->setObjectName(name);
    if (logChangeDisabled)
        ds->afterOpen = [this](ClientDataSet& d) { LOG_CHANGE_DISABLED(d); };
    return ds;
}

// The order 410, 420, 430, 450 is the account index of Amounts, so index 3 means 450. setG, the
// KYOTSU pair and netCols in spreadWorkTypes must keep the same order, or amounts land under the
// wrong account.
Amounts TDM_db_syukei::G() const
{
    return amountsOf({&G410, &G420, &G430, &G450}, {&G410_KOMI, &G420_KOMI, &G430_KOMI, &G450_KOMI});
}

void TDM_db_syukei::setG(const Amounts& a)
{
    setAmountMembers(a, {&G410, &G420, &G430, &G450}, {&G410_KOMI, &G420_KOMI, &G430_KOMI, &G450_KOMI});
}

Amounts TDM_db_syukei::KYOTSU() const
{
    return amountsOf({&KYOTSU_G410, &KYOTSU_G420, &KYOTSU_G430, &KYOTSU_G450},
                     {&KYOTSU_G410_KOMI, &KYOTSU_G420_KOMI, &KYOTSU_G430_KOMI, &KYOTSU_G450_KOMI});
}

void TDM_db_syukei::setKYOTSU(const Amounts& a)
{
    setAmountMembers(a, {&KYOTSU_G410, &KYOTSU_G420, &KYOTSU_G430, &KYOTSU_G450},
                     {&KYOTSU_G410_KOMI, &KYOTSU_G420_KOMI, &KYOTSU_G430_KOMI, &KYOTSU_G450_KOMI});
}

void TDM_db_syukei::GENKA_SQL_SET(const QString& reportName)
{
    // Both queries are closed before their text changes, so rows of the previous report cannot be
    // read under the new one.
    SQLQ_GENKA.close();
    SQLQ_K_NEBIKI.close();
    QString keys;
    if (reportName == QStringLiteral("未成工事集計表") || reportName == QStringLiteral("完成工事集計表"))
        keys = QStringLiteral("KAMOKU_ID");
    else if (reportName == QStringLiteral("工事台帳・工種別原価"))
        keys = QStringLiteral("KOSYU_ID, KAMOKU_ID");
    if (keys.isEmpty()) {
        SQLQ_GENKA.setSql(QString());
        SQLQ_K_NEBIKI.setSql(QString());
        return;
    }
    // %1 fills the select list, the grouping and the ordering alike. The discount query sums
    // KESSAI but names it KINGAKU, so both results are read by the same column names.
    const QString text = QStringLiteral("SELECT %1, SUM(%2) AS KINGAKU, SUM(%3) AS KINGAKU_KOMI FROM %4"
                                        " WHERE KOJI_ID = :KOJI_ID AND SYUKEI_DATE >= :S_DATE AND SYUKEI_DATE <= :E_DATE"
                                        " GROUP BY %1 ORDER BY %1");
    SQLQ_GENKA.setSql(text.arg(keys, QStringLiteral("KINGAKU"), QStringLiteral("KINGAKU_KOMI"), QStringLiteral("T_DENPYO")));
    SQLQ_K_NEBIKI.setSql(text.arg(keys, QStringLiteral("KESSAI"), QStringLiteral("KESSAI_KOMI"), QStringLiteral("T_KES_NEBIKI")));
}

// HaifuTaxFlg and HAIFU_EXEC_FLG are read at this moment; changing them later does not alter a run
// already loaded. An empty kojiId, as openRun passes, names no single project.
RunOptions TDM_db_syukei::options(const QString& kojiId, bool withCommon, bool byWorkType) const
{
    RunOptions o;
    o.taxIncludedBasis = RunOptions::taxIncluded(HaifuTaxFlg);
    o.allocate = HAIFU_EXEC_FLG;
    o.byWorkType = byWorkType;
    o.withCommon = withCommon;
    o.onlyProject = kojiId;
    o.narrowBasis = true;
    return o;
}

void TDM_db_syukei::openRun(quint16 S_Y, quint16 S_M, quint16 E_Y, quint16 E_M)
{
    // Dropped before loading, so a failed load leaves no run and later calls read their own
    // instead of using old months.
    run_.reset();
    run_ = CostRun::load(*conn_, MonthRange::of(S_Y, S_M, E_Y, E_M), options(QString(), true, false));
}

void TDM_db_syukei::closeRun()
{
    run_.reset();
}

void TDM_db_syukei::KAMOKU_GENKA_SUMMARY(quint16 S_Y, quint16 S_M, quint16 E_Y, quint16 E_M, const QString& KOJI_ID,
                                         const QString& HAIFU_FLG)
{
    // Cleared first, so that an exception while loading leaves zeros and not the previous
    // project's cost.
    setG(Amounts());
    const MonthRange range = MonthRange::of(S_Y, S_M, E_Y, E_M);
    const bool withShares = HAIFU_FLG == AllocationFlag;
    const CostRun* r = run_.get();
    std::unique_ptr<CostRun> own;
    // The open run serves only if it covers this project and these months and was built on the tax
    // basis now set. HAIFU_EXEC_FLG is not compared, since project() receives it on each call.
    if (!r || !r->covers(KOJI_ID, range) || r->options().taxIncludedBasis != RunOptions::taxIncluded(HaifuTaxFlg)) {
        own = CostRun::load(*conn_, range, options(KOJI_ID, withShares, false));
        r = own.get();
    }
    const ProjectFigures f = r->project(KOJI_ID, HAIFU_FLG, range, HAIFU_EXEC_FLG);
    setG(f.total);
    // Accumulates over calls: shares of 100 and then 50 leave 150, while the G410 group holds the
    // last project only.
    setKYOTSU(KYOTSU() + f.kyotsu);
}

void TDM_db_syukei::CDS_KOSYU_GENKA_SYUKEI(quint16 S_Y, quint16 S_M, quint16 E_Y, quint16 E_M, const QString& KOJI_ID,
                                           const QString& HAIFU_FLG, ClientDataSet& ds)
{
    setG(Amounts());
    const MonthRange range = MonthRange::of(S_Y, S_M, E_Y, E_M);
    // Unlike the summary, shares are wanted here only when HAIFU_EXEC_FLG is set too, as the rows
    // have no place for a separate common cost.
    const bool withShares = HAIFU_FLG == AllocationFlag && HAIFU_EXEC_FLG;
    const auto run = CostRun::load(*conn_, range, options(KOJI_ID, withShares, true));
    spreadWorkTypes(*run, KOJI_ID, range, withShares, ds);
}

void TDM_db_syukei::spreadWorkTypes(const CostRun& run, const QString& KOJI_ID, MonthRange range, bool withShares,
                                    ClientDataSet& ds)
{
    setG(Amounts());
    static const QString netCols[] = {QStringLiteral("G410"), QStringLiteral("G420"), QStringLiteral("G430"),
                                      QStringLiteral("G450")};
    auto setMoney = [&](const QString& name, Money m) { ds.fieldByName(name).setValue(m.toDouble()); };
    // An empty cell counts as zero, which a freshly appended row relies on.
    auto add = [&](const QString& name, Money m) { setMoney(name, ds.fieldByName(name).asMoney().orZero() + m); };

    // Work types in id order; cost without a known work type, or of one without a row, to "9999999995".
    const auto byWorkType = run.ownByWorkType(KOJI_ID, range);
    // Sorted because the hash or map keys decide the order in which rows are touched; the empty id
    // comes first.
    QStringList kosyuIds = byWorkType.keys();
    kosyuIds.sort();
    for (const QString& kosyu : kosyuIds) {
        const CostRun::WorkTypeCost& w = byWorkType[kosyu];
        const QString target = kosyu.isEmpty() ? NoWorkTypeId : kosyu;
        // The work type's own row is tried first, then the catch-all row. Several work types
        // without a row therefore add up on that one row.
        if (ds.locate(QStringLiteral("KOSYU_ID"), {target}) ||
            ds.locate(QStringLiteral("KOSYU_ID"), {NoWorkTypeId})) {
            ds.edit();
        } else {
            // Happens at most once per call, because later work types find the posted row through
            // the second locate.
            ds.append();
            ds.fieldByName(QStringLiteral("KOSYU_ID")).setValue(NoWorkTypeId);
            // Four times the highest Shift-JIS character: the row sorts after every work type.
            ds.fieldByName(QStringLiteral("KOSYU_CD")).setValue(LastCode.left(4) + QStringLiteral("00"));
            ds.fieldByName(QStringLiteral("KOSYU_NAME")).setValue(QStringLiteral("工種指定なし"));
            ds.fieldByName(QStringLiteral("SORT_ID")).setValue(1);
        }
        for (int a = 0; a < AccountCount; ++a) {
            // An account with nothing booked is skipped, so its cell keeps what it had, even null,
            // instead of becoming 0.
            if (!w.booked[size_t(a)])
                continue;
            add(netCols[a], w.amounts.net[a]);
            add(netCols[a] + QStringLiteral("_KOMI"), w.amounts.gross[a]);
            add(QStringLiteral("GENKA"), w.amounts.net[a]);
            add(QStringLiteral("GENKA_KOMI"), w.amounts.gross[a]);
        }
        // Posted before the next locate moves the cursor off the row.
        ds.post();
    }

    if (!withShares)
        return;
    const Amounts share = run.share(KOJI_ID, range);
    // The share is kept in the members even when the dataset has no allocated row to show it.
    setG(share);
    if (!ds.locate(QStringLiteral("KOSYU_ID"), {AllocatedRowId}))
        return;
    ds.edit();
    for (int a = 0; a < AccountCount; ++a) {
        // Zero shares leave the account cell as it was, but the two totals below are written
        // regardless. These cells are set, not added to, so repeating the call does not double the
        // share, whereas the work-type rows above would grow.
        if (share.net[a] != Money::zero())
            setMoney(netCols[a], share.net[a]);
        if (share.gross[a] != Money::zero())
            setMoney(netCols[a] + QStringLiteral("_KOMI"), share.gross[a]);
    }
    setMoney(QStringLiteral("GENKA"), share.netTotal());
    setMoney(QStringLiteral("GENKA_KOMI"), share.grossTotal());
    ds.post();
}

QString TDM_db_syukei::periodSql(const QString& table)
{
    return QStringLiteral("SELECT MIN(SYUKEI_DATE) AS S_DATE, MAX(SYUKEI_DATE) AS E_DATE FROM %1 WHERE KOJI_ID = :KOJI_ID")
        .arg(table);
}

std::optional<QDate> TDM_db_syukei::earliestStart(std::initializer_list<sql::Query*> periods, const QString& KOJI_ID)
{
    std::optional<QDate> start;
    for (sql::Query* q : periods) {
        // Closed first because the same query objects are reused for project after project with a
        // new KOJI_ID.
        q->close();
        q->setReadOnly(true);
        q->setParam(QStringLiteral("KOJI_ID"), KOJI_ID);
        q->open();
        // MIN without grouping returns one row even when nothing matches, with a null date, so a
        // row alone does not prove that a period exists.
        if (q->next() && q->value(0).isValid() && !q->value(0).isNull()) {
            const QDate d = q->value(0).toDateTime().date();
            if (d.isValid() && (!start || d < *start))
                start = d;
        }
        q->close();
    }
    return start;
}

std::optional<QDate> TDM_db_syukei::COST_START(const QString& KOJI_ID)
{
    // Hand-set ratios are passed apart from cost and discounts, since they can only move an
    // existing start earlier and do not give one themselves.
    return costing::costStart(earliestStart({&SQLQ_GENKA_KIKAN, &SQLQ_K_NEBIKI_KIKAN}, KOJI_ID),
                              earliestStart({&SQLQ_HAIFU_KIKAN}, KOJI_ID));
}
