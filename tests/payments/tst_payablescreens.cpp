// The payment schedule and the unpaid list offscreen on a real database, driven by keys and clicks:
// the schedule's default period and its one-month limit, the rows and colours it shows, the ledger
// it opens (none from a note row), the rights, printing, the title sort, the refresh on activation
// and a cancelled run; the unpaid list's frozen grids, count, the ledger over its period, both
// prints, printing greyed after changed and cancelled conditions; where both put 仕入先(&G).
#include "../purchases/PurchaseModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/FrozenGridPair.h>
#include <controls/Fprogress.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <data/PurchaseLedger.h>
#include <payments/Fkessai_yotei.h>
#include <payments/Fkessai_yotei_sql.h>
#include <payments/Fmiharai_ichiran.h>
#include <payments/Fmiharai_ichiran_sql.h>
#include <payments/PaymentScreens.h>
#include <platform/Settings.h>
#include <purchases/Fshiiretyo.h>
#include <purchases/Fshiiretyo_sql.h>
#include <purchases/PurchaseScreens.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Clicks the cancel button of the progress dialog as soon as it shows.
class CancelOnShow : public QObject {
public:
    bool queued = false;
    bool clicked = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* p = qobject_cast<TF_progress*>(watched); p && !queued) {
                queued = true;
                // Once it is up: showing the dialog clears its cancel flag.
                QPushButton* b = p->BB_CANCEL;
                QTimer::singleShot(0, b, [this, b] {
                    clicked = true;
                    QTest::mouseClick(b, Qt::LeftButton);
                });
            }
        return false;
    }
};

}  // namespace

