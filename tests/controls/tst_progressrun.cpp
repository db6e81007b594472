// The progress dialog driving a data-module run: shown with the run's caption and steps, advanced by
// the run, and only its cancel button or Esc stop the run.
#include <controls/Fprogress.h>
#include <controls/ProgressRun.h>

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_ProgressRun : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!F_progress);
    }

    void showsCaptionAndSteps()
    {
        QWidget owner;
        {
            ProgressRun run(&owner, u"データ更新中..."_s);
            run.begin(124);
            TF_progress* p = run.dialog();
            QVERIFY(p && p->isVisible());
            QCOMPARE(p->windowTitle(), u"データ更新中..."_s);
            QCOMPARE(p->PB_NOW->maximum(), 124);
            QVERIFY(run.advance(1));
            QVERIFY(run.advance(60));
            QCOMPARE(p->Position, 60);
            // The bar follows at least at the last step.
            QVERIFY(run.advance(124));
            QCOMPARE(p->PB_NOW->value(), 124);
        }
        // The run over, the dialog goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!F_progress);
    }

    void cancelStopsTheRun_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("click");
        QTest::addColumn<bool>("stops");
        QTest::newRow("cancel button") << 0 << true << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << false << true;
        QTest::newRow("Space on the button") << int(Qt::Key_Space) << false << true;
    }

    void cancelStopsTheRun()
    {
        QFETCH(int, key);
        QFETCH(bool, click);
        QFETCH(bool, stops);
        ProgressRun run(nullptr, u"インポート中"_s);
        run.begin(10);
        QVERIFY(run.advance(1));
        TF_progress* p = run.dialog();
        QTRY_VERIFY(p->BB_CANCEL->hasFocus());
        if (click)
            QTest::mouseClick(p->BB_CANCEL, Qt::LeftButton);
        else
            QTest::keyClick(p->BB_CANCEL, Qt::Key(key));
        QCOMPARE(run.advance(2), !stops);
    }
};

VELNA_TEST_MAIN(tst_ProgressRun)
#include "tst_progressrun.moc"
