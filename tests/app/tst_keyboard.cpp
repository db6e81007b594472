// The keyboard as a user meets it, on the sample company through the main window: every key goes to
// whatever has the focus after the step before, windows are really shown and activated and every
// modal window (log-on, question, preview, slip, picker) is answered by keys. Regression of issue 83:
// Alt letters typed into code fields instead of running their commands, lists deaf after a preview, a
// slip or a re-activation, condition dialogs opened without a focused field, F11 lost after a picker,
// Excel offered before a run, a cancelled log-on leaving a grey window without a word, and screens
// nothing opened.
#include "ShellTestUtil.h"

#include <Gestures.h>

#include <app/Flogon.h>
#include <app/Fmenu.h>
#include <controls/Command.h>
#include <controls/ConditionDialog.h>
#include <controls/EditDialog.h>
#include <controls/GuardedApplication.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/PrintRequest.h>
#include <controls/SharedDialogs.h>
#include <dataset/ClientDataSet.h>
#include <platform/Cp932.h>

#include <QAbstractSpinBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <TestMain.h>

using namespace shelltest;
using namespace Qt::StringLiterals;

namespace {

// The modal windows a path meets, in their order: each new one is handed to its step's act once it
// is shown and active (a step names the window's class, or its object name). A window that comes out
// of turn fails the test and is closed, so nothing waits for a key that never comes.
class Script : public QObject {
public:
    struct Step {
        QString window;
        std::function<void(QWidget*)> act;
        bool optional = false;  // passed over when another window comes instead
    };

    explicit Script(QList<Step> steps) : steps_(std::move(steps))
    {
        connect(&timer_, &QTimer::timeout, this, &Script::poll);
        timer_.start(10);
    }
    // Further steps, while the script runs (a path that branches).
    void then(Step step) { steps_ << std::move(step); }
    bool done() const { return steps_.isEmpty() && !running_; }
    const QStringList& unexpected() const { return unexpected_; }
    QString pending() const { return steps_.isEmpty() ? QString() : steps_.first().window; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // After a failure every window in front is closed, so that the test ends instead of waiting.
        if (aborted_ && !running_) {
            if (auto* d = qobject_cast<QDialog*>(modal))
                testutil::closeModal(d);
            return;
        }
        if (!modal || handled_.contains(modal) || running_ || !modal->isVisible())
            return;
        if (!modal->isActiveWindow()) {
            modal->activateWindow();
            return;
        }
        // Progress windows come and go by themselves.
        if (modal->inherits("TF_progress") || modal->inherits("TF_print_progress"))
            return;
        handled_ << modal;
        if (qEnvironmentVariableIsSet("KEYS_DEBUG"))
            qDebug() << "modal" << modal << "next step" << pending() << "focus" << QApplication::focusWidget();
        auto fits = [modal](const Step& s) { return modal->inherits(qPrintable(s.window)) || modal->objectName() == s.window; };
        while (!steps_.isEmpty() && steps_.first().optional && !fits(steps_.first()))
            steps_.removeFirst();
        if (steps_.isEmpty() || !fits(steps_.first())) {
            unexpected_ << QString::fromLatin1(modal->metaObject()->className()) + u' ' + modal->objectName() +
                               (qobject_cast<QMessageBox*>(modal) ? u' ' + static_cast<QMessageBox*>(modal)->text() : QString());
            aborted_ = true;
            return;
        }
        const Step step = steps_.takeFirst();
        running_ = true;
        step.act(modal);
        running_ = false;
        // A failed check inside the step leaves nothing waiting for a key.
        if (QTest::currentTestFailed())
            aborted_ = true;
    }

    QList<Step> steps_;
    QStringList unexpected_;
    QList<QPointer<QWidget>> handled_;  // a window in front again after one it opened is no new step
    QTimer timer_;
    bool running_ = false;
    bool aborted_ = false;
};

// The log-on of 東雲 健一 (password velna) as typed: the name from the list, the password, Enter on OK.
void logOn(QWidget* w)
{
    auto* d = static_cast<TF_logon*>(w);
    d->CB_ACCOUNT->setCurrentIndex(d->CB_ACCOUNT->findText(u"東雲 健一"_s));
    d->E_password->setFocus();
    gesture::type(u"velna"_s);
    gesture::press(Qt::Key_Return);  // to OK
    gesture::press(Qt::Key_Return);  // presses it
}

void pressKey(QWidget*, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    gesture::press(key, mods);
}

Script::Step answer(const QString& window, Qt::Key key)
{
    return {window, [key](QWidget* w) { pressKey(w, key); }};
}

// A key pressed once the step has returned, from the window's own event loop: a key that opens a
// modal window (a question) must not be pressed inside a step, which would wait on it.
void later(Qt::Key key, int ms = 50, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTimer::singleShot(ms, qApp, [key, mods] { gesture::press(key, mods); });
}

// The Alt letters in use in a window: its commands', its buttons' and its labels'.
QList<QKeySequence> lettersOf(QWidget* window)
{
    QList<QKeySequence> used;
    for (QAction* a : window->findChildren<QAction*>())
        used << Command::altKey(a);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        used << Command::altKey(b->text());
    for (QLabel* l : window->findChildren<QLabel*>())
        used << Command::altKey(l->text());
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            used << Command::altKey(t->tabText(i));
    return used;
}

QString boxText(const QString& text)
{
    return QString(text).replace(u"\r\n"_s, u"\n"_s);
}

// The main window's tool button of a command (the tab bars of the main window).
QToolButton* toolButtonOf(TF_main* m, QAction* a)
{
    for (QToolBar* bar : m->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            return b;
    return nullptr;
}

// Runs a command as a user does: its tab comes forward and its button is clicked.
void clickCommand(TF_main* m, QAction* a)
{
    QToolButton* b = toolButtonOf(m, a);
    QVERIFY2(b, qPrintable(a->objectName()));
    QWidget* page = b->parentWidget() ? b->parentWidget()->parentWidget() : nullptr;  // button, bar, page
    if (auto* tabs = page && page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr)
        tabs->setCurrentWidget(page);
    // A command the bar has no room for is in the bar's extension menu: chosen there.
    gesture::settle();
    if (b->isVisible())
        gesture::click(b);
    else
        a->trigger();
}

bool focusIn(const QWidget* w)
{
    return gesture::hasFocusWithin(w);
}

}  // namespace

class tst_Keyboard : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;
    TF_main* m = nullptr;

