// The payment lists offscreen on a real database, driven by keys and clicks: 支払 with its kind columns,
// total row, print, the display setting, a new slip's presets (the vendor under "でない" too, none
// after changed and cancelled conditions), a failed number reservation, deleting before the fiscal start
// and deleting a slip that passed a received note on; 区分別支払表 with a slip of three lines deleted
// from any of them, a due date that is no date, the payment right on F1–F3; 債務管理表 with its rows,
// total, kind boxes, the slip on a double click and printing greyed only by a switched condition; the
// grid pop-up's 検索 of 支払 and 区分別支払表.
#include "../purchases/PurchaseModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <SalesFixture.h>
#include <controls/FindPopup.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/PaymentLists.h>
#include <payments/Fkessai.h>
#include <payments/Fkessai_kankyo.h>
#include <payments/Fkessai_sql.h>
#include <payments/Fkessai_sub.h>
#include <payments/Fkessai_syu.h>
#include <payments/Fkessai_syu_sql.h>
#include <payments/Fshite.h>
#include <payments/Fshite_sql.h>
#include <payments/PaymentScreens.h>
#include <platform/Settings.h>
#include <purchases/PurchaseScreens.h>
#include <sql/Query.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCash = u"0000000001"_s, kNote = u"0000000004"_s, kFactoring = u"0000000005"_s, kEndorsed = u"0000000006"_s,
              kDiscount = u"0000000008"_s;

}  // namespace

