// The message helper: texts, icons, buttons and default buttons as the screens ask for them, the
// recorder that answers in tests, and the field that a warning brings forward.
#include <controls/MessageBox.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Each call to the Msg functions is checked through a Msg::Recorder on the stack: while it is in
// scope it takes the place of the visible box, supplies the answer and keeps what would have been
// shown. The kinds test is driven by a table with one row per function; the others cover nested
// recorders and the turning of a tab page. The last test has no recorder, so it must arrange for
// the real box to be closed before it asks.
class tst_MessageBox : public QObject {
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void recorderAnswersInOrder();
    void warnBringsTheFieldForward();
    void shownBoxUsesLineBreaks();
};

void tst_MessageBox::kinds_data()
{
    // The kind number is the key for the switch in kinds(), so a new row needs a matching case
    // there. Enum values travel as int.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");

    QTest::newRow("warn") << 0 << int(Msg::Icon::Warning) << u"警告"_s << u"W"_s << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("error") << 1 << int(Msg::Icon::Critical) << u"エラー"_s << u"E"_s << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("info") << 2 << int(Msg::Icon::Information) << u"情報"_s << u"I"_s << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("ask") << 3 << int(Msg::Icon::Question) << u"確認"_s << u"Q"_s
                         << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes);
    // askCancel() and askSave() take no text, so these rows hold their fixed wording. The recorder
    // keeps \r\n as it is.
    QTest::newRow("askCancel") << 4 << int(Msg::Icon::Warning) << u"警告"_s
                               << u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s
                               << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("askSave") << 5 << int(Msg::Icon::Question) << u"確認"_s << u"内容を保存しますか？"_s
                             << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Yes);
}

void tst_MessageBox::kinds()
{
    QFETCH(int, kind);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);

    // The recorder has to exist before the call, or a real box would open and wait for a click.
    Msg::Recorder rec;
    switch (kind) {
    case 0: Msg::warn(text); break;
    case 1: Msg::error(text); break;
    case 2: Msg::info(text); break;
    case 3: QVERIFY(Msg::ask(text)); break;
    case 4: QVERIFY(!Msg::askCancel()); break;  // unanswered: the default, No
    case 5: QCOMPARE(Msg::askSave(), QMessageBox::Yes); break;
    }
    QCOMPARE(rec.boxes().size(), 1);
    const Msg::Box b = rec.last();
    QCOMPARE(int(b.icon), icon);
    QCOMPARE(b.title, title);
    QCOMPARE(b.text, text);
    QCOMPARE(int(b.buttons), buttons);
    QCOMPARE(int(b.defaultButton), defaultButton);
}

void tst_MessageBox::recorderAnswersInOrder()
{
    Msg::Recorder outer;
    {
        // The inner recorder takes over from the outer one until its scope ends, so none of its
        // three texts may turn up in outer.
        Msg::Recorder inner;
        inner.answer(QMessageBox::No);
        inner.answer(QMessageBox::Cancel);
        QVERIFY(!Msg::ask(u"一"_s));
        QCOMPARE(Msg::askSave(), QMessageBox::Cancel);
        QVERIFY(Msg::ask(u"三"_s));  // queue empty: the default button
        QCOMPARE(inner.texts(), QStringList({u"一"_s, u"内容を保存しますか？"_s, u"三"_s}));
    }
    Msg::info(u"外"_s);
    QCOMPARE(outer.texts(), QStringList({u"外"_s}));
}

void tst_MessageBox::warnBringsTheFieldForward()
{
    QTabWidget tabs;
    auto* first = new QWidget;
    auto* second = new QWidget;
    auto* field = new QLineEdit(second);
    tabs.addTab(first, u"表示(&V)"_s);
    tabs.addTab(second, u"バックアップ(&B)"_s);
    tabs.show();
    // A widget reports focus only in the active window, so the check below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&tabs));
    QCOMPARE(tabs.currentIndex(), 0);

    Msg::Recorder rec;
    Msg::warn(u"自動バックアップファイルの保存先フォルダを入力してください。"_s, field);
    // The field lies on the second page, which was not current; its page has to be turned before
    // it can take the focus.
    QCOMPARE(tabs.currentWidget(), second);
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(rec.last().parent.data(), &tabs);
}

void tst_MessageBox::shownBoxUsesLineBreaks()
{
    // Without a recorder the real box comes up; close it from the event loop and look at its text.
    QString seen;
    // Queued before ask(), because ask() blocks until the box is answered; the timer fires inside
    // that wait. Clicking No also makes ask() return false.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* mb = qobject_cast<QMessageBox*>(w); mb && mb->isVisible()) {
                seen = mb->text();
                mb->button(QMessageBox::No)->click();
            }
        }
    });
    QVERIFY(!Msg::ask(u"一行目\r\n二行目"_s));
    QCOMPARE(seen, u"一行目\n二行目"_s);
}

VELNA_TEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
