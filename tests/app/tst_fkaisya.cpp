// The company screen opened by the main window's command over a real database: the man-day hours
// check, the start-up password stored only as a hash and never shown, the closing days copied to
// vendors and employees only by the save that registers them, and the lookups the other screens
// read refreshed by a save.
#include "ShellTestUtil.h"

#include <app/Fkaisya.h>
#include <app/Fpassword.h>
#include <app/Fmenu.h>
#include <controls/DBEdit.h>
#include <controls/MessageBox.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <masters/Fgyosya_sub.h>
#include <platform/PasswordHash.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <Gestures.h>
#include <TestMain.h>

using namespace shelltest;
using namespace Qt::StringLiterals;

namespace {

// Empties the field with select-all and Delete, then enters the text the way a user would. ASCII
// characters go as single key clicks; a run of other characters is gathered and sent as one
// input-method commit, since key clicks can't carry them. "7.5" is three clicks, 山田建設 is one
// commit, and an empty text just leaves the field cleared.
void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QString pending;
    auto commit = [&] {
        if (pending.isEmpty())
            return;
        QInputMethodEvent e;
        e.setCommitString(pending);
        QApplication::sendEvent(field, &e);
        pending.clear();
    };
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            // Flushes the gathered run before the key goes out, so mixed text keeps its order:
            // "山a田" is sent as a commit of 山, the key a, then a commit of 田 after the loop.
            commit();
            QTest::keyClicks(field, QString(c));
        } else {
            pending += c;
        }
    }
    commit();
}

}  // namespace

