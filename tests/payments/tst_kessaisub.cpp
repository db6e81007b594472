// The payment slip and its pickers on a real database, driven by keys: the header's figures and the
// vendor's payment date 200 ms after the show, the discount tax by the vendor on the slip, the checks
// of F11 in their order, tab changes with an unfinished line, F8 on the first line, the received-note
// picker (payment date, search, an empty list, receipt slips from F1), the cancelled new slip, a slip
// before the fiscal start and the input-method settings.
#include "../purchases/PurchaseModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <SalesFixture.h>
#include <controls/MessageBox.h>
#include <controls/MonthSpins.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/ReceiptSlip.h>
#include <payments/Fkessai_sub.h>
#include <controls/ImeColumnsDialog.h>
#include <payments/Fukete_list.h>
#include <payments/PaymentScreens.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_KessaiSub : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    PurchaseModules m;
    std::unique_ptr<Msg::Recorder> boxes;
    QString hojo;  // a discount sub-account of materials

    sql::Connection& db() { return m.dm->SQLC_DB; }

    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(db(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    void exec(const QString& text, const QVariantMap& params = {})
    {
        auto tx = db().startTransaction(1);
        sql::Query q(db(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }
    QString addVendor(const fixture::VendorRow& row)
    {
        const QString id = fixture::addVendor(db(), row);
        m.lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
        return id;
    }

    // A new slip on a freshly reserved number, with its presets.
    std::unique_ptr<TF_kessai_sub> openNew(const QString& vendor = {}, int year = 2024, int month = 4,
                                           const QDate& paid = QDate(2024, 4, 30))
    {
        auto d = std::make_unique<TF_kessai_sub>();
        d->SetKEY_ID(m.shiire->INSERT_T_KES_MIDASHI());
        d->SetKEY_2(vendor);
        d->SetDENPYO_Y(year);
        d->SetDENPYO_M(month);
        d->SetKESSAI_DATE(paid);
        d->P_KUBUN->setNew();
        return d;
    }
    std::unique_ptr<TF_kessai_sub> openExisting(const QString& id)
    {
        auto d = std::make_unique<TF_kessai_sub>();
        d->SetKEY_ID(id);
        d->P_KUBUN->setChange();
        return d;
    }
    static void showActive(QWidget* d)
    {
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
    }
    static void close(TF_kessai_sub* d)
    {
        d->EDIT_FLG = false;
        testutil::closeModal(d);
        d->hide();
    }
    // A cell of a grid entered by a click, typed into (the first key opens its editor) and left by Enter.
    static void typeCell(TMultiTitleRxDBGrid* grid, const QString& field, const QString& text, int row = 0)
    {
        if (grid->model()->rowCount() == 0)
            gesture::click(grid->viewport());  // an empty grid offers its first line
        closeList();
        gesture::clickCell(grid, row, grid->logicalColumn(grid->columnOfField(field)));
        gesture::type(text);
        gesture::press(Qt::Key_Return);
    }
    // Closes a drop-down list that is open (the kind list a new payment line opens) as Esc does.
    static void closeList()
    {
        gesture::settle();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            gesture::settle();
        }
    }
    // A picture of the window for the eye, when VELNA_SHOT_DIR names a folder.
    static void shot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("VELNA_SHOT_DIR");
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(name));
    }
    static void discountTab(TF_kessai_sub*)
    {
        gesture::press(Qt::Key_K, Qt::AltModifier);
        gesture::settle();
    }
    QString discountedSlip(double payment, double discount, const QString& kind = u"0000000008"_s)
    {
        fixture::PaymentRow p{.gyosyaId = m.world.vendorRound, .kessaiDate = QDate(2024, 5, 10), .year = 2024, .month = 4,
                              .taxKubun = u"四捨五入"_s};
        if (payment != 0)
            p.lines << fixture::PaymentLineRow{.kubunId = kind, .komi = payment};
        if (discount != 0)
            p.discounts << fixture::PaymentDiscountRow{.hojoKamokuId = hojo, .kamokuId = u"410"_s, .kojiId = m.world.project,
                                                       .komi = discount, .tax = 0};
        return fixture::addPayment(db(), p);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
        ScreenContext::setFiscalStart([] { return DM_db_shiire ? DM_db_shiire->KISYU() : QDate(); });
    }
    void init()
    {
        QVERIFY(m.setUp());
        hojo = fixture::addSubAccount(db(), u"410"_s, u"91"_s, u"材料値引"_s);
        m.lookup->refreshLookup(u"CDS_T_HOJO_KAMOKU"_s);
        boxes = std::make_unique<Msg::Recorder>();
        settings.EnterKeyCopyFlg = false;
        Settings::open()->remove(u"Fkessai_sub"_s);
    }
    void cleanup()
    {
        Rights::setCommandLookup({});
        boxes.reset();
        m.tearDown();
    }

    // Without a vendor the payment date becomes today 200 ms after the show and discounts round half
    // up; a preset vendor (翌月, closing on the 20th, paying on the 10th) replaces the caller's date by
    // its payment day for the purchase month.
    void paymentDate()
    {
        {
            auto d = openNew({}, 2024, 4, QDate(2024, 4, 30));
            showActive(d.get());
            QVERIFY(d->header().fieldByName(u"TAX_KUBUN"_s).isNull());
            QTRY_COMPARE_WITH_TIMEOUT(d->E_KESSAI_DATE->text(), QDate::currentDate().toString(u"yyyy/MM/dd"_s), 1000);
            discountTab(d.get());
            typeCell(d->RxDBGrid1, u"KESSAI_KOMI"_s, u"1000"_s);
            QCOMPARE(d->discounts().fieldByName(u"TAX"_s).asDouble(), 91.0);
            close(d.get());
        }
        const QString v = addVendor({.code = u"V10"_s, .name = u"十日払商店"_s, .shimebi = u"20"_s, .kessaiTsuki = u"翌月"_s,
                                     .kessaibi = u"10"_s});
        auto d = openNew(v, 2015, 3, QDate(2015, 3, 31));
        showActive(d.get());
        QCOMPARE(d->E_GYOSYA_NAME->text(), u"十日払商店"_s);
        QCOMPARE(d->SE_Y->value(), 2015);
        QCOMPARE(d->SE_M->value(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(d->E_KESSAI_DATE->text(), u"2015/04/10"_s, 1000);
        // A new month replaces it again.
        d->SE_M->setFocus();
        gesture::press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(d->E_KESSAI_DATE->text(), u"2015/05/10"_s, 1000);
        close(d.get());
    }

    // The tax inside a discount follows the vendor on the slip: 切捨て gives 954 of 10,500 at 10 %,
    // and once the vendor is changed to a 四捨五入 one a new line gives 955.
    void discountTaxFollowsVendor()
    {
        auto d = openNew(m.world.vendorTrunc);
        showActive(d.get());
        discountTab(d.get());
        typeCell(d->RxDBGrid1, u"KESSAI_KOMI"_s, u"10500"_s);
        ClientDataSet& n = d->discounts();
        QCOMPARE(n.fieldByName(u"TAX"_s).asDouble(), 954.0);
        QCOMPARE(n.fieldByName(u"KESSAI"_s).asDouble(), 9546.0);
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F3);
        QVERIFY(n.isEmpty());

        d->E_GYOSYA_CD->setFocus();
        d->E_GYOSYA_CD->selectAll();
        gesture::type(u"V1"_s);
        gesture::press(Qt::Key_Return);
        QCOMPARE(d->E_GYOSYA_NAME->text(), u"四捨五入商店"_s);
        QCOMPARE(d->header().fieldByName(u"TAX_KUBUN"_s).asString(), u"四捨五入"_s);
        typeCell(d->RxDBGrid1, u"KESSAI_KOMI"_s, u"10500"_s);
        QCOMPARE(n.fieldByName(u"TAX"_s).asDouble(), 955.0);
        close(d.get());
    }

    // F11's checks, each in its turn: the message, and nothing written.
    void registrationChecks_data()
    {
        QTest::addColumn<double>("payment");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::newRow("discount one yen short") << 10000.0 << 9999.0 << u"0000000008"_s << u"値引金額が一致していません。"_s << 1;
        QTest::newRow("discount lines without discount payment") << 10000.0 << 5000.0 << u"0000000001"_s
                                                                 << u"値引金額が一致していません。"_s << 1;
        QTest::newRow("no payment line") << 0.0 << 0.0 << u"0000000001"_s << u"「支払内訳」を入力してください。"_s << 0;
    }
    void registrationChecks()
    {
        QFETCH(double, payment);
        QFETCH(double, discount);
        QFETCH(QString, kind);
        const QString id = discountedSlip(payment, discount, kind);
        const QVariant before = scalar(u"SELECT KESSAI_KOMI FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, id}});
        auto d = openExisting(id);
        showActive(d.get());
        gesture::press(Qt::Key_F11);
        QVERIFY(d->isVisible());
        QVERIFY(!d->COMMIT_FLG);
        QTEST(boxes->last().text, "message");
        QTEST(d->PageControl1->currentIndex(), "page");
        QCOMPARE(scalar(u"SELECT KESSAI_KOMI FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, id}}), before);
        close(d.get());
    }

    // Payments other than the month's purchases ask first; Yes registers.
    void purchasesDifferAsks()
    {
        const QString id = discountedSlip(10000, 10000);
        auto d = openExisting(id);
        showActive(d.get());
        shot(d.get(), u"i61-kessai-sub-payments.png"_s);
        discountTab(d.get());
        QCOMPARE(d->PageControl1->currentIndex(), 1);
        QCOMPARE(d->E_NEBIKI_SUM->text(), u"10,000"_s);
        shot(d.get(), u"i61-kessai-sub-discounts.png"_s);
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->last().text, u"仕入金額と支払金額が異なります。\r\nこのまま登録しますか？"_s);
        QVERIFY(d->COMMIT_FLG);
        QVERIFY(!d->isVisible());
        QCOMPARE(scalar(u"SELECT SYUKEI_DATE FROM T_KES_NEBIKI WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, id}}).toDate(), QDate(2024, 5, 31));
    }

    // An empty payment date is named as such (not as a date before the fiscal start); a vendor deleted
    // meanwhile is cleared and asked for.
    void headerChecks()
    {
        const QString id = discountedSlip(10000, 10000);
        {
            auto d = openExisting(id);
            showActive(d.get());
            d->E_KESSAI_DATE->setFocus();
            d->E_KESSAI_DATE->selectAll();
            gesture::press(Qt::Key_Delete);
            gesture::press(Qt::Key_F11);
            QCOMPARE(boxes->last().text, u"支払日を入力してください。"_s);
            QVERIFY(d->isVisible());
            close(d.get());
        }
        exec(u"DELETE FROM T_GYOSYA WHERE GYOSYA_ID = :G"_s, {{u"G"_s, m.world.vendorRound}});
        auto d = openExisting(id);
        showActive(d.get());
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->last().text, u"仕入先を選択してください。"_s);
        QVERIFY(d->header().fieldByName(u"GYOSYA_ID"_s).isNull());
        QVERIFY(d->isVisible());
        close(d.get());
    }

    // Regression (issue 85): a slip stored without its purchase month (older or imported data) opened
    // showing the current year and month and would have stored them. It opens empty there, registering
    // asks for the month, and the month typed is what is stored.
    void aSlipWithoutPurchaseMonthOpensEmpty()
    {
        const QString id = discountedSlip(10000, 10000);
        exec(u"UPDATE T_KES_MIDASHI SET DENPYO_Y = NULL, DENPYO_M = NULL WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, id}});
        auto d = openExisting(id);
        showActive(d.get());
        QVERIFY(MonthSpins::isEmpty(d->SE_Y) && MonthSpins::isEmpty(d->SE_M));
        QCOMPARE(d->SE_Y->text().trimmed(), QString());
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->last().text, u"仕入年月が不正です。"_s);
        QVERIFY(d->isVisible());
        QVERIFY(scalar(u"SELECT DENPYO_Y FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, id}}).isNull());

        QCOMPARE(QApplication::focusWidget(), d->SE_Y);
        gesture::press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(gesture::focused(), u"2024"_s);
        gesture::press(Qt::Key_Tab);
        gesture::press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(gesture::focused(), u"4"_s);
        gesture::settle(300);
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F11);
        QVERIFY(d->COMMIT_FLG);
        QCOMPARE(scalar(u"SELECT DENPYO_Y * 100 + DENPYO_M FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, id}}).toInt(),
                 202404);
    }

    // A payment line without kind keeps the payment tab; F8 on the first line changes nothing.
    void linesOnTheirTab()
    {
        auto d = openNew(m.world.vendorRound);
        showActive(d.get());
        typeCell(d->RxDBGrid3, u"KESSAI_KOMI"_s, u"5000"_s);
        closeList();
        d->RxDBGrid3->setFocus();
        discountTab(d.get());
        QCOMPARE(d->PageControl1->currentIndex(), 0);
        QVERIFY(boxes->texts().contains(u"支払区分を選択してください。"_s));

        ClientDataSet& l = d->lines();
        const QVariant before = l.fieldByName(u"KESSAI_KOMI"_s).value();
        gesture::clickCell(d->RxDBGrid3, 0, d->RxDBGrid3->logicalColumn(d->RxDBGrid3->columnOfField(u"KESSAI_KOMI"_s)));
        gesture::press(Qt::Key_F8);
        QCOMPARE(l.fieldByName(u"KESSAI_KOMI"_s).value(), before);
        close(d.get());
    }

    // A payment kind is taken by its code or its name, typed while the list the new line's kind drops
    // is open, and Enter goes on to the very next cell, 入金No, whatever the kind (the Part's Enter as
    // Tab; issue 94 had other kinds pass 入金No, 記録番号 and 期日).
    void kindByCodeAndItsPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("path");  // the cells Enter reaches from the kind to the amount
        const QStringList every{u"N_SYU_ID"_s, u"TEGATA_NO"_s, u"TEGATA_KIJITSU"_s, u"KESSAI_KOMI"_s};
        QTest::newRow("transfer by its code") << u"020"_s << u"振込"_s << every;
        QTest::newRow("cash by its name") << u"現金"_s << u"現金"_s << every;
        QTest::newRow("note by its code") << u"050"_s << u"手形"_s << every;
    }
    void kindByCodeAndItsPath()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, path);
        auto d = openNew(m.world.vendorRound, 2024, 4);
        showActive(d.get());
        QTRY_VERIFY_WITH_TIMEOUT(!d->Timer1->isActive(), 1000);  // the payment date follows the vendor
        TMultiTitleRxDBGrid* g = d->RxDBGrid3;
        gesture::click(g->viewport());  // the first line, on 支払区分, its list dropped
        gesture::settle(20);
        QVERIFY(QApplication::activePopupWidget());
        gesture::type(typed);
        QVERIFY(!QApplication::activePopupWidget());
        QStringList reached;
        for (int i = 0; i < 5 && !reached.contains(u"KESSAI_KOMI"_s); ++i) {
            gesture::press(Qt::Key_Return);
            reached << g->fieldNameOfLogical(gesture::currentCell(g).second);
        }
        QCOMPARE(reached, path);
        QTEST(d->lines().fieldByName(u"KES_KUBUN"_s).asString(), "kind");
        close(d.get());
    }

    // The kind list opens on Alt+Down in 支払区分 too; an endorsed note's line takes the note chosen in the
    // picker (listed up to the payment date), read-only, and registering marks it.
    void endorsedNoteFromPicker()
    {
        registerPaymentScreens();
        const QString cust = fixture::addCustomer(db(), {.code = u"C1"_s, .name = u"東雲建設"_s});
        const QString on = fixture::receiptLineIds(db(), fixture::addReceipt(db(), cust, QDate(2024, 4, 30),
            {{.kubunId = u"0000000004"_s, .nyukin = 30000, .kijitsu = QDate(2024, 7, 31), .tegataNo = u"T-ON"_s}})).value(0);
        fixture::addReceipt(db(), cust, QDate(2024, 5, 1),
                            {{.kubunId = u"0000000004"_s, .nyukin = 40000, .kijitsu = QDate(2024, 8, 31), .tegataNo = u"T-AFTER"_s}});
        auto d = openNew(m.world.vendorRound, 2024, 4);
        showActive(d.get());
        QTRY_VERIFY_WITH_TIMEOUT(!d->Timer1->isActive(), 1000);
        // The payment date of V1 for April: 翌月末日.
        QCOMPARE(d->E_KESSAI_DATE->text(), u"2024/05/31"_s);
        d->E_KESSAI_DATE->setFocus();
        d->E_KESSAI_DATE->selectAll();
        gesture::type(u"2024/04/30"_s);
        gesture::press(Qt::Key_Return);
        gesture::settle(20);
        if (QApplication::activePopupWidget())  // the list the kind drops as Enter enters the lines
            gesture::press(Qt::Key_Escape);

        gesture::click(d->RxDBGrid3->viewport());  // the empty grid offers its first line, on 支払区分
        gesture::settle(20);
        if (QApplication::activePopupWidget())  // the list the kind drops by itself
            gesture::press(Qt::Key_Escape);
        gesture::press(Qt::Key_Down, Qt::AltModifier);  // its list of kinds
        QTRY_VERIFY_WITH_TIMEOUT(d->RxDBGrid3->isEditing(), 1000);
        auto* box = qobject_cast<QComboBox*>(d->RxDBGrid3->indexWidget(d->RxDBGrid3->currentIndex()));
        QVERIFY(box);
        QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 1000);
        const int at = box->findText(u"回し手形"_s);
        QVERIFY(at >= 0);
        box->view()->setCurrentIndex(box->model()->index(at, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);  // chosen, and on to the next cell
        ClientDataSet& l = d->lines();
        QCOMPARE(l.fieldByName(u"KES_KUBUN_ID"_s).asString(), u"0000000006"_s);
        QCOMPARE(gesture::currentCell(d->RxDBGrid3).second, d->RxDBGrid3->logicalColumn(d->RxDBGrid3->columnOfField(u"N_SYU_ID"_s)));

        QStringList shown;
        testutil::whenModal<TF_ukete_list>([&](TF_ukete_list* p) {
            for (int r = 0; r < p->list().recordCount(); ++r)
                shown << p->list().cellText(r, p->list().fieldByName(u"TEGATA_NO"_s).index(), true);
            QTest::keyClick(p->RxDBGrid1, Qt::Key_Return);
        });
        gesture::press(Qt::Key_F4);
        QCOMPARE(shown, QStringList{u"T-ON"_s});
        QCOMPARE(l.fieldByName(u"N_SYU_ID"_s).asString(), on);
        QCOMPARE(l.fieldByName(u"TEGATA_NO"_s).asString(), u"T-ON"_s);
        QCOMPARE(l.fieldByName(u"KESSAI_KOMI"_s).asDouble(), 30000.0);
        QCOMPARE(l.fieldByName(u"BIKOU"_s).asString(), u"東雲建設"_s);
        QVERIFY(l.fieldByName(u"KESSAI_KOMI"_s).isReadOnly());
        GridCellStyle st;
        d->RxDBGrid3->styleCell(0, d->RxDBGrid3->column(d->RxDBGrid3->columnOfField(u"KESSAI_KOMI"_s)), st);
        QCOMPARE(st.text, QColor(Qt::blue));

        // The offscreen platform gives the slip its activation back only when asked.
        showActive(d.get());
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F11);
        QVERIFY(d->COMMIT_FLG);
        QCOMPARE(scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :N"_s, {{u"N"_s, on}}).toString(), u"回し手形"_s);
    }

    // The picker's search narrows 250 ms after typing; Enter in an empty list chooses nothing and
    // leaves the picker open.
    void pickerSearch()
    {
        const QString cust = fixture::addCustomer(db(), {.code = u"C1"_s, .name = u"東雲建設"_s});
        fixture::addReceipt(db(), cust, QDate(2024, 4, 1),
                            {{.kubunId = u"0000000004"_s, .nyukin = 1000, .kijitsu = QDate(2024, 7, 31), .tegataNo = u"AB-12"_s},
                             {.kubunId = u"0000000004"_s, .nyukin = 2000, .kijitsu = QDate(2024, 6, 30), .tegataNo = u"CD-34"_s}});
        TF_ukete_list p;
        p.SetKESSAI_DATE(QDate(2024, 4, 30));
        p.UKETE_LIST_OPEN(QString());
        showActive(&p);
        QCOMPARE(p.SB_COUNT->text(), u"2 件"_s);
        // Ascending by due date.
        QCOMPARE(p.list().fieldByName(u"TEGATA_NO"_s).asString(), u"CD-34"_s);
        p.E_ID->setFocus();
        gesture::type(u"ab"_s);
        QCOMPARE(p.E_ID->text(), u"AB"_s);
        QTRY_COMPARE_WITH_TIMEOUT(p.SB_COUNT->text(), u"1 件"_s, 1000);
        p.E_ID->clear();
        gesture::type(u"ZZ"_s);
        QTRY_COMPARE_WITH_TIMEOUT(p.SB_COUNT->text(), u"0 件"_s, 1000);
        p.RxDBGrid1->setFocus();
        gesture::press(Qt::Key_Return);
        QVERIFY(p.isVisible());
        QVERIFY(!p.SEL_FLG);
        QTest::mouseDClick(p.RxDBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, p.RxDBGrid1->viewport()->rect().center());
        gesture::settle();
        QVERIFY(p.isVisible());
        QVERIFY(!p.SEL_FLG);
        p.reject();
    }

    // F1 and F2 of the picker open the receipt slip through its opener, after the right and the
    // "already open" checks; a registered new receipt is listed at once.
    void receiptSlipFromPicker()
    {
        const QString cust = fixture::addCustomer(db(), {.code = u"C1"_s, .name = u"東雲建設"_s});
        fixture::addReceipt(db(), cust, QDate(2024, 4, 1),
                            {{.kubunId = u"0000000004"_s, .nyukin = 1000, .kijitsu = QDate(2024, 7, 31), .tegataNo = u"A-1"_s}});
        QList<ReceiptSlip::OpenRequest> opened;
        bool receiptOpen = false;
        ReceiptSlip::reserve().install([] { return u"0000000077"_s; });
        ReceiptSlip::isOpen().install([&] { return receiptOpen; });
        ReceiptSlip::open().install([&](QWidget*, const ReceiptSlip::OpenRequest& r) {
            opened << r;
            fixture::addReceipt(db(), cust, QDate(2024, 4, 2),
                                {{.kubunId = u"0000000004"_s, .nyukin = 500, .kijitsu = QDate(2024, 9, 30), .tegataNo = u"A-2"_s}});
            return true;
        });
        const auto uninstall = qScopeGuard([] {
            ReceiptSlip::reserve().install({});
            ReceiptSlip::isOpen().install({});
            ReceiptSlip::open().install({});
        });
        TF_ukete_list p;
        p.SetKESSAI_DATE(QDate(2024, 4, 30));
        p.UKETE_LIST_OPEN(QString());
        showActive(&p);
        receiptOpen = true;
        gesture::press(Qt::Key_F1);
        QCOMPARE(boxes->last().text, u"すでに入金伝票画面が開かれています。"_s);
        QVERIFY(opened.isEmpty());

        receiptOpen = false;
        QAction denied;
        denied.setEnabled(false);
        Rights::setCommandLookup([&](const QString& name) { return name == u"A_NYUKIN" ? &denied : nullptr; });
        gesture::press(Qt::Key_F1);
        QCOMPARE(boxes->last().text, Rights::kNoRight);
        QVERIFY(opened.isEmpty());

        Rights::setCommandLookup({});
        gesture::press(Qt::Key_F1);
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().isNew);
        QCOMPARE(opened.first().nGroupId, u"0000000077"_s);
        QCOMPARE(p.SB_COUNT->text(), u"2 件"_s);

        p.RxDBGrid1->setFocus();
        gesture::press(Qt::Key_F2);
        QCOMPARE(opened.size(), 2);
        QVERIFY(!opened.last().isNew);
        QCOMPARE(opened.last().nGroupId, p.list().fieldByName(u"N_GROUP_ID"_s).asString());
        p.reject();
    }

    // Another user saved or deleted the slip while it was open here: Register says the conflict as every
    // save says it, stays open with the line as typed, and writes nothing over the other user's save.
    void staleSaveRefused_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("another line changed meanwhile") << false;
        QTest::newRow("deleted meanwhile") << true;
    }
    void staleSaveRefused()
    {
        QFETCH(bool, deleted);
        fixture::PaymentRow p{.gyosyaId = m.world.vendorRound, .kessaiDate = QDate(2024, 5, 10), .year = 2024, .month = 4,
                              .taxKubun = u"四捨五入"_s};
        p.lines << fixture::PaymentLineRow{.kubunId = u"0000000008"_s, .komi = 5000}
                << fixture::PaymentLineRow{.kubunId = u"0000000001"_s, .komi = 5000};
        p.discounts << fixture::PaymentDiscountRow{.hojoKamokuId = hojo, .kamokuId = u"410"_s, .kojiId = m.world.project,
                                                   .komi = 5000, .tax = 0};
        const QString id = fixture::addPayment(db(), p);
        auto d = openExisting(id);
        showActive(d.get());
        // The other user, on a connection of their own.
        auto otherConnection = m.db->connect();
        {
            TDM_db_shiire other(otherConnection.get());
            other.KESSAI_OPEN(id);
            if (deleted) {
                QVERIFY(other.KESSAI_DELETE(id));
            } else {
                ClientDataSet& l = *other.CDS_KES_SYU;
                l.first();
                l.edit();
                l.fieldByName(u"BIKOU"_s).setValue(u"他端末で変更"_s);
                l.post();
                QVERIFY(other.KESSAI_COMMIT());
            }
        }
        typeCell(d->RxDBGrid3, u"BIKOU"_s, u"振込手数料"_s, 1);
        // Real message boxes, answered by Enter: the purchases differ (Yes), then the refusal.
        boxes.reset();
        QStringList shown;
        testutil::answerBoxesByKey(shown, 2);
        gesture::press(Qt::Key_F11);
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(shown.last(), QString(Screen::conflictText()).replace(u"\r\n"_s, u"\n"_s));
        QVERIFY(d->isVisible());
        QVERIFY(!d->COMMIT_FLG);
        ClientDataSet& l = d->lines();
        l.first();
        l.moveBy(1);
        QCOMPARE(l.fieldByName(u"BIKOU"_s).asString(), u"振込手数料"_s);
        QVERIFY(l.changeCount() > 0);
        const QVariantMap g{{u"G"_s, id}};
        if (deleted) {
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_KES_SYU WHERE KES_GROUP_ID = :G"_s, g).toInt(), 0);
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :G"_s, g).toInt(), 0);
        } else {
            QCOMPARE(scalar(u"SELECT BIKOU FROM T_KES_SYU WHERE KES_GROUP_ID = :G ORDER BY KES_SYU_ID ROWS 1"_s, g).toString(),
                     u"他端末で変更"_s);
            QVERIFY(scalar(u"SELECT BIKOU FROM T_KES_SYU WHERE KES_GROUP_ID = :G ORDER BY KES_SYU_ID ROWS 2 TO 2"_s, g).isNull());
        }
        boxes = std::make_unique<Msg::Recorder>();
        close(d.get());
    }

    // Cancelling a new slip gives its number back; a slip before the fiscal start cannot be registered
    // and closes without a question.
    void cancelAndFiscalStart()
    {
        {
            auto d = openNew(m.world.vendorRound);
            const QString id = d->KEY_ID;
            showActive(d.get());
            boxes->answer(QMessageBox::Yes);
            gesture::press(Qt::Key_F12);
            QVERIFY(!d->isVisible());
            QVERIFY(!d->COMMIT_FLG);
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, id}}).toInt(), 0);
        }
        fixture::PaymentRow old{.gyosyaId = m.world.vendorRound, .kessaiDate = QDate(2024, 3, 31), .year = 2024, .month = 2};
        old.lines << fixture::PaymentLineRow{.kubunId = u"0000000001"_s, .komi = 1000};
        const QString id = fixture::addPayment(db(), old);
        auto d = openExisting(id);
        showActive(d.get());
        QVERIFY(!d->A_COMMIT->isEnabled());
        QVERIFY(!d->BB_COMMIT->isEnabled());
        boxes->clear();
        d->close();
        QVERIFY(!d->isVisible());
        QVERIFY(boxes->boxes().isEmpty());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, id}}).toInt(), 1);
    }

    // IME設定: はい writes ON or OFF per discount column.
    void imeSettings()
    {
        auto d = openNew();
        showActive(d.get());
        testutil::whenModal<ImeColumnsDialog>([](ImeColumnsDialog* ime) {
            gesture::press(Qt::Key_B, Qt::AltModifier);  // 工事名(&B)
            QTRY_VERIFY(ime->box(u"KOJI_ID"_s)->isChecked());
            gesture::press(Qt::Key_Y, Qt::AltModifier);  // はい(&Y)
        });
        gesture::press(Qt::Key_C, Qt::AltModifier);  // 設定(&C)
        gesture::chooseInMenu(d->PM_SETTEI, d->A_IME_KANKYO);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        const auto s = Settings::open();
        QCOMPARE(s->value(u"Fkessai_sub/KOJI_ID"_s).toString(), u"ON"_s);
        QCOMPARE(s->value(u"Fkessai_sub/HOJO_KAMOKU_ID"_s).toString(), u"OFF"_s);
        QCOMPARE(s->value(u"Fkessai_sub/BIKOU"_s).toString(), u"OFF"_s);
        QVERIFY(d->discountImeOpen(u"KOJI_ID"_s));
        close(d.get());
    }
};

VELNA_TEST_MAIN(tst_KessaiSub)
#include "tst_kessaisub.moc"
