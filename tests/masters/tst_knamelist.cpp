// Contract names: the list that loads itself and narrows in memory, the positions of new names,
// moving names up and down, and the dialog whose name is the record's key.
#include "MasterTestUtil.h"

#include <masters/Fk_name_list.h>
#include <masters/Fk_name_sub.h>

#include <QHeaderView>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Drives the contract-name list and its dialog with keys and compares two views of the names.
// stored() reads the table in position order, while list() gives the rows as the open list shows
// them; after a move these differ until the list is opened again. The list loads when it is
// constructed, so a test calls names() first. A name has no separate id: it is the key of its
// record, and SORT_ID holds its position.
class tst_KNameList : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    void names(const QList<QPair<QString, QVariant>>& rows)
    {
        env->exec(u"DELETE FROM T_K_NAME"_s);
        for (const auto& [name, sortId] : rows)
            env->exec(u"INSERT INTO T_K_NAME (K_NAME, SORT_ID) VALUES (:N, :S)"_s, {{u"N"_s, name}, {u"S"_s, sortId}});
    }
    // Sorting by position first makes an exchange of two SORT_ID values visible as a changed
    // order; the name only settles ties.
    QStringList stored() const { return env->column(u"SELECT K_NAME FROM T_K_NAME ORDER BY SORT_ID, K_NAME"_s); }
    ClientDataSet& list() const { return *env->lists->CDS_K_NAME_LIST; }
    static void moveTo(TF_k_name_list& dlg, int row)
    {
        dlg.RxDBGrid1->setFocus();
        // Starts from the top, so row counts from 0 among the shown rows wherever the cursor was
        // before.
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down);
    }
    // Registers a new name through F1 of the list; returns the messages shown.
    QStringList addName(TF_k_name_list& dlg, const QString& name, bool& stayedOpen)
    {
        Msg::Recorder rec;
        stayedOpen = false;
        whenModal<TF_k_name_sub>([&](TF_k_name_sub* sub) {
            type(sub->nameEdit(), name);
            press(sub->nameEdit(), Qt::Key_F11);
            // Still visible after F11 means that the name was refused. The dialog then has to be
            // cancelled, or the F1 that opened it would never return.
            if (sub->isVisible()) {
                stayedOpen = true;
                QCOMPARE(sub->nameEdit()->text(), name);
                // Answers the cancel question, whose text therefore follows the refusal in the
                // returned messages.
                rec.answer(QMessageBox::Yes);
                press(sub->nameEdit(), Qt::Key_F12);
            }
        });
        // The dialog runs to its end inside this key press, so stayedOpen and the recorded texts
        // are complete afterwards.
        press(dlg.RxDBGrid1, Qt::Key_F1);
        return rec.texts();
    }

