// Client datasets against a real database: structure, cursor, editing and the change log, events,
// sort, filter, sums, clones, packets, refresh and display suspension.
#include "DataSetTestUtil.h"

#include <dataset/DisplaySuspender.h>

#include <QSignalSpy>
#include <QtTest>
#include <TestMain.h>

using namespace dstest;

// Drives ClientDataSet against a real scratch database and checks what a caller can see: rows in
// view order, cursor, change log, events and signals. Each test builds a closed dataset with
// dataSet(), sets fields, hooks or view options on it, opens it, acts and compares. Expected
// numbers rest on the five rows of T_DS, whose IDs end in 1 to 5: SORT_ID is 1, 0, 2, 0, -1,
// KINGAKU is 100, 200, 300, null, 50 and TAX is 10, 20, null, 5, 5. A change to those fixture rows
// therefore shifts expectations throughout. Tests share nothing, because init and cleanup replace
// the database around each one.
class tst_ClientDataSet : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Declared after db so that it is destroyed first, members being torn down in reverse order;
    // cleanup keeps the same order by hand.
    std::unique_ptr<sql::Connection> conn;

    // Returns the dataset still closed, so a test can add fields, parameters and hooks before
    // open. The dataset works on a raw pointer to conn; being local to the test it is gone before
    // cleanup resets the connection.
    std::unique_ptr<ClientDataSet> dataSet(const QString& sqlText = QStringLiteral("SELECT * FROM T_DS ORDER BY ID"))
    {
        auto ds = std::make_unique<ClientDataSet>(conn.get());
        ds->setObjectName(QStringLiteral("CDS_TEST"));
        ds->setCommandText(sqlText);
        return ds;
    }

    // Reads through the cursor, so it tells where the cursor stands. To check which rows show and
    // in what order, the tests use viewColumn instead.
    static QString idAt(const ClientDataSet& ds)
    {
        return ds.fieldByName(QStringLiteral("ID")).asString();
    }

