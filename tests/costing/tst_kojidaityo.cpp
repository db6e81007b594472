// The construction ledger screen driven by keys, offscreen, over a real database: the condition
// dialog that opens by itself and its refusals, the tax mode's bindings, the pages that load when
// first shown, the cost detail's title sort and filter, the drill-in of the period reports, and
// pictures of the basic information and the cost detail of a sample-company project.
#include "CostFixture.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <projects/Fkoji_list.h>
#include <projects/ProjectScreens.h>
#include <controls/PickerRegistry.h>
#include <controls/DBEdit.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenContext.h>
#include <costing/Fkoji_daityo.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <TestMain.h>

using namespace costtest;

namespace {

// The tests type P.right(5), here "01001", as the project code, so the code a project gets must
// equal the last five digits of its id. The second project in the picker test follows the same
// pattern, id 0000001002 with code 01002.
const QString P = QStringLiteral("0000001001");
const QString H420 = QStringLiteral("0000002002");
const QString S2 = QStringLiteral("0000003002");

// Sends one key event per character, with the character carried in the event's text. Japanese
// letters have no Qt key code, so Key_unknown stands for every one, and the edit inserts the text
// it is given.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the content the way a user does: select all, Delete, then type. Unlike
// QLineEdit::setText() this makes the edit emit textEdited, so code that reacts only to typing
// runs as well.
void setText(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    typeText(e, text);
}

// Enters the number as typed text instead of calling setValue(), which would clamp an out-of-range
// number to the box's limits before the dialog ever saw it.
void setSpin(QSpinBox* s, const QString& text)
{
    s->setFocus();
    s->selectAll();
    QTest::keyClick(s, Qt::Key_Delete);
    typeText(s, text);
}

}  // namespace