// Each test gets new databases and a new message recorder, while the settings folder lasts for the
// whole run. A test seeds its rows first, then calls startMain(), then does its checks inside
// inCompanyScreen(). A failed check in the lambda leaves only the lambda, so code after
// inCompanyScreen() still runs.
class tst_Fkaisya : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;
    std::unique_ptr<Msg::Recorder> boxes;

    // The main window over the empty company (no accounts: nobody logs on).
    TF_main* startMain()
    {
        useFiles(*data, *zip);
        store(u"Path/GRIDPass"_s, settingsDir.filePath(u"grids"_s));
        TF_main* m = start();
        m->show();
        // The menu window comes up through the event loop, so the wait keeps events running. On a
        // timeout the null result stops the caller at its QVERIFY(m).
        if (!QTest::qWaitFor([m] { return m->menuWindow() != nullptr; }))
            return nullptr;
        // Drops whatever was recorded during start-up, so later comparisons of texts() see only
        // messages raised by the test's own steps.
        boxes->clear();
        return m;
    }
    // Opens the company screen by its command and runs act in it.
    bool inCompanyScreen(TF_main* m, std::function<void(TF_kaisya*)> act)
    {
        // Stays false if the command never opens the screen, so the caller's QVERIFY fails rather
        // than passing with none of its checks run. The handler has to be registered before
        // trigger(), because the result is read as soon as trigger() returns.
        bool shown = false;
        whenModal<TF_kaisya>([&](TF_kaisya* d) {
            shown = true;
            act(d);
            // Closes a screen that act left open, whether by design, after a refused save or after
            // a failed check that returned early; otherwise the modal screen would keep trigger()
            // from returning. The Yes is queued before F12 because the question comes up while the
            // key is being handled.
            if (d->isVisible()) {
                boxes->answer(QMessageBox::Yes);
                QTest::keyClick(d->DBE_KAISYA_NAME, Qt::Key_F12);
            }
        });
        m->A_M_KAISYA->trigger();
        return shown;
    }
    // One vendor (V01, SYAIN_FLG 0) and one employee (E01, SYAIN_FLG 1) start with the same days,
    // 10/当月/20. These differ from the company's own, so a copy to either kind shows up.
    void partners()
    {
        execSql(*data, u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG, SHIMEBI, KESSAI_TSUKI, KESSAIBI) "
                       "VALUES ('0000000001', 'V01', '加藤組', '0', '10', '当月', '20')"_s);
        execSql(*data, u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, SYAIN_FLG, SHIMEBI, KESSAI_TSUKI, KESSAIBI) "
                       "VALUES ('0000000002', 'E01', '田中一郎', '1', '10', '当月', '20')"_s);
    }
    // Joins the three day columns into one string such as "10/当月/20", so a single comparison
    // covers them all. A NULL in any column makes the whole result NULL, which reads as an empty
    // string and fails the comparison.
    QString days(const QString& code) const
    {
        return scalar(*data, u"SELECT SHIMEBI || '/' || KESSAI_TSUKI || '/' || KESSAIBI FROM T_GYOSYA WHERE GYOSYA_CD = :C"_s,
                      {{u"C"_s, code}})
            .toString();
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
        data = std::make_unique<TestDb>();
        zip = std::make_unique<TestDb>(TestDb::Kind::Zip);
        QVERIFY(data->isValid());
        boxes = std::make_unique<Msg::Recorder>();
    }
    void cleanup()
    {
        // The order matters: the shell stops first, then objects waiting in deleteLater() are
        // destroyed by hand because no event loop runs here, and only then do the recorder and the
        // databases they may still use go away.
        stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        boxes.reset();
        data.reset();
        zip.reset();
    }

    // An empty message means the save is accepted. Zero and an empty field are refused, so their
    // stored value is the untouched 8; 7.5 and -1 are written as typed.
    void manDayHours_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("stored");
        QTest::newRow("zero") << u"0"_s << u"1人工とする時間を入力してください。"_s << 8.0;
        QTest::newRow("empty") << QString() << u"1人工とする時間を入力してください。"_s << 8.0;
        QTest::newRow("seven and a half") << u"7.5"_s << QString() << 7.5;
        QTest::newRow("negative passes") << u"-1"_s << QString() << -1.0;
    }
    void manDayHours()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, stored);
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            QCOMPARE(d->windowTitle(), u"自社情報"_s);
            QCOMPARE(d->P_KUBUN->text(), u"編集"_s);
            QCOMPARE(d->DBE_NINKU_JIKAN->text(), u"8"_s);
            type(d->DBE_NINKU_JIKAN, typed);
            QTest::keyClick(d->DBE_NINKU_JIKAN, Qt::Key_F11);
            QCOMPARE(boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
            // A refused save keeps the screen open and an accepted one closes it. In the refused
            // rows inCompanyScreen() then cancels with F12, which is why the table still holds 8
            // afterwards.
            QCOMPARE(d->isVisible(), !message.isEmpty());
        }));
        QCOMPARE(scalar(*data, u"SELECT NINKU_JIKAN FROM T_KAISYA"_s).toDouble(), stored);
    }

    // Enter onto the kind's radio buttons, パスワードなし and 日報 puts the focus there with the mark the
    // keyboard shows (the focus moved there but no mark was drawn).
    void enterShowsTheFocusMark_data()
    {
        QTest::addColumn<QString>("target");  // the box's name, or the start of either radio button's
        QTest::newRow("区分") << u"RB_"_s;
        QTest::newRow("パスワードなし") << u"CB_NO_PASSWORD"_s;
        QTest::newRow("日報") << u"CB_NIPPO_KIN_FLG"_s;
    }
    void enterShowsTheFocusMark()
    {
        QFETCH(QString, target);
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            QCOMPARE(gesture::focused(), d->DBE_KAISYA_NAME);
            // The window must not yet count as keyboard-navigated; otherwise the focus mark could
            // be there already and the test would not prove that Enter brings it.
            QVERIFY(!d->testAttribute(Qt::WA_KeyboardFocusChange));
            // Stops at the first widget whose name starts with the target, so "RB_" accepts
            // whichever radio button takes the focus. The limit of 30 presses turns an unreachable
            // target into a failure naming the widget reached, not an endless loop.
            for (int i = 0; i < 30 && !gesture::focused()->objectName().startsWith(target); ++i)
                gesture::press(Qt::Key_Return);
            QWidget* box = gesture::focused();
            QVERIFY2(box->objectName().startsWith(target), qPrintable(box->objectName()));
            QVERIFY(qobject_cast<QAbstractButton*>(box));
            QVERIFY(gesture::focusMarkShown(box));
        }));
    }

    void passwordIsStoredAsAHashAndNeverShown()
    {
        // Kept in a variable because each hash has its own salt: hashing "old-pass" again would
        // give another string, so only this exact value can show that the column was left alone.
        const QString earlier = PasswordHash::hash(u"old-pass"_s);
        execSql(*data, u"UPDATE T_KAISYA SET L_PASSWORD = '%1'"_s.arg(earlier));
        // With no accounts the start-up password is asked first.
        whenModal<TF_password>([](TF_password* d) {
            d->E_password->setText(u"old-pass"_s);
            d->BB_OK->click();
        });
        TF_main* m = startMain();
        QVERIFY(m);
        // Left empty, the stored password stays; no field shows it.
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            QCOMPARE(d->E_PASSWORD->text(), QString());
            QCOMPARE(d->E_PASSWORD->echoMode(), QLineEdit::Password);
            QVERIFY(!d->CB_NO_PASSWORD->isChecked());
            // Looks through every line edit, not just the password field, for the marker text of a
            // stored hash.
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                QVERIFY(!e->text().contains(u"pbkdf2"_s));
            type(d->DBE_KAISYA_NAME, u"株式会社山田建設"_s);
            QTest::keyClick(d->DBE_KAISYA_NAME, Qt::Key_F11);
        }));
        // Saving another field with the password box empty must leave the column identical; a
        // fresh hash of the same password would fail here.
        QCOMPARE(scalar(*data, u"SELECT L_PASSWORD FROM T_KAISYA"_s).toString(), earlier);
        // A typed one replaces it by its own salted hash.
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            type(d->E_PASSWORD, u"n3w-pass"_s);
            QTest::keyClick(d->E_PASSWORD, Qt::Key_F11);
        }));
        const QString now = scalar(*data, u"SELECT L_PASSWORD FROM T_KAISYA"_s).toString();
        QVERIFY(PasswordHash::isHashed(now));
        QVERIFY(PasswordHash::verify(u"n3w-pass"_s, now));
        QVERIFY(!now.contains(u"n3w-pass"_s));
        // "パスワードなし" removes it.
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            d->CB_NO_PASSWORD->click();
            QTest::keyClick(d->DBE_KAISYA_NAME, Qt::Key_F11);
        }));
        // Removing the password leaves NULL, not an empty string or a hash of one.
        QVERIFY(scalar(*data, u"SELECT L_PASSWORD FROM T_KAISYA"_s).isNull());
    }

    // The days on the screen reach every vendor when the user says yes, saved or not; the record itself
    // is saved only by its own registration.
    void daysAreAppliedAtOnce_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::newRow("registered") << true;
        QTest::newRow("cancelled") << false;
    }
    void daysAreAppliedAtOnce()
    {
        QFETCH(bool, registered);
        partners();
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            auto* shime = d->findChild<QComboBox*>(u"DBCB_SHIMEBI"_s);
            // Only the closing day is changed. The month and payday keep what the screen already
            // shows, so V01 goes from 10/当月/20 to 15/翌月/末日.
            shime->setCurrentIndex(shime->findText(u"15"_s));
            boxes->answer(QMessageBox::Yes);
            d->B_SHIIRE_APPLY->click();
            QCOMPARE(boxes->texts(), QStringList{u"締め日・支払日を既に登録されている仕入先に適用します。\r\nよろしいですか？"_s});
            QCOMPARE(days(u"V01"_s), u"15/翌月/末日"_s);
            // The company's own row still says 末日 while the vendor already has 15, so the copy
            // takes its values from the screen, not from the stored record.
            QCOMPARE(scalar(*data, u"SELECT SHIMEBI FROM T_KAISYA"_s).toString(), u"末日"_s);
            boxes->clear();
            if (registered) {
                QTest::keyClick(d->DBE_KAISYA_NAME, Qt::Key_F11);
                QCOMPARE(boxes->texts(), QStringList());
            } else {
                // Cancelling with an unsaved change asks for confirmation, and the answer has to
                // be queued before the key press.
                boxes->answer(QMessageBox::Yes);
                QTest::keyClick(d->DBE_KAISYA_NAME, Qt::Key_F12);
                QCOMPARE(boxes->texts(), QStringList{Msg::kCancelText});
            }
        }));
        QCOMPARE(days(u"V01"_s), u"15/翌月/末日"_s);
        QCOMPARE(days(u"E01"_s), u"10/当月/20"_s);  // employees were not asked for
        // Registering writes 15 to the company, cancelling leaves 末日; the vendor checked above
        // keeps the copied days either way.
        QCOMPARE(scalar(*data, u"SELECT SHIMEBI FROM T_KAISYA"_s).toString(), registered ? u"15"_s : u"末日"_s);
    }

    // Saying no copies nothing.
    void daysAreNotAppliedOnNo()
    {
        partners();
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            // The employees' days have their own box and button, apart from the vendors' pair.
            auto* shime = d->findChild<QComboBox*>(u"DBCB_K_SHIMEBI"_s);
            shime->setCurrentIndex(shime->findText(u"15"_s));
            boxes->answer(QMessageBox::No);
            d->B_SYAIN_APPLY->click();
            QCOMPARE(boxes->texts(), QStringList{u"締め日・支給日を既に登録されている社員に適用します。\r\nよろしいですか？"_s});
            boxes->clear();
            boxes->answer(QMessageBox::Yes);
            QTest::keyClick(d->DBE_KAISYA_NAME, Qt::Key_F12);
        }));
        QCOMPARE(days(u"E01"_s), u"10/当月/20"_s);
        QCOMPARE(days(u"V01"_s), u"10/当月/20"_s);
    }

    void savedRecordRefreshesTheLookups()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            type(d->DBE_KAISYA_NAME, u"山田建設"_s);
            auto* shime = d->findChild<QComboBox*>(u"DBCB_SHIMEBI"_s);
            shime->setCurrentIndex(shime->findText(u"20"_s));
            // The trailing line breaks are there on purpose: the stored text is expected without
            // them.
            d->DBM_SEIKYU_BIKOU->setPlainText(u"振込手数料はご負担願います。\r\n\r\n"_s);
            d->DBM_SEIKYU_BIKOU->setFocus();
            QCoreApplication::processEvents();
            const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
            if (!folder.isEmpty())
                QVERIFY(d->grab().save(QDir(folder).filePath(u"kaisya.png"_s)));
            QTest::keyClick(d->DBE_KAISYA_NAME, Qt::Key_F11);
        }));
        // Read without reopening the data set here, so the new name and day can only be seen if
        // the save itself refreshed it.
        ClientDataSet* company = DM_db_lookup->CDS_T_KAISYA;
        company->first();
        QCOMPARE(company->fieldByName(u"KAISYA_NAME"_s).asString(), u"山田建設"_s);
        QCOMPARE(company->fieldByName(u"SHIMEBI"_s).asString(), u"20"_s);
        QCOMPARE(scalar(*data, u"SELECT SEIKYU_BIKOU FROM T_KAISYA"_s).toString(), u"振込手数料はご負担願います。"_s);
        QCOMPARE(scalar(*data, u"SELECT HOJIN_KUBUN FROM T_KAISYA"_s).toString(), u"法人"_s);
        QCOMPARE(F_menu->SB_PANEL3->text(), u"山田建設"_s);
        // A new vendor takes the days the company now has.
        const QString reserved = DM_db_m->INSERT_T_GYOSYA();
        TF_gyosya_sub sub;
        sub.KEY_ID = reserved;
        // Puts the vendor screen in new-record mode on the row just reserved, so its closing day
        // should come from the company's saved 20.
        sub.P_KUBUN->setNew();
        sub.show();
        QTRY_VERIFY(sub.isVisible());
        QCOMPARE(sub.DBCB_SHIMEBI->currentText(), u"20"_s);
        // The Yes is for the question that cancelling may raise; without a queued answer the
        // screen, a local object, might not close before the test ends.
        boxes->answer(QMessageBox::Yes);
        sub.A_CANCEL->trigger();
    }

    void memberNumberAppearsWithCtrlM()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            QVERIFY(!d->P_MEMBER->isVisible());
            QTest::keyClick(d->DBE_KAISYA_NAME, Qt::Key_M, Qt::ControlModifier);
            QVERIFY(d->P_MEMBER->isVisible());
        }));
    }

    // As it opens, the permit number's row lies whole beside its caption, clear of the side panel.
    void permitRowKeepsClearOfTheSide()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inCompanyScreen(m, [&](TF_kaisya* d) {
            QVERIFY(QTest::qWaitForWindowExposed(d));
            const auto* side = d->findChild<QWidget*>(u"P_SIDE"_s);
            QVERIFY(side);
            // Both rectangles are mapped to the dialog's coordinates, since the side panel and the
            // row's widgets have different parents and their own positions can't be compared.
            const QRect sideArea(side->mapTo(d, QPoint()), side->size());
            QWidget* row = d->findChild<QWidget*>(u"DBE_KYOKA_NO"_s)->parentWidget();
            for (QWidget* w : row->findChildren<QWidget*>()) {
                const QRect r(w->mapTo(d, QPoint()), w->size());
                QVERIFY2(!r.intersects(sideArea), qPrintable(w->objectName()));
                // Catches a widget pushed partly out of the row, which would be cut off even
                // without touching the side panel.
                QVERIFY2(row->rect().contains(QRect(w->pos(), w->size())), qPrintable(w->objectName()));
                // A label can lie inside the row and still be too narrow for its caption, so its
                // width is also measured against the text in its own font.
                if (auto* l = qobject_cast<QLabel*>(w))
                    QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
            }
        }));
    }
};

VELNA_TEST_MAIN(tst_Fkaisya)
#include "tst_fkaisya.moc"