private slots:
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    void cleanup() { env.reset(); }

    // A new name gets the largest position plus one: 1 in an empty table, 8 after seven names at 1
    // to 7.
    void newNameGoesLast_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<double>("sortId");
        QTest::newRow("empty table") << 0 << 1.0;
        QTest::newRow("largest 7") << 7 << 8.0;
    }
    void newNameGoesLast()
    {
        QFETCH(int, existing);
        QFETCH(double, sortId);
        QList<QPair<QString, QVariant>> rows;
        for (int i = 1; i <= existing; ++i)
            rows << qMakePair(u"工事%1"_s.arg(i), QVariant(double(i)));
        names(rows);
        TF_k_name_list dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.SB_COUNT->text(), u"%1 件"_s.arg(existing));
        bool open = false;
        QCOMPARE(addName(dlg, u"追加工事"_s, open), QStringList());
        QVERIFY(!open);
        QCOMPARE(env->value(u"SELECT SORT_ID FROM T_K_NAME WHERE K_NAME = '追加工事'"_s).toDouble(), sortId);
        QCOMPARE(columnOf(list(), u"K_NAME"_s).last(), u"追加工事"_s);
        // The cursor has to stand on the new name, not only the name be in the list.
        QCOMPARE(list().fieldByName(u"K_NAME"_s).asString(), u"追加工事"_s);
        QCOMPARE(dlg.SB_COUNT->text(), u"%1 件"_s.arg(existing + 1));
    }

    // The second message of each row comes from addName() cancelling the refused dialog.
    void registrationRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("existing name") << u"工事1"_s
                                       << QStringList{u"登録エラーが発生しました。\r\n\r\n※既に登録されていないか確認してください。"_s,
                                                      u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s};
        // Three blanks count as no name, although a blank after other text is kept as typed.
        QTest::newRow("blanks only") << u"   "_s
                                     << QStringList{u"請負名を入力してください。"_s,
                                                    u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s};
    }
    void registrationRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        names({{u"工事1"_s, 1.0}});
        TF_k_name_list dlg;
        QVERIFY(showActive(&dlg));
        bool open = false;
        QCOMPARE(addName(dlg, name, open), messages);
        QVERIFY(open);
        QCOMPARE(stored(), QStringList{u"工事1"_s});
    }

    void trailingBlanksAreKept()
    {
        names({});
        TF_k_name_list dlg;
        QVERIFY(showActive(&dlg));
        bool open = false;
        addName(dlg, u"追加 "_s, open);
        QCOMPARE(stored(), QStringList{u"追加 "_s});
    }

    // A move exchanges the SORT_ID values of the current row and its shown neighbour in the table,
    // but leaves the shown rows in place.
    void movesExchangePositions()
    {
        names({{u"A"_s, 1.0}, {u"B"_s, 2.0}, {u"C"_s, 3.0}});
        {
            TF_k_name_list dlg;
            QVERIFY(showActive(&dlg));
            moveTo(dlg, 1);
            // B goes from position 2 to 1 and A from 1 to 2.
            QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(stored(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
            // The rows stay where they were and the cursor on the moved row.
            QCOMPARE(columnOf(list(), u"K_NAME"_s), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
            QCOMPARE(list().fieldByName(u"K_NAME"_s).asString(), u"B"_s);
            // A second Up on the same row exchanges the same two values again.
            QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
            // A is still shown above B, so the second Up picks the same partner and restores the
            // first order.
            QCOMPARE(stored(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
            moveTo(dlg, 0);
            QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(stored(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
            // Up on the first row and Down on the last do nothing.
            moveTo(dlg, 0);
            // A is now second in the table but still on the first shown row, and the shown row
            // decides, so nothing moves.
            QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
            moveTo(dlg, 2);
            QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(stored(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
        }
        // Reopened, the list shows the new order.
        TF_k_name_list dlg;
        // Checked without showing the dialog, as constructing it has already loaded the rows.
        QCOMPARE(columnOf(list(), u"K_NAME"_s), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    }

    // With the list narrowed to 工A and 工B, a move has to exchange these two and pass over the
    // hidden X between them.
    void movesWithinTheShownRows()
    {
        names({{u"工A"_s, 1.0}, {u"X"_s, 2.0}, {u"工B"_s, 3.0}, {u"新工事"_s, 4.0}});
        TF_k_name_list dlg;
        QVERIFY(showActive(&dlg));
        type(dlg.E_ID, u"工"_s);
        // 新工事 contains 工 but doesn't begin with it. The result is checked at once, since narrowing
        // works in memory without a typing pause.
        QCOMPARE(columnOf(list(), u"K_NAME"_s), (QStringList{u"工A"_s, u"工B"_s}));  // beginning with it only
        QCOMPARE(dlg.SB_COUNT->text(), u"2 件"_s);
        moveTo(dlg, 1);
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        // 工B takes position 1 and 工A position 3, while X keeps 2.
        QCOMPARE(stored(), (QStringList{u"工B"_s, u"X"_s, u"工A"_s, u"新工事"_s}));
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);  // now the last shown row
        QCOMPARE(stored(), (QStringList{u"工B"_s, u"X"_s, u"工A"_s, u"新工事"_s}));
        // Clearing the search brings the hidden rows back: all four are still there.
        dlg.A_CLEAR->trigger();
        QCOMPARE(list().recordCount(), 4);
    }

    // As wildcards, "50%" would also find 500増築 and "A_" would also find AB棟; both rows are in the
    // table for that reason.
    void searchTextIsMatchedLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("quote") << u"O'"_s << QStringList{u"O'Neil邸"_s};
        QTest::newRow("percent") << u"50%"_s << QStringList{u"50%増築"_s};
        QTest::newRow("underscore") << u"A_"_s << QStringList{u"A_棟"_s};
    }
    void searchTextIsMatchedLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        names({{u"O'Neil邸"_s, 1.0}, {u"50%増築"_s, 2.0}, {u"500増築"_s, 3.0}, {u"A_棟"_s, 4.0}, {u"AB棟"_s, 5.0}});
        TF_k_name_list dlg;
        QVERIFY(showActive(&dlg));
        type(dlg.E_ID, text);
        QCOMPARE(columnOf(list(), u"K_NAME"_s), found);
    }

    void deletionAsksByName()
    {
        names({{u"A"_s, 1.0}, {u"B"_s, 2.0}});
        TF_k_name_list dlg;
        QVERIFY(showActive(&dlg));
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        moveTo(dlg, 1);
        press(dlg.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{u"B を削除してよろしいですか？"_s});
        QCOMPARE(stored(), QStringList{u"A"_s});
        QCOMPARE(dlg.SB_COUNT->text(), u"1 件"_s);
    }

    void pickAndTitles()
    {
        // The position order is the reverse of the alphabetical one, so sorting by the title would
        // show.
        names({{u"B"_s, 1.0}, {u"A"_s, 2.0}});
        TF_k_name_list dlg;
        QVERIFY(showActive(&dlg));
        QHeaderView* h = dlg.RxDBGrid1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(5, h->height() / 2));
        QCOMPARE(columnOf(list(), u"K_NAME"_s), (QStringList{u"B"_s, u"A"_s}));  // a title click does not sort
        moveTo(dlg, 1);
        QTest::keyClick(dlg.RxDBGrid1, Qt::Key_Return);
        QVERIFY(dlg.SEL_FLG);
        // The picked key is the name itself, where the order-kind list returns an id.
        QCOMPARE(dlg.SEL_KEY, u"A"_s);
    }
};

VELNA_TEST_MAIN(tst_KNameList)
#include "tst_knamelist.moc"
