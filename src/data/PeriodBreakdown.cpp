/*
 * Opens and closes the rows that split one project of a report into its work types.
 * toggleWorkTypes reads the flag on the current row: at 1 it clears the flag and deletes the rows;
 * otherwise it sets the flag, loads the project's work types into the shared scratch dataset
 * CDS_TMP, has the cost engine work on them and appends one report row per scratch row.
 * KOJI_KOSYU_ID tells the rows apart, being positive on the rows added here. The caller must leave
 * the cursor on the project row, because that row is the one tested, changed and copied.
 */
#include "PeriodBreakdown.h"

#include "CostAmounts.h"
#include "DMdb_syukei.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/Field.h>

#include <QScopedValueRollback>
#include <QVector>

using namespace Qt::StringLiterals;

namespace period_breakdown {

const QString kNoProject = u"0000000000"_s;
const QString kFlag = u"KOSYU_TENKAI_FLG"_s;
const QString kKojiId = u"KOJI_ID"_s;
const QString kKosyuId = u"KOJI_KOSYU_ID"_s;

// The work types of the project by contract code, then work-type code; the cost columns empty.
const QString kWorkTypes =
    u"SELECT CAST(0 AS INTEGER) AS SORT_ID, K.KOSYU_ID, K.KOSYU_CD, K.KOSYU_NAME, K.K_ID, U.K_CD, U.K_NAME,"
    " K.KOSYU_BIKOU, K.YOSAN, K.YOSAN_KOMI,"
    " CAST(NULL AS DOUBLE PRECISION) AS G410, CAST(NULL AS DOUBLE PRECISION) AS G410_KOMI,"
    " CAST(NULL AS DOUBLE PRECISION) AS G420, CAST(NULL AS DOUBLE PRECISION) AS G420_KOMI,"
    " CAST(NULL AS DOUBLE PRECISION) AS G430, CAST(NULL AS DOUBLE PRECISION) AS G430_KOMI,"
    " CAST(NULL AS DOUBLE PRECISION) AS G450, CAST(NULL AS DOUBLE PRECISION) AS G450_KOMI,"
    " CAST(NULL AS DOUBLE PRECISION) AS GENKA, CAST(NULL AS DOUBLE PRECISION) AS GENKA_KOMI,"
    " CAST(NULL AS DOUBLE PRECISION) AS YOSAN_ZAN, CAST(NULL AS DOUBLE PRECISION) AS YOSAN_ZAN_KOMI,"
    " CAST(NULL AS DOUBLE PRECISION) AS YOSAN_HI, CAST(NULL AS DOUBLE PRECISION) AS YOSAN_HI_KOMI"
    " FROM T_KOSYU K LEFT OUTER JOIN T_KEIYAKU U ON K.K_ID = U.K_ID WHERE K.KOJI_ID = :KOJI_ID ORDER BY 1, 6, 3"_s;

// Column names in CDS_TMP; the report has the same ones with KOSYU_ in front, so G410 is written
// to KOSYU_G410.
const char* const kCost[] = {"G410", "G410_KOMI", "G420", "G420_KOMI", "G430", "G430_KOMI",
                             "G450", "G450_KOMI", "GENKA", "GENKA_KOMI"};

void toProject(ClientDataSet& report, const QString& kojiId)
{
    // The 0 is needed: the work-type rows carry the same KOJI_ID, with 1 and up beside it.
    report.locate(kKojiId + u";"_s + kKosyuId, {kojiId, 0});
}

// Removes the work-type rows of the project (they follow it in every order of the report).
void removeRows(ClientDataSet& report, const QString& kojiId)
{
    // Each deletion restarts the scan at the first row, so nothing depends on where deleteRecord
    // leaves the cursor; three rows take four passes. The cursor ends past the last row, so
    // callers have to locate the project again.
    for (bool again = true; again;) {
        again = false;
        for (report.first(); !report.eof(); report.next()) {
            if (report.fieldByName(kKojiId).asString() == kojiId && report.fieldByName(kKosyuId).asInt() > 0) {
                report.deleteRecord();
                again = true;
                break;
            }
        }
    }
}

}  // namespace period_breakdown

