// The date pop-up: OK takes the picked date, Esc and the close box leave OK_FLG False, its place is
// kept for every screen and brought back onto the desktop.
#include <controls/Fcalender.h>

#include <QCalendarWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <platform/Settings.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Shows the date dialog, works it with clicks and keys, and reads the outcome from OK_FLG and
// DATE. Settings go to a temporary directory and are emptied before each test, so a stored window
// place cannot pass from one test to the next. F_calendar follows the living dialog, which is why
// the tests end one dialog's scope before checking the pointer or building another. The last test
// differs: pick runs the dialog itself, so the user's action must be queued beforehand.
class tst_Fcalender : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // open() returns at once, unlike exec(), so the test can go on to work the dialog. A failed
    // check in here leaves only this helper; the calling test continues.
    static void showAndWait(TF_calendar& c)
    {
        c.open();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
    }

private slots:
    void initTestCase();
    void init();

    void startsWithTodayAndItsTexts();
    void okTakesTheSelectedDate();
    void enterInTheCalendarIsOk();
    void escapeAndCloseBoxLeaveFlagFalse_data();
    void escapeAndCloseBoxLeaveFlagFalse();
    void showingClearsTheFlagAndSelectsDate();
    void positionKeptAcrossScreens();
    void positionBroughtBackOnScreen();
    void pickRunsTheProtocol();
};

void tst_Fcalender::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Has to come before the first Settings::open(), because QSettings objects that already exist
    // keep their old path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

void tst_Fcalender::init()
{
    Settings::open()->clear();
}

void tst_Fcalender::startsWithTodayAndItsTexts()
{
    TF_calendar c;
    QCOMPARE(F_calendar, &c);
    QCOMPARE(c.DATE.date(), QDate::currentDate());
    QVERIFY(!c.OK_FLG);
    QCOMPARE(c.windowTitle(), u"カレンダー"_s);
    QCOMPARE(c.B_OK->text(), u"OK"_s);
    QCOMPARE(c.B_CANCEL->text(), u"キャンセル"_s);
    QVERIFY(c.B_OK->isDefault());
}

void tst_Fcalender::okTakesTheSelectedDate()
{
    TF_calendar c;
    c.setWindowTitle(u"期首"_s);
    c.SetDATE(QDate(2024, 2, 10));
    showAndWait(c);
    // Selecting a day is not enough to change DATE; the value moves from the 10th to the 20th
    // through the OK click.
    c.MonthCalendar1->setSelectedDate(QDate(2024, 2, 20));
    QTest::mouseClick(c.B_OK, Qt::LeftButton);
    QVERIFY(c.OK_FLG);
    QCOMPARE(c.DATE.date(), QDate(2024, 2, 20));
    QCOMPARE(c.result(), int(QDialog::Accepted));
    QVERIFY(!c.isVisible());
}

void tst_Fcalender::enterInTheCalendarIsOk()
{
    TF_calendar c;
    c.SetDATE(QDate(2023, 12, 31));
    showAndWait(c);
    // QCalendarWidget shows its days in an inner table view, and that view handles the keys, so
    // focus and key presses go there rather than to the calendar.
    auto* view = c.MonthCalendar1->findChild<QTableView*>();
    QVERIFY(view);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);  // next day, across the year
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(c.OK_FLG);
    QCOMPARE(c.DATE.date(), QDate(2024, 1, 1));
}

void tst_Fcalender::escapeAndCloseBoxLeaveFlagFalse_data()
{
    // The number picks the way out in the test: 0 sends Esc, 1 calls close(), and 2 clicks the
    // cancel button.
    QTest::addColumn<int>("how");
    QTest::newRow("Esc") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("cancel button") << 2;
}

void tst_Fcalender::escapeAndCloseBoxLeaveFlagFalse()
{
    QFETCH(int, how);
    TF_calendar c;
    c.SetDATE(QDate(2024, 5, 1));
    showAndWait(c);
    // Moves the selection off the starting day, so that DATE still being 1 May proves the
    // selection was dropped.
    c.MonthCalendar1->setSelectedDate(QDate(2024, 5, 9));
    if (how == 0)
        QTest::keyClick(&c, Qt::Key_Escape);
    else if (how == 1)
        c.close();
    else
        QTest::mouseClick(c.B_CANCEL, Qt::LeftButton);
    QVERIFY(!c.isVisible());
    QVERIFY(!c.OK_FLG);
    QCOMPARE(c.DATE.date(), QDate(2024, 5, 1));
}