// Qt Test runs init() and cleanup() around every test function, and around each row of one that
// has a _data function, so each starts with a fresh window and database. Only the private slots
// are run as tests. Helpers such as lines() and openAndRun() stay out of that section so that they
// are not taken for tests.
class tst_KojiDaityo : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // ScreenContext is handed the address of this member, so it has to live as long as any screen
    // that reads its settings.
    ProgramSettings settings;
    CostDb f;
    // The window is created without a parent, so the test deletes it. QPointer turns null if the
    // window is destroyed earlier, which makes the delete in cleanup() harmless in that case.
    QPointer<TF_koji_daityo> w;

    // Three lines of the project from two vendors over two dates.
    void lines()
    {
        f.project(P, QString());
        f.subAccount(H420, QStringLiteral("420"), {});
        f.exec(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S) VALUES ('0000007001', '1', 'あ', 'あ商事')"), {});
        f.exec(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S) VALUES ('0000007002', '2', 'か', 'か商事')"), {});
        // The first two rows fall in April and the third in May, which gives the two months
        // expected in DENPYO_M_CNT. The first vendor has 100 and 300, the second 200, so the total
        // is 600 and each vendor and month filter has a different answer.
        const QList<std::tuple<QString, QString, QDate, double>> rows = {
            {QStringLiteral("0000008001"), QStringLiteral("0000007001"), QDate(2024, 4, 3), 100},
            {QStringLiteral("0000008002"), QStringLiteral("0000007002"), QDate(2024, 4, 20), 200},
            {QStringLiteral("0000008003"), QStringLiteral("0000007001"), QDate(2024, 5, 9), 300}};
        // The id is also used as the group id, so each line is a slip of its own. TAX is a tenth
        // of the amount and KINGAKU_KOMI the sum of both: 200 gives 20 and 220.
        for (const auto& [id, vendor, date, amount] : rows)
            f.exec(QStringLiteral("INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID, KOJI_ID, KAMOKU_ID, HOJO_KAMOKU_ID,"
                                  " SAIMOKU_ID, NOHIN_DATE, SYUKEI_DATE, KINGAKU, TAX, KINGAKU_KOMI)"
                                  " VALUES (:ID, :ID, :G, :K, '420', :H, :S, :D, :M, :A, :T, :AK)"),
                   {{"ID", id}, {"G", vendor}, {"K", P}, {"H", H420}, {"S", S2}, {"D", date},
                    {"M", monthEnd(date.year(), date.month())}, {"A", amount}, {"T", amount / 10}, {"AK", amount * 1.1}});
    }

    // Walks the rows of the view by index, so the result shows the current sort order and leaves
    // out the lines a filter hides.
    QStringList column(const QString& field)
    {
        QStringList out;
        ClientDataSet& ds = *w->data().CDS_GENKA_MEISAI;
        for (int r = 0; r < ds.viewRowCount(); ++r)
            out << ds.cellText(r, ds.fieldByName(field).index(), false);
        return out;
    }

    void clickTitle(const QString& field)
    {
        TMultiTitleRxDBGrid* g = w->RxDBGrid8;
        const int logical = g->logicalColumn(g->columnOfField(field));
        QHeaderView* h = g->horizontalHeader();
        // The point is in viewport coordinates, which take horizontal scrolling into account.
        // Aiming at the middle of the section keeps the click off the edges, where a header starts
        // a column resize instead: a section at 120 that is 80 wide is clicked at 160.
        const QPoint at(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    // The ledger with its dialog answered: the project, up to 2024/5 when made is set.
    void openAndRun(bool komi = false)
    {
        // The handler is set up before the window exists because the dialog opens by itself and is
        // modal. Without an answer waiting, the test would hang in it.
        testutil::whenModal<TF_koji_daityo_sql>([komi](TF_koji_daityo_sql* d) {
            Msg::Recorder rec;
            setText(d->E_KOJI_CD, P.right(5));
            if (komi)
                d->RB_KOMI->setChecked(true);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w = new TF_koji_daityo(nullptr);
        w->showInMdi();
        // Keeps the event loop running until the totalling is done. A failure here returns only
        // from this helper, so the calling test goes on to its next statement.
        QTRY_VERIFY(w->COMMIT_FLG());
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // Keeps the settings the screens write out of the user's own. Qt holds the path separately
        // for each format, hence two calls. The directory belongs to the test object, so what one
        // test stores there is still present for the next.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings = ProgramSettings();
        settings.GRIDPass = dir.filePath(QStringLiteral("grids"));
        ScreenContext::setSettings(&settings);
        if (!f.start())
            QSKIP("no embedded Firebird engine");
        // The global only borrows the object; the fixture owns it. It has to be set before a
        // ledger is created and cleared before the fixture stops.
        DM_db_syukei = f.syukei.get();
    }
    void cleanup()
    {
        // The window goes first, while the database and the global it works with still exist. Then
        // the borrowed pointer is cleared, and only then is the fixture stopped.
        delete w;
        DM_db_syukei = nullptr;
        f.stop();
        ScreenContext::reset();
    }

    // The project picker of the condition dialog, by F4 in the code and by its button: only ordinary
    // projects (the ledger refuses the reserved ones), those in progress first when no code is typed;
    // the picked project's code and name fill the dialog.
    void projectPicker_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("F4") << false;
        QTest::newRow("button") << true;
    }
    void projectPicker()
    {
        // One project in progress and one finished are stored, so a list holding just P shows that
        // the finished one was left out.
        QFETCH(bool, byButton);
        f.project(P, QString());
        f.exec(QStringLiteral("UPDATE T_KOJI SET KANSEI = '未成', KOJI_NAME_S = '進行中の工事' WHERE KOJI_ID = :ID"), {{"ID", P}});
        f.exec(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, KOJI_NAME_S, KANSEI) "
                              "VALUES ('0000001002', '01002', '済', '済んだ工事', '完成')"), {});
        // The picker works through three global data modules that init() does not set. They are
        // built here in order of dependence: the connection first, then the lookup and list
        // modules that use it.
        TDM_db_m dm;
        DM_db_m = &dm;
        dm.SQLC_DB.setParams(f.db->params());
        dm.SQLC_DB.connect();
        TDM_db_lookup lookup;
        DM_db_lookup = &lookup;
        lookup.setConnection(&dm.SQLC_DB);
        QVERIFY(lookup.Master_Open());
        TDM_db_list lists(&dm.SQLC_DB);
        DM_db_list = &lists;
        registerProjectPickers();
        // Locals are destroyed in reverse order, so this one, declared after the modules,
        // unregisters the picker and clears the globals before the modules themselves go. It does
        // so too when a failed check leaves the function early.
        struct Reset {
            ~Reset()
            {
                PickerRegistry::instance().remove(PickerKind::KojiList);
                DM_db_list = nullptr;
                DM_db_lookup = nullptr;
                DM_db_m = nullptr;
            }
        } reset;

        bool shown = false, done = false;
        QString progress, code, name;
        QStringList listed;
        testutil::whenModal<TF_koji_daityo_sql>([&](TF_koji_daityo_sql* d) {
            // The inner handler is registered before F4 or the button is used, since the picker is
            // modal as well and blocks that call until it closes.
            testutil::whenModal<TF_koji_list>([&](TF_koji_list* list) {
                shown = true;
                progress = list->CB_KANSEI->currentText();
                ClientDataSet& rows = list->list();
                for (rows.first(); !rows.eof(); rows.next())
                    listed << rows.fieldByName(QStringLiteral("KOJI_ID")).asString();
                // The loop above leaves the cursor past the last row. locate() brings it back to
                // P, so that currentRow() names the row to double-click.
                QVERIFY(rows.locate(QStringLiteral("KOJI_ID"), {P}));
                gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
            });
            QVERIFY(d->E_KOJI_CD->text().isEmpty());
            if (byButton) {
                gesture::click(d->BT_KOJI);
            } else {
                d->E_KOJI_CD->setFocus();
                QTest::keyClick(d->E_KOJI_CD, Qt::Key_F4);
            }
            // The picker has closed by now, so the boxes hold what it handed back.
            code = d->E_KOJI_CD->text();
            name = d->E_KOJI_NAME->text();
            done = true;
            // Escape leaves the dialog without totalling, which is why the test waits for done and
            // not for COMMIT_FLG().
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w = new TF_koji_daityo(nullptr);
        w->showInMdi();
        QTRY_VERIFY(done);
        QVERIFY2(shown, "the project picker did not open");
        QCOMPARE(progress, QStringLiteral("未成"));
        QCOMPARE(listed, QStringList{P});
        QCOMPARE(code, P.right(5));
        QVERIFY(!name.isEmpty());
    }

    // The dialog opens by itself; "-4" and a bad month are refused; 税込み binds the _KOMI twins;
    // the monthly pages load when first shown, once per totalling.
    void dialogAndPages()
    {
        lines();
        QStringList messages;
        QString runHint;
        testutil::whenModal<TF_koji_daityo_sql>([&](TF_koji_daityo_sql* d) {
            Msg::Recorder rec;
            runHint = d->BB_EXEC->toolTip();
            // The code "-4" does get a name, 削除, so a filled name box is not enough for the dialog
            // to accept it: F8 must leave the dialog open.
            setText(d->E_KOJI_CD, QStringLiteral("-4"));
            QCOMPARE(d->E_KOJI_NAME->text(), QStringLiteral("削除"));
            QTest::keyClick(d, Qt::Key_F8);
            QVERIFY(d->isVisible());
            setText(d->E_KOJI_CD, P.right(5));
            QVERIFY(!d->E_KOJI_NAME->text().isEmpty());
            // A radio button reacts only over its indicator and label, not over the whole width a
            // layout may give it. Five pixels from the left at half height lands on the indicator.
            QTest::mouseClick(d->RB_S_MADE, Qt::LeftButton, {}, QPoint(5, d->RB_S_MADE->height() / 2));
            QVERIFY(d->E_Y_E->isEnabled());
            setSpin(d->E_Y_E, QStringLiteral("2024"));
            // Month 13 must reach the check made on F8, which produces the second expected
            // message. Month 5 afterwards makes the period valid.
            setSpin(d->E_M_E, QStringLiteral("13"));
            QTest::keyClick(d, Qt::Key_F8);
            QVERIFY(d->isVisible());
            setSpin(d->E_M_E, QStringLiteral("5"));
            d->RB_KOMI->setFocus();
            QTest::keyClick(d->RB_KOMI, Qt::Key_Space);
            QVERIFY(d->RB_KOMI->isChecked());
            // Copied out before the F8 that succeeds, because the recorder ends with this handler.
            // The list then holds exactly the two refusals, in the order they were made.
            messages = rec.texts();
            QTest::keyClick(d, Qt::Key_F8);
        });
        w = new TF_koji_daityo(nullptr);
        int built = 0;
        // Puts a counter in place of the loader for the page on TabSheet3. It is set before the
        // window is shown, so a load during the first totalling would be counted too.
        w->monthlyPage[0] = [&built](TF_koji_daityo&) { ++built; };
        w->showInMdi();
        QTRY_VERIFY(w->COMMIT_FLG());
        QCOMPARE(messages, (QStringList{QStringLiteral("工事を選択してください。"), QStringLiteral("集計時期が不正です。")}));
        QCOMPARE(runHint, QStringLiteral("設定した条件で集計を実行します。"));
        // Tax mode does not change the edits themselves, only the field each is bound to: KEIYAKU
        // becomes KEIYAKU_KOMI.
        QCOMPARE(w->headerEdits.value(QStringLiteral("KEIYAKU"))->dataField(), QStringLiteral("KEIYAKU_KOMI"));
        QCOMPARE(w->headerEdits.value(QStringLiteral("K_RIEKI_RITSU"))->dataField(), QStringLiteral("K_RIEKI_RITSU_KOMI"));
        QCOMPARE(w->L_TAX_FLG->text(), QStringLiteral("【税込み】"));
        QCOMPARE(w->DENPYO_M_CNT, 2);
        QCOMPARE(w->sql()->settings()->value(QStringLiteral("TaxKubun")).toString(), QStringLiteral("税込み"));

        // Totalling alone must load neither the monthly page nor the billing lines. The first
        // showing raises the count to 1, and leaving and coming back keeps it at 1.
        QCOMPARE(built, 0);
        QVERIFY(!w->data().CDS_KOJI_SEIKYU_MEISAI->isActive());
        w->PageControl1->setCurrentWidget(w->TabSheet3);
        QCOMPARE(built, 1);
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        w->PageControl1->setCurrentWidget(w->TabSheet3);
        QCOMPARE(built, 1);
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        QVERIFY(w->data().CDS_KOJI_SEIKYU_MEISAI->isActive());
        QVERIFY(w->A_EXCEL->isEnabled());
        w->PageControl1->setCurrentWidget(w->TabSheet6);
        QVERIFY(w->A_DENPYO_LOAD->isEnabled());
        // A new totalling loads the page again on its next showing.
        testutil::whenModal<TF_koji_daityo_sql>([](TF_koji_daityo_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        // The dialog still holds the conditions of the first run, so F8 alone is enough. TabSheet6
        // is current at this point, which makes the switch to TabSheet3 a real page change;
        // setting a page that is already current would signal nothing.
        w->A_EXECSQL->trigger();
        w->PageControl1->setCurrentWidget(w->TabSheet3);
        QCOMPARE(built, 2);
    }

    // The project's remark on the first page keeps the lines it was entered with, and shows nothing
    // once the ledger runs for a project without one.
    void remarkKeepsItsLines()
    {
        lines();
        // The line break is the point of this text: a text document keeps one block per line, so
        // two blocks prove that the break survived the database and the binding.
        const QString remark = QStringLiteral("足場は三月末まで\n残工事：外構");
        f.exec(QStringLiteral("UPDATE T_KOJI SET KOJI_BIKOU = :B WHERE KOJI_ID = :K"), {{"B", remark}, {"K", P}});
        openAndRun();
        auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("DBM_KOJI_BIKOU"));
        QVERIFY(memo);
        QVERIFY(memo->isVisible());
        QCOMPARE(memo->toPlainText(), remark);
        QCOMPARE(memo->document()->blockCount(), 2);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // NULL has to empty the memo. If the binding skipped null values, the remark of the
        // earlier run would stay on screen.
        f.exec(QStringLiteral("UPDATE T_KOJI SET KOJI_BIKOU = NULL WHERE KOJI_ID = :K"), {{"K", P}});
        testutil::whenModal<TF_koji_daityo_sql>([](TF_koji_daityo_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        w->A_EXECSQL->trigger();
        QCOMPARE(memo->toPlainText(), QString());
    }

    // Title clicks: 日付 latest first, then earliest first, then 仕入先 descending; a filter and
    // "すべて表示(&A)".
    void costDetailSortAndFilter()
    {
        lines();
        openAndRun();
        w->PageControl1->setCurrentWidget(w->TabSheet6);
        // The dates are 4/3, 4/20 and 5/9, so latest first gives the ids ending 8003, 8002, 8001,
        // and the second click reverses them.
        clickTitle(QStringLiteral("NOHIN_DATE"));
        QCOMPARE(column(QStringLiteral("DENPYO_ID")),
                 (QStringList{QStringLiteral("0000008003"), QStringLiteral("0000008002"), QStringLiteral("0000008001")}));
        clickTitle(QStringLiteral("NOHIN_DATE"));
        QCOMPARE(column(QStringLiteral("DENPYO_ID")),
                 (QStringList{QStringLiteral("0000008001"), QStringLiteral("0000008002"), QStringLiteral("0000008003")}));
        // A first click on another title starts descending again instead of carrying on the
        // ascending order of the date column, so か商事 comes before あ商事.
        clickTitle(QStringLiteral("GYOSYA_NAME_S"));
        QCOMPARE(column(QStringLiteral("GYOSYA_NAME_S")).first(), QStringLiteral("か商事"));

        // The filter is set while another page is showing, so that returning to the cost detail is
        // what applies it.
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        // あ商事 has the lines of 100 in April and 300 in May. The period drops the May line, which
        // leaves one record and a total of 100.
        w->GENKA_MEISAI_FILTER = QStringLiteral("SORT_ID >= 0 AND GYOSYA_NAME_S = ") + daityo::quoted(QStringLiteral("あ商事")) +
                                 QStringLiteral(" AND SYUKEI_DATE >= '2024/04/01' AND SYUKEI_DATE <= '2024/04/30'");
        w->L_FILTER->setText(QStringLiteral("期間：　2024/04/01～2024/04/30"));
        w->PageControl1->setCurrentWidget(w->TabSheet6);
        QCOMPARE(w->data().CDS_GENKA_MEISAI->recordCount(), 1);
        QCOMPARE(w->E_MEISAI_KINGAKU->text(), QStringLiteral("100"));
        // Clearing the filter must reset the label, the rows and the total together: 100 + 200 +
        // 300 = 600.
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QCOMPARE(w->L_FILTER->text(), QString());
        QCOMPARE(w->data().CDS_GENKA_MEISAI->recordCount(), 3);
        QCOMPARE(w->E_MEISAI_KINGAKU->text(), QStringLiteral("600"));
    }

    // Double click and Enter on a cost line open its slip on that line, as the hint says.
    void costLineOpensItsSlip_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double click") << true;
        QTest::newRow("Enter") << false;
    }
    void costLineOpensItsSlip()
    {
        QFETCH(bool, doubleClick);
        lines();
        QList<ScreenContext::SlipOpenRequest> opened;
        // Records each request in place of opening a slip screen, so the test can check what the
        // ledger asks for.
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase, [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            opened << r;
            return false;
        });
        openAndRun();
        // Key presses sent without naming a widget go to whatever has the focus, and that needs an
        // active window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTabBar* tabs = w->PageControl1->tabBar();
        // Clicks the tab itself instead of calling setCurrentWidget(), so focus moves as it does
        // for a user before the grid is used.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w->PageControl1->indexOf(w->TabSheet6)).center());
        gesture::settle();
        QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet6);
        TMultiTitleRxDBGrid* g = w->RxDBGrid8;
        ClientDataSet& ds = *w->data().CDS_GENKA_MEISAI;
        const int column = g->logicalColumn(g->columnOfField(QStringLiteral("GYOSYA_NAME_S")));
        int row = -1;
        // Finds the row by its id, so the test does not depend on the order in which the page
        // lists the lines. The loop ends at the first match.
        for (int r = 0; r < ds.viewRowCount() && row < 0; ++r)
            if (ds.cellText(r, ds.fieldByName(QStringLiteral("DENPYO_ID")).index(), false) == QStringLiteral("0000008002"))
                row = r;
        QVERIFY(row >= 0);
        if (doubleClick) {
            gesture::doubleClickCell(g, row, column);
        } else {
            // The click makes the line current and gives the grid the focus; Enter then has to act
            // on that line.
            gesture::clickCell(g, row, column);
            QVERIFY(gesture::hasFocusWithin(g));
            gesture::press(Qt::Key_Return);
        }
        // Exactly one request, so a double click must not open the slip twice. Both ids are equal
        // only because the test data uses the line's id as its group id.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().groupId, QStringLiteral("0000008002"));
        QCOMPARE(opened.first().focusDenpyoId, QStringLiteral("0000008002"));
        QCOMPARE(opened.first().kubun, QStringLiteral("修正"));
    }

    // The window's menu by its Alt letter leads with the ledger's own commands (人工表, 伝票, 工事), as
    // the tool bar does; 工事 chosen there by keys opens the project of the ledger.
    void ledgerMenu()
    {
        lines();
        QStringList opened;
        ScreenContext::setProjectEdit([&opened](QWidget*, const ScreenContext::ProjectEditRequest& r) {
            opened << r.kojiId;
            return false;
        });
        openAndRun();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        gesture::press(Qt::Key_A, Qt::AltModifier);
        // A "-" in the list stands for a separator.
        QCOMPARE(gesture::menuItems(),
                 (QStringList{QStringLiteral("人工表"), QStringLiteral("伝票(&D)"), QStringLiteral("工事(&K)"), QStringLiteral("-"),
                              QStringLiteral("集計"), QStringLiteral("-"), QStringLiteral("テキストファイル出力"),
                              QStringLiteral("Excel出力"), QStringLiteral("印刷"), QStringLiteral("-"), QStringLiteral("閉じる")}));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        gesture::chooseInMenu(menu, w->A_KOJI_LOAD);
        QCOMPARE(opened, QStringList{P});
        // The handler refers to the local list opened, so it is removed before that list goes out
        // of scope.
        ScreenContext::setProjectEdit({});
    }

    // The period reports' entry: a new ledger runs without its dialog; an open one reloads for the
    // other project and keeps its period and tax mode.
    void drillIn()
    {
        lines();
        // This project gets no cost lines, so a count of 0 after the reload shows that the other
        // project's three lines are gone.
        f.project(QStringLiteral("0000001002"), QString());
        bool asked = false;
        // A guard, not an answer: the dialog should not appear. If it does, it is noted and
        // closed, so the test fails on asked instead of hanging.
        testutil::whenModal<TF_koji_daityo_sql>([&](TF_koji_daityo_sql* d) {
            asked = true;
            testutil::closeModal(d);
        });
        w = TF_koji_daityo::openLedger(P.right(5), false);
        QVERIFY(w);
        QTRY_VERIFY(w->COMMIT_FLG());
        QCOMPARE(w->data().CDS_GENKA_MEISAI->recordCount(), 3);
        QVERIFY(!w->sql()->CB_HAIFU->isChecked());
        // Leaves time for a dialog that would open late from the event loop, after the totalling
        // has already finished.
        QTest::qWait(400);
        QVERIFY(!asked);

        // Changes the tax mode on the ledger's own dialog without running it. The reload below
        // must take the mode from there, while the second argument of openLedger() sets CB_HAIFU.
        w->sql()->RB_KOMI->setChecked(true);
        // w.data() is the pointer held by the QPointer, not the window's data(). Getting the same
        // pointer back shows that the open ledger was reused.
        QCOMPARE(TF_koji_daityo::openLedger(QStringLiteral("01002"), true), w.data());
        QCOMPARE(w->data().CDS_DAITYO->fieldByName(QStringLiteral("KOJI_ID")).asString(), QStringLiteral("0000001002"));
        QCOMPARE(w->data().CDS_GENKA_MEISAI->recordCount(), 0);
        QCOMPARE(w->L_TAX_FLG->text(), QStringLiteral("【税込み】"));
        QVERIFY(w->sql()->CB_HAIFU->isChecked());
        QVERIFY(!asked);
    }

    // Pictures of 基本情報 and 原価明細 of a sample-company project with costs.
    void pictures()
    {
        // The pictures are made only when this variable names the directory they go to, so an
        // ordinary run skips the test.
        const QString out = qEnvironmentVariable("VELNA_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("VELNA_SCREENSHOTS not set");
        // Swaps the fixture's database for the sample one. The connection is made from the new
        // database and the totalling module from the new connection, and the global must then be
        // pointed at the new module. cleanup() stops this set as it would the usual one.
        f.stop();
        f.db = std::make_unique<TestDb>(TestDb::Kind::Sample);
        QVERIFY(f.db->isValid());
        f.conn = f.db->connect();
        f.syukei = std::make_unique<TDM_db_syukei>(f.conn.get());
        DM_db_syukei = f.syukei.get();
        testutil::whenModal<TF_koji_daityo_sql>([&out](TF_koji_daityo_sql* d) {
            setText(d->E_KOJI_CD, QStringLiteral("26003"));
            // Taken inside the handler, the only time the dialog is open, and before F8 closes it.
            QVERIFY(d->grab().save(QDir(out).filePath(QStringLiteral("koji_daityo_sql.png"))));
            QTest::keyClick(d, Qt::Key_F8);
        });
        w = new TF_koji_daityo(nullptr);
        w->resize(1280, 760);
        w->showInMdi();
        QTRY_VERIFY(w->COMMIT_FLG());
        // Lets pending layout and paint events run before the picture is taken, here and after
        // each change of page.
        QTest::qWait(100);
        QVERIFY(w->grab().save(QDir(out).filePath(QStringLiteral("koji_daityo_kihon.png"))));
        w->PageControl1->setCurrentWidget(w->TabSheet6);
        QTest::qWait(100);
        QVERIFY(w->grab().save(QDir(out).filePath(QStringLiteral("koji_daityo_genka_meisai.png"))));
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        QTest::qWait(100);
        QVERIFY(w->grab().save(QDir(out).filePath(QStringLiteral("koji_daityo_seikyu_nyukin.png"))));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated .moc has to be included here,
// after the class.
VELNA_TEST_MAIN(tst_KojiDaityo)
#include "tst_kojidaityo.moc"
