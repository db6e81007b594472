// The line commands on a slip's lines without a widget (insert, guarded delete, subtotal, check marks,
// copy from above, moves) and the footer that follows its lines, on T_DENPYO in a real database.
#include <TestDb.h>
#include <controls/LineCommands.h>
#include <controls/LineFooter.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <QLineEdit>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// The inserted rows, the dataset's parameter and beforePost all use this one group id, so a line
// posted by a command is found again when the dataset reopens.
const QString kCommandsGroup = u"0000000500"_s;

// A line as the tests read it: its remark, "=" on a subtotal row, "✔" when checked, "*" when new.
QString lineShown(const LineCommands& c, int row)
{
    // The marks are appended in a fixed order, so a checked subtotal with no remark reads "=✔" and
    // a blank new line reads just "*". The expected strings in commands_data depend on that order.
    return c.cellText(row, u"DENPYO_BIKOU"_s) + (c.isSubtotal(row) ? u"="_s : QString()) + (c.isChecked(row) ? u"✔"_s : QString()) +
           (c.isNewLine(row) ? u"*"_s : QString());
}

QString linesShown(const LineCommands& c)
{
    // No lines gives an empty string. Remarks used here must not contain a space, as it is the
    // separator between lines.
    QStringList rows;
    for (int r = 0; r < c.lines().viewRowCount(); ++r)
        rows << lineShown(c, r);
    return rows.join(u' ');
}

}  // namespace

