// The grid adapter over a dataset, checked by QAbstractItemModelTester through every kind of change.
#include "DataSetTestUtil.h"

#include <dataset/DataSetModel.h>
#include <dataset/DisplaySuspender.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <TestMain.h>

using namespace dstest;

using namespace Qt::StringLiterals;

// Each test starts on a scratch table of five rows with the dataset set up but not opened, so a
// test can build its model before or after the open. Expectations rest on the scratch rows and
// their order by ID, so a change to that data shifts many of the row numbers and texts below.
class tst_DataSetModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // The dataset is given this connection as a raw pointer, so the connection must outlive it.
    // Declaring db, conn and ds in this order also makes default destruction run from the dataset
    // back to the database.
    std::unique_ptr<sql::Connection> conn;
    std::unique_ptr<ClientDataSet> ds;

    // Column positions are used as plain numbers in the tests: 0 is CD, 1 is NAME, 2 is KINGAKU, 3
    // is ID. ID is the special case, with an empty title and the last flag set, which the tests
    // see as a header falling back to the field name and as a cell that can't be edited.
    static QList<DataSetColumn> columns()
    {
        return {{QStringLiteral("CD"), QStringLiteral("コード"), 60, Qt::AlignLeft | Qt::AlignVCenter, false},
                {QStringLiteral("NAME"), QStringLiteral("名称"), 200, Qt::AlignLeft | Qt::AlignVCenter, false},
                {QStringLiteral("KINGAKU"), QStringLiteral("金額"), 100, Qt::AlignRight | Qt::AlignVCenter, false},
                {QStringLiteral("ID"), QString(), 0, Qt::AlignLeft | Qt::AlignVCenter, true}};
    }

    // Reads one column from top to bottom through the model's display role, so a single comparison
    // checks both which rows are visible and the order they stand in.
    QStringList columnTexts(const QAbstractItemModel& m, int column)
    {
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.data(m.index(i, column)).toString();
        return r;
    }

