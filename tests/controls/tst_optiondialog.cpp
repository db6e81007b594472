// The settings dialogs' bindings, driven by clicks and keys: a flag is shown from where it is kept on
// every show and written back by OK only. A stored flag reads as the program reads every flag ("True"
// on, another text off, nothing the dialog's default).
#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/OptionDialog.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMainWindow>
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

// A chooser of two slips, its glyphs above or beside the captions.
class ChooserProbe : public OptionDialog {
    Q_OBJECT
public:
    ChooserProbe(QWidget* parent, ChoiceButton::Glyph glyph)
        : OptionDialog(parent, u"Fprobe_insert"_s, u"入力伝票の選択"_s, {.none = true})
    {
        auto* row = new QHBoxLayout;
        auto choose = [this](const QString& slip) {
            return [this, slip] {
                chosen = slip;
                return true;
            };
        };
        first = addChoice(row, u"BB_FIRST"_s, u"請負伝票(&A)"_s, QString(), choose(u"請負書"_s), glyph);
        addChoice(row, u"BB_SECOND"_s, u"入金伝票(&B)"_s, QString(), choose(u"入金伝票"_s), glyph);
        body()->addLayout(row);
        fixSize();
    }
    QPushButton* first = nullptr;
    QString chosen;
};

// A settings dialog whose Esc does nothing.
class NoEscapeProbe : public OptionDialog {
    Q_OBJECT
public:
    explicit NoEscapeProbe(bool escapeCancels)
        : OptionDialog(nullptr, u"Fprobe_print"_s, u"印刷設定"_s, {.escapeCancels = escapeCancels})
    {
        body()->addWidget(new QCheckBox(u"すべて(&A)"_s, this));
        fixSize();
    }
};

// The bounding box of the pixels for which test holds.
QRect inked(const QImage& img, const std::function<bool(QColor)>& test)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (test(img.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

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

    // A chooser opened from a dialog at the screen's corner stands centred on the main window, at a
    // fixed size without minimise or maximise buttons; its glyphs above the captions (or beside them
    // where it says so); a click on a choice closes it with that choice.
    void chooserCentredOnTheMainWindow_data()
    {
        QTest::addColumn<bool>("above");
        QTest::newRow("glyph above") << true;
        QTest::newRow("glyph beside") << false;
    }
    void chooserCentredOnTheMainWindow()
    {
        QFETCH(bool, above);
        QMainWindow main;
        main.setGeometry(200, 150, 900, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        ScreenContext::setMainWindow(&main);
        QDialog owner(&main);
        owner.setGeometry(0, 0, 300, 200);
        auto* open = new QPushButton(u"伝票(&D)"_s, &owner);
        ChooserProbe chooser(&owner, above ? ChoiceButton::Glyph::Above : ChoiceButton::Glyph::Beside);
        connect(open, &QPushButton::clicked, &chooser, &QDialog::exec);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QPoint centre;
        bool fixed = false, minMax = true;
        QRect glyph, caption;
        testutil::whenModal<ChooserProbe>([&](ChooserProbe* d) {
            centre = d->geometry().center();
            fixed = d->minimumSize() == d->maximumSize();
            minMax = d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
            // The glyph in pure red, the caption dark.
            QPixmap red(32, 32);
            red.fill(Qt::red);
            d->first->setIcon(QIcon(red));
            const QImage img = d->first->grab().toImage();
            glyph = inked(img, [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; });
            caption = inked(img, [](QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; });
            gesture::click(d->first);
        });
        gesture::click(open);
        ScreenContext::setMainWindow(nullptr);
        QCOMPARE(chooser.chosen, u"請負書"_s);
        QVERIFY(chooser.COMMIT_FLG);
        QVERIFY((centre - main.geometry().center()).manhattanLength() <= 2);
        QVERIFY(fixed);
        QVERIFY(!minMax);
        QVERIFY(glyph.isValid() && caption.isValid());
        if (above) {
            QVERIFY(glyph.bottom() < caption.top());
            QVERIFY(std::abs(glyph.center().x() - caption.center().x()) <= 3);
        } else {
            QVERIFY(glyph.right() < caption.left());
            QVERIFY(glyph.top() < caption.bottom() && caption.top() < glyph.bottom());
        }
    }

    // Esc closes a dialog uncommitted, or does nothing where the dialog says so; キャンセル closes both.
    void escape_data()
    {
        QTest::addColumn<bool>("escapeCancels");
        QTest::newRow("Esc cancels") << true;
        QTest::newRow("Esc does nothing") << false;
    }
    void escape()
    {
        QFETCH(bool, escapeCancels);
        NoEscapeProbe d(escapeCancels);
        bool openAfterEsc = true;
        testutil::whenModal<NoEscapeProbe>([&openAfterEsc](NoEscapeProbe* p) {
            gesture::press(Qt::Key_Escape);
            openAfterEsc = p->isVisible();
            if (openAfterEsc)
                gesture::click(p->BB_CANCEL);
        });
        d.exec();
        QCOMPARE(openAfterEsc, !escapeCancels);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.COMMIT_FLG);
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