class tst_LineCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    // Holds a pointer to the connection inside dm, so it is declared after dm and released before
    // it.
    std::unique_ptr<ClientDataSet> ds;

    // Lines in order; a remark ending in "=" is a subtotal row, one ending in "!" has a stock issue.
    void addLines(const QStringList& remarks)
    {
        // The rows go in through a connection of their own, not through dm's, so each one is
        // committed before the dataset is opened below.
        auto c = db->connect();
        for (int i = 0; i < remarks.size(); ++i) {
            QString remark = remarks.at(i);
            const bool subtotal = remark.endsWith(u'=');
            const bool issued = remark.endsWith(u'!');
            // Only the mark itself is cut off: "B!" is stored as B with an issue id, and "=" alone
            // becomes a subtotal row with an empty remark.
            if (subtotal || issued)
                remark.chop(1);
            auto tx = c->startTransaction(0);
            sql::Query q(*c, u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, NOHIN_DATE, DENPYO_BIKOU, TANI, SU, TANKA, KINGAKU, "
                             "SYOKEI_FLG, SYUKKO_DENPYO_GROUP_ID, NIPPO_FLG) VALUES (:I, :G, '2024-04-10', :B, :U, 1, 100, :K, :F, :S, '0')"_s);
            // Ids rise with the position in the list, 101 for the first, so ORDER BY DENPYO_ID
            // returns the lines in the order given.
            q.setParam(u"I"_s, TDM_db_m::formatId(101 + i));
            q.setParam(u"G"_s, kCommandsGroup);
            q.setParam(u"B"_s, remark);
            // The unit is the remark in lower case, "C" with "c", so a test can tell whether the
            // other fields travelled with the remark.
            q.setParam(u"U"_s, remark.isEmpty() ? QString() : remark.toLower());
            // The amount follows the position, 100, 200, 300 and so on. A subtotal row stores
            // null, which a SUM skips, but it still uses up a position: A, B, =, C gives 100, 200,
            // null, 400.
            q.setParam(u"K"_s, subtotal ? QVariant() : QVariant(100 * (i + 1)));
            q.setParam(u"F"_s, subtotal ? u"1"_s : QVariant());
            q.setParam(u"S"_s, issued ? u"0000000009"_s : QVariant());
            q.exec(tx.get());
            tx->commit();
        }
        ds->close();
        ds->setParam(u"DENPYO_GROUP_ID"_s, kCommandsGroup);
        ds->open();
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        dm = std::make_unique<TDM_db_m>();
        dm->SQLC_DB.setParams(db->params());
        QVERIFY_DB(dm->SQLC_DB.connect());
        ds = std::make_unique<ClientDataSet>(&dm->SQLC_DB);
        ds->setCommandText(u"SELECT * FROM T_DENPYO WHERE DENPYO_GROUP_ID = :DENPYO_GROUP_ID ORDER BY DENPYO_ID"_s);
        ds->setUpdateTable(u"T_DENPYO"_s);
        ds->setKeyFields(u"DENPYO_ID"_s);
        // T_DENPYO isn't given this column; the flag lives only in the dataset, and onNewRecord
        // fills it for rows created there.
        ds->addField(FieldDef::inMemory(u"INS_FLG"_s, FieldType::Text, 4));
        ds->addField(FieldDef::aggregate(u"SUM_KINGAKU"_s, u"SUM(KINGAKU)"_s));
        ds->onNewRecord = [](ClientDataSet& d) { d.fieldByName(u"INS_FLG"_s).setValue(u"新"_s); };
        ds->beforePost = [this](ClientDataSet& d) {
            // Only a line without an id draws one from the procedure. Posting an edit of a stored
            // line must keep its id, since that is the key its update is written by.
            if (d.fieldByName(u"DENPYO_ID"_s).asString().isEmpty()) {
                sql::Query q(dm->SQLC_DB, u"EXECUTE PROCEDURE STR_GET_DENPYO_ID"_s);
                q.open();
                q.next();
                d.fieldByName(u"DENPYO_ID"_s).setValue(TDM_db_m::formatId(q.value(0).toLongLong()));
            }
            d.fieldByName(u"DENPYO_GROUP_ID"_s).setValue(kCommandsGroup);
        };
    }
    void cleanup()
    {
        ds.reset();
        dm.reset();
        db.reset();
    }

    // Each command on the line at row, the lines after it as the tests read them.
    void commands_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");
        // Row numbers count from 0. In the second list the subtotal sits at row 2 and closes the
        // group of A and B, while C at row 3 belongs to a group with no subtotal yet.
        const QStringList abc{u"A"_s, u"B"_s, u"C"_s};
        const QStringList grouped{u"A"_s, u"B"_s, u"="_s, u"C"_s};
        QTest::newRow("insert opens a blank new line, values move down") << abc << 1 << "insert" << "A * B C";
        QTest::newRow("insert into no lines") << QStringList{} << 0 << "insert" << "*";
        QTest::newRow("subtotal after the line") << abc << 1 << "subtotal" << "A B = C";
        QTest::newRow("subtotal after the last") << abc << 2 << "subtotal" << "A B C =";
        QTest::newRow("check the line") << abc << 1 << "check line" << "A B✔ C";
        QTest::newRow("check the group of a subtotal") << grouped << 2 << "check group" << "A✔ B✔ =✔ C";
        QTest::newRow("check the group after a subtotal") << grouped << 3 << "check group" << "A B = C✔";
        QTest::newRow("check every line") << grouped << 0 << "check all" << "A✔ B✔ =✔ C✔";
        QTest::newRow("copy the line above") << abc << 2 << "copy" << "A B B";
        // The row directly above C is the subtotal at row 2, so the value comes from B at row 1.
        QTest::newRow("copy passes a subtotal") << grouped << 3 << "copy" << "A B = B";
        QTest::newRow("copy on the first line keeps it") << abc << 0 << "copy" << "A B C";
        QTest::newRow("move up") << abc << 1 << "up" << "B A C";
        QTest::newRow("move down") << abc << 1 << "down" << "A C B";
        QTest::newRow("move up past the first") << abc << 0 << "up" << "A B C";
        QTest::newRow("move down past the last") << abc << 2 << "down" << "A B C";
        QTest::newRow("delete") << abc << 1 << "delete" << "A C";
    }
    void commands()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, row);
        QFETCH(QString, command);
        QFETCH(QString, after);
        addLines(lines);
        LineCommands::Declaration d;
        LineCommands c(*ds, d.rules);
        // With no lines there is no row to go to; the insert into an empty slip starts from here.
        if (!ds->isEmpty())
            ds->setCurrentRow(row);
        // For the moves, the expected result is derived from the data row: moveLine must return
        // true exactly when the order changes, so "up" on row 0, which leaves A B C, must return
        // false.
        if (command == u"insert")
            c.insertLine();
        else if (command == u"subtotal")
            c.addSubtotal();
        else if (command == u"check line")
            c.setChecks(LineCommands::CheckScope::Line, true);
        else if (command == u"check group")
            c.setChecks(LineCommands::CheckScope::Group, true);
        else if (command == u"check all")
            c.setChecks(LineCommands::CheckScope::All, true);
        else if (command == u"copy")
            c.copyFromAbove(u"DENPYO_BIKOU"_s);
        else if (command == u"up" || command == u"down")
            QCOMPARE(c.moveLine(command == u"up" ? -1 : 1), after != lines.join(u' '));
        else if (command == u"delete")
            c.deleteLine();
        // A command may leave the row in edit or insert state. Pending changes are posted so that
        // the comparison sees finished lines; an untouched row is not posted.
        if (ds->state() != ClientDataSet::State::Browse && ds->isModified())
            ds->post();
        QCOMPARE(linesShown(c), after);
    }

    // A line moved keeps its own values with it and the ids keep their order, stored so.
    void moveStoresTheLines()
    {
        addLines({u"A"_s, u"B"_s, u"C"_s});
        LineCommands::Declaration d;
        LineCommands c(*ds, d.rules);
        ds->setCurrentRow(2);
        QVERIFY(c.moveLine(-1));
        QCOMPARE(ds->currentRow(), 1);
        QCOMPARE(c.cellText(1, u"TANI"_s), u"c"_s);
        // The reload sorts by id, so A C B can only come back if the values changed places between
        // ids 102 and 103. Had the ids moved along with the lines, the order would again be A B C.
        QVERIFY(ds->applyUpdates().ok());
        ds->close();
        ds->open();
        QCOMPARE(linesShown(c), u"A C B"_s);
    }

    // The Up copy from depth lines above takes the unit with the remark and stops at the first line.
    void copyFromDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<int>("depthAfter");
        QTest::newRow("one above") << 1 << "C" << 1;
        QTest::newRow("three above") << 3 << "A" << 3;
        // From row 3 a depth of 5 would point to row -2. The copy takes row 0 instead and the
        // depth comes back as 4, one more than the three lines above.
        QTest::newRow("past the first line") << 5 << "A" << 4;
    }
    void copyFromDepth()
    {
        QFETCH(int, depth);
        QFETCH(QString, remark);
        QFETCH(int, depthAfter);
        addLines({u"A"_s, u"B"_s, u"C"_s, u"D"_s});
        LineCommands::Declaration d;
        d.rules.copyAlso = {{u"DENPYO_BIKOU"_s, {u"TANI"_s}}};
        LineCommands c(*ds, d.rules);
        ds->setCurrentRow(3);
        // The call also changes depth, which is why it is compared again below.
        const int from = c.copyFrom(u"DENPYO_BIKOU"_s, depth);
        QCOMPARE(c.cellText(3, u"DENPYO_BIKOU"_s), remark);
        QCOMPARE(c.cellText(3, u"TANI"_s), remark.toLower());
        // The returned row is never negative: a depth of 4 afterwards still means row 3 - 3 = 0.
        QCOMPARE(from, 3 - std::min(depthAfter, 3));
        QCOMPARE(depth, depthAfter);
    }

    // The delete: refused while stock is issued from the line, a fixed row and the declaration's own
    // condition keep it, a new line is only dropped.
    void deleteGuards()
    {
        addLines({u"A"_s, u"B!"_s, u"C"_s});
        LineCommands::Declaration d;
        // An empty string allows the delete; other text is the reason for refusing it.
        d.rules.deleteGuard = [](const ClientDataSet& r) {
            return r.fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).isNull() ? QString() : u"出庫あり"_s;
        };
        d.rules.fixedRow = [](int row) { return row == 0; };
        LineCommands c(*ds, d.rules);
        ds->setCurrentRow(0);
        QVERIFY(!c.canDelete());
        ds->setCurrentRow(1);
        // The guard does not show in canDelete, which stays true for the issued line; the reason
        // comes from deleteRefusal, so a caller has to ask both.
        QVERIFY(c.canDelete());
        QCOMPARE(c.deleteRefusal(), u"出庫あり"_s);
        ds->setCurrentRow(2);
        QVERIFY(c.deleteRefusal().isEmpty());
        ds->append();
        QVERIFY(c.canDelete());
        c.deleteLine();
        // The three stored lines remain and the dataset is back in Browse, so the appended line
        // was dropped without being posted.
        QCOMPARE(ds->viewRowCount(), 3);
        QCOMPARE(ds->state(), ClientDataSet::State::Browse);
    }

    // The footer follows every change of its lines: an edit of an existing line once posted, a line
    // added, a line deleted, a reload.
    void footerFollowsTheLines()
    {
        addLines({u"A"_s, u"B"_s});
        LineCommands::Declaration d;
        d.footer.sums = {{u"税抜金額"_s, u"SUM_KINGAKU"_s}};
        // The dataset is already open here, so the footer has to show 100 + 200 = 300 from the
        // start, before any line changes.
        LineFooter footer(ds.get(), d.footer, nullptr);
        QLineEdit* box = footer.box(u"SUM_KINGAKU"_s);
        QVERIFY(box);
        QCOMPARE(box->text(), u"300"_s);
        ds->setCurrentRow(0);
        ds->edit();
        ds->fieldByName(u"KINGAKU"_s).setValue(1500);
        ds->post();
        // 1500 + 200, shown with a thousands separator.
        QCOMPARE(box->text(), u"1,700"_s);
        ds->append();
        ds->fieldByName(u"KINGAKU"_s).setValue(300);
        ds->post();
        QCOMPARE(box->text(), u"2,000"_s);
        // Row 1 is B with 200, so 2,000 falls to 1,800.
        ds->setCurrentRow(1);
        ds->deleteRecord();
        QCOMPARE(box->text(), u"1,800"_s);
        // Nothing was sent with applyUpdates, so reopening drops the posted changes and reads the
        // stored 100 and 200 again.
        ds->close();
        ds->open();
        QCOMPARE(box->text(), u"300"_s);
    }
};

VELNA_TEST_MAIN(tst_LineCommands)
#include "tst_linecommands.moc"
