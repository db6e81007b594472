// Projects, folders, work types, budgets, contracts, the project form's summary rows and the project
// merge of the main data module, against real databases; and the sample company database.
#include <platform/DateFormat.h>
#include <DbBuilder.h>
#include "DataModulesFixture.h"

#include <TestDb.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/Cp932.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

using namespace sql;

namespace {

// The ideographic space U+3000, as wide as a full character. It looks much like plain spaces on
// the screen, so the labels name it explicitly.
const QChar kIdeo(0x3000);
// Labels spelled out character by character, so that a wrong space shows.
const QString kSubtotal = QStringLiteral("小") + QString(4, kIdeo) + QStringLiteral(" 計");
// One character, four ideographic spaces, one plain space, one character. Labels are compared as
// exact texts, so a plain space in place of an ideographic one makes the summary tests fail.
const QString kGroupTotal = QStringLiteral("合") + QString(4, kIdeo) + QStringLiteral(" 計");
const QString kTaxLabel = QStringLiteral("消") + kIdeo + QStringLiteral(" 費") + kIdeo + QStringLiteral(" 税");
const QString kProjectSubtotal = QStringLiteral("工") + kIdeo + QStringLiteral(" 事") + kIdeo + QStringLiteral(" 計");
// Unlike the labels above, this one is spread with ideographic spaces alone.
const QString kProjectTotal = QStringLiteral("税") + kIdeo + QStringLiteral("込") + kIdeo + QStringLiteral("合") + kIdeo + QStringLiteral("計");

// The three tax rounding rules as they stand in TAX_HASU of vendors and customers: to the nearest,
// cut off, and up. Two further cases, an empty text and null, are tried in the tax tables below.
const QString kRoundoff = QStringLiteral("四捨五入");
const QString kTruncate = QStringLiteral("切捨て");
const QString kCeil = QStringLiteral("切上げ");

}  // namespace

// Drives the data module dm and the lookup module against a database that is set up anew for each
// test. Rows are put in and read back over separate connections, so a check sees what was
// committed and not what a module still holds in its caches. The helpers up to the first test slot
// insert rows with fixed ids, open the data sets the way the screens do, and turn rows into text
// for comparing.
class tst_Projects : public QObject, DataModulesFixture {
    Q_OBJECT

    QStringList errors;

