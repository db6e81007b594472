// The sample company adds up everywhere (regression, issue 85): every list with a total row totals its
// rows, and the lists that a user reads side by side, or drills from one into the other, show the same
// figures. The same holds with rows of older or imported data added: purchase lines without kind or
// purchase month, a receipt with its allocation but no kind lines, a payment with its stored total but no
// kind lines; each is shown the same way in every list.
#include <TestDb.h>

#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_syukei.h>
#include <data/DMdb_uriage.h>
#include <data/DaityoData.h>
#include <data/Payables.h>
#include <data/PaymentLists.h>
#include <data/PeriodRuns.h>
#include <data/PurchaseLedger.h>
#include <data/ReceiptLists.h>
#include <data/ReceiptSchedule.h>
#include <data/SlipRules.h>
#include <dataset/ClientDataSet.h>
#include <dataset/Field.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using Figures = std::map<QString, Money>;  // key → amount

// Reads one amount of the current row. A column that is absent or null gives zero, so a list
// without a column compares equal to one that shows 0 there. A misspelled field name also ends up
// as 0 instead of an error, so check spellings when adding columns.
Money money(const ClientDataSet& ds, const QString& field)
{
    const Field* f = ds.field(field);
    return f && !f->isNull() ? f->asMoney() : Money::zero();
}

// Decides which columns totalsOf() adds up when the caller names none: Money or Double columns,
// without aggregate fields and without names containing RITSU. Integer columns such as SORT_ID
// drop out through the type test.
bool amountField(const Field& f)
{
    return f.kind() != FieldKind::Aggregate && (f.type() == FieldType::Money || f.type() == FieldType::Double) &&
           !f.name().contains(u"RITSU"_s);
}

// The mismatches of the figures that two lists give for the same keys (missing keys count as 0).
QStringList differences(const QString& what, const Figures& a, const Figures& b)
{
    QStringList out;
    // The union of both key sets, so a key that stands on one side alone is still compared. The
    // map keeps the keys sorted, which gives the messages a stable order; the bool carries no
    // meaning.
    std::map<QString, bool> keys;
    for (const auto& [k, v] : a)
        keys[k] = true;
    for (const auto& [k, v] : b)
        keys[k] = true;
    for (const auto& [k, unused] : keys) {
        const auto x = a.find(k), y = b.find(k);
        // A missing key and a null amount both become zero before the comparison. With a = {A:
        // 100} and b = {A: 100, B: 5}, A passes and B is reported as "0 / 5"; with B = 0 nothing
        // would be reported.
        const Money l = x == a.end() ? Money::zero() : x->second.orZero(), r = y == b.end() ? Money::zero() : y->second.orZero();
        if (l != r)
            out << u"%1 %2: %3 / %4"_s.arg(what, k, l.toGroupedString(0), r.toGroupedString(0));
    }
    return out;
}

// Each amount column of the total rows equals the sum of the rows it totals.
QStringList totalsOf(const QString& list, ClientDataSet& ds, const std::function<bool(const ClientDataSet&)>& isTotal,
                     const std::function<bool(const ClientDataSet&)>& counted, const QStringList& fields = {})
{
    QStringList out;
    // A data set that was not opened is a mismatch of its own; without this the loop below would
    // have nothing meaningful to compare.
    if (!ds.isActive())
        return {list + u": not open"_s};
    // An empty field list means every amount column of the data set. Callers pass explicit names
    // where some amount columns are not meant to be compared.
    QStringList names = fields;
    if (names.isEmpty())
        for (const Field* f : ds.fields())
            if (amountField(*f))
                names << f->name();
    Figures sums, totals;
    int totalRows = 0;
    // Sums and totals are collected separately and compared after the loop, so the total row may
    // stand before, between or after the rows it totals.
    for (ds.first(); !ds.eof(); ds.next()) {
        if (isTotal(ds)) {
            ++totalRows;
            // Assigned, not added: with several total rows the last one wins, and the count below
            // reports the surplus.
            for (const QString& n : names)
                totals[n] = money(ds, n);
        } else if (counted(ds)) {
            // Rows that are neither total nor counted are passed over, so subtotal or detail rows
            // don't enter the sum twice. orZero() lets a column's first addition start from zero.
            for (const QString& n : names)
                sums[n] = sums[n].orZero() + money(ds, n);
        }
    }
    // Exactly one total row is required. With none, this message appears and, as the totals stay
    // empty, each column with a non-zero sum is reported against 0 as well. A list without any row
    // fails here too.
    if (totalRows != 1)
        out << u"%1: %2 total rows"_s.arg(list).arg(totalRows);
    return out + differences(list, totals, sums);
}

