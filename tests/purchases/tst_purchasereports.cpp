// The purchase ledger, monthly totals and trend table offscreen on a real database, driven by keys:
// the rows the ledger shows by its settings, its command states and count, deleting a slip from its
// tax row, the new slips' presets, printing greyed after cancelled changes; the trend table's frozen
// columns, title sort and the drill trend → monthly → ledger.
#include "PurchaseModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <data/PurchaseLedger.h>
#include <platform/Settings.h>
#include <purchases/Fshiire_suii.h>
#include <purchases/Fshiiretyo.h>
#include <purchases/Fshiiretyo_sql.h>
#include <purchases/Ftsukibetsu_shiire.h>
#include <purchases/PurchaseScreens.h>
#include <sql/Query.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Tests run on the database set up in init(). They insert rows with line() and exec(), open a
// screen, and read the result back from the data sets under m.shiire, the widgets or SQL. A screen
// asks for its conditions in a modal dialog, so the answering callback is queued with
// testutil::whenModal before the screen opens. The saved settings outlive a single test because
// init() does not clear them, which is why several tests set or remove GridRows themselves.
class tst_PurchaseReports : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // ScreenContext gets the address of this member and the screens read it from there, so a field
    // changed in a test takes effect on the ledger opened afterwards.
    ProgramSettings settings;
    PurchaseModules m;
    // Made anew in init() and dropped in cleanup(), so the boxes a test compares are its own.
    std::unique_ptr<Msg::Recorder> boxes;

    // Gives the first column of the first row, or an invalid QVariant when the query finds no row.
    // Callers convert the result: toInt() makes 0 of an invalid value and toString() an empty
    // string.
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
    // Runs one statement in a transaction of its own and commits it before returning, so a screen
    // opened afterwards finds the row.
    void exec(const QString& text, const QVariantMap& params = {})
    {
        auto tx = m.dm->SQLC_DB.startTransaction(0);
        sql::Query q(m.dm->SQLC_DB, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }
    // The conditions take the vendor's code as a user types it, while the fixtures know vendors by
    // GYOSYA_ID; this translates the one into the other.
    QString codeOf(const QString& vendor)
    {
        return scalar(u"SELECT GYOSYA_CD FROM T_GYOSYA WHERE GYOSYA_ID = :V"_s, {{u"V"_s, vendor}}).toString();
    }
    // Adds one line to the slip named by group; calls with the same group build one slip of
    // several lines. The amount with tax is derived, so 1000 and 100 store 1100 in KINGAKU_KOMI.
    void line(const QString& vendor, const QString& group, const QDate& day, double kingaku, double tax,
              const QVariantMap& more = {})
    {
        QVariantMap c{{u"DENPYO_GROUP_ID"_s, group}, {u"GYOSYA_ID"_s, vendor}, {u"DENPYO_DATE"_s, day},
                      {u"DENPYO_Y"_s, day.year()}, {u"DENPYO_M"_s, day.month()}, {u"NOHIN_DATE"_s, day},
                      {u"SAIMOKU_ID"_s, m.world.item410}, {u"KINGAKU"_s, kingaku}, {u"TAX"_s, tax},
                      {u"KINGAKU_KOMI"_s, kingaku + tax}, {u"NIPPO_FLG"_s, u"0"_s}};
        // The extra columns go in last because insert() replaces an existing key. That is how
        // ledgerRowsAndDelete turns the three amounts into null for its subtotal line.
        for (auto it = more.begin(); it != more.end(); ++it)
            c.insert(it.key(), it.value());
        fixture::addLine(m.dm->SQLC_DB, c);
    }
    // The ledger opened on vendor and April 2024 through its condition dialog.
    TF_shiiretyo* openLedger(const QString& vendor)
    {
        const QString code = codeOf(vendor);
        // Queued before the window is made: the dialog runs modally while the ledger opens, and
        // without a waiting callback nobody would answer it.
        testutil::whenModal<TF_shiiretyo_sql>([code](TF_shiiretyo_sql* d) {
            d->E_GYOSYA_CD->setText(code);
            d->E_S_DATE->setText(u"2024/04/01"_s);
            d->E_E_DATE->setText(u"2024/04/30"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = new TF_shiiretyo;
        w->showInMdi();
        // The rows may arrive after this returns, so callers wait with QTRY_ macros. They need not
        // delete the window, as cleanup() does so through F_shiiretyo.
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // QSettings::setPath affects only QSettings objects made later, so both formats are
        // redirected before a screen opens. This keeps the tests away from the settings of the
        // user running them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
    }
    void init()
    {
        QVERIFY(m.setUp());
        boxes = std::make_unique<Msg::Recorder>();
        registerPurchaseScreens();
    }
    void cleanup()
    {
        // The windows go before m.tearDown() because they show its data sets. A failed check
        // returns from the test early, so this is also where a window left open is removed.
        // Deleting a null pointer does nothing, which covers tests that opened no such screen.
        delete F_shiiretyo;
        delete F_tsukibetsu_shiire;
        delete F_shiire_suii;
        boxes.reset();
        // The openers set in ledgerNewSlipsAndCancelledChanges capture that test's locals by
        // reference and must not be called once it has returned. The reservation function cleared
        // below has the same limit.
        for (auto k : {ScreenContext::SlipKind::Purchase, ScreenContext::SlipKind::Payment})
            ScreenContext::setSlipOpener(k, {});
        TF_shiiretyo::INSERT_T_KES_MIDASHI() = {};
        m.tearDown();
    }

    // Nothing in the period: the opening row alone, "0 件", nothing to open or delete.
    void ledgerOpeningRowAlone()
    {
        // No line was added for this vendor, so the opening row is the whole ledger.
        TF_shiiretyo* w = openLedger(m.world.vendorRound);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRETYO;
        QTRY_VERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), 1);
        // The count leaves out the opening row: one record gives 0 here, and nine records give 8
        // in ledgerRowsAndDelete.
        QCOMPARE(w->SB_COUNT->text(), u"0 件"_s);
        QVERIFY(!w->A_LOAD->isEnabled());
        QVERIFY(!w->A_DELETE->isEnabled());
        QVERIFY(w->A_INSERT->isEnabled());
        QCOMPARE(w->L_KIKAN->text(), u"【2024/04/01～2024/04/30】"_s);
    }

    // GridRows "000" leaves the opening row, slip totals and payments; F3 on a tax row deletes the
    // whole slip after the question.
    void ledgerRowsAndDelete()
    {
        const QString v = m.world.vendorRound;
        line(v, u"0000000100"_s, QDate(2024, 4, 10), 1000, 100);
        // A subtotal line: its own amounts are null, SYOKEI_FLG marks it and SYOKEI carries the
        // 1000. It belongs to the slip of the line above.
        line(v, u"0000000100"_s, QDate(2024, 4, 10), 0, 0,
             {{u"KINGAKU"_s, QVariant()}, {u"TAX"_s, QVariant()}, {u"KINGAKU_KOMI"_s, QVariant()}, {u"SYOKEI_FLG"_s, u"1"_s},
              {u"SYOKEI"_s, 1000}});
        line(v, u"0000000101"_s, QDate(2024, 4, 12), 500, 50);
        // The payment is dated April 20 but booked to month 3. The count of nine below includes
        // it, so the ledger for April picks payments by KESSAI_DATE and not by DENPYO_M.
        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, DENPYO_Y, DENPYO_M, KESSAI_KOMI) "
             "VALUES ('0000000300', :V, '2024-04-20', 2024, 3, 700)"_s, {{u"V"_s, v}});
        exec(u"INSERT INTO T_KES_SYU (KES_GROUP_ID, KES_SYU_ID, KES_KUBUN_ID, KESSAI_KOMI) VALUES ('0000000300', '0000000301', '0000000001', 700)"_s);
        TF_shiiretyo* w = openLedger(v);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRETYO;
        // opening, 2 lines + tax + total, line + tax + total, payment
        QTRY_COMPARE(ds.recordCount(), 9);
        QCOMPARE(w->SB_COUNT->text(), u"8 件"_s);

        // All three switches are turned off, and Return accepts the settings dialog.
        testutil::whenModal<TF_shiiretyo_kankyo>([](TF_shiiretyo_kankyo* k) {
            k->CB_MEISAI->setChecked(false);
            k->CB_SUMMARY->setChecked(false);
            k->CB_TAX->setChecked(false);
            QTest::keyClick(k, Qt::Key_Return);
        });
        w->A_KANKYO->trigger();
        // Each digit switches one kind of row: the first plain lines, the second subtotal lines,
        // the third tax rows. Opening row, slip totals and payments have no digit.
        QCOMPARE(w->GridRows, u"000"_s);
        // The choice is also saved, so a ledger opened by a later test starts with it.
        QCOMPARE(w->settings()->value(u"GridRows"_s).toString(), u"000"_s);
        QStringList kinds;
        for (ds.first(); !ds.eof(); ds.next())
            kinds << ds.fieldByName(u"SORT_ID"_s).asString();
        // SORT_ID tells the kinds of row apart: -1 opening row, 0 lines, 1 tax, 2 slip total, 3
        // payment. Two slips and one payment leave -1 2 2 3.
        QCOMPARE(kinds.join(u' '), u"-1 2 2 3"_s);

        w->GridRows = u"011"_s;  // subtotal lines and tax rows, no plain lines
        w->A_FILTERExecute();
        // Opening row, then subtotal line, tax and total of slip 100, then tax and total of slip
        // 101, then the payment: 1 + 3 + 2 + 1 = 7.
        QCOMPARE(ds.recordCount(), 7);
        // The values follow the order of the field names, so this stands on the tax row of slip
        // 100. That row is no line of T_DENPYO, yet the deletion must take the whole slip from it.
        QVERIFY(ds.locate(u"SORT_ID;DENPYO_GROUP_ID"_s, {1, u"0000000100"_s}));
        w->A_DELETE->trigger();
        // Only the first line of the question is compared; whatever follows the line break is left
        // open.
        QCOMPARE(boxes->last().text.section(u'\n', 0, 0), u"この伝票を削除してよろしいですか？"_s);
        // The table itself is asked, because the ledger's filter could hide lines that are still
        // there. Slip 101 must keep its line.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000100'"_s).toInt(), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = '0000000101'"_s).toInt(), 1);
        QVERIFY(!ds.locate(u"DENPYO_GROUP_ID"_s, {u"0000000100"_s}));
    }

    // The ledger's rows alternate none: payments on the grid colour, slip rows on the window colour, the
    // opening row read-only; the current row marked and framed, the opening row never.
    void ledgerRowsAndTheirFrames()
    {
        // The guard holds a copy of the settings and puts it back when the test ends, including
        // when a failed check returns early. The later tests share the same object.
        const auto restore = qScopeGuard([this, kept = settings] { settings = kept; });
        settings.SelectGridBorderColor = 0x0000FF;  // red ($BBGGRR)
        settings.SelectGridColor = 0xFF0000;        // blue
        settings.GridColor = 0x00FF00;              // green
        settings.ReadOnlyColor = 0x00FFFF;          // yellow
        // The settings hold colours as blue, green, red, while QColor takes red first: 0x0000FF
        // above is QColor(255, 0, 0) here.
        const QColor frame(255, 0, 0), select(0, 0, 255), grid(0, 255, 0), readOnly(255, 255, 0);
        const QString v = m.world.vendorRound;
        line(v, u"0000000100"_s, QDate(2024, 4, 10), 1000, 100);
        line(v, u"0000000101"_s, QDate(2024, 4, 12), 500, 50);
        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, DENPYO_Y, DENPYO_M, KESSAI_KOMI) "
             "VALUES ('0000000300', :V, '2024-04-20', 2024, 3, 700)"_s, {{u"V"_s, v}});
        exec(u"INSERT INTO T_KES_SYU (KES_GROUP_ID, KES_SYU_ID, KES_KUBUN_ID, KESSAI_KOMI) VALUES ('0000000300', '0000000301', '0000000001', 700)"_s);
        // This has to come before the ledger opens, since the ledger takes its row choice from the
        // saved settings.
        Settings::open()->remove(u"Fshiiretyo"_s);  // every kind of row shown, whatever an earlier test chose
        TF_shiiretyo* w = openLedger(v);
        // at() reads pixels from a picture of the viewport, so the rows it is asked for have to
        // lie inside the window.
        w->resize(1000, 500);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRETYO;
        QTRY_VERIFY(ds.isActive() && ds.recordCount() > 3);
        const int sort = ds.fieldByName(u"SORT_ID"_s).index();
        int payment = -1;
        QList<int> plain;
        // The rows are found by their SORT_ID rather than by fixed numbers, so the test does not
        // depend on how many tax and total rows lie between them.
        for (int r = 0; r < ds.viewRowCount(); ++r) {
            const int s = ds.cellValue(r, sort).toInt();
            if (s == 3)
                payment = r;
            else if (s == 0)
                plain << r;
        }
        // Row 0 is the opening row, so a payment found has a number above 0. The two slips give
        // one plain line each.
        QVERIFY(payment > 0 && plain.size() >= 2);
        TMultiTitleRxDBGrid* g = w->RxDBGrid1;
        // Gives the fill and the edge colour of a row's first cell. The fill is read 3 pixels in
        // from the top right corner, clear of the edge, and the edge at the middle of the top
        // line. Each call takes a new picture, so it shows the state after the last click.
        auto at = [g](int row) {
            const QImage img = g->viewport()->grab().toImage();
            const QRect r = g->visualRect(g->model()->index(row, g->logicalColumn(0)));
            return std::pair{QColor(img.pixel(r.right() - 3, r.top() + 3)), QColor(img.pixel(r.center().x(), r.top()))};
        };
        // The opening row is made the current row on purpose, as only then would a mark or frame
        // show on it.
        gesture::clickCell(g, 0, 0);
        QCOMPARE(ds.cellValue(0, sort).toInt(), -1);
        QCOMPARE(at(0).first, readOnly);
        QVERIFY(at(0).second != frame);
        QCOMPARE(at(payment).first, grid);
        for (int r : plain)
            QCOMPARE(at(r).first, g->palette().color(QPalette::Base));
        gesture::clickCell(g, plain.first(), 0);
        // Both colours must match: the fill of the current row and the frame on its top edge.
        QCOMPARE(at(plain.first()), std::pair(select, frame));
    }

    // A new purchase slip takes the period's end month, a payment slip the start month and the
    // vendor's payment date; cancelled changes grey printing but not Excel.
    void ledgerNewSlipsAndCancelledChanges()
    {
        const QString v = m.world.vendorRound;
        line(v, u"0000000100"_s, QDate(2024, 4, 10), 1000, 100);
        TF_shiiretyo* w = openLedger(v);
        ClientDataSet& ds = *m.shiire->CDS_SHIIRETYO;
        QTRY_VERIFY(ds.isActive());
        // Changed in the dialog's field without running the ledger again, so that start month 4
        // and end month 5 differ and the presets show which of them was used.
        w->F_shiiretyo_sql->E_E_DATE->setText(u"2024/05/31"_s);

        ScreenContext::SlipOpenRequest purchase, payment;
        // The opener keeps the request and returns false, which reports that no slip was saved.
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase, [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            purchase = r;
            return false;
        });
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Payment, [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            payment = r;
            return false;
        });
        // In this small dialog BitBtn1 leads to the purchase slip and BitBtn2, used further down,
        // to the payment slip.
        testutil::whenModal<TF_shiiretyo_insert>([](TF_shiiretyo_insert* c) { c->BitBtn1->click(); });
        w->A_INSERT->trigger();
        QCOMPARE(purchase.presetDate.month(), 5);
        QCOMPARE(purchase.presetCode, codeOf(v));
        // An empty group id marks a slip that does not exist yet. A payment slip, by contrast,
        // gets its number before it opens.
        QVERIFY(purchase.groupId.isEmpty());

        int reserved = 0;
        // Stands in for the reservation of a payment number. The first call returns all zeros,
        // which counts as a failure, and the second returns 777, which must reach the slip.
        TF_shiiretyo::INSERT_T_KES_MIDASHI() = [&] { return ++reserved == 1 ? u"0000000000"_s : u"0000000777"_s; };
        testutil::whenModal<TF_shiiretyo_insert>([](TF_shiiretyo_insert* c) { c->BitBtn2->click(); });
        w->A_INSERT->trigger();
        QCOMPARE(reserved, 2);  // one retry after a failed reservation
        QCOMPARE(payment.groupId, u"0000000777"_s);
        QCOMPARE(payment.presetDate, QDate(2024, 4, 1));
        QCOMPARE(payment.paymentDate, m.shiire->CALC_KESSAI_DATE(v, 2024, 4));

        QVERIFY(w->A_PRINT->isEnabled());
        // The vendor is changed and the dialog left with Escape, so its conditions no longer match
        // the rows shown.
        testutil::whenModal<TF_shiiretyo_sql>([](TF_shiiretyo_sql* d) {
            QTest::keyClicks(d->E_GYOSYA_CD, u"X"_s);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->A_EXECSQL->trigger();
        QVERIFY(!w->A_PRINT->isEnabled());
        QVERIFY(w->A_EXCEL->isEnabled());
    }

    // 新規 → 支払伝票 while the payment slip is only its stand-in: it says so ten times and
    // T_KES_MIDASHI keeps its rows.
    void newPaymentStandInWritesNothing()
    {
        line(m.world.vendorRound, u"0000000100"_s, QDate(2024, 4, 10), 1000, 100);
        TF_shiiretyo* w = openLedger(m.world.vendorRound);
        QTRY_VERIFY(m.shiire->CDS_SHIIRETYO->isActive());
        const auto headers = [this] { return scalar(u"SELECT COUNT(*) FROM T_KES_MIDASHI"_s).toInt(); };
        const int before = headers();
        // Drops any message from opening the ledger, as the full list of texts is compared at the
        // end.
        boxes->clear();
        auto* newButton = w->findChild<QToolButton*>(u"TB_A_INSERT"_s);
        QVERIFY(newButton && newButton->isEnabled());
        for (int i = 0; i < 10; ++i) {
            // A failed QVERIFY inside the callback leaves only the callback. The flag then stays
            // false and the check after the click ends the test itself.
            bool chose = false;
            testutil::whenModal<TF_shiiretyo_insert>([&](TF_shiiretyo_insert* c) {
                QVERIFY(c->BitBtn2->isEnabled());
                gesture::click(c->BitBtn2);
                chose = true;
            });
            gesture::click(newButton);
            QVERIFY(chose);
        }
        // Ten rounds must leave the number of payment headers unchanged, so no number may be
        // reserved before the message appears.
        QCOMPARE(headers(), before);
        QCOMPARE(boxes->texts(), QStringList(10, u"この機能はまだ利用できません。"_s));
    }

    // Drill from the monthly totals: the ledger runs on the vendor and dates of the monthly dialog.
    // Trend: code and name stay while the months scroll; the first title click sorts descending with
    // the total row last; F2 opens the vendor's monthly totals over the same months.
    void trendFrozenSortAndDrill()
    {
        const QString a = m.world.vendorRound, b = m.world.vendorTrunc;
        line(a, u"0000000100"_s, QDate(2024, 4, 5), 1000, 100);
        line(b, u"0000000101"_s, QDate(2024, 5, 5), 3000, 300);
        // The worker's 9000 is the largest amount here, but with NIPPO_FLG 1 it is no purchase and
        // must neither be listed nor counted as a vendor.
        line(m.world.worker, u"0000000102"_s, QDate(2024, 4, 5), 9000, 0, {{u"NIPPO_FLG"_s, u"1"_s}});
        testutil::whenModal<TF_shiire_suii_sql>([](TF_shiire_suii_sql* d) {
            d->E_Y_S->setValue(2024);
            d->E_M_S->setValue(4);
            d->E_Y_E->setValue(2025);
            d->E_M_E->setValue(3);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* t = new TF_shiire_suii;
        t->resize(700, 400);
        t->showInMdi();
        ClientDataSet& ds = *m.shiire->CDS_SHIIRE_SUII;
        QTRY_COMPARE(ds.recordCount(), 3);  // two vendors with purchases and the total
        QVERIFY(!ds.locate(u"GYOSYA_ID"_s, {m.world.worker}));
        QVERIFY(t->GridPair && t->RxDBGrid2);
        QCOMPARE(t->RxDBGrid1->columns().size(), 2);
        // The twelve months from April 2024 to March 2025 and one further column. Code and name
        // are held by the other grid.
        QCOMPARE(t->RxDBGrid2->columns().size(), 13);
        QCOMPARE(t->RxDBGrid2->columns().first().caption, u"2024年04月"_s);
        QCOMPARE(t->SB_COUNT->text(), u"2 件"_s);

        t->RxDBGrid2->horizontalScrollBar()->setValue(t->RxDBGrid2->horizontalScrollBar()->maximum());
        // Were the maximum 0, the grid could not scroll at all and the check on the frozen part
        // would prove nothing.
        QVERIFY(t->RxDBGrid2->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(t->RxDBGrid1->horizontalScrollBar()->value(), 0);  // code and name stay

        // The vendor with 3000 comes first and the one with 1000 after it; the second click swaps
        // them. The total row, SORT_ID 1, stays last both times.
        t->titleClicked(0, u"GOKEI"_s);
        ds.first();
        QCOMPARE(ds.fieldByName(u"GYOSYA_ID"_s).asString(), b);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        t->titleClicked(0, u"GOKEI"_s);
        ds.first();
        QCOMPARE(ds.fieldByName(u"GYOSYA_ID"_s).asString(), a);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);

        // The drill takes the vendor of the current row, so the cursor is set first. No dialog
        // callback is queued for either drill: the opened screen has to run on the conditions
        // handed to it.
        QVERIFY(ds.locate(u"GYOSYA_ID"_s, {b}));
        t->A_LOAD->trigger();
        QVERIFY(F_tsukibetsu_shiire);
        ClientDataSet& months = *m.shiire->CDS_TSUKI_SHIIRE;
        QTRY_VERIFY(months.isActive() && months.recordCount() == 2);
        TF_tsukibetsu_shiire_sql* d = F_tsukibetsu_shiire->F_tsukibetsu_shiire_sql;
        QCOMPARE(d->E_GYOSYA_CD->text(), codeOf(b));
        // The trend's months become whole dates: the first day of April 2024 and the last day of
        // March 2025.
        QCOMPARE(d->E_S_DATE->text(), u"2024/04/01"_s);
        QCOMPARE(d->E_E_DATE->text(), u"2025/03/31"_s);
        months.first();
        // This vendor bought only in May, 3000 plus 300 tax, so the first row shows 3300.
        QCOMPARE(months.fieldByName(u"SEIKYU"_s).asDouble(), 3300.0);

        F_tsukibetsu_shiire->A_LOAD->trigger();
        QVERIFY(F_shiiretyo);
        ClientDataSet& ledgerRows = *m.shiire->CDS_SHIIRETYO;
        QTRY_VERIFY(ledgerRows.isActive());
        F_shiiretyo->GridRows = u"111"_s;  // an earlier test kept "000"
        F_shiiretyo->A_FILTERExecute();
        // Opening row, line, tax row and slip total of the single slip 101.
        QCOMPARE(ledgerRows.recordCount(), 4);
        QCOMPARE(F_shiiretyo->F_shiiretyo_sql->E_GYOSYA_CD->text(), codeOf(b));
        QCOMPARE(F_shiiretyo->L_KIKAN->text(), u"【2024/04/01～2025/03/31】"_s);
    }

    // The monthly dialog refuses a start month after the end month.
    void monthlyRefusesReversedMonths()
    {
        TF_tsukibetsu_shiire_sql d;
        testutil::whenModal<TF_tsukibetsu_shiire_sql>([this](TF_tsukibetsu_shiire_sql* p) {
            // The vendor is valid and its name is filled in, so the reversed months, 2024/6 to
            // 2024/5, are the one thing left to refuse.
            p->E_GYOSYA_CD->setText(codeOf(m.world.vendorRound));
            p->E_GYOSYA_NAME->setText(PurchaseLookup::vendorName(p->E_GYOSYA_CD->text()));
            p->E_Y_S->setValue(2024);
            p->E_M_S->setValue(6);
            p->E_Y_E->setValue(2024);
            p->E_M_E->setValue(5);
            QTest::keyClick(p, Qt::Key_F8);
            // The refused F8 leaves the dialog open; without this d.exec() would not return.
            testutil::closeModal(p);
        });
        d.exec();
        QVERIFY(!d.COMMIT_FLG);
        QCOMPARE(boxes->texts(), QStringList{u"集計期間として正しくありません。"_s});
    }

    // The monthly totals: its drill-down button says where it goes; its conditions show one "～" (the
    // dates') and no clear button that would do nothing.
    void monthlyButtonAndConditions()
    {
        bool asked = false;
        testutil::whenModal<TF_tsukibetsu_shiire_sql>([&](TF_tsukibetsu_shiire_sql* d) {
            asked = true;
            int tildes = 0;
            bool instruction = false;
            for (QLabel* l : d->findChildren<QLabel*>()) {
                // Hidden labels are skipped, since what counts is what the user sees. The bool
                // adds 0 or 1 to the count.
                tildes += l->isVisible() && l->text() == u"～"_s;
                instruction |= l->isVisible() && l->text() == u"月別仕入集計表を集計する仕入先と期間を指定してください。"_s;
            }
            QCOMPARE(tildes, 1);
            QVERIFY(instruction);
            QVERIFY(!d->BB_CLEAR->isVisible());
            if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
                d->grab().save(QDir(folder).filePath(u"monthly_purchase_conditions.png"_s));
            testutil::closeModal(d);
        });
        auto* t = new TF_tsukibetsu_shiire;
        t->resize(900, 400);
        t->showInMdi();
        QTRY_VERIFY(asked);
        auto* b = t->findChild<QToolButton*>(u"TB_A_LOAD"_s);
        QVERIFY(b);
        QCOMPARE(b->text(), u"仕入帳 ［F2］"_s);
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
            t->grab().save(QDir(folder).filePath(u"monthly_purchase_totals.png"_s));
        // Deleted here and again through F_tsukibetsu_shiire in cleanup(), which relies on the
        // global being cleared when the window goes.
        delete t;
    }

    // The ledger and the trend table scrolled to its last months, kept where VELNA_SCREENSHOT_DIR
    // names a folder, else in the test's own folder.
    void screenshots()
    {
        const QString out = qEnvironmentVariableIsEmpty("VELNA_SCREENSHOT_DIR") ? dir.path() : qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        QDir().mkpath(out);
        const QString a = m.world.vendorRound, b = m.world.vendorTrunc;
        line(a, u"0000000100"_s, QDate(2024, 4, 5), 12000, 1200);
        line(a, u"0000000100"_s, QDate(2024, 4, 5), 3500, 350);
        line(a, u"0000000101"_s, QDate(2024, 4, 18), 8000, 0);
        // One slip a month from April 2024 to March 2025. The counter is padded to two digits, so
        // the groups run from 0000000200 to 0000000211 and the amounts from 1000 to 12000, which
        // gives the trend table a figure in each month.
        for (int i = 0; i < 12; ++i)
            line(b, u"00000002%1"_s.arg(i, 2, 10, QChar(u'0')), QDate(2024, 4, 5).addMonths(i), 1000 * (i + 1), 100 * (i + 1));
        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, DENPYO_Y, DENPYO_M, KESSAI_KOMI) "
             "VALUES ('0000000300', :V, '2024-04-25', 2024, 3, 5000)"_s, {{u"V"_s, a}});
        exec(u"INSERT INTO T_KES_SYU (KES_GROUP_ID, KES_SYU_ID, KES_KUBUN_ID, KESSAI_KOMI, BIKOU) VALUES ('0000000300', '0000000301', '0000000002', 5000, '3月分')"_s);
        TF_shiiretyo* w = openLedger(a);
        w->resize(1200, 500);
        QTRY_VERIFY(m.shiire->CDS_SHIIRETYO->isActive());
        // Set after opening, because an earlier test may have saved another choice of rows.
        w->GridRows = u"111"_s;
        w->A_FILTERExecute();
        QTest::qWait(50);
        QVERIFY(w->grab().save(out + u"/purchase_ledger.png"_s));
        delete w;
        testutil::whenModal<TF_shiire_suii_sql>([](TF_shiire_suii_sql* d) {
            d->E_Y_S->setValue(2024);
            d->E_M_S->setValue(4);
            d->E_Y_E->setValue(2025);
            d->E_M_E->setValue(3);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* t = new TF_shiire_suii;
        t->resize(900, 400);
        t->showInMdi();
        QTRY_VERIFY(m.shiire->CDS_SHIIRE_SUII->isActive());
        // Scrolls to the last months, so the picture shows the frozen columns beside them.
        t->RxDBGrid2->horizontalScrollBar()->setValue(t->RxDBGrid2->horizontalScrollBar()->maximum());
        QTest::qWait(50);
        QVERIFY(t->grab().save(out + u"/purchase_trend_scrolled.png"_s));
        delete t;
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after it.
VELNA_TEST_MAIN(tst_PurchaseReports)
#include "tst_purchasereports.moc"
