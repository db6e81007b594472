// The print-range dialog as a user fills it: the range by its radio buttons and fields, the copies,
// OK by Enter. Ranges are corrected to the report, page numbers below 1 mean page 1, and copies that
// are no whole number of at least 1 keep the dialog open with the warning.
#include <printing/Fprintout.h>

#include <controls/MessageBox.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "PrintGestures.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using printgesture::click;
using printgesture::fill;

namespace {



}  // namespace

// Each test makes its own dialog, so no state passes between them. Where the dialog is run, the
// user's actions are queued with whenModal first, because exec() does not return until the dialog
// closes.
class TstPrintout : public QObject {
    Q_OBJECT

private slots:
    void freshDialog()
    {
        TF_printout d;
        QCOMPARE(d.windowTitle(), u"印刷"_s);
        QVERIFY(d.RB_ALL->isChecked());
        for (QLineEdit* e : {d.E_START, d.E_END, d.E_BUSU})
            QCOMPARE(e->text(), u"1"_s);
        // With all pages chosen the range fields are locked, which is why the other tests click
        // RB_SHITEI before they use them.
        QVERIFY(!d.E_START->isEnabled() && !d.E_END->isEnabled() && !d.UD_START_UP->isEnabled());
        // Being the default button is what lets Enter confirm the dialog in rangeAndCopies.
        QVERIFY(d.B_OK->isDefault());
    }