private slots:
    void init()
    {
        // Qt Test runs init before every test function and again for every data row. Several tests
        // create a table of the same name, such as T_MANY, and do not drop it, which works because
        // each run starts on a new TestDb.
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        QVERIFY_DB(conn = db->connect());
        QVERIFY_DB(createScratch(*conn));
    }
    void cleanup()
    {
        // The connection has to close before the database it came from goes away.
        conn.reset();
        db.reset();
    }

    // ----- structure

    void fieldsComeFromTheResultColumns()
    {
        // No field is declared here, so open makes one for each result column; declaring data
        // fields changes that, as declaredFieldsKeepTheirHooksAcrossReopen shows.
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        QCOMPARE(ds->fieldCount(), 9);
        const Field& name = ds->fieldByName(QStringLiteral("NAME"));
        QCOMPARE(name.type(), FieldType::Text);
        QCOMPARE(name.size(), 40);  // VARCHAR(20) holds 40 CP932 bytes
        // Field indexes count from zero, unlike recNo, so 2 is the third column.
        QCOMPARE(name.index(), 2);
        QCOMPARE(ds->fieldByName(QStringLiteral("SORT_ID")).type(), FieldType::Int32);
        QCOMPARE(ds->fieldByName(QStringLiteral("N")).type(), FieldType::Int16);
        QCOMPARE(ds->fieldByName(QStringLiteral("KINGAKU")).type(), FieldType::Double);
        QCOMPARE(ds->fieldByName(QStringLiteral("D")).type(), FieldType::Timestamp);
        // The test sets neither the update table nor the key: the dataset has to work out both for
        // itself from a plain SELECT on one table.
        QCOMPARE(ds->updateTable(), QStringLiteral("T_DS"));
        QCOMPARE(ds->keyFields(), QStringList{QStringLiteral("ID")});
        QVERIFY(ds->fieldByName(QStringLiteral("ID")).isRequired());  // NOT NULL column of the update table
        // Two ways to ask for a field: field() answers null for an unknown name, fieldByName()
        // throws, so its result can be used without a check.
        QVERIFY(ds->field(QStringLiteral("nope")) == nullptr);
        QVERIFY_EXCEPTION_THROWN(ds->fieldByName(QStringLiteral("nope")), DataSetLogicError);
        // Names are found whatever their case, while the field keeps the spelling of the column.
        QCOMPARE(ds->fieldByName(QStringLiteral("name")).name(), QStringLiteral("NAME"));
    }

    void repeatedColumnNamesGetASuffix()
    {
        // Only rows 2 and 4 share a SORT_ID (0), so the join yields the pairs 2-4 and 4-2. ID then
        // reads 2, 4 and ID_1 reads 4, 2, which makes a mix-up of the two columns visible.
        auto ds = dataSet(QStringLiteral("SELECT A.ID, B.ID, A.NAME FROM T_DS A JOIN T_DS B ON B.SORT_ID = A.SORT_ID "
                                         "WHERE A.ID <> B.ID ORDER BY A.ID"));
        QVERIFY_DB(ds->open());
        QStringList names;
        for (const Field* f : ds->fields())
            names << f->name();
        QCOMPARE(names, (QStringList{"ID", "ID_1", "NAME"}));
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID_1")), (QStringList{"0000000004", "0000000002"}));
        // Refresh has to fill ID_1 from the second result column again. Matching by the column's
        // own name would bring in A.ID and give 2, 4.
        QVERIFY_DB(ds->refresh());
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID_1")), (QStringList{"0000000004", "0000000002"}));
    }

    void noRowQueryDeclaresRunTimeColumns()
    {
        // ID is NOT NULL, so the condition matches nothing: the query is there for its column
        // types alone. The cast gives the constant column a type to take over.
        auto ds = dataSet(QStringLiteral("SELECT ID, CAST(NULL AS DOUBLE PRECISION) AS K0000000001 FROM T_DS WHERE ID IS NULL"));
        // The fields are added from beforeOpen, so they come into being with each open. They are
        // in-memory fields, and unlike declared data fields they do not hold back the fields of
        // the result columns: two columns plus three make five.
        ds->beforeOpen = [](ClientDataSet& d) {
            for (const char* n : {"N", "T", "K"})
                d.addField(FieldDef::inMemory(QString::fromLatin1(n), FieldType::Double));
        };
        QVERIFY_DB(ds->open());
        QVERIFY(ds->isEmpty());
        QStringList names;
        for (const Field* f : ds->fields())
            names << f->name();
        QCOMPARE(names, (QStringList{"ID", "K0000000001", "N", "T", "K"}));
        QCOMPARE(ds->fieldByName(QStringLiteral("K0000000001")).type(), FieldType::Double);
        for (int i = 0; i < 3; ++i) {
            ds->append();
            ds->fieldByName(QStringLiteral("ID")).setValue(QString::number(i));
            ds->fieldByName(QStringLiteral("K0000000001")).setValue(i * 1.5);
            ds->fieldByName(QStringLiteral("K")).setValue(i);
            ds->post();
        }
        QCOMPARE(ds->recordCount(), 3);
        // K0000000001 was filled with 0, 1.5 and 3, so the second row holds 1.5. A query column
        // can be written here just like the declared ones.
        ds->first();
        ds->next();
        QCOMPARE(ds->fieldByName(QStringLiteral("K0000000001")).asDouble(), 1.5);
        ds->close();  // the next open declares the same fields again
        QVERIFY_DB(ds->open());
        // Still five, not eight. Adding a name twice is refused (see
        // createDataSetMakesAWorkTable), so the reopen works only if the fields from the previous
        // open do not stand in the way.
        QCOMPARE(ds->fieldCount(), 5);
        QVERIFY(ds->isEmpty());
    }

    void declaredFieldsKeepTheirHooksAcrossReopen()
    {
        auto ds = dataSet();
        // The reference is kept over open, close and reopen, so the Field object must survive all
        // three. CD is declared before ID to show that the declared set, not the query, decides
        // what exists.
        Field& cd = ds->addField(FieldDef::data(QStringLiteral("CD")));
        ds->addField(FieldDef::data(QStringLiteral("ID")));
        // The hook answers for both readings: display is true for displayText and false for the
        // text offered for editing, so brackets belong in the first case alone.
        cd.onGetText = [](const Field& f, bool display) { return display ? QStringLiteral("[%1]").arg(f.asString()) : f.asString(); };
        QVERIFY_DB(ds->open());
        QCOMPARE(ds->fieldCount(), 2);  // only what was declared
        QCOMPARE(ds->fieldByName(QStringLiteral("CD")).displayText(), QStringLiteral("[A01]"));
        QCOMPARE(ds->fieldByName(QStringLiteral("CD")).size(), 10);  // taken from the column
        ds->close();
        QVERIFY_DB(ds->open());
        // Compares addresses: it is the same object after reopening, and therefore the hook set
        // before the first open still applies.
        QCOMPARE(&ds->fieldByName(QStringLiteral("CD")), &cd);
        QCOMPARE(cd.displayText(), QStringLiteral("[A01]"));
    }

    void declaredDataFieldMustBeAColumn()
    {
        auto ds = dataSet();
        // A data field promises a column of that name in the result. Open fails when the promise
        // is not kept, and the dataset must end up closed, not half open.
        ds->addField(FieldDef::data(QStringLiteral("NO_SUCH_COLUMN")));
        QVERIFY_EXCEPTION_THROWN(ds->open(), DataSetLogicError);
        QVERIFY(!ds->isActive());
    }

    void parametersAreBoundEachUnderItsName()
    {
        auto ds = dataSet(QStringLiteral("SELECT ID FROM T_DS WHERE ID = :KOJI_ID1 OR CD = :CD OR ID = :KOJI_ID2 ORDER BY ID"));
        // Set in another order than the statement uses them: CD comes last here but stands in the
        // middle of the SQL. Binding by position would swap the values.
        ds->setParam(QStringLiteral("KOJI_ID1"), QStringLiteral("0000000001"));
        ds->setParam(QStringLiteral("KOJI_ID2"), QStringLiteral("0000000003"));
        ds->setParam(QStringLiteral("CD"), QStringLiteral("' OR ''='"));  // a value, never SQL
        QVERIFY_DB(ds->open());
        // The text given for CD equals no code, so only the two ID conditions match. Were it
        // pasted into the statement, its OR would hold for each row and all five would come back.
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")), (QStringList{"0000000001", "0000000003"}));
        ds->close();
        // With the values cleared, the names in the statement are unbound, and open throws instead
        // of running with nulls.
        ds->clearParams();
        QVERIFY_EXCEPTION_THROWN(ds->open(), sql::SqlLogicError);
    }

    // ----- text, sizes and formats

    void textIsLimitedInBytesNeverTruncated_data()
    {
        // NAME takes 40 bytes in CP932, where a kanji needs two and a half-width kana one. So 20
        // kanji (40 bytes) fit and 21 (42 bytes) do not, though both are far below 40 characters.
        // A character without a CP932 code is refused whatever its length.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("20 kanji fill 40 bytes") << QString(20, QChar(0x5de5)) << true;
        QTest::newRow("21 kanji are refused") << QString(21, QChar(0x5de5)) << false;
        QTest::newRow("40 ascii fit") << QString(40, QLatin1Char('a')) << true;
        QTest::newRow("41 ascii are refused") << QString(41, QLatin1Char('a')) << false;
        QTest::newRow("half-width kana count one byte") << QString(40, QChar(0xff76)) << true;
        QTest::newRow("no CP932 code") << QStringLiteral("😀") << false;
    }
    void textIsLimitedInBytesNeverTruncated()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // The cursor stands on the first row after open, whose NAME is the 工事A expected further
        // down.
        ds->edit();
        Field& name = ds->fieldByName(QStringLiteral("NAME"));
        if (fits) {
            name.setValue(text);
            QCOMPARE(name.asString(), text);
        } else {
            // A refused value is not cut to size: the assignment throws and the field keeps what
            // it held before.
            QVERIFY_EXCEPTION_THROWN(name.setValue(text), DataSetError);
            QCOMPARE(name.asString(), QStringLiteral("工事A"));
        }
    }

    void textDisplayTextAndRawValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("displayFormat");
        QTest::addColumn<QString>("editFormat");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("raw");
        // The three expected columns are three readings of one value: displayText with the display
        // format, text with the edit format, asString with no format.
        QTest::newRow("grouped amount") << "KINGAKU" << ",0" << "0" << QVariant(1234567.0) << "1,234,567" << "1234567" << "1234567";
        QTest::newRow("zero amount") << "KINGAKU" << ",0" << "0" << QVariant(0.0) << "0" << "0" << "0";
        // Null reads as empty text in all three, which sets it apart from the zero in the row
        // above.
        QTest::newRow("null amount") << "KINGAKU" << ",0" << "0" << QVariant() << "" << "" << "";
        // With no edit format the editing text falls back on the display format, so it shows -3 as
        // well; only asString still tells that the value is -2.5.
        QTest::newRow("negative rounds half away from zero") << "KINGAKU" << "#,##0" << "" << QVariant(-2.5) << "-3" << "-3" << "-2.5";
        QTest::newRow("decimals kept") << "KINGAKU" << "#,##0.00" << "" << QVariant(1234.5) << "1,234.50" << "1,234.50" << "1234.5";
        // As a binary double 2.675 lies slightly below 2.675, and rounding that would give 2.67.
        // The expected 2.68 means the value is rounded by its decimal digits.
        QTest::newRow("read as decimal, not binary") << "KINGAKU" << "0.00" << "" << QVariant(2.675) << "2.68" << "2.68" << "2.675";
        // A format may have sections for positive, negative and zero, split by semicolons. Zero
        // takes the third, whose quoted dash is literal text.
        QTest::newRow("zero section") << "KINGAKU" << "#,##0;-#,##0;'-'" << "" << QVariant(0.0) << "-" << "-" << "0";
        QTest::newRow("date") << "D" << "yyyy/mm/dd" << "" << QVariant(QDate(2015, 4, 3)) << "2015/04/03" << "2015/04/03" << "2015/04/03";
        // Dates differ from numbers here: the editing text does not follow the display format but
        // stays in the plain year/month/day form that setText can read back.
        QTest::newRow("japanese date") << "D" << "yyyy年m月d日(aaa)" << "" << QVariant(QDate(2015, 4, 30)) << "2015年4月30日(木)" << "2015/04/30" << "2015/04/30";
        QTest::newRow("text") << "NAME" << "" << "" << QVariant(QStringLiteral("㈱東京")) << "㈱東京" << "㈱東京" << "㈱東京";
    }
    void textDisplayTextAndRawValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, displayFormat);
        QFETCH(QString, editFormat);
        QFETCH(QVariant, value);
        QFETCH(QString, display);
        QFETCH(QString, edit);
        QFETCH(QString, raw);
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        Field& f = ds->fieldByName(field);
        // The formats are put on the open dataset's own field and need no reopening. An empty
        // string stands for no format.
        f.setDisplayFormat(displayFormat);
        f.setEditFormat(editFormat);
        ds->edit();
        // An invalid QVariant, as in the null row of the table, stores null.
        f.setValue(value);
        QCOMPARE(f.displayText(), display);
        QCOMPARE(f.text(), edit);
        QCOMPARE(f.asString(), raw);
    }

    void onGetTextShowsACodeForAnId()
    {
        // CDS_KOSYU_YOSAN.GYOSYA_ID holds the id; the grid shows the vendor code.
        auto vendors = dataSet(QStringLiteral("SELECT ID, CD FROM T_DS"));
        // The hook below captures vendors by reference. It is created before ds and so is
        // destroyed after it, which keeps the hook valid for as long as ds can call it.
        QVERIFY_DB(vendors->open());
        auto ds = dataSet(QStringLiteral("SELECT ID AS GYOSYA_ID, KINGAKU AS YOSAN FROM T_DS ORDER BY ID"));
        QVERIFY_DB(ds->open());
        Field& g = ds->fieldByName(QStringLiteral("GYOSYA_ID"));
        // The lookup is made at each drawing and does not move the cursor of vendors. The hook
        // reads f.asString(), which must not run the hook again.
        g.onGetText = [&](const Field& f, bool display) {
            return display ? vendors->lookup(QStringLiteral("ID"), {f.asString()}, QStringLiteral("CD")).toString() : f.asString();
        };
        // One field, three readings: the stored id, the code for display, and the id again as text
        // to edit.
        QCOMPARE(g.asString(), QStringLiteral("0000000001"));
        QCOMPARE(g.displayText(), QStringLiteral("A01"));
        QCOMPARE(g.text(), QStringLiteral("0000000001"));
        // cellText counts rows from zero, so 2 is the third row, while the cursor stays on the
        // first. The hook still gets the right id, because it asks the field it is handed and that
        // field answers for the row being drawn.
        QCOMPARE(ds->cellText(2, g.index(), true), QStringLiteral("B01"));  // drawn for another row
    }

    void setTextParsesAndOnSetTextMayRefuse()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        Field& kin = ds->fieldByName(QStringLiteral("KINGAKU"));
        Field& d = ds->fieldByName(QStringLiteral("D"));
        ds->edit();
        // The typed text may carry grouping commas; they are dropped in parsing.
        kin.setText(QStringLiteral("1,234"));
        QCOMPARE(kin.asDouble(), 1234.0);
        // Empty text clears the field to null, not to zero.
        kin.setText(QString());
        QVERIFY(kin.isNull());
        // Text that is a number only in part is refused whole, not read up to the first bad
        // character.
        QVERIFY_EXCEPTION_THROWN(kin.setText(QStringLiteral("12a")), DataSetError);
        // Month and day may be typed with one digit, though the field itself writes two.
        d.setText(QStringLiteral("2015/4/30"));
        QCOMPARE(d.asDate(), QDate(2015, 4, 30));
        // a delivery day 31 in a 30-day month is refused and the field keeps its value
        d.onSetText = [](Field& f, const QString& s) {
            // April has 30 days, so fromString gives an invalid date for 2015/4/31. Once set, this
            // hook takes over from the built-in parsing, and what it throws reaches the caller of
            // setText.
            const QDate dt = QDate::fromString(s, QStringLiteral("yyyy/M/d"));
            if (!dt.isValid())
                throw DataSetError(QStringLiteral("日付が正しくありません。"), f.name());
            // Stores with setValue; calling setText here would lead straight back into this hook.
            f.setValue(dt);
        };
        QVERIFY_EXCEPTION_THROWN(d.setText(QStringLiteral("2015/4/31")), DataSetError);
        QCOMPARE(d.asDate(), QDate(2015, 4, 30));
        Field& id = ds->fieldByName(QStringLiteral("ID"));
        // The dataset is still in edit state, so the refusal that follows comes from the read-only
        // flag and not from a missing edit().
        id.setReadOnly(true);
        QVERIFY_EXCEPTION_THROWN(id.setText(QStringLiteral("X")), DataSetError);
        QCOMPARE(id.asString(), QStringLiteral("0000000001"));
    }

    // ----- cursor

    void navigationAndPosition()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        QCOMPARE(ds->recordCount(), 5);
        QVERIFY(ds->bof());
        QVERIFY(!ds->eof());
        QCOMPARE(ds->recNo(), 1);
        QStringList seen;
        // The usual walk: eof turns true when next() finds no further row, not when the last row
        // is reached, so the fifth row is still visited.
        for (ds->first(); !ds->eof(); ds->next())
            seen << idAt(*ds);
        QCOMPARE(seen.size(), 5);
        QCOMPARE(seen.last(), QStringLiteral("0000000005"));
        QCOMPARE(ds->recNo(), 5);  // stays on the last row
        // At eof the cursor is on row 5 and not behind it, so one step back leads to 4 and clears
        // eof.
        ds->prior();
        QCOMPARE(ds->recNo(), 4);
        QVERIFY(!ds->eof());
        // From row 4 there are just three rows to go back. moveBy returns the distance really
        // moved and, having run into the start, raises bof.
        QCOMPARE(ds->moveBy(-10), -3);
        QVERIFY(ds->bof());
        QCOMPARE(ds->moveBy(2), 2);
        QCOMPARE(idAt(*ds), QStringLiteral("0000000003"));
        ds->setRecNo(5);
        QCOMPARE(idAt(*ds), QStringLiteral("0000000005"));
        // last() raises eof at once, so a loop that tests eof would not run after it; a backward
        // walk has to test bof.
        ds->last();
        QVERIFY(ds->eof());
        QCOMPARE(ds->recNo(), 5);
    }

    void emptyDataSetIsAtBothEnds()
    {
        // With no rows both ends are reported together and recNo is 0, a value no real row has.
        // Moving and reading stay allowed: next() changes nothing and fields read as null.
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_DS WHERE ID IS NULL"));
        QVERIFY_DB(ds->open());
        QVERIFY(ds->isEmpty());
        QVERIFY(ds->eof() && ds->bof());
        QCOMPARE(ds->recNo(), 0);
        ds->next();
        QVERIFY(ds->eof());
        QVERIFY(ds->fieldByName(QStringLiteral("ID")).isNull());
    }

    void locateIsExactAndMovesOnlyWhenFound_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<QString>("found");
        // An empty expected ID means that nothing is to be found.
        QTest::newRow("one text field") << "CD" << QVariantList{"B01"} << false << "0000000003";
        QTest::newRow("case-sensitive") << "CD" << QVariantList{"b01"} << false << "";
        // Without partial the whole value has to match: B alone finds neither B01 nor B02. With
        // it, in the row below, the first code that starts with B wins.
        QTest::newRow("prefix only when partial") << "CD" << QVariantList{"B"} << false << "";
        QTest::newRow("partial key") << "CD" << QVariantList{"B"} << true << "0000000003";
        // Field names are split by semicolons and pair up with the values in order. SORT_ID 0 fits
        // rows 2 and 4, and the code B02 settles it for row 4.
        QTest::newRow("several fields") << "SORT_ID;CD" << QVariantList{0, "B02"} << false << "0000000004";
        // The text 2 is compared as a number because SORT_ID is one.
        QTest::newRow("number given as text") << "SORT_ID" << QVariantList{"2"} << false << "0000000003";
        // Differs from SQL: a null key finds the row whose KINGAKU is null.
        QTest::newRow("null matches null") << "KINGAKU" << QVariantList{QVariant()} << false << "0000000004";
        QTest::newRow("first in view order") << "SORT_ID" << QVariantList{0} << false << "0000000002";
    }
    void locateIsExactAndMovesOnlyWhenFound()
    {
        QFETCH(QString, fields);
        QFETCH(QVariantList, values);
        QFETCH(bool, partial);
        QFETCH(QString, found);
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // Starts on the last row, which is no case's expected result. A failed locate must leave
        // the cursor here, and a successful one shows that the search covers the rows before the
        // cursor too.
        ds->setRecNo(5);
        QCOMPARE(ds->locate(fields, values, partial), !found.isEmpty());
        QCOMPARE(idAt(*ds), found.isEmpty() ? QStringLiteral("0000000005") : found);
    }

    void lookupNeverMoves()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setRecNo(2);
        QCOMPARE(ds->lookup(QStringLiteral("CD"), {QStringLiteral("B02")}, QStringLiteral("NAME")).toString(), QStringLiteral("工具"));
        // Several result fields come back as a list in the order they were named; one field comes
        // back as the bare value.
        const QVariantList two = ds->lookup(QStringLiteral("CD"), {QStringLiteral("A01")}, QStringLiteral("ID;SORT_ID")).toList();
        QCOMPARE(two.value(0).toString(), QStringLiteral("0000000001"));
        QCOMPARE(two.value(1).toInt(), 1);
        // Nothing found gives an invalid QVariant, so a caller can tell it from a row that was
        // found.
        QVERIFY(!ds->lookup(QStringLiteral("CD"), {QStringLiteral("ZZZ")}, QStringLiteral("NAME")).isValid());
        QCOMPARE(ds->recNo(), 2);
    }

    void bookmarksFollowTheRowNotThePosition()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setRecNo(3);
        // Taken on row 3 before the sort, so that position and row part ways: by SORT_ID the order
        // becomes 5, 2, 4, 1, 3 and row 3 moves to the end.
        const auto b = ds->bookmark();
        ds->setIndexFieldNames(QStringLiteral("SORT_ID"));
        ds->first();
        QVERIFY(ds->gotoBookmark(b));
        QCOMPARE(idAt(*ds), QStringLiteral("0000000003"));
        QCOMPARE(ds->recNo(), 5);  // SORT_ID 2 sorts last
        // The bookmark's row is gone now. Asking for it answers false and does not throw, so
        // callers have to look at the result.
        ds->deleteRecord();
        QVERIFY(!ds->bookmarkValid(b));
        QVERIFY(!ds->gotoBookmark(b));
    }

    void walkThatDeletesVisitsEachRowOnce()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        QStringList visited;
        ds->first();
        while (!ds->eof()) {
            visited << idAt(*ds);
            // Rows 3 and 5 carry the flag. Row 5 is also the last one: deleting it puts the cursor
            // back on row 4, and only because eof is raised at the same time does the loop end
            // instead of visiting row 4 again.
            if (ds->fieldByName(QStringLiteral("SYOKEI_FLG")).asString() == QLatin1String("1"))
                ds->deleteRecord();  // stands on the following row: no next()
            else
                ds->next();
        }
        QCOMPARE(visited, (QStringList{"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"}));
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")), (QStringList{"0000000001", "0000000002", "0000000004"}));
    }

    void deleteOfTheLastRowStandsOnTheNewLast()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // No row follows the deleted one, so the cursor falls back to row 4 and eof is set, which
        // is what ends a deleting walk.
        ds->last();
        ds->deleteRecord();
        QCOMPARE(ds->recordCount(), 4);
        QCOMPARE(idAt(*ds), QStringLiteral("0000000004"));
        QVERIFY(ds->eof());
        // In the middle the following row moves up into the gap: row 3 takes place 2, and eof
        // stays false.
        ds->setRecNo(2);
        ds->deleteRecord();
        QCOMPARE(idAt(*ds), QStringLiteral("0000000003"));
        QVERIFY(!ds->eof());
        while (!ds->isEmpty())
            ds->deleteRecord();
        QVERIFY(ds->eof() && ds->bof());
        // Deleting with no row left is a caller's mistake and throws, so loops have to test
        // isEmpty() first.
        QVERIFY_EXCEPTION_THROWN(ds->deleteRecord(), DataSetLogicError);
    }

    // ----- editing and change log

    void insertGoesBeforeTheCurrentRowAppendToTheEnd()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setRecNo(3);
        // The pending row takes position 3 at once and pushes the old third row down; post leaves
        // it there, since no index is set.
        ds->insert();
        QCOMPARE(ds->state(), ClientDataSet::State::Insert);
        QCOMPARE(ds->recNo(), 3);
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X1"));
        ds->post();
        QCOMPARE(ds->recNo(), 3);
        // append ignores where the cursor is and puts its row behind row 5.
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X2"));
        ds->post();
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")),
                 (QStringList{"0000000001", "0000000002", "X1", "0000000003", "0000000004", "0000000005", "X2"}));
        QCOMPARE(ds->changeCount(), 2);
    }

    void editOnAnEmptyDataSetAppends()
    {
        // A new CDS_SHIKI formula gets its row, and KETA 3, on the first keystroke.
        auto ds = dataSet(QStringLiteral("SELECT ID, N AS KETA FROM T_DS WHERE ID IS NULL"));
        int newRecords = 0;
        // Runs while the new row is being set up, so its values are in place before the caller
        // writes anything.
        ds->onNewRecord = [&](ClientDataSet& d) {
            ++newRecords;
            d.fieldByName(QStringLiteral("KETA")).setValue(3);
        };
        QVERIFY_DB(ds->open());
        // There is no row to edit, so edit() starts an insert, complete with onNewRecord; the
        // state tells the two apart.
        ds->edit();
        QCOMPARE(ds->state(), ClientDataSet::State::Insert);
        QCOMPARE(newRecords, 1);
        QCOMPARE(ds->fieldByName(QStringLiteral("KETA")).asInt(), 3);
        QVERIFY(!ds->isModified());  // values from onNewRecord are no change
        ds->fieldByName(QStringLiteral("ID")).setText(QStringLiteral("S1"));
        QVERIFY(ds->isModified());
        ds->post();
        QCOMPARE(ds->recordCount(), 1);
    }

    void untouchedInsertIsDroppedWhenLeft()
    {
        auto ds = dataSet();
        // The hook writes to each new row. That must not count as a touch, or the rows left alone
        // below would be posted.
        ds->onNewRecord = [](ClientDataSet& d) { d.fieldByName(QStringLiteral("SORT_ID")).setValue(9); };
        QVERIFY_DB(ds->open());
        // Nothing is written after append, so moving away throws the row out: no sixth row and no
        // log entry.
        ds->append();
        ds->first();
        QCOMPARE(ds->recordCount(), 5);
        QCOMPARE(ds->changeCount(), 0);
        ds->append();
        // One write by the caller is enough to make the row worth keeping. ID is the field to
        // write, since post insists on it.
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        ds->first();  // a touched row is posted
        QCOMPARE(ds->recordCount(), 6);
        QCOMPARE(ds->changeCount(), 1);
    }

    void writingOutsideEditIsMisuse()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // Data fields can be written only between edit, insert or append and the following post or
        // cancel. In-memory fields are exempt, as inMemoryWritesAreNotLogged shows.
        QVERIFY_EXCEPTION_THROWN(ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("x")), DataSetLogicError);
    }

    void requiredFieldsAreCheckedOnPost()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->append();
        // ID is left null on purpose; it is required because its column is NOT NULL.
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("名前"));
        // Caught by hand because the exception itself is examined: it names the field at fault,
        // which lets a form put the focus there.
        try {
            ds->post();
            QFAIL("posted without the key");
        } catch (const DataSetError& e) {
            QCOMPARE(e.fieldName(), QStringLiteral("ID"));
        }
        // A refused post keeps the row and the insert state, so the input can be completed and
        // posted again, as happens below.
        QCOMPARE(ds->state(), ClientDataSet::State::Insert);
        // beforePost may still fill it (a new DENPYO_ID)
        ds->beforePost = [](ClientDataSet& d) {
            // This works because the hook runs before the required fields are checked; in the
            // other order post would throw before ID could be filled.
            if (d.fieldByName(QStringLiteral("ID")).isNull())
                d.fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("NEW"));
        };
        ds->post();
        QCOMPARE(idAt(*ds), QStringLiteral("NEW"));
    }

    void changeLogKeepsOneEntryPerRow()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // insert + edits = one insert
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        ds->post();
        // The row was posted but is still new to the database, so editing it changes the logged
        // insert and adds no second entry.
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("一"));
        ds->post();
        QCOMPARE(ds->changeCount(), 1);
        // A row that was never loaded has no original, and oldValue is invalid rather than null or
        // empty text.
        QVERIFY(!ds->fieldByName(QStringLiteral("NAME")).oldValue().isValid());
        // insert + delete = nothing
        ds->deleteRecord();
        // Row X never reached the database, so deleting it cancels out its insert, and there is
        // nothing left to send.
        QCOMPARE(ds->changeCount(), 0);
        // repeated edits keep the first originals
        ds->first();
        // Row 1 is posted twice, first with 二 and then with 三. The log stays at one entry for it.
        for (const char* n : {"二", "三"}) {
            ds->edit();
            ds->fieldByName(QStringLiteral("NAME")).setValue(QString::fromUtf8(n));
            ds->post();
        }
        QCOMPARE(ds->changeCount(), 1);
        // The old value is the one loaded, 工事A, and not 二 from the first post. An update that
        // looks for the row by its old values depends on this.
        QCOMPARE(ds->fieldByName(QStringLiteral("NAME")).oldValue().toString(), QStringLiteral("工事A"));
        QCOMPARE(ds->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("三"));
        // an edit that writes the same value is no change
        ds->next();
        ds->edit();
        // 工事B is what row 2 already holds. The comparison is made by value, so the count stays at
        // the one entry of row 1.
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("工事B"));
        ds->post();
        QCOMPARE(ds->changeCount(), 1);
    }

    void cancelUpdatesRestoresEverythingInPlace()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // One change of each kind is made: row 2 edited, row 3 deleted, a row inserted. After the
        // delete the cursor is on row 4, so X goes in where row 3 was.
        ds->setRecNo(2);
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("変更"));
        ds->post();
        ds->setRecNo(3);
        ds->deleteRecord();
        ds->insert();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        ds->post();
        QCOMPARE(ds->changeCount(), 3);
        // Undoes posted changes, in contrast to cancel(), which drops just the edit in progress.
        // Row 3 has to return to its old place between 2 and 4, not to the end.
        ds->cancelUpdates();
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")),
                 (QStringList{"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"}));
        QCOMPARE(viewColumn(*ds, QStringLiteral("NAME")).at(1), QStringLiteral("工事B"));
    }

    void cancelDropsThePendingRowOrEdit()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setRecNo(2);
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("変更"));
        // The edit is not posted yet, so cancel puts back the values from before edit().
        ds->cancel();
        QCOMPARE(ds->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("工事B"));
        ds->insert();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        // The new row disappears, and the cursor returns to row 2, the one it was inserted in
        // front of.
        ds->cancel();
        QCOMPARE(ds->recordCount(), 5);
        QCOMPARE(idAt(*ds), QStringLiteral("0000000002"));
        QCOMPARE(ds->changeCount(), 0);
    }

    void inMemoryWritesAreNotLogged()
    {
        auto ds = dataSet();
        // An in-memory field has no column behind it, so there is nothing to save for it.
        ds->addField(FieldDef::inMemory(QStringLiteral("SORT_COLUMN"), FieldType::Int32));
        QVERIFY_DB(ds->open());
        int n = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            // Going through edit and post makes no difference to the log: it looks at which fields
            // changed, not at whether a post took place.
            ds->edit();
            ds->fieldByName(QStringLiteral("SORT_COLUMN")).setValue(++n);
            ds->post();
        }
        ds->first();
        ds->fieldByName(QStringLiteral("SORT_COLUMN")).setValue(100);  // also without edit
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(viewColumn(*ds, QStringLiteral("SORT_COLUMN")), (QStringList{"100", "2", "3", "4", "5"}));
    }

    // ----- events

    void beforePostAbortKeepsTheEdit()
    {
        // a duplicate budget line in CDS_KOSYU_YOSAN
        auto ds = dataSet();
        // Abort() leaves post by throwing AbortError, a type of its own, so that a caller can tell
        // a deliberate stop from a DataSetError.
        ds->beforePost = [](ClientDataSet& d) {
            if (d.fieldByName(QStringLiteral("CD")).asString() == QLatin1String("DUP"))
                Abort();
        };
        QVERIFY_DB(ds->open());
        ds->edit();
        // Both writes go into the pending edit. After the refusal they must still be there, with
        // nothing logged.
        ds->fieldByName(QStringLiteral("CD")).setValue(QStringLiteral("DUP"));
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("入力中"));
        QVERIFY_EXCEPTION_THROWN(ds->post(), AbortError);
        QCOMPARE(ds->state(), ClientDataSet::State::Edit);
        QCOMPARE(ds->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("入力中"));
        QCOMPARE(ds->changeCount(), 0);
        // leaving the row tries to post again and is refused the same way
        QVERIFY_EXCEPTION_THROWN(ds->next(), AbortError);
        // Leaving a row posts it first. As that post is refused, the move does not take place and
        // the cursor stays with the edit.
        QCOMPARE(ds->recNo(), 1);
    }

    void beforeInsertAbortLeavesNoRow()
    {
        // CDS_ROUMU_SAGAKU takes at most 12 rows
        auto ds = dataSet();
        // The limit of 5 equals the number of fixture rows, so the first append already meets it.
        // The hook runs before a row exists, hence the count it sees is the one without the new
        // row.
        ds->beforeInsert = [](ClientDataSet& d) {
            if (d.recordCount() >= 5)
                Abort();
        };
        int newRecords = 0;
        ds->onNewRecord = [&](ClientDataSet&) { ++newRecords; };
        QVERIFY_DB(ds->open());
        // Watches whether a view would have been told of a row that never came to be. viewRowCount
        // must agree, since an attached view takes its size from it.
        QSignalSpy inserted(ds.get(), &ClientDataSet::rowsInserted);
        QVERIFY_EXCEPTION_THROWN(ds->append(), AbortError);
        QCOMPARE(ds->state(), ClientDataSet::State::Browse);
        QCOMPARE(ds->recordCount(), 5);
        QCOMPARE(ds->viewRowCount(), 5);
        QCOMPARE(newRecords, 0);
        QCOMPARE(inserted.count(), 0);
    }

    void onChangeFiresOnEveryAssignmentAlsoInsideHooks()
    {
        // Setting TAX_RITSU in CDS_UKEOI's new-record hook computes TAX and K_MONEY_KOMI.
        auto ds = dataSet(QStringLiteral("SELECT ID, SORT_ID AS TAX_RITSU, KINGAKU, TAX, KINGAKU AS K_MONEY_KOMI FROM T_DS"));
        QVERIFY_DB(ds->open());
        // The references stay good for the whole test, and the hooks below capture them instead of
        // looking up fields by name each time.
        Field& ritsu = ds->fieldByName(QStringLiteral("TAX_RITSU"));
        Field& kin = ds->fieldByName(QStringLiteral("KINGAKU"));
        Field& tax = ds->fieldByName(QStringLiteral("TAX"));
        Field& komi = ds->fieldByName(QStringLiteral("K_MONEY_KOMI"));
        int ritsuChanges = 0;
        // TAX is KINGAKU times the rate over 100, and a null amount counts as zero. The assignment
        // to TAX fires its own onChange, which in turn fills K_MONEY_KOMI, so the order rate, tax,
        // total comes out of the chain.
        auto recompute = [&](Field&) {
            tax.setValue(QVariant::fromValue(kin.asMoney().orZero() * (ritsu.asInt() / 100.0L)));
        };
        ritsu.onChange = [&](Field& f) {
            ++ritsuChanges;
            recompute(f);
        };
        kin.onChange = recompute;
        tax.onChange = [&](Field&) { komi.setValue(QVariant::fromValue(kin.asMoney().orZero() + tax.asMoney().orZero())); };
        // Assigning inside onNewRecord fires onChange like any other write; the new row starts
        // with tax 0 and total 0, since KINGAKU is still null.
        ds->onNewRecord = [&](ClientDataSet&) { ritsu.setValue(8); };
        ds->append();
        QCOMPARE(ritsuChanges, 1);
        QCOMPARE(tax.asDouble(), 0.0);
        QCOMPARE(komi.asDouble(), 0.0);
        ritsu.setValue(8);  // equal value still fires
        QCOMPARE(ritsuChanges, 2);
        // 1000 at 8 percent gives tax 80, and the tax hook then adds it up to 1080. One write by
        // the caller settles all three fields.
        kin.setValue(1000);
        QCOMPARE(tax.asDouble(), 80.0);
        QCOMPARE(komi.asDouble(), 1080.0);
    }

    void calculatedFieldsFollowTheirRow()
    {
        auto ds = dataSet();
        // The calculated field is declared before open together with its hook, so the values can
        // be worked out as the rows are loaded.
        ds->addField(FieldDef::calculated(QStringLiteral("KOMI"), FieldType::Money));
        int calls = 0;
        ds->onCalcFields = [&](ClientDataSet& d) {
            ++calls;
            d.fieldByName(QStringLiteral("KOMI"))
                .setValue(QVariant::fromValue(d.fieldByName(QStringLiteral("KINGAKU")).asMoney().orZero() +
                                              d.fieldByName(QStringLiteral("TAX")).asMoney().orZero()));
        };
        QVERIFY_DB(ds->open());
        // Once for each row at open, not again at each reading.
        QCOMPARE(calls, 5);
        // Null counts as zero in the hook: row 3 is 300 without tax and row 4 is tax 5 without an
        // amount.
        QCOMPARE(viewColumn(*ds, QStringLiteral("KOMI")), (QStringList{"110", "220", "300", "5", "55"}));
        ds->edit();
        // Writing a source field recalculates at once, ahead of post: 1000 plus the tax of 10 is
        // 1010.
        ds->fieldByName(QStringLiteral("KINGAKU")).setValue(1000);
        QCOMPARE(ds->fieldByName(QStringLiteral("KOMI")).asDouble(), 1010.0);  // current row, while editing
        ds->post();
        QCOMPARE(ds->fieldByName(QStringLiteral("KOMI")).asDouble(), 1010.0);
        // The one change is the edited row; the recalculated KOMI adds nothing to the log.
        QCOMPARE(ds->changeCount(), 1);
        // A calculation hook may write calculated fields and no others. Writing KINGAKU from it is
        // refused, which also rules out that calculating changes the data it is based on.
        QVERIFY_EXCEPTION_THROWN(
            {
                ds->onCalcFields = [](ClientDataSet& d) { d.fieldByName(QStringLiteral("KINGAKU")).setValue(1); };
                ds->edit();
                ds->fieldByName(QStringLiteral("TAX")).setValue(1);
            },
            DataSetLogicError);
    }

    // Rows acceptRow refuses are left out as if never read: at open (whole or in packets, with an index),
    // by fetchMore and by refresh; the view, the count and the sums see only the others, and the
    // calculated values are there when it decides.
    void acceptRowLeavesRowsOut_data()
    {
        // Packet 0 reads the result in one go. The three cases take different ways through the
        // loading code but must show the same rows.
        QTest::addColumn<int>("packet");
        QTest::addColumn<QString>("index");
        QTest::newRow("whole") << 0 << QString();
        QTest::newRow("packets of 2") << 2 << QString();
        QTest::newRow("indexed, packets of 2") << 2 << QStringLiteral("CD");
    }
    void acceptRowLeavesRowsOut()
    {
        QFETCH(int, packet);
        QFETCH(QString, index);
        // Loaded in descending code order, so that the indexed case, which sorts ascending, has an
        // order of its own to prove.
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_DS ORDER BY CD DESC"));
        ds->setPacketRecords(packet);
        ds->setIndexFieldNames(index);
        ds->addField(FieldDef::calculated(QStringLiteral("DOUBLED"), FieldType::Double));
        ds->addField(FieldDef::aggregate(QStringLiteral("SUM_KINGAKU"), QStringLiteral("SUM(KINGAKU)")));
        ds->onCalcFields = [](ClientDataSet& d) {
            d.fieldByName(QStringLiteral("DOUBLED")).setValue(d.fieldByName(QStringLiteral("KINGAKU")).asDouble() * 2);
        };
        QStringList asked;
        ds->acceptRow = [&](ClientDataSet& d) {
            // The row is not in the view when the question comes, yet its fields can be read
            // through the dataset passed in.
            asked << d.fieldByName(QStringLiteral("CD")).asString();
            // calculated before it is asked: drops the rows without an amount and 材料 (300)
            return d.fieldByName(QStringLiteral("DOUBLED")).asDouble() != 0 && d.fieldByName(QStringLiteral("DOUBLED")).asDouble() != 600;
        };
        QVERIFY_DB(ds->open());
        // In packets only part of the rows is there after open; the comparison needs all of them.
        ds->fetchAll();
        const QStringList kept = index.isEmpty() ? QStringList{"C01", "A02", "A01"} : QStringList{"A01", "A02", "C01"};
        QCOMPARE(viewColumn(*ds, QStringLiteral("CD")), kept);
        QCOMPARE(ds->recordCount(), 3);
        // 100 for A01, 200 for A02 and 50 for C01. B01 with 300 and B02 with null are left out of
        // the sum as well as out of the view.
        QCOMPARE(ds->aggregate(QStringLiteral("SUM_KINGAKU")).toDouble(), 350.0);
        // Checks that each row was asked about at least once. How often is left open, as a row may
        // be asked about again.
        for (const QString& cd : QStringList{"C01", "B02", "B01", "A02", "A01"})
            QVERIFY2(asked.contains(cd), qPrintable(cd));
        // Refused rows cannot be found either, which a filter that merely hides rows at drawing
        // would not ensure.
        QVERIFY(!ds->locate(QStringLiteral("CD"), {QStringLiteral("B01")}));

        // The database changes under the list: refresh asks again.
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("UPDATE T_DS SET KINGAKU = 0 WHERE CD = 'A01'")));
        QVERIFY_DB(conn->executeImmediate(QStringLiteral("UPDATE T_DS SET KINGAKU = 7 WHERE CD = 'B01'")));
        // A01 now doubles to 0 and drops out, B01 doubles to 14 and comes in, so the sum is 50 + 7
        // + 200 = 257. A row refused earlier can thus appear later.
        QVERIFY_DB(ds->refresh());
        ds->fetchAll();
        const QStringList now = index.isEmpty() ? QStringList{"C01", "B01", "A02"} : QStringList{"A02", "B01", "C01"};
        QCOMPARE(viewColumn(*ds, QStringLiteral("CD")), now);
        QCOMPARE(ds->aggregate(QStringLiteral("SUM_KINGAKU")).toDouble(), 257.0);
        QCOMPARE(ds->changeCount(), 0);
    }

    // Rows appended in bulk: in the index's order, calculated, summed, no change logged; a fill that
    // throws adds none of its rows.
    void appendRowsKeepsIndexSumsAndCalculation()
    {
        // Made without a connection: createDataSet opens it from the declared fields, with no
        // query behind it.
        ClientDataSet ds;
        ds.addField(FieldDef::inMemory(QStringLiteral("CD"), FieldType::Text, 4));
        ds.addField(FieldDef::inMemory(QStringLiteral("KIN"), FieldType::Money));
        ds.addField(FieldDef::aggregate(QStringLiteral("SUM_KIN"), QStringLiteral("SUM(KIN)")));
        ds.addField(FieldDef::calculated(QStringLiteral("TWICE"), FieldType::Double));
        ds.onCalcFields = [](ClientDataSet& d) {
            d.fieldByName(QStringLiteral("TWICE")).setValue(d.fieldByName(QStringLiteral("KIN")).asDouble() * 2);
        };
        ds.createDataSet();
        // The index is set before any row is there, so the bulk rows have to be sorted in as they
        // arrive.
        ds.setIndexFieldNames(QStringLiteral("CD"));
        // Turns a table of values into a fill callback. The returned lambda keeps its own copy of
        // rows, because the argument is a temporary of the call.
        auto fillFrom = [](const std::vector<QVariantList>& rows) {
            return [rows](int i, ClientDataSet::RowFill& row) {
                const QVariantList& values = rows[size_t(i)];
                // Sets as many fields as the row has values, counted from field 0 (CD). The row
                // for C has one value, so its KIN is left unset.
                for (int f = 0; f < int(values.size()); ++f)
                    row.set(f, values.at(f));
            };
        };
        QSignalSpy inserted(&ds, &ClientDataSet::rowsInserted);
        // Given as B, A, C so that the index has work to do. The amount of A arrives as text and
        // has to become money: 100 + 20 makes the sum of 120.
        ds.appendRows(3, fillFrom({{QStringLiteral("B"), 100}, {QStringLiteral("A"), QStringLiteral("20")}, {QStringLiteral("C")}}));
        QCOMPARE(viewColumn(ds, QStringLiteral("CD")), (QStringList{"A", "B", "C"}));
        QCOMPARE(viewColumn(ds, QStringLiteral("TWICE")), (QStringList{"40", "200", "0"}));
        QVERIFY(ds.locate(QStringLiteral("CD"), {QStringLiteral("C")}));
        QVERIFY(ds.fieldByName(QStringLiteral("KIN")).isNull());  // the missing value
        QCOMPARE(ds.aggregateMoney(QStringLiteral("SUM_KIN")), Money(120));
        QCOMPARE(ds.changeCount(), 0);
        QVERIFY(!inserted.isEmpty());

        // The first row of this batch is good, the second has text that is no amount. D must not
        // stay behind on its own: rows, count and sum are all as before.
        QVERIFY_EXCEPTION_THROWN(ds.appendRows(2, fillFrom({{QStringLiteral("D"), 1}, {QStringLiteral("E"), QStringLiteral("x")}})),
                                 DataSetError);
        QCOMPARE(viewColumn(ds, QStringLiteral("CD")), (QStringList{"A", "B", "C"}));
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.aggregateMoney(QStringLiteral("SUM_KIN")), Money(120));
    }

    void lookupFieldsReadAnotherDataSet()
    {
        // CDS_DENPYO.KAMOKU_NAME from CDS_T_KAMOKU by KAMOKU_ID
        auto kamoku = dataSet(QStringLiteral("SELECT CD AS KAMOKU_ID, NAME AS KAMOKU_NAME FROM T_DS"));
        // ds holds a plain pointer to kamoku through its lookup field. kamoku is created first and
        // so outlives it.
        auto ds = dataSet(QStringLiteral("SELECT ID, CD AS KAMOKU_ID FROM T_DS ORDER BY ID"));
        // In order: the new field, the key in this dataset, the dataset to search, the key there
        // and the field to fetch.
        ds->addField(FieldDef::lookup(QStringLiteral("KAMOKU_NAME"), QStringLiteral("KAMOKU_ID"), kamoku.get(),
                                      QStringLiteral("KAMOKU_ID"), QStringLiteral("KAMOKU_NAME")));
        QVERIFY_DB(ds->open());
        Field& name = ds->fieldByName(QStringLiteral("KAMOKU_NAME"));
        QVERIFY(name.isNull());  // the cache is closed
        // Opening the other dataset is enough; ds is neither reopened nor refreshed, since the
        // value is looked up when it is read.
        QVERIFY_DB(kamoku->open());
        QCOMPARE(name.asString(), QStringLiteral("工事A"));
        QSignalSpy cells(ds.get(), &ClientDataSet::cellChanged);
        ds->edit();
        // Changing the key changes what the lookup field shows, for the pending edit too.
        ds->fieldByName(QStringLiteral("KAMOKU_ID")).setValue(QStringLiteral("B02"));
        QCOMPARE(name.asString(), QStringLiteral("工具"));
        // Writing KAMOKU_ID must announce a change of the lookup column as well, or a grid would
        // go on showing the old name. The second argument of cellChanged is the column.
        bool lookupCellSignalled = false;
        for (const auto& c : cells)
            lookupCellSignalled = lookupCellSignalled || c.at(1).toInt() == name.index();
        QVERIFY(lookupCellSignalled);
        // No row has this code, so the result is null, not the name found before.
        ds->fieldByName(QStringLiteral("KAMOKU_ID")).setValue(QStringLiteral("ZZZ"));
        QVERIFY(name.isNull());
        // Refused though the dataset is in edit state: the value belongs to the other dataset.
        QVERIFY_EXCEPTION_THROWN(name.setValue(QStringLiteral("x")), DataSetLogicError);
    }

    void afterPostAndAfterDeleteSeeFreshAggregates()
    {
        // CDS_KOSYU_YOSAN copies SUM_YOSAN into CDS_KOSYU.YOSAN, null when no line is left
        auto ds = dataSet();
        ds->addField(FieldDef::aggregate(QStringLiteral("SUM_YOSAN"), QStringLiteral("SUM(KINGAKU)")));
        // Starts with a valid text so that the last check, which wants an invalid value, cannot
        // pass merely because the hook did not run.
        QVariant copied = QStringLiteral("unset");
        // Reads the sum from inside the hook, so the sum has to be brought up to date before
        // afterPost and afterDelete are called.
        auto copy = [&](ClientDataSet& d) { copied = d.aggregate(QStringLiteral("SUM_YOSAN")); };
        ds->afterPost = copy;
        ds->afterDelete = copy;
        QVERIFY_DB(ds->open());
        ds->edit();
        ds->fieldByName(QStringLiteral("KINGAKU")).setValue(1000);
        ds->post();
        // 1000 + 200 + 300 + 50; the null of row 4 adds nothing.
        QCOMPARE(copied.toDouble(), 1550.0);
        while (!ds->isEmpty())
            ds->deleteRecord();
        // With no row left the sum is invalid rather than 0, so that the copy can store a null.
        QVERIFY(!copied.isValid());
    }

    void severalHandlersOfOneEvent()
    {
        // Parts of a data module and the screens add their handlers beside the dataset's own one.
        ClientDataSet work;
        work.addField(FieldDef::data(QStringLiteral("CODE"), FieldType::Text, 10));
        work.createDataSet();
        QStringList ran;
        // Empties the list first, so each comparison shows the handlers of one post and nothing
        // from earlier ones.
        auto postOne = [&] {
            ran.clear();
            work.append();
            work.fieldByName(QStringLiteral("CODE")).setValue(QStringLiteral("A"));
            work.post();
        };
        // Assignment fills the one slot of the dataset's own handler. add() puts handlers beside
        // it, which run after it in the order they were added, and returns an id for taking them
        // off.
        work.afterPost = [&](ClientDataSet&) { ran << QStringLiteral("own"); };
        const auto first = work.afterPost.add([&](ClientDataSet&) { ran << QStringLiteral("first"); });
        const auto second = work.afterPost.add([&](ClientDataSet&) { ran << QStringLiteral("second"); });
        postOne();
        QCOMPARE(ran, (QStringList{"own", "first", "second"}));

        // remove() tells whether the id was still registered, so taking a handler off twice does
        // no harm.
        QVERIFY(work.afterPost.remove(first));
        QVERIFY(!work.afterPost.remove(first));
        postOne();
        QCOMPARE(ran, (QStringList{"own", "second"}));

        // Setting the own handler again leaves the added ones in place.
        work.afterPost = nullptr;
        postOne();
        QCOMPARE(ran, QStringList{"second"});

        // A handler that takes itself and the next one off while the event runs.
        HookList<ClientDataSet&>::Id self = 0, next = 0;
        // Both ids are captured by reference because they are known only when add() has returned,
        // by which time the handler already exists.
        self = work.afterPost.add([&](ClientDataSet&) {
            ran << QStringLiteral("once");
            work.afterPost.remove(self);
            work.afterPost.remove(next);
        });
        next = work.afterPost.add([&](ClientDataSet&) { ran << QStringLiteral("never"); });
        // The handler alters the list while it is being run through. It finishes its own call, and
        // the one it took off is skipped although its turn was still to come.
        postOne();
        QCOMPARE(ran, (QStringList{"second", "once"}));
        postOne();
        QCOMPARE(ran, QStringList{"second"});
        work.afterPost.remove(second);
        // With no own handler and no added ones the hook list tests as false, as an unset function
        // would.
        QVERIFY(!work.afterPost);
    }

    void afterScrollFollowsTheCursor()
    {
        auto ds = dataSet();
        QStringList scrolled;
        ds->afterScroll = [&](ClientDataSet& d) { scrolled << d.fieldByName(QStringLiteral("ID")).asString(); };
        QVERIFY_DB(ds->open());
        ds->next();
        ds->next();
        ds->prior();
        ds->first();
        ds->first();  // no move, no event
        // The first of the six entries comes from open itself, which puts the cursor on row 1.
        // After the four moves, locate adds the jump to row 5; the repeated first() adds none.
        QVERIFY(ds->locate(QStringLiteral("CD"), {QStringLiteral("C01")}));
        QCOMPARE(scrolled, (QStringList{"0000000001", "0000000002", "0000000003", "0000000002", "0000000001", "0000000005"}));
    }

    // ----- walks that insert

    void subtotalRowsInsertedDuringAWalk()
    {
        // Sorted by SORT_ID the rows come as 5, 2, 4, 1, 3 with the groups -1, 0, 0, 1, 2.
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_DS ORDER BY SORT_ID, ID"));
        QVERIFY_DB(ds->open());
        QStringList visited;
        QVariant group;
        ds->first();
        while (!ds->eof()) {
            // Read before insert(), since afterwards the cursor stands on the new row, where
            // SORT_ID is null.
            const QVariant g = ds->fieldByName(QStringLiteral("SORT_ID")).value();
            // The first row has no group before it, which the invalid start value tells. When row
            // 2 comes up, group is -1 and g is 0, so S-1 goes in ahead of it; rows 2 and 4 share
            // group 0 and get nothing in between.
            if (group.isValid() && g != group) {
                ds->insert();  // before the current row
                ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("S") + group.toString());
                ds->post();
                ds->next();  // back on the row that was current
            }
            group = g;
            // Each data row is noted once and no subtotal row is, which proves that the insertions
            // neither repeat nor skip a step of the walk. The last group gets no subtotal, as no
            // further row follows to trigger it.
            visited << idAt(*ds);
            ds->next();
        }
        QCOMPARE(visited, (QStringList{"0000000005", "0000000002", "0000000004", "0000000001", "0000000003"}));
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")),
                 (QStringList{"0000000005", "S-1", "0000000002", "0000000004", "S0", "0000000001", "S1", "0000000003"}));
    }

    // ----- sort

    void indexOrdersTextByCp932Bytes()
    {
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_TXT (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(10))"));
        // A mix of double-byte, full-width, half-width and ASCII texts, plus an empty one, chosen
        // so that sorting by anything but the bytes would stand out.
        const QStringList texts{"黑黑黑黑黑", "ＺＺ", "zz", "10", "2", "", "ｱ", "ア", "工事", "①"};
        int id = 0;
        sql::Query ins(*conn, QStringLiteral("INSERT INTO T_TXT VALUES (:ID, :S)"));
        for (const QString& t : texts) {
            ins.setParam(QStringLiteral("ID"), ++id);
            ins.setParam(QStringLiteral("S"), t);
            ins.exec();
        }
        // A null beside the empty string, to see that the two do not fall together in the sort.
        conn->executeImmediate(QStringLiteral("INSERT INTO T_TXT VALUES (99, NULL)"));
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_TXT"));
        QVERIFY_DB(ds->open());
        ds->setIndexFieldNames(QStringLiteral("S"));
        // The database's own order serves as the yardstick. NULLS FIRST is spelled out because the
        // index puts nulls in front.
        const QStringList server = strings(*conn, QStringLiteral("SELECT S FROM T_TXT ORDER BY S NULLS FIRST"));
        QCOMPARE(viewColumn(*ds, QStringLiteral("S")), server);
        QCOMPARE(server.first(), QStringLiteral("<null>"));
        QCOMPARE(server.last(), QStringLiteral("黑黑黑黑黑"));
        // As text, 10 comes before 2; a numeric or natural sort would turn them round.
        QVERIFY(server.indexOf(QStringLiteral("10")) < server.indexOf(QStringLiteral("2")));
        QVERIFY(server.indexOf(QStringLiteral("zz")) < server.indexOf(QStringLiteral("ＺＺ")));
        ds->setIndexFieldNames(QString());  // back to load order
        // An empty index name takes the sort away and gives back the order of loading, which is
        // compared with the same query run anew.
        QCOMPARE(viewColumn(*ds, QStringLiteral("S")), strings(*conn, QStringLiteral("SELECT S FROM T_TXT")));
    }

    void indexIsStableMultiFieldAndNullFirst()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // Rows 2 and 4 both have SORT_ID 0 and keep their load order between them.
        ds->setIndexFieldNames(QStringLiteral("SORT_ID"));
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")),
                 (QStringList{"0000000005", "0000000002", "0000000004", "0000000001", "0000000003"}));
        // Row 3 has no TAX and leads. Rows 5 and 4 share TAX 5, so the second field decides, -1
        // before 0; then come 10 and 20.
        ds->setIndexFieldNames(QStringLiteral("TAX;SORT_ID"));
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")),
                 (QStringList{"0000000003", "0000000005", "0000000004", "0000000001", "0000000002"}));
    }

    void sortColumnNumberingReversesExactly()
    {
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_REV (ID INTEGER NOT NULL PRIMARY KEY, G INTEGER)"));
        // By G the rows stand as 2 4 8, 3 7, 1 5 6. The repeated groups matter: a plain descending
        // sort that keeps ties in load order would not turn these runs round.
        const int groups[] = {3, 1, 2, 1, 3, 3, 2, 1};
        for (int i = 0; i < 8; ++i)
            conn->executeImmediate(QStringLiteral("INSERT INTO T_REV VALUES (%1, %2)").arg(i + 1).arg(groups[i]));
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_REV"));
        ds->addField(FieldDef::inMemory(QStringLiteral("SORT_COLUMN"), FieldType::Int32));
        QVERIFY_DB(ds->open());
        ds->setIndexFieldNames(QStringLiteral("G"));
        const QStringList ascending = viewColumn(*ds, QStringLiteral("ID"));
        // Counts down along the sorted walk, so row 2 gets 8 and row 6 gets 1. SORT_COLUMN is not
        // part of the index G at this point, so writing it does not move the row under the cursor.
        int n = ds->recordCount();
        for (ds->first(); !ds->eof(); ds->next())
            ds->fieldByName(QStringLiteral("SORT_COLUMN")).setValue(n--);
        // Sorting by the numbers just written gives 6 5 1 7 3 8 4 2, the exact reverse including
        // the ties. The numbers are unique, so ID is not called on to decide.
        ds->setIndexFieldNames(QStringLiteral("SORT_COLUMN;ID"));
        QStringList reversed = ascending;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")), reversed);
        QCOMPARE(ds->changeCount(), 0);
    }

    void postingMovesARowOnlyForAnIndexField()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // The order is 5, 2, 4, 1, 3, so row 2 stands at position 2.
        ds->setIndexFieldNames(QStringLiteral("SORT_ID;ID"));
        QVERIFY(ds->locate(QStringLiteral("ID"), {QStringLiteral("0000000002")}));
        QCOMPARE(ds->recNo(), 2);
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("名前"));
        ds->post();
        QCOMPARE(ds->recNo(), 2);
        ds->edit();
        // 5 is more than any other SORT_ID, so the row belongs at the end. It waits until post, so
        // that a row does not jump away while it is being typed.
        ds->fieldByName(QStringLiteral("SORT_ID")).setValue(5);
        QCOMPARE(ds->recNo(), 2);  // not while editing
        ds->post();
        QCOMPARE(ds->recNo(), 5);  // the cursor goes with the row
        QCOMPARE(idAt(*ds), QStringLiteral("0000000002"));
        // without an index nothing re-sorts
        ds->setIndexFieldNames(QString());
        // Back in load order; -100 would put row 1 first under an index anyway, so what counts
        // here is that it keeps its place and the cursor with it.
        ds->first();
        ds->edit();
        ds->fieldByName(QStringLiteral("SORT_ID")).setValue(-100);
        ds->post();
        QCOMPARE(ds->recNo(), 1);
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")).first(), QStringLiteral("0000000001"));
    }

    // A row posted under an index goes after the rows with its key that come before it in load
    // order and before those that come after; a clone on the same index agrees.
    void postUnderAnIndexLandsAmongDuplicatesInLoadOrder_data()
    {
        // Each case moves the row with this ID to the given group. The value -99 stands for null,
        // which an int column cannot carry.
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("expected");
        // load order 1..8 in groups 3 1 2 1 3 3 2 1: index G shows 2 4 8 | 3 7 | 1 5 6
        QTest::newRow("into the middle of a group") << 5 << 1 << QStringList{"2", "4", "5", "8", "3", "7", "1", "6"};
        // Row 1 was loaded before 3 and 7, so it goes in front of them in group 2; row 8, in the
        // next case, was loaded after both and goes behind.
        QTest::newRow("first of a group") << 1 << 2 << QStringList{"2", "4", "8", "1", "3", "7", "5", "6"};
        QTest::newRow("last of a group") << 8 << 2 << QStringList{"2", "4", "3", "7", "8", "1", "5", "6"};
        QTest::newRow("before every row") << 6 << 0 << QStringList{"6", "2", "4", "8", "3", "7", "1", "5"};
        QTest::newRow("after every row") << 2 << 9 << QStringList{"4", "8", "3", "7", "1", "5", "6", "2"};
        // Group 1 is the one row 4 already has, so nothing may move and, as checked below, no move
        // may be signalled.
        QTest::newRow("same key stays") << 4 << 1 << QStringList{"2", "4", "8", "3", "7", "1", "5", "6"};
        QTest::newRow("to null") << 7 << -99 << QStringList{"7", "2", "4", "8", "3", "1", "5", "6"};
    }
    void postUnderAnIndexLandsAmongDuplicatesInLoadOrder()
    {
        QFETCH(int, id);
        QFETCH(int, group);
        QFETCH(QStringList, expected);
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_DUP (ID INTEGER NOT NULL PRIMARY KEY, G INTEGER, S VARCHAR(5))"));
        const int groups[] = {3, 1, 2, 1, 3, 3, 2, 1};
        for (int i = 0; i < 8; ++i)
            conn->executeImmediate(QStringLiteral("INSERT INTO T_DUP VALUES (%1, %2, 'x')").arg(i + 1).arg(groups[i]));
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_DUP ORDER BY ID"));
        QVERIFY_DB(ds->open());
        ds->setIndexFieldNames(QStringLiteral("G"));
        // KeepView takes over the index G, and the clone must follow each move below by itself.
        auto clone = ds->clone(ClientDataSet::CloneMode::KeepView);
        const QStringList before = viewColumn(*ds, QStringLiteral("ID"));
        QCOMPARE(before, (QStringList{"2", "4", "8", "3", "7", "1", "5", "6"}));
        QSignalSpy removed(ds.get(), &ClientDataSet::rowsRemoved);
        QSignalSpy inserted(ds.get(), &ClientDataSet::rowsInserted);

        // an edit of the index field that is cancelled changes nothing
        QVERIFY(ds->locate(QStringLiteral("ID"), {id}));
        // Remembered so that both cancelled actions can be shown to bring the cursor back to the
        // same place.
        const int recNo = ds->recNo();
        ds->edit();
        // Writes the new key but cancels it: the row must not be moved by a value that was never
        // posted.
        ds->fieldByName(QStringLiteral("G")).setValue(group == -99 ? QVariant() : QVariant(group));
        ds->cancel();
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")), before);
        QCOMPARE(ds->recNo(), recNo);
        // so does an insert that is cancelled
        ds->insert();
        ds->fieldByName(QStringLiteral("ID")).setValue(100);
        ds->fieldByName(QStringLiteral("G")).setValue(1);
        ds->cancel();
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")), before);
        QCOMPARE(ds->recNo(), recNo);
        // The insert began in front of this row, and cancel has to return to the row itself, not
        // just to its number.
        QCOMPARE(idAt(*ds), QString::number(id));
        // The counts below are to cover the real move alone, so whatever the cancelled insert
        // announced is wiped out first.
        removed.clear();
        inserted.clear();

        ds->edit();
        ds->fieldByName(QStringLiteral("G")).setValue(group == -99 ? QVariant() : QVariant(group));
        ds->post();
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")), expected);
        QCOMPARE(idAt(*ds), QString::number(id));  // the cursor goes with the row
        // indexOf counts from zero and recNo from one.
        QCOMPARE(ds->recNo(), int(expected.indexOf(QString::number(id))) + 1);
        // A move is told to views as one removal and one insertion. A row that keeps its place
        // gives neither, so an attached view has nothing to redo.
        QCOMPARE(removed.count(), expected == before ? 0 : 1);
        QCOMPARE(inserted.count(), expected == before ? 0 : 1);
        QCOMPARE(viewColumn(*clone, QStringLiteral("ID")), expected);

        // a new row goes after every row of its key, whether appended or inserted mid-view
        ds->first();
        // Inserted in front of the first row on purpose: under an index the key decides, so this
        // row ends up in the same place as the appended one, ahead of it.
        ds->insert();
        ds->fieldByName(QStringLiteral("ID")).setValue(100);
        ds->fieldByName(QStringLiteral("G")).setValue(1);
        ds->post();
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setValue(101);
        ds->fieldByName(QStringLiteral("G")).setValue(1);
        ds->post();
        // Works out the expected order: find the last row of group 1 and put the new ones behind
        // it. For row 5 moved to group 1 the list is 2 4 5 8 3 7 1 6, the last such row is 8 at
        // index 3, and the result is 2 4 5 8 100 101 3 7 1 6.
        QStringList withNew = expected;
        int lastOfGroup = -1;
        // The groups array still holds the original groups, so the moved row is left out here; the
        // step after the loop counts it if it now belongs to group 1.
        for (int i = 0; i < expected.size(); ++i)
            if (groups[expected.at(i).toInt() - 1] == 1 && expected.at(i) != QString::number(id))
                lastOfGroup = i;
        if (group == 1)
            lastOfGroup = std::max(lastOfGroup, int(expected.indexOf(QString::number(id))));
        // Both go in at the same index, so 101 is put in first and then pushed back by 100, which
        // was posted earlier.
        withNew.insert(lastOfGroup + 1, QStringLiteral("101"));
        withNew.insert(lastOfGroup + 1, QStringLiteral("100"));
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")), withNew);
        QCOMPARE(viewColumn(*clone, QStringLiteral("ID")), withNew);
        // and cancelling the log restores the view as loaded
        ds->cancelUpdates();
        // Undoes the move and both new rows together, in the source and in the clone that shares
        // its rows.
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")), before);
        QCOMPARE(viewColumn(*clone, QStringLiteral("ID")), before);
    }

    void indexOfAnUnknownFieldIsRefused()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        QVERIFY_EXCEPTION_THROWN(ds->setIndexFieldNames(QStringLiteral("NOPE")), DataSetLogicError);
        // The name is checked before it is taken over, so the dataset stays unsorted instead of
        // holding a sort it cannot carry out.
        QCOMPARE(ds->indexFieldNames(), QString());
    }

    // ----- filter

    void filterSelectsRows_data()
    {
        // SYOKEI_FLG runs '', null, '1', '0', '1' over the five rows, which is what most of the
        // flag cases turn on. The expected IDs are written without their leading zeros.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("ids");
        // The empty string finds rows 1 and 2, the empty and the null one. The comparison with
        // NULL further down finds row 2 alone, so the two spellings are not interchangeable.
        QTest::newRow("'' matches null") << "SYOKEI_FLG = ''" << QStringList{"1", "2"};
        QTest::newRow("number against text") << "SYOKEI_FLG = 1" << QStringList{"3", "5"};
        // Unlike SQL, where a comparison with NULL selects nothing, = NULL means is null here and
        // <> NULL means is not null.
        QTest::newRow("is null") << "SYOKEI_FLG = NULL" << QStringList{"2"};
        QTest::newRow("is null, spelled out") << "TAX IS NULL" << QStringList{"3"};
        QTest::newRow("not null") << "KINGAKU <> NULL" << QStringList{"1", "2", "3", "5"};
        QTest::newRow("like prefix") << "NAME LIKE '工%'" << QStringList{"1", "2", "4"};
        QTest::newRow("like one character") << "CD LIKE 'A0_'" << QStringList{"1", "2"};
        QTest::newRow("like is case-sensitive") << "CD LIKE 'a%'" << QStringList{};
        QTest::newRow("numbers") << "KINGAKU >= 100 AND KINGAKU < 300" << QStringList{"1", "2"};
        QTest::newRow("negative number") << "SORT_ID = -1" << QStringList{"5"};
        // Row 4 has no amount. It is not treated as 0, which would have let it through.
        QTest::newRow("null number matches no comparison") << "KINGAKU < 1000" << QStringList{"1", "2", "3", "5"};
        QTest::newRow("dates") << "D >= '2015/04/30'" << QStringList{"1", "3"};
        QTest::newRow("not and parentheses") << "NOT (SORT_ID = 0 OR SORT_ID = 1)" << QStringList{"3", "5"};
        // -1 brings in row 5 and 2 brings in row 3. Of the two rows with SORT_ID 0, row 2 has a
        // null flag, which counts as '', while row 4 has '0' and stays out.
        QTest::newRow("subtotal rows of a ledger")
            << "SORT_ID = -1 OR SORT_ID = 2 OR (SORT_ID = 0 AND SYOKEI_FLG = '') OR SYOKEI_FLG = 1"
            << QStringList{"2", "3", "5"};
        // Half-width kana are single bytes from A1 up, whereas the kanji that begin the names of
        // rows 1 to 4 have the lead byte 8D. Compared by bytes those four names therefore come
        // before ｶ.
        QTest::newRow("text order is CP932") << "NAME > 'ｶ'" << QStringList{"5"};
        QTest::newRow("keywords in any case") << "sort_id = 0 and not syokei_flg = '0'" << QStringList{"2"};
    }
    void filterSelectsRows()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, ids);
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // Setting the text and switching it on are separate steps; the text alone hides no row.
        ds->setFilter(filter);
        ds->setFiltered(true);
        QStringList got;
        // Cuts 0000000003 down to 3, so that the expected lists stay readable.
        for (const QString& id : viewColumn(*ds, QStringLiteral("ID")))
            got << QString::number(id.toInt());
        QCOMPARE(got, ids);
        QCOMPARE(ds->recordCount(), ids.size());
    }

    void badFilterTextThrowsWhenSet_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("unknown field") << "NOPE = 1";
        QTest::newRow("unclosed quote") << "CD = 'A";
        QTest::newRow("missing operand") << "CD = ";
        QTest::newRow("dangling and") << "CD = 'A' AND";
        QTest::newRow("unbalanced parenthesis") << "(CD = 'A'";
        QTest::newRow("no operator") << "CD 'A'";
    }
    void badFilterTextThrowsWhenSet()
    {
        QFETCH(QString, filter);
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        // A good filter is in force first, so that it can be seen what a failed setFilter leaves
        // behind.
        ds->setFilter(QStringLiteral("SORT_ID = 0"));
        ds->setFiltered(true);
        // The text is parsed and its fields are resolved when it is set, not when rows are first
        // tested, so the mistake shows up at the caller that made it.
        QVERIFY_EXCEPTION_THROWN(ds->setFilter(filter), DataSetError);
        QCOMPARE(ds->filter(), QStringLiteral("SORT_ID = 0"));
        // Still rows 2 and 4: the old filter goes on working, not just its text.
        QCOMPARE(ds->recordCount(), 2);
    }

    void filterNarrowsCursorCountsAndSums()
    {
        auto ds = dataSet();
        // A sum field may combine several sums: 650 for KINGAKU plus 40 for TAX gives 690 over all
        // rows.
        ds->addField(FieldDef::aggregate(QStringLiteral("SUM_KINGAKU_KOMI"), QStringLiteral("SUM(KINGAKU) + SUM(TAX)")));
        QVERIFY_DB(ds->open());
        QCOMPARE(ds->aggregate(QStringLiteral("SUM_KINGAKU_KOMI")).toDouble(), 690.0);
        ds->setFilter(QStringLiteral("SYOKEI_FLG = 1"));
        ds->setFiltered(true);
        QCOMPARE(ds->recordCount(), 2);
        ds->first();
        QCOMPARE(idAt(*ds), QStringLiteral("0000000003"));
        // recNo and recordCount count visible rows, so row 3 is number 1 here.
        QCOMPARE(ds->recNo(), 1);
        ds->last();
        QCOMPARE(idAt(*ds), QStringLiteral("0000000005"));
        QCOMPARE(ds->recNo(), 2);
        // Rows 3 and 5 remain: 350 plus 5. The null TAX of row 3 adds nothing and does not make
        // the result null.
        QCOMPARE(ds->aggregate(QStringLiteral("SUM_KINGAKU_KOMI")).toDouble(), 355.0);
        // a posted row that no longer matches leaves the view
        ds->first();
        ds->edit();
        // Takes row 3 out of what the filter selects. It leaves at post, and the cursor, needing a
        // visible row, goes on to row 5, whose 50 + 5 is then the whole sum.
        ds->fieldByName(QStringLiteral("SYOKEI_FLG")).setValue(QStringLiteral("0"));
        ds->post();
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(idAt(*ds), QStringLiteral("0000000005"));
        QCOMPARE(ds->aggregate(QStringLiteral("SUM_KINGAKU_KOMI")).toDouble(), 55.0);
        ds->setFiltered(false);
        QCOMPARE(ds->recordCount(), 5);
        // The cursor keeps its row when the hidden ones return, so it is now on the fifth position
        // and not on the first.
        QCOMPARE(idAt(*ds), QStringLiteral("0000000005"));
    }

    void aggregatesStayCurrent()
    {
        auto ds = dataSet();
        ds->addField(FieldDef::aggregate(QStringLiteral("TOTAL"), QStringLiteral("SUM(KINGAKU) - SUM(TAX)")));
        QVERIFY_DB(ds->open());
        auto total = [&] { return ds->aggregate(QStringLiteral("TOTAL")); };
        // 650 less 40.
        QCOMPARE(total().toDouble(), 610.0);
        ds->edit();
        ds->fieldByName(QStringLiteral("KINGAKU")).setValue(0.1);
        QCOMPARE(total().toDouble(), 610.0);  // not before post
        ds->post();
        // The amount of row 1 went from 100 to 0.1: 550.1 less 40.
        QCOMPARE(total().toDouble(), 510.1);
        ds->deleteRecord();
        // Without row 1 there are 550 and a TAX of 30.
        QCOMPARE(total().toDouble(), 520.0);
        // Row 1 was edited and then deleted; undoing brings it back with its loaded amount, so the
        // sum is the first one again.
        ds->cancelUpdates();
        QCOMPARE(total().toDouble(), 610.0);
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        ds->fieldByName(QStringLiteral("KINGAKU")).setValue(1);
        // The row being typed already has an amount of 1 but joins the sum only when posted.
        QCOMPARE(total().toDouble(), 610.0);
        ds->cancel();
        ds->setFilter(QStringLiteral("ID = 'none'"));
        ds->setFiltered(true);
        // A view without rows gives no sum at all, an invalid variant or a null Money depending on
        // the reader. An unknown name, by contrast, throws.
        QVERIFY(!total().isValid());
        QVERIFY(ds->aggregateMoney(QStringLiteral("TOTAL")).isNull());
        QVERIFY_EXCEPTION_THROWN(ds->aggregate(QStringLiteral("NOPE")), DataSetLogicError);
    }

    // Regression (issue 94): a footer that follows the post's state change kept the sum from before an
    // existing row's edit, because the change was announced before the table's version moved and the
    // sum read while typing stayed cached. Whoever hears any signal of the post reads the posted sum.
    void postedSumIsCurrentForEveryListener()
    {
        auto ds = dataSet();
        ds->addField(FieldDef::aggregate(QStringLiteral("TOTAL"), QStringLiteral("SUM(KINGAKU)")));
        QVERIFY_DB(ds->open());
        auto total = [&] { return ds->aggregate(QStringLiteral("TOTAL")).toDouble(); };
        // Collects the sum as a listener reads it in the middle of the post, which reading it
        // after post() could not show.
        QList<double> heard;
        connect(ds.get(), &ClientDataSet::stateChanged, this, [&](ClientDataSet::State s) {
            // The switch to edit is announced through the same signal and is of no interest; the
            // return to Browse is the one that post brings.
            if (s == ClientDataSet::State::Browse)
                heard << total();
        });
        const double before = total();
        const double old = ds->fieldByName(QStringLiteral("KINGAKU")).asDouble();
        ds->edit();
        ds->fieldByName(QStringLiteral("KINGAKU")).setValue(old + 1000);
        // More than a check: reading the sum during the edit is what puts the old figure into the
        // cache, and the post that follows has to outdate it.
        QCOMPARE(total(), before);  // what is typed counts once it is posted
        ds->post();
        // A single entry, 1650 for a start of 650: the post announced its state change once and
        // already with the new sum.
        QCOMPARE(heard, QList<double>{before + 1000});
        QCOMPARE(total(), before + 1000);
        // Editing it back, and a row edited without any change, announce the sum as it stands.
        ds->edit();
        ds->fieldByName(QStringLiteral("KINGAKU")).setValue(old);
        ds->post();
        ds->edit();
        ds->post();
        // The second entry is the post that wrote the old amount back, the third the post with
        // nothing changed. Both return to Browse and are heard too.
        QCOMPARE(heard, (QList<double>{before + 1000, before, before}));
    }

    void moneySumsAreExact()
    {
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_DS WHERE ID IS NULL"));
        ds->addField(FieldDef::aggregate(QStringLiteral("S"), QStringLiteral("SUM(KINGAKU)")));
        ds->addField(FieldDef::inMemory(QStringLiteral("AMOUNT"), FieldType::Money));
        ds->addField(FieldDef::aggregate(QStringLiteral("M"), QStringLiteral("SUM(AMOUNT)")));
        QVERIFY_DB(ds->open());
        // Ten times 0.1 added up as doubles gives slightly less than 1, so a sum kept in floating
        // point would fail the comparison.
        for (int i = 0; i < 10; ++i) {
            ds->append();
            ds->fieldByName(QStringLiteral("ID")).setValue(QString::number(i));
            ds->fieldByName(QStringLiteral("AMOUNT")).setValue(QVariant::fromValue(Money(0.1)));
            ds->post();
        }
        // One whole unit is 10000 raw, so Money counts in ten-thousandths and the ten amounts add
        // up without rest.
        QCOMPARE(ds->aggregate(QStringLiteral("M")).value<Money>(), Money::fromRaw(10000));
        // KINGAKU was never written, yet the sum is not null: it is null when there are no rows,
        // not when the rows hold nothing but nulls.
        QVERIFY(!ds->aggregate(QStringLiteral("S")).isNull());
    }

    // ----- clones

    void keepViewCloneSeesFilterAndIndexResetViewDoesNot()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setIndexFieldNames(QStringLiteral("SORT_ID;ID"));
        // Drops row 5; by SORT_ID and ID the others stand as 2, 4, 1, 3, so recNo 2 is row 4.
        ds->setFilter(QStringLiteral("SORT_ID >= 0"));
        ds->setFiltered(true);
        ds->setRecNo(2);
        auto keep = ds->clone(ClientDataSet::CloneMode::KeepView);
        QCOMPARE(keep->recordCount(), 4);
        // The clone also starts on the source's row. ResetView, below, takes neither filter nor
        // index nor cursor and starts on the first of all five.
        QCOMPARE(idAt(*keep), idAt(*ds));
        QCOMPARE(viewColumn(*keep, QStringLiteral("ID")), viewColumn(*ds, QStringLiteral("ID")));
        auto reset = ds->clone(ClientDataSet::CloneMode::ResetView);
        QCOMPARE(reset->recordCount(), 5);
        QCOMPARE(viewColumn(*reset, QStringLiteral("ID")),
                 (QStringList{"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"}));
        QCOMPARE(reset->recNo(), 1);
    }

    void cloneWritesAreTableWritesWithoutHooks()
    {
        auto ds = dataSet();
        int hooks = 0;
        ds->beforePost = [&](ClientDataSet&) { ++hooks; };
        ds->afterPost = [&](ClientDataSet&) { ++hooks; };
        ds->onNewRecord = [&](ClientDataSet&) { ++hooks; };
        ds->afterDelete = [&](ClientDataSet&) { ++hooks; };
        ds->afterScroll = [&](ClientDataSet&) { ++hooks; };
        QVERIFY_DB(ds->open());
        // Field hooks count as well as dataset hooks, so this one is set on the source's field
        // before the clone is made.
        ds->fieldByName(QStringLiteral("NAME")).onChange = [&](Field&) { ++hooks; };
        hooks = 0;
        ds->setRecNo(3);
        // setRecNo itself has run afterScroll; from here on the count may rise only through the
        // clone.
        hooks = 0;
        auto c = ds->clone(ClientDataSet::CloneMode::ResetView);
        QSignalSpy cells(ds.get(), &ClientDataSet::cellChanged);
        QSignalSpy inserted(ds.get(), &ClientDataSet::rowsInserted);
        QSignalSpy removed(ds.get(), &ClientDataSet::rowsRemoved);
        // The clone edits row 1, inserts X in front of it and deletes row 5, so each kind of
        // change is made once through it.
        c->first();
        c->edit();
        c->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("複製で変更"));
        c->post();
        c->insert();
        c->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        c->post();
        c->last();
        c->deleteRecord();
        QCOMPARE(hooks, 0);
        // The NAME of row 1. The ID typed into X does not count, as that row was still pending and
        // so not among the source's rows.
        QCOMPARE(cells.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(ds->changeCount(), 3);  // the source's log records them
        // X now stands first, which puts the edited row at index 1.
        QCOMPARE(viewColumn(*ds, QStringLiteral("NAME")).at(1), QStringLiteral("複製で変更"));
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")),
                 (QStringList{"X", "0000000001", "0000000002", "0000000003", "0000000004"}));
        QCOMPARE(idAt(*ds), QStringLiteral("0000000003"));  // the source's cursor stays on its row
    }

    void sourcePendingRowIsNotAmongACloneRows()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setRecNo(2);
        // The pending row stands in front of row 2 and is not posted, though it is already visible
        // in the source.
        ds->insert();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("0000000003"));  // a duplicate being typed
        auto dup = ds->clone(ClientDataSet::CloneMode::KeepView);
        QCOMPARE(dup->recordCount(), 5);
        QCOMPARE(idAt(*dup), QStringLiteral("0000000002"));  // the row the insert stands before
        // duplicate checks compare row identity, not recNo
        QVERIFY(dup->locate(QStringLiteral("ID"), {QStringLiteral("0000000003")}));
        // Both rows have the ID ending in 3. Their bookmarks differ, so the clone has found
        // another row with the key that is being typed, a real duplicate.
        QVERIFY(dup->bookmark() != ds->bookmark());
        // Cloning and searching must not post the source's row or drop it, or a check made from
        // beforePost would disturb the very row it looks at.
        QCOMPARE(ds->state(), ClientDataSet::State::Insert);
    }

    void cloneWalkInsertingSubtotalsBeforeTheSourceRow()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setRecNo(4);
        // Both share the rows, but each has a cursor of its own, so the clone can walk and insert
        // without moving the source.
        auto c = ds->clone(ClientDataSet::CloneMode::KeepView);
        c->first();
        c->insert();
        c->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("S"));
        c->post();
        QCOMPARE(idAt(*ds), QStringLiteral("0000000004"));
        // S came in at the top and pushed row 4 down by one: the number changes, the row does not.
        QCOMPARE(ds->recNo(), 5);
    }

    // ----- packets

    void packetsFetchOnDemand()
    {
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_MANY (CD VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(10))"));
        // Firebird block that fills the table on the server. The codes are padded with zeros to
        // four digits so that text order and number order agree.
        conn->executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN "
            "INSERT INTO T_MANY VALUES (LPAD(CAST(:I AS VARCHAR(4)), 4, '0'), 'N' || :I); I = I + 1; END END"));
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_MANY ORDER BY CD"));
        // Has to be set before open, which then reads the first 100 rows and keeps the database
        // cursor open for the rest.
        ds->setPacketRecords(100);
        QVERIFY_DB(ds->open());
        QCOMPARE(ds->recordCount(), 100);
        QVERIFY(ds->canFetchMore());
        QVERIFY(!conn->inTransaction());  // the cursor's own transaction is not the explicit one
        // The last row loaded is not the last row of the result, so next() from here must read on
        // instead of raising eof.
        ds->setRecNo(100);
        ds->next();  // the view asks for more at its end
        QCOMPARE(ds->recordCount(), 200);
        QCOMPARE(ds->fieldByName(QStringLiteral("CD")).asString(), QStringLiteral("0101"));
        // The code lies in the third packet; locate keeps fetching until it is found, so a miss
        // among the loaded rows is not yet a miss.
        QVERIFY(ds->locate(QStringLiteral("CD"), {QStringLiteral("0250")}));
        QCOMPARE(ds->recordCount(), 300);
        QCOMPARE(ds->recNo(), 250);
        // 300 rows fill three packets exactly. Even though the last one was full, the dataset has
        // to know that the result is used up.
        QVERIFY(!ds->canFetchMore());
    }

    void saveRunsWhileAPacketCursorIsOpen()
    {
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_MANY (CD VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(10))"));
        conn->executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 250) DO BEGIN "
            "INSERT INTO T_MANY VALUES (LPAD(CAST(:I AS VARCHAR(4)), 4, '0'), 'N' || :I); I = I + 1; END END"));
        auto picker = dataSet(QStringLiteral("SELECT * FROM T_MANY ORDER BY CD"));
        // Opens with 100 of the 250 rows, which leaves its cursor open on the same connection
        // while ds saves.
        picker->setPacketRecords(100);
        QVERIFY_DB(picker->open());
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("保存"));
        ds->post();
        {
            auto tx = conn->startTransaction(6);  // not refused: the packet cursor's transaction is its own
            ApplyResult r;
            // The changes go out within the transaction handed in, and the test commits it itself;
            // applyUpdates reports row failures in the result, hence the separate check of ok().
            QVERIFY_DB(r = ds->applyUpdates(tx.get()));
            QVERIFY(r.ok());
            tx->commit();
        }
        // Once saved, the edit is no longer pending, and a further save would send nothing.
        QCOMPARE(ds->changeCount(), 0);
        // Fetches the remaining 150 rows. It works only if the commit above did not close the
        // cursor of the picker.
        QVERIFY_DB(picker->last());
        QCOMPARE(picker->recordCount(), 250);
        QCOMPARE(scalar(*conn, QStringLiteral("SELECT NAME FROM T_DS WHERE ID = '0000000001'")).toString(), QStringLiteral("保存"));
    }

    void indexOrFilterFetchTheRest()
    {
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_MANY (CD VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(10))"));
        conn->executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 120) DO BEGIN "
            "INSERT INTO T_MANY VALUES (LPAD(CAST(:I AS VARCHAR(4)), 4, '0'), 'N' || :I); I = I + 1; END END"));
        auto ds = dataSet(QStringLiteral("SELECT * FROM T_MANY ORDER BY CD"));
        ds->setPacketRecords(50);
        QVERIFY_DB(ds->open());
        QCOMPARE(ds->recordCount(), 50);
        // The filter is set but not switched on, so there is no need yet to read past the first 50
        // rows.
        ds->setFilter(QStringLiteral("NAME LIKE 'N11%'"));
        QCOMPARE(ds->recordCount(), 50);  // not yet filtered
        // A filter needs all the rows to be right: among the 50 loaded only N11 fits, and stopping
        // there would show one row instead of eleven.
        ds->setFiltered(true);
        QCOMPARE(ds->recordCount(), 11);  // N11 and N110..N119, all fetched
    }

    // ----- reads inside a transaction

    void readInsideAnOpenTransactionSeesItsUpdate()
    {
        // KOJI_GAPPEI re-reads sums through CDS_TMP inside its transaction
        auto tx = conn->startTransaction(6);
        sql::Query up(*conn, QStringLiteral("UPDATE T_DS SET KINGAKU = 999 WHERE ID = :ID"));
        up.setParam(QStringLiteral("ID"), QStringLiteral("0000000001"));
        // Changed but not committed, so a read in another transaction would still see 100 for row
        // 1.
        QVERIFY_DB(up.exec());
        auto tmp = dataSet(QStringLiteral("SELECT SUM(KINGAKU) AS S FROM T_DS"));
        // Packets normally read in a transaction of their own. With an explicit one open the
        // dataset has to join it, or the update would be out of sight.
        tmp->setPacketRecords(100);
        QVERIFY_DB(tmp->open());
        // 999 + 200 + 300 + 50. The old sum of 650 here would mean that the read went past the
        // transaction.
        QCOMPARE(tmp->fieldByName(QStringLiteral("S")).asDouble(), 1549.0);
        tx->rollback();
        // Closed and opened again to run the query afresh; with the update rolled back it finds
        // the stored amounts.
        tmp->close();
        QVERIFY_DB(tmp->open());
        QCOMPARE(tmp->fieldByName(QStringLiteral("S")).asDouble(), 650.0);
    }

    // ----- refresh

    void refreshKeepsViewPositionAndInMemoryValues()
    {
        auto ds = dataSet();
        ds->addField(FieldDef::inMemory(QStringLiteral("MARK"), FieldType::Text, 10));
        QVERIFY_DB(ds->open());
        ds->setIndexFieldNames(QStringLiteral("SORT_ID;ID"));
        ds->setFilter(QStringLiteral("SORT_ID >= 0"));
        ds->setFiltered(true);
        // Row 1 is third in the view of 2, 4, 1, 3. The row added below comes in front, so after
        // refresh it is fourth, and keeping the number would land on the wrong row.
        QVERIFY(ds->locate(QStringLiteral("ID"), {QStringLiteral("0000000001")}));
        ds->fieldByName(QStringLiteral("MARK")).setValue(QStringLiteral("済"));
        // Both statements go past the dataset, the way another user's changes would. The new row
        // passes the filter and sorts to the front.
        conn->executeImmediate(QStringLiteral("INSERT INTO T_DS (ID, SORT_ID) VALUES ('0000000000', 0)"));
        conn->executeImmediate(QStringLiteral("UPDATE T_DS SET NAME = '他で変更' WHERE ID = '0000000001'"));
        QVERIFY_DB(ds->refresh());
        QCOMPARE(viewColumn(*ds, QStringLiteral("ID")),
                 (QStringList{"0000000000", "0000000002", "0000000004", "0000000001", "0000000003"}));
        QCOMPARE(idAt(*ds), QStringLiteral("0000000001"));
        QCOMPARE(ds->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("他で変更"));
        // MARK is not in the database, so refresh has to carry it over from the old row with the
        // same key to the new one, although NAME was read afresh.
        QCOMPARE(ds->fieldByName(QStringLiteral("MARK")).asString(), QStringLiteral("済"));
    }

    void refreshWithoutTheKeyRowKeepsThePosition()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->setRecNo(5);
        // Takes away the current row and the one before it. With no key to go back to, refresh
        // falls back on the position, and 5 is cut to the 3 rows left.
        conn->executeImmediate(QStringLiteral("DELETE FROM T_DS WHERE ID IN ('0000000005', '0000000004')"));
        QVERIFY_DB(ds->refresh());
        QCOMPARE(ds->recNo(), 3);  // clamped
    }

    void refreshWithPendingChangesIsRefused()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        ds->deleteRecord();
        // Reading again would wipe out the logged delete, so refresh refuses and leaves the log
        // untouched. Save or cancel first.
        QVERIFY_EXCEPTION_THROWN(ds->refresh(), DataSetLogicError);
        QCOMPARE(ds->changeCount(), 1);
        ds->cancelUpdates();
        // The log is empty again, but an edit in progress counts as pending too. It is neither
        // posted nor dropped by the refused refresh.
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("x"));
        QVERIFY_EXCEPTION_THROWN(ds->refresh(), DataSetLogicError);
        QCOMPARE(ds->state(), ClientDataSet::State::Edit);
    }

    // ----- in-memory tables

    void createDataSetMakesAWorkTable()
    {
        ClientDataSet work;
        // Type and size are given here because there is no result column to take them from.
        work.addField(FieldDef::data(QStringLiteral("CODE"), FieldType::Text, 10));
        work.addField(FieldDef::data(QStringLiteral("AMOUNT"), FieldType::Money));
        work.addField(FieldDef::aggregate(QStringLiteral("TOTAL"), QStringLiteral("SUM(AMOUNT)")));
        // CODE and code are the same name, since fields are looked up without regard to case.
        QVERIFY_EXCEPTION_THROWN(work.addField(FieldDef::data(QStringLiteral("code"), FieldType::Text)), DataSetLogicError);
        work.createDataSet();
        QVERIFY(work.isActive());
        for (const char* c : {"B", "A", "C"}) {
            work.append();
            work.fieldByName(QStringLiteral("CODE")).setValue(QString::fromLatin1(c));
            work.fieldByName(QStringLiteral("AMOUNT")).setValue(QVariant::fromValue(Money(1)));
            work.post();
        }
        work.setIndexFieldNames(QStringLiteral("CODE"));
        QCOMPARE(viewColumn(work, QStringLiteral("CODE")), (QStringList{"A", "B", "C"}));
        QCOMPARE(work.aggregateMoney(QStringLiteral("TOTAL")), Money(3));
        // Takes out all rows but keeps the structure open. The log is emptied with them, and the
        // sum turns invalid as in any view without rows.
        work.emptyDataSet();
        QVERIFY(work.isEmpty());
        QCOMPARE(work.changeCount(), 0);
        QVERIFY(!work.aggregate(QStringLiteral("TOTAL")).isValid());
    }

    // Rows filled in bulk hold what append, setValue and post store, one by one, cell for cell; they
    // are no change, run their calculation, take the index and filter, and tell a view once. A row
    // being typed is posted first; a fill that throws leaves no row behind.
    void appendRowsStoresAsAppendedOneByOne()
    {
        // Gives both datasets the same fields and calculation, so that a difference between them
        // can come only from the way the rows went in.
        auto make = [](ClientDataSet& d) {
            d.addField(FieldDef::inMemory(QStringLiteral("CODE"), FieldType::Text, 4));
            d.addField(FieldDef::inMemory(QStringLiteral("N"), FieldType::Int32));
            d.addField(FieldDef::inMemory(QStringLiteral("X"), FieldType::Double));
            d.addField(FieldDef::inMemory(QStringLiteral("AMOUNT"), FieldType::Money));
            d.addField(FieldDef::inMemory(QStringLiteral("D"), FieldType::Timestamp));
            d.addField(FieldDef::calculated(QStringLiteral("TWICE"), FieldType::Money));
            d.onCalcFields = [](ClientDataSet& c) {
                c.fieldByName(QStringLiteral("TWICE")).setValue(QVariant::fromValue(c.fieldByName(QStringLiteral("AMOUNT")).asMoney().orZero() * 2));
            };
            d.createDataSet();
        };
        // Chosen for conversion: text and whole numbers into fields of other types, a double into
        // money, dates with and without a time, a row of nulls, and an empty string beside a null
        // one.
        const QList<QVariantList> rows{
            {QStringLiteral("B"), 2, 1.25, QVariant::fromValue(Money(10.5)), QDate(2024, 4, 30)},
            {QStringLiteral("工事"), QStringLiteral("7"), 3, 0.1, QDateTime(QDate(2024, 5, 1), QTime(13, 30))},
            {QString(), QVariant(), QVariant(), QVariant(), QVariant()},
            {QStringLiteral(""), -1, -0.5, QVariant::fromValue(Money(-3)), QDate(1999, 12, 31)},
        };
        ClientDataSet one, bulk;
        make(one);
        make(bulk);
        for (const QVariantList& r : rows) {
            one.append();
            // For this side a plain date is turned into midnight of that day first; the bulk side
            // gets the date as it is and must arrive at the same value.
            for (int f = 0; f < r.size(); ++f)
                one.field(f)->setValue(r[f].metaType().id() == QMetaType::QDate ? QVariant(r[f].toDate().startOfDay()) : r[f]);
            one.post();
        }
        // a row being typed is posted before the fill
        bulk.append();
        // Left unposted, so that appendRows finds a row in progress and has to deal with it first.
        bulk.fieldByName(QStringLiteral("CODE")).setValue(QStringLiteral("A"));
        QSignalSpy inserted(&bulk, &ClientDataSet::rowsInserted);
        bulk.appendRows(int(rows.size()), [&](int i, ClientDataSet::RowFill& row) {
            for (int f = 0; f < rows[i].size(); ++f)
                row.set(f, rows[i][f]);
        });
        // The typed row is an ordinary insert and is logged; the four filled ones are not.
        QCOMPARE(bulk.changeCount(), 1);
        QVERIFY(!inserted.isEmpty());
        // The second argument is the number of rows, so one signal covers the whole fill instead
        // of four.
        QCOMPARE(inserted.first().at(1).toInt(), int(rows.size()));
        QCOMPARE(bulk.recordCount(), int(rows.size()) + 1);
        // Row A was posted ahead of the fill, so row i of one corresponds to row i + 1 of bulk,
        // and bulk holds five rows in all.
        for (int i = 0; i < one.recordCount(); ++i)
            for (int f = 0; f < one.fieldCount(); ++f) {
                const QVariant a = one.cellValue(i, f), b = bulk.cellValue(i + 1, f);
                // Compares the type name and the shown text as well, because two variants can be
                // equal after conversion while holding different types. Row number and field name
                // are in the lists to show up in a failure message.
                QCOMPARE((QStringList{QString::number(i), one.field(f)->name(), b.typeName() ? QString::fromLatin1(b.typeName()) : QString(), bulk.cellText(i + 1, f, true)}),
                         (QStringList{QString::number(i), one.field(f)->name(), a.typeName() ? QString::fromLatin1(a.typeName()) : QString(), one.cellText(i, f, true)}));
                QVERIFY2(a == b, qPrintable(one.field(f)->name()));
            }
        bulk.setIndexFieldNames(QStringLiteral("CODE"));
        // Keeps B with 2 and 工事 with 7. The null N of A and of the third row and the -1 of the
        // fourth do not pass.
        bulk.setFilter(QStringLiteral("N > 0"));
        bulk.setFiltered(true);
        // Filled while an index and a filter are on: AA with 5 passes and must land in front of B,
        // not at the end.
        bulk.appendRows(1, [](int, ClientDataSet::RowFill& row) {
            row.set(0, QStringLiteral("AA"));
            row.set(1, 5);
        });
        QCOMPARE(viewColumn(bulk, QStringLiteral("CODE")), (QStringList{"AA", "B", "工事"}));
        QVERIFY_EXCEPTION_THROWN(bulk.appendRows(2, [](int i, ClientDataSet::RowFill& row) {
            // The first row would pass the filter with 9, so the count of 3 below shows that it
            // was taken back when the second one failed.
            row.set(1, 9);
            if (i == 1)
                row.set(1, QStringLiteral("九"));
        }), DataSetError);
        QCOMPARE(bulk.recordCount(), 3);
        bulk.setFiltered(false);
        // A, the four filled rows and AA. With the filter off, a leftover of the failed fill could
        // not stay hidden.
        QCOMPARE(bulk.recordCount(), 6);
    }

    // ----- display suspension

    void suspendedDisplayGetsOneResetPerEnable()
    {
        auto ds = dataSet();
        QVERIFY_DB(ds->open());
        QSignalSpy resets(ds.get(), &ClientDataSet::reset);
        QSignalSpy cells(ds.get(), &ClientDataSet::cellChanged);
        QSignalSpy inserted(ds.get(), &ClientDataSet::rowsInserted);
        QSignalSpy current(ds.get(), &ClientDataSet::currentChanged);
        int scrolls = 0;
        ds->afterScroll = [&](ClientDataSet&) { ++scrolls; };
        // Two suspensions are nested here, one by hand and one by the object below; the display
        // comes back only when both have ended.
        ds->disableControls();
        {
            DisplaySuspender inner(*ds);
            for (ds->first(); !ds->eof(); ds->next()) {
                ds->edit();
                ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("一括"));
                ds->post();
            }
            ds->append();
            ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
            ds->post();
        }
        // The inner suspension is over, yet nothing may be sent while the outer one still holds.
        QCOMPARE(resets.count(), 0);
        ds->enableControls();
        // Five edits, their moves and an insert come down to one reset, from which a view reads
        // everything anew; single cell and row signals would be out of date by then and are not
        // delivered late.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(cells.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(current.count(), 1);
        // A reset makes a view lose its current row, so one currentChanged follows with the row
        // where the walk ended.
        QCOMPARE(current.last().at(0).toInt(), ds->currentRow());
        QVERIFY(scrolls > 0);  // hooks still run
        try {
            // The exception leaves the block through the destructor of s, which switches the
            // display on again. That accounts for the second reset and is the reason to prefer the
            // object over a hand-written pair of calls.
            DisplaySuspender s(*ds);
            throw DataSetError(QStringLiteral("途中で失敗"));
        } catch (const DataSetError&) {
        }
        QVERIFY(!ds->controlsDisabled());
        QCOMPARE(resets.count(), 2);
    }
};

// Starts the test without a GUI. The moc include after it is needed because the Q_OBJECT class is
// declared in a source file and not in a header.
VELNA_TEST_GUILESS_MAIN(tst_ClientDataSet)
#include "tst_clientdataset.moc"
