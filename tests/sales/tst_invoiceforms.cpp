// The simple invoice slip, the input-method dialog, the slip choosers and the invoice print settings,
// driven by keys and clicks over a real database.
#include "InvoiceTestUtil.h"

#include <data/DMdb_lookup.h>
#include <projects/Fkosyu_insert.h>
#include <sales/Fseikyu_format_select.h>
#include <sales/Fseikyu_insert.h>
#include <sales/Fseikyu_sub.h>
#include <sales/Fseikyu_sub2_print.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace invoicetest;

// Opens the invoice forms over an InvoiceEnv made new for every test and compares three places:
// what the form shows, what the database holds and what the program keeps in memory. The slip is
// shown without blocking and driven directly after openNewSlip. The choosers and the print
// settings run through exec, so their whenModal callbacks have to be registered first. One chooser
// can open another from inside a click, and then the callbacks run nested, found by dialog type.
class tst_InvoiceForms : public QObject {
    Q_OBJECT

    std::unique_ptr<InvoiceEnv> env;
    // Declared after env, so that it is destroyed first; the form works on the database and lookup
    // data that env provides.
    std::unique_ptr<TF_seikyu_sub> slip;

    // Reserves a header row and opens the slip on it as a new one. The keys and the new state are
    // set before the form is shown. The slip member keeps ownership; the returned pointer is valid
    // until the next call or cleanup.
    TF_seikyu_sub* openNewSlip(const QString& cust, const QString& koji, const QString& kId)
    {
        const QString id = env->uriage->INSERT_T_S_MIDASHI();
        slip = std::make_unique<TF_seikyu_sub>();
        slip->KEY_ID = id;
        slip->CUST_ID = cust;
        slip->KOJI_ID = koji;
        slip->K_ID = kId;
        slip->P_KUBUN->setNew();
        showActive(slip.get());
        return slip.get();
    }
    // The value in the table itself, to be held against cached(), the company record kept in
    // memory.
    QString stored() const { return env->value(u"SELECT SEIKYU_SYOKEI FROM T_KAISYA"_s).toString(); }
    QString cached() const { return DM_db_lookup->CDS_T_KAISYA->fieldByName(u"SEIKYU_SYOKEI"_s).asString(); }

private slots:
    void init()
    {
        env = std::make_unique<InvoiceEnv>();
        QVERIFY(env->start());
    }
    void cleanup()
    {
        // The form goes before the environment whose modules and connection it uses.
        slip.reset();
        env.reset();
    }

