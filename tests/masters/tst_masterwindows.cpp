// The MDI master windows of the categories, contract kinds and delivery places: the first load,
// sorting that alternates, the command states by row count, the checks and question before a
// deletion, new records through the dialog, kana tabs, exports, the layout file and the MDI opening.
#include "MasterTestUtil.h"

#include <controls/GridExport.h>
#include <controls/EditDialog.h>
#include <controls/KanaTabs.h>
#include <masters/Fc_syozoku.h>
#include <masters/Fc_syozoku_sub.h>
#include <masters/Fg_syozoku.h>
#include <masters/Fk_kubun.h>
#include <masters/Fnohinsaki.h>
#include <masters/Fnohinsaki_sub.h>
#include <masters/MasterScreens.h>

#include <QDir>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Drives the list windows of the masters with real key presses and mouse clicks against a
// database, then compares messages, row order, command states and stored rows. A test gets a new
// Env from init(), fills the tables it needs and then opens a window, because the rows must exist
// before the first load. Questions and dialogs come up while the key press is still being handled,
// so answers and whenModal handlers are set before the key is sent. The windows announce
// themselves through global pointers such as F_c_syozoku, which are cleared again when the window
// is destroyed.
class tst_MasterWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // The position in the list decides the id, not the code: with 02 listed before 01, code 02
    // gets id(1), stored as 0000000001, and 01 gets id(2). The table name is put into the text
    // because SQL cannot bind an identifier; the values are bound.
    void categories(const QString& table, const QList<QPair<QString, QString>>& rows)
    {
        // Rows already present would change the row counts and could clash with the ids given from
        // 1 upwards.
        env->exec(u"DELETE FROM "_s + table);
        for (int i = 0; i < rows.size(); ++i)
            env->exec(u"INSERT INTO %1 (SYOZOKU_ID, SYOZOKU_CD, SYOZOKU_NAME) VALUES (:I, :C, :N)"_s.arg(table),
                      {{u"I"_s, id(i + 1)}, {u"C"_s, rows[i].first}, {u"N"_s, rows[i].second}});
    }
    // Works as categories() does, with ids by position. Each row needs its three strings, since
    // they are read by index.
    void places(const QList<QStringList>& rows)  // code, name, reading
    {
        env->exec(u"DELETE FROM T_NOHINSAKI"_s);
        for (int i = 0; i < rows.size(); ++i)
            env->exec(u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD, NOHINSAKI_NAME, NOHINSAKI_NAME_KANA) "
                      "VALUES (:I, :C, :N, :K)"_s,
                      {{u"I"_s, id(i + 1)}, {u"C"_s, rows[i][0]}, {u"N"_s, rows[i][1]}, {u"K"_s, rows[i][2]}});
    }
    // Shows the window and waits for its data. It returns null on failure, since QVERIFY cannot be
    // used in a function that returns a value, so the caller has to check the pointer with
    // QVERIFY(w).
    template <class W>
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        // The unique_ptr owns the window. If closing also deleted it, as in layoutIsKeptInItsFile,
        // the pointer would delete it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!showActive(w.get()))
            return nullptr;
        // Being shown does not yet mean being loaded, so the event loop runs until the data set is
        // active or the wait times out.
        if (!QTest::qWaitFor([&] { return w->list().isActive(); }))
            return nullptr;
        return w;
    }
    // Clicks a little inside the left edge of the column's title. The position is taken relative
    // to the header's viewport, which is the widget that receives the mouse events.
    static void clickTitle(TMultiTitleRxDBGrid* grid, int column)
    {
        QHeaderView* h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so no rows carry
    // over from one case to the next through the Env object.
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    // The windows are locals of the tests and therefore already destroyed when the environment
    // they read from goes.
    void cleanup() { env.reset(); }

    void firstActivationLoadsTheList()
    {
        // Inserted against the code order, so 01 before 02 in the list proves a sort by code and
        // not by id or insertion.
        categories(u"T_C_SYOZOKU"_s, {{u"02"_s, u"特約"_s}, {u"01"_s, u"一般"_s}});
        auto w = open<TF_c_syozoku>();
        QVERIFY(w);
        QVERIFY(F_c_syozoku == w.get());
        QCOMPARE(columnOf(w->list(), u"SYOZOKU_CD"_s), (QStringList{u"01"_s, u"02"_s}));
        QCOMPARE(w->list().recNo(), 2);  // the cursor on the last row
        QCOMPARE(w->SB_COUNT->text(), u"2 件"_s);
        QCOMPARE(w->windowTitle(), u"顧客区分"_s);
        QCOMPARE(w->TitleLabel->text(), u"【顧客区分】"_s);
        // Destroyed here and not at the end of the scope, so that the cleared global pointer can
        // be checked.
        w.reset();
        QVERIFY(F_c_syozoku == nullptr);
    }

    void titleClicksAlternate()
    {
        // The order by name differs from the order by code: ア is 02, イ is 03 and ウ is 01. A sort
        // on the wrong column therefore shows.
        categories(u"T_G_SYOZOKU"_s, {{u"01"_s, u"ウ"_s}, {u"02"_s, u"ア"_s}, {u"03"_s, u"イ"_s}});
        auto w = open<TF_g_syozoku>();
        QVERIFY(w);
        const QStringList up{u"01"_s, u"02"_s, u"03"_s};
        const QStringList down{u"03"_s, u"02"_s, u"01"_s};
        // The first click already turns the order round, because the list comes up ascending by
        // code.
        clickTitle(w->RxDBGrid1, 0);
        QCOMPARE(columnOf(w->list(), u"SYOZOKU_CD"_s), down);
        clickTitle(w->RxDBGrid1, 0);
        QCOMPARE(columnOf(w->list(), u"SYOZOKU_CD"_s), up);
        // The third click shows that the direction keeps alternating, and it leaves the list
        // descending, which the click on the other title needs as its starting point.
        clickTitle(w->RxDBGrid1, 0);
        QCOMPARE(columnOf(w->list(), u"SYOZOKU_CD"_s), down);
        // After a descending sort another title sorts ascending.
        clickTitle(w->RxDBGrid1, 1);
        QCOMPARE(columnOf(w->list(), u"SYOZOKU_NAME"_s), (QStringList{u"ア"_s, u"イ"_s, u"ウ"_s}));
        // Sorting must not count as editing: no pending change may be left in the data set.
        QCOMPARE(w->list().changeCount(), 0);
    }

    void commandsFollowTheRowCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("remove");
        QTest::newRow("none") << 0 << false << false;
        // A single row can be opened but not deleted; deletion needs at least two rows.
        QTest::newRow("one: the last cannot be deleted") << 1 << true << false;
        QTest::newRow("two") << 2 << true << true;
    }
    void commandsFollowTheRowCount()
    {
        QFETCH(int, rows);
        QFETCH(bool, load);
        QFETCH(bool, remove);
        QList<QPair<QString, QString>> r;
        for (int i = 0; i < rows; ++i)
            r << qMakePair(u"0%1"_s.arg(i + 1), u"区分%1"_s.arg(i + 1));
        // For two rows this writes 01 区分1 and 02 区分2; for none it just empties the table.
        categories(u"T_C_SYOZOKU"_s, r);
        auto w = open<TF_c_syozoku>();
        QVERIFY(w);
        QVERIFY(w->A_INSERT->isEnabled());
        QCOMPARE(w->A_LOAD->isEnabled(), load);
        QCOMPARE(w->A_DELETE->isEnabled(), remove);
        QCOMPARE(w->SB_COUNT->text(), u"%1 件"_s.arg(rows));
        // Below two rows the vertical scroll bar is switched off altogether, and from two on it
        // appears when needed.
        QCOMPARE(w->RxDBGrid1->verticalScrollBarPolicy(), rows >= 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }

    void deletionOfARecordInUseIsRefused_data()
    {
        // The number picks the window class in the test: 0 customer categories, 1 vendor
        // categories, 2 contract kinds. The statement in "use" refers to 0000000001, which is the
        // first row of whichever table is meant.
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer category") << 0
                                           << u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, SYOZOKU_ID) VALUES ('0000000901', 'C901', '0000000001')"_s
                                           << u"顧客登録で使用されているので削除できません。"_s;
        // The using row carries SYAIN_FLG '1', so this case proves that the check on vendor
        // categories counts employees as well.
        QTest::newRow("vendor category of an employee only")
            << 1 << u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, SYAIN_FLG, SYOZOKU_ID) VALUES ('0000000901', 'S901', '1', '0000000001')"_s
            << u"仕入先（社員）登録で使用されているので削除できません。"_s;
        QTest::newRow("contract kind")
            << 2 << u"INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_KUBUN_ID) VALUES ('0000000901', 'K901', '0000000001', '0000000001')"_s
            << u"請負伝票で使用されているので削除できません。"_s;
    }
    void deletionOfARecordInUseIsRefused()
    {
        QFETCH(int, window);
        QFETCH(QString, use);
        QFETCH(QString, message);
        // All three tables are filled whatever the case, so the statement in "use" finds its
        // record. Two rows are needed because with one the delete command of a category window is
        // off and F3 would not reach the usage check.
        categories(u"T_C_SYOZOKU"_s, {{u"01"_s, u"一般"_s}, {u"02"_s, u"特約"_s}});
        categories(u"T_G_SYOZOKU"_s, {{u"01"_s, u"一般"_s}, {u"02"_s, u"特約"_s}});
        // This table names its columns differently, so categories() cannot fill it.
        env->exec(u"DELETE FROM T_KEIYAKU_KUBUN"_s);
        env->exec(u"INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES ('0000000001', '01', '一般')"_s);
        env->exec(u"INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES ('0000000002', '02', '追加')"_s);
        env->exec(use);
        // The three windows share ListWindow as their base, which is enough for the grid, the list
        // and the keys used below.
        std::unique_ptr<ListWindow> w;
        if (window == 0)
            w = open<TF_c_syozoku>();
        else if (window == 1)
            w = open<TF_g_syozoku>();
        else
            w = open<TF_k_kubun>();
        QVERIFY(w);
        Msg::Recorder rec;
        w->RxDBGrid1->setFocus();
        // The cursor stands on the last row after loading. Ctrl+Home moves it to the first, the
        // one in use; without this F3 would act on the unused 02.
        QTest::keyClick(w->RxDBGrid1, Qt::Key_Home, Qt::ControlModifier);
        press(w->RxDBGrid1, Qt::Key_F3);
        // Exactly one text: the refusal comes in place of the question, not after it.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(w->list().recordCount(), 2);
    }

    void deletionAsksWithCodeAndName()
    {
        categories(u"T_C_SYOZOKU"_s, {{u"01"_s, u"一般"_s}, {u"02"_s, u"特約"_s}, {u"03"_s, u"官公庁"_s}});
        auto w = open<TF_c_syozoku>();
        QVERIFY(w);
        Msg::Recorder rec;
        // The answer has to be waiting before F3, because the question is asked and answered
        // inside the key press.
        rec.answer(QMessageBox::Yes);
        w->RxDBGrid1->setFocus();
        QTest::keyClick(w->RxDBGrid1, Qt::Key_Home, Qt::ControlModifier);
        press(w->RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{u"01 一般 を削除してよろしいですか？"_s});
        // The row is gone from the table itself, not just from the grid.
        QCOMPARE(env->column(u"SELECT SYOZOKU_CD FROM T_C_SYOZOKU ORDER BY 1"_s), (QStringList{u"02"_s, u"03"_s}));
        QCOMPARE(w->SB_COUNT->text(), u"2 件"_s);
        // The shared lookup set must lose the row too, or other screens would still find the
        // deleted category by its id.
        QVERIFY(!env->lookup->CDS_T_C_SYOZOKU->locate(u"SYOZOKU_ID"_s, {id(1)}));
        // Ctrl+Delete and Insert in the grid do nothing.
        QTest::keyClick(w->RxDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(w->RxDBGrid1, Qt::Key_Insert);
        QCOMPARE(w->list().recordCount(), 2);
        // Still just the question from F3, so neither key started a deletion of its own.
        QCOMPARE(rec.texts().size(), 1);
    }

    void newRecordIsLocated()
    {
        categories(u"T_C_SYOZOKU"_s, {{u"01"_s, u"一般"_s}, {u"02"_s, u"特約"_s}});
        auto w = open<TF_c_syozoku>();
        QVERIFY(w);
        Msg::Recorder rec;
        w->RxDBGrid1->setFocus();
        // Leaves the last row first, so that standing on the new record afterwards is the window's
        // doing.
        QTest::keyClick(w->RxDBGrid1, Qt::Key_Home, Qt::ControlModifier);
        bool shown = false;
        // Installed before F1, since the key press returns only after the dialog has closed. The
        // flag proves that the handler ran at all.
        whenModal<TF_c_syozoku_sub>([&](TF_c_syozoku_sub* sub) {
            shown = true;
            sub->DBE_CD->setFocus();
            // F4 takes the number after the highest code, here 03 after 02. It asks first, and the
            // recorder's default answer lets it go on.
            press(sub->DBE_CD, Qt::Key_F4);  // numbered 03
            type(sub->DBE_NAME, u"官公庁"_s);
            press(sub->DBE_NAME, Qt::Key_F11);
        });
        press(w->RxDBGrid1, Qt::Key_F1);
        QVERIFY(shown);
        // The numbering question is the only text, so F11 registered the record without a message.
        QCOMPARE(rec.texts(), QStringList{u"CodeNoを採番します。よろしいですか？"_s});
        QCOMPARE(w->list().fieldByName(u"SYOZOKU_CD"_s).asString(), u"03"_s);
        // The id goes on from the highest one too: id(3) after id(1) and id(2).
        QCOMPARE(w->list().fieldByName(u"SYOZOKU_ID"_s).asString(), id(3));
        QCOMPARE(w->SB_COUNT->text(), u"3 件"_s);
        QVERIFY(w->A_DELETE->isEnabled());
        // Enter on a row opens it for a change.
        shown = false;
        whenModal<TF_c_syozoku_sub>([&](TF_c_syozoku_sub* sub) {
            shown = true;
            // Enter opens the row the cursor was placed on after registration, so the dialog must
            // carry code 03 in change mode.
            QCOMPARE(sub->KEY_CD, u"03"_s);
            QCOMPARE(sub->P_KUBUN->text(), u"修正"_s);
            press(sub->DBE_NAME, Qt::Key_F12);
        });
        QTest::keyClick(w->RxDBGrid1, Qt::Key_Return);
        QVERIFY(shown);
    }

    // Esc in a category's or a delivery place's dialog does nothing, typed or not: only 登録, 中止 or
    // the close box end it.
    void escInTheEditDialog_data()
    {
        QTest::addColumn<bool>("category");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("category, nothing typed") << true << false << true << QStringList{};
        QTest::newRow("category, typed") << true << true << true << QStringList{};
        QTest::newRow("delivery place, nothing typed") << false << false << true << QStringList{};
        QTest::newRow("delivery place, typed") << false << true << true << QStringList{};
    }
    void escInTheEditDialog()
    {
        QFETCH(bool, category);
        QFETCH(bool, typed);
        QFETCH(bool, stays);
        QFETCH(QStringList, asked);
        categories(u"T_C_SYOZOKU"_s, {{u"01"_s, u"一般"_s}});
        places({{u"01"_s, u"本社"_s, u"ﾎﾝｼｬ"_s}});
        // The two windows are held as plain QWidget, since nothing below needs more than their
        // being open; the keys go to the focused widget.
        std::unique_ptr<QWidget> w;
        if (category)
            w = open<TF_c_syozoku>();
        else
            w = open<TF_nohinsaki>();
        QVERIFY(w);
        Msg::Recorder rec;  // the cancel question after Esc takes its default, No
        bool shown = false;
        bool stayed = false;
        QStringList texts;
        // Waiting for the common base class lets one handler serve both dialogs.
        whenModal<EditDialog>([&](EditDialog* d) {
            shown = true;
            QWidget* field = QApplication::focusWidget();
            QVERIFY(field && field->window() == d);
            if (typed)
                QTest::keyClicks(field, u"9"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Whether the dialog stayed and what was asked are noted before F12, whose own cancel
            // question would otherwise be counted against Esc.
            stayed = d->isVisible();
            texts = rec.texts();
            if (stayed) {
                // With something typed F12 asks before it discards, and Yes lets the dialog end;
                // otherwise F1 below would not return.
                rec.answer(QMessageBox::Yes);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            }
        });
        press(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY(shown);
        QCOMPARE(stayed, stays);
        QCOMPARE(texts, asked);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void layoutIsKeptInItsFile()
    {
        categories(u"T_C_SYOZOKU"_s, {{u"01"_s, u"一般"_s}});
        // The path is worked out from the grid folder of the settings and the window's name, so
        // the test looks where the window itself writes.
        const QString file = TMultiTitleRxDBGrid::layoutFilePath(env->settings.GRIDPass, u"F_c_syozoku"_s);
        {
            // The first window lives in its own block: it must be closed and destroyed before the
            // file is checked and the second one reads it.
            auto w = open<TF_c_syozoku>();
            QVERIFY(w);
            w->RxDBGrid1->horizontalHeader()->resizeSection(1, 222);
            w->close();
        }
        QVERIFY(QFile::exists(file));
        auto w = open<TF_c_syozoku>();
        QVERIFY(w);
        // Tells a layout read from the file from a default one; the width 222 then shows that the
        // right values arrived.
        QVERIFY(w->RxDBGrid1->layoutRestored());
        QCOMPARE(w->RxDBGrid1->column(1).width, 222);
    }

    void excelExportOfTheGrid()
    {
        categories(u"T_C_SYOZOKU"_s, {{u"01"_s, u"一般"_s}});
        // Declared before the window, so it outlives the window that exports through it.
        GridExport exporter(env->settings);
        QTemporaryDir books;
        exporter.workbookFolder = books.path();
        QString proposed;
        // Stands in for the file dialog: it notes the proposed name and accepts it unchanged in
        // the folder offered.
        exporter.chooseFile = [&](const GridExport::SaveRequest& r) {
            proposed = r.fileName;
            return QDir(r.folder).filePath(r.fileName);
        };
        QUrl opened;
        // Reports success without starting any program, and keeps the address for the comparison
        // below.
        exporter.openFile = [&](const QUrl& url) {
            opened = url;
            return true;
        };
        ScreenContext::setExporter(&exporter);
        auto w = open<TF_c_syozoku>();
        QVERIFY(w);
        press(w->RxDBGrid1, Qt::Key_F8);
        // The name begins with the window's title and an underscore; what follows is left
        // unchecked.
        QVERIFY(proposed.startsWith(w->windowTitle() + u"_"_s));
        QVERIFY(!exporter.lastWorkbook().isEmpty());
        QCOMPARE(opened, QUrl::fromLocalFile(exporter.lastWorkbook()));
        QFile::remove(exporter.lastWorkbook());
    }

    void mdiCommandOpensOneWindow()
    {
        QWidget main;
        auto* area = new QMdiArea(&main);
        main.resize(900, 700);
        area->resize(900, 700);
        // Main window and MDI area must be known to the context before a master window is opened
        // by its command.
        ScreenContext::setMainWindow(&main);
        ScreenContext::setMdiArea(area);
        QVERIFY(showActive(&main));
        QVERIFY(openMasterWindow(u"A_M_K_KUBUN"_s));
        QVERIFY(F_k_kubun);
        TF_k_kubun* first = F_k_kubun;
        // The same command again must bring back the existing window: the pointer is unchanged and
        // the area still holds one sub-window.
        QVERIFY(openMasterWindow(u"A_M_K_KUBUN"_s));
        QCOMPARE(F_k_kubun, first);
        QCOMPARE(area->subWindowList().size(), 1);
        QVERIFY(area->subWindowList().first()->isMaximized());
        QVERIFY(openMasterWindow(u"A_M_NOHINSAKI"_s));
        QCOMPARE(area->subWindowList().size(), 2);
        // A command that is not among the masters is refused by both functions, by false and by a
        // null window.
        QVERIFY(!openMasterWindow(u"A_M_KOJI"_s));
        QVERIFY(!createMasterWindow(u"A_M_KOJI"_s));
        // The comparison covers the order as well, so a new master has to be entered here at its
        // place.
        QCOMPARE(masterWindowCommands(), (QStringList{u"A_M_C_SYOZOKU"_s, u"A_M_G_SYOZOKU"_s, u"A_M_K_KUBUN"_s, u"A_M_H_KAMOKU"_s,
                                                      u"A_M_SAIMOKU"_s, u"A_M_NOHINSAKI"_s, u"A_M_HINMEI"_s,
                                                      u"A_M_ZAISHITSU"_s, u"A_M_CUSTMOR"_s, u"A_M_GYOSYA"_s, u"A_M_SYAIN"_s}));
        QTRY_VERIFY(first->list().isActive());
        area->closeAllSubWindows();
        // These windows were not made by open(), so closing deletes them. That may happen later in
        // the event loop, hence the repeated check.
        QTRY_VERIFY(F_k_kubun == nullptr);
        QTRY_VERIFY(F_nohinsaki == nullptr);
    }

    void deliveryPlacesByKanaTab()
    {
        // The readings cover the edge cases of the tabs: a voiced first letter (げ), a reading in
        // katakana and one that starts with a small letter (ゃ).
        places({{u"01"_s, u"本社"_s, u"ほんしゃ"_s},
                {u"02"_s, u"現場A"_s, u"げんば"_s},
                {u"03"_s, u"倉庫"_s, u"そうこ"_s},
                {u"04"_s, u"工場"_s, u"こうじょう"_s},
                {u"05"_s, u"カタカナ"_s, u"カタカナ"_s},
                {u"06"_s, u"小"_s, u"ゃ"_s}});
        auto w = open<TF_nohinsaki>();
        QVERIFY(w);
        QCOMPARE(w->list().recordCount(), 6);
        QCOMPARE(w->SB_COUNT->text(), u"6 件"_s);
        w->TC_KANA->setCurrentIndex(2);  // か
        // げんば counts under か although it is voiced, while the katakana reading of 05 is not taken
        // in.
        QCOMPARE(columnOf(w->list(), u"NOHINSAKI_CD"_s), (QStringList{u"02"_s, u"04"_s}));
        w->TC_KANA->setCurrentIndex(3);  // さ
        QCOMPARE(columnOf(w->list(), u"NOHINSAKI_CD"_s), QStringList{u"03"_s});
        w->TC_KANA->setCurrentIndex(0);
        QCOMPARE(w->list().recordCount(), 6);
        // The name column sorts by the reading.
        clickTitle(w->RxDBGrid1, 1);
        clickTitle(w->RxDBGrid1, 1);
        // Two clicks, because the first sorts a fresh list downwards. Ascending, the readings run
        // げ, こ, そ, ほ, ゃ, カ, so the katakana one comes after all the hiragana.
        QCOMPARE(columnOf(w->list(), u"NOHINSAKI_CD"_s),
                 (QStringList{u"02"_s, u"04"_s, u"03"_s, u"01"_s, u"06"_s, u"05"_s}));
    }

    void deliveryPlaceInUseStays()
    {
        places({{u"01"_s, u"本社"_s, u"ほんしゃ"_s}, {u"02"_s, u"倉庫"_s, u"そうこ"_s}});
        // Uses id(2), the place with code 02, on which the cursor stands after loading.
        env->exec(u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, NOHINSAKI_ID) VALUES ('0000000901', '0000000901', '0000000002')"_s);
        auto w = open<TF_nohinsaki>();
        QVERIFY(w);
        Msg::Recorder rec;
        // The first F3 is refused without a question, so this Yes is still unused when the second
        // F3 asks.
        rec.answer(QMessageBox::Yes);
        w->RxDBGrid1->setFocus();
        press(w->RxDBGrid1, Qt::Key_F3);  // on the last row, the place in use
        QCOMPARE(rec.texts(), QStringList{u"仕入が発生しているので削除できません。"_s});
        QTest::keyClick(w->RxDBGrid1, Qt::Key_Home, Qt::ControlModifier);
        press(w->RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts().last(), u"選択している納品先を削除してよろしいですか？"_s);
        QCOMPARE(env->column(u"SELECT NOHINSAKI_CD FROM T_NOHINSAKI"_s), QStringList{u"02"_s});
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        // One place is left, and the window does not let the last one go.
        QVERIFY(!w->A_DELETE->isEnabled());
    }
};

VELNA_TEST_MAIN(tst_MasterWindows)
#include "tst_masterwindows.moc"