// Start of the range for the sales lists. The end moves through kMonthEnds while this start stays,
// so the last range, up to 30 April 2015, covers thirteen months and crosses into the next April.
const QDate kFiscalStart(2014, 4, 1);
// Last days of four consecutive months. The checks derive the first day from the same year and
// month, so an entry has to be a real month end or the period would be cut short.
const QList<QDate> kMonthEnds{QDate(2015, 1, 31), QDate(2015, 2, 28), QDate(2015, 3, 31), QDate(2015, 4, 30)};

}  // namespace

// Runs every check as a data row of figuresAgree(), once on the sample data and once with the
// older rows added. The data modules are built in init() and taken down in cleanup() around each
// row, so rows inserted or slips opened by one check work on modules that no other check has used.
class tst_SampleFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Owns the connection. The other modules are given a pointer to its SQLC_DB, so it has to be
    // created before them and destroyed after them.
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<TDM_db_shiire> shiire;
    std::unique_ptr<TDM_db_uriage> uriage;
    std::unique_ptr<TDM_db_syukei> syukei;

    sql::Connection& conn() { return dm->SQLC_DB; }

    // Runs one statement in a transaction of its own and commits it at once, so the lists loaded
    // afterwards can read the row. Several calls are not atomic together: the rows of earlier
    // calls stay if a later one fails.
    void exec(const QString& text)
    {
        auto tx = conn().startTransaction(99);
        sql::Query q(conn(), text);
        q.exec(tx.get());
        tx->commit();
    }

    // Rows an older version or an import left: 山辺木材's March lines without kind and purchase month, a
    // receipt of 北川町 with its allocation but no kind lines, a payment of 柏葉鉄筋 with its total and a
    // discount line but no kind line.
    void addLegacyRows()
    {
        // Leaves out the kind column and DENPYO_Y / DENPYO_M altogether. The amounts are
        // consistent in themselves: 120 × 2600 = 312000, plus 24960 tax = 336960. Keep that when
        // changing them, as the lists may read either the net or the tax-included column.
        exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, DENPYO_DATE, NOHIN_DATE, KOJI_ID, KAMOKU_ID, "
             "HOJO_KAMOKU_ID, SAIMOKU_ID, SU, TANI, TANKA, KINGAKU, TAX, KINGAKU_KOMI, SYUKEI_DATE) VALUES ('0000080001', "
             "'0000080001', '0000000003', '2015-03-05', '2015-03-05', '0000000005', '410', '0000000003', '0000000009', "
             "120, '本', 2600, 312000, 24960, 336960, '2015-03-31')"_s);
        // A second variant: the purchase month is written as an explicit NULL, there is no
        // quantity or unit price, and the slip date (31 March) differs from the delivery date (6
        // March). 92500 + 9250 = 101750.
        exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, DENPYO_DATE, DENPYO_Y, DENPYO_M, NOHIN_DATE, "
             "KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID, KINGAKU, TAX, KINGAKU_KOMI, SYUKEI_DATE, NIPPO_FLG) VALUES "
             "('0000080002', '0000080002', '0000000003', '2015-03-31', NULL, NULL, '2015-03-06', '0000000005', '410', "
             "'0000000003', '0000000008', 92500, 9250, 101750, '2015-03-31', '0')"_s);
        // The receipt's header; its N_GROUP_ID ties it to the allocation inserted next.
        exec(u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID, NYUKIN_DATE, NYUKIN, TAX, NYUKIN_KOMI) "
             "VALUES ('0000080101', '0000000003', '2015-03-25', 1000000, 80000, 1080000)"_s);
        // Allocates the whole 1080000 of the header to one project, so a list that adds
        // allocations and one that reads the header have the same figure to show.
        exec(u"INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, N_KUBUN_ID, KOJI_ID, K_ID, NYUKIN, TAX, NYUKIN_KOMI) "
             "VALUES ('0000080101', '0000080102', '0000000002', '0000000005', '0000000004', 1000000, 80000, 1080000)"_s);
        // The payment's stored total, 5000 + 400 = 5400, kept in the header alone except for the
        // discount line below.
        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, KESSAI, TAX, KESSAI_KOMI) "
             "VALUES ('0000080201', '0000000005', '2015-03-20', 5000, 400, 5400)"_s);
        // The discount equals the header's full 5400, so the payment consists of the discount
        // entirely. A list that counted both the header total and the discount would show 10800.
        exec(u"INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID, KESSAI, TAX, "
             "KESSAI_KOMI, SYUKEI_DATE) VALUES ('0000080201', '80202', '0000000005', '420', '0000000006', 5000, 400, 5400, "
             "'2015-03-31')"_s);
    }

    // Reads id and name pairs of a kind table, ordered by code and then by id so that equal codes
    // keep a fixed order. Table and column names are pasted into the SQL text, so pass literals as
    // the two callers below do.
    QList<std::pair<QString, QString>> kinds(const QString& table, const QString& id, const QString& cd, const QString& name)
    {
        QList<std::pair<QString, QString>> out;
        sql::Query q(conn(), u"SELECT %1, %3 FROM %4 ORDER BY %2, %1"_s.arg(id, cd, name, table));
        q.open();
        while (q.next())
            out << std::pair{q.value(0).toString(), q.value(1).toString()};
        return out;
    }
    QList<std::pair<QString, QString>> paymentKinds()
    {
        return kinds(u"T_KESSAI_KUBUN"_s, u"KES_KUBUN_ID"_s, u"KES_KUBUN_CD"_s, u"KES_KUBUN"_s);
    }
    QList<std::pair<QString, QString>> receiptKinds()
    {
        return kinds(u"T_NYUKIN_KUBUN"_s, u"N_KUBUN_ID"_s, u"N_KUBUN_CD"_s, u"N_KUBUN"_s);
    }
    // Ids of the rows in T_GYOSYA with SYAIN_FLG '0', in id order; the payment slip check runs
    // through them for each month.
    QStringList vendors()
    {
        QStringList out;
        sql::Query q(conn(), u"SELECT GYOSYA_ID FROM T_GYOSYA WHERE SYAIN_FLG = '0' AND GYOSYA_ID <> '0000000000' ORDER BY 1"_s);
        q.open();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // The purchase ledger of a vendor over a period: carried in, purchases, payments and the balance.
    Figures ledger(const QString& vendor, const QDate& from, const QDate& to)
    {
        // The returned data set belongs to this function and is gone at its end, so the figures
        // are copied out into the map.
        const std::unique_ptr<ClientDataSet> ds = shiire->SHIIRETYO_COPY(vendor, from, to, ledger::kByDate);
        // All parts exist from the start, so a vendor without movements gives zeros and the
        // balance below can be formed. The digits in the keys fix the order of the messages;
        // callers must use the same spellings, as an unmatched key counts as 0.
        Figures f{{u"1 繰越"_s, Money::zero()}, {u"2 仕入"_s, Money::zero()}, {u"3 支払"_s, Money::zero()}};
        for (ds->first(); !ds->eof(); ds->next()) {
            const int sort = ds->fieldByName(u"SORT_ID"_s).asInt();
            // SORT_ID tells the rows apart: -1 is the carry-over, whose balance is taken over as
            // it stands, 2 a purchase and 3 a payment, which are added up. Rows with another
            // SORT_ID are ignored.
            if (sort == -1)
                f[u"1 繰越"_s] = money(*ds, u"ZANDAKA"_s);
            else if (sort == 2)
                f[u"2 仕入"_s] = f[u"2 仕入"_s] + money(*ds, u"KINGAKU"_s);
            else if (sort == 3)
                f[u"3 支払"_s] = f[u"3 支払"_s] + money(*ds, u"KESSAI"_s);
        }
        // Computed from the parts instead of read from the ledger's last row: a carry-over of 100,
        // purchases of 50 and payments of 30 give 120.
        f[u"4 残高"_s] = f[u"1 繰越"_s] + f[u"2 仕入"_s] - f[u"3 支払"_s];
        return f;
    }

    // The sales ledger of a customer over a period: its closing balance.
    Money salesBalance(const QString& cust, const QDate& from, const QDate& to)
    {
        // Recalculates the module's shared CDS_URIAGETYO, replacing what an earlier call left
        // there. The closing balance is the running balance on the last row.
        uriage->URIAGETYO_CALC(cust, false, from.startOfDay(), to.startOfDay());
        ClientDataSet& ds = *uriage->CDS_URIAGETYO;
        ds.last();
        return money(ds, u"ZANDAKA"_s);
    }

    // Conditions that select fiscal year 2014 in the reports on completed projects. The year's
    // bounds come from the module's FISCAL_YEAR(), not from kFiscalStart, so these reports and the
    // yearly table follow the same definition of a year.
    periodrun::KanseiConditions fiscalYear2014()
    {
        periodrun::NendoConditions n;
        n.fromYear = n.toYear = 2014;
        const periodrun::Period fy = syukei->FISCAL_YEAR();
        return periodrun::kanseiForFiscalYear({}, n, 2014, fy.from, fy.to);
    }

    // The totals row of a period report (税込合計 carries the tax-included sums).
    static bool periodTotal(const ClientDataSet& ds) { return ds.fieldByName(u"SORT_ID"_s).asInt() == 4; }
    // The rows that the totals row must add up to: SORT_ID 0 and 1 without a work type. Rows with
    // a non-zero KOJI_KOSYU_ID are left out of the sum.
    static bool periodRow(const ClientDataSet& ds)
    {
        const Field* workType = ds.field(u"KOJI_KOSYU_ID"_s);  // the customer report has no work-type rows
        return ds.fieldByName(u"SORT_ID"_s).asInt() <= 1 && (!workType || workType->asInt() == 0);
    }
    // Reads the columns from the data set as it is now, so call it after the report has run. If it
    // found none, totalsOf() would take the empty list as "every amount column".
    static QStringList grossColumns(const ClientDataSet& ds)
    {
        QStringList out;
        for (const Field* f : ds.fields())
            if (amountField(*f) && f->name().endsWith(u"_KOMI"_s))
                out << f->name();
        return out;
    }

    // Per project: contracts, invoices, receipts and cost per account of a period report's rows.
    static std::map<QString, Figures> projectFigures(ClientDataSet& ds)
    {
        // Takes project rows alone: SORT_ID 0 and no work type, narrower than periodRow(), which
        // admits SORT_ID 1 as well. The result is a copy that no longer depends on the data set.
        std::map<QString, Figures> out;
        for (ds.first(); !ds.eof(); ds.next()) {
            if (ds.fieldByName(u"SORT_ID"_s).asInt() != 0 || ds.fieldByName(u"KOJI_KOSYU_ID"_s).asInt() != 0)
                continue;
            Figures& f = out[ds.fieldByName(u"KOJI_ID"_s).asString()];
            // These names must match those of daityoFigures(). A name present on one side only
            // would be compared with 0 and reported for every project where it isn't zero.
            for (const QString& n : {u"KEIYAKU_KOMI"_s, u"SEIKYU_KOMI"_s, u"NYUKIN_KOMI"_s, u"NEBIKI_KOMI"_s, u"G410"_s,
                                     u"G420"_s, u"G430"_s, u"G450"_s, u"GENKA_KOMI"_s})
                f[n] = money(ds, n);
        }
        return out;
    }
    // The same figures of the project's construction ledger.
    Figures daityoFigures(const QString& kojiId, bool cumulative, int y, int m)
    {
        // The ledger data is reached through the same syukei module that holds the period reports.
        // run() refills it, so the figures are read straight afterwards and copied.
        TDaityoData& d = TDaityoData::of(*syukei);
        daityo::Conditions c;
        c.kojiId = kojiId;
        c.cumulative = cumulative;
        c.endYear = y;
        c.endMonth = m;
        d.run(c);
        Figures f;
        for (const QString& n : {u"KEIYAKU_KOMI"_s, u"SEIKYU_KOMI"_s, u"NYUKIN_KOMI"_s, u"NEBIKI_KOMI"_s, u"GENKA_KOMI"_s})
            f[n] = money(*d.CDS_DAITYO, n);
        ClientDataSet& types = *d.CDS_KOSYU_GENKA;
        // The cost per account is taken from the row with KOSYU_ID 9999999997. Without that row
        // the four accounts stay out of the map and count as 0, so a mismatch shows up if the
        // report has cost there.
        if (types.locate(u"KOSYU_ID"_s, {u"9999999997"_s}))
            for (const QString& n : {u"G410"_s, u"G420"_s, u"G430"_s, u"G450"_s})
                f[n] = money(types, n);
        return f;
    }

private slots:
    // Qt Test calls this before every data row. The order matters: connect first, then open the
    // lookup tables on that connection, then create the modules that take a pointer to it.
    void init()
    {
        db = std::make_unique<TestDb>(TestDb::Kind::Sample);
        if (!db->isValid())
            QSKIP("no sample database");
        dm = std::make_unique<TDM_db_m>();
        // The global pointers refer to the objects owned here, so module code that goes through
        // the globals works on this test's connection.
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        QVERIFY_DB(dm->SQLC_DB.connect());
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        QVERIFY(lookup->Master_Open());
        shiire = std::make_unique<TDM_db_shiire>(&dm->SQLC_DB);
        DM_db_shiire = shiire.get();
        uriage = std::make_unique<TDM_db_uriage>(&dm->SQLC_DB);
        DM_db_uriage = uriage.get();
        syukei = std::make_unique<TDM_db_syukei>(&dm->SQLC_DB);
        DM_db_syukei = syukei.get();
    }
    // Clears the globals before the objects go, so none of them points to a destroyed module. The
    // modules are then released in reverse order of creation: the connection's owner after its
    // users, and the database last.
    void cleanup()
    {
        DM_db_syukei = nullptr;
        DM_db_uriage = nullptr;
        DM_db_shiire = nullptr;
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        syukei.reset();
        uriage.reset();
        shiire.reset();
        lookup.reset();
        dm.reset();
        db.reset();
    }

    // Each name is both the row's label and the key that run() compares, so a change here needs
    // the same change there. Sixteen checks, each without and with the older rows, give 32 data
    // rows.
    void figuresAgree_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("legacy");
        const QStringList checks{u"支払 total row"_s,
                                 u"入金 total row"_s,
                                 u"未払金一覧表 total row"_s,
                                 u"支払予定表 total row"_s,
                                 u"売掛金一覧表 total row"_s,
                                 u"工事別未収入金一覧表 total row"_s,
                                 u"入金予定表 total row"_s,
                                 u"period reports' total rows"_s,
                                 u"年度別集計表 total row"_s,
                                 u"未払金一覧表 = 仕入帳"_s,
                                 u"payment slip = 仕入帳"_s,
                                 u"売掛金一覧表 = 工事別未収入金一覧表 = 売上帳"_s,
                                 u"工事別入金表 = 区分別入金表"_s,
                                 u"区分別支払表 = 支払"_s,
                                 u"年度別 = 完成 = 顧客別"_s,
                                 u"period reports = 工事台帳"_s};
        for (const bool legacy : {false, true})
            for (const QString& c : checks)
                QTest::newRow(qPrintable(c + (legacy ? u" (older rows)"_s : QString()))) << c << legacy;
    }
    void figuresAgree()
    {
        QFETCH(QString, check);
        QFETCH(bool, legacy);
        // The older rows go in before run() loads any list, so both sides of a comparison read the
        // same data.
        if (legacy)
            QVERIFY_DB(addLegacyRows());
        QStringList wrong;
        QVERIFY_DB(wrong = run(check));
        // Shows at most the first 20 mismatches; one wrong figure can repeat over many keys and
        // months.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(u'\n')));
    }

