// The progress invoice and the invoice list driven by keys and clicks over a real database: the net
// amount dialog on F7 and on Register, the amount already received on F6, the contract check, the
// history, and the list's conditions, new, edit, delete and print. The other entry forms, the
// input-method dialog and the chooser answers are fakes installed through the sales openers.
#include "ContractTestUtil.h"

#include <Gestures.h>
#include <ScreenProbe.h>

#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <platform/Colors.h>
#include <sales/Fcalc_kisyu_kin.h>
#include <sales/Fcalc_net_seikyu.h>
#include <sales/Fseikyu.h>
#include <sales/Fseikyu_insert.h>
#include <sales/Fseikyu_rireki.h>
#include <sales/Fseikyu_sql.h>
#include <sales/Fseikyu_sub1.h>
#include <sales/SalesSlips.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QToolBar>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace contracttest;
using testutil::whenModal;

// Named, not anonymous: the test class below holds these types.
namespace progressscreens_test {

class ProgressEnv : public ContractEnv {
public:
    std::unique_ptr<TDM_db_uriage> uriage;
    QString contract;  // "1" of the round project, 10,000,000

    bool start()
    {
        if (!ContractEnv::start())
            return false;
        uriage = std::make_unique<TDM_db_uriage>(&dm->SQLC_DB);
        DM_db_uriage = uriage.get();
        uriage->reservationWait = [] {};
        uriage->calcNetSeikyu = [this] { return settings.CalcNetSeikyuFlg; };
        settings.CalcNetSeikyuFlg = true;
        settings.UseSeikyusyo = true;
        contract = id(1);
        this->contract_(contract, u"1"_s, roundProject, id(91), QDate(2024, 4, 1), 10000000, 1000000);
        return true;
    }
    void contract_(const QString& kId, const QString& code, const QString& koji, const QString& kind, const QDate& d, double m,
                   double t)
    {
        ContractEnv::contract(kId, code, koji, kind, d, m, t);
    }
    ~ProgressEnv() { DM_db_uriage = nullptr; }

    // A progress invoice of the round customer's contract: printed amount, booked amount (null: the same).
    QString progressInvoice(const QDate& d, double printed, const QVariant& booked = {}, const QString& koji = {},
                            const QString& kId = {})
    {
        fixture::InvoiceRow r{.custId = id(502),
                              .date = d,
                              .syokei = booked.isValid() ? booked : QVariant(printed),
                              .tax = 0,
                              .kojiId = koji.isEmpty() ? roundProject : koji,
                              .kId = kId.isEmpty() ? contract : kId,
                              .sKubun = u"出来高"_s,
                              .taxKubun = u"四捨五入"_s};
        const QString s = fixture::addInvoice(dm->SQLC_DB, r);
        fixture::setProgressFigures(dm->SQLC_DB, s, {.gSSyokei = printed, .torikimeKin = 10000000});
        exec(u"UPDATE T_S_MIDASHI SET TAX_RITSU = 10 WHERE SEIKYU_ID = :S"_s, {{u"S"_s, s}});
        return s;
    }
    void receipt(const QDate& d, double amount)
    {
        fixture::addReceipt(dm->SQLC_DB, id(502), d, {{.kubunId = u"0000000001"_s, .nyukin = amount}},
                            {{.kojiId = roundProject, .kId = contract, .kubunId = u"0000000001"_s, .nyukin = amount}});
    }
    double booked(const QString& s) const
    {
        return value(u"SELECT S_SYOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :S"_s, {{u"S"_s, s}}).toDouble();
    }
};

// Which button answers the net-amount dialog.
enum class Answer { Yes, No, Abort, CloseBox };

void answerNet(Answer a, QStringList* seen = nullptr)
{
    whenModal<TF_calc_net_seikyu>([a, seen](TF_calc_net_seikyu* d) {
        // The five computed amounts are shown, not typed: on the read-only colour.
        const QColor readOnly = Colors::toQColor(ScreenContext::settings().ReadOnlyColor, d->palette());
        for (QLineEdit* e : {d->E_ZENKAI, d->E_NYUKIN, d->E_KURIKOSHI, d->E_KONKAI, d->E_KEIJO})
            QCOMPARE(e->palette().color(QPalette::Base), readOnly);
        if (seen)
            *seen << d->E_ZENKAI->text() << d->E_NYUKIN->text() << d->E_KURIKOSHI->text() << d->E_KONKAI->text()
                  << d->E_KEIJO->text();
        switch (a) {
        case Answer::Yes:
            QTest::mouseClick(d->BB_COMMIT, Qt::LeftButton);
            break;
        case Answer::No:
            QTest::mouseClick(d->BB_CANCEL, Qt::LeftButton);
            break;
        case Answer::Abort:
            QTest::mouseClick(d->Button3, Qt::LeftButton);
            break;
        case Answer::CloseBox:
            d->close();
            break;
        }
    });
}

}  // namespace progressscreens_test
using namespace progressscreens_test;

Q_DECLARE_METATYPE(Answer)

class tst_ProgressScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgressEnv> env;
    std::unique_ptr<TF_seikyu_sub1> dialog;
    std::unique_ptr<RecordingPrintHost> host;
    int netShown = 0;

    TF_seikyu_sub1* openInvoice(const QString& seikyuId)
    {
        dialog = std::make_unique<TF_seikyu_sub1>();
        dialog->KEY_ID = seikyuId;
        dialog->P_KUBUN->setChange();
        showActive(dialog.get());
        return dialog.get();
    }
    // The worked example: 3,000,000 on 05/31, 2,000,000 received in June, this one of 06/30 at 4,500,000.
    QString workedExample(const QVariant& booked = {})
    {
        env->progressInvoice(QDate(2024, 5, 31), 3000000);
        env->receipt(QDate(2024, 6, 1), 1500000);
        env->receipt(QDate(2024, 6, 30), 500000);
        return env->progressInvoice(QDate(2024, 6, 30), 4500000, booked);
    }

