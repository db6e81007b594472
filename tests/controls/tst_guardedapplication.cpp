// The program's last boundary at the event loop (issue 94: an exception that a field, a grid cell or a
// command let through reached Qt, which ended the program and lost the open record): whatever an event
// handler throws is said once the event is done, and the window stays with what was typed in it.
#include <Gestures.h>

#include <controls/GuardedApplication.h>
#include <controls/MessageBox.h>

#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <TestMain.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A field whose handler of a key fails the way an amount beyond the range does.
class FailingField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onF5;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F5 && onF5)
            onF5();
        QLineEdit::keyPressEvent(event);
    }
};

}  // namespace

class tst_GuardedApplication : public QObject {
    Q_OBJECT

private slots:
    void failureIsSaidAndTheWindowStays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("amount beyond the range") << 0 << u"値が範囲を超えています。"_s;
        QTest::newRow("any other failure") << 1 << u"処理中にエラーが発生しました。"_s;
    }
    void failureIsSaidAndTheWindowStays()
    {
        QFETCH(int, kind);
        QFETCH(QString, said);
        auto* app = dynamic_cast<GuardedApplication*>(qApp);
        QVERIFY(app);
        Msg::Recorder boxes;
        QDialog window;
        auto* field = new FailingField(&window);
        auto* other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->onF5 = [kind] {
            if (kind == 0)
                throw std::overflow_error("Money: amount out of range");
            throw std::runtime_error("broken");
        };
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        gesture::type(u"123"_s);
        const int before = app->failuresTaken();
        gesture::press(Qt::Key_F5);
        gesture::settle(20);
        QCOMPARE(app->failuresTaken(), before + 1);
        QCOMPARE(boxes.texts(), QStringList{said});
        QVERIFY(window.isVisible());
        QCOMPARE(field->text(), u"123"_s);
        // The keys still work.
        gesture::type(u"4"_s);
        QCOMPARE(field->text(), u"1234"_s);
    }
};

VELNA_TEST_RUNNER(tst_GuardedApplication, VELNA_TEST_APP(GuardedApplication))
#include "tst_guardedapplication.moc"