private:
    // Performs one check and returns its mismatches; an empty list means success. The lists are
    // loaded anew in each branch, as they share the modules' data sets.
    QStringList run(const QString& check)
    {
        // In most lists SORT_ID 1 marks the total row and SORT_ID 0 the rows it totals. The period
        // reports differ and use periodTotal() and periodRow().
        auto sortOne = [](const ClientDataSet& ds) { return ds.fieldByName(u"SORT_ID"_s).asInt() == 1; };
        auto sortZero = [](const ClientDataSet& ds) { return ds.fieldByName(u"SORT_ID"_s).asInt() == 0; };
        QStringList out;
        if (check == u"支払 total row") {
            PaymentLists::slipList(*shiire, {}, paymentKinds());
            return totalsOf(check, *shiire->CDS_Q_KESSAI, sortOne, sortZero);
        }
        if (check == u"入金 total row") {
            QStringList ids;
            for (const auto& k : receiptKinds())
                ids << k.first;
            ReceiptLists::loadNyukin(*uriage, {}, ids);
            return totalsOf(check, *ReceiptLists::nyukinDataSet(*uriage), sortOne, sortZero);
        }
        if (check == u"未払金一覧表 total row") {
            for (const QDate& end : kMonthEnds) {
                // The period is the full calendar month, for example 1 to 28 February 2015, with
                // an empty condition so that no vendor is filtered out by it.
                payables::UnpaidConditions c{QDate(end.year(), end.month(), 1), end, Condition{}, false};
                shiire->MIHARAI_ICHIRAN_EXECSQL(c, paymentKinds());
                out += totalsOf(check, *shiire->CDS_MIHARAI_ICHIRAN, sortOne, sortZero);
            }
            return out;
        }
        if (check == u"支払予定表 total row") {
            for (const QDate& end : kMonthEnds) {
                payables::ScheduleConditions c{QDate(end.year(), end.month(), 1), end, Condition{}, false};
                shiire->KESSAI_YOTEI_EXECSQL(c);
                // Compares the named columns alone; other amount columns of this list are not part
                // of the check.
                out += totalsOf(check, *shiire->CDS_KESSAI_YOTEI, sortOne, sortZero,
                                {u"SEIKYU"_s, u"KURIKOSHI"_s, u"KESSAI"_s, u"SYOKEI"_s, u"TEGATA"_s, u"GOKEI"_s});
            }
            return out;
        }
        if (check == u"売掛金一覧表 total row") {
            std::vector<std::pair<QString, QString>> k;
            // The same pairs copied into a std::vector, the container handed to
            // URIKAKE_ICHIRAN_CALC.
            for (const auto& p : receiptKinds())
                k.push_back(p);
            for (const QDate& end : kMonthEnds) {
                uriage->URIKAKE_ICHIRAN_CALC(kFiscalStart, end, k, false);
                out += totalsOf(check, *uriage->CDS_URIKAKE_ICHIRAN, sortOne, sortZero);
            }
            return out;
        }
        if (check == u"工事別未収入金一覧表 total row") {
            for (const QDate& end : kMonthEnds) {
                yotei::BalanceConditions c;
                c.asOf = end;
                c.requireCustomer = true;
                uriage->MISYU_CALC(c);
                out += totalsOf(check, *uriage->CDS_MISYU, sortOne, sortZero,
                                {u"K_MONEY_KOMI"_s, u"S_GOKEI"_s, u"NYUKIN_KOMI"_s, u"MISEIKYU"_s, u"MINYU"_s});
            }
            return out;
        }
        if (check == u"入金予定表 total row") {
            for (const QDate& end : kMonthEnds) {
                uriage->NYUKIN_YOTEI_CALC(QDate(end.year(), end.month(), 1), end, false);
                out += totalsOf(check, *uriage->CDS_NYUKIN_YOTEI, sortOne, sortZero,
                                {u"SEIKYU"_s, u"KURIKOSHI"_s, u"NYUKIN"_s, u"SYOKEI"_s, u"TEGATA"_s, u"GOKEI"_s});
            }
            return out;
        }
        if (check == u"period reports' total rows") {
            // The totals have to hold with cost allocation switched on and off, so all three
            // reports run in both settings.
            for (const bool allocate : {true, false}) {
                periodrun::MiseiConditions m;
                m.year = 2015;
                m.month = 3;
                m.allocate = allocate;
                syukei->MISEI_EXEC(m);
                out += totalsOf(u"未成工事集計表"_s, *syukei->CDS_MISEI, periodTotal, periodRow, grossColumns(*syukei->CDS_MISEI));
                periodrun::KanseiConditions k = fiscalYear2014();
                k.allocate = allocate;
                syukei->KANSEI_EXEC(k);
                out += totalsOf(u"完成工事集計表"_s, *syukei->CDS_KANSEI, periodTotal, periodRow, grossColumns(*syukei->CDS_KANSEI));
                // Uses the same conditions as the report before it, so both cover the same year
                // with the same allocation setting.
                syukei->CUST_KOSEI_EXEC(k);
                out += totalsOf(u"顧客別集計表"_s, *syukei->CDS_CUST_KOSEI, periodTotal, periodRow,
                                grossColumns(*syukei->CDS_CUST_KOSEI));
            }
            return out;
        }
        if (check == u"年度別集計表 total row") {
            periodrun::NendoConditions n;
            // Three years, so that the total row has more than a single year to add up.
            n.fromYear = 2013;
            n.toYear = 2015;
            syukei->NENDO_EXEC(n);
            return totalsOf(check, *syukei->CDS_NENDO, periodTotal, sortZero, grossColumns(*syukei->CDS_NENDO));
        }
        if (check == u"未払金一覧表 = 仕入帳") {
            for (const QDate& end : kMonthEnds) {
                const QDate from(end.year(), end.month(), 1);
                payables::UnpaidConditions c{from, end, Condition{}, false};
                shiire->MIHARAI_ICHIRAN_EXECSQL(c, paymentKinds());
                ClientDataSet& ds = *shiire->CDS_MIHARAI_ICHIRAN;
                for (ds.first(); !ds.eof(); ds.next()) {
                    // Skips the total row, which has no vendor ledger to compare with.
                    if (ds.fieldByName(u"SORT_ID"_s).asInt() != 0)
                        continue;
                    const QString vendor = ds.fieldByName(u"GYOSYA_ID"_s).asString();
                    // The balance is the one the list itself shows, while ledger() derives it from
                    // the three parts. So this also tests that the list's balance follows from its
                    // own carry-over, purchases and payments.
                    const Figures list{{u"1 繰越"_s, money(ds, u"KURIKOSHI"_s)}, {u"2 仕入"_s, money(ds, u"SEIKYU"_s)},
                                       {u"3 支払"_s, money(ds, u"KESSAI"_s)}, {u"4 残高"_s, money(ds, u"ZANDAKA"_s)}};
                    out += differences(vendor + from.toString(u" yyyy/MM"_s), list, ledger(vendor, from, end));
                }
            }
            return out;
        }
        if (check == u"payment slip = 仕入帳") {
            // A new payment slip of each vendor and month: what is owed at the month's closing date is
            // the ledger's balance over the closing period, and so is the carry-over from before
            // wherever no payment falls inside the period (the slip takes those off its carry-over).
            const QString slipId = shiire->INSERT_T_KES_MIDASHI();
            // One slip serves for all vendors and months. KESSAI_OPEN() opens it again for each
            // combination before the vendor and month are set.
            for (const QString& vendor : vendors()) {
                const QString day = lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {vendor}, u"SHIMEBI"_s).toString();
                for (const QDate& end : kMonthEnds) {
                    shiire->KESSAI_OPEN(slipId);
                    ClientDataSet& h = *shiire->CDS_KES_MIDASHI;
                    h.edit();
                    h.fieldByName(u"GYOSYA_ID"_s).setValue(vendor);
                    h.fieldByName(u"DENPYO_Y"_s).setValue(end.year());
                    h.fieldByName(u"DENPYO_M"_s).setValue(end.month());
                    h.post();
                    // Runs after post(), so that the vendor and month just set are in the header.
                    // The amounts compared below are read from that header afterwards.
                    shiire->CALC_SHIIRE_KOMI();
                    // A vendor without a closing day is treated as closing at month end. The
                    // period then comes from the closing day, so it need not be the calendar
                    // month.
                    const QString d = day.isEmpty() ? slip::MonthEnd.toString() : day;
                    const QDate from = slip::CALC_START_DATE(end.year(), end.month(), d);
                    const QDate closing = slip::CALC_END_DATE(end.year(), end.month(), d);
                    const Figures l = ledger(vendor, from, closing);
                    const QString key = vendor + end.toString(u" yyyy/MM"_s);
                    out += differences(key, {{u"未払合計"_s, money(h, u"MIHARAI_KOMI"_s)}}, {{u"未払合計"_s, l.at(u"4 残高"_s)}});
                    // The carry-over is compared only if slip and ledger also agree on the
                    // period's purchases. Otherwise the same debt may be split differently: 100
                    // carried over + 50 bought and 120 + 30 both make 150 owed, which the
                    // comparison above already accepts.
                    if (l.at(u"3 支払"_s) == Money::zero() && money(h, u"SHIIRE_KOMI"_s) == l.at(u"2 仕入"_s))
                        out += differences(key, {{u"前月繰越"_s, money(h, u"KURIKOSHI_KOMI"_s)}}, {{u"前月繰越"_s, l.at(u"1 繰越"_s)}});
                }
            }
            return out;
        }
        if (check == u"売掛金一覧表 = 工事別未収入金一覧表 = 売上帳") {
            std::vector<std::pair<QString, QString>> k;
            for (const auto& p : receiptKinds())
                k.push_back(p);
            for (const QDate& end : kMonthEnds) {
                uriage->URIKAKE_ICHIRAN_CALC(kFiscalStart, end, k, false);
                Figures list, contracts, ledgers;
                ClientDataSet& ds = *uriage->CDS_URIKAKE_ICHIRAN;
                for (ds.first(); !ds.eof(); ds.next())
                    if (ds.fieldByName(u"SORT_ID"_s).asInt() == 0) {
                        const QString cust = ds.fieldByName(u"CUST_ID"_s).asString();
                        list[cust] = money(ds, u"ZANDAKA"_s);
                        // The opening balance belongs to no project, so it is the starting value
                        // to which the unpaid amounts per project are added. An opening balance of
                        // 300 with projects owing 200 and 50 must give the list's balance of 550.
                        contracts[cust] = money(ds, u"KAISHI_ZANDAKA"_s);
                    }
                // Asks for the sales ledger of the customers in the list; customers missing there
                // are not looked up.
                for (const auto& [cust, balance] : list)
                    ledgers[cust] = salesBalance(cust, kFiscalStart, end);
                yotei::BalanceConditions c;
                c.asOf = end;
                c.keepSettled = true;
                // A customer who has open projects but no row in the list gets an entry here, and
                // differences() reports it against 0 unless the amount is zero.
                for (const yotei::Balance& b : uriage->BALANCE_FIGURES(c))
                    contracts[b.custId] = contracts[b.custId].orZero() + b.minyu().orZero();
                out += differences(u"工事別未収入金"_s + end.toString(u" yyyy/MM"_s), list, contracts);
                out += differences(u"売上帳"_s + end.toString(u" yyyy/MM"_s), list, ledgers);
            }
            return out;
        }
        if (check == u"工事別入金表 = 区分別入金表") {
            // Runs a list's statement with its parameters and adds the tax-included amounts per
            // receipt. The two lists split a receipt differently, by project and by kind, so their
            // rows can't be compared singly but their sums per N_GROUP_ID can.
            auto perReceipt = [this](const ListStatement& s) {
                Figures f;
                sql::Query q(conn(), s.text);
                for (auto it = s.params.begin(); it != s.params.end(); ++it)
                    q.setParam(it.key(), it.value());
                q.open();
                while (q.next()) {
                    Money& m = f[q.value(u"N_GROUP_ID"_s).toString()];
                    m = m.orZero() + (q.value(u"NYUKIN_KOMI"_s).isNull() ? Money::zero() : Money(q.value(u"NYUKIN_KOMI"_s).toDouble()));
                }
                return f;
            };
            // For the older receipt, which has no kind lines, both sides have to come to the
            // allocated 1080000.
            return differences(check, perReceipt(ReceiptLists::kojiStatement({})), perReceipt(ReceiptLists::syuStatement({})));
        }
        if (check == u"区分別支払表 = 支払") {
            Figures lines, slips;
            const ListStatement s = PaymentLists::byKind({});
            sql::Query q(conn(), s.text);
            q.open();
            while (q.next()) {
                // Adds the lines of a payment by its group id, since a payment can have several. A
                // null amount counts as zero.
                Money& m = lines[q.value(u"KES_GROUP_ID"_s).toString()];
                m = m.orZero() + (q.value(u"KESSAI_KOMI"_s).isNull() ? Money::zero() : Money(q.value(u"KESSAI_KOMI"_s).toDouble()));
            }
            PaymentLists::slipList(*shiire, {}, paymentKinds());
            ClientDataSet& ds = *shiire->CDS_Q_KESSAI;
            // The slip list has the tax-included total on the slip's row, so it is assigned, not
            // added up. The older payment has to show 5400 here and in the sum of its lines.
            for (ds.first(); !ds.eof(); ds.next())
                if (ds.fieldByName(u"SORT_ID"_s).asInt() == 0)
                    slips[ds.fieldByName(u"KES_GROUP_ID"_s).asString()] = money(ds, u"KESSAI_KOMI"_s);
            return differences(check, lines, slips);
        }
        if (check == u"年度別 = 完成 = 顧客別") {
            const QStringList fields{u"KEIYAKU_KOMI"_s, u"SEIKYU_KOMI"_s, u"NYUKIN_KOMI"_s, u"NEBIKI_KOMI"_s, u"GENKA_KOMI"_s,
                                     u"RIEKI_KOMI"_s};
            // Reads the row on which the data set stands, so locate() the wanted row first.
            auto row = [&fields](ClientDataSet& ds) {
                Figures f;
                for (const QString& n : fields)
                    f[n] = money(ds, n);
                return f;
            };
            periodrun::NendoConditions n;
            n.fromYear = n.toYear = 2014;
            syukei->NENDO_EXEC(n);
            // Stops with a message of its own if the year is missing; otherwise the figures of
            // some other row would be compared.
            if (!syukei->CDS_NENDO->locate(u"NENDO"_s, {u"2014"_s}))
                return {u"年度別: no 2014"_s};
            const Figures year = row(*syukei->CDS_NENDO);
            const periodrun::KanseiConditions k = fiscalYear2014();
            syukei->KANSEI_EXEC(k);
            // Moves to the totals row, as the yearly table's single row for 2014 corresponds to
            // the sum over all completed projects.
            syukei->CDS_KANSEI->locate(u"SORT_ID"_s, {4});
            out += differences(u"完成"_s, year, row(*syukei->CDS_KANSEI));
            syukei->CUST_KOSEI_EXEC(k);
            syukei->CDS_CUST_KOSEI->locate(u"SORT_ID"_s, {4});
            out += differences(u"顧客別"_s, year, row(*syukei->CDS_CUST_KOSEI));
            return out;
        }
        if (check == u"period reports = 工事台帳") {
            periodrun::MiseiConditions m;
            m.year = 2015;
            m.month = 3;
            syukei->MISEI_EXEC(m);
            // projectFigures() has copied the report into a map before the loop starts, so running
            // the ledger on the same module for each project can't disturb the iteration.
            for (const auto& [koji, f] : projectFigures(*syukei->CDS_MISEI))
                out += differences(u"未成 "_s + koji, f, daityoFigures(koji, false, 2015, 3));
            syukei->KANSEI_EXEC(fiscalYear2014());
            // Completed projects are compared with the cumulative ledger, called without an end
            // month (0, 0), while the unfinished ones above use the non-cumulative ledger up to
            // March 2015, the month of their report.
            for (const auto& [koji, f] : projectFigures(*syukei->CDS_KANSEI))
                out += differences(u"完成 "_s + koji, f, daityoFigures(koji, true, 0, 0));
            return out;
        }
        // A name that matches no branch returns a message, so a misspelled check fails instead of
        // passing with an empty result.
        return {u"unknown check "_s + check};
    }
};

VELNA_TEST_GUILESS_MAIN(tst_SampleFigures)
#include "tst_samplefigures.moc"
