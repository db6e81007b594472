// Code entry in the data fields of the main data module: ids shown as codes, typed codes resolved
// to ids or handed up for the picker, upper-cased code columns and the in-memory code fields.
#include "DataModulesFixture.h"

#include <TestDb.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/CodeEntry.h>
#include <data/DMdb_m.h>
#include <sql/Query.h>

#include <QtTest>
#include <optional>
#include <TestMain.h>

using namespace sql;

// Checks what happens when text is typed into a data field that stands for a code: the field takes
// it, clears itself, or throws a CodePickRequest that requestOf turns into an optional. A typical
// test inserts its rows by SQL, sets a data set's key parameter, opens it, puts it into edit or
// append mode and then works on single fields. The order matters where codes are displayed,
// because the lookups must be opened after the rows exist, while typed codes are resolved even
// with the lookups closed. init() and cleanup() surround each test and each data row, so no rows
// are carried over on purpose.
class tst_CodeEntry : public QObject, DataModulesFixture {
    Q_OBJECT

    void exec(const QString& sqlText)
    {
        // The statement runs on a connection of its own, not on the one dm uses. The query refers
        // to that connection, so it is declared second and destroyed first.
        auto c = db->connect();
        Query q(*c, sqlText);
        q.exec();
    }
    // Ids are ten-digit text: id(7) gives 0000000007, the same form as the literals in the INSERT
    // statements, so the two can be compared as strings.
    static QString id(int n) { return TDM_db_m::formatId(n); }

    // Order kinds with the given codes, ids 1, 2, … in that order.
    void orderKinds(const QStringList& codes)
    {
        // Emptying the table makes the sort order and the ids depend on the given list alone.
        exec(QStringLiteral("DELETE FROM T_JYUTYU_KUBUN"));  // the kinds every database starts with
        // Ids count from 1 while the list counts from 0, so for {"1", "10", "11"} the code 11 gets
        // id 3. The name repeats the code after 受注, which lets a test type text that occurs in
        // names but equals no code.
        for (int i = 0; i < codes.size(); ++i)
            exec(QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) "
                                "VALUES ('%1', '%2', '受注%2')")
                     .arg(id(i + 1), codes.at(i)));
    }
    // A project record open for editing in CDS_KOJI.
    ClientDataSet& editProject()
    {
        // The record gets nothing but its id and code here, so a test that needs a reference to be
        // filled has to set it after this call.
        exec(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD) VALUES ('0000000101', 'K101')"));
        ClientDataSet& ds = *dm->CDS_KOJI;
        ds.setParam(QStringLiteral("KOJI_ID"), id(101));
        ds.open();
        ds.edit();
        // The data set belongs to dm and is returned in edit mode with nothing posted; a second
        // call in the same test would insert the same project id again.
        return ds;
    }
    // The request the text entry hands up for the picker; nothing when it took the text itself.
    static std::optional<CodePickRequest> requestOf(Field& field, const QString& text)
    {
        // Only CodePickRequest is turned into a result. A validation or database error passes
        // through, so it cannot be mistaken for accepted text.
        try {
            field.setText(text);
        } catch (const CodePickRequest& r) {
            // The request is copied out, but its field member still points into the open data set,
            // so it may be used only as long as that data set lives.
            return r;
        }
        return std::nullopt;
    }