    // The main window on the sample company, logged on, with its menu up.
    void startLoggedOn()
    {
        useFiles(*data, *zip);
        m = start();
        Script s({{u"TF_logon"_s, logOn}});
        m->show();
        QTRY_VERIFY2(s.done(), qPrintable(s.unexpected().join(u'\n')));
        QTRY_VERIFY(m->menuWindow());
        QVERIFY(m->A_SEIKYU->isEnabled());
        QVERIFY(s.unexpected().isEmpty());
    }

    // A list opened by its command, its conditions (where it opens on them) run by F8 as they are
    // preset (the sample month).
    ListWindow* openList(QAction* command)
    {
        Script s({answer(u"ConditionDialog"_s, Qt::Key_F8)});
        clickCommand(m, command);
        if (QTest::currentTestFailed())
            return nullptr;
        ListWindow* w = nullptr;
        if (!QTest::qWaitFor([&] {
                w = qobject_cast<ListWindow*>(m->screenOf(command->objectName()));
                return w && w->list().isActive() && !QApplication::activeModalWidget();
            }, 10000))
            return nullptr;
        gesture::settle(50);
        return s.unexpected().isEmpty() ? w : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        redirectSettings(settingsDir.path());
    }
    void init()
    {
        clearSettings();
        // Grid layouts of the test's own, none at the start: one another run left in the home would
        // change the columns a screen opens with.
        QDir(settingsDir.filePath(u"grids"_s)).removeRecursively();
        store(u"Path/GRIDPass"_s, settingsDir.filePath(u"grids"_s));
        data = std::make_unique<TestDb>(TestDb::Kind::Sample);
        zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(data->isValid() && zip->isValid());
    }
    void cleanup()
    {
        if (m)
            m->MdiArea->closeAllSubWindows();
        stop();
        m = nullptr;
        data.reset();
        zip.reset();
    }

    // A cancelled log-on says why the commands stay off and offers the log-on again, answered by the
    // plain letter the question's button shows.
    void cancelledLogOnIsOfferedAgain()
    {
        useFiles(*data, *zip);
        m = start();
        Script s({answer(u"TF_logon"_s, Qt::Key_Escape),
                  {u"QMessageBox"_s,
                   [](QWidget* w) {
                       QCOMPARE(static_cast<QMessageBox*>(w)->text(), boxText(TF_main::notLoggedOnText()));
                       gesture::press(Qt::Key_Y);
                   }},
                  {u"TF_logon"_s, logOn}});
        m->show();
        QTRY_VERIFY2(s.done(), qPrintable(u"waiting for "_s + s.pending() + u"; "_s + s.unexpected().join(u'\n')));
        QTRY_VERIFY(m->menuWindow());
        QVERIFY(m->A_SEIKYU->isEnabled());
        QVERIFY(s.unexpected().isEmpty());
    }

    // Told no, the program stays without commands but keeps ユーザー切替.
    void logOnRefusedTwiceKeepsTheSwitch()
    {
        useFiles(*data, *zip);
        m = start();
        Script s({answer(u"TF_logon"_s, Qt::Key_Escape), answer(u"QMessageBox"_s, Qt::Key_N)});
        m->show();
        QTRY_VERIFY2(s.done(), qPrintable(s.unexpected().join(u'\n')));
        QTRY_VERIFY(m->menuWindow());
        QVERIFY(!m->A_SEIKYU->isEnabled());
        QVERIFY(m->A_LOGON->isEnabled());
    }

