// The label sheet dialog and the two prints of the master host as a user reaches them, offscreen on the
// sample company: the dialog's keys, checks, cancel and failed write; F10 in the customer list, F9 in the
// customer dialog and the track-record screen's preview button up to the preview of the real host.
#include "HostSamples.h"
#include "SampleCompany.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <TestMain.h>

#include <controls/DBEdit.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_shiire.h>
#include <data/DMdb_uriage.h>
#include <masters/Fcustmor.h>
#include <masters/Fcustmor_sub.h>
#include <masters/Flabel.h>
#include <platform/Settings.h>
#include <printing/PrintHost.h>
#include <printing/xlsx/PageOutput.h>
#include <projects/Fkeirekisyo.h>
#include <sql/Connection.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace hostsample;

// The dialog edits the sheet through the shared dataset dm->CDS_LABEL and writes it to T_LABEL on
// OK. The tests act on the widgets by mouse and keys and then compare what the table holds. Each
// test function and each data row runs on a freshly opened sample company, so a written sheet does
// not reach the next one.
class tst_labelscreens : public QObject, private SampleCompany {
    Q_OBJECT

    // T_LABEL as stored, read afresh.
    QVariant stored(const QString& field)
    {
        // This is the dataset the dialog itself works on. It is closed and opened again so that
        // the value comes from the table and not from rows held in memory.
        ClientDataSet& ds = *dm->CDS_LABEL;
        const bool open = ds.isActive();
        if (open)
            ds.close();
        ds.open();
        // An empty table gives a null value instead of a field access without a row.
        const QVariant v = ds.isEmpty() ? QVariant() : ds.fieldByName(field).value();
        ds.close();
        // Leaves the dataset open or closed as it was found, since a dialog on the screen may
        // still be using it.
        if (open)
            ds.open();
        return v;
    }
    void execute(const QString& sqlText)
    {
        // Runs on a connection of its own, past CDS_LABEL, so an open dialog does not notice the
        // change.
        auto c = db->connect();
        c->executeImmediate(sqlText);
    }
    // The dialog shown as its callers show it, waited for until it takes keys.
    static void showDialog(TF_label& d)
    {
        // Shown without a modal loop, so the test itself carries on and can type. Key clicks and
        // focusWidget() need the window to be active, hence the wait.
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
    }

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    // Called before every test function and every data row; the checks on the width of 86.4 rely
    // on starting from the sample's own sheet.
    void init() { QVERIFY(open()); }
    void cleanup() { close(); }