private slots:
    void init()
    {
        // QtTest skips the test function when init() fails, so the tests may use dm, db and lookup
        // without checking them.
        QVERIFY(setUpModules(true));
    }
    void cleanup()
    {
        tearDownModules();
    }

    void codeColumnsAreUpperCased_data()
    {
        QTest::addColumn<bool>("vendor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("customer a1") << false << "a1" << QVariant(QStringLiteral("A1"));
        // Full-width letters have upper-case forms too, while the full-width digit stays as it is:
        // ａｂ１ becomes ＡＢ１, without being narrowed to ASCII.
        QTest::newRow("full-width letters") << false << "ａｂ１" << QVariant(QStringLiteral("ＡＢ１"));
        QTest::newRow("vendor v-2") << true << "v-2" << QVariant(QStringLiteral("V-2"));
        // The expected value is a null variant, not an empty string: clearing a code has to store
        // null.
        QTest::newRow("empty clears") << true << "" << QVariant();
    }
    void codeColumnsAreUpperCased()
    {
        QFETCH(bool, vendor);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        ClientDataSet& ds = vendor ? *dm->CDS_GYOSYA : *dm->CDS_CUSTMOR;
        const QString key = vendor ? QStringLiteral("GYOSYA_ID") : QStringLiteral("CUST_ID");
        const QString code = vendor ? QStringLiteral("GYOSYA_CD") : QStringLiteral("CUST_CD");
        // The insert call returns the id of the record it made. It has to be in the key parameter
        // before open(), because the parameter selects the record to load.
        ds.setParam(key, vendor ? dm->INSERT_T_GYOSYA() : dm->INSERT_T_CUSTMOR());
        ds.open();
        ds.edit();
        ds.fieldByName(code).setText(typed);
        // Comparing value() rather than asString() keeps null and the empty string apart, which
        // the last row depends on.
        QCOMPARE(ds.fieldByName(code).value(), stored);
    }

    void orderKindEntry_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("storedCode");  // empty: handed up for the picker, the field kept
        const QStringList kinds{"1", "10", "11"};
        // The text 1 also occurs in 10 and 11, yet the exact code sorts first and is taken without
        // asking.
        QTest::newRow("exact first row: stored at once") << kinds << "1" << "1";
        QTest::newRow("exact, found by its name too") << kinds << "11" << "11";
        // The 0 occurs inside 10, but a partial match is not enough to store an id.
        QTest::newRow("no exact row: picker") << kinds << "0" << "";
        // An exact code alone does not suffice: 01 also contains the typed 1 and comes before it,
        // so the choice goes to the picker although a kind with code 1 exists.
        QTest::newRow("01 sorts before 1: picker") << QStringList{"01", "1"} << "1" << "";
        QTest::newRow("name only: picker") << kinds << "受注" << "";
        QTest::newRow("wildcards match themselves") << QStringList{"1", "A%"} << "%" << "";
    }
    void orderKindEntry()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, typed);
        QFETCH(QString, storedCode);
        orderKinds(codes);
        QVERIFY(lookup->Master_Open());
        ClientDataSet& ds = editProject();
        Field& kind = ds.fieldByName(QStringLiteral("JYUTYU_KUBUN_ID"));
        // Id 2 belongs to none of the codes that are expected to be stored (1 has id 1, 11 has id
        // 3). A kept value and a newly stored one can therefore always be told apart.
        kind.setValue(id(2));  // a kind chosen before

        // The same text goes through resolveCode directly and through the field, so the module's
        // answer and the field's behaviour are held to the same outcome.
        const CodeResolution r = dm->resolveCode(PickerKind::JyutyuKubunList, typed);
        const std::optional<CodePickRequest> request = requestOf(kind, typed);
        if (storedCode.isEmpty()) {
            QCOMPARE(r.status, CodeResolution::Status::NeedsPicker);
            QVERIFY(request);
            QCOMPARE(request->kind, PickerKind::JyutyuKubunList);
            QCOMPARE(request->code, typed);
            // Pointer identity matters here: the receiver of the request writes the choice into
            // this very field, not into one of the same name elsewhere.
            QCOMPARE(request->field, &kind);
            QVERIFY(request->storeColumn.isEmpty());
            QCOMPARE(kind.asString(), id(2));  // kept until the picker's choice is stored
        } else {
            QCOMPARE(r.status, CodeResolution::Status::Found);
            QVERIFY(!request);
            // Maps the code back to the id orderKinds gave it: 11 is at index 2, plus 1 gives id
            // 3, stored as 0000000003.
            QCOMPARE(kind.asString(), id(int(codes.indexOf(storedCode)) + 1));
            // The field holds the id but its text is the code again, which works because
            // Master_Open ran after the kinds were inserted.
            QCOMPARE(kind.text(), storedCode);
        }
    }

    void emptyReferenceClearsWithoutPicker()
    {
        orderKinds({"1"});
        ClientDataSet& ds = editProject();
        Field& kind = ds.fieldByName(QStringLiteral("JYUTYU_KUBUN_ID"));
        // A value is set first, so that the null found below is the result of the empty text and
        // not the field's initial state.
        kind.setValue(id(1));
        QVERIFY(!requestOf(kind, QString()));
        QVERIFY(kind.isNull());
        // Empty is a status of its own: a caller must not treat it like NeedsPicker, or clearing a
        // field would open the picker.
        QCOMPARE(dm->resolveCode(PickerKind::JyutyuKubunList, QString()).status, CodeResolution::Status::Empty);
    }

    void refusedTextKeepsTheValue()
    {
        orderKinds({"1"});
        ClientDataSet& ds = editProject();
        Field& kind = ds.fieldByName(QStringLiteral("JYUTYU_KUBUN_ID"));
        // Both refusals below are measured against this id; neither the typed text nor null may
        // replace it.
        kind.setValue(id(1));
        // A character the database cannot store is refused with its sentence, before any query.
        QVERIFY(!validationOf([&] { kind.setText(QStringLiteral("1\U0001F600")); }).isEmpty());
        QCOMPARE(kind.asString(), id(1));
        // A query that cannot run reaches the caller; the field keeps its value.
        dm->SQLC_DB.disconnect();
        // The text 2 contains nothing unstorable, so it gets as far as the query and fails there.
        // requestOf would not help, since this exception is no CodePickRequest.
        QVERIFY_THROWS_EXCEPTION(std::exception, kind.setText(QStringLiteral("2")));
        QCOMPARE(kind.asString(), id(1));
    }

    void lowerCaseCustomerCodeMatches()
    {
        exec(QStringLiteral("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME_S) VALUES ('0000000007', 'A1', '青木建設')"));
        // A10 contains the typed code as well. It sorts after A1, so it must not turn the exact
        // match into a question for the picker.
        exec(QStringLiteral("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME_S) VALUES ('0000000008', 'A10', '赤井工務店')"));
        ClientDataSet& ds = editProject();
        // The lookups are not opened in this test, so resolving a typed code must not depend on
        // them.
        QVERIFY(!requestOf(ds.fieldByName(QStringLiteral("CUST_ID")), QStringLiteral("a1")));
        QCOMPARE(ds.fieldByName(QStringLiteral("CUST_ID")).asString(), id(7));
    }

    void personPickersTakeTheirMode()
    {
        // Employees and vendors share one table and differ in SYAIN_FLG: 1 for the employee E1, 0
        // for the vendor V1.
        exec(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG) VALUES ('0000000011', 'E1', '1')"));
        exec(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG) VALUES ('0000000012', 'V1', '0')"));
        ClientDataSet& project = editProject();
        // Employees only: the employee's code is taken, the vendor's is not found among them.
        QVERIFY(!requestOf(project.fieldByName(QStringLiteral("EIGYO_ID")), QStringLiteral("e1")));
        QCOMPARE(project.fieldByName(QStringLiteral("EIGYO_ID")).asString(), id(11));
        const std::optional<CodePickRequest> r = requestOf(project.fieldByName(QStringLiteral("TANTO_ID")), QStringLiteral("V1"));
        QVERIFY(r);
        QCOMPARE(r->kind, PickerKind::GyosyaList);
        // The picker kind is the same for employees and vendors. The scope tells them apart, so it
        // has to travel with the request or the picker would list the wrong partners.
        QCOMPARE(r->scope.partners, PickerScope::Partners::Employees);
        QVERIFY(project.fieldByName(QStringLiteral("TANTO_ID")).isNull());

        exec(QStringLiteral("INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KAMOKU_ID, GYOSYA_ID, KOJI_ID) "
                            "VALUES ('0000000001', '410', '0000000000', '0000000001')"));
        // The budget line uses the same two partners the other way round: here the vendor's code
        // is taken and the employee's is handed up.
        ClientDataSet& budget = *dm->CDS_KOSYU_YOSAN;
        budget.setParam(QStringLiteral("KOSYU_ID"), id(1));
        budget.open();
        budget.edit();
        QVERIFY(!requestOf(budget.fieldByName(QStringLiteral("GYOSYA_ID")), QStringLiteral("v1")));
        QCOMPARE(budget.fieldByName(QStringLiteral("GYOSYA_ID")).asString(), id(12));
        const std::optional<CodePickRequest> e = requestOf(budget.fieldByName(QStringLiteral("GYOSYA_ID")), QStringLiteral("e1"));
        QVERIFY(e);
        QCOMPARE(e->scope.partners, PickerScope::Partners::OrderVendors);
        budget.cancel();
    }

    void referenceDisplay_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("lookupsOpen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known id") << QVariant(id(3)) << true << "11";
        // No kind has id 9. The field shows nothing rather than the raw id, so a blank display
        // does not prove that the stored value is empty.
        QTest::newRow("unknown id") << QVariant(id(9)) << true << "";
        QTest::newRow("empty") << QVariant() << true << "";
        QTest::newRow("lookups closed") << QVariant(id(3)) << false << "";
    }
    void referenceDisplay()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, lookupsOpen);
        QFETCH(QString, shown);
        // Must come before Master_Open, so that the lookup already contains the kinds when it is
        // read.
        orderKinds({"1", "10", "11"});
        if (lookupsOpen)
            QVERIFY(lookup->Master_Open());
        else
            for (int i = 0; i < 2; ++i)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("lookup of JYUTYU_KUBUN_CD failed")));
        ClientDataSet& ds = editProject();
        ds.fieldByName(QStringLiteral("JYUTYU_KUBUN_ID")).setValue(stored);
        // With the lookups closed two warnings are announced, matching the two reads here. QtTest
        // fails a test whose ignored message never arrives, so the warnings are required and not
        // merely tolerated.
        QCOMPARE(ds.fieldByName(QStringLiteral("JYUTYU_KUBUN_ID")).displayText(), shown);
        QCOMPARE(ds.fieldByName(QStringLiteral("JYUTYU_KUBUN_ID")).text(), shown);
    }

    // Every reference field of the master records shows the code of its own master and takes a
    // typed code of that master back as its id.
    void referenceFieldsOfTheMasters_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("master");  // the referenced record, id 0000000051 and code Z9
        // The statements are templates: the test puts id(51) in place of %1. Each inserts the code
        // Z9 into a different master, so a field wired to the wrong master would find nothing.
        const QString kind = QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD) VALUES ('%1', 'Z9')");
        // The flag has to be 1, because the sales person field accepts employees only.
        const QString employee = QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG) VALUES ('%1', 'Z9', '1')");
        QTest::newRow("project: order kind") << "CDS_KOJI" << "KOJI_ID" << "JYUTYU_KUBUN_ID" << kind;
        QTest::newRow("project: customer")
            << "CDS_KOJI" << "KOJI_ID" << "CUST_ID"
            << "INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME_S) VALUES ('%1', 'Z9', '青木建設')";
        QTest::newRow("project: sales person") << "CDS_KOJI" << "KOJI_ID" << "EIGYO_ID" << employee;
        QTest::newRow("project: engineer") << "CDS_KOJI" << "KOJI_ID" << "GIJYUTSUSYA_ID" << employee;
        QTest::newRow("contract: contract kind")
            << "CDS_UKEOI" << "K_ID" << "K_KUBUN_ID"
            << "INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES ('%1', 'Z9', '請負')";
        QTest::newRow("customer: category")
            << "CDS_CUSTMOR" << "CUST_ID" << "SYOZOKU_ID"
            << "INSERT INTO T_C_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES ('%1', 'Z9', '官公庁')";
        QTest::newRow("vendor: category")
            << "CDS_GYOSYA" << "GYOSYA_ID" << "SYOZOKU_ID"
            << "INSERT INTO T_G_SYOZOKU (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES ('%1', 'Z9', '鉄骨')";
        QTest::newRow("cost item: sub-account")
            << "CDS_SAIMOKU" << "SAIMOKU_ID" << "HOJO_KAMOKU_ID"
            << "INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD) VALUES ('%1', '420', 'Z9')";
        QTest::newRow("part: weight formula")
            << "CDS_HINMEI" << "HIN_ID" << "SHIKI_ID"
            << "INSERT INTO T_SHIKI (SHIKI_ID, SHIKI_CD, SHIKI_NAME) VALUES ('%1', 'Z9', '鋼板')";
    }
    void referenceFieldsOfTheMasters()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, master);
        // The row has to exist before the lookups are opened, otherwise the display check below
        // would find no code for id 51.
        exec(master.arg(id(51)));
        QVERIFY(lookup->Master_Open());
        // Pointers to members let a data row name its data set as text. A new row with another
        // data set needs an entry here: value() returns a null member pointer for an unknown name,
        // which must not be dereferenced.
        const QHash<QString, ClientDataSet* TDM_db_m::*> dataSets{
            {QStringLiteral("CDS_KOJI"), &TDM_db_m::CDS_KOJI},       {QStringLiteral("CDS_UKEOI"), &TDM_db_m::CDS_UKEOI},
            {QStringLiteral("CDS_CUSTMOR"), &TDM_db_m::CDS_CUSTMOR}, {QStringLiteral("CDS_GYOSYA"), &TDM_db_m::CDS_GYOSYA},
            {QStringLiteral("CDS_SAIMOKU"), &TDM_db_m::CDS_SAIMOKU}, {QStringLiteral("CDS_HINMEI"), &TDM_db_m::CDS_HINMEI}};
        ClientDataSet* ds = (*dm).*dataSets.value(dataSet);
        // The test inserts no record with id 999; the key only allows the data set to open, and
        // the work is done on the appended record.
        ds->setParam(key, id(999));
        ds->open();
        ds->append();
        Field& f = ds->fieldByName(field);
        f.setValue(id(51));
        QCOMPARE(f.displayText(), QStringLiteral("Z9"));
        // Without clearing, the id set above would still be there and the last comparison would
        // pass even if the typed code had stored nothing.
        f.clear();
        QVERIFY(!requestOf(f, QStringLiteral("z9")));
        QCOMPARE(f.asString(), id(51));
        ds->cancel();
    }

    void costItemCodeFillsTheLine()
    {
        exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID, TANKA) "
                            "VALUES ('0000000021', 'S1', '鉄筋工', '430', '0000000031', 25000)"));
        // S10 serves twice: as a longer code that must not disturb the match on S1, and later as
        // the row chosen from the picker. Its different name and price make the second fill
        // visible.
        exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID, HOJO_KAMOKU_ID, TANKA) "
                            "VALUES ('0000000022', 'S10', '型枠工', '430', '0000000031', 23000)"));
        const QString vendor = dm->INSERT_T_GYOSYA();
        // The vendor record is opened before its cost lines, and GYOSYA_COMMIT at the end of the
        // test saves through the same module.
        dm->CDS_GYOSYA->setParam(QStringLiteral("GYOSYA_ID"), vendor);
        dm->CDS_GYOSYA->open();
        ClientDataSet& ds = *dm->CDS_G_KAMOKU;
        ds.setParam(QStringLiteral("GYOSYA_ID"), vendor);
        ds.open();
        ds.append();
        // The test never sets this column: the appended line has to receive the vendor's id by
        // itself.
        QCOMPARE(ds.fieldByName(QStringLiteral("GYOSYA_ID")).asString(), vendor);

        // One typed code fills the whole line: the id, name, account and sub-account are copied,
        // and the item's TANKA of 25000 arrives in JIKYU.
        QVERIFY(!requestOf(ds.fieldByName(QStringLiteral("SAIMOKU_CD")), QStringLiteral("s1")));
        QCOMPARE(ds.fieldByName(QStringLiteral("SAIMOKU_CD")).asString(), QStringLiteral("S1"));
        QCOMPARE(ds.fieldByName(QStringLiteral("SAIMOKU_ID")).asString(), id(21));
        QCOMPARE(ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).asString(), QStringLiteral("鉄筋工"));
        QCOMPARE(ds.fieldByName(QStringLiteral("KAMOKU_ID")).asString(), QStringLiteral("430"));
        QCOMPARE(ds.fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).asString(), id(31));
        QCOMPARE(ds.fieldByName(QStringLiteral("JIKYU")).asDouble(), 25000.0);

        // A code no cost item has: the picker of the part registration's mode, storing the code.
        const std::optional<CodePickRequest> r = requestOf(ds.fieldByName(QStringLiteral("SAIMOKU_CD")), QStringLiteral("zz"));
        QVERIFY(r);
        QCOMPARE(r->kind, PickerKind::SaimokuList);
        // The request carries the code in upper case, ready for the search, although zz was typed.
        QCOMPARE(r->code, QStringLiteral("ZZ"));
        QCOMPARE(r->scope.caller, PickerScope::CostCaller::PartsMaster);
        // This field holds a code and not an id, so the request names the column whose value is to
        // be stored. For the plain id references storeColumn stays empty.
        QCOMPARE(r->storeColumn, QStringLiteral("SAIMOKU_CD"));
        QVERIFY(r->dropWhilePickerOpen);
        // A code that is handed up changes nothing in the line, so closing the picker without a
        // choice leaves S1 in place.
        QCOMPARE(ds.fieldByName(QStringLiteral("SAIMOKU_CD")).asString(), QStringLiteral("S1"));

        // The chosen row's code, stored as the code entry stores it, is resolved.
        ds.fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("S10"));
        QCOMPARE(ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).asString(), QStringLiteral("型枠工"));
        QCOMPARE(ds.fieldByName(QStringLiteral("JIKYU")).asDouble(), 23000.0);
        // The line has to be posted before the commit, as it is still being appended up to here.
        ds.post();
        QVERIFY(dm->GYOSYA_COMMIT());
    }

    void costItemCodesFollowTheCallersAccounts()
    {
        // The purchase slip's cost items exclude labour (430): its code is left to the picker.
        exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID) VALUES ('0000000021', 'L1', '作業員', '430')"));
        exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID) VALUES ('0000000022', 'M1', '鉄骨', '410')"));
        // Without a caller no account is excluded, so the labour item is found. This shows that
        // the refusal in the next check comes from the caller's scope and not from a missing row.
        QCOMPARE(dm->resolveCode(PickerKind::SaimokuList, QStringLiteral("l1")).status, CodeResolution::Status::Found);
        QCOMPARE(dm->resolveCode(PickerKind::SaimokuList, QStringLiteral("l1"), {.caller = PickerScope::CostCaller::PurchaseSlip}).status,
                 CodeResolution::Status::NeedsPicker);
        const CodeResolution m = dm->resolveCode(PickerKind::SaimokuList, QStringLiteral("m1"), {.caller = PickerScope::CostCaller::PurchaseSlip});
        QCOMPARE(m.status, CodeResolution::Status::Found);
        QCOMPARE(m.id.toString(), id(22));
    }

    void suspendedLookupsKeepTheStoredCostItem()
    {
        exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME) VALUES ('0000000021', 'S1', '鉄筋工')"));
        // The part refers to cost item 99, which has no row, while the code S1 belongs to item 21.
        // If setting the code resolved it, the id would change from 99 to 21 and be noticed.
        exec(QStringLiteral("INSERT INTO T_HINMEI (HIN_ID, HIN_CD, SAIMOKU_ID) VALUES ('0000000041', 'P1', '0000000099')"));
        ClientDataSet& part = *dm->CDS_HINMEI;
        part.setParam(QStringLiteral("HIN_ID"), id(41));
        part.open();
        // The suspension has to enclose the assignment, because setting the code field is what
        // starts the resolution, as the cost line test shows with setValue.
        dm->SetLookupSuspended(true);
        part.fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("S1"));  // as the dialog loads it
        dm->SetLookupSuspended(false);
        QCOMPARE(part.fieldByName(QStringLiteral("SAIMOKU_ID")).asString(), id(99));
        QVERIFY(part.fieldByName(QStringLiteral("SAIMOKU_NAME")).isNull());
        // Loading a code for display must not count as a change of the record, or merely opening a
        // part would mark it as edited.
        QCOMPARE(part.changeCount(), 0);
    }

    void subAccountGivesTheAccount_data()
    {
        QTest::addColumn<QVariant>("subAccount");
        QTest::addColumn<QString>("account");
        QTest::newRow("known") << QVariant(id(31)) << "420";
        // An account that cannot be determined becomes ten zeros, not null, and the old account is
        // not kept.
        QTest::newRow("missing from the lookup") << QVariant(id(39)) << "0000000000";
        QTest::newRow("cleared") << QVariant() << "0000000000";
    }
    void subAccountGivesTheAccount()
    {
        QFETCH(QVariant, subAccount);
        QFETCH(QString, account);
        exec(QStringLiteral("INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD) VALUES ('0000000031', '420', 'H1')"));
        // The item starts with account 410, which none of the rows expects, so an account left
        // untouched fails the test in every case.
        exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, KAMOKU_ID) VALUES ('0000000021', 'S1', '410')"));
        QVERIFY(lookup->Master_Open());
        ClientDataSet& ds = *dm->CDS_SAIMOKU;
        ds.setParam(QStringLiteral("SAIMOKU_ID"), id(21));
        ds.open();
        ds.edit();
        ds.fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).setValue(subAccount);
        QCOMPARE(ds.fieldByName(QStringLiteral("KAMOKU_ID")).asString(), account);
        ds.cancel();
    }

    void partCodeOfARemark_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("hinId");
        QTest::addColumn<QVariant>("hinName");
        QTest::newRow("part code") << "p1" << QVariant(id(41)) << QVariant(QStringLiteral("異形棒鋼 D13"));
        QTest::newRow("empty") << "" << QVariant() << QVariant();
    }
    void partCodeOfARemark()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, hinId);
        QFETCH(QVariant, hinName);
        exec(QStringLiteral("INSERT INTO T_HINMEI (HIN_ID, HIN_CD, HIN_NAME) VALUES ('0000000041', 'P1', '異形棒鋼 D13')"));
        // The remark starts with part 40, so both outcomes are real changes: p1 replaces it with
        // 41, and the empty text removes it.
        exec(QStringLiteral("INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME, HIN_ID) VALUES ('0000000001', '雨天', '0000000040')"));
        ClientDataSet& ds = *dm->CDS_BIKOU;
        ds.setParam(QStringLiteral("BIKOU_ID"), id(1));
        ds.open();
        ds.edit();
        QVERIFY(!requestOf(ds.fieldByName(QStringLiteral("HIN_CD")), typed));
        // The id and the name have to change together; a cleared code that left the old id behind
        // would still link the remark to a part.
        QCOMPARE(ds.fieldByName(QStringLiteral("HIN_ID")).value(), hinId);
        QCOMPARE(ds.fieldByName(QStringLiteral("HIN_NAME")).value(), hinName);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_CodeEntry)
#include "tst_codeentry.moc"
