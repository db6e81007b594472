// The three bulk maintenance runs against what they cannot beat: the postal-code update of a
// 124 000-line national file and the import of 100 000 customers against a bare prepared insert of
// the same rows, and the deletion of old data over 1 000 000 purchase lines against its bare DELETE
// and UPDATE statements. Prints both times of each. Run by hand: build/bin/bench_maintenance
#include <TestDb.h>
#include "ZipBench.h"
#include <controls/ProgressRun.h>
#include <data/DMdb_delete.h>
#include <data/DMdb_import.h>
#include <data/DMdb_m.h>
#include <data/RunProgress.h>
#include <data/ZipUpdate.h>
#include <platform/CsvReader.h>
#include <sql/Query.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared by the helpers and main. Messages written here end in Qt::endl, which flushes, so each
// line shows as soon as its run is over.
QTextStream out(stdout);


// The ratio is our time over the bare time: 1500 ms against 1000 ms prints 1.50, and below 1 means
// ours was faster. Both are divided as doubles, so a bare time of 0 ms prints inf instead of
// stopping the program.
void report(const char* what, qint64 ours, qint64 bare)
{
    out << what << ": " << ours << " ms, bare " << bare << " ms, ratio " << QString::number(double(ours) / double(bare), 'f', 2)
        << Qt::endl;
}

bool writeFile(const QString& path, const QString& text)
{
    // The file is opened without text mode, so the \r\n already in the text reaches the disk
    // unchanged on every platform. An existing file is overwritten. False comes back only when the
    // file cannot be opened.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QStringEncoder enc("windows-31j");
    f.write(enc.encode(text));
    return true;
}

// ---- postal codes

std::vector<ZipRow> zipRows(int n)
{
    // The three lists turn at different speeds: the prefecture changes with every row, the city
    // every 5 rows, the town every 25. Row 37 gets code 1000037, prefecture 2, city 37 / 5 % 5 = 2
    // and town 37 / 25 % 5 = 1 with 37 % 97 = 37 appended. The codes are unique and keep seven
    // digits as long as n stays within 9 000 000.
    static const char* prefs[] = {"北海道", "東京都", "大阪府", "福岡県", "沖縄県"};
    static const char* cities[] = {"札幌市中央区", "千代田区", "大阪市北区", "福岡市博多区", "那覇市"};
    static const char* towns[] = {"飯田橋", "一番町", "大通西（１～１９丁目）", "以下に掲載がない場合", "永田町"};
    std::vector<ZipRow> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        rows.push_back({u"%1"_s.arg(1000000 + i, 7, 10, QLatin1Char('0')), QString::fromUtf8(prefs[i % 5]), QString::fromUtf8(cities[(i / 5) % 5]),
                        QString::fromUtf8(towns[(i / 25) % 5]) + QString::number(i % 97)});
    return rows;
}

QString nationalFile(const std::vector<ZipRow>& rows)
{
    // Of the fields only the old code, the code and the three names vary; the old code is the
    // first three digits padded with two blanks. The five values go in with one arg call, so a
    // percent sign inside a name could not be taken for a placeholder. The reserve is an estimate
    // that saves regrowing and sets no limit.
    QString text;
    text.reserve(qsizetype(rows.size()) * 110);
    for (const ZipRow& r : rows)
        text += u"13101,\"%1  \",\"%2\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ｲｲﾀﾞﾊﾞｼ\",\"%3\",\"%4\",\"%5\",0,0,1,0,0,0\r\n"_s.arg(
            r.code.left(3), r.code, r.pref, r.city, r.town);
    return text;
}

// The rows as the dictionary stores them, so that the floor times the inserts alone.
std::vector<ZipRow> storedZipRows(std::vector<ZipRow> rows)
{
    // 1000037 becomes 100-0037. The rows came in by value, so the caller's list keeps the plain
    // seven digits that the file is written from.
    for (ZipRow& r : rows)
        r.code = r.code.left(3) + u'-' + r.code.mid(3);
    return rows;
}