    // A list answers its F-keys after its preview, after a slip it opened closes, and after it was
    // raised again by its command: the focus comes back into it each time.
    void listKeysComeBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("請求") << u"A_SEIKYU"_s;
        QTest::newRow("請負一覧表") << u"A_M_UKEOI"_s;
        QTest::newRow("工事") << u"A_M_KOJI"_s;
    }
    void listKeysComeBack()
    {
        QFETCH(QString, command);
        startLoggedOn();
        QAction* a = m->action(command);
        ListWindow* w = openList(a);
        QVERIFY(w);
        QVERIFY(!w->list().isEmpty());
        QVERIFY(focusIn(w));

        auto conditionsAnswerF5 = [&](const char* after) {
            Script s({answer(u"ConditionDialog"_s, Qt::Key_Escape)});
            gesture::press(Qt::Key_F5);
            QTRY_VERIFY2(s.done(), qPrintable(QString::fromLatin1(after) + u": F5 went nowhere; "_s + s.unexpected().join(u'\n')));
            QVERIFY(s.unexpected().isEmpty());
            QTRY_VERIFY2(focusIn(w), after);
        };

        // The preview, closed by Esc.
        {
            Script s({answer(u"TF_preview_vb"_s, Qt::Key_Escape)});
            gesture::press(Qt::Key_F9);
            QTRY_VERIFY2(s.done(), qPrintable(s.unexpected().join(u'\n')));
            QVERIFY(s.unexpected().isEmpty());
        }
        QTRY_VERIFY(w->isEnabled());
        conditionsAnswerF5("after the preview");

        // The slip of the row, closed by Esc.
        {
            Script s({answer(u"EditDialog"_s, Qt::Key_Escape)});
            gesture::press(Qt::Key_F2);
            QTRY_VERIFY2(s.done(), qPrintable(s.unexpected().join(u'\n')));
            QVERIFY(s.unexpected().isEmpty());
        }
        conditionsAnswerF5("after the slip");

        // Another list in front, then this one raised again by its command.
        clickCommand(m, m->A_M_CUSTMOR);
        QTRY_VERIFY(m->screenOf(u"A_M_CUSTMOR"_s) && focusIn(m->screenOf(u"A_M_CUSTMOR"_s)));
        clickCommand(m, a);
        QTRY_VERIFY(focusIn(w));
        conditionsAnswerF5("after the re-activation");
    }

    // A print that fails is said in a sentence and leaves the list enabled with its keys: F5 opens
    // the conditions at once.
    void listAfterAFailedPrint_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("請求") << u"A_SEIKYU"_s;
        QTest::newRow("請負一覧表") << u"A_M_UKEOI"_s;
        QTest::newRow("工事") << u"A_M_KOJI"_s;
    }
    void listAfterAFailedPrint()
    {
        QFETCH(QString, command);
        startLoggedOn();
        ListWindow* w = openList(m->action(command));
        QVERIFY(w);
        QVERIFY(!w->list().isEmpty());
        QTRY_VERIFY(focusIn(w));
        struct FailingHost : PrintHostOpener {
            bool print(QWidget*, const PrintRequest&) override { throw std::runtime_error("the print host stopped"); }
        } failing;
        PrintHostOpener* before = &PrintHostOpener::instance();
        PrintHostOpener::install(&failing);
        const auto restore = qScopeGuard([before] { PrintHostOpener::install(before); });
        {
            Script s({{u"QMessageBox"_s, [](QWidget* b) {
                           QCOMPARE(static_cast<QMessageBox*>(b)->text(), u"処理中にエラーが発生しました。"_s);
                           gesture::press(Qt::Key_Return);
                       }}});
            gesture::press(Qt::Key_F9);
            QTRY_VERIFY2(s.done(), qPrintable(u"waiting for "_s + s.pending() + u"; "_s + s.unexpected().join(u'\n')));
            QVERIFY(s.unexpected().isEmpty());
        }
        QVERIFY(w->isEnabled());
        QTRY_VERIFY(focusIn(w));
        Script s({answer(u"ConditionDialog"_s, Qt::Key_Escape)});
        gesture::press(Qt::Key_F5);
        QTRY_VERIFY2(s.done(), qPrintable(u"F5 went nowhere; "_s + s.unexpected().join(u'\n')));
        QVERIFY(s.unexpected().isEmpty());
    }

    // Every command of a slip shown with (&X) runs by Alt+X with the focus in a code field, whatever
    // shows it (tool bar, push button); no Alt chord types its letter there. The slip's cancel
    // question then takes the plain letter of its button.
    void slipCommandsByAltLetters_data()
    {
        QTest::addColumn<QString>("list");         // the list command whose F1 opens the slip
        QTest::addColumn<QStringList>("choosers"); // dialogs on the way: "class:letter", "class:OK"
        QTest::addColumn<bool>("invoiceForms");    // the invoice forms (else the simple invoice slip)
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("commands");
        const QString format = u"TF_seikyu_format_select:OK"_s;
        QTest::newRow("仕入伝票") << u"A_DENPYO_ICHIRAN1"_s << QStringList() << true << u"TF_denpyo_sub"_s << u"VNE_GYOSYA_ID"_s
                              << QStringList{u"A_SETTEI"_s, u"A_EXCEL"_s, u"A_KESSAI"_s, u"A_EXPORT"_s, u"A_IMPORT"_s};
        QTest::newRow("一般請求書") << u"A_SEIKYU"_s << QStringList{format, u"TF_seikyu_insert2:B"_s} << true << u"TF_seikyu_sub2"_s
                               << u"DBE_CUST_ID"_s << QStringList{u"A_ZANDAKA_LIST"_s, u"A_PRINT_OPTION"_s, u"A_NYUKIN"_s};
        QTest::newRow("出来高請求書") << u"A_SEIKYU"_s << QStringList{format, u"TF_seikyu_insert2:C"_s} << true << u"TF_seikyu_sub1"_s
                                 << u"DBE_CUST_ID"_s
                                 << QStringList{u"A_S_RIREKI"_s, u"A_ZANDAKA_LIST"_s, u"A_PRINT_OPTION"_s, u"A_NYUKIN"_s};
        QTest::newRow("請求伝票") << u"A_SEIKYU"_s << QStringList{format} << false << u"TF_seikyu_sub"_s << u"DBE_CUST_ID"_s
                              << QStringList{u"A_NYUKIN"_s};
        QTest::newRow("入金伝票") << u"A_NYUKIN"_s << QStringList() << true << u"TF_nyukin_sub"_s << u"DBE_CUST_ID"_s
                              << QStringList{u"A_KOJI_LOAD"_s, u"A_UKEOI_LIST"_s, u"A_ZANDAKA_LIST"_s, u"A_DENPYO"_s};
        QTest::newRow("支払伝票") << u"A_SHIHARAI_ICHIRAN"_s << QStringList() << true << u"TF_kessai_sub"_s << u"E_GYOSYA_CD"_s
                              << QStringList{u"A_SETTEI"_s};
    }
    void slipCommandsByAltLetters()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, choosers);
        QFETCH(bool, invoiceForms);
        QFETCH(QString, slip);
        QFETCH(QString, field);
        QFETCH(QStringList, commands);
        startLoggedOn();
        m->UseSeikyusyo = invoiceForms;
        QVERIFY(openList(m->action(list)));

        QStringList shown;
        bool reached = false;
        Script s({});
        for (const QString& c : std::as_const(choosers)) {
            const QString letter = c.section(u':', 1);
            // The choice of the invoices' form comes only before the first invoice.
            if (letter == u"OK")
                s.then({c.section(u':', 0, 0), [](QWidget* w) { gesture::click(w->findChild<QPushButton*>(u"BB_COMMIT"_s)); }, true});
            else
                s.then(answer(c.section(u':', 0, 0), Qt::Key(QKeySequence(letter)[0].key())));
        }
        s.then({slip, [&](QWidget* w) {
                    reached = true;
                    auto* code = w->findChild<QLineEdit*>(field);
                    QVERIFY2(code, qPrintable(field));
                    gesture::click(code);
                    QCOMPARE(QApplication::focusWidget(), code);
                    gesture::type(u"9"_s);
                    const QString typed = code->text();
                    for (QAction* a : w->actions())
                        if (a->isVisible() && !Command::altKey(a).isEmpty())
                            shown << a->objectName();
                    for (const QString& name : std::as_const(commands)) {
                        QAction* a = nullptr;
                        for (QAction* c : w->actions())
                            if (c->objectName() == name)
                                a = c;
                        QVERIFY2(a, qPrintable(name));
                        // What the command does is its own test; here it only counts.
                        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                        int runs = 0;
                        QObject::connect(a, &QAction::triggered, w, [&runs] { ++runs; });
                        gesture::press(Qt::Key(Command::altKey(a)[0].key()), Qt::AltModifier);
                        QCOMPARE(runs, a->isEnabled() ? 1 : 0);
                        QCOMPARE(code->text(), typed);
                        QCOMPARE(QApplication::focusWidget(), code);
                    }
                    // A letter that nothing in the window shows: dropped, not typed.
                    const QList<QKeySequence> used = lettersOf(w);
                    for (const Qt::Key k : {Qt::Key_Z, Qt::Key_Q, Qt::Key_X, Qt::Key_J, Qt::Key_W}) {
                        if (used.contains(QKeySequence(QKeyCombination(Qt::AltModifier, k))))
                            continue;
                        gesture::press(k, Qt::AltModifier);
                        QCOMPARE(code->text(), typed);
                        break;
                    }
                    later(Qt::Key_Escape);
                }});
        s.then(answer(u"QMessageBox"_s, Qt::Key_Y));
        // The slip runs modally inside the key press; the steps answer it.
        gesture::press(Qt::Key_F1);
        QTRY_VERIFY2(reached, qPrintable(u"waiting for "_s + s.pending() + u"; "_s + s.unexpected().join(u'\n')));
        QTRY_VERIFY2(!QApplication::activeModalWidget(), "the slip stayed open");
        QVERIFY2(s.unexpected().isEmpty(), qPrintable(s.unexpected().join(u'\n')));
        commands.sort();
        shown.sort();
        QCOMPARE(shown, commands);
    }

    // Each condition dialog opens with the focus in its first field (仕入's and 仕入検索's on their run
    // button, the month preset): the first key typed lands there, also when it opens again after the focus was elsewhere.
    void conditionsTakeTheFirstKey_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("field");
        QTest::newRow("売上帳") << u"A_URIKAKETYO"_s << u"E_CUST_CD"_s;
        QTest::newRow("請求 (every row unticked: the first box)") << u"A_SEIKYU"_s << u"CB_1"_s;
        QTest::newRow("仕入 (its run button)") << u"A_DENPYO_ICHIRAN1"_s << u"BB_EXEC"_s;
        QTest::newRow("仕入検索 (its run button)") << u"A_KAMOKU_SHIIRE"_s << u"BB_EXEC"_s;
        QTest::newRow("仕入帳") << u"A_SHIIRETYO"_s << u"E_GYOSYA_CD"_s;
    }
    void conditionsTakeTheFirstKey()
    {
        QFETCH(QString, command);
        QFETCH(QString, field);
        startLoggedOn();
        QString typed = u"1"_s;
        auto typeThere = [field, &typed](QWidget*) {
            QWidget* f = QApplication::focusWidget();
            QVERIFY2(f, "no field has the focus");
            QCOMPARE(f->objectName(), field);
            if (auto* e = qobject_cast<QLineEdit*>(f)) {
                const QString before = e->text();
                gesture::type(typed);
                QVERIFY2(e->text() != before, qPrintable(before + u" → "_s + e->text()));
            }
            later(Qt::Key_Escape);
        };
        Script s({{u"ConditionDialog"_s, typeThere}});
        clickCommand(m, m->action(command));
        QTRY_VERIFY2(s.done(), qPrintable(s.unexpected().join(u'\n')));
        QVERIFY(s.unexpected().isEmpty());
        auto* w = qobject_cast<ListWindow*>(m->screenOf(command));
        QVERIFY(w);
        QTRY_VERIFY(focusIn(w));
        typed = u"2"_s;  // a code typed over the last one, or after it
        Script again({{u"ConditionDialog"_s, typeThere}});
        gesture::press(Qt::Key_F5);
        QTRY_VERIFY2(again.done(), qPrintable(again.unexpected().join(u'\n')));
        QVERIFY(again.unexpected().isEmpty());
    }

    // F11 registers wherever the focus is in an entry dialog: right after a picker chose the worker
    // it runs the registration (a check that refuses, or the saved report closing the dialog); a
    // dialog still open a while later is a key that went nowhere.
    void registerAfterAPicker()
    {
        startLoggedOn();
        QVERIFY(openList(m->A_NIPPO_ICHIRAN));
        QString refused;
        bool stuck = false;
        QPointer<QWidget> report;
        // Ends with the test: a dialog still open 3 s after F11 is closed by it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&] {
            if (report && report->isVisible() && refused.isEmpty()) {
                stuck = true;
                testutil::closeModal(static_cast<QDialog*>(report.data()));
            }
        });
        Script s({{u"TF_nippo_sub"_s,
                   [&report](QWidget* w) {
                       report = w;
                       auto* code = w->findChild<QLineEdit*>(u"VNE_GYOSYA_ID"_s);
                       QVERIFY(code);
                       gesture::click(code);
                       later(Qt::Key_F4);
                   }},
                  {u"TF_gyosya_list"_s,
                   [&](QWidget*) {
                       gesture::press(Qt::Key_Down);
                       gesture::press(Qt::Key_Return);
                       later(Qt::Key_F11, 200);
                       watchdog.start(3000);
                   }},
                  {u"QMessageBox"_s,
                   [&refused](QWidget* w) {
                       refused = static_cast<QMessageBox*>(w)->text();
                       gesture::press(Qt::Key_Return);
                       later(Qt::Key_Escape, 100);
                   },
                   true},
                  {u"QMessageBox"_s, [](QWidget*) { gesture::press(Qt::Key_Y); }, true}});
        gesture::press(Qt::Key_F1);
        QTRY_VERIFY(!report || !report->isVisible());
        QVERIFY2(s.unexpected().isEmpty(), qPrintable(s.unexpected().join(u'\n')));
        QVERIFY2(!stuck, "F11 after the picker did nothing");
    }

    // Excel is off until the conditions were run (a run with no rows is a result that exports).
    void exportWaitsForARun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("runPreset");  // the preset conditions run as they are
        QTest::newRow("未成工事集計表") << u"A_MISEI"_s << true;
        QTest::newRow("完成工事集計表") << u"A_KANSEI"_s << true;
        QTest::newRow("日報検索") << u"A_NIPPO_SERCH"_s << false;
    }
    void exportWaitsForARun()
    {
        QFETCH(QString, command);
        QFETCH(bool, runPreset);
        startLoggedOn();
        Script s({answer(u"ConditionDialog"_s, Qt::Key_Escape)});
        clickCommand(m, m->action(command));
        QTRY_VERIFY2(s.done(), qPrintable(s.unexpected().join(u'\n')));
        auto* w = qobject_cast<ListWindow*>(m->screenOf(command));
        QVERIFY(w);
        gesture::settle(100);
        QVERIFY(!w->A_EXCEL->isEnabled());
        QTRY_VERIFY(focusIn(w));
        if (!runPreset)
            return;
        Script run({answer(u"ConditionDialog"_s, Qt::Key_F8)});
        gesture::press(Qt::Key_F5);
        QTRY_VERIFY2(run.done(), qPrintable(run.unexpected().join(u'\n')));
        QTRY_VERIFY(w->A_EXCEL->isEnabled());
    }

    // After a run the list has the keys: the first run of its conditions, and a run from F5 (issue 94:
    // the list and the main window were disabled during the run and nothing gave the keys back).
    void keysAfterARun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("支払予定表") << u"A_SHIHARAI_YOTEI"_s;
        QTest::newRow("請求") << u"A_SEIKYU"_s;
    }
    void keysAfterARun()
    {
        QFETCH(QString, command);
        startLoggedOn();
        ListWindow* w = openList(m->action(command));
        QVERIFY(w);
        QTRY_VERIFY2(focusIn(w), "the first run");
        Script s({answer(u"ConditionDialog"_s, Qt::Key_F8)});
        gesture::press(Qt::Key_F5);
        QTRY_VERIFY2(s.done(), qPrintable(s.unexpected().join(u'\n')));
        QVERIFY(s.unexpected().isEmpty());
        QTRY_VERIFY2(focusIn(w), "a run from F5");
        // The keys act: F5 opens the conditions again.
        Script again({answer(u"ConditionDialog"_s, Qt::Key_Escape)});
        gesture::press(Qt::Key_F5);
        QTRY_VERIFY2(again.done(), qPrintable(again.unexpected().join(u'\n')));
    }

    // An Alt letter that a report's page tab and the main window's menu both show (集計表(S) and
    // 処理(S)) acts at its first press: on the page when the tab changes it, else on the menu; the
    // tab of a report behind takes none of it. Regression: Qt gave the presses to the holders in
    // turn, so the first Alt+S after a run went to the page already shown (or to a report behind)
    // and was lost.
    void pageLetterOrMenuAtTheFirstPress_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("behind");   // a report opened first, left behind
        QTest::addColumn<bool>("chartFirst");  // the chart page shown before the letter
        QTest::newRow("未成工事集計表 after its run") << u"A_MISEI"_s << QString() << false;
        QTest::newRow("未成工事集計表 on its chart page") << u"A_MISEI"_s << QString() << true;
        QTest::newRow("年度別集計表, 未成工事集計表 behind") << u"A_NENDO_SYUKEI"_s << u"A_MISEI"_s << false;
    }
    void pageLetterOrMenuAtTheFirstPress()
    {
        QFETCH(QString, command);
        QFETCH(QString, behind);
        QFETCH(bool, chartFirst);
        startLoggedOn();
        QTabWidget* behindPages = nullptr;
        if (!behind.isEmpty()) {
            ListWindow* back = openList(m->action(behind));
            QVERIFY(back);
            behindPages = back->findChild<QTabWidget*>(u"PageControl1"_s);
            QVERIFY(behindPages);
        }
        ListWindow* w = openList(m->action(command));
        QVERIFY(w);
        QTRY_VERIFY(focusIn(w));
        auto* pages = w->findChild<QTabWidget*>(u"PageControl1"_s);
        const int behindPage = behindPages ? behindPages->currentIndex() : -1;
        if (chartFirst) {
            QVERIFY(pages);
            QWidget* table = pages->currentWidget();
            gesture::press(Qt::Key_G, Qt::AltModifier);
            QVERIFY(pages->currentWidget() != table);
            // The tab changes the page back; no menu.
            gesture::press(Qt::Key_S, Qt::AltModifier);
            QCOMPARE(pages->currentWidget(), table);
            QVERIFY(!QApplication::activePopupWidget());
        }
        gesture::press(Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(m->MM_SYORI));
        if (behindPages)
            QCOMPARE(behindPages->currentIndex(), behindPage);
        gesture::press(Qt::Key_Escape);
        gesture::press(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // A list closed hands the keys to the list the user came from, not to the first window of the area
    // (issue 94: the main menu came forward).
    void closingAListActivatesTheOneBefore()
    {
        startLoggedOn();
        ListWindow* first = openList(m->A_SEIKYU);
        QVERIFY(first);
        ListWindow* second = openList(m->A_M_UKEOI);
        QVERIFY(second);
        QTRY_VERIFY(focusIn(second));
        gesture::press(Qt::Key_F12);
        QTRY_VERIFY(!m->screenOf(u"A_M_UKEOI"_s));
        QTRY_VERIFY(m->MdiArea->activeSubWindow());
        QCOMPARE(m->MdiArea->activeSubWindow()->widget(), first);
        QTRY_VERIFY(focusIn(first));
    }

    // A chooser takes the plain letter its button shows, as the invoice's form chooser does (issue 94:
    // 仕入帳's 入力伝票の選択 took only Alt+B).
    void chooserTakesThePlainLetter()
    {
        startLoggedOn();
        {
            // The ledger of one vendor: its code typed where the conditions open.
            Script conditions({{u"ConditionDialog"_s, [](QWidget*) {
                                    gesture::type(u"1001"_s);
                                    gesture::press(Qt::Key_F8);
                                }}});
            clickCommand(m, m->A_SHIIRETYO);
            QTRY_VERIFY2(conditions.done(), qPrintable(conditions.unexpected().join(u'\n')));
            QVERIFY2(conditions.unexpected().isEmpty(), qPrintable(conditions.unexpected().join(u'\n')));
            auto* w = qobject_cast<ListWindow*>(m->screenOf(u"A_SHIIRETYO"_s));
            QVERIFY(w);
            QTRY_VERIFY(focusIn(w));
        }
        bool reached = false;
        Script s({answer(u"TF_shiiretyo_insert"_s, Qt::Key_B),
                  {u"TF_kessai_sub"_s,
                   [&reached](QWidget*) {
                       reached = true;
                       later(Qt::Key_Escape);
                   }},
                  {u"QMessageBox"_s, [](QWidget*) { gesture::press(Qt::Key_Y); }, true}});
        gesture::press(Qt::Key_F1);
        QTRY_VERIFY2(reached, qPrintable(u"waiting for "_s + s.pending() + u"; "_s + s.unexpected().join(u'\n')));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(s.unexpected().isEmpty(), qPrintable(s.unexpected().join(u'\n')));
    }

    // A list's grid as a text file from its menu and as a workbook by F8, all by keys: the save
    // dialog proposes the window's name, the text file holds the titles and every row, quoted, in
    // CP932 with CR LF, and says it is written; the list is left on its last row. Without a desktop
    // program for workbooks the user is told where the workbook went.
    void gridExportFromAList()
    {
        startLoggedOn();
        ListWindow* w = openList(m->A_M_NOHINSAKI);
        QVERIFY(w);
        QTRY_VERIFY(focusIn(w));
        auto* grid = w->findChild<TMultiTitleRxDBGrid*>(u"RxDBGrid1"_s);
        QVERIFY(grid);
        const int rows = grid->model()->rowCount();
        QVERIFY(rows >= 2);
        QStringList expected{u"\"CodeNo\",\"納品先名\",\"備考\""_s};
        {
            auto c = data->connect();
            sql::Query q(*c, u"SELECT NOHINSAKI_CD, NOHINSAKI_NAME, NOHINSAKI_BIKOU FROM T_NOHINSAKI ORDER BY NOHINSAKI_CD"_s);
            q.open();
            while (q.next())
                expected << u"\"%1\",\"%2\",\"%3\""_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        }
        gesture::press(Qt::Key_Home, Qt::ControlModifier);
        QTRY_COMPARE(grid->currentIndex().row(), 0);

        QTemporaryDir out;
        SharedDialogs::FileRequest asked;
        QString answer = out.filePath(u"places.txt"_s);
        SharedDialogs::answers().saveFile = [&](const SharedDialogs::FileRequest& r) {
            asked = r;
            return answer;
        };
        const auto unanswer = qScopeGuard([] { SharedDialogs::answers().saveFile = {}; });
        {
            QString said;
            Script s({{u"QMessageBox"_s, [&said](QWidget* b) {
                           said = static_cast<QMessageBox*>(b)->text();
                           gesture::press(Qt::Key_Return);
                       }}});
            // The window's menu by its letter, down to テキストファイル出力.
            gesture::press(Qt::Key_A, Qt::AltModifier);
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            for (int i = 0; i < 10 && !(menu->activeAction() && menu->activeAction()->text() == u"テキストファイル出力"_s); ++i)
                gesture::press(Qt::Key_Down);
            QVERIFY(menu->activeAction());
            QCOMPARE(menu->activeAction()->text(), u"テキストファイル出力"_s);
            gesture::press(Qt::Key_Return);
            QTRY_VERIFY2(s.done(), qPrintable(u"waiting for "_s + s.pending() + u"; "_s + s.unexpected().join(u'\n')));
            QVERIFY(s.unexpected().isEmpty());
            QCOMPARE(said, u"書込みが完了しました。"_s);
        }
        QCOMPARE(asked.fileName, u"納品先.txt"_s);
        QCOMPARE(asked.title, u"ファイルの保存"_s);
        QCOMPARE(asked.defaultSuffix, u"txt"_s);
        QVERIFY(asked.filter.contains(u"*.txt"_s));
        QFile file(answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(Cp932::decode(bytes.chopped(2)).split(u"\r\n"_s), expected);
        QTRY_VERIFY(focusIn(w));
        QCOMPARE(grid->currentIndex().row(), rows - 1);

        // F8: a workbook named after the window, where the user says; no program here opens it.
        QTemporaryDir desktop;
        const QByteArray names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
        QHash<QByteArray, QByteArray> before;
        for (const QByteArray& n : names) {
            before.insert(n, qgetenv(n.constData()));
            qputenv(n.constData(), QFile::encodeName(desktop.path()));
        }
        const auto restore = qScopeGuard([&] {
            for (const QByteArray& n : names)
                qputenv(n.constData(), before.value(n));
        });
        answer = out.filePath(u"places.xlsx"_s);
        {
            QString said;
            Script s({{u"QMessageBox"_s, [&said](QWidget* b) {
                           said = static_cast<QMessageBox*>(b)->text();
                           gesture::press(Qt::Key_Return);
                       }}});
            gesture::press(Qt::Key_F8);
            QTRY_VERIFY2(s.done(), qPrintable(u"waiting for "_s + s.pending() + u"; "_s + s.unexpected().join(u'\n')));
            QVERIFY(s.unexpected().isEmpty());
            QVERIFY2(said.startsWith(u"Excelファイルを保存しました。\n"_s + QDir::toNativeSeparators(answer) + u"\n"_s), qPrintable(said));
        }
        QVERIFY2(asked.fileName.startsWith(u"納品先_"_s) && asked.fileName.endsWith(u".xlsx"_s), qPrintable(asked.fileName));
        QCOMPARE(asked.title, u"ファイルの保存"_s);
        QFile book(answer);
        QVERIFY(book.open(QIODevice::ReadOnly));
        QCOMPARE(book.read(2), QByteArray("PK"));
        QTRY_VERIFY(focusIn(w));
    }

    // The receipt kinds' list opens from the receipt slip's kind column when a code typed over the kind
    // names no kind by itself, its one way in (F4 there opens no list); the purchase slip's 材質 and 部材
    // columns, where a stored layout shows them, open their pickers by F4.
    void kindsGradesAndPartsHaveAWayIn()
    {
        startLoggedOn();
        QVERIFY(!m->action(u"A_M_NYUKIN_KUBUN"_s));
        QVERIFY(openList(m->A_NYUKIN));
        {
            bool listed = false;
            Script s({{u"TF_nyukin_sub"_s,
                       [](QWidget*) {
                           gesture::press(Qt::Key_U, Qt::AltModifier);
                           gesture::press(Qt::Key_S, Qt::AltModifier);
                           // 振込 by its code on the first line, then back on it a code that names
                           // no kind by itself.
                           gesture::type(u"020"_s);
                           gesture::press(Qt::Key_Return);
                           gesture::press(Qt::Key_Tab, Qt::ShiftModifier);
                           gesture::type(u"0"_s);
                           later(Qt::Key_Return);
                       }},
                      {u"TF_nyukin_kubun_list"_s,
                       [&listed](QWidget*) {
                           listed = true;
                           gesture::press(Qt::Key_Escape);
                           later(Qt::Key_F12, 100);
                       }}});
            s.then({u"QMessageBox"_s, [](QWidget*) { gesture::press(Qt::Key_Y); }, true});
            gesture::press(Qt::Key_F1);
            QTRY_VERIFY2(listed, qPrintable(s.pending() + u"; "_s + s.unexpected().join(u'\n')));
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QVERIFY(openList(m->A_DENPYO_ICHIRAN1));
        auto pickerOfColumn = [](const QString& column, const QString& picker) {
            return Script::Step{u"TF_denpyo_sub"_s, [column, picker](QWidget* w) {
                                    auto* grid = w->findChild<TMultiTitleRxDBGrid*>(u"DBGrid1"_s);
                                    QVERIFY(grid);
                                    // The standard layout hides both columns: a stored layout that shows
                                    // them, as the slip's layout file may hold it.
                                    QList<GridColumn> shown = grid->columns();
                                    bool hidden = false;
                                    for (GridColumn& c : shown)
                                        if (c.fieldName == column) {
                                            hidden = !c.visible;
                                            c.visible = true;
                                        }
                                    QVERIFY(hidden);
                                    grid->setColumns(shown);
                                    // A vendor, then the empty grid offers its first line when it is clicked.
                                    QCOMPARE(QApplication::focusWidget()->objectName(), u"VNE_GYOSYA_ID"_s);
                                    gesture::type(u"1001"_s);
                                    gesture::click(grid->viewport());
                                    QTRY_COMPARE(grid->model()->rowCount(), 1);
                                    gesture::clickCell(grid, 0, grid->logicalColumn(grid->columnOfField(column)));
                                    QVERIFY(gesture::hasFocusWithin(grid));
                                    later(Qt::Key_F4);
                                }};
        };
        for (const auto& [column, picker] : {std::pair{u"ZAI_ID"_s, u"TF_zaishitsu_list"_s}, std::pair{u"HIN_CD"_s, u"TF_hinmei_list1"_s}}) {
            bool pickerShown = false;
            Script s({pickerOfColumn(column, picker),
                      {picker,
                       [&pickerShown](QWidget*) {
                           pickerShown = true;
                           gesture::press(Qt::Key_Escape);
                           later(Qt::Key_F12, 100);  // the slip's 中止 (Esc would end the cell's editing)
                       }}});
            s.then({u"QMessageBox"_s, [](QWidget*) { gesture::press(Qt::Key_Y); }, true});
            gesture::press(Qt::Key_F1);
            QTRY_VERIFY2(pickerShown, qPrintable(column + u": "_s + s.unexpected().join(u'\n')));
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
    }
};

// The program's own application object: its boundary at the event loop is part of what is tested.
VELNA_TEST_RUNNER(tst_Keyboard, VELNA_TEST_APP(GuardedApplication))
#include "tst_keyboard.moc"