class tst_PaymentListScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    PurchaseModules m;
    std::unique_ptr<Msg::Recorder> boxes;
    RecordingPrintHost printer;
    QAction allowed, denied;
    QString vendorX, vendorY;

    void deny(const QString& command)
    {
        Rights::setCommandLookup([this, command](const QString& name) { return name == command ? &denied : &allowed; });
    }
    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(m.dm->SQLC_DB, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    int slipCount() { return scalar(u"SELECT COUNT(*) FROM T_KES_MIDASHI"_s).toInt(); }
    QString pay(const QString& vendor, const QDate& day, const QList<fixture::PaymentLineRow>& lines, int y = 0, int mo = 0)
    {
        return fixture::addPayment(m.dm->SQLC_DB, {vendor, day, y ? y : day.year(), mo ? mo : day.month(), {}, lines});
    }
    // A check box ticked or unticked from the keyboard.
    static void toggle(QCheckBox* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    // A function key as the user presses it: on the grid of the window in front.
    static void key(ListWindow* w, Qt::Key k)
    {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        QTest::keyClick(w->RxDBGrid1, k);
    }
    static int columnOf(TMultiTitleRxDBGrid* grid, const QString& field)
    {
        const QList<GridColumn> cs = grid->columns();
        for (int i = 0; i < cs.size(); ++i)
            if (cs[i].fieldName == field)
                return i;
        return -1;
    }
    // A list opened through its conditions, act run on its dialog (which confirms or cancels).
    template <class Window, class Dialog>
    Window* open(std::function<void(Dialog*)> act, ClientDataSet& ds)
    {
        testutil::whenModal<Dialog>(std::move(act));
        auto* w = new Window;
        w->resize(1100, 500);
        w->showInMdi();
        if (!QTest::qWaitFor([&] { return ds.isActive() || !boxes->boxes().isEmpty(); }, 5000))
            QTest::qFail("the list did not run", __FILE__, __LINE__);
        gesture::settle(50);
        return w;
    }
    TF_kessai* openKessai(std::function<void(TF_kessai_sql*)> act = {})
    {
        if (!act)
            act = [](TF_kessai_sql* d) { QTest::keyClick(d, Qt::Key_F8); };
        return open<TF_kessai, TF_kessai_sql>(act, *m.shiire->CDS_Q_KESSAI);
    }
    TF_kessai_syu* openSyu(std::function<void(TF_kessai_syu_sql*)> act = {})
    {
        if (!act)
            act = [](TF_kessai_syu_sql* d) { QTest::keyClick(d, Qt::Key_F8); };
        return open<TF_kessai_syu, TF_kessai_syu_sql>(act, *m.shiire->CDS_KESSAI_SYU);
    }
    TF_shite* openShite(std::function<void(TF_shite_sql*)> act = {})
    {
        if (!act)
            act = [](TF_shite_sql* d) { QTest::keyClick(d, Qt::Key_F8); };
        return open<TF_shite, TF_shite_sql>(act, *m.shiire->CDS_SHITE);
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
        denied.setEnabled(false);
        PrintHostOpener::install(&printer);
    }
    void init()
    {
        QVERIFY(m.setUp());
        boxes = std::make_unique<Msg::Recorder>();
        printer.requests.clear();
        settings.AutoRefresh = false;
        ScreenContext::setSampleData([] { return true; });
        registerPurchaseScreens();
        registerPaymentScreens();
        Settings::open()->remove(u"Fkessai"_s);
        fixture::VendorRow x{u"X1"_s, u"丙商店"_s};
        x.shimebi = u"末日"_s;
        x.kessaiTsuki = u"翌月"_s;
        x.kessaibi = u"25"_s;
        vendorX = fixture::addVendor(m.dm->SQLC_DB, x);
        vendorY = fixture::addVendor(m.dm->SQLC_DB, {u"Y1"_s, u"丁商店"_s});
        m.lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
    }
    void cleanup()
    {
        delete F_kessai;
        delete F_kessai_syu;
        delete F_shite;
        PaymentListSlips::reserver() = {};
        ScreenContext::setFiscalStart({});
        boxes.reset();
        Rights::setCommandLookup({});
        ScreenContext::setSampleData({});
        m.tearDown();
    }
    void cleanupTestCase() { PrintHostOpener::install(nullptr); }

    // The main window's commands open these lists, and the open one again when it is open.
    void mainWindowCommands()
    {
        const QStringList commands{u"A_SHIHARAI_ICHIRAN"_s, u"A_SHIHARAI_SYU"_s, u"A_SHITE"_s};
        for (const QString& c : commands) {
            QVERIFY(paymentWindowCommands().contains(c));
            QWidget* first = createPaymentWindow(c, nullptr);
            QVERIFY(first);
            QCOMPARE(createPaymentWindow(c, nullptr), first);
        }
        QVERIFY(F_kessai && F_kessai_syu && F_shite);
    }

    // ---- 支払 --------------------------------------------------------------------------------------

    // No condition: every slip and the total row; cash 30,000 and a note 20,000 in their kind columns
    // and 合計 50,000; the total row sums per kind and stays last under the title sort; F9 prints.
    void slipListKindColumns()
    {
        const QString a = pay(vendorX, QDate(2015, 3, 10), {{kCash, 30000}, {kNote, 20000, {}, QDate(2015, 5, 31)}});
        pay(vendorY, QDate(2015, 3, 20), {{kCash, 5000}});
        TF_kessai* w = openKessai();
        ClientDataSet& ds = list(w);
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(w->SB_COUNT->text(), u"3 件"_s);
        const int cash = columnOf(w->RxDBGrid1, PaymentLists::kindField(kCash));
        const int note = columnOf(w->RxDBGrid1, PaymentLists::kindField(kNote));
        const int total = columnOf(w->RxDBGrid1, u"KESSAI_KOMI"_s);
        QVERIFY(cash > 0 && note > cash && total > note);
        QCOMPARE(w->RxDBGrid1->columns().at(cash).caption, u"現金"_s);
        auto text = [&](int row, int column) { return w->RxDBGrid1->model()->index(row, column).data().toString(); };
        QCOMPARE(text(0, columnOf(w->RxDBGrid1, u"KES_GROUP_ID"_s)), QString::number(a.toInt()));
        QCOMPARE(text(0, cash), u"30,000"_s);
        QCOMPARE(text(0, note), u"20,000"_s);
        QCOMPARE(text(0, total), u"50,000"_s);
        QCOMPARE(text(2, columnOf(w->RxDBGrid1, u"GYOSYA_NAME_S"_s)), u"合　　　　 計"_s);
        QCOMPARE(text(2, cash), u"35,000"_s);
        QCOMPARE(text(2, total), u"55,000"_s);

        // The first title click sorts descending, the total row last.
        QHeaderView* h = w->RxDBGrid1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(total) + 5, h->height() / 2));
        QCOMPARE(text(0, total), u"50,000"_s);
        QCOMPARE(text(1, total), u"5,000"_s);
        QCOMPARE(text(2, total), u"55,000"_s);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(total) + 5, h->height() / 2));
        QCOMPARE(text(0, total), u"5,000"_s);
        QCOMPARE(text(2, total), u"55,000"_s);

        gesture::clickCell(w->RxDBGrid1, 0, 1);
        key(w, Qt::Key_F9);
        QCOMPARE(printer.requests.size(), 1);
        QCOMPARE(printer.requests.last().REPORT_NAME, u"支払一覧表"_s);
        QCOMPARE(printer.requests.last().COMMAND, u"A_KESSAI"_s);
        QCOMPARE(printer.requests.last().rows.size(), 3);
    }

    // With nothing matching only the total row is there; it is a row, so the commands follow the run,
    // and 削除 on it does nothing.
    void slipListEmpty()
    {
        pay(vendorX, QDate(2015, 3, 10), {{kCash, 30000}});
        TF_kessai* w = openKessai([](TF_kessai_sql* d) {
            toggle(d->rowCheck(PaymentLists::SlipVendor));
            gesture::retype(d->rowCode(PaymentLists::SlipVendor), u"ZZ"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        ClientDataSet& ds = list(w);
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        QVERIFY(w->A_INSERT->isEnabled());
        QVERIFY(w->A_LOAD->isEnabled() && w->A_DELETE->isEnabled() && w->A_PRINT->isEnabled());
        key(w, Qt::Key_F3);
        QVERIFY(boxes->texts().isEmpty());
        QCOMPARE(slipCount(), 1);
    }

    // UchiwakeVisible "False" shows no kind column; F6 switches them on again and stores it.
    void slipListDisplaySetting()
    {
        Settings::open()->setValue(u"Fkessai/UchiwakeVisible"_s, u"False"_s);
        pay(vendorX, QDate(2015, 3, 10), {{kCash, 30000}});
        TF_kessai* w = openKessai();
        QCOMPARE(columnOf(w->RxDBGrid1, PaymentLists::kindField(kCash)), -1);
        QCOMPARE(w->RxDBGrid1->columns().size(), 6);
        bool wasTicked = true;
        testutil::whenModal<TF_kessai_kankyo>([&](TF_kessai_kankyo* d) {
            wasTicked = d->CB_KEI->isChecked();
            toggle(d->CB_KEI);
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
        });
        key(w, Qt::Key_F6);
        QVERIFY(!wasTicked);
        QVERIFY(columnOf(w->RxDBGrid1, PaymentLists::kindField(kCash)) > 0);
        QCOMPARE(Settings::open()->value(u"Fkessai/UchiwakeVisible"_s).toString(), u"True"_s);
    }

    // F1 under 仕入先 X and 仕入年月 2015/3: the new slip takes X, 2015/3 and X's payment date for that
    // month, under "でない" as well; after changed and cancelled conditions no presets at all.
    void newSlipPresets_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<bool>("changedAndCancelled");
        QTest::addColumn<bool>("vendorPreset");
        QTest::addColumn<bool>("monthPreset");
        QTest::newRow("である") << u"である"_s << false << true << true;
        QTest::newRow("でない") << u"でない"_s << false << true << true;
        QTest::newRow("changed and cancelled") << u"である"_s << true << false << false;
    }
    void newSlipPresets()
    {
        QFETCH(QString, relation);
        QFETCH(bool, changedAndCancelled);
        QFETCH(bool, vendorPreset);
        QFETCH(bool, monthPreset);
        pay(vendorX, QDate(2015, 3, 25), {{kCash, 1000}});
        TF_kessai* w = openKessai([relation](TF_kessai_sql* d) {
            using namespace PaymentLists;
            toggle(d->rowCheck(SlipVendor));
            gesture::retype(d->rowCode(SlipVendor), u"X1"_s);
            d->rowRelation(SlipVendor)->setCurrentText(relation);
            toggle(d->rowCheck(SlipMonth));
            d->rowYear(SlipMonth)->setValue(2015);
            d->rowMonth(SlipMonth)->setValue(3);
            QTest::keyClick(d, Qt::Key_F8);
        });
        if (changedAndCancelled) {
            testutil::whenModal<TF_kessai_sql>([](TF_kessai_sql* d) {
                d->rowMonth(PaymentLists::SlipMonth)->setValue(4);
                QTest::keyClick(d, Qt::Key_Escape);
            });
            key(w, Qt::Key_F5);
            QVERIFY(!w->A_PRINT->isEnabled());
        }
        QString vendor, code;
        int y = 0, mo = 0;
        QDate paid;
        testutil::whenModal<TF_kessai_sub>([&](TF_kessai_sub* d) {
            vendor = d->KEY_2;
            y = d->DENPYO_Y;
            mo = d->DENPYO_M;
            paid = d->KESSAI_DATE;
            testutil::closeModal(d);
        });
        key(w, Qt::Key_F1);
        QCOMPARE(vendor, vendorPreset ? vendorX : QString());
        if (monthPreset) {
            QCOMPARE(y, 2015);
            QCOMPARE(mo, 3);
        } else {
            QCOMPARE(y, QDate::currentDate().year());
            QCOMPARE(mo, QDate::currentDate().month());
        }
        if (vendorPreset)
            QCOMPARE(paid, m.shiire->CALC_KESSAI_DATE(vendorX, 2015, 3));
        else
            QCOMPARE(paid, QDate::currentDate());
    }

    // A number that cannot be reserved twice: the error box, no slip.
    void newSlipReservationFails()
    {
        TF_kessai* w = openKessai();
        int tries = 0;
        PaymentListSlips::reserver() = [&tries] {
            ++tries;
            return TDM_db_shiire::noKesGroupId();
        };
        key(w, Qt::Key_F1);
        QCOMPARE(tries, 2);
        QCOMPARE(boxes->last().text, u"支払No取得に失敗しました。再度実行してください。"_s);
        QVERIFY(!F_kessai_sub);
    }

    // The grid's pop-up menu of 支払 and 区分別支払表 holds 新規, 編集, 削除 and 検索; 検索 from it opens
    // the vendor find pop-up.
    void popupMenuFinds_data()
    {
        QTest::addColumn<bool>("byKind");
        QTest::newRow("支払") << false;
        QTest::newRow("区分別支払表") << true;
    }
    void popupMenuFinds()
    {
        QFETCH(bool, byKind);
        pay(vendorX, QDate(2015, 3, 25), {{kCash, 1000}});
        ReportWindow* w = byKind ? static_cast<ReportWindow*>(openSyu()) : openKessai();
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        gesture::clickCell(w->RxDBGrid1, 0, 1);
        QString title, label;
        testutil::whenModal<FindPopup>([&](FindPopup* f) {
            title = f->windowTitle();
            label = f->Label1->text();
            QTest::keyClick(gesture::focused(), Qt::Key_Escape);
        });
        QStringList items;
        auto* poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [&items, poll] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->stop();
            QAction* find = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                items << a->text();
                if (a->text() == u"検索"_s)
                    find = a;
            }
            if (find)
                gesture::chooseInMenu(menu, find);
            else
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        poll->start();
        // A right click on the row, as the platform hands it over.
        const QPoint at = w->RxDBGrid1->visualRect(w->RxDBGrid1->model()->index(0, 1)).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->RxDBGrid1->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(w->RxDBGrid1->viewport(), &e);
        gesture::settle(50);
        delete poll;
        QCOMPARE(items, (QStringList{u"新規"_s, u"編集"_s, u"削除"_s, u"検索"_s}));
        QCOMPARE(title, u"検索"_s);
        QCOMPARE(label, u"仕入先名："_s);
    }

    // A slip dated before the fiscal start is not deleted: the fiscal-start message, no question.
    void deleteBeforeFiscalStart()
    {
        ScreenContext::setFiscalStart([] { return QDate(2015, 4, 1); });
        pay(vendorX, QDate(2015, 3, 31), {{kCash, 1000}});
        TF_kessai* w = openKessai();
        gesture::clickCell(w->RxDBGrid1, 0, 1);
        key(w, Qt::Key_F3);
        QCOMPARE(boxes->texts(), QStringList{ShellServices::kisyuMessage(QDate(2015, 4, 1))});
        QCOMPARE(slipCount(), 1);
    }

    // Deleting a slip that passed a received note on makes the note pickable again.
    void deleteReleasesEndorsedNote()
    {
        sql::Connection& db = m.dm->SQLC_DB;
        const QString cust = fixture::addCustomer(db, {u"C1"_s, u"顧客"_s});
        const QString receipt =
            fixture::addReceipt(db, cust, QDate(2015, 2, 1), {{kNote, 40000, 0, QDate(2015, 6, 1), u"R-1"_s, u"回し手形"_s}});
        const QString noteLine = fixture::receiptLineIds(db, receipt).value(0);
        pay(vendorX, QDate(2015, 4, 10), {{kEndorsed, 40000, noteLine, QDate(2015, 6, 1)}});
        TF_kessai* w = openKessai();
        QCOMPARE(list(w).recordCount(), 2);
        gesture::clickCell(w->RxDBGrid1, 0, 1);
        key(w, Qt::Key_F3);
        QCOMPARE(boxes->texts(), QStringList{TF_kessai::deleteQuestion()});
        QCOMPARE(slipCount(), 0);
        QVERIFY(scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, noteLine}}).isNull());
        QCOMPARE(list(w).recordCount(), 1);
    }

    // ---- 区分別支払表 ------------------------------------------------------------------------------

    // A slip of three lines is three rows with one No; deleting any of them, after the warning that
    // every row of the No goes, deletes the slip.
    void byKindDeleteWholeSlip()
    {
        const QString s = pay(vendorX, QDate(2015, 3, 10), {{kCash, 1000}, {kNote, 2000, {}, QDate(2015, 5, 1)}, {kCash, 3000}});
        TF_kessai_syu* w = openSyu();
        ClientDataSet& ds = list(w);
        QCOMPARE(ds.recordCount(), 3);
        const int no = columnOf(w->RxDBGrid1, u"KES_GROUP_ID"_s);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(w->RxDBGrid1->model()->index(row, no).data().toString(), QString::number(s.toInt()));
        QCOMPARE(w->totalBox(u"SUM_KESSAI_KOMI"_s)->text(), u"6,000"_s);
        gesture::clickCell(w->RxDBGrid1, 2, 1);
        key(w, Qt::Key_F3);
        QCOMPARE(boxes->texts().size(), 1);
        QVERIFY(boxes->texts().first().endsWith(u"※Noが同一のすべての行が削除されます。"_s));
        QCOMPARE(ds.recordCount(), 0);
        QCOMPARE(slipCount(), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_KES_SYU"_s).toInt(), 0);
    }

    // A due date that is no date passes the dialog and ends in the error with an empty table.
    void byKindInvalidDueDate()
    {
        pay(vendorX, QDate(2015, 3, 10), {{kNote, 2000, {}, QDate(2015, 5, 1)}});
        bool committed = false;
        TF_kessai_syu* w = openSyu([&committed](TF_kessai_syu_sql* d) {
            toggle(d->rowCheck(PaymentLists::Due));
            gesture::retype(d->rowFrom(PaymentLists::Due), u"2015/02/30"_s);
            QTest::keyClick(d, Qt::Key_F8);
            committed = d->COMMIT_FLG;
        });
        QTRY_VERIFY(!boxes->boxes().isEmpty());
        QVERIFY(committed);
        QCOMPARE(boxes->texts(), QStringList{u"集計する期間が不正です。"_s});
        QVERIFY(!list(w).isActive());
        QVERIFY(!w->A_PRINT->isEnabled() && !w->A_LOAD->isEnabled());
    }

    // Without the payment right F1, F2 and F3 refuse and no slip opens or goes.
    void byKindNeedsPaymentRight()
    {
        pay(vendorX, QDate(2015, 3, 10), {{kCash, 1000}});
        TF_kessai_syu* w = openSyu();
        QCOMPARE(list(w).recordCount(), 1);
        deny(u"A_SHIHARAI_ICHIRAN"_s);
        gesture::clickCell(w->RxDBGrid1, 0, 1);
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3}) {
            key(w, k);
            QCOMPARE(boxes->last().text, Rights::kNoRight);
        }
        QCOMPARE(boxes->texts().size(), 3);
        QCOMPARE(slipCount(), 1);
        QVERIFY(!F_kessai_sub);
    }

    // ---- 債務管理表 --------------------------------------------------------------------------------

    // All kind boxes, no condition: every due-dated line of the five kinds by payment date, slip and
    // line, the total following the rows; no kind box: nothing, which prints and exports all the same.
    void dueDatedRowsAndKinds()
    {
        const QString late = pay(vendorX, QDate(2015, 4, 10), {{kNote, 3000, {}, QDate(2015, 7, 1)}, {kFactoring, 4000, {}, QDate(2015, 7, 2)}});
        const QString early = pay(vendorY, QDate(2015, 3, 10),
                                  {{kNote, 1000, {}, QDate(2015, 6, 1)}, {kNote, 500}, {kDiscount, 700, {}, QDate(2015, 6, 1)}});
        TF_shite* w = openShite();
        ClientDataSet& ds = list(w);
        QCOMPARE(ds.recordCount(), 3);
        QStringList groups;
        for (ds.first(); !ds.eof(); ds.next())
            groups << ds.fieldByName(u"KES_GROUP_ID"_s).asString();
        QCOMPARE(groups, (QStringList{early, late, late}));
        QCOMPARE(w->totalBox(u"SUM_KESSAI_KOMI"_s)->text(), u"8,000"_s);
        QCOMPARE(w->SB_COUNT->text(), u"3 件"_s);

        testutil::whenModal<TF_shite_sql>([](TF_shite_sql* d) {
            for (QCheckBox* b : {d->CB_TEGATA, d->CB_FA, d->CB_UKETE, d->CB_DENSAI, d->CB_J_DENSAI})
                toggle(b);
            QTest::keyClick(d, Qt::Key_F8);
        });
        key(w, Qt::Key_F5);
        QCOMPARE(ds.recordCount(), 0);
        QVERIFY(w->totalBox(u"SUM_KESSAI_KOMI"_s)->text().isEmpty());
        QVERIFY(w->A_PRINT->isEnabled());
        QVERIFY(w->A_EXCEL->isEnabled());
        key(w, Qt::Key_F9);
        QCOMPARE(printer.requests.size(), 1);
        QCOMPARE(printer.requests.last().rows.size(), 0);

        testutil::whenModal<TF_shite_sql>([](TF_shite_sql* d) {
            toggle(d->CB_FA);
            QTest::keyClick(d, Qt::Key_F8);
        });
        key(w, Qt::Key_F5);
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(w->totalBox(u"SUM_KESSAI_KOMI"_s)->text(), u"4,000"_s);
        key(w, Qt::Key_F9);
        QCOMPARE(printer.requests.size(), 2);
        QCOMPARE(printer.requests.last().REPORT_NAME, u"債務管理表"_s);
        QCOMPARE(printer.requests.last().COMMAND, u"A_SHITE"_s);
        QCOMPARE(printer.requests.last().rows.size(), 1);
    }

    // Cancelling after ticking a condition greys 印刷; after changing only a date, a text or a kind box
    // it does not.
    void dueDatedPrintAfterCancel_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("printable");
        QTest::newRow("ticked") << u"tick"_s << false;
        QTest::newRow("vendor code") << u"code"_s << false;
        QTest::newRow("date") << u"date"_s << true;
        QTest::newRow("kind box") << u"kind"_s << true;
    }
    void dueDatedPrintAfterCancel()
    {
        QFETCH(QString, change);
        QFETCH(bool, printable);
        pay(vendorX, QDate(2015, 3, 10), {{kNote, 1000, {}, QDate(2015, 6, 1)}});
        // The vendor condition on with no vendor, "でない": every line; the due dates over 2015.
        TF_shite* w = openShite([](TF_shite_sql* d) {
            toggle(d->rowCheck(PaymentLists::DueVendor));
            d->rowRelation(PaymentLists::DueVendor)->setCurrentIndex(1);
            toggle(d->rowCheck(PaymentLists::DueDate));
            gesture::retype(d->rowFrom(PaymentLists::DueDate), u"2015/01/01"_s);
            gesture::retype(d->rowTo(PaymentLists::DueDate), u"2015/12/31"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        QCOMPARE(list(w).recordCount(), 1);
        QVERIFY(w->A_PRINT->isEnabled());
        testutil::whenModal<TF_shite_sql>([change](TF_shite_sql* d) {
            if (change == u"tick"_s)
                toggle(d->rowCheck(PaymentLists::DueRemark));
            else if (change == u"code"_s) {
                gesture::retype(d->rowCode(PaymentLists::DueVendor), u"X1"_s);
            }
            else if (change == u"date"_s)
                gesture::retype(d->rowFrom(PaymentLists::DueDate), u"2015/02/01"_s);
            else
                toggle(d->CB_FA);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        key(w, Qt::Key_F5);
        QCOMPARE(w->A_PRINT->isEnabled(), printable);
    }

    // No command opens a slip: F2 does nothing, and neither the tool bar nor the menu offers 編集. A
    // double click opens the line's slip under the payment right.
    void dueDatedOpensSlip()
    {
        const QString s = pay(vendorX, QDate(2015, 3, 10), {{kNote, 1000, {}, QDate(2015, 6, 1)}});
        TF_shite* w = openShite();
        QString shown;
        testutil::whenModal<TF_kessai_sub>([&shown](TF_kessai_sub* d) {
            shown = d->E_KES_GROUP_ID->text();
            testutil::closeModal(d);
        });
        key(w, Qt::Key_F2);
        gesture::settle(100);
        QVERIFY(shown.isEmpty());
        QStringList offered;
        for (QToolButton* b : w->ToolBar1->findChildren<QToolButton*>())
            if (b->isVisible())
                offered << b->text();
        for (QAction* a : w->MainMenu1->actions().first()->menu()->actions())
            if (a->isVisible())
                offered << a->text();
        QVERIFY2(!offered.contains(u"編集 ［F2］"_s) && !offered.contains(u"編集"_s), qPrintable(offered.join(u' ')));
        QVERIFY(offered.contains(u"抽出"_s));
        gesture::doubleClickCell(w->RxDBGrid1, 0, 1);
        QCOMPARE(shown, QString::number(s.toInt()));
        deny(u"A_SHIHARAI_ICHIRAN"_s);
        gesture::doubleClickCell(w->RxDBGrid1, 0, 1);
        QCOMPARE(boxes->last().text, Rights::kNoRight);
    }

    // 支払 on the sample company with its kind columns, kept where VELNA_SCREENSHOT_DIR names a
    // folder, else in the test's folder.
    void screenshot()
    {
        const QString out = qEnvironmentVariableIsEmpty("VELNA_SCREENSHOT_DIR") ? dir.path() : qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        QDir().mkpath(out);
        m.tearDown();
        m.db = std::make_unique<TestDb>(TestDb::Kind::Sample);
        QVERIFY(m.db->isValid());
        m.dm = std::make_unique<TDM_db_m>();
        DM_db_m = m.dm.get();
        m.dm->SQLC_DB.setParams(m.db->params());
        m.dm->SQLC_DB.connect();
        m.lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = m.lookup.get();
        m.lookup->setConnection(&m.dm->SQLC_DB);
        QVERIFY(m.lookup->Master_Open());
        m.lists = std::make_unique<TDM_db_list>(&m.dm->SQLC_DB);
        DM_db_list = m.lists.get();
        m.shiire = std::make_unique<TDM_db_shiire>(&m.dm->SQLC_DB);
        DM_db_shiire = m.shiire.get();
        TF_kessai* w = openKessai();
        w->resize(1280, 600);
        QVERIFY(list(w).recordCount() > 1);
        QTest::qWait(50);
        QVERIFY(w->grab().save(out + u"/i62-kessai.png"_s));
    }

private:
    static ClientDataSet& list(ListWindow* w) { return w->list(); }
};

VELNA_TEST_MAIN(tst_PaymentListScreens)
#include "tst_paymentlistscreens.moc"