void tst_Fcalender::showingClearsTheFlagAndSelectsDate()
{
    TF_calendar c;
    c.SetDATE(QDate(2020, 7, 7));
    showAndWait(c);
    QCOMPARE(c.MonthCalendar1->selectedDate(), QDate(2020, 7, 7));
    QCOMPARE(c.MonthCalendar1->monthShown(), 7);
    // Raises the flag first; otherwise the second showing would have nothing to clear.
    c.B_OK->click();
    QVERIFY(c.OK_FLG);

    c.SetDATE(QDate(2021, 1, 2));
    showAndWait(c);
    QVERIFY(!c.OK_FLG);
    QCOMPARE(c.MonthCalendar1->selectedDate(), QDate(2021, 1, 2));
    c.reject();
}

void tst_Fcalender::positionKeptAcrossScreens()
{
    {
        TF_calendar c;
        showAndWait(c);
        c.move(123, 145);  // the user moves it
        QTRY_COMPARE(c.pos(), QPoint(123, 145));
        c.reject();
    }
    // The place of the window's own area, inside the frame.
    const std::optional<QPoint> stored = Settings::readPosition(*Settings::open(), u"Fcalender"_s);
    QVERIFY(stored);
    // pos() includes the frame while the stored point lies inside it, so the two differ by the
    // frame's thickness. The rectangle covers x 123 to 142 and y 145 to 184: a frame 8 wide and 31
    // high gives (131, 176), which passes, and so does no frame at all.
    QVERIFY(QRect(QPoint(123, 145), QSize(20, 40)).contains(*stored));
    QVERIFY(!F_calendar);

    QWidget otherScreen;  // another caller
    TF_calendar next(&otherScreen);
    // Checked without showing the dialog, so the constructor itself must apply the stored place.
    QCOMPARE(next.geometry().topLeft(), *stored);
}

void tst_Fcalender::positionBroughtBackOnScreen()
{
    Settings::writePosition(*Settings::open(), u"Fcalender"_s, QPoint(-5000, 60));
    TF_calendar c;
    showAndWait(c);
    // The horizontal check is on the frame, so the border too is back on the desktop. The height
    // of 60 was already visible and stays, measured at the inner area.
    QCOMPARE(c.frameGeometry().left(), 0);
    QCOMPARE(c.geometry().top(), 60);
    c.reject();
}

void tst_Fcalender::pickRunsTheProtocol()
{
    // Queues the user's action. It must be called before pick, which does not return until the
    // dialog is finished; the timer fires in the event loop that runs meanwhile. The values are
    // copied because this call has ended by then. An invalid date leaves the calendar's selection
    // alone.
    const auto pressLater = [](bool ok, QDate date) {
        QTimer::singleShot(0, [=] {
            QVERIFY(F_calendar);
            QCOMPARE(F_calendar->windowTitle(), u"着工日"_s);
            if (date.isValid())
                F_calendar->MonthCalendar1->setSelectedDate(date);
            if (ok)
                F_calendar->B_OK->click();
            else
                QTest::keyClick(F_calendar, Qt::Key_Escape);
        });
    };
    pressLater(true, QDate(2024, 8, 8));
    QCOMPARE(TF_calendar::pick(u"着工日"_s, QDate(2024, 8, 1)), std::optional<QDate>(QDate(2024, 8, 8)));
    QVERIFY(!F_calendar);

    // Selects the 9th and then presses Esc: the result is no date, neither the 9th nor the
    // starting 1st.
    pressLater(false, QDate(2024, 8, 9));
    QCOMPARE(TF_calendar::pick(u"着工日"_s, QDate(2024, 8, 1)), std::nullopt);

    // A field without a date starts at today.
    pressLater(true, QDate());
    QCOMPARE(TF_calendar::pick(u"着工日"_s, QDate()), std::optional<QDate>(QDate::currentDate()));
}

VELNA_TEST_MAIN(tst_Fcalender)
#include "tst_fcalender.moc"
