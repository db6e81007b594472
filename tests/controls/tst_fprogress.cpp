// The progress dialog of long loops: the cancel button, Enter and Esc set CancelFlag, and
// closing it frees it and clears F_progress.
#include <controls/Fprogress.h>

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Works the progress dialog as a long loop would: shown() builds it for three steps, and step()
// advances it and returns false once cancelled. Cancelling only sets CancelFlag; the dialog stays
// visible until the loop closes it. Closing clears F_progress at once but frees the object later,
// through a deferred delete. Tests therefore never delete the dialog, and cleanup closes a
// remaining one and runs that delete.
class tst_Fprogress : public QObject {
    Q_OBJECT

    static TF_progress* shown(QWidget* owner = nullptr)
    {
        auto* p = new TF_progress(owner);
        p->setSteps(3);
        p->showNow();
        return p;
    }

private slots:
    void cleanup();

    void looksAsDesigned();
    void loopRunsToTheEnd();
    void cancelButtonStopsTheLoop();
    void escapeCancels();
    void enterCancels_data();
    void enterCancels();
    void showingResetsState();
    void closingFreesAndClearsPointer();
    void centredOnOwner();
};

void tst_Fprogress::cleanup()
{
    if (F_progress)
        F_progress->close();
    // Delivers the pending deletion now, so the closed dialog does not live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!F_progress);
}

void tst_Fprogress::looksAsDesigned()
{
    TF_progress* p = shown();
    QCOMPARE(F_progress, p);
    QCOMPARE(p->windowTitle(), u"集計中..."_s);
    QCOMPARE(p->BB_CANCEL->text(), u"中止"_s);
    QVERIFY(p->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(p->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!p->isModal());
    // Focus arrives through window events after the show, so the check retries instead of testing
    // once.
    QTRY_VERIFY(p->BB_CANCEL->hasFocus());
}

void tst_Fprogress::loopRunsToTheEnd()
{
    TF_progress* p = shown();
    int steps = 0;
    // The count is tested first, so step() is not called a fourth time and Position ends at
    // exactly 3.
    while (steps < 3 && p->step())
        ++steps;
    QCOMPARE(steps, 3);
    QCOMPARE(p->Position, 3);
    QCOMPARE(p->PB_NOW->value(), 3);
    QCOMPARE(p->PB_NOW->maximum(), 3);
    QVERIFY(!p->CancelFlag);
}

void tst_Fprogress::cancelButtonStopsTheLoop()
{
    TF_progress* p = shown();
    QVERIFY(p->step());
    QTest::mouseClick(p->BB_CANCEL, Qt::LeftButton);
    QVERIFY(p->CancelFlag);
    QVERIFY(!p->step());
    QVERIFY(p->isVisible());  // the loop closes it
}

void tst_Fprogress::escapeCancels()
{
    TF_progress* p = shown();
    QTRY_VERIFY(p->BB_CANCEL->hasFocus());
    QTest::keyClick(p->BB_CANCEL, Qt::Key_Escape);
    QVERIFY(p->CancelFlag);
    QVERIFY(p->isVisible());
}

void tst_Fprogress::enterCancels_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
}

void tst_Fprogress::enterCancels()
{
    QFETCH(int, key);
    TF_progress* p = shown();
    QTRY_VERIFY(p->BB_CANCEL->hasFocus());
    QVERIFY(p->step());
    // The key goes to whatever holds the focus after a step, as real typing would, so step() must
    // not have moved the focus off the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(p->CancelFlag);
    QVERIFY(!p->step());
    QVERIFY(p->isVisible());  // the loop closes it
}

void tst_Fprogress::showingResetsState()
{
    TF_progress* p = shown();
    // Leaves Position and CancelFlag both changed before hiding. hide() does not close the dialog,
    // so the same object is shown again and must start over.
    p->step();
    p->BB_CANCEL->click();
    p->hide();
    p->showNow();
    QVERIFY(!p->CancelFlag);
    QCOMPARE(p->Position, 0);
}

void tst_Fprogress::closingFreesAndClearsPointer()
{
    // A QPointer turns null when the object is destroyed, so it can be tested after the deletion,
    // where a plain pointer would dangle.
    QPointer<TF_progress> p = shown();
    p->close();
    QVERIFY(!F_progress);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull());
}

void tst_Fprogress::centredOnOwner()
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TF_progress* p = shown(&owner);
    const QPoint d = p->frameGeometry().center() - owner.frameGeometry().center();
    // Allows for rounding when the sizes are halved: an offset of 1,1 passes, 2,1 does not.
    QVERIFY2(d.manhattanLength() <= 2, qPrintable(u"off centre by %1,%2"_s.arg(d.x()).arg(d.y())));
}

VELNA_TEST_MAIN(tst_Fprogress)
#include "tst_fprogress.moc"
