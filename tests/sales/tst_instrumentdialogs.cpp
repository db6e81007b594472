// The outcome and split dialogs of received instruments, offscreen, driven by keys and clicks: the
// stored outcome checked on show, F11 writes the chosen outcome, F12 writes nothing, the split's
// remaining amount follows the typing, its checks keep the dialog open, Yes splits.
#include "../sales/SalesEngineModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <platform/Colors.h>
#include <sales/Fdensai_bunkatsu.h>
#include <sales/Fukete_kessai.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using SalesInstruments::Result;


// Runs SalesInstruments::outcome and split against a database that init sets up before a test and
// cleanup takes down again. A test books one receipt line, reads it back as a ReceivableRow,
// registers a whenModal callback and then makes the call, which does not return until the dialog
// has closed. The callback does the typing and clicking and samples what can be seen while the
// dialog is open; the code after the call compares the Result, the recorded message texts and the
// stored columns. The row is a snapshot, so an UPDATE made inside the callback turns it stale
// under the open dialog.
class tst_InstrumentDialogs : public QObject {
    Q_OBJECT

    SalesEngineModules m;

    // Books a receipt with a single line, so the group id is enough to find the line's own id
    // again. The tax is passed as 0, which makes komi the net and the gross amount at once.
    // Without a flag the line starts as 未決済.
    TDM_db_uriage::ReceivableRow line(const QString& kind, double komi, const QVariant& flag = {})
    {
        const QString group = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 3, 1),
                                                  {{kind, komi, 0, QDate(2024, 6, 30), u"R1"_s, flag}});
        return read(m.scalar(u"SELECT N_SYU_ID FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :G"_s, {{u"G"_s, group}}).toString());
    }
    // The join brings in the kind's name and DENSAI_FLG beside the line's own columns; as an outer
    // join it still returns the line when its kind has no row.
    TDM_db_uriage::ReceivableRow read(const QString& nSyuId)
    {
        ClientDataSet ds(&m.conn());
        ds.setCommandText(u"SELECT S.*, K.N_KUBUN, K.DENSAI_FLG FROM T_NYUKIN_SYU S "
                          "LEFT OUTER JOIN T_NYUKIN_KUBUN K ON K.N_KUBUN_ID = S.N_KUBUN_ID WHERE S.N_SYU_ID = :ID"_s);
        ds.setParam(u"ID"_s, nSyuId);
        ds.open();
        return TDM_db_uriage::receivableRow(ds);
    }
    // Returned as a QVariant so that a test can tell null, the stored form of 未決済, from a text.
    QVariant storedFlag(const QString& nSyuId)
    {
        return m.scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, nSyuId}});
    }