private slots:
    // QtTest runs this before each test function and again for each row of a data-driven one, so
    // edits, filters and handlers left behind by one case don't reach the next.
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        QVERIFY_DB(conn = db->connect());
        QVERIFY_DB(createScratch(*conn));
        ds = std::make_unique<ClientDataSet>(conn.get());
        ds->setCommandText(QStringLiteral("SELECT * FROM T_DS ORDER BY ID"));
    }
    void cleanup()
    {
        // The order matters: the dataset goes while its connection is still alive, and the
        // connection goes before the database it was opened on.
        ds.reset();
        conn.reset();
        db.reset();
    }

    void staysConsistentThroughEveryChange()
    {
        DataSetModel model(ds.get(), columns());
        // Attached while the dataset is still closed, so the tester also watches the change from
        // no rows to five. In QtTest mode a broken model rule is reported as a failure of the
        // running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY_DB(ds->open());
        QCOMPARE(model.rowCount(), 5);
        ds->fieldByName(QStringLiteral("KINGAKU")).setDisplayFormat(QStringLiteral(",0"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("100"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("ID"));

        ds->setIndexFieldNames(QStringLiteral("SORT_ID;ID"));
        // The index sorts by SORT_ID and then by ID. C01 comes first here and is the one row the
        // filter below removes, which takes the count from 5 to 4.
        QCOMPARE(columnTexts(model, 0), (QStringList{"C01", "A02", "B02", "A01", "B01"}));
        ds->setFilter(QStringLiteral("SORT_ID >= 0"));
        ds->setFiltered(true);
        QCOMPARE(model.rowCount(), 4);

        // Record numbers start at 1 and model rows at 0. Inserting at record 2 therefore puts the
        // pending row at model row 1, which is where its role is checked.
        ds->setRecNo(2);
        ds->insert();  // the pending row shows at its place
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(model.data(model.index(1, 0), DataSetModel::PendingRowRole).toBool());
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        ds->fieldByName(QStringLiteral("CD")).setValue(QStringLiteral("X01"));
        ds->fieldByName(QStringLiteral("SORT_ID")).setValue(1);
        ds->post();  // moves to its place in the index
        QCOMPARE(columnTexts(model, 0), (QStringList{"A02", "B02", "A01", "X01", "B01"}));
        ds->edit();
        // The row just posted is still current, so this edit hits X01. With -5 it fails the filter
        // and leaves the view on post: 5 rows become 4, though the record stays in the dataset.
        ds->fieldByName(QStringLiteral("SORT_ID")).setValue(-5);
        ds->post();  // filtered out
        QCOMPARE(model.rowCount(), 4);
        ds->first();
        // Under the current order the first row is A02, so the visible rows drop from 4 to 3. The
        // append and cancel that follow must leave that count as it is.
        ds->deleteRecord();
        QCOMPARE(model.rowCount(), 3);
        ds->append();
        ds->cancel();
        QCOMPARE(model.rowCount(), 3);
        // Drops the changes not yet applied: the inserted X01 disappears and the deleted A02
        // returns. Index and filter stay in force, so the four original rows that pass the filter
        // show in index order.
        ds->cancelUpdates();
        QCOMPARE(columnTexts(model, 0), (QStringList{"A02", "B02", "A01", "B01"}));

        // The clone works on the same records but without this dataset's order and filter. Its
        // first row is therefore A01, which the model shows at row 3, and the new name is looked
        // for there. Changes posted through the clone must reach a model bound to the original.
        auto c = ds->clone(ClientDataSet::CloneMode::ResetView);
        c->first();
        c->edit();
        c->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("複製"));
        c->post();
        c->append();
        c->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("Y"));
        // With SORT_ID 0 the new row passes the filter, and its ID places it after A02 and B02 but
        // before A01.
        c->fieldByName(QStringLiteral("SORT_ID")).setValue(0);
        c->fieldByName(QStringLiteral("CD")).setValue(QStringLiteral("Y01"));
        c->post();
        QCOMPARE(columnTexts(model, 0), (QStringList{"A02", "B02", "Y01", "A01", "B01"}));
        QCOMPARE(columnTexts(model, 1).at(3), QStringLiteral("複製"));
        c.reset();

        // Filter and order are cleared first so the final count covers the whole table: five
        // original rows plus Y01 make 6. Because refresh comes after applyUpdates, Y01 also has to
        // survive a fresh read.
        ds->setFiltered(false);
        ds->setIndexFieldNames(QString());
        QVERIFY_DB(ds->applyUpdates());
        QVERIFY_DB(ds->refresh());
        QCOMPARE(model.rowCount(), 6);
        ds->close();
        QCOMPARE(model.rowCount(), 0);
    }

    void packetsFetchThroughTheModel()
    {
        conn->executeImmediate(QStringLiteral("CREATE TABLE T_MANY (CD VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(10))"));
        // Fills in 130 rows. CD is padded with zeros to four characters so that text order equals
        // number order: 0002 sorts before 0010, and the last row is 0130 with the name N130.
        conn->executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 130) DO BEGIN "
            "INSERT INTO T_MANY VALUES (LPAD(CAST(:I AS VARCHAR(4)), 4, '0'), 'N' || :I); I = I + 1; END END"));
        ClientDataSet picker(conn.get());
        picker.setCommandText(QStringLiteral("SELECT * FROM T_MANY ORDER BY CD"));
        // With packets of 50, the 130 rows arrive as 50, then 100, then 130, so the last packet is
        // a short one of 30.
        picker.setPacketRecords(50);
        DataSetModel model(&picker, {{QStringLiteral("CD")}, {QStringLiteral("NAME")}});
        QVERIFY_DB(picker.open());
        QCOMPARE(model.rowCount(), 50);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 100);
        QCOMPARE(picker.recordCount(), 100);
        // The tester fetches on its own as a view would; it is attached after open because it asks for
        // more from inside the reset's own notification, which no synchronous fetch can answer.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Makes no assumption about how much the tester has already fetched. It ends only when
        // canFetchMore turns false, which the short last packet must bring about.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), 130);
        QCOMPARE(model.data(model.index(129, 1)).toString(), QStringLiteral("N130"));
    }

    void oneResetPerEnableAndNoRowSignalsMeanwhile()
    {
        QVERIFY_DB(ds->open());
        DataSetModel model(ds.get(), columns());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        {
            // Suspensions nest. The end of the inner scope must not wake the model, as the zero
            // resets checked after it show; only the end of the outer one gives the single reset.
            DisplaySuspender outer(*ds);
            {
                DisplaySuspender inner(*ds);
                // No index is set, so changing NAME doesn't move a row during the walk and each of
                // the five rows is visited once.
                for (ds->first(); !ds->eof(); ds->next()) {
                    ds->edit();
                    ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("一括"));
                    ds->post();
                }
                ds->append();
                ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
                ds->post();
            }
            QCOMPARE(resets.count(), 0);
            QCOMPARE(model.rowCount(), 5);  // unchanged until the display comes back
        }
        QCOMPARE(resets.count(), 1);
        // The five edits and the append are covered by the one reset. Row or cell signals on top
        // of it would describe changes the views have already taken in.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(columnTexts(model, 1).first(), QStringLiteral("一括"));
    }

    void oneDataChangedPerWrittenCell()
    {
        QVERIFY_DB(ds->open());
        DataSetModel model(ds.get(), columns());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Record 3 is model row 2, which the indexes below refer to.
        ds->setRecNo(3);
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("一"));
        QCOMPARE(changed.count(), 1);
        // The signal's first two arguments are the top left and bottom right corners. Both being
        // the same index proves that just the written cell is announced, not the whole row.
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(2, 1));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(2, 1));
        ds->fieldByName(QStringLiteral("TAX")).setValue(1);  // not shown: no signal
        QCOMPARE(changed.count(), 1);
        ds->post();
        QCOMPARE(changed.count(), 1);
        ds->edit();
        ds->fieldByName(QStringLiteral("KINGAKU")).setValue(5);
        ds->cancel();  // the grid shows the old value again
        // The count goes from 1 to 2 when KINGAKU is set to 5 and to 3 when cancel restores 300.
        // Posting added nothing, since the cell had been announced when it was written.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(model.data(model.index(2, 2)).toString(), QStringLiteral("300"));
    }

    void setDataEditsThroughTheFieldText()
    {
        QVERIFY_DB(ds->open());
        DataSetModel model(ds.get(), columns());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy refused(&model, &DataSetModel::editRefused);
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(0, 3)) & Qt::ItemIsEditable));
        // The limit is in bytes, not characters: a 40-byte NAME holds 20 of the two-byte
        // characters used below, so 21 of them are refused.
        QCOMPARE(model.data(model.index(0, 1), DataSetModel::MaxBytesRole).toInt(), 40);
        // The text goes in as a user would type it, with a thousands separator, and is read as
        // 1500. setData also moves the cursor to record 3 and leaves the row in edit state,
        // without posting it.
        QVERIFY(model.setData(model.index(2, 2), QStringLiteral("1,500")));
        QCOMPARE(ds->state(), ClientDataSet::State::Edit);
        QCOMPARE(ds->recNo(), 3);
        QCOMPARE(ds->fieldByName(QStringLiteral("KINGAKU")).asDouble(), 1500.0);
        QVERIFY(!model.setData(model.index(2, 1), QString(21, QChar(0x5de5))));  // 42 bytes in a 40-byte column
        QCOMPARE(refused.count(), 1);
        // A refused value leaves the cell's old text in place.
        QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("材料"));
        QVERIFY(!model.setData(model.index(2, 3), QStringLiteral("X")));  // read-only column
        // editing another row posts this one first
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("先頭")));
        QCOMPARE(ds->recNo(), 1);
        // Only the KINGAKU edit on record 3 counts so far, posted by the move to record 1. The new
        // name there is still pending and brings the count to 2 once it is posted.
        QCOMPARE(ds->changeCount(), 1);
        ds->post();
        QCOMPARE(ds->changeCount(), 2);
    }

    // Regression: a refused value was told by the column's name (「TANKA」に数値ではない…). It is told
    // by the title the grid shows over the column (two title lines read as one), also after the
    // dataset was opened again; a field no screen names is told without a name.
    void refusalsNameTheColumnTitle_data()
    {
        // Each case gives the field to write, its grid title, the text typed and the exact message
        // expected. An empty title selects the path that bypasses the grid.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");  // empty: the field is in no column of the grid
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        QTest::newRow("title") << u"KINGAKU"_s << u"金額"_s << u"abc"_s << u"「金額」に数値ではない「abc」が入力されました。"_s;
        // The semicolon separates the two title lines in the header and must not show up in the
        // message, so 税込;金額 is told as 税込金額.
        QTest::newRow("two title lines") << u"KINGAKU"_s << u"税込;金額"_s << u"1.2.3"_s
                                         << u"「税込金額」に数値ではない「1.2.3」が入力されました。"_s;
        QTest::newRow("text too long") << u"NAME"_s << u"名称"_s << QString(21, QChar(0x5de5))
                                       << u"「名称」は 40 バイトまでです（42 バイト）。"_s;
        QTest::newRow("in no column") << u"SORT_ID"_s << QString() << u"x"_s << u"整数ではない「x」が入力されました。"_s;
    }
    void refusalsNameTheColumnTitle()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        QList<DataSetColumn> cols{{u"CD"_s, u"コード"_s}};
        // The field under test always lands in column 1, behind CD, which is why the setData call
        // below can use a fixed index.
        if (!title.isEmpty())
            cols.append(DataSetColumn(field, title));
        DataSetModel model(ds.get(), cols);
        QVERIFY_DB(ds->open());
        // Closing and opening again checks that the titles are still known to the fields after a
        // second open, not just after the first.
        ds->close();
        QVERIFY_DB(ds->open());
        QSignalSpy refused(&model, &DataSetModel::editRefused);
        QString message;
        // With no column to edit through, the text is set on the field itself and the refusal
        // arrives as an exception. If nothing were thrown, message would stay empty and the
        // comparison at the end would fail.
        if (title.isEmpty()) {
            ds->edit();
            try {
                ds->fieldByName(field).setText(typed);
            } catch (const DataSetError& e) {
                message = e.message();
            }
        } else {
            QVERIFY(!model.setData(model.index(0, 1), typed));
            QCOMPARE(refused.count(), 1);
            // The second argument of editRefused carries the message text.
            message = refused.at(0).at(1).toString();
        }
        QCOMPARE(message, told);
    }

    void selectionAndCursorFollowEachOther()
    {
        QVERIFY_DB(ds->open());
        DataSetModel model(ds.get(), columns());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QItemSelectionModel selection(&model);
        // Binding takes the cursor's place over at once: the current index is row 0 before
        // anything has moved. From then on, moves pass in both directions, first from dataset to
        // view, then from view to dataset.
        model.bindSelection(&selection);
        QCOMPARE(selection.currentIndex().row(), 0);
        ds->setRecNo(4);
        QCOMPARE(selection.currentIndex().row(), 3);
        selection.setCurrentIndex(model.index(1, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(ds->recNo(), 2);

        // an untouched appended row goes when the user leaves it (values from onNewRecord are no change)
        ds->onNewRecord = [](ClientDataSet& d) { d.fieldByName(QStringLiteral("SORT_ID")).setValue(0); };
        ds->append();
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(selection.currentIndex().row(), 5);
        // Leaving the untouched row drops it instead of posting it, so the count returns from 6 to
        // 5 and the state to Browse. Row 2 lies above the dropped row, so it is still record 3
        // afterwards.
        selection.setCurrentIndex(model.index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(ds->state(), ClientDataSet::State::Browse);
        QCOMPARE(ds->recNo(), 3);
        QCOMPARE(selection.currentIndex().row(), 2);

        // a row that cannot be posted keeps the cursor, and the selection goes back to it
        ds->beforePost = [](ClientDataSet&) { throw DataSetError(QStringLiteral("入力が足りません。")); };
        QSignalSpy refused(&model, &DataSetModel::editRefused);
        // The cursor is already on record 3, so this only starts an edit and the throwing handler
        // doesn't run yet. It runs when the selection moves to row 4, since leaving a changed row
        // posts it.
        QVERIFY(model.setData(model.index(2, 1), QStringLiteral("変更")));
        selection.setCurrentIndex(model.index(4, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(ds->recNo(), 3);
        QCOMPARE(ds->state(), ClientDataSet::State::Edit);
        QCOMPARE(selection.currentIndex().row(), 2);
    }

    // A reset (a run again, a new order or filter, the last enable after suspended controls) gives the
    // view's current row back where the cursor stands, also when the cursor did not move meanwhile.
    void resetKeepsTheCurrentRow_data()
    {
        // startRow counts from 0 as the model does. Row 0 with a plain reopen covers a cursor that
        // stands in the same place before and after, where waiting for a cursor move would miss
        // the reset.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("startRow");
        QTest::newRow("run again") << u"reopen"_s << 0;
        QTest::newRow("run again under suspended controls, back on its row") << u"suspended reopen"_s << 2;
        QTest::newRow("suspended controls alone") << u"suspended"_s << 3;
        QTest::newRow("new order") << u"order"_s << 1;
        QTest::newRow("filter") << u"filter"_s << 0;
    }
    void resetKeepsTheCurrentRow()
    {
        QFETCH(QString, change);
        QFETCH(int, startRow);
        QVERIFY_DB(ds->open());
        DataSetModel model(ds.get(), columns());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QItemSelectionModel selection(&model);
        model.bindSelection(&selection);
        ds->setRecNo(startRow + 1);
        QCOMPARE(selection.currentIndex().row(), startRow);

        if (change == u"reopen") {
            ds->close();
            ds->open();
        } else if (change == u"suspended reopen") {
            const QString id = ds->fieldByName(u"ID"_s).asString();
            DisplaySuspender quiet(*ds);
            ds->close();
            ds->open();
            // Reopening puts the cursor elsewhere, so the row is found again by its ID while the
            // display is still suspended. When the suspender goes at the end of this branch, the
            // cursor is back on the row it started from.
            QVERIFY(ds->locate(u"ID"_s, {id}));
        } else if (change == u"suspended") {
            // Nothing happens in between: the suspender's destructor at the end of the branch is
            // the change being tested. It needs a name, as an unnamed temporary would be gone at
            // the end of the statement.
            DisplaySuspender quiet(*ds);
        } else if (change == u"order") {
            ds->setIndexFieldNames(u"CD"_s);
        } else {
            ds->setFilter(u"SORT_ID >= 0"_s);
            ds->setFiltered(true);
        }

        QVERIFY(ds->currentRow() >= 0);
        QVERIFY(selection.currentIndex().isValid());
        // Compared with the dataset's own current row and not with startRow, because a new order
        // or filter may put the cursor's row at another position.
        QCOMPARE(selection.currentIndex().row(), ds->currentRow());
        // A model reset clears the selection as well as the current index, so the row has to be
        // selected again and not merely made current.
        QVERIFY(selection.isRowSelected(ds->currentRow(), {}));
    }

    void twoModelsShareOneDataSet()
    {
        QVERIFY_DB(ds->open());
        DataSetModel frozen(ds.get(), {{QStringLiteral("CD"), QStringLiteral("コード")}});
        // Dropping CD shifts the columns by one: NAME is 0, KINGAKU is 1 and ID is 2, the column
        // read at the end.
        DataSetModel scrolling(ds.get(), columns().mid(1));
        QAbstractItemModelTester t1(&frozen, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(&scrolling, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds->insert();
        ds->fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("X"));
        ds->fieldByName(QStringLiteral("CD")).setValue(QStringLiteral("X01"));
        ds->post();
        ds->setIndexFieldNames(QStringLiteral("CD"));
        QCOMPARE(frozen.rowCount(), 6);
        QCOMPARE(scrolling.rowCount(), 6);
        // X01 sorts last by CD, so it stands at row 5 of 6. Both models must show the record
        // there, each through its own columns, or the two halves of a grid would no longer line
        // up.
        QCOMPARE(frozen.data(frozen.index(5, 0)).toString(), QStringLiteral("X01"));
        QCOMPARE(scrolling.data(scrolling.index(5, 2)).toString(), QStringLiteral("X"));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_DataSetModel)
#include "tst_datasetmodel.moc"