qint64 ourZip(const TestDb& db, const QString& path)
{
    // The connection and the progress dialog are set up before the timer starts, so the time
    // covers ZipUpdate::run alone, with reading the file and reporting progress included.
    TDM_db_m dm;
    dm.SQLC_ZIP.setParams(db.params());
    dm.SQLC_ZIP.connect();
    ProgressRun progress(nullptr, u"データ更新中..."_s);
    QElapsedTimer t;
    t.start();
    const ZipUpdate::Result r = ZipUpdate::run(dm, path, &progress);
    const qint64 ms = t.elapsed();
    // The expected count has to match the number main passes to zipRows. A run that fails is
    // reported here, but its time is still returned and takes part in the best time, so look for
    // this message before believing a ratio.
    if (r.status != ZipUpdate::Result::Status::Done || r.rows != 124000)
        out << "postal-code update did not complete: " << int(r.status) << " " << r.detail << Qt::endl;
    return ms;
}

// ---- import

qint64 bareImport(const TestDb& db, int n)
{
    sql::Connection conn(db.params());
    conn.connect();
    TDM_db_import imp(&conn);
    sql::Query& ins = imp.SQLQ_CUST_INSERT;  // the statement the import runs, every column bound
    const QStringList names = ins.paramNames();
    std::vector<QVariantMap> rows;
    rows.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        // Every parameter starts out as an empty QVariant and the known columns are then
        // overwritten. Each row therefore sets the full list, and no value bound for the row
        // before can stay in the statement.
        QVariantMap r;
        for (const QString& name : names)
            r.insert(name, QVariant());
        r[u"CUST_ID"_s] = TDM_db_m::formatId(i);
        r[u"CUST_CD"_s] = u"C%1"_s.arg(i);
        r[u"CUST_NAME"_s] = r[u"CUST_NAME_S"_s] = u"株式会社テスト建設%1"_s.arg(i);
        r[u"CUST_NAME_KANA"_s] = u"てすとけんせつ%1"_s.arg(i);
        // Only the last four digits of the number are used, padded with zeros: customer 7 gets
        // 03-1234-0007 and customer 12345 gets 03-1234-2345, so numbers repeat after 10 000
        // customers.
        r[u"TEL"_s] = u"03-1234-%1"_s.arg(i % 10000, 4, 10, QLatin1Char('0'));
        r[u"SHIMEBI"_s] = u"末日"_s;
        r[u"TAX_HASU"_s] = u"四捨五入"_s;
        r[u"KAISHI_ZANDAKA"_s] = 1234567.0 + i;
        rows.push_back(r);
    }
    // The rows are complete before the clock starts, so the floor holds binding, executing and the
    // single commit at the end, but not the building of test data.
    QElapsedTimer t;
    t.start();
    auto tx = conn.startTransaction(112);
    for (const QVariantMap& r : rows) {
        for (auto it = r.begin(); it != r.end(); ++it)
            ins.setParam(it.key(), it.value());
        ins.exec(tx.get());
    }
    tx->commit();
    return t.elapsed();
}

qint64 ourImport(const TestDb& db, const QString& path)
{
    // The four import steps build on one another and must keep this order: open the file, check
    // it, match its columns, then import. All four are timed, so our side includes reading the CSV
    // while the bare side starts from rows in memory.
    sql::Connection conn(db.params());
    conn.connect();
    TDM_db_import imp(&conn);
    ProgressRun progress(nullptr, u"データ更新中..."_s);
    QElapsedTimer t;
    t.start();
    imp.FILE_OPEN(path);
    imp.CSV_CHK(true);
    imp.AUTO_MATTING(u"顧客"_s);
    const TDM_db_import::Result r = imp.IMPORT(u"顧客"_s, &progress);
    const qint64 ms = t.elapsed();
    if (r.status != TDM_db_import::Result::Status::Done)
        out << "import did not complete: " << int(r.status) << " " << r.reason << " " << r.lineMessage << Qt::endl;
    return ms;
}

QString customersFile(int n)
{
    // The balance has thousands separators and so must stand in quotes: customer 1 gets
    // "\1,234,568". The backslash is the byte that windows-31j fonts show as a yen sign. The first
    // arg fills all occurrences of %1 at once, the next two fill %2 and %3.
    QString text = u"CodeNo,顧客名,顧客名（ふりがな）,TEL,締め日,開始残高\r\n"_s;
    for (int i = 1; i <= n; ++i)
        text += u"c%1,株式会社テスト建設%1,てすとけんせつ%1,03-1234-%2,末日,\"\\%3\"\r\n"_s.arg(i)
                    .arg(i % 10000, 4, 10, QLatin1Char('0'))
                    .arg(QLocale(QLocale::English).toString(1234567 + i));
    return text;
}