namespace periodrun {

bool isProjectRow(const ClientDataSet& report)
{
    using namespace period_breakdown;
    if (!report.isActive() || report.isEmpty())
        return false;
    // An open work-type row is a copy of its project row and passes the first three tests; the
    // last one keeps it out.
    return report.fieldByName(u"SORT_ID"_s).asInt() == 0 &&
           report.fieldByName(u"CUST_ID"_s).asString() != TDM_db_syukei::LastCode &&
           report.fieldByName(kKojiId).asString() != kNoProject && report.fieldByName(kKosyuId).asInt() <= 0;
}

Breakdown toggleWorkTypes(TDM_db_syukei& dm, ClientDataSet& report, const BreakdownMonths& months)
{
    using namespace period_breakdown;
    if (!isProjectRow(report))
        return Breakdown::Nothing;
    const QString kojiId = report.fieldByName(kKojiId).asString();

    if (report.fieldByName(kFlag).asInt() == 1) {
        DisplaySuspender hold(report);
        report.edit();
        report.fieldByName(kFlag).clear();
        report.post();
        removeRows(report, kojiId);
        toProject(report, kojiId);
        return Breakdown::Closed;
    }

    report.edit();
    report.fieldByName(kFlag).setValue(1);
    report.post();
    // The project row's values, flag included, copied into each work-type row.
    QVector<QVariant> project;
    for (Field* f : report.fields())
        project << f->value();
    const QString haifuFlg = report.fieldByName(u"HAIFU_FLG"_s).asString();

    ClientDataSet& tmp = *dm.CDS_TMP;
    // Its destructor runs on return and on an exception alike, so the cursor and CDS_TMP end up
    // the same way in both cases; ok decides whether the added rows are undone first.
    struct Finish {
        ClientDataSet& report;
        ClientDataSet& tmp;
        QString kojiId;
        bool ok = false;
        ~Finish()
        {
            if (!ok) {
                // Nothing half open stays behind: the rows go and the flag is cleared.
                report.cancel();
                DisplaySuspender hold(report);
                removeRows(report, kojiId);
                // If the project row is not found, the cursor may stand on another row, whose flag
                // must not be touched.
                if (report.locate(kKojiId + u";"_s + kKosyuId, {kojiId, 0})) {
                    report.edit();
                    report.fieldByName(kFlag).clear();
                    report.post();
                }
            }
            toProject(report, kojiId);
            // An exception from open comes before disableControls, so there may be nothing to
            // enable.
            if (tmp.controlsDisabled())
                tmp.enableControls();
            tmp.close();
        }
    } finish{report, tmp, kojiId};

    tmp.close();
    // An index left on the shared dataset by an earlier use would override the ORDER BY of the
    // query.
    tmp.setIndexFieldNames(QString());
    tmp.setCommandText(kWorkTypes);
    tmp.clearParams();
    tmp.setParam(u"KOJI_ID"_s, kojiId);
    tmp.open();
    tmp.disableControls();

    // The allocated share has a line of its own (empty when the project takes no share).
    if ((haifuFlg == costing::AllocationFlag || haifuFlg == u"期間"_s) && months.allocate) {
        const QString code = TDM_db_syukei::LastCode.left(4) + u"01"_s;
        tmp.append();
        tmp.fieldByName(u"KOSYU_ID"_s).setValue(TDM_db_syukei::AllocatedRowId);
        tmp.fieldByName(u"KOSYU_CD"_s).setValue(code);
        tmp.fieldByName(u"KOSYU_NAME"_s).setValue(u"配賦共通原価"_s);
        tmp.fieldByName(u"K_ID"_s).setValue(TDM_db_syukei::AllocatedRowId);
        tmp.fieldByName(u"K_CD"_s).setValue(code);
        // The queried rows have 0 here, so 1 sets this line apart from them.
        tmp.fieldByName(u"SORT_ID"_s).setValue(1);
        tmp.post();
    }

    // The months the run used: its single month, or from the project's first cost month on.
    int first = months.endKey;
    // With no first cost month, or one after the end month (May against April), the engine is not
    // called; the work-type rows are still added, with empty cost.
    bool anyCost = true;
    if (!months.singleMonth) {
        const std::optional<QDate> start = dm.COST_START(kojiId);
        anyCost = start.has_value();
        if (start)
            first = costing::monthKey(*start);
    }
    dm.GENKA_SQL_SET(u"工事台帳・工種別原価"_s);
    if (anyCost && first <= months.endKey) {
        // The share follows the result's own choice, whatever ran since.
        QScopedValueRollback<bool> haifu(dm.HAIFU_EXEC_FLG, months.allocate);
        dm.CDS_KOSYU_GENKA_SYUKEI(quint16(costing::yearOf(first)), quint16(costing::monthOf(first)),
                                  quint16(costing::yearOf(months.endKey)), quint16(costing::monthOf(months.endKey)),
                                  kojiId, haifuFlg, tmp);
    }

    // Declared after finish and therefore released before it, so the display is no longer held
    // here when finish runs.
    DisplaySuspender hold(report);
    int n = 0;
    for (tmp.first(); !tmp.eof(); tmp.next()) {
        ++n;
        report.append();
        // The full copy comes first, since the assignments below replace some of the copied
        // values.
        for (int i = 0; i < project.size(); ++i)
            report.fields()[size_t(i)]->setValue(project[i]);
        // The allocated line's 1 stays in CDS_TMP; in the report its row gets 0 like the project
        // row.
        report.fieldByName(u"SORT_ID"_s).setValue(0);
        report.fieldByName(kKojiId).setValue(kojiId);
        // A running number from 1, not the work type's own id: it only has to be positive for
        // removeRows and isProjectRow to recognise the row.
        report.fieldByName(kKosyuId).setValue(n);
        report.fieldByName(u"KOSYU_CD"_s).setValue(tmp.fieldByName(u"KOSYU_CD"_s).value());
        report.fieldByName(u"KOSYU_NAME"_s).setValue(tmp.fieldByName(u"KOSYU_NAME"_s).value());
        for (const char* c : kCost) {
            const QString name = QString::fromLatin1(c);
            const Field& from = tmp.fieldByName(name);
            Field& to = report.fieldByName(u"KOSYU_"_s + name);
            // A work type without cost stays empty instead of showing 0, and the value copied from
            // the project row is wiped.
            if (from.isNull())
                to.clear();
            else
                to.setValue(from.asMoney().toDouble());
        }
        report.post();
    }
    // Set only after the last post; an exception before this point makes finish remove the rows.
    finish.ok = true;
    return Breakdown::Opened;
}

}  // namespace periodrun
