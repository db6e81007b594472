// The ledgers and invoice slips printed as a user prints them, offscreen on the sample company: the
// ledger screens' F9, the batch commands of the unpaid list and the receivables list, and F9 in both
// invoice screens, each through the real print host to the preview; the batches leave the ledger
// screens' own ledgers and order alone.
#include "HostSamples.h"
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <TestMain.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_uriage.h>
#include <payments/Fmiharai_ichiran.h>
#include <payments/Fmiharai_ichiran_sql.h>
#include <platform/Settings.h>
#include <printing/PrintHost.h>
#include <printing/ValueFormat.h>
#include <purchases/Fshiiretyo.h>
#include <purchases/Fshiiretyo_sql.h>
#include <sales/Fseikyu_sub1.h>
#include <sales/Fseikyu_sub2.h>
#include <sales/Furiagetyo.h>
#include <sales/Furiagetyo_sql.h>
#include <sales/Furikake_ichiran.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace hostsample;

namespace {


// With VELNA_SCREENSHOT_DIR set, the preview as the user sees it, saved under name.
// A figure as printed or shown ("2,700,000", "¥1,944,000"); NaN when there is none.
double figure(const QString& text)
{
    QString t = text;
    t.remove(u',').remove(u'¥').remove(u'￥');
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok ? v : std::nan("");
}
double figure(const QLineEdit* edit) { return figure(edit->text()); }

// Only hooks the catcher, so it has to be called before the key press that prints. With the
// variable unset the catcher stays as it was and the test runs the same without pictures.
void shootPreview(PreviewCatcher& catcher, const QString& name)
{
    const QString out = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (out.isEmpty())
        return;
    // The path and name are captured by value because the hook runs later, when this function has
    // returned and its locals are gone.
    catcher.onShow = [out, name](TF_preview_vb& p) {
        p.resize(1100, 950);
        p.show();
        // A preview that never gets exposed just yields no picture; the test itself does not fail
        // for it.
        if (!QTest::qWaitForWindowExposed(&p))
            return;
        QTest::qWait(200);
        QDir().mkpath(out);
        p.grab().save(QDir(out).filePath(name));
        p.hide();
    };
}

// The rows of a dataset as they are now, to compare before and after.
QList<QVariantList> snapshot(ClientDataSet& ds)
{
    // The rows come back as plain lists compared position by position, so a changed cell, a
    // missing row or a different row order each make the before and after differ.
    PrintRequest r;
    r.takeValues(ds);
    return r.values;
}

}  // namespace

class tst_ledgerscreens : public QObject, private SampleCompany {
    Q_OBJECT

    QList<QPointer<QWidget>> windows;

    // Registers a window for cleanup() and hands it back, so it can wrap the new expression. The
    // QPointer turns null if the window is destroyed earlier, which keeps the later delete
    // harmless.
    template <class W>
    W* keep(W* w)
    {
        windows << w;
        return w;
    }