    // OK's checks on what was typed; a passing sheet is written and closes the dialog.
    void dialogChecks_data()
    {
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("gap");
        QTest::addColumn<QString>("writeLeft");
        QTest::addColumn<QString>("message");  // empty: passes
        QTest::addColumn<QString>("focus");
        const QString width = u"横幅設定が正しくありません。"_s;
        const QString inside = u"印刷開始位置設定が正しくありません。"_s;
        // The sum is left margin plus columns times width plus gaps, against 210 mm of paper: 10 +
        // 2 × 100 = 210 just passes.
        QTest::newRow("columns end at the edge") << u"2"_s << u"100"_s << u"10"_s << u"0"_s << u"5"_s << QString() << QString();
        // 10.5 + 200 = 210.5 is refused.
        QTest::newRow("half a millimetre over") << u"2"_s << u"100"_s << u"10.5"_s << u"0"_s << u"5"_s << width << QString();
        // The gap between the two columns makes it 10 + 200 + 5 = 215.
        QTest::newRow("the gap counts") << u"2"_s << u"100"_s << u"10"_s << u"5"_s << u"5"_s << width << QString();
        // The inner margin may reach the label's full width; the limit itself still passes.
        QTest::newRow("inner margin the label's width") << u"2"_s << u"100"_s << u"10"_s << u"0"_s << u"100"_s << QString() << QString();
        QTest::newRow("negative inner margin") << u"2"_s << u"100"_s << u"10"_s << u"0"_s << u"-1"_s << inside << u"DBE_writeleft"_s;
        // Zero columns would fit the paper by the sum, so they need a check of their own, under
        // the same message.
        QTest::newRow("no column") << u"0"_s << u"100"_s << u"10"_s << u"0"_s << u"5"_s << width << QString();
        // With one column no gap enters the sum and 110 mm would fit, yet a negative gap is
        // refused.
        QTest::newRow("negative gap") << u"1"_s << u"100"_s << u"10"_s << u"-1"_s << u"5"_s << width << QString();
    }
    void dialogChecks()
    {
        QFETCH(QString, cols);
        QFETCH(QString, width);
        QFETCH(QString, left);
        QFETCH(QString, gap);
        QFETCH(QString, writeLeft);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TF_label d;
        showDialog(d);
        gesture::retype(d.DBE_COL, cols);
        gesture::retype(d.DBE_Width, width);
        gesture::retype(d.DBE_LeftMargin, left);
        gesture::retype(d.DBE_ColumnSpace, gap);
        gesture::retype(d.DBE_writeleft, writeLeft);
        // Set up before the click, because a message box would otherwise wait for an answer.
        Msg::Recorder boxes;
        QTest::mouseClick(d.BB_COMMIT, Qt::LeftButton);
        if (message.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
            QVERIFY(d.COMMIT_FLG);
            QVERIFY(d.OK_FLG);
            QVERIFY(!d.isVisible());
            // Every data row types a width of 100, so this shows that the typed sheet reached the
            // table.
            QCOMPARE(stored(u"LABEL_WIDTH"_s).toDouble(), 100.0);
            QCOMPARE(stored(u"WRITE_LEFT"_s).toInt(), writeLeft.toInt());
            return;
        }
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.last().icon, Msg::Icon::Warning);
        QVERIFY(!d.COMMIT_FLG);
        QVERIFY(d.isVisible());
        // The width message names no single field, so its rows leave the focus unchecked.
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Nothing was written.
        QCOMPARE(stored(u"LABEL_WIDTH"_s).toDouble(), 86.4);
    }

    void emptyFontSize()
    {
        // Has to happen before the dialog is made, as the dialog shows the sheet it finds then.
        execute(u"UPDATE T_LABEL SET FONT_SIZE = NULL"_s);
        TF_label d;
        showDialog(d);
        // -1 means no entry is chosen: an empty size does not fall back to the first one in the
        // list.
        QCOMPARE(d.DBCB_FONT_SIZE->currentIndex(), -1);
        Msg::Recorder boxes;
        QTest::mouseClick(d.BB_COMMIT, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{u"フォントサイズが正しくありません。"_s});
        QVERIFY(d.isVisible());
    }

    // Enter, Down and Up move through the fields in their order; the closed font list passes Down on,
    // the open one keeps it. The field in the focus takes the focus colour.
    void keys()
    {
        TF_label d;
        showDialog(d);
        d.DBE_COL->setFocus();
        // The order checked is columns, width, top margin, and later column gap, font size, left
        // inner margin.
        QTest::keyClick(d.DBE_COL, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.DBE_Width);
        QVERIFY(d.DBE_Width->palette().color(QPalette::Base) != d.DBE_COL->palette().color(QPalette::Base));
        QTest::keyClick(d.DBE_Width, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), d.DBE_TopMargin);
        QTest::keyClick(d.DBE_TopMargin, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), d.DBE_Width);
        d.DBE_ColumnSpace->setFocus();
        QTest::keyClick(d.DBE_ColumnSpace, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.DBCB_FONT_SIZE);
        const QString size = d.DBCB_FONT_SIZE->currentText();
        QCOMPARE(size, u"10"_s);
        // A closed combo box would by itself take Down as a change of its entry. Here the key has
        // to move the focus and leave the size as it was, which the text comparison below
        // confirms.
        QTest::keyClick(d.DBCB_FONT_SIZE, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), d.DBE_writeleft);
        QCOMPARE(d.DBCB_FONT_SIZE->currentText(), size);
        QTest::keyClick(d.DBE_writeleft, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), d.DBCB_FONT_SIZE);
        // The numeric fields take no input method.
        QCOMPARE(ShellServices::GetImeMode(d.DBE_COL), imClose);
        // One record is the choice the dialog opens with; printing all takes a deliberate click.
        QVERIFY(d.RB_ONE->isChecked());
        QVERIFY(!d.RB_ALL->isChecked());
        // Fixed at 626 × 496 with every caption and field inside.
        QCOMPARE(d.size(), QSize(626, 496));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        // Issue 86: no caption is squeezed short by the fixed size ("フォントサイ").
        for (const QLabel* caption : d.findChildren<QLabel*>())
            if (caption->buddy())
                QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(caption->text()));
        // Issue 95: nor covered by its field (the font-size box lay over 「フォントサイズ」), and every
        // field inside the dialog.
        for (const QLabel* caption : d.findChildren<QLabel*>()) {
            const QWidget* field = caption->buddy();
            if (!field)
                continue;
            // Caption and field are both mapped to the dialog, so their positions compare even if
            // they have different parents.
            const QRect text(caption->mapTo(&d, QPoint(0, 0)), caption->size());
            const QRect box(field->mapTo(&d, QPoint(0, 0)), field->size());
            // Measures the text itself, since the label may be wider than its text and reach under
            // the field without anything being covered.
            const int drawn = caption->fontMetrics().horizontalAdvance(caption->text());
            QVERIFY2(text.left() + drawn <= box.left(), qPrintable(caption->text()));
            QVERIFY2(d.rect().contains(box), qPrintable(caption->text()));
        }
        // A picture is saved only when the variable names a folder; an ordinary run leaves no
        // file.
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
            d.grab().save(QDir(folder).filePath(u"label_sheet.png"_s));
    }

    void cancelLeavesTheSheet()
    {
        TF_label d;
        showDialog(d);
        gesture::retype(d.DBE_COL, u"3"_s);
        gesture::retype(d.DBE_Width, u"60"_s);
        gesture::retype(d.DBE_TopMargin, u"5"_s);
        QTest::mouseClick(d.BB_CANCEL, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.COMMIT_FLG);
        // The typed 3 must be gone from the shared dataset as well, and no pending change may
        // remain that a later write would carry along to the table.
        QCOMPARE(dm->CDS_LABEL->fieldByName(u"LABEL_COL"_s).asInt(), 2);
        QCOMPARE(dm->CDS_LABEL->changeCount(), 0);
        QCOMPARE(stored(u"LABEL_COL"_s).toInt(), 2);
        QCOMPARE(stored(u"LABEL_WIDTH"_s).toDouble(), 86.4);
        QCOMPARE(stored(u"TOP_MARGIN"_s).toDouble(), 21.5);
    }

    // A write that fails says so and keeps the dialog open with what was typed.
    void failedWriteKeepsTheDialog()
    {
        // The dialog loads the sheet first and the row is deleted behind it, so the update on OK
        // finds no row to change. The other order would merely show an empty sheet.
        TF_label d;
        showDialog(d);
        gesture::retype(d.DBE_Width, u"80"_s);
        execute(u"DELETE FROM T_LABEL"_s);
        Msg::Recorder boxes;
        QTest::mouseClick(d.BB_COMMIT, Qt::LeftButton);
        QCOMPARE(boxes.boxes().size(), 1);
        // A failed write is a critical box; what the checks on typed values refuse comes as a
        // warning.
        QCOMPARE(boxes.last().icon, Msg::Icon::Critical);
        QVERIFY(d.isVisible());
        QVERIFY(!d.COMMIT_FLG);
        QCOMPARE(d.DBE_Width->text(), u"80"_s);
    }

    // F10 in the customer list: the dialog, OK, the labels in the preview; the list's row stays.
    void labelsFromTheCustomerList_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("the current customer") << false;
        QTest::newRow("every customer") << true;
    }
    void labelsFromTheCustomerList()
    {
        QFETCH(bool, all);
        auto* w = new TF_custmor;
        window = w;
        w->resize(1100, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ClientDataSet& ds = w->list();
        // The list fills after the window is shown, so the test waits for it; more than two
        // records ensure that there is a row to click and others beside it.
        QTRY_VERIFY_WITH_TIMEOUT(ds.isActive() && ds.recordCount() > 2, 10000);
        gesture::clickCell(w->RxDBGrid1, 1, 1);
        // Read after the click, so key, name and honorific belong to the row the labels should
        // show.
        const QVariant key = ds.fieldByName(u"CUST_ID"_s).value();
        const QString name = ds.fieldByName(u"CUST_NAME"_s).asString();
        const QString keisyo = ds.fieldByName(u"KEISYO"_s).asString();
        const int n = ds.recordCount();

        // Starts with the value the test does not expect, so a dialog that never appears makes the
        // check below fail.
        bool allEnabled = false;
        // Has to be set up before F10: the key click returns only after the modal dialog is
        // closed, so the dialog must be served from inside that call.
        testutil::whenModal<TF_label>([&](TF_label* d) {
            allEnabled = d->RB_ALL->isEnabled();
            if (all)
                QTest::mouseClick(d->RB_ALL, Qt::LeftButton);
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
        });
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->RxDBGrid1, Qt::Key_F10);
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(allEnabled);
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"宛名ラベル"_s);
        // The sample sheet: 2 × 6.
        QCOMPARE(s.pages(), all ? (n + 11) / 12 : 1);
        const auto& labels = s.report.page(0).drawings;
        // A single customer fills the whole sheet of 12, while a list fills the first page as far
        // as it goes.
        QCOMPARE(int(labels.size()), all ? std::min(n, 12) : 12);
        if (!all) {
            for (const auto& l : labels)
                QCOMPARE(l.lines.back().text, name + u"　"_s + keisyo);
            keepPdf(s, u"i74-labels-sample.pdf"_s);
        }
        // Going through the list for the labels must not move the user's current row.
        QCOMPARE(ds.fieldByName(u"CUST_ID"_s).value(), key);
        // After the print the list takes input again, and neither the preview nor the dialog
        // remains open.
        QVERIFY(w->isEnabled());
        QVERIFY(!F_preview_vb);
        QVERIFY(!F_label);
    }

    // F9 in the customer dialog: the one record, すべて not offered.
    void labelFromTheCustomerDialog()
    {
        TF_custmor_sub sub;
        // The keys and the change mode are set before show(), so the dialog opens on an existing
        // customer.
        sub.KEY_ID = u"0000000001"_s;
        sub.KEY_CD = u"0001"_s;
        sub.P_KUBUN->setChange();
        sub.show();
        sub.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sub));
        // Starts as true for the same reason as in the list test: without the dialog the check
        // that it is off would fail.
        bool allEnabled = true;
        testutil::whenModal<TF_label>([&](TF_label* d) {
            allEnabled = d->RB_ALL->isEnabled();
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
        });
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        QWidget* field = QApplication::focusWidget();
        // The key goes to the focused field as a user's would, or to the dialog itself if the
        // focus lies elsewhere. The cast gives both branches one type.
        QTest::keyClick(field && field->window() == &sub ? field : static_cast<QWidget*>(&sub), Qt::Key_F9);
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(!allEnabled);
        QCOMPARE(catcher.shots.size(), size_t(1));
        const auto& labels = catcher.shots.front().report.page(0).drawings;
        // The single record covers the full 2 × 6 sheet.
        QCOMPARE(int(labels.size()), 12);
        QCOMPARE(labels.front().lines.front().text, u"350-0902"_s);
        QCOMPARE(labels.front().lines.back().text, u"東雲ヶ丘市　御中"_s);
        Msg::Recorder closing;
        // Answers Yes to a question that closing may raise, so the test does not wait on a box.
        closing.answer(QMessageBox::Yes);
        sub.close();
    }

    // The track-record screen's preview button: the statement in the preview.
    void statementFromTheTrackRecord()
    {
        TF_keirekisyo screen(nullptr, {});
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        ClientDataSet* rows = screen.RxDBGrid1->dataSet();
        // The grid may have no dataset at first, so the pointer is checked before its state, and
        // both have up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(rows && rows->isActive(), 10000);
        PreviewCatcher catcher;
        Msg::Recorder boxes;
        QTest::mouseClick(screen.BB_PRINT, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(catcher.shots.size(), size_t(1));
        const Shot& s = catcher.shots.front();
        QCOMPARE(s.title, u"工事経歴書"_s);
        QCOMPARE(s.paper, u"A4 210 x 297 mm"_s);
        // One page is the least even without projects, as an empty list still prints a section.
        QVERIFY(s.pages() >= 1);
        QCOMPARE(s.pageCount, s.pages());
        // The first record is only compared when the screen lists projects; its exact text depends
        // on the sample.
        if (rows->recordCount() > 0)
            QVERIFY(!s.text(0, u"**KOJI_NAME1"_s).isEmpty());
        keepPdf(s, u"i74-keirekisyo-sample.pdf"_s);
        QVERIFY(!F_preview_vb);
    }
};

// As in the other test, the moc output follows the class because the class is declared in this
// .cpp.
VELNA_TEST_MAIN(tst_labelscreens)
#include "tst_labelscreens.moc"
