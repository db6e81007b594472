// The settings dialog opened from the main window and driven by keyboard: its checks with their tab
// and field, OK applying to the members, the tool bars and the store, Cancel changing nothing, the
// immediate buttons, the hidden connection fields, and the backup folder it sets being the one the
// backup at exit uses.
#include "ShellTestUtil.h"

#include <Gestures.h>

#include <app/Fkankyo.h>
#include <controls/ColourSwatch.h>
#include <controls/MessageBox.h>
#include <controls/SharedDialogs.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <TestMain.h>

using namespace Qt::StringLiterals;

using namespace shelltest;

namespace {

// Replaces a field's text as the user does: ASCII by keys, other text as the input method commits it.
void retype(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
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
            commit();
            QTest::keyClicks(field, QString(c));
        } else {
            pending += c;
        }
    }
    commit();
}

void press(QAbstractButton* button)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

}  // namespace

class tst_Fkankyo : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<TestDb> data;
    std::unique_ptr<TestDb> zip;
    std::unique_ptr<Msg::Recorder> boxes;
    std::unique_ptr<QTemporaryDir> work;  // per test: the backup at each exit writes there
    QString backupFolder;

    TF_main* startMain()
    {
        useFiles(*data, *zip);
        store(QStringLiteral("Kankyo/AutoBackUp"), QStringLiteral("True"));
        store(QStringLiteral("Path/BACKUPPath"), backupFolder);
        store(QStringLiteral("Path/GRIDPass"), settingsDir.filePath(QStringLiteral("grids")));
        TF_main* m = start();
        m->show();
        if (!QTest::qWaitFor([m] { return m->menuWindow() != nullptr; }))
            return nullptr;
        boxes->clear();
        return m;
    }

    // Opens the dialog with A_KANKYO, runs act in it and waits until it has closed.
    bool inDialog(TF_main* m, std::function<void(TF_kankyo*)> act)
    {
        bool ran = false;
        whenModal<TF_kankyo>([&](TF_kankyo* d) {
            act(d);
            ran = true;
        });
        m->A_KANKYO->trigger();
        return ran;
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
        work = std::make_unique<QTemporaryDir>();
        backupFolder = QDir(work->path()).filePath(QStringLiteral("backup"));
        QVERIFY(QDir().mkpath(backupFolder));
        boxes = std::make_unique<Msg::Recorder>();
    }
    void cleanup()
    {
        stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SharedDialogs::answers() = {};
        boxes.reset();
        data.reset();
        zip.reset();
        work.reset();
    }

    // Each check brings its tab forward, focuses its field and keeps the dialog open.
    void checksShowTheirMessages_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup folder empty") << "E_BACKUP_PASS" << "" << 3 << "E_BACKUP_PASS"
                                             << "自動バックアップファイルの保存先フォルダを入力してください。";
        QTest::newRow("backup folder missing") << "E_BACKUP_PASS" << "/nowhere/at/all" << 3 << "E_BACKUP_PASS"
                                               << "自動バックアップファイルの保存先フォルダが存在しません。";
        QTest::newRow("backup count zero") << "VNE_MAX_SU" << "0" << 3 << "VNE_MAX_SU"
                                           << "自動バックアップファイルの作成数を入力してください。";
        QTest::newRow("address part empty") << "VNE_IP2" << "" << 4 << "" << "IPアドレスが不正です。";
        // Spin boxes put their last value back when left empty, so the graph checks are the model's.
    }
    void checksShowTheirMessages()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, tab);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        TF_main* m = startMain();
        QVERIFY(m);
        const qint32 countBefore = m->BackUpCountMax;
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            QWidget* w = d->findChild<QWidget*>(field);
            QVERIFY(w);
            for (int i = 0; i < d->PageControl1->count(); ++i)
                if (d->PageControl1->widget(i)->isAncestorOf(w))
                    d->PageControl1->setCurrentIndex(i);
            // Start on another tab, so bringing the right one forward is seen.
            const int start = d->PageControl1->currentIndex();
            retype(w, text);
            d->PageControl1->setCurrentIndex(start == 1 ? 2 : 1);
            press(d->Button1);
            QCOMPARE(boxes->texts(), QStringList{message});
            QCOMPARE(boxes->last().icon, Msg::Icon::Warning);
            QVERIFY(d->isVisible());
            QCOMPARE(d->PageControl1->currentIndex(), tab);
            if (!focus.isEmpty())
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(!d->OK_FLG);
            QTest::keyClick(d, Qt::Key_Escape);
        }));
        QCOMPARE(m->BackUpCountMax, countBefore);
        QVERIFY(!stored(QStringLiteral("Kankyo/BackUpCountMax")).isValid());
    }

    void okAppliesAndSaves()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(m->P_MENU->isVisible());
        const QString newFolder = QDir(work->path()).filePath(QStringLiteral("新しい保存先"));
        QVERIFY(QDir().mkpath(newFolder));
        bool ok = false;
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            QCOMPARE(d->PageControl1->currentIndex(), 0);
            QCOMPARE(d->E_BACKUP_PASS->text(), backupFolder);
            press(d->CB_MENU);      // off
            press(d->CB_HINT);      // off
            retype(d->VNE_GRAPH_SU, QStringLiteral("12"));
            d->PageControl1->setCurrentIndex(2);
            press(d->paperA4.at(0));
            d->PageControl1->setCurrentIndex(3);
            retype(d->E_BACKUP_PASS, newFolder);
            retype(d->VNE_MAX_SU, QStringLiteral("7x"));  // only the digit is taken
            QCOMPARE(d->VNE_MAX_SU->text(), QStringLiteral("7"));
            d->PageControl1->setCurrentIndex(4);
            retype(d->VNE_IP[0], QStringLiteral("1.9"));
            QCOMPARE(d->VNE_IP[0]->text(), QStringLiteral("19"));
            press(d->Button1);
            ok = d->OK_FLG;
        }));
        QVERIFY(boxes->texts().isEmpty());
        QVERIFY(ok);
        QVERIFY(!m->MenuTab);
        QVERIFY(!m->P_MENU->isVisible());
        QVERIFY(m->B_MENU->isVisible());
        QVERIFY(!m->ShowHint);
        QCOMPARE(m->GraphPerPage, 12);
        QCOMPARE(m->BACKUPPath, newFolder);
        QCOMPARE(m->BackUpCountMax, 7);
        QCOMPARE(m->server.SV_IP1, QStringLiteral("19"));
        QCOMPARE(stored(QStringLiteral("Kankyo/MenuTab")).toString(), QStringLiteral("False"));
        QCOMPARE(stored(QStringLiteral("Fnyukin/PrintSize")).toString(), QStringLiteral("A4"));
        QCOMPARE(stored(QStringLiteral("Fkessai/PrintSize")).toString(), QStringLiteral("B4"));
        QCOMPARE(stored(QStringLiteral("Path/BACKUPPath")).toString(), newFolder);
        QCOMPARE(stored(QStringLiteral("Kankyo/BackUpCountMax")).toInt(), 7);

        // The backup at exit goes to the folder just set.
        store(QStringLiteral("Kankyo/BackUpCount"), 7);
        m->close();
        QCOMPARE(QDir(newFolder).entryList(QDir::Files), QStringList{QStringLiteral("auto1.gbk")});
        QVERIFY(QDir(backupFolder).entryList(QDir::Files).isEmpty());
        QCOMPARE(stored(QStringLiteral("Kankyo/BackUpCount")).toInt(), 1);
    }

    void cancelChangesNothingButTheImmediateButtons()
    {
        const QDir grids(settingsDir.filePath(QStringLiteral("grids")));
        QVERIFY(grids.mkpath(QStringLiteral(".")));
        for (const QString& name : {QStringLiteral("F_denpyo.grd"), QStringLiteral("readme.txt")}) {
            QFile f(grids.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        store(QStringLiteral("Fcust_list/Top"), 40);
        store(QStringLiteral("Fcust_list/Width"), 400);
        TF_main* m = startMain();
        QVERIFY(m);
        const TColor enterBefore = m->EnterColor;
        SharedDialogs::answers().colour = [] { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); };
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            press(d->CB_MENU);
            d->PageControl1->setCurrentIndex(1);
            d->P_C_201->setFocus();
            QTest::keyClick(d->P_C_201, Qt::Key_Space);
            QCOMPARE(d->P_C_201->colour(), Colors::toTColor(QColor(0x12, 0x34, 0x56)));
            d->PageControl1->setCurrentIndex(0);
            boxes->answer(QMessageBox::Yes);
            boxes->answer(QMessageBox::Yes);
            press(d->Button4);
            press(d->Button5);
            QCOMPARE(boxes->texts(), (QStringList{QStringLiteral("グリッドの設定を初期化してよろしいですか？"),
                                                  QStringLiteral("すべてのフォームの位置を初期化してよろしいですか？")}));
            press(d->Button2);
        }));
        QCOMPARE(m->EnterColor, enterBefore);
        QVERIFY(m->MenuTab);
        QVERIFY(m->P_MENU->isVisible());
        QVERIFY(!stored(QStringLiteral("Kankyo/MenuTab")).isValid());
        QVERIFY(!stored(QStringLiteral("Kankyo/EnterColor")).isValid());
        // The deletions stay done; only the layouts went.
        QCOMPARE(grids.entryList(QDir::Files), QStringList{QStringLiteral("readme.txt")});
        QVERIFY(!stored(QStringLiteral("Fcust_list/Top")).isValid());
        QCOMPARE(stored(QStringLiteral("Fcust_list/Width")).toInt(), 400);
    }

    // The dialog opens with the focus on its first option, not on 「グリッドの初期化」 (a key press there
    // would reset every grid layout); the server tab shows no Windows word size.
    void opensOnTheFirstOptionWithoutOsSize()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            QCOMPARE(QApplication::focusWidget(), d->CB_HINT);
            d->PageControl1->setCurrentIndex(KankyoSettings::TabServer);
            QVERIFY(!d->CB_OS->isVisible());
            for (QLabel* l : d->findChildren<QLabel*>())
                QVERIFY2(!l->isVisible() || !l->text().startsWith(QStringLiteral("OS")), qPrintable(l->text()));
            press(d->Button2);
        }));
        QVERIFY(boxes->texts().isEmpty());
    }

    // The paper page brought forward by its letter is entered on the checked size of its first
    // report, as Tab enters every pair after it.
    void printPageEnteredOnTheCheckedSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("first");
        QTest::newRow("B4 (nothing stored)") << QString() << u"RB_B4_1"_s;
        QTest::newRow("A4 stored") << u"A4"_s << u"RB_A4_1"_s;
    }
    void printPageEnteredOnTheCheckedSize()
    {
        QFETCH(QString, stored);
        QFETCH(QString, first);
        if (!stored.isEmpty())
            store(u"Fnyukin/PrintSize"_s, stored);
        TF_main* m = startMain();
        QVERIFY(m);
        QStringList focus;
        auto now = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            gesture::press(Qt::Key_D, Qt::AltModifier);
            QCOMPARE(d->PageControl1->currentIndex(), int(KankyoSettings::TabPrint));
            focus << now();
            gesture::press(Qt::Key_Tab);
            focus << now();
            gesture::press(Qt::Key_Backtab);
            focus << now();
            press(d->Button2);
        }));
        QCOMPARE(focus, (QStringList{first, u"RB_B4_2"_s, first}));
    }

    // Enter on an option moves on to the next and never presses a button the focus is not on
    // (issue 94: 「グリッドの初期化」 was the dialog's default button, so Enter on any option asked to
    // reset every grid layout). Enter through the options of the display page lands on that button
    // only by the tab order, and changes no option on the way.
    void enterMovesThroughTheOptions()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        QStringList visited;
        bool changed = false;
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            QCOMPARE(QApplication::focusWidget(), d->CB_HINT);
            const bool hint = d->CB_HINT->isChecked();
            for (int i = 0; i < 13; ++i) {
                gesture::press(Qt::Key_Return);
                visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            }
            changed = d->CB_HINT->isChecked() != hint;
            press(d->Button2);
        }));
        QVERIFY(!changed);
        QCOMPARE(visited.first(), u"CB_REFRESH"_s);
        QCOMPARE(visited.last(), u"VNE_GRAPH_SU"_s);
        QVERIFY2(boxes->texts().isEmpty(), qPrintable(boxes->texts().join(u'\n')));
    }

    void colourResetAndF1()
    {
        store(QStringLiteral("Kankyo/EnterColor"), 0x00FF00);
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            QCOMPARE(d->P_C_201->colour(), TColor(0x00FF00));
            d->PageControl1->setCurrentIndex(1);
            press(d->Button3);
            QCOMPARE(d->P_C_201->colour(), TColor(0x88FCFF));
            // F1 shows the connection fields on the server tab only.
            QTest::keyClick(d, Qt::Key_F1);
            QVERIFY(!d->CB_SERVER->isVisibleTo(d));
            d->PageControl1->setCurrentIndex(4);
            d->CB_CONNECT->setFocus();
            QTest::keyClick(d->CB_CONNECT, Qt::Key_F1);
            QVERIFY(d->CB_SERVER->isVisibleTo(d));
            QVERIFY(d->L_PROTOCOL->isVisibleTo(d));
            press(d->Button1);
        }));
        QCOMPARE(m->EnterColor, TColor(0x88FCFF));
        QCOMPARE(stored(QStringLiteral("Kankyo/EnterColor")).toInt(), 0x88FCFF);
    }

    // Issue 86: every total-row colour reads whole in the box and in its list ("アイ…ルー" was cut).
    void colourNamesWhole()
    {
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            QComboBox* box = d->CBE_COLOR;
            const QFontMetrics metrics(box->view()->font());
            int widest = 0;
            for (int i = 0; i < box->count(); ++i)
                widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
            QVERIFY2(box->view()->minimumWidth() > widest + box->view()->iconSize().width(), qPrintable(QString::number(widest)));
            QCOMPARE(box->view()->textElideMode(), Qt::ElideNone);
            press(d->Button2);
        }));
    }

    // Pictures of the five tabs for a look by eye, written only when VELNA_SCREENSHOT_DIR names a folder.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VELNA_SCREENSHOT_DIR not set");
        TF_main* m = startMain();
        QVERIFY(m);
        QVERIFY(inDialog(m, [&](TF_kankyo* d) {
            for (int i = 0; i < d->PageControl1->count(); ++i) {
                d->PageControl1->setCurrentIndex(i);
                if (i == KankyoSettings::TabServer) {
                    d->CB_CONNECT->setFocus();
                    QTest::keyClick(d->CB_CONNECT, Qt::Key_F1);
                }
                QCoreApplication::processEvents();
                QVERIFY(d->grab().save(QDir(folder).filePath(QStringLiteral("kankyo_%1.png").arg(i + 1))));
            }
            press(d->Button2);
        }));
    }
};

VELNA_TEST_MAIN(tst_Fkankyo)
#include "tst_fkankyo.moc"
