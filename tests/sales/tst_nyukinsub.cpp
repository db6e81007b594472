// The receipt slip on a real database, driven by keys and clicks: the presets of a new receipt and its
// cancel, a receipt before the fiscal start, the kind lines' checks and page change, the checks of F11
// in their order, a balanced receipt saved and reopened, the bulk read of open contracts, the tax mode
// of the project page, Enter copying the line above, the guard of F3, and the purchase slip's right.
#include "SalesEngineModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <ScreenProbe.h>
#include <controls/Fcalender.h>
#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <PurchaseFixture.h>
#include <data/DMdb_shiire.h>
#include <platform/Settings.h>
#include <purchases/Fdenpyo_sub.h>
#include <controls/PickerRegistry.h>
#include <sales/ContractScreens.h>
#include <sales/Fminyukin_list.h>
#include <sales/Fnyukin_kubun_list.h>
#include <sales/Fnyukin_sub.h>
#include <sales/Fukeoi_list.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_NyukinSub : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    SalesEngineModules m;
    std::unique_ptr<Msg::Recorder> boxes;
    QDate fiscal;
    QAction purchaseRight;

    // 同時仕入's purchase module over a purchase world, installed with the purchase right.
    std::unique_ptr<TDM_db_shiire> purchaseModule()
    {
        fixture::buildPurchaseWorld(m.conn());
        for (const char* t : {"CDS_T_GYOSYA", "CDS_T_SAIMOKU", "CDS_T_KOJI", "CDS_T_KOSYU"})
            m.lookup->refreshLookup(QString::fromLatin1(t));
        auto shiire = std::make_unique<TDM_db_shiire>(&m.conn());
        DM_db_shiire = shiire.get();
        Rights::setCommandLookup([this](const QString& name) { return name == u"A_DENPYO_ICHIRAN1" ? &purchaseRight : nullptr; });
        return shiire;
    }

    std::unique_ptr<TF_nyukin_sub> openNew(const QString& cust, const QDate& date = QDate(2024, 4, 15))
    {
        auto d = std::make_unique<TF_nyukin_sub>();
        d->KEY_ID = m.u().INSERT_T_N_MIDASHI();
        d->CUST_ID = cust;
        d->NyukinDate = date;
        d->P_KUBUN->setNew();
        return d;
    }
    std::unique_ptr<TF_nyukin_sub> openExisting(const QString& id)
    {
        auto d = std::make_unique<TF_nyukin_sub>();
        d->KEY_ID = id;
        d->P_KUBUN->setChange();
        return d;
    }
    static void showActive(QWidget* d)
    {
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
    }
    static void close(TF_nyukin_sub* d)
    {
        d->EDIT_FLG = false;
        testutil::closeModal(d);
        d->hide();
    }
    static int col(TMultiTitleRxDBGrid* g, const QString& field) { return g->logicalColumn(g->columnOfField(field)); }
    static void closeList()
    {
        gesture::settle();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            gesture::settle();
        }
    }
    static void typeCell(TMultiTitleRxDBGrid* grid, const QString& field, const QString& text, int row)
    {
        closeList();
        gesture::clickCell(grid, row, col(grid, field));
        closeList();
        gesture::type(text);
        gesture::press(Qt::Key_Return);
    }
    // The kind list of the current line's 入金区分 cell, opened by Alt+Down (the list a line without a
    // kind drops by itself closed first): the kind chosen by Enter, which leaves the cell.
    static void chooseKind(TF_nyukin_sub* d, const QString& kind)
    {
        closeList();
        gesture::press(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(d->RxDBGrid3->isEditing(), 1000);
        auto* box = qobject_cast<QComboBox*>(d->RxDBGrid3->indexWidget(d->RxDBGrid3->currentIndex()));
        QVERIFY(box);
        QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 1000);
        const int at = box->findText(kind);
        QVERIFY(at >= 0);
        box->view()->setCurrentIndex(box->model()->index(at, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
    }
    // A kind line typed at row: its kind from the list, a due date when given, its amount.
    static void kindLine(TF_nyukin_sub* d, int row, const QString& kind, const QString& amount, const QString& due = {})
    {
        TMultiTitleRxDBGrid* g = d->RxDBGrid3;
        closeList();
        if (g->model()->rowCount() == 0) {
            gesture::click(g->viewport());  // the empty grid offers its first line, on 入金区分
        } else {
            gesture::clickCell(g, row - 1, col(g, u"NYUKIN_KOMI"_s));
            gesture::press(Qt::Key_Down);
            gesture::clickCell(g, row, col(g, u"N_KUBUN"_s));
        }
        chooseKind(d, kind);
        if (!due.isEmpty())
            typeCell(g, u"TEGATA_KIJITSU"_s, due, row);
        typeCell(g, u"NYUKIN_KOMI"_s, amount, row);
    }
    static void projectTab()
    {
        closeList();
        gesture::press(Qt::Key_U, Qt::AltModifier);
        gesture::settle();
    }
    static void kindTab()
    {
        closeList();
        gesture::press(Qt::Key_S, Qt::AltModifier);
        gesture::settle();
    }
    // The allocation row of a contract (grid row).
    static int rowOf(TF_nyukin_sub* d, const QString& kId)
    {
        ClientDataSet& t = d->allocation();
        for (int r = 0; r < t.viewRowCount(); ++r)
            if (t.cellValue(r, t.fieldByName(u"K_ID"_s).index()).toString() == kId)
                return r;
        return -1;
    }
    // An amount typed into the kind's cell of a contract's row (the tax field with letter "T").
    void allot(TF_nyukin_sub* d, const QString& kId, const QString& kind, const QString& amount, const QString& letter = u"K"_s)
    {
        const int r = rowOf(d, kId);
        QVERIFY(r >= 0);
        typeCell(d->RxDBGrid2, letter + kind, amount, r);
    }
    static double tmpValue(TF_nyukin_sub* d, int row, const QString& field)
    {
        ClientDataSet& t = d->allocation();
        const QVariant v = t.cellValue(row, t.fieldByName(field).index());
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().orZero().toDouble();
        return v.toDouble();
    }
    static void shot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("VELNA_SHOT_DIR");
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(name));
    }
    int receiptRows(const QString& id, const char* table)
    {
        return m.scalar(u"SELECT COUNT(*) FROM %1 WHERE N_GROUP_ID = :G"_s.arg(QLatin1StringView(table)), {{u"G"_s, id}}).toInt();
    }
    // Open invoices of custRound: A1 220,000, B1 110,000 and a project D1 55,000 unreceived; C1 not yet
    // invoiced; E1 invoiced and received in full.
    void openContracts()
    {
        const fixture::SalesWorld& w = m.world;
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 1), 200000, 20000, w.projectA, w.contractA});
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 1), 100000, 10000, w.projectB, w.contractB});
        const QString d1 = fixture::addSalesProject(m.conn(), u"D1"_s, u"道玄坂店舗"_s, w.custRound);
        dContract = fixture::addContract(m.conn(), {d1, u"1"_s, u"内装"_s, QDate(2024, 1, 10), 50000, 5000, {}, w.contractKind});
        fixture::setContractRate(m.conn(), dContract, 10);
        dProject = d1;
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 1), 50000, 5000, d1, dContract});
        const QString e1 = fixture::addSalesProject(m.conn(), u"E1"_s, u"江戸川倉庫"_s, w.custRound);
        const QString eContract =
            fixture::addContract(m.conn(), {e1, u"1"_s, u"外構"_s, QDate(2024, 1, 10), 10000, 1000, {}, w.contractKind});
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 1), 10000, 1000, e1, eContract});
        fixture::addReceipt(m.conn(), w.custRound, QDate(2024, 3, 20), {{kCash, 11000}}, {{e1, eContract, kCash, 10000, 1000}});
        m.lookup->refreshLookup(u"CDS_T_KOJI"_s);
    }
    QString dContract, dProject;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
        ScreenContext::setFiscalStart([this] { return fiscal; });
    }
    void init()
    {
        QVERIFY(m.setUp());
        boxes = std::make_unique<Msg::Recorder>();
        settings.EnterKeyCopyFlg = false;
        fiscal = QDate(2024, 1, 1);
        Settings::open()->remove(u"Fnyukin_sub"_s);
    }
    void cleanup()
    {
        Rights::setCommandLookup({});
        boxes.reset();
        m.tearDown();
    }

    // A new receipt for a 切捨て customer with a preset date shows both and takes the customer's rule;
    // F12 then leaves no header row behind.
    void newReceiptPresetsAndCancel()
    {
        auto d = openNew(m.world.custTrunc, QDate(2024, 4, 15));
        const QString id = d->KEY_ID;
        showActive(d.get());
        QCOMPARE(d->DBE_CUST_ID->text(), u"C2"_s);
        QCOMPARE(d->DBE_CUST_NAME_S->text(), u"切捨て建設"_s);
        QCOMPARE(d->DBE_NYUKIN_DATE->text(), u"2024/04/15"_s);
        QCOMPARE(d->header().fieldByName(u"TAX_KUBUN"_s).asString(), u"切捨て"_s);
        QCOMPARE(d->DBE_N_GROUP_ID->text(), QString::number(id.toInt()));
        QCOMPARE(receiptRows(id, "T_N_MIDASHI"), 1);
        gesture::press(Qt::Key_F12);
        QVERIFY(!d->isVisible());
        QVERIFY(boxes->boxes().isEmpty());  // nothing typed: nothing asked
        QCOMPARE(receiptRows(id, "T_N_MIDASHI"), 0);
    }

    // A receipt dated before the fiscal start opens with Register disabled and closes without a question.
    void beforeFiscalStart()
    {
        const QString id = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2023, 12, 20), {{kCash, 1100}},
                                               {{m.world.projectA, m.world.contractA, kCash, 1000, 100}});
        auto d = openExisting(id);
        showActive(d.get());
        QVERIFY(!d->BB_COMMIT->isEnabled());
        QVERIFY(!d->A_COMMIT->isEnabled());
        d->close();
        gesture::settle();
        QVERIFY(!d->isVisible());
        QVERIFY(boxes->boxes().isEmpty());
        QCOMPARE(receiptRows(id, "T_NYUKIN_SYU"), 1);
    }

    // The kind lines' checks: no kind refuses the line; a note without due date warns and posts; an
    // electronic receivable without it stays in edit and keeps the kind page.
    void kindLineChecks()
    {
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        ClientDataSet& l = d->lines();
        gesture::click(d->RxDBGrid3->viewport());
        closeList();
        typeCell(d->RxDBGrid3, u"NYUKIN_KOMI"_s, u"1000"_s, 0);
        projectTab();
        QCOMPARE(d->PageControl1->currentIndex(), 0);
        QCOMPARE(boxes->last().text, u"入金区分を選択してください。"_s);
        QCOMPARE(l.state(), ClientDataSet::State::Insert);

        gesture::clickCell(d->RxDBGrid3, 0, col(d->RxDBGrid3, u"N_KUBUN"_s));
        chooseKind(d.get(), u"でんさい"_s);
        boxes->clear();
        projectTab();
        QCOMPARE(d->PageControl1->currentIndex(), 0);
        QCOMPARE(boxes->last().text, u"期日を入力してください。"_s);
        QCOMPARE(l.state(), ClientDataSet::State::Insert);

        gesture::clickCell(d->RxDBGrid3, 0, col(d->RxDBGrid3, u"N_KUBUN"_s));
        chooseKind(d.get(), u"手形"_s);
        boxes->answer(QMessageBox::No);  // no bulk read
        showActive(d.get());  // the offscreen platform gives the slip its activation back only when asked
        projectTab();
        QVERIFY2(d->PageControl1->currentIndex() == 1, qPrintable(boxes->texts().join(u" | "_s) + m.warnings.join(u" | "_s) + l.fieldByName(u"N_KUBUN_ID"_s).asString()));
        QCOMPARE(l.state(), ClientDataSet::State::Browse);
        QCOMPARE(m.warnings.value(0), u"期日を入力してください。\r\n※ 期日を入力しないと入金予定表に表示されません。"_s);
        close(d.get());
    }

    // F11's checks in their order, each with its message and page, and nothing written.
    void registrationChecks_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("line");
        QTest::addColumn<QString>("allocated");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::newRow("no customer") << false << true << QString() << u"顧客を選択してください。"_s << 0;
        QTest::newRow("no kind line") << true << false << QString() << u"「区分別内訳」を入力してください。"_s << 0;
        QTest::newRow("nothing allocated") << true << true << QString() << u"「工事別内訳」を入力してください。"_s << 1;
        QTest::newRow("one yen off")
            << true << true << u"999"_s
            << u"「区分別合計」と「工事別合計」に差異があります。\r\n合計額が等しくなるように各工事に入金額を振り分けてください。"_s << 1;
    }
    void registrationChecks()
    {
        QFETCH(bool, customer);
        QFETCH(bool, line);
        QFETCH(QString, allocated);
        auto d = openNew(customer ? m.world.custRound : QString());
        showActive(d.get());
        if (line)
            kindLine(d.get(), 0, u"現金"_s, u"1000"_s);
        if (!allocated.isEmpty()) {
            m.u().N_TMP_ADD_CONTRACT(m.world.projectA, m.world.contractA);
            boxes->answer(QMessageBox::No);
            projectTab();
            allot(d.get(), m.world.contractA, kCash, allocated);
        }
        boxes->clear();
        showActive(d.get());
        gesture::press(Qt::Key_F11);
        QVERIFY(d->isVisible());
        QVERIFY(!d->COMMIT_FLG);
        // The check's message first; a page shown after it may ask its own question.
        QTEST(boxes->boxes().value(0).text, "message");
        QTEST(d->PageControl1->currentIndex(), "page");
        QCOMPARE(receiptRows(d->KEY_ID, "T_NYUKIN_SYU"), 0);
        close(d.get());
    }

    // Cash and a note over three projects: saved in one go, six allocation rows, and reopening shows
    // the same rows, amounts and taxes.
    void balancedSaveAndReopen()
    {
        openContracts();
        auto d = openNew(m.world.custRound, QDate(2024, 4, 10));
        const QString id = d->KEY_ID;
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"33000"_s);
        kindLine(d.get(), 1, u"手形"_s, u"66000"_s, u"2024/07/31"_s);
        boxes->answer(QMessageBox::Yes);  // bulk read
        projectTab();
        QCOMPARE(d->allocation().recordCount(), 6);
        for (const QString& k : {m.world.contractA, m.world.contractB, dContract}) {
            allot(d.get(), k, kCash, u"11000"_s);
            allot(d.get(), k, kNote, u"22000"_s);
        }
        showActive(d.get());
        gesture::press(Qt::Key_F11);
        QVERIFY2(d->COMMIT_FLG, qPrintable(boxes->texts().join(u" | "_s)));
        QCOMPARE(receiptRows(id, "T_NYUKIN"), 6);
        QCOMPARE(receiptRows(id, "T_NYUKIN_SYU"), 2);
        QCOMPARE(m.scalar(u"SELECT NYUKIN_KOMI FROM T_N_MIDASHI WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toDouble(), 99000.0);
        QCOMPARE(m.scalar(u"SELECT SUM(TAX) FROM T_NYUKIN WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toDouble(), 9000.0);
        d.reset();

        auto again = openExisting(id);
        showActive(again.get());
        QCOMPARE(again->lines().recordCount(), 2);
        shot(again.get(), u"i55-kind-tab.png"_s);
        boxes->clear();
        projectTab();
        shot(again.get(), u"i55-project-tab.png"_s);
        QVERIFY(boxes->boxes().isEmpty());  // an existing receipt is not offered the bulk read
        QCOMPARE(again->allocation().recordCount(), 6);
        QCOMPARE(again->kindColumns(), (QStringList{kCash, kNote}));
        const int b = rowOf(again.get(), m.world.contractB);
        QCOMPARE(tmpValue(again.get(), b, u"K"_s + kCash), 11000.0);
        QCOMPARE(tmpValue(again.get(), b, u"T"_s + kNote), 2000.0);
        QCOMPARE(tmpValue(again.get(), b, u"ZANDAKA"_s), 110000.0 - 33000.0);
        QTest::mouseClick(again->CB_TAX, Qt::LeftButton, {}, QPoint(6, again->CB_TAX->height() / 2));
        shot(again.get(), u"i55-project-tab-tax.png"_s);
        close(again.get());
    }

    // Another user saved the receipt while it was open here (issue 84: the later save wrote its stale
    // kind lines and allocation over it): Register says the conflict as every save does, writes
    // nothing and keeps the slip open with what was typed.
    void registerOverAnotherUsersSaveIsRefused_data()
    {
        QTest::addColumn<QString>("field");  // what is typed into the kind line here
        QTest::addColumn<QString>("text");
        QTest::newRow("remark") << u"BIKOU2"_s << u"FEE 2024-04"_s;
        QTest::newRow("amount, allotted too") << u"NYUKIN_KOMI"_s << u"22000"_s;
    }
    void registerOverAnotherUsersSaveIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        openContracts();
        const QString id = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 4, 10), {{kCash, 11000}},
                                               {{m.world.projectA, m.world.contractA, kCash, 10000, 1000}});
        auto d = openExisting(id);
        showActive(d.get());
        // Typed, and the cell left by a click on another (Enter on the last column would start a line).
        closeList();
        gesture::clickCell(d->RxDBGrid3, 0, col(d->RxDBGrid3, field));
        closeList();
        gesture::type(text);
        gesture::clickCell(d->RxDBGrid3, 0, col(d->RxDBGrid3, field == u"BIKOU2" ? u"NYUKIN_KOMI"_s : u"BIKOU2"_s));
        if (field == u"NYUKIN_KOMI") {
            projectTab();
            allot(d.get(), m.world.contractA, kCash, text);
            kindTab();
        }
        {
            // The other user's save: the remark of the kind line.
            auto other = m.db->connect();
            auto tx = other->startTransaction(9);
            sql::Query q(*other, u"UPDATE T_NYUKIN_SYU SET BIKOU2 = '先方負担' WHERE N_GROUP_ID = :G"_s);
            q.setParam(u"G"_s, id);
            q.exec(tx.get());
            tx->commit();
        }
        boxes->clear();
        closeList();
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList{Screen::conflictText()});
        QVERIFY(d->isVisible());
        QVERIFY(!d->COMMIT_FLG);
        QCOMPARE(d->lines().cellValue(0, d->lines().fieldByName(field).index()).toString(), text);
        QCOMPARE(m.scalar(u"SELECT BIKOU2 FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toString(), u"先方負担"_s);
        QCOMPARE(m.scalar(u"SELECT NYUKIN_KOMI FROM T_N_MIDASHI WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toDouble(), 11000.0);
        QCOMPARE(m.scalar(u"SELECT SUM(NYUKIN_KOMI) FROM T_NYUKIN WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toDouble(), 11000.0);
        close(d.get());
    }

    // The first showing of the project page of a new receipt offers the bulk read: three contracts with
    // unreceived invoices come in, the uninvoiced and the settled ones do not; a contract picked from
    // the balance list that is listed already is only moved to; a note line added later gets its column
    // when the page is shown again.
    void bulkReadAndPick()
    {
        registerContractScreens(PickerRegistry::instance());
        openContracts();
        auto d = openNew(m.world.custRound, QDate(2024, 4, 10));
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"1000"_s);
        boxes->answer(QMessageBox::Yes);
        projectTab();
        QCOMPARE(boxes->last().text, u"未入金残高のある工事を一括で読み込みますか？"_s);
        ClientDataSet& t = d->allocation();
        QCOMPARE(t.recordCount(), 6);
        QCOMPARE(t.cellValue(0, t.fieldByName(u"KOJI_CD"_s).index()).toString(), u"A1"_s);
        QCOMPARE(t.cellValue(2, t.fieldByName(u"KOJI_CD"_s).index()).toString(), u"D1"_s);
        QCOMPARE(tmpValue(d.get(), 1, u"MINYU"_s), 110000.0);
        QCOMPARE(d->kindColumns(), QStringList{kCash});

        gesture::clickCell(d->RxDBGrid2, 0, 0);
        testutil::whenModal<TF_minyukin_list>([&](TF_minyukin_list* list) {
            ClientDataSet& rows = list->list();
            QVERIFY(rows.locate(u"K_ID"_s, {m.world.contractB}));
            QTest::keyClick(list->RxDBGrid1, Qt::Key_Return);
        });
        d->A_ZANDAKA_LIST->trigger();
        QCOMPARE(t.recordCount(), 6);
        QCOMPARE(t.fieldByName(u"K_ID"_s).asString(), m.world.contractB);

        showActive(d.get());
        kindTab();
        kindLine(d.get(), 1, u"手形"_s, u"500"_s, u"2024/07/31"_s);
        boxes->clear();
        projectTab();
        QVERIFY(boxes->boxes().isEmpty());  // rows are there: no second offer
        QCOMPARE(d->kindColumns(), (QStringList{kCash, kNote}));
        close(d.get());
    }

    // Without a customer the project page offers no bulk read; 工事 on a total row does nothing.
    void noCustomerNoBulkRead()
    {
        auto d = openNew(QString());
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"1000"_s);
        boxes->clear();
        projectTab();
        QVERIFY(boxes->boxes().isEmpty());
        QCOMPARE(d->allocation().recordCount(), 3);
        int opened = 0;
        ScreenContext::setProjectEdit([&](QWidget*, const ScreenContext::ProjectEditRequest&) {
            ++opened;
            return false;
        });
        gesture::clickCell(d->RxDBGrid2, 0, 0);
        d->A_KOJI_LOAD->trigger();
        QCOMPARE(opened, 0);
        ScreenContext::setProjectEdit({});
        close(d.get());
    }

    // Tax mode: typing a tax of 900 where 10,000 is allocated changes the amount without tax, not the
    // amount with tax; unchecking shows the amounts with tax again.
    void taxMode()
    {
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"10000"_s);
        m.u().N_TMP_ADD_CONTRACT(m.world.projectA, m.world.contractA);
        boxes->answer(QMessageBox::No);
        projectTab();
        allot(d.get(), m.world.contractA, kCash, u"10000"_s);
        QCOMPARE(tmpValue(d.get(), 0, u"T"_s + kCash), 909.0);
        QTest::mouseClick(d->CB_TAX, Qt::LeftButton, {}, QPoint(6, d->CB_TAX->height() / 2));
        QVERIFY(d->CB_TAX->isChecked());
        QCOMPARE(d->RxDBGrid2->column(0).fieldName, u"T"_s + kCash);
        allot(d.get(), m.world.contractA, kCash, u"900"_s, u"T"_s);
        QCOMPARE(tmpValue(d.get(), 0, u"T"_s + kCash), 900.0);
        QCOMPARE(tmpValue(d.get(), 0, u"N"_s + kCash), 9100.0);
        QCOMPARE(tmpValue(d.get(), 0, u"K"_s + kCash), 10000.0);
        QCOMPARE(tmpValue(d.get(), 0, u"T_KEI"_s), 900.0);
        GridCellStyle st;
        d->RxDBGrid2->styleCell(0, d->RxDBGrid2->column(0), st);
        QCOMPARE(st.content.value_or(QString()), u"10,000"_s);
        QCOMPARE(st.secondLine, u"900"_s);
        QTest::mouseClick(d->CB_TAX, Qt::LeftButton, {}, QPoint(6, d->CB_TAX->height() / 2));
        QVERIFY(!d->CB_TAX->isChecked());
        QCOMPARE(d->RxDBGrid2->column(0).fieldName, u"K"_s + kCash);
        close(d.get());
    }

    // The kind lines' cells as their grid draws them: the cell being entered on the enter colour, the
    // others on the window colour; amounts from the right, red below zero.
    void kindLineCellsAsDrawn_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("look");
        QTest::newRow("kind") << 0 << u"N_KUBUN"_s << u"window: 「現金」 centred window text"_s;
        QTest::newRow("amount") << 0 << u"NYUKIN_KOMI"_s << u"window: 「11,000」 right window text"_s;
        QTest::newRow("amount below zero") << 1 << u"NYUKIN_KOMI"_s << u"window: 「-500」 right red"_s;
        QTest::newRow("cell entered") << 1 << u"BIKOU2"_s << u"EnterColor: no text"_s;
    }
    void kindLineCellsAsDrawn()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, look);
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"11000"_s);
        kindLine(d.get(), 1, u"値引"_s, u"-500"_s);
        TMultiTitleRxDBGrid* g = d->RxDBGrid3;
        QCOMPARE(probe::ScreenProbe::cellLook(g, row, col(g, field)), look);
        close(d.get());
    }

    // The project page's cells as its two grids draw them: a project's code over its name in blue, a
    // contract's code over its name, the totals' marks centred over their captions, the kind in blue,
    // amounts from the right and red below zero, the fixed columns on the grid colour, the kind columns
    // white on a project and on the grid colour on a total, the cell being entered on the enter colour;
    // with the tax edited, a kind cell shows its amount in blue over its tax.
    void projectPageCellsAsDrawn_data()
    {
        QTest::addColumn<bool>("tax");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("line");  // a contract's code, a total's mark, or "current"
        QTest::addColumn<QString>("look");
        const QString cash = u"K"_s + kCash, cashTax = u"T"_s + kCash;
        QTest::newRow("project") << false << 1 << u"KOJI_ID"_s << u"A"_s << u"GridColor: 「A1」 left window text / 「青山ビル新築」 left blue"_s;
        QTest::newRow("project on a total") << false << 1 << u"KOJI_ID"_s << u"①"_s << u"GridColor: no text"_s;
        QTest::newRow("contract") << false << 1 << u"K_ID"_s << u"A"_s << u"GridColor: 「1」 left window text / 「本工事」 left blue"_s;
        QTest::newRow("total by project") << false << 1 << u"K_ID"_s << u"①"_s << u"GridColor: 「①」 centred window text / 「工事別合計」 centred blue"_s;
        QTest::newRow("total by kind") << false << 1 << u"K_ID"_s << u"②"_s << u"GridColor: 「②」 centred window text / 「区分別合計」 centred blue"_s;
        QTest::newRow("difference") << false << 1 << u"K_ID"_s << u"①－②"_s << u"GridColor: 「①－②」 centred window text / 「差異」 centred blue"_s;
        QTest::newRow("contract kind") << false << 1 << u"K_KUBUN"_s << u"A"_s << u"GridColor: 「本体工事」 centred blue"_s;
        QTest::newRow("uncollected") << false << 1 << u"MINYU"_s << u"A"_s << u"GridColor: 「220,000」 right window text"_s;
        QTest::newRow("kind amount") << false << 2 << cash << u"A"_s << u"window: 「5,500」 right window text"_s;
        QTest::newRow("kind amount left empty") << false << 2 << cash << u"D"_s << u"window: no text"_s;
        QTest::newRow("kind total") << false << 2 << cash << u"①"_s << u"GridColor: 「5,500」 right window text"_s;
        QTest::newRow("kind difference below zero") << false << 2 << cash << u"①－②"_s << u"GridColor: 「-5,500」 right red"_s;
        QTest::newRow("receipt total") << false << 2 << u"K_KEI"_s << u"A"_s << u"GridColor: 「5,500」 right window text"_s;
        QTest::newRow("balance") << false << 2 << u"ZANDAKA"_s << u"A"_s << u"GridColor: 「214,500」 right window text"_s;
        QTest::newRow("cell entered") << false << 2 << cash << u"current"_s << u"EnterColor: no text"_s;
        QTest::newRow("tax: kind amount over its tax") << true << 2 << cashTax << u"A"_s << u"window: 「5,500」 right blue / 「500」 right window text"_s;
        QTest::newRow("tax: receipt total over its tax") << true << 2 << u"K_KEI"_s << u"A"_s << u"GridColor: 「5,500」 right blue / 「500」 right window text"_s;
        QTest::newRow("tax: uncollected") << true << 1 << u"MINYU"_s << u"A"_s << u"GridColor: 「220,000」 right blue"_s;
        QTest::newRow("tax: kind total") << true << 2 << cashTax << u"①"_s << u"GridColor: 「5,500」 right blue"_s;
    }
    void projectPageCellsAsDrawn()
    {
        QFETCH(bool, tax);
        QFETCH(int, grid);
        QFETCH(QString, field);
        QFETCH(QString, line);
        QFETCH(QString, look);
        openContracts();
        auto d = openNew(m.world.custRound, QDate(2024, 4, 10));
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"11000"_s);
        boxes->answer(QMessageBox::Yes);  // bulk read
        projectTab();
        allot(d.get(), m.world.contractA, kCash, u"5500"_s);
        if (tax)
            QTest::mouseClick(d->CB_TAX, Qt::LeftButton, {}, QPoint(6, d->CB_TAX->height() / 2));
        TMultiTitleRxDBGrid* g = grid == 1 ? d->RxDBGrid1 : d->RxDBGrid2;
        const int totals = d->allocation().viewRowCount() - 3;
        const QMap<QString, int> rows{{u"A"_s, rowOf(d.get(), m.world.contractA)},
                                      {u"D"_s, rowOf(d.get(), dContract)},
                                      {u"①"_s, totals},
                                      {u"②"_s, totals + 1},
                                      {u"①－②"_s, totals + 2}};
        int row = rows.value(line, -1);
        int column = col(g, field);
        if (line == u"current") {
            gesture::clickCell(g, rows.value(u"D"_s), column);
            row = g->currentIndex().row();
            column = g->currentIndex().column();
        }
        QVERIFY(row >= 0 && column >= 0);
        QCOMPARE(probe::ScreenProbe::cellLook(g, row, column), look);
        close(d.get());
    }

    // Keys typed on a total row of the project page are dropped.
    void totalRowTakesNoTyping()
    {
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"1000"_s);
        boxes->answer(QMessageBox::No);
        projectTab();
        ClientDataSet& t = d->allocation();
        gesture::clickCell(d->RxDBGrid2, 0, 0);  // 工事別合計
        gesture::type(u"5"_s);
        QVERIFY(!d->RxDBGrid2->isEditing());
        QCOMPARE(tmpValue(d.get(), 0, u"K"_s + kCash), 0.0);
        QCOMPARE(t.state(), ClientDataSet::State::Browse);
        close(d.get());
    }

    // With EnterKeyCopyFlg, Enter in the empty amount cell of a new line copies the line above.
    void enterCopiesLineAbove()
    {
        settings.EnterKeyCopyFlg = true;
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"4321"_s);
        closeList();
        gesture::clickCell(d->RxDBGrid3, 0, col(d->RxDBGrid3, u"NYUKIN_KOMI"_s));
        gesture::press(Qt::Key_Down);
        gesture::clickCell(d->RxDBGrid3, 1, col(d->RxDBGrid3, u"N_KUBUN"_s));
        chooseKind(d.get(), u"手形"_s);
        gesture::clickCell(d->RxDBGrid3, 1, col(d->RxDBGrid3, u"NYUKIN_KOMI"_s));
        gesture::press(Qt::Key_F2);  // the cell's editor, empty
        gesture::press(Qt::Key_Return);
        QCOMPARE(d->lines().fieldByName(u"NYUKIN_KOMI"_s).asDouble(), 4321.0);
        close(d.get());
    }

    // Regression (issue 94): a changed amount of a reopened receipt left 合計 on the old figure until
    // the next post.
    void footerFollowsAChangedLine()
    {
        const QString id = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 4, 10), {{kCash, 1500000}, {kCash, 200}},
                                               {{m.world.projectA, m.world.contractA, kCash, 1500200}});
        auto d = openExisting(id);
        showActive(d.get());
        auto total = [&] { return d->P_BOTTOM->findChild<QLineEdit*>(u"SUM_NYUKIN_KOMI"_s)->text(); };
        QCOMPARE(total(), u"1,500,200"_s);
        typeCell(d->RxDBGrid3, u"NYUKIN_KOMI"_s, u"1600000"_s, 0);
        gesture::press(Qt::Key_Down);  // the line is posted as the cursor leaves it
        QCOMPARE(d->lines().state(), ClientDataSet::State::Browse);
        QCOMPARE(d->lines().currentRow(), 1);
        QCOMPARE(total(), u"1,600,200"_s);
        close(d.get());
    }

    // Regression (issue 94): the kind cell took names only, so a code typed there showed 現金 and the
    // keys after it went into the next column. A kind is taken by its code or its name, typed while
    // the list the new line's kind drops is open; Enter then goes on to the very next cell, 記録番号,
    // whatever the kind (the Part's Enter; issue 94 had other kinds pass 記録番号 and 期日).
    void kindByCodeAndItsPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("path");  // the cells Enter reaches from the kind to the amount
        const QStringList instrument{u"TEGATA_NO"_s, u"TEGATA_KIJITSU"_s, u"NYUKIN_KOMI"_s};
        QTest::newRow("note by its code") << u"050"_s << u"手形"_s << instrument;
        QTest::newRow("transfer by its code") << u"020"_s << u"振込"_s << instrument;
        QTest::newRow("transfer by its name") << u"振込"_s << u"振込"_s << instrument;
        QTest::newRow("electronic receivable") << u"でんさい"_s << u"でんさい"_s << instrument;
    }
    void kindByCodeAndItsPath()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, path);
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        TMultiTitleRxDBGrid* g = d->RxDBGrid3;
        gesture::click(g->viewport());  // the first line, on 入金区分, its list dropped
        gesture::settle(20);
        QVERIFY(QApplication::activePopupWidget());
        gesture::type(typed);
        QVERIFY(!QApplication::activePopupWidget());
        QStringList reached;
        for (int i = 0; i < 4 && !reached.contains(u"NYUKIN_KOMI"_s); ++i) {
            gesture::press(Qt::Key_Return);
            reached << g->fieldNameOfLogical(gesture::currentCell(g).second);
            if (reached.last() == u"TEGATA_KIJITSU")
                gesture::type(u"2024/07/31"_s);
        }
        QCOMPARE(reached, path);
        QTEST(d->lines().fieldByName(u"N_KUBUN"_s).asString(), "kind");
        gesture::enter(u"3000"_s);
        QCOMPARE(d->lines().fieldByName(u"NYUKIN_KOMI"_s).asDouble(), 3000.0);
        QVERIFY(boxes->texts().isEmpty());
        close(d.get());
    }

    // Regression (issue 94): a due date that is no date was said twice, in two stacked boxes. It is said
    // once, however the cell is left (Enter, Tab, a click on another cell), and the line keeps no date.
    void badDueDateSaidOnce_data()
    {
        QTest::addColumn<Qt::Key>("key");  // Qt::Key_unknown: a click on the remark
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("Tab") << Qt::Key_Tab;
        QTest::newRow("click") << Qt::Key_unknown;
    }
    void badDueDateSaidOnce()
    {
        QFETCH(Qt::Key, key);
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        TMultiTitleRxDBGrid* g = d->RxDBGrid3;
        gesture::click(g->viewport());
        closeList();
        gesture::clickCell(g, 0, col(g, u"TEGATA_KIJITSU"_s));
        boxes->clear();
        gesture::type(u"2024/13/45"_s);
        if (key == Qt::Key_unknown)
            gesture::clickCell(g, 0, col(g, u"BIKOU2"_s));
        else
            gesture::press(key);
        gesture::settle(20);
        QCOMPARE(boxes->texts().size(), 1);
        QVERIFY(d->lines().fieldByName(u"TEGATA_KIJITSU"_s).isNull());
        close(d.get());
    }

    // F4 on the kind lines runs only on 期日, where it opens the calendar; on 入金区分 the kinds' own
    // list does not open. The kind is chosen from the column's drop-down and the amount typed after it
    // is the line's. (F4 on 入金区分 opened 入金区分リスト; after 振込 was picked there the keys stayed
    // in the kind cell, the amount typed next reopened the list searching 「振込1296000」, and Esc then
    // emptied the kind.)
    void kindColumnF4OpensNoList()
    {
        registerContractScreens(PickerRegistry::instance());
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        TMultiTitleRxDBGrid* g = d->RxDBGrid3;
        gesture::click(g->viewport());  // the first line, on 入金区分
        closeList();
        // Each opening of the kinds' list, by the search it opens on; the note kind (050) chosen there.
        QStringList listed;
        testutil::whenModal<TF_nyukin_kubun_list>([&](TF_nyukin_kubun_list* p) {
            listed << p->findChild<QLineEdit*>(u"E_ID"_s)->text();
            QAbstractItemModel* rows = p->RxDBGrid1->model();
            for (int r = 0; r < rows->rowCount(); ++r)
                if (rows->index(r, 0).data().toString() == u"050")
                    gesture::clickCell(p->RxDBGrid1, r, 0);
            gesture::press(Qt::Key_Return);
        });
        gesture::press(Qt::Key_F4);
        gesture::settle(50);
        QCOMPARE(listed, QStringList());
        chooseKind(d.get(), u"振込"_s);
        QCOMPARE(g->fieldNameOfLogical(gesture::currentCell(g).second), u"TEGATA_NO"_s);
        typeCell(g, u"NYUKIN_KOMI"_s, u"1296000"_s, 0);
        QCOMPARE(listed, QStringList());
        QCOMPARE(d->lines().fieldByName(u"N_KUBUN"_s).asString(), u"振込"_s);
        QCOMPARE(d->lines().fieldByName(u"NYUKIN_KOMI"_s).asDouble(), 1296000.0);
        // The kinds' own list is reached from the kind by a code typed over it that names no kind by
        // itself; the kind chosen there is the line's, and the keys go on from 記録番号.
        closeList();
        gesture::clickCell(g, 0, col(g, u"N_KUBUN"_s));
        closeList();
        gesture::type(u"0"_s);
        gesture::press(Qt::Key_Return);
        QTRY_COMPARE(listed, QStringList{u"0"_s});
        QTRY_COMPARE(d->lines().fieldByName(u"N_KUBUN"_s).asString(), u"手形"_s);
        QTRY_COMPARE(g->fieldNameOfLogical(gesture::currentCell(g).second), u"TEGATA_NO"_s);
        QCOMPARE(d->lines().fieldByName(u"NYUKIN_KOMI"_s).asDouble(), 1296000.0);
        // On 期日 F4 is the calendar: the day chosen there is the line's.
        bool calendar = false;
        testutil::whenModal<TF_calendar>([&](TF_calendar* c) {
            calendar = true;
            gesture::press(Qt::Key_Return);
            if (c->isVisible())
                testutil::closeModal(c);
        });
        closeList();
        gesture::clickCell(g, 0, col(g, u"TEGATA_KIJITSU"_s));
        gesture::press(Qt::Key_F4);
        QTRY_VERIFY(calendar);
        QTRY_VERIFY(!d->lines().fieldByName(u"TEGATA_KIJITSU"_s).isNull());
        QCOMPARE(listed, QStringList{u"0"_s});
        QVERIFY(boxes->texts().isEmpty());
        close(d.get());
    }

    // 工事読込 lists the customer's contracts with the common ones, starting on the projects in progress
    // with the progress filter shown; the contract chosen joins the allocation.
    void contractListStartsInProgress()
    {
        registerContractScreens(PickerRegistry::instance());
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        projectTab();
        QString progress, cust;
        bool filterShown = false, common = false;
        testutil::whenModal<TF_ukeoi_list>([&](TF_ukeoi_list* list) {
            progress = list->CB_KANSEI->currentText();
            filterShown = list->P_KANSEI->isVisible();
            cust = list->CUST_ID;
            common = list->KYOTSU_FLG;
            ClientDataSet& rows = list->list();
            QVERIFY(rows.locate(u"K_ID"_s, {m.world.contractA}));
            gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
        });
        gesture::press(Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(rowOf(d.get(), m.world.contractA) >= 0);
        QCOMPARE(progress, u"未成"_s);
        QVERIFY(filterShown);
        QCOMPARE(cust, m.world.custRound);
        QVERIFY(common);
        close(d.get());
    }

    // F3 on a note line while notes are allocated is refused with the kind's name; once cleared, it asks.
    void deleteGuard()
    {
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        kindLine(d.get(), 0, u"手形"_s, u"3000"_s, u"2024/07/31"_s);
        m.u().N_TMP_ADD_CONTRACT(m.world.projectA, m.world.contractA);
        boxes->answer(QMessageBox::No);
        projectTab();
        allot(d.get(), m.world.contractA, kNote, u"3000"_s);
        kindTab();
        gesture::clickCell(d->RxDBGrid3, 0, col(d->RxDBGrid3, u"NYUKIN_KOMI"_s));
        boxes->clear();
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->last().text, u"削除する前に工事別内訳の手形の金額をクリアしてください。"_s);
        QCOMPARE(d->lines().recordCount(), 1);
        projectTab();
        allot(d.get(), m.world.contractA, kNote, u"0"_s);
        kindTab();
        gesture::clickCell(d->RxDBGrid3, 0, col(d->RxDBGrid3, u"NYUKIN_KOMI"_s));
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->last().text, u"選択している入金を削除してよろしいですか？"_s);
        QCOMPARE(d->lines().recordCount(), 0);
        close(d.get());
    }

    // 同時仕入 needs the purchase right.
    void purchaseSlipNeedsRight()
    {
        QAction denpyo;
        denpyo.setEnabled(false);
        Rights::setCommandLookup([&](const QString& name) { return name == u"A_DENPYO_ICHIRAN1" ? &denpyo : nullptr; });
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        d->A_DENPYO->trigger();
        QCOMPARE(boxes->last().text, Rights::kNoRight);
        QVERIFY(d->header().fieldByName(u"DENPYO_GROUP_ID"_s).isNull());
        close(d.get());
    }

    // 同時仕入 opens the purchase slip under the hourglass of its opening: the hourglass is lifted while
    // the slip is in front and gone once it closed (it stayed over the slip the user worked in).
    void purchaseSlipWithoutTheHourglass()
    {
        const auto shiire = purchaseModule();
        auto d = openNew(m.world.custRound);
        showActive(d.get());
        bool shown = false;
        bool hourglass = true;
        testutil::whenModal<TF_denpyo_sub>([&](TF_denpyo_sub*) {
            shown = true;
            hourglass = QApplication::overrideCursor() != nullptr;
            gesture::press(Qt::Key_F12);
        });
        gesture::press(Qt::Key_D, Qt::AltModifier);
        QVERIFY(shown);
        QVERIFY2(!hourglass, "the hourglass stayed over the purchase slip");
        QVERIFY(!QApplication::overrideCursor());
        DM_db_shiire = nullptr;
        close(d.get());
    }

    // With the right, 同時仕入 opens a new purchase slip for the receipt's month; the slip saved there
    // is linked to the receipt and marked 【同時仕入】, and registering stores the link.
    void purchaseSlipWithReceipt()
    {
        const auto shiire = purchaseModule();
        auto d = openNew(m.world.custRound, QDate(2024, 4, 15));
        const QString id = d->KEY_ID;
        showActive(d.get());
        kindLine(d.get(), 0, u"現金"_s, u"1100"_s);
        QPair<int, int> month;
        testutil::whenModal<TF_denpyo_sub>([&](TF_denpyo_sub* p) {
            month = {p->defYear(), p->defMonth()};
            QVERIFY(p->P_KUBUN->isNew());
            gesture::settle(10);
            gesture::enter(u"V1"_s);
            gesture::pressTimes(Qt::Key_Return, 2);  // year, month
            gesture::enter(u"2024/04/10"_s);
            gesture::enter(u"M1"_s);
            gesture::pressTimes(Qt::Key_Return, 2);  // the empty remark: its editor, then on
            gesture::enter(u"3"_s);
            gesture::enter(u"120"_s);
            gesture::enter(u"K1"_s);
            gesture::press(Qt::Key_F11);
            QVERIFY2(p->COMMIT_FLG, qPrintable(boxes->texts().join(u" | "_s)));
        });
        d->A_DENPYO->trigger();
        QCOMPARE(month, qMakePair(2024, 4));
        const QString group = shiire->DENPYO_GROUP_ID();
        QVERIFY(!group.isEmpty());
        QCOMPARE(d->header().fieldByName(u"DENPYO_GROUP_ID"_s).asString(), group);
        QVERIFY(d->L_KESSAI->isVisible());
        QCOMPARE(d->L_KESSAI->text(), u"【同時仕入】"_s);
        m.u().N_TMP_ADD_CONTRACT(m.world.projectA, m.world.contractA);
        showActive(d.get());
        projectTab();
        allot(d.get(), m.world.contractA, kCash, u"1100"_s);
        showActive(d.get());
        gesture::press(Qt::Key_F11);
        QVERIFY2(d->COMMIT_FLG, qPrintable(boxes->texts().join(u" | "_s)));
        QCOMPARE(m.scalar(u"SELECT DENPYO_GROUP_ID FROM T_N_MIDASHI WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toString(), group);
        DM_db_shiire = nullptr;
    }
};

VELNA_TEST_MAIN(tst_NyukinSub)
#include "tst_nyukinsub.moc"