private slots:
    // Runs before every test function and every data row, so a COUNT(*) over the whole table sees
    // the lines of the current test and no others. If it fails, Qt skips the test body.
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    // "checked" is the button expected on show for the stored outcome, "click" the one chosen,
    // "written" the column afterwards. In the second row 満期 is stored, RB_MANKI starts checked,
    // RB_MI is clicked and the column must go back to null.
    void outcomeDialogs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("note held, 割引") << kNote << QVariant() << u"受取手形の顛末"_s << u"RB_MI"_s << u"RB_WARIBIKI"_s
                                       << QVariant(u"割引"_s);
        QTest::newRow("でんさい 満期 back to 未決済") << kDensai << QVariant(u"満期"_s) << u"でんさいの顛末"_s << u"RB_MANKI"_s
                                                << u"RB_MI"_s << QVariant();
        QTest::newRow("factoring 割引 to 満期") << kFactoring << QVariant(u"割引"_s) << u"ファクタリングの顛末"_s << u"RB_WARIBIKI"_s
                                          << u"RB_MANKI"_s << QVariant(u"満期"_s);
    }
    void outcomeDialogs()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, stored);
        QFETCH(QString, caption);
        QFETCH(QString, checked);
        QFETCH(QString, click);
        QFETCH(QVariant, written);
        const TDM_db_uriage::ReceivableRow row = line(kind, 100000, stored);
        bool seen = false;
        // Waits for the base type, as the kind decides which concrete dialog opens. A failing
        // check in here leaves the lambda but not the test function, so the checks after the call
        // still count.
        testutil::whenModal<OutcomeDialog>([&](OutcomeDialog* d) {
            seen = true;
            QCOMPARE(d->windowTitle(), caption);
            QVERIFY(d->findChild<QRadioButton*>(checked)->isChecked());
            // Stays hidden for the note, the でんさい and the factoring line alike.
            QVERIFY(!d->RB_MAWASHI->isVisible());
            // Still false on show: a preselected outcome does not count as a confirmed one until
            // F11.
            QVERIFY(!d->COMMIT_FLG);
            gesture::click(d->findChild<QRadioButton*>(click));
            gesture::press(Qt::Key_F11);
        });
        QCOMPARE(SalesInstruments::outcome(row), Result::Written);
        // Without this a callback that never ran would go unnoticed, and the checks inside it with
        // it.
        QVERIFY(seen);
        QCOMPARE(storedFlag(row.nSyuId), written);
    }

    void cancelWritesNothingAndOtherKindsGetNoDialog()
    {
        const TDM_db_uriage::ReceivableRow row = line(kNote, 100000);
        testutil::whenModal<TF_ukete_kessai>([](TF_ukete_kessai* d) {
            // A choice is made before F12, so the null found afterwards shows that a real choice
            // was dropped and not that nothing had been picked.
            gesture::click(d->RB_MANKI);
            gesture::press(Qt::Key_F12);
        });
        QCOMPARE(SalesInstruments::outcome(row), Result::Cancelled);
        QVERIFY(storedFlag(row.nSyuId).isNull());
        // No callback is registered for this kind: Nothing has to come back without a dialog,
        // since an open one would wait for keys that no one sends.
        QCOMPARE(SalesInstruments::outcome(line(u"0000000001"_s, 5000)), Result::Nothing);
        // A note passed on is refused before any dialog.
        Msg::Recorder boxes;
        QCOMPARE(SalesInstruments::outcome(line(kNote, 1000, u"回し手形"_s)), Result::Refused);
        QCOMPARE(boxes.texts(), QStringList{u"回し手形の顛末は変更できません。"_s});
    }

    // A line changed by another user while the dialog was open (passed on; split, so its amount
    // changed): said as a conflict, the dialog open with the choice made, the stored line kept.
    void staleLineIsAConflict_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("elsewhere");
        // The two rows go stale in different ways. The first changes the flag itself; the second
        // leaves the flag null and lowers the amount from 100,000 to 60,000, so the write has to
        // compare the amount as well as the flag.
        QTest::addColumn<QVariant>("kept");
        QTest::newRow("note passed on") << kNote << u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = '回し手形' WHERE N_SYU_ID = :ID"_s
                                        << QVariant(u"回し手形"_s);
        QTest::newRow("でんさい split") << kDensai << u"UPDATE T_NYUKIN_SYU SET NYUKIN_KOMI = 60000 WHERE N_SYU_ID = :ID"_s
                                        << QVariant();
    }
    void staleLineIsAConflict()
    {
        QFETCH(QString, kind);
        QFETCH(QString, elsewhere);
        QFETCH(QVariant, kept);
        const TDM_db_uriage::ReceivableRow row = line(kind, 100000);
        Msg::Recorder boxes;
        bool stayed = false;
        testutil::whenModal<OutcomeDialog>([&](OutcomeDialog* d) {
            // Runs after the row was read and the dialog opened, but before F11. Done any earlier,
            // the row would already carry the new values and there would be no conflict.
            m.exec(elsewhere, {{u"ID"_s, row.nSyuId}});
            gesture::click(d->RB_MANKI);
            gesture::press(Qt::Key_F11);
            // Sampled here because the dialog is closed by the time outcome returns.
            stayed = d->isVisible() && d->RB_MANKI->isChecked();
            // The dialog stays open after the conflict, so it has to be closed by key or the call
            // would never return.
            gesture::press(Qt::Key_F12);
        });
        // The result keeps the failed write: closing with F12 afterwards does not turn it into
        // Cancelled.
        QCOMPARE(SalesInstruments::outcome(row), Result::Failed);
        QVERIFY(stayed);
        // The whole list is compared, so the conflict is said once and F12 adds no question of its
        // own.
        QCOMPARE(boxes.texts(), QStringList{Screen::conflictText()});
        QCOMPARE(storedFlag(row.nSyuId), kept);
    }

    // The split of a line another user gave an outcome meanwhile: the conflict, not only the register
    // error; the dialog keeps the number and amount typed; nothing split.
    void staleSplitIsAConflict()
    {
        // 3,000 out of 9,000 leaves 6,000, an amount the dialog's checks accept, so the changed
        // flag is the one thing left to stop the split.
        const TDM_db_uriage::ReceivableRow row = line(kDensai, 9000);
        Msg::Recorder boxes;
        bool stayed = false;
        testutil::whenModal<TF_densai_bunkatsu>([&](TF_densai_bunkatsu* d) {
            // The keys below go to whatever has the focus; once settled, that is the number field.
            gesture::settle();
            gesture::type(u"R2"_s);
            gesture::press(Qt::Key_Return);
            // Makes the typed figure replace the field's content instead of being added to it.
            d->E_NEW_KINGAKU->selectAll();
            gesture::type(u"3000"_s);
            // Placed after the typing and before F11, so the dialog's values are complete when the
            // stored line changes under them.
            m.exec(u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = '満期' WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, row.nSyuId}});
            gesture::press(Qt::Key_F11);  // the question keeps its default, Yes
            stayed = d->isVisible() && d->newNumber() == u"R2" && d->newAmount() == Money(3000);
            gesture::press(Qt::Key_F12);
        });
        QCOMPARE(SalesInstruments::split(row), Result::Failed);
        QVERIFY(stayed);
        // The question comes before the conflict in the recorder, so the last text is the one
        // compared.
        QCOMPARE(boxes.texts().last(), Screen::conflictText());
        // One line in the table means no child was inserted; the next check shows that the
        // parent's amount was not reduced either.
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU"_s).toInt(), 1);
        QCOMPARE(m.scalar(u"SELECT NYUKIN_KOMI FROM T_NYUKIN_SYU"_s).toDouble(), 9000.0);
    }

    void splitByKeys()
    {
        const TDM_db_uriage::ReceivableRow row = line(kDensai, 1000000);
        Msg::Recorder boxes;  // the question keeps its default, Yes
        QStringList warnings;
        testutil::whenModal<TF_densai_bunkatsu>([&](TF_densai_bunkatsu* d) {
            QCOMPARE(d->windowTitle(), u"でんさいの分割"_s);
            QCOMPARE(d->E_OLD_TEGATA_NO->text(), u"R1"_s);
            QCOMPARE(d->E_OLD_KINGAKU->text(), u"1,000,000"_s);
            gesture::settle();
            QCOMPARE(gesture::focused(), d->E_NEW_TEGATA_NO);
            // With the number empty F11 is refused, and the focus stays in the field that has to
            // be filled.
            gesture::press(Qt::Key_F11);  // no number
            QVERIFY(d->isVisible());
            QCOMPARE(gesture::focused(), d->E_NEW_TEGATA_NO);
            gesture::type(u"R2"_s);
            gesture::press(Qt::Key_Return);
            QCOMPARE(gesture::focused(), d->E_NEW_KINGAKU);
            gesture::press(Qt::Key_F11);  // amount 0
            QVERIFY(d->isVisible());
            d->E_NEW_KINGAKU->selectAll();
            // Taking the full 1,000,000 brings the remainder to 0 while the field still has the
            // focus, so it is worked out on typing and not on leaving the field.
            gesture::type(u"1000000"_s);
            QCOMPARE(d->E_OLD_KINGAKU->text(), u"0"_s);
            gesture::press(Qt::Key_F11);  // nothing would remain
            QVERIFY(d->isVisible());
            d->E_NEW_KINGAKU->selectAll();
            // 1,000,000 less 300,000 leaves 700,000, which passes the checks; the F11 below gets
            // as far as the question.
            gesture::type(u"300000"_s);
            QCOMPARE(d->E_OLD_KINGAKU->text(), u"700,000"_s);
            // Copied before the last F11, because the question is recorded in the same list and
            // would otherwise end up among the warnings.
            warnings = boxes.texts();
            gesture::press(Qt::Key_F11);
        });
        QCOMPARE(SalesInstruments::split(row), Result::Written);
        QCOMPARE(warnings, (QStringList{u"記録番号を入力してください。"_s, u"金額を入力してください。"_s, u"金額が不正です。"_s}));
        QCOMPARE(boxes.texts().last(), u"でんさいを分割します。よろしいですか？"_s);
        // The parent is looked up by its old id and the child by its new number: 700,000 and
        // 300,000 add up to the former 1,000,000.
        QCOMPARE(m.scalar(u"SELECT NYUKIN_KOMI FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, row.nSyuId}}).toDouble(), 700000.0);
        QCOMPARE(m.scalar(u"SELECT NYUKIN_KOMI FROM T_NYUKIN_SYU WHERE TEGATA_NO = 'R2'"_s).toDouble(), 300000.0);
    }

    // The split as its table is drawn: heads and row names on painted panels, the parent's number and
    // remainder shown on the read-only colour and passed by the keys, the new amount with its
    // separators once it is typed and left, without them while it is typed.
    void splitDialogLooks()
    {
        const TDM_db_uriage::ReceivableRow row = line(kDensai, 1000000);
        QStringList panels;
        QList<QColor> oldColours;
        QColor readOnly;
        QStringList shown;
        testutil::whenModal<TF_densai_bunkatsu>([&](TF_densai_bunkatsu* d) {
            for (const char* name : {"LMDSimplePanel1", "LMDSimplePanel2", "LMDSimplePanel3", "LMDSimplePanel4"})
                if (auto* p = d->findChild<GradientPanel*>(QString::fromLatin1(name)))
                    panels << p->text();
            // Resolved against the dialog's own palette and the current settings, so the expected
            // colour follows the configuration and is not fixed here.
            readOnly = Colors::toQColor(ScreenContext::settings().ReadOnlyColor, d->palette());
            for (QLineEdit* e : {d->E_OLD_TEGATA_NO, d->E_OLD_KINGAKU})
                oldColours << e->palette().color(QPalette::Base);
            gesture::settle();
            gesture::type(u"R2"_s);
            gesture::press(Qt::Key_Return);
            shown << gesture::focused()->objectName();
            gesture::type(u"200000"_s);
            // Leaving the amount field puts the separators in: 200,000 is shown, and 800,000
            // remains of 1,000,000.
            gesture::press(Qt::Key_Return);
            shown << d->E_NEW_KINGAKU->text() << d->E_OLD_KINGAKU->text();
            // Going back into the amount takes its separators out again, so the text sampled next
            // is the plain 200000.
            gesture::press(Qt::Key_Backtab, Qt::ShiftModifier);
            shown << gesture::focused()->objectName() << d->E_NEW_KINGAKU->text();
            // From the new amount straight to the new number: neither of the parent's two fields
            // takes the focus on the way.
            gesture::press(Qt::Key_Backtab, Qt::ShiftModifier);
            shown << gesture::focused()->objectName();
            gesture::press(Qt::Key_F12);
        });
        QCOMPARE(SalesInstruments::split(row), Result::Cancelled);
        QCOMPARE(panels, (QStringList{u"記録番号"_s, u"金額"_s, u"親でんさい"_s, u"子でんさい"_s}));
        QCOMPARE(oldColours, (QList<QColor>{readOnly, readOnly}));
        QCOMPARE(shown, (QStringList{u"E_NEW_KINGAKU"_s, u"200,000"_s, u"800,000"_s, u"E_NEW_KINGAKU"_s, u"200000"_s,
                                     u"E_NEW_TEGATA_NO"_s}));
    }

    // The two refusals differ: the first line is no でんさい, the second is one but already has an
    // outcome. No callback is registered, so both must return without opening the dialog.
    void splitRefusedBeforeTheDialog()
    {
        Msg::Recorder boxes;
        QCOMPARE(SalesInstruments::split(line(kNote, 1000)), Result::Refused);
        QCOMPARE(SalesInstruments::split(line(kDensai, 1000, u"割引"_s)), Result::Refused);
        QCOMPARE(boxes.texts(), (QStringList{u"でんさい以外は分割できません。"_s, u"このでんさいは分割できません。"_s}));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the .moc include after this line is needed for
// the slots to be found and linked.
VELNA_TEST_MAIN(tst_InstrumentDialogs)
#include "tst_instrumentdialogs.moc"