    // 100,000 at 10 % under 四捨五入: booked amount, tax and total; no printed amounts, no layout.
    void simpleSlipBooksTheAmount()
    {
        TF_seikyu_sub* s = openNewSlip(id(502), env->roundProject, env->contract8);
        // A new slip starts in the date field; project name and tax rate are already filled in
        // from the keys.
        QCOMPARE(QApplication::focusWidget(), s->DBE_SEIKYU_DATE);
        QCOMPARE(s->DBE_K_NAME->text(), u"本体工事"_s);
        QCOMPARE(s->DBE_TAX_RITSU->text(), u"10"_s);
        type(s->DBE_S_SYOKEI, u"100000"_s);
        // Return leaves the amount and works out the rest: 10 % of 100,000 is 10,000, the total
        // 110,000. The tax shows no separator because the focus has just moved into it.
        press(s->DBE_S_SYOKEI, Qt::Key_Return);
        QCOMPARE(s->DBE_S_TAX->text(), u"10000"_s);
        QCOMPARE(s->DBE_S_GOKEI->text(), u"110,000"_s);
        // Has to exist before F11, so that a message raised while saving is recorded and fails the
        // next check.
        Msg::Recorder boxes;
        press(s->DBE_S_TAX, Qt::Key_F11);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(s->COMMIT_FLG);
        const QVariantMap k{{u"I"_s, s->KEY_ID}};
        // A column name cannot be bound as a parameter, so it is put into the text; the invoice id
        // is bound.
        auto v = [&](const char* c) {
            return env->value(u"SELECT %1 FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s.arg(QLatin1StringView(c)), k);
        };
        QCOMPARE(v("S_SYOKEI").toInt(), 100000);
        QCOMPARE(v("S_TAX").toInt(), 10000);
        QCOMPARE(v("S_GOKEI").toInt(), 110000);
        QVERIFY(v("G_S_SYOKEI").isNull());
        QVERIFY(v("G_S_TAX").isNull());
        QVERIFY(v("G_S_GOKEI").isNull());
        QVERIFY(v("S_KUBUN").isNull());
    }

    // Issue 83: the amounts showed no separators ("3000000"). Out of the focus they show them, the
    // rate the company's; typed in, the plain figure.
    void simpleSlipShowsSeparators()
    {
        TF_seikyu_sub* s = openNewSlip(id(502), env->roundProject, env->contract8);
        // 10 % of 3,000,000 is 300,000, which makes a total of 3,300,000.
        type(s->DBE_S_SYOKEI, u"3000000"_s);
        press(s->DBE_S_SYOKEI, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->DBE_S_TAX);
        QCOMPARE(s->DBE_S_SYOKEI->text(), u"3,000,000"_s);
        // The tax has the focus now and shows the plain figure; the Return below moves on and
        // brings its separator in.
        QCOMPARE(s->DBE_S_TAX->text(), u"300000"_s);
        press(s->DBE_S_TAX, Qt::Key_Return);
        QCOMPARE(s->DBE_S_TAX->text(), u"300,000"_s);
        QCOMPARE(s->DBE_TAX_RITSU->text(), u"10"_s);
        QCOMPARE(s->DBE_S_GOKEI->text(), u"3,300,000"_s);
    }

    // Cancelling a new slip gives its reserved row back.
    void simpleSlipCancelRemovesTheReservation()
    {
        TF_seikyu_sub* s = openNewSlip(id(502), env->roundProject, env->contract8);
        // Taken before the cancel, so the id is at hand for the query after the slip has closed.
        const QVariantMap k{{u"I"_s, s->KEY_ID}};
        Msg::Recorder boxes;
        // Set before F12, as the question is asked and answered within that key press.
        boxes.answer(QMessageBox::Yes);
        press(s->DBE_SEIKYU_DATE, Qt::Key_F12);
        QCOMPARE(boxes.texts(), QStringList{Msg::kCancelText});
        // The row reserved by openNewSlip existed before any saving, so cancelling has to delete
        // it and not merely close the form.
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_S_MIDASHI WHERE SEIKYU_ID = :I"_s, k).toInt(), 0);
    }

    // The input-method dialog comes only while no invoice exists; OK writes the choice to the store
    // and then to the program's setting, and the project chooser answers the simple slip.
    void inputMethodBeforeTheFirstInvoice()
    {
        // Makes RB_SEIKYUSYO the button checked on show, so that choosing the other one is a real
        // change.
        env->settings.UseSeikyusyo = true;
        QString kind;
        bool formatShown = false;
        // Both callbacks are registered before exec. The click on BB_SEIKYU1 in the project
        // chooser opens this dialog from within, so this callback runs while the other one is
        // still inside its click.
        testutil::whenModal<TF_seikyu_format_select>([&formatShown](TF_seikyu_format_select* d) {
            formatShown = true;
            QVERIFY(d->FIRST_FLG);
            QVERIFY(d->RB_SEIKYUSYO->isChecked());
            // Aims at the left edge, where the indicator is; the middle of a wide radio button can
            // lie outside the part that reacts to clicks.
            QTest::mouseClick(d->RB_DENPYO, Qt::LeftButton, {}, QPoint(8, d->RB_DENPYO->height() / 2));
            QVERIFY(!d->RB_SEIKYUSYO->isChecked());
            QVERIFY(d->RB_DENPYO->isChecked());
            gesture::click(d->BB_COMMIT);
        });
        testutil::whenModal<TF_kosyu_insert>([&kind](TF_kosyu_insert* d) {
            gesture::click(d->BB_SEIKYU1);
            // Read after the click has returned, so the inner dialog is already done and the
            // answer set.
            kind = d->SEL_KUBUN;
        });
        TF_kosyu_insert chooser;
        chooser.exec();
        QVERIFY(formatShown);
        QCOMPARE(kind, u"請求書"_s);
        QCOMPARE(chooser.SEL_KUBUN, u"請求書"_s);
        // The store holds the choice as the text "False", the running program as a bool; both have
        // to change, or the choice would be lost either now or at the next start.
        QCOMPARE(Settings::open()->value(u"Kankyo/UseSeikyusyo"_s).toString(), u"False"_s);
        QVERIFY(!env->settings.UseSeikyusyo);

        // With an invoice: no input-method dialog.
        env->header(id(900), id(502), env->roundProject, env->contract8, QDate(2024, 6, 30));
        // The invoice header booked just before is what turns FIRST_FLG off.
        TF_seikyu_format_select again;
        QVERIFY(!again.FIRST_FLG);
        // No callback waits here, so the true must come without a dialog being opened.
        QVERIFY(SalesSlips::formatSelect()(nullptr));
    }

    // "False": the chooser answers "請求書" at once; "True" with the layout chooser closed without a
    // choice: the project chooser stays open without a result.
    void projectChooserInvoice()
    {
        env->header(id(900), id(502), env->roundProject, env->contract8, QDate(2024, 6, 30));
        env->settings.UseSeikyusyo = false;
        bool secondShown = false;
        // Stays registered over both halves of the test. It must not run in the first, where no
        // layout is asked for, and is used up in the second.
        testutil::whenModal<TF_seikyu_insert2>([&secondShown](TF_seikyu_insert2* d) {
            secondShown = true;
            testutil::closeModal(d);
        });
        {
            testutil::whenModal<TF_kosyu_insert>([](TF_kosyu_insert* d) { gesture::click(d->BB_SEIKYU1); });
            TF_kosyu_insert chooser;
            chooser.exec();
            QCOMPARE(chooser.SEL_KUBUN, u"請求書"_s);
            QVERIFY(!secondShown);
        }
        // The same click now leads to the layout chooser, which the callback above closes without
        // a choice.
        env->settings.UseSeikyusyo = true;
        bool stayed = false;
        QString during;
        testutil::whenModal<TF_kosyu_insert>([&](TF_kosyu_insert* d) {
            gesture::click(d->BB_SEIKYU1);
            // Taken before closeModal, to show that the project chooser outlived the layout
            // chooser and still had no answer.
            stayed = d->isVisible();
            during = d->SEL_KUBUN;
            testutil::closeModal(d);
        });
        TF_kosyu_insert chooser;
        chooser.exec();
        QVERIFY(secondShown);
        QVERIFY(stayed);
        QCOMPARE(during, QString());
        QCOMPARE(chooser.SEL_KUBUN, QString());
    }

    // Each chooser answers its own texts; the close box answers nothing.
    void choosersAnswerTheirTexts_data()
    {
        // "chooser" picks the class to build, 1 to 3. An empty button name means the close box,
        // for which the answer has to be empty too. The same button name can give different texts:
        // BB_SEIKYU1 answers 請求書・一般 in the first two and 請求書 in the third.
        QTest::addColumn<int>("chooser");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("insert 請負伝票") << 1 << u"BB_UKEOI"_s << u"請負書"_s;
        QTest::newRow("insert 一般") << 1 << u"BB_SEIKYU1"_s << u"請求書・一般"_s;
        QTest::newRow("insert 出来高") << 1 << u"BB_SEIKYU2"_s << u"請求書・出来高"_s;
        QTest::newRow("insert 入金") << 1 << u"BB_NYUKIN"_s << u"入金伝票"_s;
        QTest::newRow("insert2 一般") << 2 << u"BB_SEIKYU1"_s << u"請求書・一般"_s;
        QTest::newRow("insert2 出来高") << 2 << u"BB_SEIKYU2"_s << u"請求書・出来高"_s;
        QTest::newRow("insert3 請負伝票") << 3 << u"BB_UKEOI"_s << u"請負書"_s;
        QTest::newRow("insert3 請求伝票") << 3 << u"BB_SEIKYU1"_s << u"請求書"_s;
        QTest::newRow("insert3 入金") << 3 << u"BB_NYUKIN"_s << u"入金伝票"_s;
        QTest::newRow("insert closed") << 1 << QString() << QString();
        QTest::newRow("insert2 closed") << 2 << QString() << QString();
    }
    void choosersAnswerTheirTexts()
    {
        QFETCH(int, chooser);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        std::unique_ptr<OptionDialog> d;
        if (chooser == 1)
            d = std::make_unique<TF_seikyu_insert>();
        else if (chooser == 2)
            d = std::make_unique<TF_seikyu_insert2>();
        else
            d = std::make_unique<TF_seikyu_insert3>();
        // Waits for the shared base class, so one callback serves all three choosers.
        testutil::whenModal<OptionDialog>([button](OptionDialog* w) {
            if (button.isEmpty())
                w->close();
            else
                gesture::click(w->findChild<QPushButton*>(button));
        });
        d->exec();
        // SEL_DENPYO is read through the concrete class, so these casts must follow the same
        // numbers as the creation above.
        const QString got = chooser == 1   ? static_cast<TF_seikyu_insert*>(d.get())->SEL_DENPYO
                            : chooser == 2 ? static_cast<TF_seikyu_insert2*>(d.get())->SEL_DENPYO
                                           : static_cast<TF_seikyu_insert3*>(d.get())->SEL_DENPYO;
        QCOMPARE(got, expected);
        // An answer and the commit flag go together: closed without a choice, the flag stays
        // false.
        QCOMPARE(d->COMMIT_FLG, !expected.isEmpty());
    }

    // OK stores the emphasis at once; キャンセル after a change and a failed save leave the company
    // record with the stored value.
    void printSettings_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("網掛け, OK") << u"網掛け"_s << true << false << u"網掛け"_s << QStringList{};
        QTest::newRow("網掛け, キャンセル") << u"網掛け"_s << false << false << u"改行"_s << QStringList{};
        QTest::newRow("save refused") << u"網掛け"_s << true << true << u"改行"_s << QStringList{u"登録エラーが発生しました。"_s};
    }
    void printSettings()
    {
        QFETCH(QString, choice);
        QFETCH(bool, ok);
        QFETCH(bool, refuse);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        // The table is changed directly, so the lookup has to be refreshed before the dialog
        // opens; otherwise the company record would still hold the earlier value.
        env->exec(u"UPDATE T_KAISYA SET SEIKYU_SYOKEI = '改行'"_s);
        env->lookup->refreshLookup(u"CDS_T_KAISYA"_s);
        // Lets the database itself refuse 網掛け, so the save fails in the real write. 改行, stored at
        // this point, satisfies the condition, so the constraint can be added.
        if (refuse)
            env->exec(u"ALTER TABLE T_KAISYA ADD CONSTRAINT CK_TEST_SYOKEI CHECK (SEIKYU_SYOKEI <> '網掛け')"_s);
        Msg::Recorder boxes;
        testutil::whenModal<TF_seikyu_sub2_print>([&](TF_seikyu_sub2_print* d) {
            QCOMPARE(d->DBCB_SEIKYU_SYOKEI->currentText(), u"改行"_s);
            d->DBCB_SEIKYU_SYOKEI->setFocus();
            // Moves down one entry at a time. The choice must lie below the current entry, or the
            // loop would not end.
            while (d->DBCB_SEIKYU_SYOKEI->currentText() != choice)
                QTest::keyClick(d->DBCB_SEIKYU_SYOKEI, Qt::Key_Down);
            gesture::click(ok ? d->BB_COMMIT : d->BB_CANCEL);
        });
        TF_seikyu_sub2_print dialog;
        dialog.exec();
        QCOMPARE(boxes.texts(), messages);
        // The dialog is closed in all three cases, after the refused save too.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored(), expected);
        // Checked apart from the table, because a changed value left in the company record after
        // キャンセル or a failed save would not show in stored().
        QCOMPARE(cached(), expected);
    }
};

// As the class with Q_OBJECT is declared in this .cpp, its .moc has to be included after it.
VELNA_TEST_MAIN(tst_InvoiceForms)
#include "tst_invoiceforms.moc"
