// A purchase slip of many lines saved after one remark was changed: the save holds every line as it
// was read (another user's change to any of them refuses it), beside the bare statements a save by key
// alone would run (the changed line and the slip's header on every line). Run by hand:
// build/bin/bench_slip_save [lines]
#include <FixtureRows.h>
#include <PurchaseFixture.h>
#include <TestDb.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <sql/Query.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// The line ids of the slip follow on from this number: fillBlock writes 0000080001 onwards, and
// the bare update builds the same ids.
const QString kGroup = QStringLiteral("0000080000");

QString fillBlock(int lines, const fixture::PurchaseWorld& w)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
               "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, DENPYO_DATE, DENPYO_Y, DENPYO_M, NOHIN_DATE,"
               " KOJI_ID, KAMOKU_ID, SAIMOKU_ID, SU, TANI, TANKA, KINGAKU, TAX_ID, TAX_RITSU, TAX, KINGAKU_KOMI, NIPPO_FLG)"
               " VALUES (LPAD(80000 + :I, 10, '0'), '%2', '%3', '2024-04-30', 2024, 4, '2024-04-10', '%4', '410', '%5',"
               " 1, 'kg', 100, 100, '0000000001', 10, 10, 110, '0');"
               " I = I + 1; END END")
        .arg(lines)
        .arg(kGroup, w.vendorRound, w.project, w.item410);
}

// Sorts its own copy and takes the middle element: the fourth of seven, or the upper of the middle
// two for an even count. The list must not be empty.
qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

// Each run times the module's save of one changed remark, then a remark and a header update as
// plain statements over the same connection; the medians of both series are printed. A failed save
// ends the run with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The count must be at least 1, since the changed line is chosen by run % lines.
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    constexpr int kRuns = 7;

    TestDb db;
    if (!db.isValid())
        return 1;
    TDM_db_m dm;
    DM_db_m = &dm;
    dm.SQLC_DB.setParams(db.params());
    dm.SQLC_DB.connect();
    const fixture::PurchaseWorld w = fixture::buildPurchaseWorld(dm.SQLC_DB);
    // Comes after the fixture, whose vendor, project and item ids go into the lines.
    dm.SQLC_DB.executeImmediate(fillBlock(lines, w));
    TDM_db_lookup lookup;
    DM_db_lookup = &lookup;
    lookup.setConnection(&dm.SQLC_DB);
    lookup.Master_Open();
    TDM_db_shiire s(&dm.SQLC_DB);
    DM_db_shiire = &s;

    std::vector<qint64> saves, bare;
    for (int run = 0; run < kRuns; ++run) {
        s.SetDENPYO_GROUP_ID(kGroup);
        s.SetGYOSYA_ID(w.vendorRound);
        s.SetINPUT_S_DATE(QDate(2024, 4, 1));
        s.SetINPUT_E_DATE(QDate(2024, 4, 30));
        ClientDataSet& ds = *s.CDS_DENPYO;
        // Closed and opened again in each run, so that the lines are held as the previous run left
        // them, its bare updates included.
        ds.close();
        ds.setParam(QStringLiteral("DENPYO_GROUP_ID"), kGroup);
        ds.open();
        ds.first();
        // Moves the change on by one line in each run and starts again after the last: with 3
        // lines, run 4 changes the second.
        ds.moveBy(run % lines);
        s.SetCALC_FIELD_FLG(true);
        ds.edit();
        ds.fieldByName(QStringLiteral("DENPYO_BIKOU")).setValue(QStringLiteral("備考%1").arg(run));
        ds.post();
        s.SetCALC_FIELD_FLG(false);
        // Started after the edit is posted, so only DENPYO_COMMIT is timed.
        QElapsedTimer t;
        t.start();
        if (!s.DENPYO_COMMIT(2024, 4, QDate(2024, 4, 30), QStringLiteral("0"))) {
            out << "the save failed\n";
            return 1;
        }
        saves.push_back(t.elapsed());

        // The same changes as bare statements in one transaction.
        t.restart();
        auto tx = dm.SQLC_DB.startTransaction(0);
        sql::Query one(dm.SQLC_DB, QStringLiteral("UPDATE T_DENPYO SET DENPYO_BIKOU = :B WHERE DENPYO_ID = :ID"));
        one.setParam(QStringLiteral("B"), QStringLiteral("素%1").arg(run));
        // Padded with zeros to ten digits: with 300 lines, run 3 gives 0000080004.
        one.setParam(QStringLiteral("ID"), QStringLiteral("%1").arg(80001 + run % lines, 10, 10, QLatin1Char('0')));
        one.exec(tx.get());
        // Found by the slip's group id, so it writes each line of the slip and not only the
        // changed one.
        sql::Query header(dm.SQLC_DB, QStringLiteral("UPDATE T_DENPYO SET GYOSYA_ID = :G, DENPYO_DATE = '2024-04-30', DENPYO_Y = 2024,"
                                                     " DENPYO_M = 4, SHIMEGO_FLG = NULL WHERE DENPYO_GROUP_ID = :GR"));
        header.setParam(QStringLiteral("G"), w.vendorRound);
        header.setParam(QStringLiteral("GR"), kGroup);
        header.exec(tx.get());
        tx->commit();
        bare.push_back(t.elapsed());
    }
    const qint64 save = median(saves), plain = median(bare);
    out << "slip of " << lines << " lines, one remark changed, median of " << kRuns << " saves:\n";
    out << "  save, every line held as read: " << save << " ms\n";
    out << "  bare statements by key:        " << plain << " ms";
    // The timer counts whole milliseconds, so the median can be 0, and the ratio is then left out.
    if (plain > 0)
        out << "  (" << QString::number(double(save) / double(plain), 'f', 1) << "x)";
    out << "\n";
    DM_db_shiire = nullptr;
    DM_db_lookup = nullptr;
    DM_db_m = nullptr;
    return 0;
}