class tst_PayableScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    PurchaseModules m;
    std::unique_ptr<Msg::Recorder> boxes;
    RecordingPrintHost printer;
    QAction allowed, denied;

    QString vendor(const QString& code, const QString& shimebi, const QString& tsuki, const QString& kessaibi,
                   const QString& kubun = u"買掛金"_s, const QVariant& kaishi = {})
    {
        fixture::VendorRow v{code, code + u"商店"_s};
        v.shimebi = shimebi;
        v.kessaiTsuki = tsuki;
        v.kessaibi = kessaibi;
        const QString id = fixture::addVendor(m.dm->SQLC_DB, v);
        fixture::setVendorPayables(m.dm->SQLC_DB, id, kubun, kaishi);
        return id;
    }
    void purchase(const QString& vendorId, const QDate& day, double komi)
    {
        fixture::addLine(m.dm->SQLC_DB,
                         {{u"DENPYO_GROUP_ID"_s, u"0000000100"_s}, {u"GYOSYA_ID"_s, vendorId}, {u"DENPYO_DATE"_s, day},
                          {u"DENPYO_Y"_s, day.year()}, {u"DENPYO_M"_s, day.month()}, {u"NOHIN_DATE"_s, day},
                          {u"SAIMOKU_ID"_s, m.world.item410}, {u"KINGAKU"_s, komi}, {u"TAX"_s, 0},
                          {u"KINGAKU_KOMI"_s, komi}, {u"NIPPO_FLG"_s, u"0"_s}});
    }
    // Denies the one command, grants every other.
    void deny(const QString& command)
    {
        Rights::setCommandLookup([this, command](const QString& name) { return name == command ? &denied : &allowed; });
    }
    // The grid row of the vendor (and due date) in the current order; -1 when none.
    static int rowOf(ClientDataSet& ds, const QString& vendorId, const QDate& due = {})
    {
        int row = 0;
        for (ds.first(); !ds.eof(); ds.next(), ++row)
            if (ds.fieldByName(u"GYOSYA_ID"_s).asString() == vendorId &&
                (!due.isValid() || ds.fieldByName(u"KESSAI_DATE"_s).asDate() == due))
                return row;
        return -1;
    }
    static GridCellStyle paint(TMultiTitleRxDBGrid* grid, int row, const QString& field)
    {
        GridCellStyle st;
        st.background = Qt::white;
        st.text = Qt::black;
        grid->styleCell(row, grid->column(grid->columnOfField(field)), st);
        return st;
    }
    // The schedule opened through its conditions over from..to, confirmed with F8.
    TF_kessai_yotei* openSchedule(const QString& from, const QString& to)
    {
        testutil::whenModal<TF_kessai_yotei_sql>([from, to](TF_kessai_yotei_sql* d) {
            gesture::retype(d->E_S_DATE, from);
            gesture::retype(d->E_E_DATE, to);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_kessai_yotei;
        w->resize(1000, 500);
        w->showInMdi();
        return w;
    }
    TF_miharai_ichiran* openUnpaid(const QString& from, const QString& to)
    {
        testutil::whenModal<TF_miharai_ichiran_sql>([from, to](TF_miharai_ichiran_sql* d) {
            gesture::retype(d->E_S_DATE, from);
            gesture::retype(d->E_E_DATE, to);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_miharai_ichiran;
        w->resize(1000, 500);
        w->showInMdi();
        return w;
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
    }
    void cleanup()
    {
        delete F_kessai_yotei;
        delete F_miharai_ichiran;
        delete F_shiiretyo;
        boxes.reset();
        Rights::setCommandLookup({});
        ScreenContext::setSampleData({});
        m.tearDown();
    }
    void cleanupTestCase() { PrintHostOpener::install(nullptr); }

    // ---- payment schedule -----------------------------------------------------------------------

    // The period the dialog starts with follows the company's payment day in the sample month.
    void scheduleDefaultPeriod_data()
    {
        QTest::addColumn<QString>("payday");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("25") << u"25"_s << u"2015/03/26"_s << u"2015/04/25"_s;
        QTest::newRow("末日") << u"末日"_s << u"2015/04/01"_s << u"2015/04/30"_s;
    }
    void scheduleDefaultPeriod()
    {
        QFETCH(QString, payday);
        QFETCH(QString, from);
        QFETCH(QString, to);
        fixture::setCompanyPayday(m.dm->SQLC_DB, payday);
        m.lookup->refreshLookup(u"CDS_T_KAISYA"_s);
        QString shownFrom, shownTo;
        testutil::whenModal<TF_kessai_yotei_sql>([&](TF_kessai_yotei_sql* d) {
            shownFrom = d->E_S_DATE->text();
            shownTo = d->E_E_DATE->text();
            QCOMPARE(d->CB_KUBUN->currentText(), u"管理しない"_s);
            QCOMPARE(d->CB3->currentText(), u"でない"_s);
            QVERIFY(d->CheckBox3->isChecked() && d->CB_ZAN->isChecked());
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_kessai_yotei;
        w->showInMdi();
        QTRY_VERIFY(m.shiire->CDS_KESSAI_YOTEI->isActive());
        QCOMPARE(shownFrom, from);
        QCOMPARE(shownTo, to);
        QCOMPARE(w->L_KIKAN->text(), u"【%1～%2】"_s.arg(from, to));
    }

    // 2015/01/01–02/01 (31 days apart) is accepted; 02/02 is refused and the focus goes to the start.
    void scheduleMonthLimit()
    {
        TF_kessai_yotei_sql d;
        bool refused = false;
        testutil::whenModal<TF_kessai_yotei_sql>([&](TF_kessai_yotei_sql* p) {
            gesture::retype(p->E_S_DATE, u"2015/01/01"_s);
            gesture::retype(p->E_E_DATE, u"2015/02/02"_s);
            QTest::keyClick(p, Qt::Key_F8);
            refused = p->isVisible() && !p->COMMIT_FLG;
            QCOMPARE(QApplication::focusWidget(), p->E_S_DATE);
            gesture::retype(p->E_E_DATE, u"2015/02/01"_s);
            QTest::keyClick(p, Qt::Key_F8);
        });
        d.exec();
        QVERIFY(refused);
        QVERIFY(d.COMMIT_FLG);
        QCOMPARE(boxes->texts(), QStringList{u"1か月を超える期間の集計はできません。"_s});
    }

    // The rows of a run: ① − ② never below 0, a negative ① in red, a note on a day of its own; F2 on
    // a vendor row opens the ledger from the start of the month due, on a note row nothing; F9 prints
    // the rows in their order with the period; the first title click sorts descending, the total last.
    void scheduleRowsDrillAndPrint()
    {
        fixture::setCompanyPayday(m.dm->SQLC_DB, u"25"_s);
        // The note issued on 03/01 is paid before the closing date (03/31): ① = 58,000 − 8,000.
        const QString a = vendor(u"A1"_s, u"末日"_s, u"翌月"_s, u"25"_s, u"買掛金"_s, 58000);
        const QString neg = vendor(u"N1"_s, u"20"_s, u"翌月"_s, u"25"_s, u"買掛金"_s, -5000);
        fixture::addPayment(m.dm->SQLC_DB, a, QDate(2015, 4, 5), {{u"0000000002"_s, 70000}});
        fixture::addPayment(m.dm->SQLC_DB, a, QDate(2015, 3, 1), {{u"0000000004"_s, 8000, QDate(2015, 4, 15)}});
        TF_kessai_yotei* w = openSchedule(u"2015/03/26"_s, u"2015/04/25"_s);
        ClientDataSet& ds = *m.shiire->CDS_KESSAI_YOTEI;
        QTRY_VERIFY(ds.isActive());
        QCOMPARE(w->SB_COUNT->text(), u"%1 件"_s.arg(ds.recordCount()));
        QVERIFY(w->A_PRINT->isEnabled() && w->A_EXCEL->isEnabled() && w->A_LOAD->isEnabled());

        const int rowA = rowOf(ds, a, QDate(2015, 4, 25));
        QVERIFY(rowA >= 0);
        QCOMPARE(ds.fieldByName(u"SYOKEI"_s).displayText(), u"0"_s);
        QCOMPARE(ds.fieldByName(u"KURIKOSHI"_s).displayText(), u"50,000"_s);
        const int rowNeg = rowOf(ds, neg);
        QCOMPARE(paint(w->RxDBGrid1, rowNeg, u"KURIKOSHI"_s).text, QColor(Qt::red));
        QVERIFY(paint(w->RxDBGrid1, rowA, u"KURIKOSHI"_s).text != QColor(Qt::red));
        ds.last();
        const int total = ds.recordCount() - 1;
        QCOMPARE(paint(w->RxDBGrid1, total, u"GYOSYA_NAME_S"_s).alignment, Qt::AlignHCenter | Qt::AlignVCenter);

        // A note's own row leads nowhere.
        const int rowNote = rowOf(ds, a, QDate(2015, 4, 15));
        QVERIFY(rowNote >= 0);
        QCOMPARE(ds.fieldByName(u"GOKEI"_s).displayText(), u"8,000"_s);
        gesture::doubleClickCell(w->RxDBGrid1, rowNote, 1);
        QVERIFY(!F_shiiretyo);

        // The ledger from the start of the month due (March, closing at the month end) to the period's end.
        gesture::clickCell(w->RxDBGrid1, rowOf(ds, a, QDate(2015, 4, 25)), 1);
        gesture::doubleClickCell(w->RxDBGrid1, rowOf(ds, a, QDate(2015, 4, 25)), 1);
        QVERIFY(F_shiiretyo);
        QTRY_VERIFY(m.shiire->CDS_SHIIRETYO->isActive());
        QCOMPARE(F_shiiretyo->F_shiiretyo_sql->E_GYOSYA_CD->text(), u"A1"_s);
        QCOMPARE(F_shiiretyo->L_KIKAN->text(), u"【2015/03/01～2015/04/25】"_s);
        QVERIFY(!w->LOAD_FLG);

        deny(u"A_SHIIRETYO"_s);
        ds.locate(u"GYOSYA_ID"_s, {neg});
        w->A_LOAD->trigger();
        QCOMPARE(boxes->last().text, Rights::kNoRight);
        deny(u"A_M_GYOSYA"_s);
        w->A_GYOSYA_LOAD->trigger();
        QCOMPARE(boxes->last().text, u"仕入先を呼び出す権限がありません。"_s);
        Rights::setCommandLookup({});

        w->A_PRINT->trigger();
        QCOMPARE(printer.requests.size(), 1);
        const PrintRequest& r = printer.requests.first();
        QCOMPARE(r.REPORT_NAME, u"支払予定表"_s);
        QCOMPARE(r.COMMAND, u"A_KESSAI_YOTEI"_s);
        QCOMPARE(r.PARAM_1, u"【2015/03/26～2015/04/25】"_s);
        QStringList fields;
        for (const GridColumn& c : r.PRINT_GRID)
            fields << c.fieldName;
        QCOMPARE(fields.join(u','), u"KESSAI_DATE,GYOSYA_NAME_S,SHIMEBI,OUT_KESSAIBI,DENPYO_Y,DENPYO_M,SEIKYU,KURIKOSHI,"
                                    "KESSAI,SYOKEI,TEGATA,GOKEI"_s);
        QCOMPARE(r.rows.size(), ds.recordCount());
        QCOMPARE(r.rows.last().at(1), u"税　込　合　計"_s);
        QCOMPARE(r.rows.first().at(0), u"2015/04/15"_s);
        QCOMPARE(ds.fieldByName(u"GYOSYA_ID"_s).asString(), neg);  // back on the row printed from

        // Descending first, by the amount to pay; the total row stays last.
        w->titleClicked(w->RxDBGrid1->columnOfField(u"GOKEI"_s), u"GOKEI"_s);
        ds.first();
        QCOMPARE(ds.fieldByName(u"GOKEI"_s).displayText(), u"8,000"_s);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
    }

    // With AutoRefresh the activation recomputes a moment later with the conditions kept and comes
    // back to the vendor; a cancelled run leaves an empty grid with its commands off.
    void scheduleRefreshAndCancel()
    {
        const QString a = vendor(u"A1"_s, u"末日"_s, u"当月"_s, u"25"_s, u"買掛金"_s, 1000);
        const QString b = vendor(u"B1"_s, u"末日"_s, u"当月"_s, u"25"_s, u"買掛金"_s, 2000);
        TF_kessai_yotei* w = openSchedule(u"2015/04/01"_s, u"2015/04/30"_s);
        ClientDataSet& ds = *m.shiire->CDS_KESSAI_YOTEI;
        QTRY_VERIFY(ds.isActive());
        QVERIFY(ds.locate(u"GYOSYA_ID"_s, {b}));
        gesture::clickCell(w->RxDBGrid1, rowOf(ds, b), 1);
        purchase(b, QDate(2015, 4, 3), 300);
        settings.AutoRefresh = true;
        w->FormActivate();
        QTRY_COMPARE(ds.fieldByName(u"SEIKYU"_s).displayText(), u"300"_s);
        QCOMPARE(ds.fieldByName(u"GYOSYA_ID"_s).asString(), b);
        QVERIFY(!w->isBusy());
        Q_UNUSED(a);

        CancelOnShow cancel;
        qApp->installEventFilter(&cancel);
        testutil::whenModal<TF_kessai_yotei_sql>([](TF_kessai_yotei_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        w->A_EXECSQL->trigger();
        qApp->removeEventFilter(&cancel);
        QVERIFY(cancel.clicked);
        QVERIFY(!ds.isActive());
        QCOMPARE(w->RxDBGrid1->model()->rowCount(), 0);
        for (QAction* c : {w->A_LOAD, w->A_GYOSYA_LOAD, w->A_PRINT, w->A_EXCEL, w->A_SERCH})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QVERIFY(w->isEnabled());
    }

    // ---- unpaid list ----------------------------------------------------------------------------

    // The frozen grids with a column per payment kind, the count without the total row, F2 into the
    // ledger over the list's period, F9 the list and F10 the ledgers of the listed vendors; changed
    // and cancelled conditions grey both prints.
    void unpaidListPrints()
    {
        const QString a = vendor(u"U1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s, 8000);
        const QString b = vendor(u"U2"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s);
        vendor(u"U3"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s);  // nothing: left out
        purchase(b, QDate(2015, 3, 1), 4000);
        fixture::addPayment(m.dm->SQLC_DB, b, QDate(2015, 3, 31), {{u"0000000002"_s, 1500}});
        TF_miharai_ichiran* w = nullptr;
        bool defaults = false;
        testutil::whenModal<TF_miharai_ichiran_sql>([&](TF_miharai_ichiran_sql* d) {
            defaults = d->E_S_DATE->text() == u"2015/03/01"_s && d->E_E_DATE->text() == u"2015/03/31"_s &&
                       d->CB_KUBUN->currentText() == u"買掛金"_s && d->CB3->currentText() == u"である"_s;
            QTest::keyClick(d, Qt::Key_F8);
        });
        w = new TF_miharai_ichiran;
        w->resize(1000, 500);
        w->showInMdi();
        ClientDataSet& ds = *m.shiire->CDS_MIHARAI_ICHIRAN;
        QTRY_VERIFY(ds.isActive());
        QVERIFY(defaults);
        const auto kinds = m.shiire->KESSAI_KUBUN_LIST();
        QCOMPARE(w->RxDBGrid1->columns().size(), 2);
        QCOMPARE(w->RxDBGrid2->columns().size(), 3 + int(kinds.size()));
        QCOMPARE(w->RxDBGrid2->columns().at(2).caption, kinds.first().second);
        QCOMPARE(w->SB_COUNT->text(), u"2 件"_s);
        QCOMPARE(w->L_KIKAN->text(), u"【2015/03/01～2015/03/31】"_s);
        ds.last();
        QCOMPARE(paint(w->RxDBGrid1, ds.recordCount() - 1, u"GYOSYA_CD"_s).content.value_or(u"x"_s), QString());

        gesture::doubleClickCell(w->RxDBGrid2, rowOf(ds, b), 0);
        QVERIFY(F_shiiretyo);
        QTRY_VERIFY(m.shiire->CDS_SHIIRETYO->isActive());
        QCOMPARE(F_shiiretyo->F_shiiretyo_sql->E_GYOSYA_CD->text(), u"U2"_s);
        QCOMPARE(F_shiiretyo->L_KIKAN->text(), u"【2015/03/01～2015/03/31】"_s);

        w->A_PRINT->trigger();
        QCOMPARE(printer.requests.size(), 1);
        QCOMPARE(printer.requests.last().REPORT_NAME, u"未払金一覧表"_s);
        QCOMPARE(printer.requests.last().COMMAND, u"A_MIHARAI_ICHIRAN"_s);
        QCOMPARE(printer.requests.last().PARAM_1, u"【2015/03/01～2015/03/31】"_s);
        // The amount grid's columns only: the list's first slot is its first amount column.
        QCOMPARE(printer.requests.last().PRINT_GRID, w->RxDBGrid2->columns());
        QCOMPARE(printer.requests.last().values.size(), 3);
        QCOMPARE(printer.requests.last().rows.size(), 3);

        testutil::whenModal<TF_shiiretyo_print>([](TF_shiiretyo_print* p) {
            p->RB_S_TSUKI->setChecked(true);
            QTest::keyClick(p, Qt::Key_Return);
        });
        w->A_P_SHIIRETYO->trigger();
        QCOMPARE(printer.requests.size(), 2);
        const PrintRequest& batch = printer.requests.last();
        QCOMPARE(batch.REPORT_NAME, u"仕入帳"_s);
        QCOMPARE(batch.COMMAND, u"A_SHIIRETYO_IKKATSU"_s);
        QCOMPARE(batch.rows.size(), 2);  // the vendors, not the total row
        QStringList ids;
        for (const QStringList& row : batch.rows)
            ids << row.first();
        QCOMPARE(ids, (QStringList{a, b}));
        QCOMPARE(batch.flags.value(u"S_DATE"_s), u"2015/03/01"_s);
        QCOMPARE(batch.flags.value(u"E_DATE"_s), u"2015/03/31"_s);
        QCOMPARE(batch.flags.value(u"SORT_KUBUN"_s), u"仕入月順"_s);
        QCOMPARE(batch.flags.value(u"CB_NO_PRINT"_s), u"True"_s);

        testutil::whenModal<TF_miharai_ichiran_sql>([](TF_miharai_ichiran_sql* d) {
            gesture::retype(d->E_E_DATE, u"2015/04/30"_s);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->A_EXECSQL->trigger();
        QVERIFY(!w->A_PRINT->isEnabled());
        QVERIFY(!w->A_P_SHIIRETYO->isEnabled());
        QVERIFY(w->A_EXCEL->isEnabled());
        QCOMPARE(w->L_KIKAN->text(), u"【2015/03/01～2015/03/31】"_s);
    }

    // Vendors entered without a payable class (the field is optional and starts empty) fall outside
    // the list's default condition 買掛金 である, which the dialog keeps: the list says above itself
    // how many vendors with something to show it leaves out for that, instead of a bare 0 件. The
    // note is no condition: the exported heading leaves it out. Under でない they are listed.
    void unpaidListSaysWhatTheClassLeavesOut()
    {
        const QString none = vendor(u"N1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, QString());
        vendor(u"N2"_s, u"末日"_s, u"翌月"_s, u"末日"_s, QString());  // nothing to show: not counted
        purchase(none, QDate(2015, 3, 10), 1222300);
        TF_miharai_ichiran* w = openUnpaid(u"2015/03/01"_s, u"2015/03/31"_s);
        ClientDataSet& ds = *m.shiire->CDS_MIHARAI_ICHIRAN;
        QTRY_VERIFY(ds.isActive());
        QCOMPARE(w->SB_COUNT->text(), u"0 件"_s);
        auto* note = w->findChild<QLabel*>(u"L_NOTE"_s);
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), u"掛け区分が未設定の仕入先 1 件は含まれていません（仕入先の掛け区分を設定してください）"_s);
        const QStringList heading = w->exportHeading().lines;
        QCOMPARE(heading.value(0), u"【2015/03/01～2015/03/31】"_s);
        QVERIFY2(!heading.join(u'|').contains(u"掛け区分が未設定"_s), qPrintable(heading.join(u'|')));

        // A vendor of the class is listed; the note still counts the one without.
        const QString kai = vendor(u"K1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s);
        purchase(kai, QDate(2015, 3, 12), 5000);
        testutil::whenModal<TF_miharai_ichiran_sql>([](TF_miharai_ichiran_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->RxDBGrid1->viewport(), Qt::LeftButton);
        gesture::press(Qt::Key_F5);
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        QVERIFY(note->isVisible());
        QVERIFY(note->text().contains(u" 1 件"_s));

        // でない 買掛金 lists the vendor without a class: nothing left out, no note.
        testutil::whenModal<TF_miharai_ichiran_sql>([](TF_miharai_ichiran_sql* d) {
            QTest::mouseClick(d->CB3, Qt::LeftButton);  // its list drops down
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->RxDBGrid1->viewport(), Qt::LeftButton);
        gesture::press(Qt::Key_F5);
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        QVERIFY(rowOf(ds, none) >= 0);
        QVERIFY(!note->isVisible());
    }

    // 仕入先(&G) stands in the menu after 仕入帳 and on the tool bar, where a click asks for the vendor
    // record's right; the 仕入帳 button's tip is its own, not 編集's; the unpaid list's two prints
    // stand together.
    void vendorCommandPlaces_data()
    {
        QTest::addColumn<bool>("unpaid");
        QTest::addColumn<QStringList>("tools");
        QTest::newRow("支払予定表") << false
                               << QStringList{u"仕入帳 ［F2］"_s, u"仕入先"_s, u"集計 ［F5］"_s, u"Excel [F8]"_s,
                                              u"印刷 [F9]"_s, u"閉じる ［F12］"_s};
        QTest::newRow("未払金一覧表") << true
                                << QStringList{u"仕入帳 ［F2］"_s, u"仕入先"_s, u"集計 ［F5］"_s, u"Excel [F8]"_s,
                                               u"未払金一覧表 ［F9］"_s, u"仕入帳 ［F10］"_s, u"閉じる ［F12］"_s};
    }
    void vendorCommandPlaces()
    {
        QFETCH(bool, unpaid);
        QFETCH(QStringList, tools);
        const QString a = vendor(u"A1"_s, u"末日"_s, u"翌月"_s, u"末日"_s, u"買掛金"_s, 8000);
        ReportWindow* w = unpaid ? static_cast<ReportWindow*>(openUnpaid(u"2015/03/01"_s, u"2015/03/31"_s))
                                 : openSchedule(u"2015/04/01"_s, u"2015/04/30"_s);
        ClientDataSet& ds = unpaid ? *m.shiire->CDS_MIHARAI_ICHIRAN : *m.shiire->CDS_KESSAI_YOTEI;
        QTRY_VERIFY(ds.isActive());
        QMenu* menu = w->MainMenu1->actions().value(0)->menu();
        QVERIFY(menu);
        QStringList items;
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->isVisible())
                items << item->text();
        QCOMPARE(items.mid(0, 2), (QStringList{u"仕入帳"_s, u"仕入先(&G)"_s}));
        QStringList shown;
        QToolButton* vendorButton = nullptr;
        for (QAction* placed : w->ToolBar1->actions()) {
            auto* b = qobject_cast<QToolButton*>(w->ToolBar1->widgetForAction(placed));
            if (!b || !b->isVisibleTo(w))
                continue;
            shown << b->text();
            if (b->text() == u"仕入帳 ［F2］"_s)
                QCOMPARE(b->toolTip(), u"仕入帳"_s);
            if (b->text() == u"仕入先"_s)
                vendorButton = b;
        }
        QCOMPARE(shown, tools);
        QVERIFY(vendorButton);
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        QVERIFY(ds.locate(u"GYOSYA_ID"_s, {a}));
        gesture::clickCell(w->RxDBGrid1, ds.currentRow(), 0);
        QVERIFY(vendorButton->isEnabled());
        deny(u"A_M_GYOSYA"_s);
        QTest::mouseClick(vendorButton, Qt::LeftButton);
        QCOMPARE(boxes->last().text, u"仕入先を呼び出す権限がありません。"_s);
        Rights::setCommandLookup({});
    }

    // Both screens on the sample company (its own payment day set to 25) with the periods their
    // dialogs start with, kept where VELNA_SCREENSHOT_DIR names a folder, else in the test's folder.
    void screenshots()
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
        fixture::setCompanyPayday(m.dm->SQLC_DB, u"25"_s);
        m.lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = m.lookup.get();
        m.lookup->setConnection(&m.dm->SQLC_DB);
        QVERIFY(m.lookup->Master_Open());
        m.lists = std::make_unique<TDM_db_list>(&m.dm->SQLC_DB);
        DM_db_list = m.lists.get();
        m.shiire = std::make_unique<TDM_db_shiire>(&m.dm->SQLC_DB);
        DM_db_shiire = m.shiire.get();

        QString from;
        testutil::whenModal<TF_kessai_yotei_sql>([&](TF_kessai_yotei_sql* d) {
            from = d->E_S_DATE->text();
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_kessai_yotei;
        w->resize(1100, 560);
        w->showInMdi();
        QTRY_VERIFY(m.shiire->CDS_KESSAI_YOTEI->isActive());
        QCOMPARE(from, u"2015/03/26"_s);
        QTest::qWait(50);
        QVERIFY(w->grab().save(out + u"/payment_schedule.png"_s));
        testutil::whenModal<TF_miharai_ichiran_sql>([](TF_miharai_ichiran_sql* d) { QTest::keyClick(d, Qt::Key_F8); });
        auto* u = new TF_miharai_ichiran;
        u->resize(1100, 560);
        u->showInMdi();
        QTRY_VERIFY(m.shiire->CDS_MIHARAI_ICHIRAN->isActive());
        QTest::qWait(50);
        QVERIFY(u->grab().save(out + u"/unpaid_list.png"_s));
    }
};

VELNA_TEST_MAIN(tst_PayableScreens)
#include "tst_payablescreens.moc"
