// The settings dialogs' bindings, driven by clicks and keys: a flag is shown from where it is kept on
// every show and written back by OK only. A stored flag reads as the program reads every flag ("True"
// on, another text off, nothing the dialog's default).
#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/OptionDialog.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// A flag of each kind of source: its settings group, a program setting, the caller's own.
class FlagProbe : public OptionDialog {
    Q_OBJECT
public:
    explicit FlagProbe(bool& own) : OptionDialog(nullptr, u"Fprobe"_s, u"設定"_s)
    {
        QGroupBox* shown = addGroup(u" 表示 "_s);
        stored = bindFlag(addCheck(shown, u"CB_STORED"_s, u"明細を表示する(&M)"_s), u"Shown"_s, true);
        program = bindFlag(addCheck(shown, u"CB_PROGRAM"_s, u"月ごとに改ページ(&K)"_s), &ProgramSettings::UriagetyoKaiPage,
                           u"UriagetyoKaiPage"_s);
        screen = bindFlag(addCheck(shown, u"CB_SCREEN"_s, u"コードを表示する(&C)"_s), [&own] { return own; },
                          [&own](bool on) { own = on; });
        fixSize();
    }
    QCheckBox* stored = nullptr;
    QCheckBox* program = nullptr;
    QCheckBox* screen = nullptr;
};

}  // namespace

class tst_OptionDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;

    static QVariant storedValue(const QString& key) { return Settings::open()->value(key); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        ScreenContext::setSettings(&settings);
    }
    void init() { Settings::open()->clear(); }

    // Shown as stored; a click turns it round; OK writes "True" / "False", Esc writes nothing.
    void storedFlag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("ok");
        QTest::newRow("nothing stored, OK") << QVariant() << true << true;
        QTest::newRow("True, OK") << QVariant(u"True"_s) << true << true;
        QTest::newRow("False, OK") << QVariant(u"False"_s) << false << true;
        QTest::newRow("another text, OK") << QVariant(u"true"_s) << false << true;
        QTest::newRow("False, Esc") << QVariant(u"False"_s) << false << false;
    }
    void storedFlag()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        QFETCH(bool, ok);
        if (stored.isValid())
            Settings::open()->setValue(u"Fprobe/Shown"_s, stored);
        bool own = false;
        FlagProbe d(own);
        bool seen = !shown;
        testutil::whenModal<FlagProbe>([&](FlagProbe* p) {
            seen = p->stored->isChecked();
            gesture::click(p->stored);
            if (ok)
                gesture::click(p->BB_COMMIT);
            else
                gesture::press(Qt::Key_Escape);
        });
        d.exec();
        QCOMPARE(seen, shown);
        QCOMPARE(d.COMMIT_FLG, ok);
        QCOMPARE(storedValue(u"Fprobe/Shown"_s), ok ? QVariant(Settings::flagText(!shown)) : stored);
        // Shown again from the store at the next show, whatever the box held before.
        bool again = shown;
        testutil::whenModal<FlagProbe>([&again](FlagProbe* p) {
            again = p->stored->isChecked();
            gesture::press(Qt::Key_Escape);
        });
        d.exec();
        QCOMPARE(again, ok ? !shown : shown);
    }

    // A program setting and a flag of the caller's: the member and its stored value, the caller's
    // flag, each only by OK.
    void programAndCallerFlags()
    {
        settings.UriagetyoKaiPage = true;
        bool own = false;
        FlagProbe d(own);
        for (const bool ok : {false, true}) {
            testutil::whenModal<FlagProbe>([ok](FlagProbe* p) {
                QVERIFY(p->program->isChecked());
                QVERIFY(!p->screen->isChecked());
                gesture::click(p->program);
                gesture::click(p->screen);
                if (ok)
                    gesture::click(p->BB_COMMIT);
                else
                    gesture::press(Qt::Key_Escape);
            });
            d.exec();
            QCOMPARE(settings.UriagetyoKaiPage, !ok);
            QCOMPARE(own, ok);
            QCOMPARE(storedValue(u"Kankyo/UriagetyoKaiPage"_s), ok ? QVariant(u"False"_s) : QVariant());
        }
    }
};

VELNA_TEST_MAIN(tst_OptionDialog)
#include "tst_optiondialog.moc"
