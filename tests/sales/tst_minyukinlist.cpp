// The customer balance list as a window: the header and count, the over-invoiced amount in red and the
// total row's label, a choice by Enter, and a customer without open contracts whose total row cannot
// be chosen.
#include "SalesEngineModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <sales/Fminyukin_list.h>

#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Opens the balance list as a real window for a customer with contracts and one without, and
// checks what it shows and what a choice leaves in its SEL_ fields. Each test gives the list its
// customer and date with setReference, loads it with DATASET_OPEN and only then shows it, since
// mouse and key gestures need an active window.
class tst_MinyukinList : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // A member, so that the address given to ScreenContext stays valid for all tests.
    ProgramSettings settings;
    SalesEngineModules m;

    // A failed QVERIFY in here returns from this helper only; the calling test goes on.
    static void showActive(QWidget* d)
    {
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Settings go to the temporary folder, so a run neither reads nor changes the user's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
    }
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    void listAndChoice()
    {
        const fixture::SalesWorld& w = m.world;
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 10), 600000, 60000, w.projectB, w.contractB});
        TF_minyukin_list list;
        list.setReference(w.custRound, TF_minyukin_list::customerLabel(w.custRound), QDate(2024, 3, 31));
        list.DATASET_OPEN();
        showActive(&list);
        QCOMPARE(list.L_CUST_NAME->text(), u"C1　四捨五入商事"_s);
        QCOMPARE(list.L_DATE->text(), u"2024/03/31"_s);
        QCOMPARE(list.SB_COUNT->text(), u"3 件"_s);
        // A picture is saved only when the variable names a folder.
        if (const QString folder = qEnvironmentVariable("VELNA_SHOT_DIR"); !folder.isEmpty())
            list.grab().save(QDir(folder).filePath(u"i55-balance-list.png"_s));
        TMultiTitleRxDBGrid* g = list.RxDBGrid1;
        // Grid rows count from 0; row 1 is the contract B invoiced above, as the chosen ids
        // confirm.
        const int b = 1;
        GridCellStyle st;
        g->styleCell(b, g->column(g->columnOfField(u"MISEIKYU"_s)), st);
        QCOMPARE(st.text, QColor(Qt::red));
        GridCellStyle total;
        // The three contracts take rows 0 to 2, so the total is row 3, and the count leaves it
        // out.
        g->styleCell(3, g->column(g->columnOfField(u"K_NAME"_s)), total);
        QCOMPARE(total.content.value_or(QString()), u"残高合計"_s);
        gesture::clickCell(g, b, 0);
        gesture::press(Qt::Key_Return);
        QVERIFY(list.SEL_FLG);
        QCOMPARE(list.SEL_KOJI_ID, w.projectB);
        QCOMPARE(list.SEL_K_ID, w.contractB);
    }

    void customerWithoutOpenContracts()
    {
        TF_minyukin_list list;
        list.setReference(m.world.custTrunc, TF_minyukin_list::customerLabel(m.world.custTrunc), QDate(2024, 3, 31));
        list.DATASET_OPEN();
        showActive(&list);
        // The one record is the total row, hence 0 件 beside a record count of 1.
        QCOMPARE(list.list().recordCount(), 1);
        QCOMPARE(list.SB_COUNT->text(), u"0 件"_s);
        gesture::doubleClickCell(list.RxDBGrid1, 0, 1);
        gesture::settle();
        // A double click on the total row neither closes the window nor marks a choice.
        QVERIFY(list.isVisible());
        QVERIFY(!list.SEL_FLG);
        list.reject();
    }
};

VELNA_TEST_MAIN(tst_MinyukinList)
#include "tst_minyukinlist.moc"