// ---- deletion

void fillPurchases(sql::Connection& conn, int lines)
{
    // Filling is faster with the indexes off; they are built once afterwards.
    for (const QString& name : TDM_db_delete::purchaseIndexes())
        conn.executeImmediate(u"ALTER INDEX %1 INACTIVE"_s.arg(name));
    // 50 vendors, ten years of lines (one a day per vendor slot), a payment per vendor and month.
    conn.executeImmediate(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 50) DO BEGIN "
                          "INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG, KAISHI_ZANDAKA) VALUES (LPAD(:I + 100, 10, '0'), :I, '0', 1000); "
                          "I = I + 1; END END"_s);
    conn.executeImmediate(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D DATE; BEGIN WHILE (I <= %1) DO BEGIN "
                          "D = DATEADD(MOD(I, 3650) DAY TO DATE '2010-01-01'); "
                          "INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, DENPYO_DATE, DENPYO_Y, DENPYO_M, NOHIN_DATE, "
                          "KOJI_ID, KOSYU_ID, KAMOKU_ID, SAIMOKU_ID, SYUKEI_DATE, KINGAKU, TAX, KINGAKU_KOMI, NIPPO_FLG) VALUES ("
                          "LPAD(:I, 10, '0'), LPAD(:I / 5, 10, '0'), LPAD(MOD(:I, 50) + 101, 10, '0'), :D, EXTRACT(YEAR FROM :D), "
                          "EXTRACT(MONTH FROM :D), :D, IIF(MOD(:I, 20) = 0, '0000000002', LPAD(MOD(:I, 300) + 10, 10, '0')), "
                          "LPAD(MOD(:I, 900), 10, '0'), '410', LPAD(MOD(:I, 40), 10, '0'), :D, 1000, 100, 1100, "
                          "IIF(MOD(:I, 7) = 0, '1', IIF(MOD(:I, 31) = 0, '2', '0'))); "
                          "I = I + 1; END END"_s.arg(lines));
    // 6000 payments are 50 vendors times 120 months. I / 50 is a whole-number division, so 50 to
    // 99 all mean one month later, which Firebird shortens to 2010-02-28. Header and detail line
    // carry the same amount.
    conn.executeImmediate(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 6000) DO BEGIN "
                          "INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, KESSAI_KOMI) VALUES "
                          "(LPAD(:I, 10, '0'), LPAD(MOD(:I, 50) + 101, 10, '0'), DATEADD(:I / 50 MONTH TO DATE '2010-01-31'), 50000); "
                          "INSERT INTO T_KES_SYU (KES_GROUP_ID, KES_SYU_ID, KESSAI_KOMI) VALUES (LPAD(:I, 10, '0'), LPAD(:I, 10, '0'), 50000); "
                          "I = I + 1; END END"_s);
    // Activating rebuilds each index from the finished table. It has to happen before the database
    // is copied, or both deletions would run without these indexes.
    for (const QString& name : TDM_db_delete::purchaseIndexes())
        conn.executeImmediate(u"ALTER INDEX %1 ACTIVE"_s.arg(name));
}

qint64 bareDelete(const sql::ConnectionParams& p, const QDate& cut)
{
    sql::Connection conn(p);
    conn.connect();
    QElapsedTimer t;
    t.start();
    // One transaction covers the whole list of statements, which run in the order the list gives
    // them. Preparing each statement and the final commit are inside the measured time.
    auto tx = conn.startTransaction(40);
    for (const QString& s : TDM_db_delete::purchaseStatements()) {
        sql::Query q(conn, s);
        q.setParam(u"E_DATE"_s, cut);
        q.exec(tx.get());
    }
    tx->commit();
    return t.elapsed();
}