    // Statements of "another PC": their own connection, committed at once.
    void run(const QString& sqlText, const QVariantMap& params = {})
    {
        // A connection of its own for each statement keeps these changes out of any transaction
        // the data module has open. The query is declared after the connection and therefore
        // destroyed before it.
        auto c = db->connect();
        Query q(*c, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec();
    }
    // Returns the first column of the first row. No row and a null column both come back as an
    // invalid QVariant, so a test that must tell them apart has to count rows as well.
    QVariant scalar(const QString& sqlText, const QVariantMap& params = {})
    {
        auto c = db->connect();
        Query q(*c, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
    // Only the first row is read. The callers select by a key or know that there is a single
    // matching row.
    QVariantList rowOf(const QString& sqlText, const QVariantMap& params = {})
    {
        auto c = db->connect();
        Query q(*c, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return q.next() ? q.row() : QVariantList();
    }
    // Table and condition become part of the SQL text, since a table name cannot be a parameter;
    // values belong in params. The condition is mandatory, so callers that want the whole table
    // pass "1 = 1".
    int count(const QString& table, const QString& where, const QVariantMap& params = {})
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
    }
    // Every row of the tables a project routine may touch, as text, in a fixed order.
    QStringList snapshot()
    {
        // The order columns matter: without ORDER BY, SQL promises no row order, and two snapshots
        // of the same data could differ. A table that a project routine begins to change has to be
        // added here, or the tests for "nothing changed" will not notice it.
        const struct {
            const char* table;
            const char* order;
        } tables[] = {{"T_KOJI", "KOJI_ID"},           {"T_KEIYAKU", "K_ID"},
                      {"T_KOSYU", "KOSYU_ID"},         {"T_KOSYU_YOSAN", "KOSYU_ID, KAMOKU_ID, GYOSYA_ID"},
                      {"T_S_MIDASHI", "SEIKYU_ID"},    {"T_NYUKIN", "N_GROUP_ID, NYUKIN_ID"},
                      {"T_DENPYO", "DENPYO_ID"},       {"T_KES_NEBIKI", "KES_GROUP_ID, KES_NEBIKI_ID"},
                      {"T_HAIFU", "SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU"}};
        QStringList out;
        auto c = db->connect();
        for (const auto& t : tables) {
            Query q(*c, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QString::fromLatin1(t.table), QString::fromLatin1(t.order)));
            q.open();
            while (q.next()) {
                QStringList cells;
                // Null is written as a marker, so a column that turns from null into an empty text
                // shows up as a difference.
                for (const QVariant& v : q.row())
                    cells << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
                // The table name in front keeps rows of different tables apart and tells in a
                // failed comparison where the difference lies.
                out << QString::fromLatin1(t.table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // An invalid taxHasu stores null and an empty string stores an empty text. The two are
    // different cases for the tax rounding, so callers must not exchange them. The short name gets
    // the same text as the full one.
    void addVendor(const QString& id, const QString& code, const QString& name, const QVariant& taxHasu)
    {
        run(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S, SYAIN_FLG, TAX_HASU) "
                           "VALUES (:ID, :CD, :NAME, :NAME_S, '0', :HASU)"),
            {{"ID", id}, {"CD", code}, {"NAME", name}, {"NAME_S", name}, {"HASU", taxHasu}});
    }
    // The customer code is the last three characters of the id, so ids have to differ there if
    // their codes are to differ: "0000000001" becomes "001".
    void addCustomer(const QString& id, const QString& name, const QVariant& taxHasu)
    {
        run(QStringLiteral("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S, TAX_HASU) VALUES (:ID, :CD, :NAME, :NAME_S, :HASU)"),
            {{"ID", id}, {"CD", id.right(3)}, {"NAME", name}, {"NAME_S", name}, {"HASU", taxHasu}});
    }
    // The project is placed in the root folder "0000000000" that the database already holds. An
    // invalid customer is stored as null.
    void addProject(const QString& id, const QString& code, const QVariant& customer = {})
    {
        run(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME_S, CUST_ID, K_FOLDER_ID) VALUES (:ID, :CD, :NAME, :CUST, '0000000000')"),
            {{"ID", id}, {"CD", code}, {"NAME", QStringLiteral("工事") + code}, {"CUST", customer}});
    }
    // The amount with tax is money + tax; the rate stays at 10 and is not checked against the tax
    // passed in. The kind id is fixed as well and refers to the row made by addContractKind, which
    // has to exist for queries that join the kinds.
    void addContract(const QString& id, const QString& code, const QString& koji, const QString& name, double money, double tax)
    {
        run(QStringLiteral("INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_KUBUN_ID, K_MONEY, TAX, K_MONEY_KOMI, TAX_RITSU) "
                           "VALUES (:ID, :CD, :KOJI, :NAME, '0000000001', :M, :T, :K, 10)"),
            {{"ID", id}, {"CD", code}, {"KOJI", koji}, {"NAME", name}, {"M", money}, {"T", tax}, {"K", money + tax}});
    }
    void addWorkType(const QString& id, const QString& code, const QString& koji, const QVariant& contract, const QString& name,
                     const QVariant& yosan = {}, const QVariant& tax = {})
    {
        // Without a budget the total with tax stays null instead of 0, like the other amounts of a
        // work type that has none. A budget without a tax counts the tax as 0.
        const QVariant komi = yosan.isValid() ? QVariant(yosan.toDouble() + tax.toDouble()) : QVariant();
        run(QStringLiteral("INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, K_ID, KOSYU_NAME, YOSAN, TAX, YOSAN_KOMI) "
                           "VALUES (:ID, :CD, :KOJI, :K, :NAME, :Y, :T, :YK)"),
            {{"ID", id}, {"CD", code}, {"KOJI", koji}, {"K", contract}, {"NAME", name}, {"Y", yosan}, {"T", tax}, {"YK", komi}});
    }
    // openSeikyu joins the contract kinds with an inner join, so a contract whose kind is missing
    // would drop out of the billing rows without any error.
    void addContractKind()
    {
        run(QStringLiteral("INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES ('0000000001', '1', '本体')"));
    }
    // Called after the vendors and customers have been inserted, because the lookups hold what
    // they read when opened. A row added later needs refreshLookup, as in
    // newContractAndClearedAmount.
    void openLookups() { QVERIFY(lookup->Master_Open()); }

    // A project with one work type, opened for editing its budget lines.
    QString openWorkType()
    {
        // The module reserves both ids by inserting nearly empty rows. The two data sets are then
        // opened by that id, so the header is an existing row to be edited while its budget lines
        // start out empty.
        const QString koji = dm->INSERT_T_KOJI();
        const QString kosyu = dm->INSERT_T_KOSYU(koji);
        dm->CDS_KOSYU->setParam(QStringLiteral("KOSYU_ID"), kosyu);
        dm->CDS_KOSYU->open();
        dm->CDS_KOSYU_YOSAN->setParam(QStringLiteral("KOSYU_ID"), kosyu);
        dm->CDS_KOSYU_YOSAN->open();
        return kosyu;
    }
    ClientDataSet& lines() { return *dm->CDS_KOSYU_YOSAN; }
    // Refers to the field of the current budget line, so the meaning of the result moves with the
    // cursor of the data set.
    Field& line(const char* name) { return dm->CDS_KOSYU_YOSAN->fieldByName(QString::fromLatin1(name)); }
    // Vendor and rate go in before the amount, because entering the amount is what computes the
    // tax, with the rule and rate known at that moment. The line is left in insert state, and the
    // caller decides whether to post or cancel it.
    void appendLine(const QString& vendor, const QString& account, const QVariant& rate, const QVariant& amount)
    {
        lines().append();
        line("GYOSYA_ID").setValue(vendor);
        line("KAMOKU_ID").setValue(account);
        line("TAX_RITSU").setValue(rate);
        line("YOSAN").setValue(amount);
    }

    // The summary tables' rows as "SORT_ID/SYOKEI_ID/id/code/label" lines.
    static QStringList rowsOf(ClientDataSet& ds, const QString& idField, const QString& codeField)
    {
        // Walks the data set from the first row to the end, so the cursor stands behind the last
        // row afterwards. The caller picks the id and code columns, as the billing and work type
        // rows identify themselves by different ones.
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(ds.fieldByName(QStringLiteral("SORT_ID")).asString(), ds.fieldByName(QStringLiteral("SYOKEI_ID")).asString(),
                            ds.fieldByName(idField).asString(), ds.fieldByName(codeField).asString(),
                            ds.fieldByName(QStringLiteral("K_NAME")).asString());
        return out;
    }
    static QVariant at(ClientDataSet& ds, int recNo, const QString& field)
    {
        ds.setRecNo(recNo);
        return ds.fieldByName(field).value();
    }

    void openSeikyu()
    {
        // Fills the billing rows of project 0000000010. Contracts come in with SORT_ID 0 and
        // invoices with SORT_ID 1; amounts that only the other kind has are null. The discount
        // column of an invoice is S_SYOKEI - S_TAX, for instance 500000 - 50000 = 450000. The
        // order goes by columns 7, 2, 9, 4, 8 and 3: kind code, contract code, SYOKEI_ID, date,
        // SORT_ID and id, which keeps the rows of one contract together.
        ClientDataSet& ds = *dm->CDS_KOJI_SEIKYU;
        ds.close();
        ds.setCommandText(QStringLiteral(
            "SELECT  K. K_ID,  K. K_CD,  K. K_ID AS SEIKYU_ID,  K. K_DATE AS SEIKYU_DATE,  K. K_NAME,  K. K_KUBUN_ID,  KK. K_KUBUN_CD, "
            " CAST(0 AS INTEGER) AS SORT_ID,  CAST(0 AS INTEGER) AS SYOKEI_ID,  K. K_MONEY AS KEIYAKU,  K. K_MONEY_KOMI AS KEIYAKU_KOMI, "
            " CAST(NULL AS DOUBLE PRECISION) AS SEIKYU,  CAST(NULL AS DOUBLE PRECISION) AS SEIKYU_KOMI, "
            " CAST(NULL AS DOUBLE PRECISION) AS NEBIKI "
            "FROM  T_KEIYAKU K, T_KEIYAKU_KUBUN KK WHERE  K. K_KUBUN_ID = KK. K_KUBUN_ID AND  K. KOJI_ID = :KOJI_ID1 "
            "UNION ALL "
            "SELECT  S. K_ID,  K. K_CD,  S. SEIKYU_ID,  S. SEIKYU_DATE,  K. K_NAME,  K. K_KUBUN_ID,  KK. K_KUBUN_CD, "
            " CAST(1 AS INTEGER) AS SORT_ID,  CAST(0 AS INTEGER) AS SYOKEI_ID,  CAST(NULL AS DOUBLE PRECISION),  CAST(NULL AS DOUBLE PRECISION), "
            " S. S_SYOKEI,  S. S_GOKEI,  S. S_SYOKEI - S. S_TAX "
            "FROM  T_S_MIDASHI S, T_KEIYAKU K, T_KEIYAKU_KUBUN KK WHERE  S. K_ID = K. K_ID AND  K. K_KUBUN_ID = KK. K_KUBUN_ID "
            "AND  S. KOJI_ID = :KOJI_ID2 ORDER BY  7, 2, 9, 4, 8, 3 "));
        // Each half of the union has a parameter name of its own, so the same project id is set
        // twice. The old parameters are dropped first because the command text is new.
        ds.clearParams();
        ds.setParam(QStringLiteral("KOJI_ID1"), QStringLiteral("0000000010"));
        ds.setParam(QStringLiteral("KOJI_ID2"), QStringLiteral("0000000010"));
        ds.open();
    }
    void openKosyu()
    {
        // Fills the work type rows of the same project. Contracts have SORT_ID 0, work types
        // SORT_ID 1, and the order is contract code, SORT_ID, then code, so a contract stands
        // right above its work types. The outer join keeps work types without a contract, whose
        // contract code is then null. Profit is null in both halves, as it is the summary that
        // works it out.
        ClientDataSet& ds = *dm->CDS_KOJI_KOSYU;
        ds.close();
        ds.setCommandText(QStringLiteral(
            "SELECT  CAST(0 AS SMALLINT) AS SORT_ID,  T_KEIYAKU. K_ID AS KOSYU_ID,  T_KEIYAKU. K_CD AS KOSYU_CD,  T_KEIYAKU. KOJI_ID, "
            " T_KEIYAKU. K_ID,  T_KEIYAKU. K_CD,  T_KEIYAKU. K_NAME,  T_KEIYAKU. K_MONEY,  T_KEIYAKU. TAX AS K_TAX,  T_KEIYAKU. K_MONEY_KOMI, "
            " CAST(NULL AS VARCHAR(100)) AS KOSYU_NAME,  CAST(NULL AS DOUBLE PRECISION) AS YOSAN,  CAST(NULL AS DOUBLE PRECISION) AS TAX, "
            " CAST(NULL AS DOUBLE PRECISION) AS YOSAN_KOMI,  CAST(NULL AS DOUBLE PRECISION) AS RIEKI, "
            " CAST(NULL AS DOUBLE PRECISION) AS RIEKI_KOMI,  T_KEIYAKU. K_BIKOU AS KOSYU_BIKOU,  CAST(0 AS INTEGER) AS SYOKEI_ID "
            "FROM  T_KEIYAKU WHERE  T_KEIYAKU. KOJI_ID = :KOJI_ID1 "
            " UNION ALL "
            "SELECT  CAST(1 AS SMALLINT) AS SORT_ID,  T_KOSYU. KOSYU_ID,  T_KOSYU. KOSYU_CD,  T_KOSYU. KOJI_ID,  T_KOSYU. K_ID, "
            " T_KEIYAKU. K_CD,  CAST(NULL AS VARCHAR(100)) AS K_NAME,  CAST(NULL AS DOUBLE PRECISION) AS K_MONEY, "
            " CAST(NULL AS DOUBLE PRECISION) AS K_TAX,  CAST(NULL AS DOUBLE PRECISION) AS K_MONEY_KOMI,  T_KOSYU. KOSYU_NAME, "
            " T_KOSYU. YOSAN,  T_KOSYU. TAX,  T_KOSYU. YOSAN_KOMI,  CAST(NULL AS DOUBLE PRECISION) AS RIEKI, "
            " CAST(NULL AS DOUBLE PRECISION) AS RIEKI_KOMI,  T_KOSYU. KOSYU_BIKOU,  CAST(0 AS INTEGER) AS SYOKEI_ID "
            "FROM  T_KOSYU LEFT OUTER JOIN T_KEIYAKU ON  T_KOSYU. K_ID = T_KEIYAKU. K_ID "
            "WHERE  T_KOSYU. KOJI_ID = :KOJI_ID2 ORDER BY  6, 1, 3 "));
        ds.clearParams();
        ds.setParam(QStringLiteral("KOJI_ID1"), QStringLiteral("0000000010"));
        ds.setParam(QStringLiteral("KOJI_ID2"), QStringLiteral("0000000010"));
        ds.open();
    }

    void fillMergeLists(const QStringList& sources, const QString& target)
    {
        // Both lists are closed and opened before they are filled; the merge tests then count
        // exactly the rows appended here.
        for (ClientDataSet* ds : {dm->CDS_MOTO_KOJI, dm->CDS_SAKI_KOJI}) {
            ds->close();
            ds->open();
        }
        for (const QString& s : sources) {
            dm->CDS_MOTO_KOJI->append();
            dm->CDS_MOTO_KOJI->fieldByName(QStringLiteral("KOJI_ID")).setValue(s);
            dm->CDS_MOTO_KOJI->post();
        }
        // The target list gets a single row. A source may be the same project as the target, and
        // two of the merge tests make use of that.
        dm->CDS_SAKI_KOJI->append();
        dm->CDS_SAKI_KOJI->fieldByName(QStringLiteral("KOJI_ID")).setValue(target);
        dm->CDS_SAKI_KOJI->post();
    }

private slots:
    void init()
    {
        errors.clear();
        // QtTest calls init before each test and before each data row, so a row never sees the
        // changes of the row before it. That is why the tests can expect the first numbers of the
        // id sequences.
        QVERIFY(setUpModules());
    }
    void cleanup()
    {
        tearDownModules();
    }

    // ---------------------------------------------------------------------------------------------
    // Projects and folders

    void projectReservation()
    {
        // The shipped databases hold the reserved projects up to "0000000002" (and "-000000001").
        QCOMPARE(dm->INSERT_T_KOJI(), QStringLiteral("0000000003"));
        // A reserved project starts with its own id as its code, until the user enters a real one.
        QCOMPARE(scalar(QStringLiteral("SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID = '0000000003'")).toString(), QStringLiteral("0000000003"));
        QCOMPARE(dm->INSERT_T_KOJI(), QStringLiteral("0000000004"));
        // The routine commits its own work. A transaction left open here would make the next
        // routine refuse, as the test after this one shows.
        QVERIFY(!dm->SQLC_DB.inTransaction());

        // Work types are numbered by themselves: the first one is 1, although the project it
        // belongs to is 3.
        const QString kosyu = dm->INSERT_T_KOSYU(QStringLiteral("0000000003"));
        QCOMPARE(kosyu, QStringLiteral("0000000001"));
        QCOMPARE(scalar(QStringLiteral("SELECT KOJI_ID || '/' || KOSYU_CD FROM T_KOSYU WHERE KOSYU_ID = '0000000001'")).toString(),
                 QStringLiteral("0000000003/0000000001"));
    }

    void routinesRefuseWhileATransactionIsOpen()
    {
        // Holds a transaction open on the module's own connection for the whole series of calls.
        auto tx = dm->SQLC_DB.startTransaction(99);
        // The routines that return an id signal a refusal with "0000000000", the others with
        // false. A caller has to compare with that value before using the id.
        QCOMPARE(dm->INSERT_T_KOJI(), QStringLiteral("0000000000"));
        QCOMPARE(dm->INSERT_T_KOSYU(QStringLiteral("0000000000")), QStringLiteral("0000000000"));
        QVERIFY(!dm->KOJI_DELETE(QStringLiteral("0000000001")));
        QVERIFY(!dm->KOSYU_COMMIT());
        QVERIFY(!dm->KOSYU_DELETE(QStringLiteral("0000000001")));
        QVERIFY(!dm->UKEOI_DELETE(QStringLiteral("0000000001")));
        QVERIFY(!dm->KOJI_K_FOLDER_UPDATE(QStringLiteral("0000000001"), QStringLiteral("0000000000")));
        QVERIFY(!dm->K_FOLDER_DELETE(QStringLiteral("0000000001")));
        QVERIFY(!dm->K_FOLDER_P_LINK_UPDATE(QStringLiteral("0000000001"), QStringLiteral("0000000000"), 1));
        // The lists are filled with a usable source and target, so the merge has work to do and
        // its refusal is not due to empty lists.
        fillMergeLists({QStringLiteral("0000000001")}, QStringLiteral("0000000002"));
        QVERIFY(!dm->KOJI_GAPPEI(true));
        tx->rollback();
        // Counted after the rollback and over another connection: project 1, which KOJI_DELETE and
        // the merge with deletion were both asked to remove, is still there.
        QCOMPARE(count(QStringLiteral("T_KOJI"), QStringLiteral("KOJI_ID = '0000000001'")), 1);
    }

    void projectCommit_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::newRow("with a customer") << "0000000001";
        // An empty text in the column stands for no customer. The test turns it into null before
        // setting the field.
        QTest::newRow("without a customer") << "";
    }
    void projectCommit()
    {
        QFETCH(QString, customer);
        addCustomer(QStringLiteral("0000000001"), QStringLiteral("青葉建設"), kRoundoff);
        const QString koji = dm->INSERT_T_KOJI();
        // The two invoices start with a customer id that matches neither case, so finding the new
        // customer on them proves that the commit wrote it.
        for (const char* id : {"0000000001", "0000000002"})
            run(QStringLiteral("INSERT INTO T_S_MIDASHI (SEIKYU_ID, KOJI_ID, CUST_ID) VALUES (:ID, :KOJI, '0000000099')"),
                {{"ID", QString::fromLatin1(id)}, {"KOJI", koji}});
        // An invoice of another project serves as the control: an update that left out the project
        // condition would change it too.
        run(QStringLiteral("INSERT INTO T_S_MIDASHI (SEIKYU_ID, KOJI_ID, CUST_ID) VALUES ('0000000003', '0000000000', '0000000099')"));
        // Opened after the project was reserved, so the lookup holds the project with its old
        // name, and the check further down can tell whether the save refreshed it.
        openLookups();
        dm->CDS_KOJI->setParam(QStringLiteral("KOJI_ID"), koji);
        dm->CDS_KOJI->open();
        dm->CDS_KOJI->edit();
        dm->CDS_KOJI->fieldByName(QStringLiteral("KOJI_NAME_S")).setValue(QStringLiteral("駅前ビル新築工事"));
        dm->CDS_KOJI->fieldByName(QStringLiteral("CUST_ID")).setValue(customer.isEmpty() ? QVariant() : QVariant(customer));
        dm->CDS_KOJI->post();
        // One call saves the project, carries the customer over to the invoices and refreshes the
        // lookup; the checks below take these steps one by one.
        QVERIFY(dm->KOJI_COMMIT());
        QVERIFY(!dm->SQLC_DB.inTransaction());
        QCOMPARE(scalar(QStringLiteral("SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID = :K"), {{"K", koji}}).toString(), QStringLiteral("駅前ビル新築工事"));
        // The project's invoice headers follow its customer; none is an empty text, not null.
        QCOMPARE(count(QStringLiteral("T_S_MIDASHI"), QStringLiteral("KOJI_ID = :K AND CUST_ID = :C"), {{"K", koji}, {"C", customer}}), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT CUST_ID FROM T_S_MIDASHI WHERE SEIKYU_ID = '0000000003'")).toString(), QStringLiteral("0000000099"));
        // The lookup every screen reads knows the saved name at once.
        QCOMPARE(lookup->CDS_T_KOJI->lookup(QStringLiteral("KOJI_ID"), {koji}, QStringLiteral("KOJI_NAME_S")).toString(),
                 QStringLiteral("駅前ビル新築工事"));
        // The customer's name on the project follows CUST_ID and is empty when there is none, so
        // no old name stays on the form.
        QCOMPARE(dm->CDS_KOJI->fieldByName(QStringLiteral("CUST_NAME_S")).asString(), customer.isEmpty() ? QString() : QStringLiteral("青葉建設"));
    }

    void projectCommitRollsBackWhenTheInvoiceUpdateFails()
    {
        const QString koji = dm->INSERT_T_KOJI();
        run(QStringLiteral("INSERT INTO T_S_MIDASHI (SEIKYU_ID, KOJI_ID) VALUES ('0000000001', :K)"), {{"K", koji}});
        // The trigger below raises this exception, which makes any update of an invoice header
        // fail. One invoice of the project has to exist for that, since the trigger fires for a
        // row being updated.
        dm->SQLC_DB.executeImmediate(QStringLiteral("CREATE EXCEPTION E_BLOCKED 'blocked'"));
        dm->SQLC_DB.executeImmediate(QStringLiteral("CREATE TRIGGER TR_BLOCK_MIDASHI FOR T_S_MIDASHI BEFORE UPDATE AS BEGIN EXCEPTION E_BLOCKED; END"));
        dm->CDS_KOJI->setParam(QStringLiteral("KOJI_ID"), koji);
        dm->CDS_KOJI->open();
        dm->CDS_KOJI->edit();
        dm->CDS_KOJI->fieldByName(QStringLiteral("KOJI_NAME_S")).setValue(QStringLiteral("保存されない"));
        dm->CDS_KOJI->post();
        // The project row itself could be written; the failure comes from the invoices. The commit
        // has to report it and undo the project row as well.
        QVERIFY(!dm->KOJI_COMMIT());
        QVERIFY(!dm->SQLC_DB.inTransaction());
        // The name is still null in the database, as it was when the project was reserved, so the
        // first half of the save was rolled back.
        QVERIFY(!scalar(QStringLiteral("SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID = :K"), {{"K", koji}}).isValid());
        QCOMPARE(dm->CDS_KOJI->changeCount(), 1);  // kept for another try
        // With the trigger switched off, the second try succeeds without any new entry, since the
        // edited name was still pending in the data set.
        dm->SQLC_DB.executeImmediate(QStringLiteral("ALTER TRIGGER TR_BLOCK_MIDASHI INACTIVE"));
        QVERIFY(dm->KOJI_COMMIT());
        QCOMPARE(scalar(QStringLiteral("SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID = :K"), {{"K", koji}}).toString(), QStringLiteral("保存されない"));
    }

    void projectCommitKeepsTheSaveWhenTheLookupRefreshFails()
    {
        // Regression: the lookup was refreshed inside the save's transaction, so a refresh error rolled
        // back a good save. The refresh now follows the commit.
        const QString koji = dm->INSERT_T_KOJI();
        // The lookup has to be open with the project in it, so that the edit below leaves a
        // pending change there and its refresh fails.
        openLookups();
        lookup->CDS_T_KOJI->first();
        lookup->CDS_T_KOJI->edit();
        lookup->CDS_T_KOJI->fieldByName(QStringLiteral("KOJI_NAME_S")).setValue(QStringLiteral("未保存"));
        lookup->CDS_T_KOJI->post();  // a pending change: refresh() refuses
        dm->CDS_KOJI->setParam(QStringLiteral("KOJI_ID"), koji);
        dm->CDS_KOJI->open();
        dm->CDS_KOJI->edit();
        dm->CDS_KOJI->fieldByName(QStringLiteral("KOJI_NAME_S")).setValue(QStringLiteral("保存される"));
        dm->CDS_KOJI->post();
        // The save counts as done although the lookup could not be read again.
        QVERIFY(dm->KOJI_COMMIT());
        QCOMPARE(scalar(QStringLiteral("SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID = :K"), {{"K", koji}}).toString(), QStringLiteral("保存される"));
        // No change is left pending: the data set regards the edit as saved, so a second commit
        // would not write it once more.
        QCOMPARE(dm->CDS_KOJI->changeCount(), 0);
    }

    void projectDatesRefuseWhatIsNoDate()
    {
        const QString koji = dm->INSERT_T_KOJI();
        dm->CDS_KOJI->setParam(QStringLiteral("KOJI_ID"), koji);
        dm->CDS_KOJI->open();
        dm->CDS_KOJI->edit();
        // setText is the way typed text enters a field, as opposed to setValue with a finished
        // value, so the date check runs as it does for the user.
        dm->CDS_KOJI->fieldByName(QStringLiteral("KOKI_S")).setText(QStringLiteral("2015/01/10"));
        // 2015 has no 30 February. The refusal message is collected and not shown, and errors must
        // hold exactly this one entry afterwards.
        errors << validationOf([&] { dm->CDS_KOJI->fieldByName(QStringLiteral("KOKI_E")).setText(QStringLiteral("2015/02/30")); });
        QCOMPARE(dm->CDS_KOJI->fieldByName(QStringLiteral("KOKI_S")).asDate(), QDate(2015, 1, 10));
        // The refused text leaves the field empty, while the valid start date entered before it
        // stays.
        QVERIFY(dm->CDS_KOJI->fieldByName(QStringLiteral("KOKI_E")).isNull());
        QCOMPARE(errors, QStringList{DateFormat::refusal()});
        dm->CDS_KOJI->cancel();
    }

    void projectDeleteRemovesEverythingOfTheProject()
    {
        // Two projects with the same kinds of rows: the first is deleted and the second shows that
        // nothing beyond it was touched.
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        addProject(QStringLiteral("0000000011"), QStringLiteral("B"));
        for (const char* k : {"0000000010", "0000000011"}) {
            const QString koji = QString::fromLatin1(k);
            // The last two digits of the project id also number its contract and work type:
            // project "0000000010" gets contract "0000000010" and work type "0000000010". Ids of
            // different tables do not collide.
            const QString n = koji.right(2);
            addContract(QStringLiteral("00000000") + n, QStringLiteral("1"), koji, QStringLiteral("本体"), 1000, 100);
            addWorkType(QStringLiteral("00000000") + n, QStringLiteral("1"), koji, QStringLiteral("00000000") + n, QStringLiteral("躯体"));
            run(QStringLiteral("INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KAMOKU_ID, GYOSYA_ID, KOJI_ID, YOSAN) VALUES (:ID, '410', '0000000000', :K, 500)"),
                {{"ID", QStringLiteral("00000000") + n}, {"K", koji}});
            run(QStringLiteral("INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG) VALUES ('2015-01-01', '1', :K, '50', '0')"),
                {{"K", koji}});
        }
        QVERIFY(dm->KOJI_DELETE(QStringLiteral("0000000010")));
        // For each table the deleted project must have no row left and the other one its single
        // row. A table missing from the routine fails the first check, a missing project condition
        // the second.
        for (const char* table : {"T_KEIYAKU", "T_KOSYU", "T_KOSYU_YOSAN", "T_KOJI", "T_HAIFU"}) {
            QCOMPARE(count(QString::fromLatin1(table), QStringLiteral("KOJI_ID = '0000000010'")), 0);
            QCOMPARE(count(QString::fromLatin1(table), QStringLiteral("KOJI_ID = '0000000011'")), 1);
        }
    }

    void projectDeleteFailingHalfWayChangesNothing()
    {
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        addContract(QStringLiteral("0000000010"), QStringLiteral("1"), QStringLiteral("0000000010"), QStringLiteral("本体"), 1000, 100);
        // The work type is needed for the failure: the trigger fires for each row deleted from
        // T_KOSYU, so without a row the deletion would go through.
        addWorkType(QStringLiteral("0000000010"), QStringLiteral("1"), QStringLiteral("0000000010"), {}, QStringLiteral("躯体"));
        dm->SQLC_DB.executeImmediate(QStringLiteral("CREATE EXCEPTION E_BLOCKED 'blocked'"));
        dm->SQLC_DB.executeImmediate(QStringLiteral("CREATE TRIGGER TR_BLOCK_KOSYU FOR T_KOSYU BEFORE DELETE AS BEGIN EXCEPTION E_BLOCKED; END"));
        // Taken after the trigger has been created and right before the call, so any difference
        // afterwards can only come from the deletion.
        const QStringList before = snapshot();
        QVERIFY(!dm->KOJI_DELETE(QStringLiteral("0000000010")));
        QVERIFY(!dm->SQLC_DB.inTransaction());
        QCOMPARE(snapshot(), before);  // the contract deleted first is back
    }

    void projectIntoFolder()
    {
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        run(QStringLiteral("INSERT INTO T_K_FOLDER (K_FOLDER_ID, K_FOLDER_CD, LINK_ID, P_LINK_ID, NODE_LEVEL, K_FOLDER_NAME, IMG) "
                           "VALUES ('0000000001', '0000000001', '0000000001', '0000000000', 1, '官公庁', 0)"));
        QVERIFY(dm->KOJI_K_FOLDER_UPDATE(QStringLiteral("0000000010"), QStringLiteral("0000000001")));
        QCOMPARE(scalar(QStringLiteral("SELECT K_FOLDER_ID FROM T_KOJI WHERE KOJI_ID = '0000000010'")).toString(), QStringLiteral("0000000001"));
        // Another project stays in the root folder, so the move was limited to the given id.
        QCOMPARE(scalar(QStringLiteral("SELECT K_FOLDER_ID FROM T_KOJI WHERE KOJI_ID = '0000000001'")).toString(), QStringLiteral("0000000000"));
    }

    void folderMoveAndDelete()
    {
        // 1 and 2 at level 1; 3 under 1 and 4 under 3; a project in 4.
        const struct {
            const char* id;
            const char* parent;
            int level;
        } folders[] = {{"0000000001", "0000000000", 1}, {"0000000002", "0000000000", 1},
                       {"0000000003", "0000000001", 2}, {"0000000004", "0000000003", 3},
                       {"0000000005", "0000000002", 2}};
        // Link id, code and folder id are the same value for a folder, as they are for one made by
        // the data module. Only parent and level shape the tree.
        for (const auto& f : folders)
            run(QStringLiteral("INSERT INTO T_K_FOLDER (K_FOLDER_ID, K_FOLDER_CD, LINK_ID, P_LINK_ID, NODE_LEVEL, K_FOLDER_NAME, IMG) "
                               "VALUES (:ID, :ID2, :ID3, :P, :L, 'フォルダ', 0)"),
                {{"ID", QString::fromLatin1(f.id)}, {"ID2", QString::fromLatin1(f.id)}, {"ID3", QString::fromLatin1(f.id)},
                 {"P", QString::fromLatin1(f.parent)}, {"L", f.level}});
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        // The project sits in the deepest folder, so its folder id can be checked after the move
        // and after the deletion.
        QVERIFY(dm->KOJI_K_FOLDER_UPDATE(QStringLiteral("0000000010"), QStringLiteral("0000000004")));

        // Folder 1 with its two levels dropped on folder 5 (level 2): as the tree screen calls it.
        const int shift = (2 + 1) - 1;
        // Each call updates a single folder, so the caller moves the sub-folders itself. Folder 1
        // goes below folder 5 of level 2 and gets level 3, a shift of 2. Folder 3 then goes from
        // level 2 to 4 and folder 4 from 3 to 5, both with their parent unchanged.
        QVERIFY(dm->K_FOLDER_P_LINK_UPDATE(QStringLiteral("0000000001"), QStringLiteral("0000000005"), 2 + 1));
        QVERIFY(dm->K_FOLDER_P_LINK_UPDATE(QStringLiteral("0000000003"), QStringLiteral("0000000001"), 2 + shift));
        QVERIFY(dm->K_FOLDER_P_LINK_UPDATE(QStringLiteral("0000000004"), QStringLiteral("0000000003"), 3 + shift));
        // Joins the tree into one text of id:parent:level. The root has a null parent, and joining
        // text with null gives null in SQL, so COALESCE writes a dash in its place.
        const QString tree = QStringLiteral("SELECT LIST(K_FOLDER_ID || ':' || COALESCE(P_LINK_ID, '-') || ':' || NODE_LEVEL, ' ') "
                                            "FROM (SELECT * FROM T_K_FOLDER ORDER BY K_FOLDER_ID)");
        QCOMPARE(scalar(tree).toString(), QStringLiteral("0000000000:-:0 0000000001:0000000005:3 0000000002:0000000000:1 "
                                                         "0000000003:0000000001:4 0000000004:0000000003:5 0000000005:0000000002:2"));

        // Deleting a folder takes that row only: sub-folders and projects keep their references.
        QVERIFY(dm->K_FOLDER_DELETE(QStringLiteral("0000000003")));
        QCOMPARE(count(QStringLiteral("T_K_FOLDER"), QStringLiteral("K_FOLDER_ID = '0000000003'")), 0);
        // Folder 4 still names the deleted folder 3 as its parent. Whoever deletes a folder has to
        // deal with what is inside it separately.
        QCOMPARE(scalar(QStringLiteral("SELECT P_LINK_ID FROM T_K_FOLDER WHERE K_FOLDER_ID = '0000000004'")).toString(), QStringLiteral("0000000003"));
        QVERIFY(dm->K_FOLDER_DELETE(QStringLiteral("0000000004")));
        QCOMPARE(scalar(QStringLiteral("SELECT K_FOLDER_ID FROM T_KOJI WHERE KOJI_ID = '0000000010'")).toString(), QStringLiteral("0000000004"));
    }

    void newFolderTakesItsIdFromTheGenerator()
    {
        ClientDataSet& ds = *dm->CDS_K_FOLDER;
        // No folder has an empty id, so the data set opens without rows and serves for adding
        // only.
        ds.setParam(QStringLiteral("K_FOLDER_ID"), QString());
        ds.open();
        ds.append();
        // The id is there as soon as the row is appended, before it is posted or saved, so it can
        // already be used as code and link id.
        const QString first = ds.fieldByName(QStringLiteral("K_FOLDER_ID")).asString();
        QCOMPARE(first, QStringLiteral("0000000001"));
        QCOMPARE(ds.fieldByName(QStringLiteral("K_FOLDER_CD")).asString(), first);
        QCOMPARE(ds.fieldByName(QStringLiteral("LINK_ID")).asString(), first);
        ds.cancel();
        // The cancelled folder used its number up.
        ds.append();
        // A number once drawn is not given back, so gaps in the folder ids are normal and nothing
        // may rely on them being consecutive.
        QCOMPARE(ds.fieldByName(QStringLiteral("K_FOLDER_ID")).asString(), QStringLiteral("0000000002"));
        ds.fieldByName(QStringLiteral("P_LINK_ID")).setValue(QStringLiteral("0000000000"));
        ds.fieldByName(QStringLiteral("NODE_LEVEL")).setValue(1);
        ds.fieldByName(QStringLiteral("K_FOLDER_NAME")).setValue(QStringLiteral("民間"));
        ds.fieldByName(QStringLiteral("IMG")).setValue(3);
        ds.post();
        // Posting only puts the row into the data set; applyUpdates writes it to the database,
        // where the next line reads it over another connection.
        QVERIFY(ds.applyUpdates().ok());
        QCOMPARE(scalar(QStringLiteral("SELECT K_FOLDER_NAME FROM T_K_FOLDER WHERE K_FOLDER_ID = '0000000002'")).toString(), QStringLiteral("民間"));
    }

    // ---------------------------------------------------------------------------------------------
    // Work types and budget lines

    void budgetLineTax_data()
    {
        QTest::addColumn<QVariant>("rule");  // TAX_HASU of the vendor; invalid = null
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("komi");
        // 10 % of 12345 is 1234.5, just on the half, so the three rules part here: to the nearest
        // gives 1235, cut off 1234, and up 1235.
        QTest::newRow("四捨五入") << QVariant(kRoundoff) << 10.0 << 12345.0 << 1235.0 << 13580.0;
        QTest::newRow("切捨て") << QVariant(kTruncate) << 10.0 << 12345.0 << 1234.0 << 13579.0;
        QTest::newRow("切上げ") << QVariant(kCeil) << 10.0 << 12345.0 << 1235.0 << 13580.0;
        QTest::newRow("negative, 四捨五入") << QVariant(kRoundoff) << 10.0 << -1001.0 << -100.0 << -1101.0;
        QTest::newRow("negative, 切捨て") << QVariant(kTruncate) << 10.0 << -1001.0 << -100.0 << -1101.0;
        // 10 % of -1001 is -100.1. Rounding up goes towards the larger number, to -100 and not
        // away from zero to -101, so the three rules agree on this amount.
        QTest::newRow("negative, 切上げ") << QVariant(kCeil) << 10.0 << -1001.0 << -100.0 << -1101.0;
        // 10 % of 12341 is 1234.1. An empty rule gives 1235 and a null rule, in the next row,
        // 1234, so null and empty text must not be treated alike.
        QTest::newRow("empty rule rounds up") << QVariant(QStringLiteral("")) << 10.0 << 12341.0 << 1235.0 << 13576.0;
        QTest::newRow("null rule rounds to nearest") << QVariant() << 10.0 << 12341.0 << 1234.0 << 13575.0;
        // Regression: the rate went through a four-place fraction (8.125 % became 0.0812), so 10,000
        // got a tax of 812. The rate now keeps its value, as on contracts.
        QTest::newRow("8.125 % kept") << QVariant(kRoundoff) << 8.125 << 10000.0 << 813.0 << 10813.0;
        // 8.125 % of 10000 is 812.5. To the nearest it becomes 813 and cut off 812, which shows
        // that the third decimal of the rate reaches the computation.
        QTest::newRow("8.125 % kept, truncated") << QVariant(kTruncate) << 8.125 << 10000.0 << 812.0 << 10812.0;
    }
    void budgetLineTax()
    {
        QFETCH(QVariant, rule);
        QFETCH(double, rate);
        QFETCH(double, amount);
        QFETCH(double, tax);
        QFETCH(double, komi);
        // The vendor has to be in the database before the lookups open, because the line finds its
        // rounding rule through them.
        addVendor(QStringLiteral("0000000001"), QStringLiteral("V1"), QStringLiteral("丸山鉄工"), rule);
        openLookups();
        openWorkType();
        appendLine(QStringLiteral("0000000001"), QStringLiteral("410"), rate, amount);
        // Read without posting: tax and total are filled in as soon as the amount is entered.
        QCOMPARE(line("TAX").asDouble(), tax);
        QCOMPARE(line("YOSAN_KOMI").asDouble(), komi);
        // The rate stays exactly as entered; computing the tax must not write a shortened value
        // back.
        QCOMPARE(line("TAX_RITSU").asDouble(), rate);
    }

    void budgetLineRuleIsTheVendorsWhenTheAmountIsEntered()
    {
        // The vendor cuts off, so the tax tells which rule was used: 1234.5 becomes 1235 without a
        // vendor and 1234 with this one.
        addVendor(QStringLiteral("0000000001"), QStringLiteral("V1"), QStringLiteral("丸山鉄工"), kTruncate);
        openLookups();
        openWorkType();
        lines().append();
        line("KAMOKU_ID").setValue(QStringLiteral("410"));
        line("TAX_RITSU").setValue(10);
        line("YOSAN").setValue(12345);  // no vendor yet: to the nearest
        QCOMPARE(line("TAX").asDouble(), 1235.0);
        line("GYOSYA_ID").setValue(QStringLiteral("0000000001"));
        QCOMPARE(line("TAX").asDouble(), 1235.0);  // choosing the vendor computes nothing
        // Entering the same amount again is enough to compute anew, so setting an unchanged value
        // must not be skipped as no change.
        line("YOSAN").setValue(12345);
        QCOMPARE(line("TAX").asDouble(), 1234.0);
        line("YOSAN").setValue(QVariant());  // a cleared amount: no tax, nothing with tax
        QVERIFY(line("TAX").isNull());
        QCOMPARE(line("YOSAN_KOMI").asDouble(), 0.0);
        lines().cancel();
    }

    // Regression: a rate beyond the money range made the clearing of the amount run the handler
    // again, which met the same rate and cleared again until the stack overflowed.
    void amountsThatCannotBeHeldAreCleared_data()
    {
        // One test serves budget lines and contract lines, since both have the same duty to clear
        // amounts they cannot hold; this column picks the side.
        QTest::addColumn<bool>("contract");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("amount");
        QTest::newRow("budget: amount 1e20") << false << 10.0 << 1e20;
        QTest::newRow("budget: rate 1e17") << false << 1e17 << 1000.0;
        QTest::newRow("budget: rate -1e17") << false << -1e17 << 1000.0;
        // Rate and amount can each be held here, but the tax would be 1e9 * 1e12 / 100 = 1e19, so
        // the result of the multiplication is what goes out of range.
        QTest::newRow("budget: tax beyond the range") << false << 1e12 << 1e9;
        QTest::newRow("contract: amount 1e20") << true << 10.0 << 1e20;
        QTest::newRow("contract: rate 1e17") << true << 1e17 << 1000.0;
        QTest::newRow("contract: tax beyond the range") << true << 1e12 << 1e9;
    }
    void amountsThatCannotBeHeldAreCleared()
    {
        QFETCH(bool, contract);
        QFETCH(double, rate);
        QFETCH(double, amount);
        addVendor(QStringLiteral("0000000001"), QStringLiteral("V1"), QStringLiteral("丸山鉄工"), kRoundoff);
        addCustomer(QStringLiteral("0000000001"), QStringLiteral("青葉建設"), kRoundoff);
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"), QStringLiteral("0000000001"));
        openLookups();
        // The two branches fill ds and the field names, so the checks below are shared. The order
        // of the names matters: the first is the amount to enter, the last the total with tax.
        ClientDataSet* ds = nullptr;
        QStringList amounts;
        if (contract) {
            dm->CDS_KOJI->setParam(QStringLiteral("KOJI_ID"), QStringLiteral("0000000010"));
            dm->CDS_KOJI->open();
            ds = dm->CDS_UKEOI;
            ds->setParam(QStringLiteral("K_ID"), QStringLiteral("0000000001"));
            ds->open();
            ds->append();
            // A normal amount goes in first, so there are values that the impossible one has to
            // clear. Fields that had been empty all along would prove nothing.
            ds->fieldByName(QStringLiteral("K_MONEY")).setValue(1000);
            ds->fieldByName(QStringLiteral("TAX_RITSU")).setValue(rate);
            ds->fieldByName(QStringLiteral("K_MONEY")).setValue(amount);
            amounts = {QStringLiteral("K_MONEY"), QStringLiteral("TAX"), QStringLiteral("K_MONEY_KOMI")};
        } else {
            openWorkType();
            ds = &lines();
            // The same for the budget line: 1000 at 10 % is computed properly before rate and
            // amount are replaced by those of the row.
            appendLine(QStringLiteral("0000000001"), QStringLiteral("410"), 10, 1000);
            line("TAX_RITSU").setValue(rate);
            line("YOSAN").setValue(amount);
            amounts = {QStringLiteral("YOSAN"), QStringLiteral("TAX"), QStringLiteral("YOSAN_KOMI")};
        }
        // The amount, its tax and the total all have to be null. A leftover tax beside a cleared
        // amount would be saved as if it belonged to it.
        for (const QString& f : amounts)
            QVERIFY2(ds->fieldByName(f).isNull(), qPrintable(f));
        // A real amount afterwards is computed again.
        ds->fieldByName(QStringLiteral("TAX_RITSU")).setValue(10);
        // The line stays usable: with a rate of 10, the amount 1000 gives a tax of 100 and a total
        // of 1100.
        ds->fieldByName(amounts.first()).setValue(1000);
        QCOMPARE(ds->fieldByName(QStringLiteral("TAX")).asDouble(), 100.0);
        QCOMPARE(ds->fieldByName(amounts.last()).asDouble(), 1100.0);
        ds->cancel();
    }

    void newBudgetLineStartsWithTheCompanyRate()
    {
        // Changed before the lookups are opened, since the new line takes its rate from the
        // company row they have read.
        run(QStringLiteral("UPDATE T_KAISYA SET TAX_RITSU = 10"));
        openLookups();
        openWorkType();
        lines().append();
        QCOMPARE(line("TAX_RITSU").asDouble(), 10.0);
        // With no amount there is no tax yet, which is null here, while the total with tax reads
        // as 0.
        QVERIFY(line("TAX").isNull());
        QCOMPARE(line("YOSAN_KOMI").asDouble(), 0.0);
        lines().cancel();
    }

    void budgetLineChecksBeforePost()
    {
        addVendor(QStringLiteral("0000000001"), QStringLiteral("V1"), QStringLiteral("丸山鉄工"), kRoundoff);
        addVendor(QStringLiteral("0000000002"), QStringLiteral("V2"), QStringLiteral("北斗電設"), kRoundoff);
        openLookups();
        openWorkType();

        lines().append();
        line("KAMOKU_ID").setValue(QStringLiteral("410"));
        line("YOSAN").setValue(1000);
        // Posting is refused by an exception whose text validationOf returns. The missing vendor
        // is reported although account and amount are in place.
        QCOMPARE(validationOf([&] { lines().post(); }), QStringLiteral("発注先を指定してください。"));
        // The refused line remains in insert state with its entries, so the user can correct it
        // and post again. The steps below do just that on the same line.
        QCOMPARE(lines().state(), ClientDataSet::State::Insert);
        line("GYOSYA_ID").setValue(QStringLiteral("0000000099"));  // not a vendor: no name either
        QCOMPARE(validationOf([&] { lines().post(); }), QStringLiteral("発注先を指定してください。"));
        line("GYOSYA_ID").setValue(QStringLiteral("0000000001"));
        // Now the vendor is a real one and the account unknown, so the account check is reached
        // with its own message.
        line("KAMOKU_ID").setValue(QStringLiteral("999"));
        QCOMPARE(validationOf([&] { lines().post(); }), QStringLiteral("科目を指定してください。"));
        line("KAMOKU_ID").setValue(QStringLiteral("410"));
        lines().post();

        // The same vendor and account again, while the first line is not saved yet.
        appendLine(QStringLiteral("0000000001"), QStringLiteral("410"), 10, 2000);
        // The duplicate is found among the lines held in the data set, as nothing has been saved
        // so far. The message names vendor and account so that the user can find the line.
        QCOMPARE(validationOf([&] { lines().post(); }), QStringLiteral("丸山鉄工　材料費　は既に入力されています。"));
        QCOMPARE(lines().state(), ClientDataSet::State::Insert);
        QCOMPARE(line("YOSAN").asDouble(), 2000.0);
        // Another account makes the line different: vendor and account together have to be unique,
        // and one vendor may have several lines.
        line("KAMOKU_ID").setValue(QStringLiteral("420"));
        lines().post();
        appendLine(QStringLiteral("0000000002"), QStringLiteral("410"), 10, 3000);
        lines().post();
        QCOMPARE(lines().recordCount(), 3);

        // A line changed and posted again is no duplicate of itself.
        QVERIFY(lines().locate(QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {QStringLiteral("0000000001"), QStringLiteral("410")}));
        // The comparison has to leave out the line being posted; otherwise no existing line could
        // ever be changed.
        lines().edit();
        line("YOSAN").setValue(1500);
        lines().post();
        // Made equal to another line, it is one.
        QVERIFY(lines().locate(QStringLiteral("GYOSYA_ID;KAMOKU_ID"), {QStringLiteral("0000000002"), QStringLiteral("410")}));
        lines().edit();
        line("GYOSYA_ID").setValue(QStringLiteral("0000000001"));
        QCOMPARE(validationOf([&] { lines().post(); }), QStringLiteral("丸山鉄工　材料費　は既に入力されています。"));
        // Cancelling restores vendor 2 on that line, so the three lines are as they were before
        // the edit.
        lines().cancel();
        // The project and work type are filled in from the header.
        QCOMPARE(line("KOSYU_ID").asString(), dm->CDS_KOSYU->fieldByName(QStringLiteral("KOSYU_ID")).asString());
        // Neither id was set by the test. A line without them could not be found again from its
        // work type or project.
        QCOMPARE(line("KOJI_ID").asString(), dm->CDS_KOSYU->fieldByName(QStringLiteral("KOJI_ID")).asString());
    }

    void workTypeTotalsFollowTheLines()
    {
        addVendor(QStringLiteral("0000000001"), QStringLiteral("V1"), QStringLiteral("丸山鉄工"), kRoundoff);
        openLookups();
        openWorkType();
        // The three references stay bound to the header's fields, so the later checks read the
        // totals as they are at that moment.
        Field& yosan = dm->CDS_KOSYU->fieldByName(QStringLiteral("YOSAN"));
        Field& tax = dm->CDS_KOSYU->fieldByName(QStringLiteral("TAX"));
        Field& komi = dm->CDS_KOSYU->fieldByName(QStringLiteral("YOSAN_KOMI"));
        appendLine(QStringLiteral("0000000001"), QStringLiteral("410"), 10, 12345);
        lines().post();
        appendLine(QStringLiteral("0000000001"), QStringLiteral("420"), 10, 1000);
        lines().post();
        // 12345 + 1000 = 13345. The tax adds up the rounded taxes of the lines, 1235 + 100 = 1335,
        // and the total is 13345 + 1335 = 14680.
        QCOMPARE(yosan.asDouble(), 13345.0);
        QCOMPARE(tax.asDouble(), 1335.0);
        QCOMPARE(komi.asDouble(), 14680.0);
        // Posting a line writes the sums into the header and leaves it in edit state, so it has to
        // be posted after the last change to the lines.
        QCOMPARE(dm->CDS_KOSYU->state(), ClientDataSet::State::Edit);
        // Goes back to the line of 12345 and deletes it; only the 1000 of the second line remains
        // in the total.
        lines().first();
        lines().deleteRecord();
        QCOMPARE(yosan.asDouble(), 1000.0);
        lines().deleteRecord();
        // Without any line the totals are null and not 0, just as in a work type that never had a
        // budget.
        QVERIFY(yosan.isNull());
        QVERIFY(tax.isNull());
        QVERIFY(komi.isNull());
    }

    void workTypeCommitAndDelete()
    {
        addVendor(QStringLiteral("0000000001"), QStringLiteral("V1"), QStringLiteral("丸山鉄工"), kRoundoff);
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        addContract(QStringLiteral("0000000001"), QStringLiteral("K01"), QStringLiteral("0000000010"), QStringLiteral("本体工事"), 1000000, 100000);
        openLookups();
        const QString kosyu = dm->INSERT_T_KOSYU(QStringLiteral("0000000010"));
        dm->CDS_KOSYU->setParam(QStringLiteral("KOSYU_ID"), kosyu);
        dm->CDS_KOSYU->open();
        dm->CDS_KOSYU_YOSAN->setParam(QStringLiteral("KOSYU_ID"), kosyu);
        dm->CDS_KOSYU_YOSAN->open();
        QVERIFY(dm->CDS_KOSYU->fieldByName(QStringLiteral("K_CD")).isNull());
        // Opening fills in the contract's texts where there is a contract, but that is display
        // only and must not count as a change; otherwise the form would ask to save an untouched
        // work type.
        QCOMPARE(dm->CDS_KOSYU->changeCount(), 0);
        dm->CDS_KOSYU->edit();
        dm->CDS_KOSYU->fieldByName(QStringLiteral("KOSYU_CD")).setValue(QStringLiteral("01"));
        dm->CDS_KOSYU->fieldByName(QStringLiteral("KOSYU_NAME")).setValue(QStringLiteral("基礎工事"));
        dm->CDS_KOSYU->fieldByName(QStringLiteral("K_ID")).setValue(QStringLiteral("0000000001"));
        // Choosing the contract id brings in its code and name at once, before posting.
        QCOMPARE(dm->CDS_KOSYU->fieldByName(QStringLiteral("K_CD")).asString(), QStringLiteral("K01"));
        QCOMPARE(dm->CDS_KOSYU->fieldByName(QStringLiteral("K_NAME")).asString(), QStringLiteral("本体工事"));
        appendLine(QStringLiteral("0000000001"), QStringLiteral("410"), 10, 400000);
        lines().post();
        // The header is posted after the line, because posting the line has put the new sums into
        // it.
        dm->CDS_KOSYU->post();
        // The form copies the header's contract into every line before saving.
        for (lines().first(); !lines().eof(); lines().next()) {
            // The contract id is not part of what makes a line unique, so changing it in each line
            // does not set off the duplicate check.
            lines().edit();
            line("K_ID").setValue(QStringLiteral("0000000001"));
            lines().post();
        }

        // Another PC saved a line with the same key meanwhile: nothing is written, both caches stay.
        run(QStringLiteral("INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KAMOKU_ID, GYOSYA_ID, KOJI_ID, YOSAN) VALUES (:ID, '410', '0000000001', '0000000010', 1)"),
            {{"ID", kosyu}});
        // The header could have been saved; the line collides with the key that is now in the
        // table. Both belong to one transaction, so neither is kept.
        QVERIFY(!dm->KOSYU_COMMIT());
        QVERIFY(!dm->SQLC_DB.inTransaction());
        // The code in the database is still the reserved one, equal to the id, and not the "01"
        // entered above.
        QCOMPARE(scalar(QStringLiteral("SELECT KOSYU_CD FROM T_KOSYU WHERE KOSYU_ID = :ID"), {{"ID", kosyu}}).toString(), kosyu);
        QVERIFY(dm->CDS_KOSYU->changeCount() > 0);
        // The line was appended and then edited, but it is still one new line and counts as a
        // single change.
        QCOMPARE(lines().changeCount(), 1);
        run(QStringLiteral("DELETE FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :ID"), {{"ID", kosyu}});
        // With the other line gone, the same pending changes are saved without being entered
        // again.
        QVERIFY(dm->KOSYU_COMMIT());
        // The header was saved with the sums of its lines: 400000 at 10 % gives 40000 tax and
        // 440000 in total.
        QCOMPARE(rowOf(QStringLiteral("SELECT KOSYU_CD, KOSYU_NAME, K_ID, YOSAN, TAX, YOSAN_KOMI FROM T_KOSYU WHERE KOSYU_ID = :ID"), {{"ID", kosyu}}),
                 (QVariantList{QStringLiteral("01"), QStringLiteral("基礎工事"), QStringLiteral("0000000001"), 400000.0, 40000.0, 440000.0}));
        // The line carries the project and contract of its header, which the sample database check
        // further down also demands of the shipped data.
        QCOMPARE(rowOf(QStringLiteral("SELECT KOJI_ID, K_ID, TAX_RITSU, TAX FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :ID"), {{"ID", kosyu}}),
                 (QVariantList{QStringLiteral("0000000010"), QStringLiteral("0000000001"), 10.0, 40000.0}));

        // Reopened, the work type shows its contract at once and has nothing to save.
        dm->CDS_KOSYU->close();
        dm->CDS_KOSYU->open();
        QCOMPARE(dm->CDS_KOSYU->fieldByName(QStringLiteral("K_CD")).asString(), QStringLiteral("K01"));
        QCOMPARE(dm->CDS_KOSYU->changeCount(), 0);

        // The budget lines go with the work type. Left behind, they would be rows of a work type
        // that no longer exists.
        QVERIFY(dm->KOSYU_DELETE(kosyu));
        QCOMPARE(count(QStringLiteral("T_KOSYU"), QStringLiteral("KOSYU_ID = :ID"), {{"ID", kosyu}}), 0);
        QCOMPARE(count(QStringLiteral("T_KOSYU_YOSAN"), QStringLiteral("KOSYU_ID = :ID"), {{"ID", kosyu}}), 0);
    }

    void workTypeOfAMissingContractShowsNoContract()
    {
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        // No contract has the id 0000000077. Opening such a work type must not fail; it shows an
        // empty code and name, as if it had no contract.
        addWorkType(QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("0000000010"), QStringLiteral("0000000077"), QStringLiteral("躯体"));
        dm->CDS_KOSYU->setParam(QStringLiteral("KOSYU_ID"), QStringLiteral("0000000001"));
        dm->CDS_KOSYU->open();
        QVERIFY(dm->CDS_KOSYU->fieldByName(QStringLiteral("K_CD")).isNull());
        QVERIFY(dm->CDS_KOSYU->fieldByName(QStringLiteral("K_NAME")).isNull());
    }

    // ---------------------------------------------------------------------------------------------
    // Contract lines

    void contractTax_data()
    {
        QTest::addColumn<QString>("customer");  // "" = the project has none
        QTest::addColumn<QVariant>("rule");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("komi");
        const QString c = QStringLiteral("0000000001");
        QTest::newRow("四捨五入") << c << QVariant(kRoundoff) << 10.0 << 1000001.0 << 100000.0 << 1100001.0;
        QTest::newRow("切捨て") << c << QVariant(kTruncate) << 10.0 << 1000001.0 << 100000.0 << 1100001.0;
        // 10 % of 1000001 is 100000.1. Rounding up gives 100001, while the two rows before this
        // one end at 100000.
        QTest::newRow("切上げ") << c << QVariant(kCeil) << 10.0 << 1000001.0 << 100001.0 << 1100002.0;
        QTest::newRow("empty rule rounds up") << c << QVariant(QStringLiteral("")) << 10.0 << 1000005.0 << 100001.0 << 1100006.0;
        // 10 % of 1000005 is 100000.5, which becomes 100001 by rounding up as well as to the
        // nearest with the half going up.
        QTest::newRow("null rule rounds to nearest") << c << QVariant() << 10.0 << 1000005.0 << 100001.0 << 1100006.0;
        // The rule in this row belongs to a customer the project does not refer to. Rounding up
        // would make 100000.4 into 100001; the expected 100000 shows that the rule is not used.
        QTest::newRow("no customer rounds to nearest") << QString() << QVariant(kCeil) << 10.0 << 1000004.0 << 100000.0 << 1100004.0;
        QTest::newRow("8.125 %") << c << QVariant(kRoundoff) << 8.125 << 10000.0 << 813.0 << 10813.0;
    }
    void contractTax()
    {
        QFETCH(QString, customer);
        QFETCH(QVariant, rule);
        QFETCH(double, rate);
        QFETCH(double, amount);
        QFETCH(double, tax);
        QFETCH(double, komi);
        addCustomer(QStringLiteral("0000000001"), QStringLiteral("青葉建設"), rule);
        // The customer row always exists, and only the link from the project depends on the data
        // row.
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"), customer.isEmpty() ? QVariant() : QVariant(customer));
        openLookups();
        dm->CDS_KOJI->setParam(QStringLiteral("KOJI_ID"), QStringLiteral("0000000010"));
        // The project is opened first, as the form does it: the contract line is entered within an
        // open project.
        dm->CDS_KOJI->open();
        dm->CDS_UKEOI->setParam(QStringLiteral("K_ID"), QStringLiteral("0000000001"));
        dm->CDS_UKEOI->open();
        dm->CDS_UKEOI->append();
        // The rule is the customer's of the contract's own project.
        dm->CDS_UKEOI->fieldByName(QStringLiteral("KOJI_ID")).setValue(QStringLiteral("0000000010"));
        Field& f = dm->CDS_UKEOI->fieldByName(QStringLiteral("TAX_RITSU"));
        // The rate goes in before the amount, because the amount is what starts the computation.
        f.setValue(rate);
        dm->CDS_UKEOI->fieldByName(QStringLiteral("K_MONEY")).setValue(amount);
        QCOMPARE(dm->CDS_UKEOI->fieldByName(QStringLiteral("TAX")).asDouble(), tax);
        QCOMPARE(dm->CDS_UKEOI->fieldByName(QStringLiteral("K_MONEY_KOMI")).asDouble(), komi);
        // Nothing is to be saved, so the unfinished contract line is dropped before the modules
        // are taken down.
        dm->CDS_UKEOI->cancel();
    }

    void newContractAndClearedAmount()
    {
        run(QStringLiteral("UPDATE T_KAISYA SET TAX_RITSU = 8"));  // a company still at the rate of its year
        addCustomer(QStringLiteral("0000000001"), QStringLiteral("青葉建設"), kRoundoff);
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"), QStringLiteral("0000000001"));
        addContractKind();
        openLookups();
        dm->CDS_KOJI->setParam(QStringLiteral("KOJI_ID"), QStringLiteral("0000000010"));
        dm->CDS_KOJI->open();
        ClientDataSet& u = *dm->CDS_UKEOI;
        u.setParam(QStringLiteral("K_ID"), QStringLiteral("0000000001"));
        u.open();
        u.append();
        QCOMPARE(u.fieldByName(QStringLiteral("TAX_RITSU")).asDouble(), 8.0);  // the company's rate
        // A new contract starts with 0 for tax and total, whereas the tax of a new budget line is
        // null. The two screens differ in this, and the tests hold both to it.
        QCOMPARE(u.fieldByName(QStringLiteral("TAX")).asDouble(), 0.0);
        QCOMPARE(u.fieldByName(QStringLiteral("K_MONEY_KOMI")).asDouble(), 0.0);
        u.fieldByName(QStringLiteral("K_ID")).setValue(QStringLiteral("0000000001"));
        u.fieldByName(QStringLiteral("K_CD")).setValue(QStringLiteral("K01"));
        u.fieldByName(QStringLiteral("KOJI_ID")).setValue(QStringLiteral("0000000010"));
        u.fieldByName(QStringLiteral("K_KUBUN_ID")).setValue(QStringLiteral("0000000001"));
        u.fieldByName(QStringLiteral("K_MONEY")).setValue(250000);
        // 8 % of 250000 is 20000. The rate is the company's, as the test has not set one on the
        // line.
        QCOMPARE(u.fieldByName(QStringLiteral("TAX")).asDouble(), 20000.0);
        QCOMPARE(u.fieldByName(QStringLiteral("K_KUBUN")).asString(), QStringLiteral("本体"));
        u.fieldByName(QStringLiteral("K_MONEY")).setValue(QVariant());
        QCOMPARE(u.fieldByName(QStringLiteral("TAX")).asDouble(), 0.0);
        QCOMPARE(u.fieldByName(QStringLiteral("K_MONEY_KOMI")).asDouble(), 0.0);
        // 8 % of 250006 is 20000.48, so to the nearest it is 20000 and rounded up 20001. The
        // amount is chosen so that the change of customer below shows in the tax.
        u.fieldByName(QStringLiteral("K_MONEY")).setValue(250006);
        QCOMPARE(u.fieldByName(QStringLiteral("TAX")).asDouble(), 20000.0);
        u.post();
        QVERIFY(u.applyUpdates().ok());
        // The stored total is 250006 + 20000 = 270006.
        QCOMPARE(rowOf(QStringLiteral("SELECT TAX, K_MONEY_KOMI FROM T_KEIYAKU WHERE K_ID = '0000000001'")), (QVariantList{20000.0, 270006.0}));

        // Another customer for the project leaves the contract's tax alone until the amount is entered again.
        addCustomer(QStringLiteral("0000000002"), QStringLiteral("緑栄不動産"), kCeil);
        // The second customer was added after the lookups were opened, so that list has to be read
        // again before the project can use its rule.
        lookup->refreshLookup(QStringLiteral("CDS_T_CUSTMOR"));
        dm->CDS_KOJI->edit();
        dm->CDS_KOJI->fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("0000000002"));
        // The project is only posted and not saved; the contract takes the customer from the open
        // data set.
        dm->CDS_KOJI->post();
        u.edit();
        QCOMPARE(u.fieldByName(QStringLiteral("TAX")).asDouble(), 20000.0);
        u.fieldByName(QStringLiteral("K_MONEY")).setValue(250006);
        // Entering the same amount again applies the new customer's rule: 20000.48 is rounded up
        // to 20001.
        QCOMPARE(u.fieldByName(QStringLiteral("TAX")).asDouble(), 20001.0);
        u.cancel();
    }

    void contractDelete()
    {
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        addContract(QStringLiteral("0000000001"), QStringLiteral("1"), QStringLiteral("0000000010"), QStringLiteral("本体"), 1000, 100);
        // A second contract of the same project makes sure that the deletion goes by contract and
        // not by project.
        addContract(QStringLiteral("0000000002"), QStringLiteral("2"), QStringLiteral("0000000010"), QStringLiteral("追加"), 1000, 100);
        QVERIFY(dm->UKEOI_DELETE(QStringLiteral("0000000001")));
        QCOMPARE(count(QStringLiteral("T_KEIYAKU"), QStringLiteral("KOJI_ID = '0000000010'")), 1);
        QCOMPARE(count(QStringLiteral("T_KEIYAKU"), QStringLiteral("K_ID = '0000000002'")), 1);
    }

    // ---------------------------------------------------------------------------------------------
    // Summary rows

    void summaryTexts()
    {
        // The sentinel is five times the last CP932 character, so it sorts after every code.
        QCOMPARE(Cp932::encode(QString(5, QChar(0x9ED1))).bytes, QByteArray("\xFC\x4B\xFC\x4B\xFC\x4B\xFC\x4B\xFC\x4B"));
    }

    void billingSummary_data()
    {
        // A row reads SORT_ID/SYOKEI_ID/contract id/contract code/name. Per contract, 3/1 is the
        // subtotal, 4/2 the tax and 5/3 the total; 6/1, 7/2 and 8/3 are the same for the whole
        // project. With tax included there is nothing to split, so only 5/3 and 8/3 are added.
        QTest::addColumn<bool>("taxExcluded");
        QTest::addColumn<QStringList>("rows");
        const QString last(5, QChar(0x9ED1));
        // The shared middle part of the project rows: an id of nines and the sentinel code, which
        // make them sort behind any contract.
        const QString p = QStringLiteral("/9999999999/") + last + QStringLiteral("/");
        QTest::newRow("without tax") << true
                                     << QStringList{QStringLiteral("0/0/0000000001/K01/本体工事"), QStringLiteral("1/0/0000000001/K01/本体工事"),
                                                    QStringLiteral("3/1/0000000001/K01/") + kSubtotal, QStringLiteral("4/2/0000000001/K01/") + kTaxLabel,
                                                    QStringLiteral("5/3/0000000001/K01/") + kGroupTotal, QStringLiteral("0/0/0000000002/K02/追加工事"),
                                                    QStringLiteral("3/1/0000000002/K02/") + kSubtotal, QStringLiteral("4/2/0000000002/K02/") + kTaxLabel,
                                                    QStringLiteral("5/3/0000000002/K02/") + kGroupTotal, QStringLiteral("6/1") + p + kProjectSubtotal,
                                                    QStringLiteral("7/2") + p + kTaxLabel, QStringLiteral("8/3") + p + kProjectTotal};
        QTest::newRow("with tax") << false
                                  << QStringList{QStringLiteral("0/0/0000000001/K01/本体工事"), QStringLiteral("1/0/0000000001/K01/本体工事"),
                                                 QStringLiteral("5/3/0000000001/K01/") + kGroupTotal, QStringLiteral("0/0/0000000002/K02/追加工事"),
                                                 QStringLiteral("5/3/0000000002/K02/") + kGroupTotal, QStringLiteral("8/3") + p + kProjectTotal};
    }
    void billingSummary()
    {
        QFETCH(bool, taxExcluded);
        QFETCH(QStringList, rows);
        addContractKind();
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        addContract(QStringLiteral("0000000001"), QStringLiteral("K01"), QStringLiteral("0000000010"), QStringLiteral("本体工事"), 1000000, 100000);
        addContract(QStringLiteral("0000000002"), QStringLiteral("K02"), QStringLiteral("0000000010"), QStringLiteral("追加工事"), 200000, 20000);
        // One invoice for the first contract only. The second contract has none, so its group
        // consists of the contract row and its summary rows.
        run(QStringLiteral("INSERT INTO T_S_MIDASHI (SEIKYU_ID, KOJI_ID, K_ID, SEIKYU_DATE, S_SYOKEI, S_TAX, S_GOKEI) "
                           "VALUES ('0000000001', '0000000010', '0000000001', '2015-02-20', 500000, 50000, 550000)"));
        openSeikyu();
        ClientDataSet& ds = *dm->CDS_KOJI_SEIKYU;
        // Two contracts and one invoice. The summary adds three rows per contract and three for
        // the project, which makes 12, or with tax included one each, which makes 6.
        QCOMPARE(ds.recordCount(), 3);
        dm->CALC_UKEOI_KANRI(taxExcluded);
        QCOMPARE(rowsOf(ds, QStringLiteral("K_ID"), QStringLiteral("K_CD")), rows);

        // Looks for a row by its SORT_ID and SYOKEI_ID and passes over the second contract, so
        // "5/3" means the first contract's total. Project rows carry an id of nines and are found
        // too. The text returned when nothing matches is a valid value, so it fails the checks for
        // an empty field as well.
        auto value = [&](const QString& sortSyokei, const char* field) {
            for (ds.first(); !ds.eof(); ds.next())
                if (ds.fieldByName(QStringLiteral("SORT_ID")).asString() + QLatin1Char('/') + ds.fieldByName(QStringLiteral("SYOKEI_ID")).asString() ==
                        sortSyokei &&
                    ds.fieldByName(QStringLiteral("K_ID")).asString() != QStringLiteral("0000000002"))
                    return ds.fieldByName(QString::fromLatin1(field)).value();
            return QVariant(QStringLiteral("<no row>"));
        };
        // The contract's total: the tax-included sums in both columns.
        QCOMPARE(value(QStringLiteral("5/3"), "KEIYAKU").toDouble(), 1100000.0);
        QCOMPARE(value(QStringLiteral("5/3"), "KEIYAKU_KOMI").toDouble(), 1100000.0);
        QCOMPARE(value(QStringLiteral("5/3"), "SEIKYU").toDouble(), 550000.0);
        QCOMPARE(value(QStringLiteral("5/3"), "SEIKYU_KOMI").toDouble(), 550000.0);
        QVERIFY(!value(QStringLiteral("5/3"), "NEBIKI").isValid());  // no twin: empty
        // The totals with tax of both contracts: 1100000 + 220000 = 1320000.
        QCOMPARE(value(QStringLiteral("8/3"), "KEIYAKU").toDouble(), 1320000.0);
        QCOMPARE(value(QStringLiteral("8/3"), "SEIKYU_KOMI").toDouble(), 550000.0);
        QCOMPARE(value(QStringLiteral("8/3"), "SEIKYU_ID").toString(), QStringLiteral("9999999999"));
        QCOMPARE(value(QStringLiteral("8/3"), "K_KUBUN_ID").toString(), QStringLiteral("9999999999"));
        QCOMPARE(value(QStringLiteral("8/3"), "K_KUBUN_CD").toString(), QString(5, QChar(0x9ED1)));
        // The rows checked below do not exist when the tax is included.
        if (!taxExcluded)
            return;
        QCOMPARE(value(QStringLiteral("3/1"), "KEIYAKU").toDouble(), 1000000.0);
        QCOMPARE(value(QStringLiteral("3/1"), "SEIKYU").toDouble(), 500000.0);
        // On the subtotal row the plain columns hold the sums without tax, while the KOMI columns
        // still hold those with tax.
        QCOMPARE(value(QStringLiteral("3/1"), "KEIYAKU_KOMI").toDouble(), 1100000.0);
        QCOMPARE(value(QStringLiteral("3/1"), "SEIKYU_KOMI").toDouble(), 550000.0);
        QCOMPARE(value(QStringLiteral("3/1"), "NEBIKI").toDouble(), 450000.0);  // no twin: its sum on the subtotal only
        // The summary rows have no invoice, so they get made-up ids that rise with their order:
        // subtotal ...97, tax ...98, and ...99 on the project's total.
        QCOMPARE(value(QStringLiteral("3/1"), "SEIKYU_ID").toString(), QStringLiteral("9999999997"));
        QCOMPARE(value(QStringLiteral("3/1"), "K_KUBUN_CD").toString(), QStringLiteral("1"));
        // The tax row is the difference of the two sums: 1100000 - 1000000 = 100000, and for the
        // invoice 550000 - 500000 = 50000.
        QCOMPARE(value(QStringLiteral("4/2"), "KEIYAKU").toDouble(), 100000.0);
        QCOMPARE(value(QStringLiteral("4/2"), "SEIKYU").toDouble(), 50000.0);
        QCOMPARE(value(QStringLiteral("4/2"), "KEIYAKU_KOMI").toDouble(), 1100000.0);
        QCOMPARE(value(QStringLiteral("4/2"), "SEIKYU_ID").toString(), QStringLiteral("9999999998"));
        QVERIFY(!value(QStringLiteral("4/2"), "NEBIKI").isValid());
        QCOMPARE(value(QStringLiteral("6/1"), "KEIYAKU").toDouble(), 1200000.0);
        QCOMPARE(value(QStringLiteral("6/1"), "NEBIKI").toDouble(), 450000.0);
        // The taxes of both contracts, 100000 + 20000; the invoiced tax below comes from the
        // single invoice.
        QCOMPARE(value(QStringLiteral("7/2"), "KEIYAKU").toDouble(), 120000.0);
        QCOMPARE(value(QStringLiteral("7/2"), "SEIKYU").toDouble(), 50000.0);
    }

    void billingSummaryOfAnEmptyProject_data()
    {
        QTest::addColumn<bool>("taxExcluded");
        QTest::addColumn<int>("rows");
        // With no contracts there are no contract groups, only the project's own rows: subtotal,
        // tax and total, or the total alone when the tax is included.
        QTest::newRow("without tax") << true << 3;
        QTest::newRow("with tax") << false << 1;
    }
    void billingSummaryOfAnEmptyProject()
    {
        QFETCH(bool, taxExcluded);
        QFETCH(int, rows);
        // Project 0000000010 has not been added in this test, so the query returns no rows and the
        // summary starts from an empty data set.
        openSeikyu();
        dm->CALC_UKEOI_KANRI(taxExcluded);
        ClientDataSet& ds = *dm->CDS_KOJI_SEIKYU;
        QCOMPARE(ds.recordCount(), rows);
        for (ds.first(); !ds.eof(); ds.next()) {
            QCOMPARE(ds.fieldByName(QStringLiteral("KEIYAKU")).asDouble(), 0.0);
            // asDouble alone could not tell 0 from an empty field, so the null check stands beside
            // it: an empty project shows zeros.
            QVERIFY(!ds.fieldByName(QStringLiteral("KEIYAKU")).isNull());
            QCOMPARE(ds.fieldByName(QStringLiteral("SEIKYU_KOMI")).asDouble(), 0.0);
        }
        // The project's total has to be the last row in both modes.
        ds.last();
        QCOMPARE(ds.fieldByName(QStringLiteral("K_NAME")).asString(), kProjectTotal);
    }

    void billingSummarySeparatesRunsOfOneContract()
    {
        // Rows of one contract that stand apart form runs of their own, each with its rows.
        openSeikyu();
        ClientDataSet& ds = *dm->CDS_KOJI_SEIKYU;
        const struct {
            const char* kid;
            double amount;
        } data[] = {{"0000000001", 100}, {"0000000002", 200}, {"0000000001", 0.5}};
        // The rows are appended by hand to the empty data set in an order the query would not
        // give, with contract 1 before and after contract 2. They keep that order, so a new run
        // has to begin wherever the contract id changes.
        for (const auto& d : data) {
            ds.append();
            ds.fieldByName(QStringLiteral("K_ID")).setValue(QString::fromLatin1(d.kid));
            ds.fieldByName(QStringLiteral("K_CD")).setValue(QString::fromLatin1(d.kid).right(1));
            ds.fieldByName(QStringLiteral("SORT_ID")).setValue(0);
            ds.fieldByName(QStringLiteral("SYOKEI_ID")).setValue(0);
            ds.fieldByName(QStringLiteral("KEIYAKU")).setValue(d.amount);
            ds.fieldByName(QStringLiteral("KEIYAKU_KOMI")).setValue(d.amount);
            ds.post();
        }
        dm->CALC_UKEOI_KANRI(false);
        QStringList order;
        for (ds.first(); !ds.eof(); ds.next())
            order << ds.fieldByName(QStringLiteral("K_ID")).asString() + QLatin1Char('/') + ds.fieldByName(QStringLiteral("SORT_ID")).asString();
        // Contract 1 gets two totals, one behind each of its runs, instead of one total over both.
        QCOMPARE(order, (QStringList{"0000000001/0", "0000000001/5", "0000000002/0", "0000000002/5", "0000000001/0", "0000000001/5", "9999999999/8"}));
        // Sums are exact: half a yen is kept, not rounded away.
        ds.last();
        QCOMPARE(ds.fieldByName(QStringLiteral("KEIYAKU")).asDouble(), 300.5);
    }

    void workTypeSummary_data()
    {
        QTest::addColumn<bool>("taxExcluded");
        QTest::addColumn<QStringList>("rows");
        // In these rows the third part is KOSYU_ID. Summary rows have made-up ids ending in 97, 98
        // and 99 there, and the fourth part is the contract code except on work type rows, which
        // show their own code.
        const QString last(5, QChar(0x9ED1));
        QTest::newRow("without tax") << true
                                     << QStringList{QStringLiteral("0/0/0000000001/K01/本体工事"), QStringLiteral("1/0/0000000011/11/"),
                                                    QStringLiteral("1/0/0000000012/12/"), QStringLiteral("3/1/9999999997/K01/") + kSubtotal,
                                                    QStringLiteral("4/2/9999999998/K01/") + kTaxLabel, QStringLiteral("5/3/9999999999/K01/") + kGroupTotal,
                                                    QStringLiteral("0/0/0000000002/K02/追加工事"), QStringLiteral("3/1/9999999997/K02/") + kSubtotal,
                                                    QStringLiteral("4/2/9999999998/K02/") + kTaxLabel, QStringLiteral("5/3/9999999999/K02/") + kGroupTotal,
                                                    QStringLiteral("6/1/9999999997/") + last + QLatin1Char('/') + kProjectSubtotal,
                                                    QStringLiteral("7/2/9999999998/") + last + QLatin1Char('/') + kTaxLabel,
                                                    QStringLiteral("8/3/9999999999/") + last + QLatin1Char('/') + kProjectTotal};
        QTest::newRow("with tax") << false
                                  << QStringList{QStringLiteral("0/0/0000000001/K01/本体工事"), QStringLiteral("1/0/0000000011/11/"),
                                                 QStringLiteral("1/0/0000000012/12/"), QStringLiteral("5/3/9999999999/K01/") + kGroupTotal,
                                                 QStringLiteral("0/0/0000000002/K02/追加工事"), QStringLiteral("5/3/9999999999/K02/") + kGroupTotal,
                                                 QStringLiteral("8/3/9999999999/") + last + QLatin1Char('/') + kProjectTotal};
    }
    void workTypeSummary()
    {
        QFETCH(bool, taxExcluded);
        QFETCH(QStringList, rows);
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        addContract(QStringLiteral("0000000001"), QStringLiteral("K01"), QStringLiteral("0000000010"), QStringLiteral("本体工事"), 1000000, 100000);
        addContract(QStringLiteral("0000000002"), QStringLiteral("K02"), QStringLiteral("0000000010"), QStringLiteral("追加工事"), 200000, 20000);
        // Both work types belong to the first contract; the second has none, which checks a group
        // consisting of a contract alone.
        addWorkType(QStringLiteral("0000000011"), QStringLiteral("11"), QStringLiteral("0000000010"), QStringLiteral("0000000001"),
                    QStringLiteral("基礎"), 400000, 40000);
        addWorkType(QStringLiteral("0000000012"), QStringLiteral("12"), QStringLiteral("0000000010"), QStringLiteral("0000000001"),
                    QStringLiteral("躯体"), 300000, 30000);
        openKosyu();
        ClientDataSet& ds = *dm->CDS_KOJI_KOSYU;
        dm->CALC_KOSYU_KANRI(taxExcluded);
        // The rows by KOSYU_ID and KOSYU_CD; a summary row's KOSYU_CD is its contract's first code.
        QStringList got;
        for (ds.first(); !ds.eof(); ds.next()) {
            // The rows from the query have SYOKEI_ID 0 and those added by the summary a number
            // from 1 to 3, so this field tells them apart.
            const bool summary = ds.fieldByName(QStringLiteral("SYOKEI_ID")).asInt() != 0;
            got << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(ds.fieldByName(QStringLiteral("SORT_ID")).asString(), ds.fieldByName(QStringLiteral("SYOKEI_ID")).asString(),
                            ds.fieldByName(QStringLiteral("KOSYU_ID")).asString(),
                            summary || ds.fieldByName(QStringLiteral("SORT_ID")).asInt() == 0 ? ds.fieldByName(QStringLiteral("K_CD")).asString()
                                                                                              : ds.fieldByName(QStringLiteral("KOSYU_CD")).asString(),
                            ds.fieldByName(QStringLiteral("K_NAME")).asString());
            if (summary) {
                // The added rows have to carry the project id too, or a filter by project would
                // lose them.
                QCOMPARE(ds.fieldByName(QStringLiteral("KOJI_ID")).asString(), QStringLiteral("0000000010"));
                // SORT_ID 6 to 8 are the project's rows. Their code is the sentinel, while a
                // contract's summary rows repeat the contract code and so stay with their
                // contract.
                const bool project = ds.fieldByName(QStringLiteral("SORT_ID")).asInt() > 5;
                QCOMPARE(ds.fieldByName(QStringLiteral("KOSYU_CD")).asString(),
                         project ? QString(5, QChar(0x9ED1)) : ds.fieldByName(QStringLiteral("K_CD")).asString());
            }
        }
        QCOMPARE(got, rows);

        // Writes contract amount, budget and profit of the first row with that SORT_ID, without
        // tax and then with tax. For SORT_ID 3 to 5 that is the first contract.
        auto amounts = [&](int sortId) {
            for (ds.first(); !ds.eof(); ds.next())
                if (ds.fieldByName(QStringLiteral("SORT_ID")).asInt() == sortId)
                    return QStringLiteral("%1 %2 %3 | %4 %5 %6")
                        .arg(ds.fieldByName(QStringLiteral("K_MONEY")).asString(), ds.fieldByName(QStringLiteral("YOSAN")).asString(),
                             ds.fieldByName(QStringLiteral("RIEKI")).asString(), ds.fieldByName(QStringLiteral("K_MONEY_KOMI")).asString(),
                             ds.fieldByName(QStringLiteral("YOSAN_KOMI")).asString(), ds.fieldByName(QStringLiteral("RIEKI_KOMI")).asString());
            return QStringLiteral("<no row>");
        };
        // The first contract's total; the second has no work types: its budget is 0, its profit its amount.
        QCOMPARE(amounts(5), QStringLiteral("1100000 770000 330000 | 1100000 770000 330000"));
        // Both contracts with tax come to 1320000 and the budgets to 440000 + 330000 = 770000,
        // which leaves a profit of 550000.
        QCOMPARE(amounts(8), QStringLiteral("1320000 770000 550000 | 1320000 770000 550000"));
        if (!taxExcluded)
            return;
        // The part behind the bar is blank: subtotal and tax rows leave the columns with tax empty
        // here, unlike the KOMI columns of the billing summary. The budget is 400000 + 300000.
        QCOMPARE(amounts(3), QStringLiteral("1000000 700000 300000 |   "));
        QCOMPARE(amounts(4), QStringLiteral("100000 70000 30000 |   "));
        QCOMPARE(amounts(6), QStringLiteral("1200000 700000 500000 |   "));
        QCOMPARE(amounts(7), QStringLiteral("120000 70000 50000 |   "));
        // Row 8 is the second contract's subtotal: four rows from the query, three summary rows of
        // the first contract, and the first of the second one's. Its budget is 0, so the profit is
        // the whole 200000.
        ds.setRecNo(8);
        QCOMPARE(ds.fieldByName(QStringLiteral("K_CD")).asString(), QStringLiteral("K02"));
        QCOMPARE(ds.fieldByName(QStringLiteral("YOSAN")).asDouble(), 0.0);
        QCOMPARE(ds.fieldByName(QStringLiteral("RIEKI")).asDouble(), 200000.0);
    }

    void workTypeSummaryGroupsWorkTypesWithoutAContract()
    {
        addProject(QStringLiteral("0000000010"), QStringLiteral("A"));
        addContract(QStringLiteral("0000000001"), QStringLiteral("K01"), QStringLiteral("0000000010"), QStringLiteral("本体工事"), 1000, 100);
        // The work type has neither a contract nor, through the join, a contract code, so it has
        // to form a group of its own.
        addWorkType(QStringLiteral("0000000011"), QStringLiteral("11"), QStringLiteral("0000000010"), {}, QStringLiteral("雑工事"), 50, 5);
        openKosyu();
        dm->CALC_KOSYU_KANRI(false);
        ClientDataSet& ds = *dm->CDS_KOJI_KOSYU;
        QStringList order;
        for (ds.first(); !ds.eof(); ds.next())
            order << ds.fieldByName(QStringLiteral("K_ID")).asString() + QLatin1Char('/') + ds.fieldByName(QStringLiteral("SORT_ID")).asString();
        // Firebird puts the null contract code first.
        QCOMPARE(order, (QStringList{"/1", "/5", "0000000001/0", "0000000001/5", "9999999999/8"}));
        // The total of the group without a contract: the budget with tax is 50 + 5 = 55, and with
        // nothing earned against it the profit is -55.
        ds.setRecNo(2);
        QCOMPARE(ds.fieldByName(QStringLiteral("YOSAN_KOMI")).asDouble(), 55.0);
        QCOMPARE(ds.fieldByName(QStringLiteral("RIEKI")).asDouble(), -55.0);
        // There is no contract code to repeat in this group, so its total shows the code of the
        // group's first row.
        QCOMPARE(ds.fieldByName(QStringLiteral("KOSYU_CD")).asString(), QStringLiteral("11"));
    }

    void workTypeSummaryOfAnEmptyProject()
    {
        openKosyu();
        dm->CALC_KOSYU_KANRI(true);
        ClientDataSet& ds = *dm->CDS_KOJI_KOSYU;
        // Just the project's subtotal, tax and total, as in the billing summary.
        QCOMPARE(ds.recordCount(), 3);
        for (ds.first(); !ds.eof(); ds.next()) {
            // With no row to take the project id from, the added rows get the zero id instead of
            // the id asked for in the query.
            QCOMPARE(ds.fieldByName(QStringLiteral("KOJI_ID")).asString(), QStringLiteral("0000000000"));
            QCOMPARE(ds.fieldByName(QStringLiteral("K_MONEY")).asDouble(), 0.0);
            QVERIFY(!ds.fieldByName(QStringLiteral("RIEKI")).isNull());
        }
    }

    // ---------------------------------------------------------------------------------------------
    // Project merge

    void mergeMovesEverythingAndNumbersDuplicates()
    {
        // 0000000010 is the target, and 0000000011 and 0000000012 are merged into it.
        addProject(QStringLiteral("0000000010"), QStringLiteral("T"));
        addProject(QStringLiteral("0000000011"), QStringLiteral("S1"));
        addProject(QStringLiteral("0000000012"), QStringLiteral("S2"));
        // Work types coded A in the target and both sources; ids not in project order.
        addWorkType(QStringLiteral("0000000003"), QStringLiteral("A"), QStringLiteral("0000000011"), {}, QStringLiteral("基礎"));
        addWorkType(QStringLiteral("0000000001"), QStringLiteral("A"), QStringLiteral("0000000012"), {}, QStringLiteral("躯体"));
        addWorkType(QStringLiteral("0000000002"), QStringLiteral("A"), QStringLiteral("0000000010"), {}, QStringLiteral("基礎"));
        addWorkType(QStringLiteral("0000000004"), QStringLiteral("B"), QStringLiteral("0000000011"), {}, QStringLiteral("外構"));
        // The same code on a contract of the target and one of a source, but with different names,
        // so only the codes have to be numbered.
        addContract(QStringLiteral("0000000001"), QStringLiteral("1234567"), QStringLiteral("0000000010"), QStringLiteral("本体"), 1000, 100);
        addContract(QStringLiteral("0000000002"), QStringLiteral("1234567"), QStringLiteral("0000000011"), QStringLiteral("追加"), 1000, 100);
        // Gives each source one row in the other tables that refer to a project, to see that the
        // merge moves them all.
        for (const char* s : {"0000000011", "0000000012"}) {
            const QString id = QStringLiteral("00000000") + QString::fromLatin1(s).right(2);
            const QVariantMap k{{"K", QString::fromLatin1(s)}, {"ID", id}, {"ID2", id}};
            run(QStringLiteral("INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KAMOKU_ID, GYOSYA_ID, KOJI_ID) VALUES (:ID, '410', '0000000000', :K)"), k);
            run(QStringLiteral("INSERT INTO T_S_MIDASHI (SEIKYU_ID, KOJI_ID) VALUES (:ID, :K)"), k);
            run(QStringLiteral("INSERT INTO T_NYUKIN (N_GROUP_ID, NYUKIN_ID, KOJI_ID) VALUES (:ID, :ID2, :K)"), k);
            run(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, KOJI_ID) VALUES (:ID, :ID2, :K)"), k);
            run(QStringLiteral("INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOJI_ID) VALUES (:ID, :ID2, :K)"), k);
        }
        // Allocation ratios: January in the first source (30, unchanged) and the target (20, changed);
        // February in the first source only; March in the target only.
        const QString haifu = QStringLiteral("INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG) VALUES (:D, '5', :K, :R, :F)");
        // The January rows agree in date and item and differ only in the project, so the merge has
        // to turn them into one row for the target: 30 + 20 = 50. The February row can simply
        // change its project, and the March row is already in place.
        run(haifu, {{"D", QDate(2015, 1, 31)}, {"K", QStringLiteral("0000000011")}, {"R", QStringLiteral("30")}, {"F", QStringLiteral("0")}});
        run(haifu, {{"D", QDate(2015, 1, 31)}, {"K", QStringLiteral("0000000010")}, {"R", QStringLiteral("20")}, {"F", QStringLiteral("1")}});
        run(haifu, {{"D", QDate(2015, 2, 28)}, {"K", QStringLiteral("0000000011")}, {"R", QStringLiteral("12.5")}, {"F", QStringLiteral("0")}});
        run(haifu, {{"D", QDate(2015, 3, 31)}, {"K", QStringLiteral("0000000010")}, {"R", QStringLiteral("40")}, {"F", QStringLiteral("0")}});
        // Another project's ratio stays where it is.
        run(haifu, {{"D", QDate(2015, 1, 31)}, {"K", QStringLiteral("0000000001")}, {"R", QStringLiteral("7")}, {"F", QStringLiteral("0")}});

        openLookups();
        // Opened beforehand so that the merge can put the cursor of this list on the target
        // project, which is checked at the end.
        dm->CDS_Q_KOJI->open();
        // The target also stands among the sources. It has to be passed over, or its own rows
        // would be treated as merged into itself.
        fillMergeLists({QStringLiteral("0000000011"), QStringLiteral("0000000010"), QStringLiteral("0000000012")}, QStringLiteral("0000000010"));
        QVERIFY(dm->KOJI_GAPPEI(false));
        QVERIFY(!dm->SQLC_DB.inTransaction());

        // The sources must not own anything in these tables any more; a table the merge leaves out
        // keeps its rows and shows up here.
        for (const char* table : {"T_KOSYU", "T_KOSYU_YOSAN", "T_KEIYAKU", "T_S_MIDASHI", "T_NYUKIN", "T_DENPYO", "T_KES_NEBIKI"}) {
            QCOMPARE(count(QString::fromLatin1(table), QStringLiteral("KOJI_ID IN ('0000000011', '0000000012')")), 0);
        }
        // One invoice from each source.
        QCOMPARE(count(QStringLiteral("T_S_MIDASHI"), QStringLiteral("KOJI_ID = '0000000010'")), 2);
        // Without deletion the sources stay as empty shells.
        QCOMPARE(count(QStringLiteral("T_KOJI"), QStringLiteral("KOJI_ID IN ('0000000011', '0000000012')")), 2);

        const QString codes = QStringLiteral("SELECT LIST(KOSYU_ID || ':' || KOSYU_CD || ':' || KOSYU_NAME, ' ') FROM (SELECT * FROM T_KOSYU ORDER BY KOSYU_ID)");
        // Numbering goes by the work type's id and not by project: ids 1, 2 and 3 all have code A
        // and become A(1), A(2) and A(3). Names are numbered separately, so the two of the same
        // name get (1) and (2) and the single one stays. Code B occurs once and keeps its form.
        QCOMPARE(scalar(codes).toString(), QStringLiteral("0000000001:A(1):躯体 0000000002:A(2):基礎(1) 0000000003:A(3):基礎(2) 0000000004:B:外構"));
        // A seven-character code still takes its suffix.
        const QString contracts = QStringLiteral("SELECT LIST(K_ID || ':' || K_CD || ':' || K_NAME, ' ') FROM (SELECT * FROM T_KEIYAKU WHERE KOJI_ID = '0000000010' ORDER BY K_ID)");
        // "1234567(1)" has ten characters, which the column still holds. The names differ and stay
        // as they are.
        QCOMPARE(scalar(contracts).toString(), QStringLiteral("0000000001:1234567(1):本体 0000000002:1234567(2):追加"));

        const QString ratios = QStringLiteral("SELECT LIST(KOJI_ID || ':' || EXTRACT(MONTH FROM SYUKEI_DATE) || ':' || SAIMOKU_ID || ':' || HAIFU_RITSU || ':' || CHANGE_FLG, ' ') "
                                              "FROM (SELECT * FROM T_HAIFU ORDER BY KOJI_ID, SYUKEI_DATE)");
        // In January the target has the sum 50 and keeps the change flag 1 from its own row.
        // February comes over with 12.5 unchanged, March stays, and so does the ratio of project
        // 0000000001.
        QCOMPARE(scalar(ratios).toString(), QStringLiteral("0000000001:1:5:7:0 0000000010:1:5:50:1 0000000010:2:5:12.5:0 0000000010:3:5:40:0"));
        QCOMPARE(dm->CDS_Q_KOJI->fieldByName(QStringLiteral("KOJI_ID")).asString(), QStringLiteral("0000000010"));
        // The dialog's lists are left as it filled them.
        QCOMPARE(dm->CDS_MOTO_KOJI->recordCount(), 3);
    }

    void mergeWithDeletionAndASourceThatIsTheTarget()
    {
        addProject(QStringLiteral("0000000010"), QStringLiteral("T"));
        addProject(QStringLiteral("0000000011"), QStringLiteral("S1"));
        addWorkType(QStringLiteral("0000000001"), QStringLiteral("A"), QStringLiteral("0000000010"), {}, QStringLiteral("基礎"));
        addWorkType(QStringLiteral("0000000002"), QStringLiteral("B"), QStringLiteral("0000000011"), {}, QStringLiteral("躯体"));
        // The target stands first among the sources and deletion is switched on, so a merge that
        // failed to pass it over would delete the project everything has been moved to.
        fillMergeLists({QStringLiteral("0000000010"), QStringLiteral("0000000011")}, QStringLiteral("0000000010"));
        QVERIFY(dm->KOJI_GAPPEI(true));
        QCOMPARE(count(QStringLiteral("T_KOJI"), QStringLiteral("KOJI_ID = '0000000011'")), 0);
        QCOMPARE(count(QStringLiteral("T_KOJI"), QStringLiteral("KOJI_ID = '0000000010'")), 1);  // the target is never deleted
        // The target's own work type and the one that came over.
        QCOMPARE(count(QStringLiteral("T_KOSYU"), QStringLiteral("KOJI_ID = '0000000010'")), 2);
        // A and B differ, so no code gets a suffix; numbering happens only where there is a
        // duplicate.
        QCOMPARE(scalar(QStringLiteral("SELECT KOSYU_CD FROM T_KOSYU WHERE KOSYU_ID = '0000000001'")).toString(), QStringLiteral("A"));
    }

    void mergeWhoseRenamedCodeNoLongerFitsChangesNothing()
    {
        addProject(QStringLiteral("0000000010"), QStringLiteral("T"));
        addProject(QStringLiteral("0000000011"), QStringLiteral("S1"));
        // Eight characters plus "(1)" make eleven, one more than in the merge test above, where
        // ten still fit. The renaming therefore fails in the database.
        addContract(QStringLiteral("0000000001"), QStringLiteral("12345678"), QStringLiteral("0000000010"), QStringLiteral("本体"), 1000, 100);
        addContract(QStringLiteral("0000000002"), QStringLiteral("12345678"), QStringLiteral("0000000011"), QStringLiteral("追加"), 1000, 100);
        // The work type and the ratio below give the merge something else to move, so the
        // comparison shows that those steps are undone too.
        addWorkType(QStringLiteral("0000000001"), QStringLiteral("A"), QStringLiteral("0000000011"), {}, QStringLiteral("基礎"));
        run(QStringLiteral("INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG) VALUES ('2015-01-31', '5', '0000000011', '30', '0')"));
        const QStringList before = snapshot();
        fillMergeLists({QStringLiteral("0000000011")}, QStringLiteral("0000000010"));
        // Deletion is requested as well, and the source project must survive the failure.
        QVERIFY(!dm->KOJI_GAPPEI(true));
        QVERIFY(!dm->SQLC_DB.inTransaction());
        QCOMPARE(snapshot(), before);
        // The list of sources is still there, so the dialog can offer another try.
        QCOMPARE(dm->CDS_MOTO_KOJI->recordCount(), 1);
    }

    // ---------------------------------------------------------------------------------------------
    // Shipped databases

    void sampleCompany()
    {
        // The directory and the database file in it are removed when this object goes out of
        // scope. It is declared before the connections below, so it is destroyed after them.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SAMPLE.FDB"));
        QVERIFY_DB(dbbuild::createDatabase(dbbuild::Kind::Sample, TestDb::sourceDir(), path));
        sql::Connection c(dbbuild::localParams(path));
        QVERIFY_DB(c.connect());
        // Does the same as scalar, but on the sample database; the helpers of the class read the
        // one belonging to the fixture.
        auto one = [&](const QString& sqlText) {
            Query q(c, sqlText);
            q.open();
            return q.next() ? q.value(0) : QVariant();
        };
        // The schema upgrade finds nothing to do on it.
        {
            // The block ends the upgrade module's life before the connection it borrows is closed
            // further down.
            TDM_db_lookup up;
            up.setConnection(&c);
            QVERIFY(up.DB_UPDATE());
            // An empty statement log means the sample is built at the newest schema. If it is not
            // empty, the statements are printed, which tells what the build is lacking.
            QVERIFY2(up.statementLog().isEmpty(), qPrintable(up.statementLog().join(QLatin1Char('\n'))));
        }
        QCOMPARE(one(QStringLiteral("SELECT KISYU FROM T_KAISYA")).toDate(), QDate(2014, 4, 1));
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM T_KAISYA")).toInt(), 1);
        // The counts are lower limits, so the sample may grow without a change here.
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_CUSTMOR")).toInt() >= 12);
        // Staff and vendors share this table and are told apart by SYAIN_FLG; the reserved row
        // with the zero id is not counted.
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_GYOSYA WHERE SYAIN_FLG = '0' AND GYOSYA_ID <> '0000000000'")).toInt() >= 15);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_GYOSYA WHERE SYAIN_FLG = '1'")).toInt() >= 6);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_ACCOUNT WHERE ACCOUNT_ID <> '0000000000'")).toInt() >= 2);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_HOJO_KAMOKU")).toInt() >= 4);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_SAIMOKU")).toInt() >= 4);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_HINMEI")).toInt() >= 2);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_SHIKI")).toInt() >= 1);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_TANI")).toInt() >= 5);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_KEIYAKU_KUBUN")).toInt() >= 2);
        // The pattern admits ids made of digits only, which leaves out the reserved "-000000001";
        // the comparison leaves out the reserved ones up to 0000000002.
        const int projects = one(QStringLiteral("SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID SIMILAR TO '[0-9]+' AND KOJI_ID > '0000000002'")).toInt();
        QVERIFY2(projects >= 12, qPrintable(QString::number(projects)));
        // The sample needs projects in both states, finished here and unfinished in the next line,
        // so that screens that filter by them have something to show.
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_KOJI WHERE KANSEI = '完成' AND KOJI_ID > '0000000002'")).toInt() > 0);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_KOJI WHERE KANSEI = '未成' AND KOJI_ID > '0000000002'")).toInt() > 0);
        QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM T_KOJI WHERE K_FOLDER_ID <> '0000000000'")).toInt() > 0);

        // Every reference resolves.
        const QStringList orphans{
            "SELECT COUNT(*) FROM T_KOJI K WHERE K.CUST_ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM T_CUSTMOR C WHERE C.CUST_ID = K.CUST_ID)",
            "SELECT COUNT(*) FROM T_KOJI K WHERE NOT EXISTS (SELECT 1 FROM T_K_FOLDER F WHERE F.K_FOLDER_ID = K.K_FOLDER_ID)",
            "SELECT COUNT(*) FROM T_KOJI K WHERE K.TANTO_ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM T_GYOSYA G WHERE G.GYOSYA_ID = K.TANTO_ID AND G.SYAIN_FLG = '1')",
            "SELECT COUNT(*) FROM T_KOJI K WHERE K.JYUTYU_KUBUN_ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM T_JYUTYU_KUBUN J WHERE J.JYUTYU_KUBUN_ID = K.JYUTYU_KUBUN_ID)",
            "SELECT COUNT(*) FROM T_KEIYAKU K WHERE K.K_ID > '0' AND NOT EXISTS (SELECT 1 FROM T_KOJI J WHERE J.KOJI_ID = K.KOJI_ID)",
            "SELECT COUNT(*) FROM T_KEIYAKU K WHERE K.K_ID > '0' AND NOT EXISTS (SELECT 1 FROM T_KEIYAKU_KUBUN U WHERE U.K_KUBUN_ID = K.K_KUBUN_ID)",
            "SELECT COUNT(*) FROM T_KOSYU S WHERE NOT EXISTS (SELECT 1 FROM T_KEIYAKU K WHERE K.K_ID = S.K_ID AND K.KOJI_ID = S.KOJI_ID)",
            "SELECT COUNT(*) FROM T_KOSYU_YOSAN Y WHERE NOT EXISTS (SELECT 1 FROM T_KOSYU S WHERE S.KOSYU_ID = Y.KOSYU_ID AND S.KOJI_ID = Y.KOJI_ID AND S.K_ID = Y.K_ID)",
            "SELECT COUNT(*) FROM T_KOSYU_YOSAN Y WHERE NOT EXISTS (SELECT 1 FROM T_GYOSYA G WHERE G.GYOSYA_ID = Y.GYOSYA_ID)",
            "SELECT COUNT(*) FROM T_KOSYU_YOSAN Y WHERE NOT EXISTS (SELECT 1 FROM T_KAMOKU K WHERE K.KAMOKU_ID = Y.KAMOKU_ID)",
            "SELECT COUNT(*) FROM T_SAIMOKU S WHERE NOT EXISTS (SELECT 1 FROM T_HOJO_KAMOKU H WHERE H.HOJO_KAMOKU_ID = S.HOJO_KAMOKU_ID AND H.KAMOKU_ID = S.KAMOKU_ID)",
            "SELECT COUNT(*) FROM T_HINMEI H WHERE NOT EXISTS (SELECT 1 FROM T_SAIMOKU S WHERE S.SAIMOKU_ID = H.SAIMOKU_ID)",
            "SELECT COUNT(*) FROM T_K_FOLDER F WHERE F.P_LINK_ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM T_K_FOLDER P WHERE P.LINK_ID = F.P_LINK_ID AND P.NODE_LEVEL = F.NODE_LEVEL - 1)",
            "SELECT COUNT(*) FROM T_ACC_ACTION A WHERE NOT EXISTS (SELECT 1 FROM T_ACCOUNT C WHERE C.ACCOUNT_ID = A.ACCOUNT_ID)",
            "SELECT COUNT(*) FROM (SELECT A.ACCOUNT_ID FROM T_ACCOUNT A, T_ACTION T WHERE NOT EXISTS "
            "(SELECT 1 FROM T_ACC_ACTION R WHERE R.ACCOUNT_ID = A.ACCOUNT_ID AND R.ACTION_ID = T.ACTION_ID))",
        };
        // Each query counts rows that point to nothing, so 0 is the only good answer, and the
        // query itself is the failure message. Some ask for more than existence: a budget line has
        // to agree with its work type in project and contract, and a folder's parent has to be
        // exactly one level above it. The last one wants a row for each pair of account and
        // action.
        for (const QString& q : orphans)
            QVERIFY2(one(q).toInt() == 0, qPrintable(q));

        // Dates lie in the sample period; amounts agree with their tax and their lines.
        const QStringList consistent{
            "SELECT COUNT(*) FROM T_KEIYAKU WHERE K_ID > '0' AND (K_DATE < '2015-01-01' OR K_DATE > '2015-03-31')",
            "SELECT COUNT(*) FROM T_KOJI WHERE KOJI_ID > '0000000002' AND (KOKI_S < '2015-01-01' OR KOKI_S > '2015-03-31')",
            "SELECT COUNT(*) FROM T_KOJI WHERE KANSEI = '完成' AND KOJI_ID > '0000000002' AND (KOKI_E < '2015-01-01' OR KOKI_E > '2015-03-31')",
            "SELECT COUNT(*) FROM T_KEIYAKU WHERE K_ID > '0' AND (K_MONEY_KOMI <> K_MONEY + TAX OR TAX <> FLOOR(K_MONEY * TAX_RITSU / 100 + 0.5))",
            "SELECT COUNT(*) FROM T_KOSYU_YOSAN WHERE YOSAN_KOMI <> YOSAN + TAX OR TAX_RITSU IS NULL",
            "SELECT COUNT(*) FROM T_KOSYU S WHERE S.YOSAN <> (SELECT SUM(Y.YOSAN) FROM T_KOSYU_YOSAN Y WHERE Y.KOSYU_ID = S.KOSYU_ID) "
            "OR S.TAX <> (SELECT SUM(Y.TAX) FROM T_KOSYU_YOSAN Y WHERE Y.KOSYU_ID = S.KOSYU_ID) "
            "OR S.YOSAN_KOMI <> (SELECT SUM(Y.YOSAN_KOMI) FROM T_KOSYU_YOSAN Y WHERE Y.KOSYU_ID = S.KOSYU_ID)",
            "SELECT COUNT(*) FROM (SELECT KOJI_CD FROM T_KOJI GROUP BY KOJI_CD HAVING COUNT(*) > 1)",
            "SELECT COUNT(*) FROM (SELECT KOJI_ID, KOSYU_CD FROM T_KOSYU GROUP BY KOJI_ID, KOSYU_CD HAVING COUNT(*) > 1)",
            "SELECT COUNT(*) FROM (SELECT GYOSYA_CD FROM T_GYOSYA GROUP BY GYOSYA_CD HAVING COUNT(*) > 1)",
            "SELECT COUNT(*) FROM (SELECT CUST_CD FROM T_CUSTMOR GROUP BY CUST_CD HAVING COUNT(*) > 1)",
        };
        // Each of these counts contradictions. Contract tax has to be the nearest whole number,
        // FLOOR(x + 0.5), and a work type has to equal the sums of its lines. The grouped queries
        // look for codes used twice, with work type codes compared inside their project only.
        for (const QString& q : consistent)
            QVERIFY2(one(q).toInt() == 0, qPrintable(q));

        // Budgets follow the tax rule of their vendor.
        {
            // The join gives each budget line the rounding rule of its vendor, so the stored tax
            // can be computed again with the program's own rule.
            Query q(c, QStringLiteral("SELECT Y.YOSAN, Y.TAX_RITSU, Y.TAX, G.TAX_HASU FROM T_KOSYU_YOSAN Y JOIN T_GYOSYA G ON G.GYOSYA_ID = Y.GYOSYA_ID"));
            q.open();
            int n = 0;
            while (q.next()) {
                // Null and empty text take different ways, as in budgetLineTax: null means the
                // default for a missing partner, while any text, even an empty one, is looked up
                // as a rule.
                const Money tax = rounding::taxByRule(Money(q.value(0).toDouble()), Money(q.value(1).toDouble()),
                                                      q.value(3).isValid() ? rounding::taxRoundingOf(q.value(3).toString())
                                                                           : rounding::MissingPartnerRounding);
                QCOMPARE(q.value(2).toDouble(), tax.toDouble());
                ++n;
            }
            // Guards the loop: with no lines read, none of the comparisons would have run and the
            // check would pass without testing anything.
            QVERIFY(n >= 30);
        }

        // New ids come after the sample's: a new folder and a new project do not collide.
        TDM_db_m m;
        m.SQLC_DB.setParams(dbbuild::localParams(path));
        // The checks above are done with this connection, so it is closed before the data module
        // opens its own to the same file.
        c.disconnect();
        QVERIFY_DB(m.SQLC_DB.connect());
        const QString koji = m.INSERT_T_KOJI();
        // "0000000000" is the module's sign of failure. Any other id means that the insert
        // succeeded without meeting an id of the sample.
        QVERIFY(koji != QStringLiteral("0000000000"));
        m.CDS_K_FOLDER->setParam(QStringLiteral("K_FOLDER_ID"), QString());
        m.CDS_K_FOLDER->open();
        m.CDS_K_FOLDER->append();
        m.CDS_K_FOLDER->fieldByName(QStringLiteral("P_LINK_ID")).setValue(QStringLiteral("0000000000"));
        m.CDS_K_FOLDER->fieldByName(QStringLiteral("NODE_LEVEL")).setValue(1);
        m.CDS_K_FOLDER->post();
        // Writing the folder is the real check: an id drawn from a generator that lags behind the
        // sample's folders would collide here and not at the append.
        QVERIFY(m.CDS_K_FOLDER->applyUpdates().ok());
    }

    void companyDatabaseHoldsOnlyTheSeeds()
    {
        // Uses the fixture's own database, where this test has added nothing, so the counts show
        // what a new company starts with.
        QCOMPARE(count(QStringLiteral("T_CUSTMOR"), QStringLiteral("1 = 1")), 0);
        QCOMPARE(count(QStringLiteral("T_GYOSYA"), QStringLiteral("GYOSYA_ID <> '0000000000'")), 0);
        // The reserved projects: "-000000001" and 0000000000 to 0000000002. The first project a
        // user creates is therefore 0000000003, as projectReservation expects.
        QCOMPARE(count(QStringLiteral("T_KOJI"), QStringLiteral("1 = 1")), 4);
        // One reserved contract may be present and is left out of the count.
        QCOMPARE(count(QStringLiteral("T_KEIYAKU"), QStringLiteral("K_ID <> '-000000001'")), 0);
        QCOMPARE(count(QStringLiteral("T_KOSYU"), QStringLiteral("1 = 1")), 0);
        // The root folder, which new projects and first-level folders refer to.
        QCOMPARE(count(QStringLiteral("T_K_FOLDER"), QStringLiteral("1 = 1")), 1);
        QCOMPARE(count(QStringLiteral("T_ACCOUNT"), QStringLiteral("1 = 1")), 1);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Projects)
#include "tst_projects.moc"