private slots:
    void init()
    {
        env = std::make_unique<ProgressEnv>();
        QVERIFY_DB(QVERIFY(env->start()));
        host = std::make_unique<RecordingPrintHost>();
        PrintHostOpener::install(host.get());
    }
    void cleanup()
    {
        dialog.reset();
        delete F_seikyu;
        PrintHostOpener::install(nullptr);
        host.reset();
        for (auto f : {SalesSlips::Form::Seikyu, SalesSlips::Form::Seikyu1, SalesSlips::Form::Seikyu2, SalesSlips::Form::Nyukin})
            SalesSlips::entry(f).install({});
        for (auto f : {SalesSlips::Form::Seikyu, SalesSlips::Form::Seikyu1, SalesSlips::Form::Seikyu2, SalesSlips::Form::Nyukin})
            SalesSlips::formOpen(f).install({});
        SalesSlips::formatSelect().install({});
        SalesSlips::reserve().install({});
        SalesSlips::remove().install({});
        env.reset();
    }

    // F7 always asks, also when the amounts agree; only はい writes the net amount.
    void f7AlwaysAsks_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QVariant>("booked");
        QTest::addColumn<double>("shown");
        QTest::newRow("はい") << Answer::Yes << QVariant() << 3500000.0;
        QTest::newRow("いいえ") << Answer::No << QVariant() << 4500000.0;
        QTest::newRow("中止") << Answer::Abort << QVariant() << 4500000.0;
        QTest::newRow("close box") << Answer::CloseBox << QVariant() << 4500000.0;
        QTest::newRow("agreeing, いいえ") << Answer::No << QVariant(3500000.0) << 3500000.0;
    }
    void f7AlwaysAsks()
    {
        QFETCH(Answer, answer);
        QFETCH(QVariant, booked);
        QFETCH(double, shown);
        TF_seikyu_sub1* d = openInvoice(workedExample(booked));
        QStringList seen;
        answerNet(answer, &seen);
        QTest::keyClick(d, Qt::Key_F7);
        QTRY_COMPARE(seen.size(), 5);
        QCOMPARE(seen, (QStringList{u"3,000,000"_s, u"2,000,000"_s, u"1,000,000"_s, u"4,500,000"_s, u"3,500,000"_s}));
        QCOMPARE(d->dataSet().fieldByName(u"S_SYOKEI"_s).asDouble(), shown);
        QCOMPARE(d->DBE_S_SYOKEI->text(), QLocale(QLocale::English).toString(qint64(shown)));
        QVERIFY(d->isVisible());
    }

    // With this invoice's amount still empty, F7 shows its figures all the same: ④ 0 and the carried-over
    // amount negated; 中止 leaves the booked amount as it was.
    void f7WithoutThisInvoicesAmount()
    {
        const QString s = workedExample();
        env->exec(u"UPDATE T_S_MIDASHI SET G_S_SYOKEI = NULL, G_S_TAX = NULL, G_S_GOKEI = NULL WHERE SEIKYU_ID = :S"_s,
                  {{u"S"_s, s}});
        TF_seikyu_sub1* d = openInvoice(s);
        Msg::Recorder boxes;
        QStringList shown;
        whenModal<TF_calc_net_seikyu>([&shown](TF_calc_net_seikyu* n) {
            shown = {n->E_KONKAI->text(), n->E_KEIJO->text()};
            QTest::mouseClick(n->BB_CANCEL, Qt::LeftButton);
        });
        gesture::press(Qt::Key_F7);
        QTRY_VERIFY(!shown.isEmpty());
        QCOMPARE(shown, (QStringList{u"0"_s, u"-1,000,000"_s}));
        QVERIFY(boxes.boxes().isEmpty());
        QCOMPARE(d->dataSet().fieldByName(u"S_SYOKEI"_s).asDouble(), 4500000.0);
    }

    // Regression: F7 from 備考 once put the keys in another field while 備考 stayed painted as entered,
    // so that two fields looked current. After the dialog only 備考 does.
    void f7LeavesOneFieldEntered()
    {
        ShellServices shell(env->settings);
        ScreenContext::setShell(&shell);
        const auto unset = qScopeGuard([] { ScreenContext::setShell(nullptr); });
        const QString s = workedExample();
        env->exec(u"UPDATE T_S_MIDASHI SET G_S_SYOKEI = NULL, G_S_TAX = NULL, G_S_GOKEI = NULL WHERE SEIKYU_ID = :S"_s,
                  {{u"S"_s, s}});
        TF_seikyu_sub1* d = openInvoice(s);
        const QColor entered = Colors::toQColor(env->settings.EnterColor);
        const QColor plain = QApplication::palette(d->DBE_BIKOU2).color(QPalette::Base);
        QVERIFY(entered != plain);
        gesture::click(d->DBE_BIKOU2);
        QCOMPARE(QApplication::focusWidget(), d->DBE_BIKOU2);
        QCOMPARE(d->DBE_BIKOU2->palette().color(QPalette::Base), entered);
        bool shown = false;
        whenModal<TF_calc_net_seikyu>([&shown](TF_calc_net_seikyu* n) {
            shown = true;
            QTest::mouseClick(n->BB_CANCEL, Qt::LeftButton);
        });
        gesture::press(Qt::Key_F7);
        QTRY_VERIFY(shown);
        QTRY_COMPARE(QApplication::focusWidget(), d->DBE_BIKOU2);
        QCOMPARE(d->DBE_BIKOU2->palette().color(QPalette::Base), entered);
        QCOMPARE(d->DBE_G_S_SYOKEI->palette().color(QPalette::Base), plain);
    }

    // A negative net amount (200,000 this time against 1,000,000 carried over) is proposed only with a
    // word about it.
    void f7SaysANegativeNetAmount()
    {
        const QString s = workedExample();
        env->exec(u"UPDATE T_S_MIDASHI SET G_S_SYOKEI = 200000 WHERE SEIKYU_ID = :S"_s, {{u"S"_s, s}});
        openInvoice(s);
        QString sentence;
        whenModal<TF_calc_net_seikyu>([&sentence](TF_calc_net_seikyu* n) {
            sentence = n->L_KEIJO->text();
            QTest::mouseClick(n->BB_CANCEL, Qt::LeftButton);
        });
        gesture::press(Qt::Key_F7);
        QTRY_VERIFY(!sentence.isEmpty());
        QVERIFY2(sentence.contains(u"-800,000"_s) && sentence.contains(u"マイナス"_s), qPrintable(sentence));
    }

    // Register asks only when the computed amount differs, never for the reserved project; 中止 there
    // stops the registration, はい stores the net amount.
    void registerAsksWhenDiffers_data()
    {
        QTest::addColumn<QVariant>("booked");
        QTest::addColumn<bool>("deletedProject");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<double>("stored");
        QTest::newRow("differs, はい") << QVariant() << false << true << Answer::Yes << 3500000.0;
        QTest::newRow("differs, いいえ") << QVariant() << false << true << Answer::No << 4500000.0;
        QTest::newRow("agrees") << QVariant(3500000.0) << false << false << Answer::Yes << 3500000.0;
        QTest::newRow("project -000000001") << QVariant() << true << false << Answer::Yes << 4500000.0;
    }
    void registerAsksWhenDiffers()
    {
        QFETCH(QVariant, booked);
        QFETCH(bool, deletedProject);
        QFETCH(bool, asked);
        QFETCH(Answer, answer);
        QFETCH(double, stored);
        const QString s = workedExample(booked);
        if (deletedProject) {
            if (env->value(u"SELECT COUNT(*) FROM T_KEIYAKU WHERE K_ID = '-000000001'"_s).toInt() == 0)
                env->contract_(u"-000000001"_s, u"-4"_s, u"-000000001"_s, id(91), QDate(2024, 1, 1), 0, 0);
            env->exec(u"UPDATE T_KOJI SET CUST_ID = :C WHERE KOJI_ID = '-000000001'"_s, {{u"C"_s, id(502)}});
            env->exec(u"UPDATE T_S_MIDASHI SET KOJI_ID = '-000000001', K_ID = '-000000001' WHERE SEIKYU_ID = :S"_s, {{u"S"_s, s}});
            env->refreshLookups();
        }
        TF_seikyu_sub1* d = openInvoice(s);
        QStringList seen;
        answerNet(answer, &seen);
        Msg::Recorder boxes;
        QTest::keyClick(d, Qt::Key_F11);
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(!seen.isEmpty(), asked);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
        QVERIFY(d->COMMIT_FLG);
        QCOMPARE(env->booked(s), stored);
        QCOMPARE(env->value(u"SELECT S_KUBUN FROM T_S_MIDASHI WHERE SEIKYU_ID = :S"_s, {{u"S"_s, s}}).toString(), u"出来高"_s);
    }

    // 中止 in the net dialog on Register keeps the dialog open and stores nothing.
    void registerAbortedByNetDialog()
    {
        const QString s = workedExample();
        TF_seikyu_sub1* d = openInvoice(s);
        answerNet(Answer::Abort);
        QTest::keyClick(d, Qt::Key_F11);
        QTest::qWait(100);
        QVERIFY(d->isVisible());
        QVERIFY(!d->COMMIT_FLG);
        QCOMPARE(env->booked(s), 4500000.0);
    }

    // F6 sums the receipts without tax up to the invoice date; without a contract it warns.
    void f6AlreadyReceived()
    {
        const QString s = workedExample();
        env->receipt(QDate(2024, 7, 1), 999999);
        TF_seikyu_sub1* d = openInvoice(s);
        QString shown;
        QColor shownOn, readOnly;
        whenModal<TF_calc_kisyu_kin>([&](TF_calc_kisyu_kin* k) {
            shown = k->E_KISYU_KIN->text();
            shownOn = k->E_KISYU_KIN->palette().color(QPalette::Base);
            readOnly = Colors::toQColor(ScreenContext::settings().ReadOnlyColor, k->palette());
            QTest::mouseClick(k->BB_COMMIT, Qt::LeftButton);
        });
        gesture::press(Qt::Key_F6);
        QTRY_COMPARE(shown, u"2,000,000"_s);
        QCOMPARE(shownOn, readOnly);  // a computed amount, shown on the read-only colour
        QCOMPARE(d->dataSet().fieldByName(u"KISYU_KIN"_s).asDouble(), 2000000.0);
        QCOMPARE(d->DBE_KISYU_KIN->text(), u"2,000,000"_s);
        dialog.reset();

        env->exec(u"UPDATE T_S_MIDASHI SET K_ID = NULL WHERE SEIKYU_ID = :S"_s, {{u"S"_s, s}});
        d = openInvoice(s);
        Msg::Recorder boxes;
        gesture::press(Qt::Key_F6);
        QCOMPARE(boxes.texts(), QStringList{u"既収金の計算対象となる請負伝票（請負名）を選択してください。"_s});
        QCOMPARE(QApplication::focusWidget(), d->DBE_K_ID);

        // Register without a contract.
        boxes.clear();
        QTest::keyClick(d, Qt::Key_F11);
        QCOMPARE(boxes.texts(), QStringList{u"請負名を選択してください。"_s});
        QVERIFY(d->isVisible());
    }

    // The history: one column per invoice, "累　計" with the sum of the booked amounts.
    void history()
    {
        env->progressInvoice(QDate(2024, 4, 30), 1000000);
        env->progressInvoice(QDate(2024, 5, 31), 2000000, 1500000.0);
        const QString s = env->progressInvoice(QDate(2024, 6, 30), 3000000, -250000.0);
        TF_seikyu_sub1* d = openInvoice(s);
        QStringList titles;
        QString total, negative;
        QString label;
        whenModal<TF_seikyu_rireki>([&](TF_seikyu_rireki* h) {
            for (int c = 0; c < h->SG_DAITYO->columnCount(); ++c)
                titles << (h->SG_DAITYO->item(0, c) ? h->SG_DAITYO->item(0, c)->text() : QString());
            total = h->SG_DAITYO->item(8, 4)->text();
            negative = h->SG_DAITYO->item(8, 3)->text();
            label = h->L_K_NAME->text();
            QTest::keyClick(h, Qt::Key_Escape);
        });
        QTest::mouseClick(d->findChild<QToolBar*>(u"ToolBar1"_s)->widgetForAction(d->A_S_RIREKI), Qt::LeftButton);
        QTRY_COMPARE(titles.size(), 5);
        QCOMPARE(titles, (QStringList{QString(), u"第 1 回"_s, u"第 2 回"_s, u"第 3 回"_s, u"累　計"_s}));
        QCOMPARE(total, u"2,250,000"_s);
        QCOMPARE(negative, u"-250,000"_s);
        QCOMPARE(label, u"1　本体工事"_s);
    }

    // The history's cells as its grid draws them: the titles on the title colour, the rows of typed
    // amounts white and the computed ones on the grid colour, the net row and the total column
    // read-only; amounts from the right, the remarks from the left and broken where they break; a
    // negative amount and a remark beginning with ※ in red.
    void historyCellsAsDrawn_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("look");
        QTest::newRow("a column's title") << 0 << 2 << u"TitleColor: 「第 2 回」 centred TitleFontColor"_s;
        QTest::newRow("the total's title") << 0 << 4 << u"TitleColor: 「累　計」 centred TitleFontColor"_s;
        QTest::newRow("a row's title") << 3 << 0 << u"TitleColor: 「出来高（％）」 left TitleFontColor"_s;
        QTest::newRow("the date") << 1 << 1 << u"GridColor: 「2024/04/30」 right window text"_s;
        QTest::newRow("the progress to date") << 2 << 1 << u"window: 「0」 right window text"_s;
        QTest::newRow("the progress rate") << 3 << 1 << u"GridColor: 「0%」 right window text"_s;
        QTest::newRow("the part of the rate") << 4 << 1 << u"GridColor: 「0」 right window text"_s;
        QTest::newRow("already received") << 5 << 1 << u"window: 「0」 right window text"_s;
        QTest::newRow("the difference") << 6 << 1 << u"GridColor: 「0」 right window text"_s;
        QTest::newRow("this invoice") << 7 << 1 << u"GridColor: 「1,000,000」 right window text"_s;
        QTest::newRow("the net amount") << 8 << 1 << u"ReadOnlyColor: 「1,000,000」 right window text"_s;
        QTest::newRow("a negative net amount") << 8 << 3 << u"ReadOnlyColor: 「-250,000」 right red"_s;
        QTest::newRow("the total") << 8 << 4 << u"ReadOnlyColor: 「2,250,000」 right window text"_s;
        QTest::newRow("the total column elsewhere") << 2 << 4 << u"ReadOnlyColor: no text"_s;
        QTest::newRow("a remark") << 9 << 1 << u"window: 「立会済」 left window text"_s;
        QTest::newRow("a remark beginning with ※") << 9 << 2 << u"window: 「※立会」 left red / 「精算」 left red"_s;
        QTest::newRow("the total column's remark") << 9 << 4 << u"window: no text"_s;
    }
    void historyCellsAsDrawn()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, look);
        env->settings.TitleFontColor = 0x400080;  // told apart from the window's white
        const QString first = env->progressInvoice(QDate(2024, 4, 30), 1000000);
        const QString second = env->progressInvoice(QDate(2024, 5, 31), 2000000, 1500000.0);
        for (const auto& [id, remark] : {std::pair{first, u"立会済"_s}, {second, u"※立会\n精算"_s}})
            env->exec(u"UPDATE T_S_MIDASHI SET BIKOU2 = :B WHERE SEIKYU_ID = :S"_s, {{u"B"_s, remark}, {u"S"_s, id}});
        const QString s = env->progressInvoice(QDate(2024, 6, 30), 3000000, -250000.0);
        TF_seikyu_sub1* d = openInvoice(s);
        QString seen;
        whenModal<TF_seikyu_rireki>([&](TF_seikyu_rireki* h) {
            seen = probe::ScreenProbe::cellLook(h->SG_DAITYO, row, column);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::mouseClick(d->findChild<QToolBar*>(u"ToolBar1"_s)->widgetForAction(d->A_S_RIREKI), Qt::LeftButton);
        QTRY_VERIFY(!seen.isEmpty());
        QCOMPARE(seen, look);
    }

    void printSendsTheInvoice()
    {
        TF_seikyu_sub1* d = openInvoice(workedExample());
        QTest::keyClick(d, Qt::Key_F9);
        QCOMPARE(host->requests.size(), 1);
        QCOMPARE(host->requests[0].REPORT_NAME, u"請求書"_s);
        QCOMPARE(host->requests[0].COMMAND, u"A_SEIKYUSYO_DEKIDAKA"_s);
        QVERIFY(host->requests[0].grids.contains(u"CDS_S_MIDASHI"_s));
    }

    // Issue 95: the sample's invoice opened and printed, nothing else: closing asked 「中止してよろしい
    // ですか？」 as the general invoice does not. The own-company memo's CR LF lines came back from its box
    // joined by LF and counted as an edit.
    void closingAfterPrintAsksNothing()
    {
        dialog.reset();
        env.reset();
        projecttest::ProjectEnv sample;
        QVERIFY_DB(QVERIFY(sample.start(TestDb::Kind::Sample)));
        TDM_db_uriage uriage(&sample.dm->SQLC_DB);
        DM_db_uriage = &uriage;
        const auto restore = qScopeGuard([] { DM_db_uriage = nullptr; });
        sample.lookup->refreshLookup(u"CDS_T_KAISYA"_s);
        TF_seikyu_sub1 d;
        d.KEY_ID = u"0000000302"_s;
        d.P_KUBUN->setChange();
        showActive(&d);
        QVERIFY(d.dataSet().fieldByName(u"JISYA_DATA"_s).asString().contains(u"\r\n"_s));
        Msg::Recorder boxes;
        gesture::press(Qt::Key_F9);
        QCOMPARE(host->requests.size(), 1);
        gesture::press(Qt::Key_F12);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
        QTRY_VERIFY(!d.isVisible());
    }

    // A new invoice from the project form's presets shows the contract amount, asks before a cancel
    // even untouched and gives its reserved number back.
    void newInvoiceCancelled()
    {
        const QString reserved = DM_db_uriage->INSERT_T_S_MIDASHI();
        SalesSlips::Request r{.form = SalesSlips::Form::Seikyu1, .KEY_ID = reserved, .CUST_ID = id(502),
                              .KOJI_ID = env->roundProject, .K_ID = env->contract, .isNew = true};
        QString amount, kubun;
        Msg::Recorder boxes;
        boxes.answer(QMessageBox::Yes);
        whenModal<TF_seikyu_sub1>([&](TF_seikyu_sub1* d) {
            amount = d->DBE_TORIKIME_KIN->text();
            kubun = d->dataSet().fieldByName(u"S_KUBUN"_s).asString();
            QTest::keyClick(d, Qt::Key_F12);
        });
        QVERIFY(!TF_seikyu_sub1::open(nullptr, r));
        QCOMPARE(amount, u"10,000,000"_s);
        QCOMPARE(kubun, u"出来高"_s);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().startsWith(u"中止してよろしいですか？"_s));
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_S_MIDASHI WHERE SEIKYU_ID = :S"_s, {{u"S"_s, reserved}}).toInt(), 0);
    }

    // The sample's third progress invoice: its booked amount is its printed one less what the second
    // still carries; the history shows the three.
    void sampleProgressInvoice()
    {
        dialog.reset();
        env.reset();
        projecttest::ProjectEnv sample;
        QVERIFY_DB(QVERIFY(sample.start(TestDb::Kind::Sample)));
        TDM_db_uriage uriage(&sample.dm->SQLC_DB);
        DM_db_uriage = &uriage;
        const auto restore = qScopeGuard([] { DM_db_uriage = nullptr; });
        sample.settings.CalcNetSeikyuFlg = true;
        uriage.calcNetSeikyu = [] { return true; };
        sample.lookup->refreshLookup(u"CDS_T_KAISYA"_s);
        {
            TF_seikyu_sub1 d;
            d.KEY_ID = u"0000000302"_s;
            d.P_KUBUN->setChange();
            showActive(&d);
            QCOMPARE(d.DBE_K_NAME->text(), u"本体工事"_s);
            QStringList seen;
            answerNet(Answer::No, &seen);
            QTest::keyClick(&d, Qt::Key_F7);
            QTRY_COMPARE(seen.size(), 5);
            QCOMPARE(seen, (QStringList{u"2,700,000"_s, u"2,000,000"_s, u"700,000"_s, u"3,400,000"_s, u"2,700,000"_s}));
            screenshot(&d, u"i57-progress-invoice.png"_s);
            QStringList titles;
            whenModal<TF_seikyu_rireki>([&](TF_seikyu_rireki* h) {
                for (int c = 0; c < h->SG_DAITYO->columnCount(); ++c)
                    titles << (h->SG_DAITYO->item(0, c) ? h->SG_DAITYO->item(0, c)->text() : QString());
                screenshot(h, u"i57-history.png"_s);
                QTest::keyClick(h, Qt::Key_Escape);
            });
            QTest::mouseClick(d.findChild<QToolBar*>(u"ToolBar1"_s)->widgetForAction(d.A_S_RIREKI), Qt::LeftButton);
            QTRY_COMPARE(titles.size(), 5);
            d.EDIT_FLG = false;
        }
        auto* w = new TF_seikyu;
        whenModal<TF_seikyu_sql>([](TF_seikyu_sql* q) {
            QTest::mouseClick(q->rowCheck(TF_seikyu_sql::Date), Qt::LeftButton);
            gesture::retype(q->rowFrom(TF_seikyu_sql::Date), u"2015/01/01"_s);
            QTest::keyClick(q, Qt::Key_F8);
        });
        w->resize(1200, 600);
        showActive(w);
        QTRY_VERIFY(w->list().isActive());
        QVERIFY(w->list().locate(u"SEIKYU_ID"_s, {u"0000000302"_s}));
        screenshot(w, u"i57-list.png"_s);
        delete w;
    }

    // 出来高累計 typed beyond what an amount holds is refused naming the field, and the invoice stays
    // open with the typed text (issue 94: the overflow left the field and Qt ended the program).
    void sampleProgressAmountBeyondTheRange()
    {
        dialog.reset();
        env.reset();
        projecttest::ProjectEnv sample;
        QVERIFY_DB(QVERIFY(sample.start(TestDb::Kind::Sample)));
        TDM_db_uriage uriage(&sample.dm->SQLC_DB);
        DM_db_uriage = &uriage;
        const auto restore = qScopeGuard([] { DM_db_uriage = nullptr; });
        sample.lookup->refreshLookup(u"CDS_T_KAISYA"_s);
        Msg::Recorder boxes;
        TF_seikyu_sub1 d;
        d.KEY_ID = u"0000000302"_s;
        d.P_KUBUN->setChange();
        showActive(&d);
        const QString held = d.DBE_DEKIDAKA->text();
        gesture::click(d.DBE_DEKIDAKA);
        gesture::press(Qt::Key_End);
        gesture::type(u"000000000"_s);
        const QString typed = d.DBE_DEKIDAKA->text();
        QVERIFY(typed.size() > held.size());
        gesture::press(Qt::Key_Return);
        gesture::settle(20);
        QVERIFY(d.isVisible());
        QCOMPARE(boxes.texts(), QStringList{u"「出来高累計」の値が範囲を超えています。"_s});
        QCOMPARE(QApplication::focusWidget(), d.DBE_DEKIDAKA);
        QCOMPARE(d.DBE_DEKIDAKA->text(), typed);
        d.EDIT_FLG = false;
    }

    // --- the list

    void listConditionsByKeys()
    {
        for (int i = 0; i < 12; ++i)
            env->progressInvoice(QDate(2024, 6, 1 + i), 100000.0 * (i + 1));
        auto* w = new TF_seikyu;
        showActive(w);
        // The conditions open by themselves; number 12 is typed.
        whenModal<TF_seikyu_sql>([](TF_seikyu_sql* q) {
            QTest::mouseClick(q->rowCheck(TF_seikyu_sql::No), Qt::LeftButton);
            gesture::retype(q->rowCode(TF_seikyu_sql::No), u"12"_s);
            QTest::keyClick(q, Qt::Key_F8);
        });
        QTRY_VERIFY(w->list().isActive());
        QCOMPARE(w->list().recordCount(), 1);
        QCOMPARE(w->list().fieldByName(u"SEIKYU_ID"_s).asString(), u"0000000012"_s);
        QCOMPARE(w->list().fieldByName(u"SEIKYU_ID"_s).text(), u"12"_s);
        QVERIFY(w->A_PRINT->isEnabled());

        // Bounds the wrong way round are swapped; a start that is no date is refused.
        Msg::Recorder boxes;
        whenModal<TF_seikyu_sql>([](TF_seikyu_sql* q) {
            QTest::mouseClick(q->rowCheck(TF_seikyu_sql::No), Qt::LeftButton);
            QTest::mouseClick(q->findChild<QCheckBox*>(u"CheckBox6"_s), Qt::LeftButton);
            gesture::retype(q->findChild<QLineEdit*>(u"E_S_KIN"_s), u"500000"_s);
            gesture::retype(q->findChild<QLineEdit*>(u"E_E_KIN"_s), u"100000"_s);
            QTest::keyClick(q, Qt::Key_F8);
        });
        mastertest::press(w, Qt::Key_F5);
        QTRY_COMPARE(w->list().recordCount(), 5);
        QCOMPARE(w->F_seikyu_sql->findChild<QLineEdit*>(u"E_S_KIN"_s)->text(), u"100,000"_s);
        QCOMPARE(w->F_seikyu_sql->findChild<QLineEdit*>(u"E_E_KIN"_s)->text(), u"500,000"_s);

        // A bound takes ten digits as typed and shows all of them with their separators.
        QString refused;
        QString tenDigits;
        whenModal<TF_seikyu_sql>([&](TF_seikyu_sql* q) {
            auto* upper = q->findChild<QLineEdit*>(u"E_E_KIN"_s);
            gesture::retype(upper, u"12345678901"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tenDigits = upper->text();
            QTest::mouseClick(q->rowCheck(TF_seikyu_sql::Date), Qt::LeftButton);
            gesture::retype(q->rowFrom(TF_seikyu_sql::Date), u"2024/13/45"_s);
            QTest::keyClick(q, Qt::Key_F8);
            refused = boxes.texts().join(u'|');
            QVERIFY(q->isVisible());
            // Cancelled after a change: printing is off until the next run.
            QTest::keyClick(q, Qt::Key_Escape);
        });
        mastertest::press(w, Qt::Key_F5);
        QTRY_VERIFY(!refused.isEmpty());
        QCOMPARE(refused, u"日付として認識できません。"_s);
        QCOMPARE(tenDigits, u"1,234,567,890"_s);
        QTRY_VERIFY(!w->A_PRINT->isEnabled());
    }

    // The amount bounds take ten digits and nothing else, so what a bound shows on leaving is what the
    // list is narrowed by (they took fourteen characters and commas: 「12,34567890123」 was cut to
    // 「1,234,567,890,」 on leaving, and the bound became a thousandth of what was typed).
    void listAmountBoundsTakeTenDigits()
    {
        for (const double amount : {1234567889.0, 1234567890.0, 9999999999.0, 10000000000.0})
            env->progressInvoice(QDate(2024, 6, 1), amount);
        auto* w = new TF_seikyu;
        QStringList typed, shown;
        whenModal<TF_seikyu_sql>([&](TF_seikyu_sql* q) {
            QTest::mouseClick(q->findChild<QCheckBox*>(u"CheckBox6"_s), Qt::LeftButton);
            auto* from = q->findChild<QLineEdit*>(u"E_S_KIN"_s);
            auto* to = q->findChild<QLineEdit*>(u"E_E_KIN"_s);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(from));
            gesture::type(u"12,34567890123"_s);
            typed << from->text();
            gesture::press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(to));
            gesture::type(u"99999999999"_s);
            typed << to->text();
            gesture::press(Qt::Key_Tab);
            shown << from->text() << to->text();
            gesture::press(Qt::Key_F8);
        });
        showActive(w);
        QTRY_VERIFY(w->list().isActive());
        QCOMPARE(typed, (QStringList{u"1234567890"_s, u"9999999999"_s}));
        QCOMPARE(shown, (QStringList{u"1,234,567,890"_s, u"9,999,999,999"_s}));
        QStringList listed;
        for (w->list().first(); !w->list().eof(); w->list().next())
            listed << w->list().fieldByName(u"S_GOKEI"_s).displayText();
        listed.sort();
        QCOMPARE(listed, (QStringList{u"1,234,567,890"_s, u"9,999,999,999"_s}));
        delete w;
    }

    // Regression: 合計 clicked (▼ on its title), then F2 on an invoice and F11 in it: the list was read
    // anew in the order of its numbers, yet 合計 kept its arrow. The arrow shows the order the rows
    // are in.
    void sortArrowShowsTheOrderAfterASave()
    {
        for (const double amount : {300000.0, 500000.0, 100000.0, 400000.0, 200000.0})
            env->progressInvoice(QDate(2024, 6, 1), amount);
        SalesSlips::entry(SalesSlips::Form::Seikyu1).install(
            [](QWidget* parent, SalesSlips::Request& r) { return TF_seikyu_sub1::open(parent, r); });
        auto* w = new TF_seikyu;
        w->resize(1200, 600);
        showActive(w);
        whenModal<TF_seikyu_sql>([](TF_seikyu_sql* q) { QTest::keyClick(q, Qt::Key_F8); });
        QTRY_VERIFY(w->list().isActive() && w->list().recordCount() == 5);
        TMultiTitleRxDBGrid* g = w->RxDBGrid1;
        const int column = g->logicalColumn(g->columnOfField(u"S_GOKEI"_s));
        const auto amounts = [&] {
            QList<double> shown;
            for (int r = 0; r < g->model()->rowCount(); ++r)
                shown << w->list().cellValue(r, w->list().fieldByName(u"S_GOKEI"_s).index()).toDouble();
            return shown;
        };
        // The arrow on 合計 holds exactly while the rows are in its order, largest first.
        const auto arrowTellsTheOrder = [&] {
            QList<double> sorted = amounts();
            std::sort(sorted.begin(), sorted.end(), std::greater<>());
            const bool marked = g->sortMarkField() == u"S_GOKEI" && g->sortMarkOrder() == Qt::DescendingOrder;
            return marked == (amounts() == sorted) && (marked || g->sortMarkField().isEmpty());
        };
        g->scrollTo(g->model()->index(0, column));
        QHeaderView* h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
        gesture::settle();
        QCOMPARE(g->sortMarkField(), u"S_GOKEI"_s);
        QCOMPARE(amounts(), (QList<double>{500000, 400000, 300000, 200000, 100000}));
        QVERIFY(arrowTellsTheOrder());

        // F2 on the first row, F11 in the invoice (its net amount taken: はい).
        bool registered = false;
        whenModal<TF_seikyu_sub1>([&registered](TF_seikyu_sub1* d) {
            answerNet(Answer::Yes);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
            registered = !d->isVisible() && d->COMMIT_FLG;
        });
        mastertest::press(g, Qt::Key_F2);
        QTRY_VERIFY(registered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        gesture::settle();
        QCOMPARE(amounts().size(), 5);
        QVERIFY2(arrowTellsTheOrder(), qPrintable(u"arrow on \"%1\", rows %2"_s.arg(g->sortMarkField()).arg(
                                           QString::number(amounts().value(0)) + u", "_s + QString::number(amounts().value(1)))));
        delete w;
    }

    // New after edited, unrun conditions takes no defaults; the new invoice is then current. An invoice
    // entered on the simple slip opens as a progress invoice while the detailed forms are in use, on the
    // slip without them; deleting the last row leaves only 新規.
    void listNewEditDelete()
    {
        const QString slip = fixture::addInvoice(env->dm->SQLC_DB, {.custId = id(502), .date = QDate(2024, 6, 1), .syokei = 1000});
        QList<SalesSlips::Request> opened;
        auto fake = [&](SalesSlips::Form f) {
            SalesSlips::entry(f).install([&opened, this](QWidget*, SalesSlips::Request& r) {
                opened << r;
                if (r.isNew)
                    env->exec(u"UPDATE T_S_MIDASHI SET SEIKYU_DATE = '2024-06-02', CUST_ID = :C WHERE SEIKYU_ID = :S"_s,
                              {{u"C"_s, id(502)}, {u"S"_s, r.KEY_ID}});
                return r.isNew;
            });
        };
        fake(SalesSlips::Form::Seikyu);
        fake(SalesSlips::Form::Seikyu1);
        for (auto f : {SalesSlips::Form::Seikyu, SalesSlips::Form::Seikyu1, SalesSlips::Form::Seikyu2})
            SalesSlips::formOpen(f).install([] { return false; });
        SalesSlips::formatSelect().install([](QWidget*) { return true; });
        SalesSlips::reserve().install([](bool) { return DM_db_uriage->INSERT_T_S_MIDASHI(); });
        SalesSlips::remove().install(
            [](bool, const QString& id, const QVariantMap& seen) { return DM_db_uriage->SEIKYU_DELETE(id, seen); });

        auto* w = new TF_seikyu;
        showActive(w);
        whenModal<TF_seikyu_sql>([](TF_seikyu_sql* q) { QTest::keyClick(q, Qt::Key_F8); });
        QTRY_VERIFY(w->list().isActive());
        QCOMPARE(w->list().recordCount(), 1);

        // Edited but not run: 新規 takes no customer.
        bool cancelled = false;
        whenModal<TF_seikyu_sql>([&cancelled](TF_seikyu_sql* q) {
            QTest::mouseClick(q->rowCheck(TF_seikyu_sql::Customer), Qt::LeftButton);
            gesture::retype(q->rowCode(TF_seikyu_sql::Customer), u"C2"_s);
            QTest::keyClick(q, Qt::Key_Escape);
            cancelled = true;
        });
        mastertest::press(w, Qt::Key_F5);
        QTRY_VERIFY(cancelled);
        QTRY_VERIFY(w->F_seikyu_sql->isHidden());
        whenModal<TF_seikyu_insert2>([](TF_seikyu_insert2* c) { QTest::mouseClick(c->BB_SEIKYU2, Qt::LeftButton); });
        w->RxDBGrid1->setFocus();
        mastertest::press(w, Qt::Key_F1);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened[0].form, SalesSlips::Form::Seikyu1);
        QVERIFY(opened[0].CUST_ID.isEmpty());
        const QString created = opened[0].KEY_ID;
        QTRY_COMPARE(w->list().recordCount(), 2);
        QCOMPARE(w->list().fieldByName(u"SEIKYU_ID"_s).asString(), created);

        // The slip's invoice: a progress invoice with the detailed forms, the slip without them.
        QVERIFY(w->list().locate(u"SEIKYU_ID"_s, {slip}));
        mastertest::press(w, Qt::Key_F2);
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(opened[1].form, SalesSlips::Form::Seikyu1);
        QCOMPARE(opened[1].KEY_ID, slip);
        env->settings.UseSeikyusyo = false;
        mastertest::press(w, Qt::Key_F2);
        QTRY_COMPARE(opened.size(), 3);
        QCOMPARE(opened[2].form, SalesSlips::Form::Seikyu);
        QCOMPARE(opened[2].KEY_ID, slip);
        env->settings.UseSeikyusyo = true;

        // Delete both: after the last one only 新規 is left.
        Msg::Recorder boxes;
        for (int i = 0; i < 2; ++i) {
            boxes.answer(QMessageBox::Yes);
            mastertest::press(w, Qt::Key_F3);
        }
        QCOMPARE(boxes.texts(), (QStringList{u"この請求書を削除してよろしいですか？"_s, u"この請求書を削除してよろしいですか？"_s}));
        QCOMPARE(w->list().recordCount(), 0);
        QVERIFY(w->A_INSERT->isEnabled());
        QVERIFY(!w->A_LOAD->isEnabled());
        QVERIFY(!w->A_DELETE->isEnabled());
        QVERIFY(!w->A_KOJI_LOAD->isEnabled());
        QVERIFY(!w->A_SERCH->isEnabled());
    }

    // The first invoice of an empty database: the input-method dialog, cancelled, creates nothing.
    void firstInvoiceCancelled()
    {
        int asked = 0;
        SalesSlips::formatSelect().install([&asked](QWidget*) {
            ++asked;
            return false;
        });
        int reserved = 0;
        SalesSlips::reserve().install([&reserved](bool) {
            ++reserved;
            return DM_db_uriage->INSERT_T_S_MIDASHI();
        });
        auto* w = new TF_seikyu;
        showActive(w);
        whenModal<TF_seikyu_sql>([](TF_seikyu_sql* q) { QTest::keyClick(q, Qt::Key_F8); });
        QTRY_VERIFY(w->list().isActive());
        mastertest::press(w, Qt::Key_F1);
        QCOMPARE(asked, 1);
        QCOMPARE(reserved, 0);
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_S_MIDASHI"_s).toInt(), 0);
    }

    // 工事 stands with the slip commands in the window's menu, opened by its Alt letter.
    void listMenus()
    {
        env->progressInvoice(QDate(2024, 6, 1), 100000);
        auto* w = new TF_seikyu;
        showActive(w);
        whenModal<TF_seikyu_sql>([](TF_seikyu_sql* q) { QTest::keyClick(q, Qt::Key_F8); });
        QTRY_VERIFY(w->list().isActive());
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->RxDBGrid1->setFocus();
        gesture::press(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(gesture::menuItems().mid(0, 4), (QStringList{u"新規"_s, u"編集"_s, u"削除"_s, u"工事(&K)"_s}));
        gesture::press(Qt::Key_Escape);
    }

    void listPrint()
    {
        env->progressInvoice(QDate(2024, 6, 1), 100000);
        auto* w = new TF_seikyu;
        showActive(w);
        whenModal<TF_seikyu_sql>([](TF_seikyu_sql* q) { QTest::keyClick(q, Qt::Key_F8); });
        QTRY_VERIFY(w->list().isActive());
        mastertest::press(w, Qt::Key_F9);
        QCOMPARE(host->requests.size(), 1);
        QCOMPARE(host->requests[0].REPORT_NAME, u"請求一覧表"_s);
        QCOMPARE(host->requests[0].rows.size(), 1);
        QCOMPARE(host->requests[0].PARAM_1, u"100,000"_s);
    }
};

VELNA_TEST_MAIN(tst_ProgressScreens)
#include "tst_progressscreens.moc"