qint64 ourDelete(const sql::ConnectionParams& p, const QDate& cut)
{
    sql::Connection conn(p);
    conn.connect();
    TDM_db_delete del(&conn);
    ProgressRun progress(nullptr, u"データ更新中..."_s);
    QElapsedTimer t;
    t.start();
    const TDM_db_delete::Result r = del.DATA_DELETE({cut, true, false, false}, &progress);
    const qint64 ms = t.elapsed();
    if (r.status != TDM_db_delete::Result::Status::Done)
        out << "deletion did not complete: " << r.message << Qt::endl;
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    // The runs show the real progress dialog; without a display it is drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while QApplication is being constructed, so the environment
    // variable has to be set before this line.
    QApplication app(argc, argv);
    // The directory removes itself with its contents when main ends, generated CSV files included.
    QTemporaryDir dir;
    // Arguments choose the runs ("zip", "import", "delete"); none: all three.
    const QStringList chosen = app.arguments().mid(1);
    auto runs = [&](const char* name) { return chosen.isEmpty() || chosen.contains(QString::fromLatin1(name)); };
    // The machine is shared: each side runs three times, alternating, and the best time counts.
    const int rounds = 3;

    if (runs("zip")) {
        const std::vector<ZipRow> rows = zipRows(124000);
        const QString path = dir.filePath(u"KEN_ALL.CSV"_s);
        writeFile(path, nationalFile(rows));
        {
            // The file is already in memory when the timer starts, so only the calls of next() are
            // counted.
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            CsvReader reader(f.readAll());
            QElapsedTimer t;
            t.start();
            int n = 0;
            while (reader.next())
                ++n;
            out << "(reading the " << n << " lines alone: " << t.elapsed() << " ms)" << Qt::endl;
        }
        const std::vector<ZipRow> stored = storedZipRows(rows);
        // -1 stands for no time yet; the first round replaces it and later rounds keep the smaller
        // value.
        qint64 ours = -1, bare = -1;
        for (int i = 0; i < rounds; ++i) {
            TestDb a(TestDb::Kind::Zip), b(TestDb::Kind::Zip);
            if (!a.isValid() || !b.isValid()) {
                out << "no test database" << Qt::endl;
                return 1;
            }
            // Odd rounds run ours before the bare load, even rounds after it, so neither side
            // always profits from going second. In an even round o is only a filler and o2 takes
            // the real time.
            const qint64 o = i % 2 ? ourZip(b, path) : -1;
            const qint64 x = bareZipLoad(a, stored);
            const qint64 o2 = i % 2 ? o : ourZip(b, path);
            ours = ours < 0 ? o2 : std::min(ours, o2);
            bare = bare < 0 ? x : std::min(bare, x);
        }
        report("postal-code update, 124 000 lines", ours, bare);
    }
    if (runs("import")) {
        const QString path = dir.filePath(u"customers.csv"_s);
        writeFile(path, customersFile(100000));
        qint64 ours = -1, bare = -1;
        for (int i = 0; i < rounds; ++i) {
            TestDb a, b;
            const qint64 o = i % 2 ? ourImport(b, path) : -1;
            const qint64 x = bareImport(a, 100000);
            const qint64 o2 = i % 2 ? o : ourImport(b, path);
            ours = ours < 0 ? o2 : std::min(ours, o2);
            bare = bare < 0 ? x : std::min(bare, x);
        }
        report("import, 100 000 customers", ours, bare);
    }
    if (runs("delete")) {
        TestDb a;
        {
            // The block closes the connection before the database file is copied below.
            sql::Connection conn(a.params());
            conn.connect();
            QElapsedTimer t;
            t.start();
            fillPurchases(conn, 1000000);
            out << "(filled 1 000 000 purchase lines in " << t.elapsed() << " ms)" << Qt::endl;
        }
        // Days 0 to 1825 of the 3650-day cycle are on or before this date, 1826 of 3650.
        const QDate cut(2014, 12, 31);  // about half of the lines
        qint64 ours = -1, bare = -1;
        for (int i = 0; i < rounds; ++i) {
            sql::ConnectionParams pa = a.params(), pb = a.params();
            pa.database = dir.filePath(u"bare%1.fdb"_s.arg(i));
            pb.database = dir.filePath(u"ours%1.fdb"_s.arg(i));
            QFile::copy(a.path(), pa.database);
            QFile::copy(a.path(), pb.database);
            const qint64 o = i % 2 ? ourDelete(pb, cut) : -1;
            const qint64 x = bareDelete(pa, cut);
            const qint64 o2 = i % 2 ? o : ourDelete(pb, cut);
            ours = ours < 0 ? o2 : std::min(ours, o2);
            bare = bare < 0 ? x : std::min(bare, x);
            // A deletion uses up its data, so each round works on fresh copies. Removing them here
            // keeps no more than two copies on disk at once.
            QFile::remove(pa.database);
            QFile::remove(pb.database);
        }
        report("deletion of old data, 1 000 000 purchase lines", ours, bare);
    }
    return 0;
}