    TF_shiiretyo* openPurchaseLedger(const QString& code, const QString& from, const QString& to)
    {
        // The answer to the condition dialog is armed before the window is created, since a modal
        // dialog holds up the code that opens it. The strings are captured by value for that later
        // call.
        testutil::whenModal<TF_shiiretyo_sql>([=](TF_shiiretyo_sql* d) {
            d->E_GYOSYA_CD->setText(code);
            d->E_S_DATE->setText(from);
            d->E_E_DATE->setText(to);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = keep(new TF_shiiretyo);
        w->resize(1200, 600);
        w->showInMdi();
        if (!QTest::qWaitForWindowExposed(w))
            QTest::qFail("window not exposed", __FILE__, __LINE__);
        return w;
    }
    TF_uriagetyo* openSalesLedger(const QString& code, const QString& from, const QString& to)
    {
        testutil::whenModal<TF_uriagetyo_sql>([=](TF_uriagetyo_sql* d) {
            // The code is typed key by key into the focused field, so the edit sees real key
            // events, whereas the dates are set directly as text.
            d->E_CUST_CD->setFocus();
            QTest::keyClicks(d->E_CUST_CD, code);
            d->E_S_DATE->setText(from);
            d->E_E_DATE->setText(to);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = keep(new TF_uriagetyo);
        w->resize(1200, 600);
        w->showInMdi();
        if (!QTest::qWaitForWindowExposed(w))
            QTest::qFail("window not exposed", __FILE__, __LINE__);
        return w;
    }
    // F9 (or another key) on the grid of an active window.
    void press(QWidget* w, QWidget* target, Qt::Key key)
    {
        w->activateWindow();
        // On failure this returns from press() only and the caller runs on. No key was sent then,
        // so the caller's check for exactly one shot stops the test before it reads the front of
        // an empty list.
        QVERIFY(QTest::qWaitForWindowActive(w));
        target->setFocus();
        QTest::keyClick(target, key);
    }

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void init()
    {
        // Settings start from their defaults for each test, so a flag one test sets, such as
        // UriagetyoKaiPage or SeikyuTaxRitsuOutFlg, cannot carry over into the next.
        settings = ProgramSettings{};
        QVERIFY(open());
        settings.GridSave = false;
        // The wait hook is replaced by an empty function, so whatever calls it goes straight on.
        uriage->reservationWait = [] {};
    }
    void cleanup()
    {
        // The invoice forms would ask to save the edits printing posted; nothing is kept anyway.
        for (QPointer<QWidget> w : windows)
            delete w.data();
        windows.clear();
        close();
    }

    void purchaseLedgerF9()
    {
        TF_shiiretyo* w = openPurchaseLedger(u"1002"_s, u"2015/01/01"_s, u"2015/03/31"_s);
        ClientDataSet& ds = *shiire->CDS_SHIIRETYO;
        // The rows may arrive after the window is exposed, so the test polls for up to ten seconds
        // instead of checking once.
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 2, 10000);
        QTRY_VERIFY(w->A_PRINT->isEnabled());
        const int rows = ds.recordCount();
        PreviewCatcher catcher;
        // Declared before the key press so that it is in place while printing runs. Any message
        // box ends up in texts(), and the comparison with an empty list then fails and shows its
        // wording.
        Msg::Recorder boxes;
        shootPreview(catcher, u"i70-shiiretyo.png"_s);
        press(w, w->RxDBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"仕入帳"_s);
        QCOMPARE(s.text(0, u"**GYOSYA_NAME"_s), w->L_GYOSYA_NAME->text());
        QVERIFY(!w->L_GYOSYA_NAME->text().isEmpty());
        // The ledger's opening row starts with a full-width space, while the carried-in row on the
        // second page has none. The batch test relies on this difference to find where a vendor
        // begins.
        QCOMPARE(s.text(0, u"**HINMEI"_s, 0), u"　【繰越残高】"_s);
        // One row a ledger row, and a carried-in row at each new month (January to March).
        QVERIFY(s.pages() >= 2);
        QCOMPARE(s.text(1, u"**HINMEI"_s, 0), u"【繰越残高】"_s);
        QVERIFY(rows > 0);
        QVERIFY(!F_preview_vb);
        keepPdf(s, u"i70-shiiretyo-sample.pdf"_s);
    }

    // The unpaid list's batch: every listed vendor's ledger for the list's period; the ledger screen
    // keeps its own vendor, rows and order.
    void unpaidListBatch()
    {
        // The screen's own ledger covers January only while the batch runs to March, so batch rows
        // that got into this dataset would show up against the snapshot.
        TF_shiiretyo* ledger = openPurchaseLedger(u"1002"_s, u"2015/01/01"_s, u"2015/01/31"_s);
        ClientDataSet& own = *shiire->CDS_SHIIRETYO;
        QTRY_VERIFY_WITH_TIMEOUT(own.isActive() && own.recordCount() > 1, 10000);
        const QList<QVariantList> before = snapshot(own);
        const QString order = shiire->SORT_KUBUN;

        testutil::whenModal<TF_miharai_ichiran_sql>([](TF_miharai_ichiran_sql* d) {
            gesture::retype(d->E_S_DATE, u"2015/01/01"_s);
            gesture::retype(d->E_E_DATE, u"2015/03/31"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = keep(new TF_miharai_ichiran);
        w->resize(1000, 500);
        w->showInMdi();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& list = *shiire->CDS_MIHARAI_ICHIRAN;
        QTRY_VERIFY_WITH_TIMEOUT(list.isActive() && list.recordCount() > 1, 10000);
        QTRY_VERIFY(w->A_P_SHIIRETYO->isEnabled());
        // Vendors with purchases or payments in the period; the list's total row is not one.
        int moved = 0;
        for (int row = 0; row < list.viewRowCount(); ++row) {
            const QVariant id = list.cellValue(row, list.fieldByName(u"GYOSYA_ID"_s).index());
            // The total row carries a marker in place of a vendor id and is skipped, otherwise its
            // sums would count as one more vendor.
            if (printvalue::isSummaryMarker(id))
                continue;
            // A cell without a number counts as 0. A vendor with 0 in SEIKYU and 5,000 in KESSAI
            // is counted, one with 0 or nothing in both is not.
            const double a = printvalue::number(list.cellValue(row, list.fieldByName(u"SEIKYU"_s).index())).value_or(0);
            const double b = printvalue::number(list.cellValue(row, list.fieldByName(u"KESSAI"_s).index())).value_or(0);
            if (a != 0 || b != 0)
                ++moved;
        }
        // With a single vendor the batch would prove no more than one ledger's print, so the
        // sample has to give at least two.
        QVERIFY(moved > 1);

        testutil::whenModal<TF_shiiretyo_print>([](TF_shiiretyo_print* p) {
            // The box is expected to be ticked as the dialog opens and stays so for this run; the
            // vendors printed are then compared with moved, which leaves out those with nothing in
            // either amount.
            QVERIFY(p->CB_NO_PRINT->isChecked());
            p->RB_S_TSUKI->setChecked(true);
            QTest::keyClick(p, Qt::Key_Return);
        });
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        press(w, w->RxDBGrid1, Qt::Key_F10);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"仕入帳"_s);
        // Each vendor that moved opens its own first page with its carried-in row.
        QStringList names;
        // Only the row with the leading full-width space counts, so a vendor whose ledger runs
        // over three monthly pages still adds one name.
        for (int p = 0; p < s.pages(); ++p)
            if (s.text(p, u"**HINMEI"_s, 0) == u"　【繰越残高】")
                names << s.text(p, u"**GYOSYA_NAME"_s);
        QCOMPARE(names.size(), moved);
        QVERIFY(!names.contains(QString()));
        // The list's total row must not have been printed as if it were a vendor.
        QVERIFY(!names.contains(printvalue::summaryMarker()));
        keepPdf(s, u"i70-shiiretyo-batch.pdf"_s);

        // The ledger screen's ledger and order as they were.
        QCOMPARE(shiire->SORT_KUBUN, order);
        QCOMPARE(snapshot(own), before);
        QVERIFY(ledger->isVisible());
    }

    void salesLedgerF9()
    {
        settings.UriagetyoKaiPage = true;
        TF_uriagetyo* w = openSalesLedger(u"0002"_s, u"2015/01/01"_s, u"2015/12/31"_s);
        ClientDataSet& ds = *uriage->CDS_URIAGETYO;
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 1, 10000);
        QTRY_VERIFY(w->A_PRINT->isEnabled());
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        press(w, w->RxDBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"売上帳"_s);
        QCOMPARE(s.text(0, u"**CUST_NAME"_s), w->L_CUST_NAME->text());
        QCOMPARE(s.text(0, u"**SYUBETSU"_s, 0), u"【繰越残高】"_s);
        // Row 1 has a date, so a real entry follows the carried-in row and the page is more than
        // an opening balance.
        QVERIFY(!s.empty(0, u"**DATE"_s, 1));
    }

    void receivablesBatch()
    {
        settings.UriagetyoKaiPage = false;
        // January alone on the screen against a batch up to April, so the snapshot would show it
        // if the batch had reloaded this ledger.
        TF_uriagetyo* ledger = openSalesLedger(u"0002"_s, u"2015/01/01"_s, u"2015/01/31"_s);
        ClientDataSet& own = *uriage->CDS_URIAGETYO;
        QTRY_VERIFY_WITH_TIMEOUT(own.isActive() && own.recordCount() > 1, 10000);
        const QList<QVariantList> before = snapshot(own);

        testutil::whenModal<TF_urikake_ichiran_sql>([](TF_urikake_ichiran_sql* d) {
            d->E_S_DATE->setText(u"2015/01/01"_s);
            d->E_E_DATE->setText(u"2015/04/30"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* w = keep(new TF_urikake_ichiran);
        w->resize(900, 500);
        w->showInMdi();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& list = *uriage->CDS_URIKAKE_ICHIRAN;
        QTRY_VERIFY_WITH_TIMEOUT(list.isActive() && list.recordCount() > 1, 10000);
        testutil::whenModal<TF_uriagetyo_print>([](TF_uriagetyo_print* d) { d->BB_COMMIT->click(); });
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        press(w, w->RxDBGrid1, Qt::Key_F10);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"売上帳"_s);
        QVERIFY(s.pages() >= 2);
        // The customer's name has to stand on each page, including the pages that continue a
        // ledger.
        for (int p = 0; p < s.pages(); ++p)
            QVERIFY(!s.text(p, u"**CUST_NAME"_s).isEmpty());
        QCOMPARE(snapshot(own), before);
        QVERIFY(ledger->isVisible());
    }

    void generalInvoiceF9()
    {
        settings.SeikyuTaxRitsuOutFlg = true;
        auto* f = keep(new TF_seikyu_sub2);
        // The key and the change mode are set before show(), and the wait below is for the lines
        // of that invoice to be loaded.
        f->KEY_ID = u"0000000200"_s;
        f->P_KUBUN->setChange();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY(f->lines().isActive() && f->lines().recordCount() > 0);
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        shootPreview(catcher, u"i70-seikyusyo-ippan.png"_s);
        press(f, f->DBGrid1, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"請求書"_s);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**SEIKYU_NO"_s), u"200 - 1"_s);
        QCOMPARE(s.text(0, u"**S_SAKI1"_s), u"東雲ヶ丘市教育委員会　御中"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, 0), u"仮設工事"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, 2), u"【小　　　　　計】"_s);
        // Rows count from 0, so this is the third printed line, the subtotal. Further down, row 6
        // holds 4,000,000 before tax and row 8 holds 4,320,000, which is that amount plus 8%.
        QCOMPARE(s.text(0, u"**KEI"_s, 2), u"2,000,000"_s);
        QCOMPARE(s.text(0, u"**SU"_s, 3), u"350"_s);
        QCOMPARE(s.text(0, u"**HINMEI"_s, 6), u"【請　求　金　額】"_s);
        QCOMPARE(s.text(0, u"**KEI"_s, 6), u"4,000,000"_s);
        // The rate text is expected with SeikyuTaxRitsuOutFlg on; progressInvoiceF9 turns the flag
        // off and expects its rate cell to be empty.
        QCOMPARE(s.text(0, u"**TANKA"_s, 6), u"8% 対象"_s);
        QCOMPARE(s.text(0, u"**KEI"_s, 8), u"4,320,000"_s);
        // Issue 86: every figure the customer reads is the one the dialog shows.
        QCOMPARE(s.number(0, u"**S_GOKEI"_s), std::optional<double>(figure(f->DBE_G_S_GOKEI)));
        QCOMPARE(figure(s.text(0, u"**KEI"_s, 6)), figure(f->DBE_G_S_SYOKEI));
        QCOMPARE(figure(s.text(0, u"**KEI"_s, 7)), figure(f->DBE_G_S_TAX));
        QCOMPARE(figure(s.text(0, u"**KEI"_s, 8)), figure(f->DBE_G_S_GOKEI));
        QVERIFY(f->isVisible());
        QVERIFY(!F_preview_vb);
        keepPdf(s, u"i70-seikyusyo-ippan-sample.pdf"_s);
    }

    void progressInvoiceF9()
    {
        settings.SeikyuTaxRitsuOutFlg = false;
        auto* f = keep(new TF_seikyu_sub1);
        f->KEY_ID = u"0000000300"_s;
        f->P_KUBUN->setChange();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY(f->dataSet().isActive() && !f->dataSet().isEmpty());
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        shootPreview(catcher, u"i70-seikyusyo-dekidaka.png"_s);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // The key goes to the form itself here, not to a grid as in the other tests, so press() is
        // not used.
        QTest::keyClick(f, Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"請求書"_s);
        QCOMPARE(s.pages(), 1);
        QCOMPARE(s.text(0, u"**SEIKYU_NO"_s), u"300 - 1"_s);
        QCOMPARE(s.text(0, u"**TORIKIME_KIN"_s), u"9,600,000"_s);
        QCOMPARE(s.text(0, u"**PERCENT"_s), u"上 記 の 90 ％"_s);
        QCOMPARE(s.text(0, u"**LINE1"_s), u"基礎工事"_s);
        QCOMPARE(s.text(0, u"**S_GOKEI"_s), u"1,944,000"_s);
        QVERIFY(s.empty(0, u"**TAX_RITSU1"_s));
        QVERIFY(f->isVisible());
        keepPdf(s, u"i70-seikyusyo-dekidaka-sample.pdf"_s);
    }

    // Issue 86: every figure cell of the progress invoice against the dialog, on the second invoice of
    // the contract (received 1,800,000 before it: 差引 4,500,000 − 1,800,000).
    void progressInvoiceFigures()
    {
        settings.SeikyuTaxRitsuOutFlg = false;
        auto* f = keep(new TF_seikyu_sub1);
        f->KEY_ID = u"0000000301"_s;
        f->P_KUBUN->setChange();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY(f->dataSet().isActive() && !f->dataSet().isEmpty());
        PreviewCatcher catcher;
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTest::keyClick(f, Qt::Key_F9);
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        // Pairs each printed placeholder with the dialog field that shows the same amount. Both
        // sides go through figure(), so commas or a yen sign on one side only make no difference.
        const QList<std::pair<QString, DBEdit*>> figures{
            {u"**TORIKIME_KIN"_s, f->DBE_TORIKIME_KIN}, {u"**DEKIDAKA"_s, f->DBE_DEKIDAKA},
            {u"**DEKIDAKA_PER_KIN"_s, f->DBE_DEKIDAKA_PER_KIN}, {u"**KISYU_KIN"_s, f->DBE_KISYU_KIN},
            {u"**SASHIHIKI_KIN"_s, f->DBE_SASHIHIKI_KIN}, {u"**S_SYOKEI"_s, f->DBE_G_S_SYOKEI},
            {u"**S_TAX"_s, f->DBE_G_S_TAX}, {u"**S_GOKEI"_s, f->DBE_G_S_GOKEI}};
        for (const auto& [placeholder, edit] : figures)
            QVERIFY2(figure(s.text(0, placeholder)) == figure(edit),
                     qPrintable(placeholder + u": printed "_s + s.text(0, placeholder) + u", shown "_s + edit->text()));
        // A fixed amount besides the comparison with the dialog, which alone would still pass if
        // print and dialog were wrong in the same way.
        QCOMPARE(s.text(0, u"**SASHIHIKI_KIN"_s), u"2,700,000"_s);
        QCOMPARE(s.number(0, u"**S_GOKEI2"_s), std::optional<double>(figure(f->DBE_G_S_GOKEI)));
        QCOMPARE(s.text(0, u"**PERCENT"_s), u"上 記 の "_s + f->DBE_DEKIDAKA_PER->text() + u" ％"_s);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
VELNA_TEST_MAIN(tst_ledgerscreens)
#include "tst_ledgerscreens.moc"