    // The page columns hold the results expected after correction, also in rows that end in a
    // warning; busu is compared only where the dialog is accepted.
    void rangeAndCopies_data()
    {
        QTest::addColumn<QString>("choice");  // all, this, range
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("endPage");
        QTest::addColumn<int>("busu");
        QTest::addColumn<QString>("warning");
        // Five pages, page 4 on show.
        QTest::newRow("range 7-3") << u"range"_s << u"7"_s << u"3"_s << u"1"_s << 5 << 5 << 1 << QString();
        // A reversed range inside the report pulls the start down to the end, so 3-2 prints page 2
        // alone. In 7-3 above, the start lies beyond the five pages and both ends become 5.
        QTest::newRow("range 3-2") << u"range"_s << u"3"_s << u"2"_s << u"1"_s << 2 << 2 << 1 << QString();
        // The end is cut to the last page: 2-9 gives 2-5.
        QTest::newRow("range 2-9") << u"range"_s << u"2"_s << u"9"_s << u"1"_s << 2 << 5 << 1 << QString();
        QTest::newRow("page 0 is page 1") << u"range"_s << u"0"_s << u"3"_s << u"1"_s << 1 << 3 << 1 << QString();
        QTest::newRow("negative end is page 1") << u"range"_s << u"1"_s << u"-4"_s << u"1"_s << 1 << 1 << 1 << QString();
        // The fields say 7 and 9, but the page on show wins, so both ends are 4.
        QTest::newRow("shown page whatever the fields") << u"this"_s << u"7"_s << u"9"_s << u"1"_s << 4 << 4 << 1 << QString();
        QTest::newRow("all pages in two copies") << u"all"_s << u"3"_s << u"3"_s << u"2"_s << 1 << 5 << 2 << QString();
        // The page fields are taken before the copies, so 2 and 3 are already stored when the
        // warning comes.
        QTest::newRow("empty copies") << u"range"_s << u"2"_s << u"3"_s << QString() << 2 << 3 << 0 << u"部数が正しくありません。"_s;
        QTest::newRow("no copies") << u"all"_s << u"1"_s << u"1"_s << u"0"_s << 1 << 5 << 0 << u"部数が正しくありません。"_s;
        QTest::newRow("negative copies") << u"all"_s << u"1"_s << u"1"_s << u"-2"_s << 1 << 5 << 0 << u"部数が正しくありません。"_s;
        // The start is read first: when it fails, both pages keep the 0 they were given before the
        // dialog ran.
        QTest::newRow("start no number") << u"range"_s << u"x"_s << u"3"_s << u"1"_s << 0 << 0 << 0 << u"開始ページが正しくありません。"_s;
        // An empty end counts as no number. The start is already stored as 2, while the end stays
        // 0.
        QTest::newRow("end no number") << u"range"_s << u"2"_s << QString() << u"1"_s << 2 << 0 << 0 << u"終了ページが正しくありません。"_s;
    }
    void rangeAndCopies()
    {
        QFETCH(QString, choice);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, copies);
        QFETCH(int, startPage);
        QFETCH(int, endPage);
        QFETCH(int, busu);
        QFETCH(QString, warning);
        Msg::Recorder recorder;
        TF_printout d;
        d.setPreview(5, 4);
        // Zero is no result a valid entry can give, so a value the dialog never wrote can be told
        // from one it did.
        d.SetSTART_PAGE(0);
        d.SetEND_PAGE(0);
        d.SetBUSU(0);
        bool stayedOpen = false;
        testutil::whenModal<TF_printout>([&](TF_printout* dialog) {
            // The range is chosen first whatever the row asks for, since the fields cannot be
            // filled while they are disabled. The row's real choice is clicked afterwards, leaving
            // the typed numbers in place.
            click(dialog->RB_SHITEI);
            fill(dialog->E_START, start);
            fill(dialog->E_END, end);
            click(choice == u"all" ? dialog->RB_ALL : choice == u"this" ? dialog->RB_THIS : dialog->RB_SHITEI);
            fill(dialog->E_BUSU, copies);
            gesture::press(Qt::Key_Return);
            // Noted before the cancel click, which would hide the dialog in any case. Without that
            // click a refused entry would leave exec() waiting for good.
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                click(dialog->B_CANCEL);
        });
        const int result = d.exec();
        if (warning.isEmpty()) {
            QVERIFY(!stayedOpen);
            QCOMPARE(result, int(QDialog::Accepted));
            QVERIFY(d.COMMIT_FLG);
            QCOMPARE(recorder.boxes().size(), 0);
            QCOMPARE(d.BUSU, busu);
        } else {
            QVERIFY(stayedOpen);
            QVERIFY(!d.COMMIT_FLG);
            // Comparing the whole list also proves that a single box came up, so checking stops at
            // the first wrong field.
            QCOMPARE(recorder.texts(), QStringList{warning});
            QCOMPARE(recorder.last().icon, Msg::Icon::Warning);
        }
        // The results taken before a wrong field already hold their values.
        QCOMPARE(d.START_PAGE, startPage);
        QCOMPARE(d.END_PAGE, endPage);
    }

    void upDownButtons()
    {
        TF_printout d;
        d.setPreview(5, 1);
        testutil::whenModal<TF_printout>([&](TF_printout* dialog) {
            // Copies start at 1: two steps up give 3, one step down gives 2.
            click(dialog->UD_BUSU_UP);
            click(dialog->UD_BUSU_UP);
            QCOMPARE(dialog->E_BUSU->text(), u"3"_s);
            click(dialog->UD_BUSU_DOWN);
            QCOMPARE(dialog->E_BUSU->text(), u"2"_s);
            // Needed before the page buttons, which are disabled while all pages are chosen.
            click(dialog->RB_SHITEI);
            click(dialog->UD_START_DOWN);  // stays at 1
            QCOMPARE(dialog->E_START->text(), u"1"_s);
            click(dialog->UD_END_UP);
            QCOMPARE(dialog->E_END->text(), u"2"_s);
            click(dialog->B_OK);
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        // The start held at 1, the end stepped from 1 to 2 and the copies left at 2 must arrive as
        // the dialog's results.
        QCOMPARE(std::tuple(d.START_PAGE, d.END_PAGE, d.BUSU), std::tuple(1, 2, 2));
    }

    void cancelled()
    {
        TF_printout d;
        d.setPreview(5, 1);
        testutil::whenModal<TF_printout>([&](TF_printout* dialog) { click(dialog->B_CANCEL); });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        // COMMIT_FLG has to agree with the result of exec(), so that a caller reading either one
        // sees the cancel.
        QVERIFY(!d.COMMIT_FLG);
    }
};

VELNA_TEST_MAIN(TstPrintout)
#include "tst_printout.moc"
