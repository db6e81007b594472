// The stock-issue search as a user drives it, offscreen over a real database: the dialog's defaults
// and refusals, the listed issues with their sum, opening an issue slip (with the stock right, and not
// for an issue whose receipt is gone) and the refresh after a save.
#include "PurchaseModules.h"

#include <ModalDialogs.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <platform/Settings.h>
#include <purchases/Fsyukko_serch.h>
#include <purchases/Fdenpyo_serch_sql.h>
#include <purchases/Fsyukko_serch_sql.h>
#include <sql/Query.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace SlipSearch::Issue;

class tst_IssueSearch : public QObject {
    Q_OBJECT

    PurchaseModules m;
    QTemporaryDir dir;
    ProgramSettings settings;
    // Built from settings, so it has to be declared after it: members are initialised in
    // declaration order.
    ShellServices shell{settings};
    RecordingPrintHost printer;
    QList<ScreenContext::SlipOpenRequest> opened;
    // Left empty, the opener reports false; a test sets it to act as the slip screen and return
    // true for a saved slip.
    std::function<bool(const ScreenContext::SlipOpenRequest&)> onOpen;
    // Becomes null by itself if the window is destroyed elsewhere, so cleanup() cannot delete it
    // twice. It tracks one window, the latest from open().
    QPointer<QWidget> window;
    QString receipt, withReceipt, orphan;

    sql::Connection& db() { return m.dm->SQLC_DB; }
    // Adds one slip line and returns its id. Year and month are derived from the day so they
    // cannot disagree with NOHIN_DATE, and these inserts replace the same keys in more; KOJI_ID is
    // filled in only when the caller gave none.
    QString line(const QString& group, const QDate& day, const QString& kind, QVariantMap more = {})
    {
        more.insert(u"DENPYO_GROUP_ID"_s, group);
        more.insert(u"NOHIN_DATE"_s, day.startOfDay());
        more.insert(u"DENPYO_Y"_s, day.year());
        more.insert(u"DENPYO_M"_s, day.month());
        more.insert(u"NIPPO_FLG"_s, kind);
        if (!more.contains(u"KOJI_ID"_s))
            more.insert(u"KOJI_ID"_s, m.world.project);
        return fixture::addLine(db(), more);
    }
    TF_syukko_serch* open()
    {
        auto* w = new TF_syukko_serch;
        window = w;
        w->resize(1100, 600);
        w->show();
        return w;
    }
    // The handler is registered before the trigger because the dialog runs modally inside
    // trigger(): afterwards it would be too late to answer it. F8 follows set, so the conditions
    // are complete when the search is confirmed.
    void run(TF_syukko_serch* w, std::function<void(TF_syukko_serch_sql*)> set)
    {
        testutil::whenModal<TF_syukko_serch_sql>([set](TF_syukko_serch_sql* d) {
            set(d);
            QTest::keyClick(d, Qt::Key_F8);
        });
        w->A_EXECSQL->trigger();
    }
    // Static, so that lambdas without a capture can call it. The values are read after the row is
    // ticked, and just the two dates are replaced before they are written back.
    static void april(TF_syukko_serch_sql* d)
    {
        d->rowCheck(Date)->setChecked(true);
        ConditionValues v = d->values();
        v.fields.insert(u"S_DATE"_s, QDate(2024, 4, 1));
        v.fields.insert(u"E_DATE"_s, QDate(2024, 4, 30));
        d->setValues(v);
    }

private slots:
    void initTestCase()
    {
        // The redirection has to come before init() first opens the settings and clears them, as
        // setPath does not affect QSettings objects that already exist.
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    void init()
    {
        Settings::open()->clear();
        settings.GRIDPass = dir.filePath(u"grids"_s);
        ScreenContext::setSettings(&settings);
        ScreenContext::setShell(&shell);
        PrintHostOpener::install(&printer);
        // The rows below are written through this module's connection, so nothing may be added
        // before it is up.
        QVERIFY(m.setUp());
        opened.clear();
        onOpen = {};
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::StockIssue, [this](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            opened << r;
            return onOpen ? onOpen(r) : false;
        });
        // SYUKKO_DENPYO_GROUP_ID ties this receipt to issue group 15. No receipt points to group
        // 16, which makes that one the orphan. All five lines fall in April 2024, so the date
        // condition alone would not keep the receipt or the kind 1 line out of the list.
        receipt = line(u"0000000090"_s, QDate(2024, 4, 1), u"0"_s,
                       {{u"KOJI_ID"_s, u"0000000002"_s}, {u"SYUKKO_DENPYO_GROUP_ID"_s, u"0000000015"_s}});
        withReceipt = line(u"0000000015"_s, QDate(2024, 4, 10), u"2"_s, {{u"KINGAKU"_s, 1000.4}, {u"SU"_s, 2.5}});
        line(u"0000000015"_s, QDate(2024, 4, 10), u"2"_s, {{u"KINGAKU"_s, 500.3}});
        orphan = line(u"0000000016"_s, QDate(2024, 4, 12), u"2"_s, {{u"KOJI_ID"_s, u"0000000002"_s}, {u"KINGAKU"_s, 99.0}});
        line(u"0000000020"_s, QDate(2024, 4, 10), u"1"_s, {{u"KINGAKU"_s, 7777.0}});
    }
    void cleanup()
    {
        // The window goes before the context is reset and the database is torn down, since it
        // works on both.
        if (window) {
            window->close();
            delete window;
        }
        Rights::setCommandLookup({});
        ScreenContext::reset();
        PrintHostOpener::install(nullptr);
        m.tearDown();
    }

    // The condition fields take no more than the columns they search hold (CP932 bytes): what is
    // typed beyond is refused as typed.
    void fieldsTakeWhatTheColumnHolds_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("出庫 単位 25 letters") << u"issue"_s << QString(25, u'x') << QString(20, u'x');
        QTest::newRow("出庫 単位 11 × 単") << u"issue"_s << QString(11, u'単') << QString(10, u'単');
        // One byte for the letter and two for each kanji: nine kanji make 19 bytes, and a tenth
        // would need 21 where 20 fit, so it is dropped whole.
        QTest::newRow("出庫 単位 mixed") << u"issue"_s << u"k"_s + QString(10, u'単') << u"k"_s + QString(9, u'単');
        QTest::newRow("仕入 単位 25 letters") << u"purchase unit"_s << QString(25, u'x') << QString(20, u'x');
        QTest::newRow("仕入 単位 11 × 単") << u"purchase unit"_s << QString(11, u'単') << QString(10, u'単');
        // 40 characters of two bytes fill 80 bytes.
        QTest::newRow("仕入 備考 40 × 備") << u"purchase remark"_s << QString(45, u'備') << QString(40, u'備');
    }
    void fieldsTakeWhatTheColumnHolds()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        std::unique_ptr<ConditionDialog> d;
        int row = 0;
        // Unqualified Unit is the issue dialog's row; the purchase dialog's rows need the
        // SlipSearch prefix.
        if (dialog == u"issue"_s) {
            d = std::make_unique<TF_syukko_serch_sql>();
            row = Unit;
        } else {
            d = std::make_unique<TF_denpyo_serch_sql>();
            row = dialog == u"purchase unit"_s ? int(SlipSearch::Unit) : int(SlipSearch::Remark);
        }
        d->show();
        d->rowCheck(row)->setChecked(true);
        d->rowCode(row)->setFocus();
        // Character by character, as the input method hands them over.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, d->rowCode(row), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(d->rowCode(row)->text(), kept);
    }

    void dialogDefaultsAndRefusals()
    {
        {
            // On the sample database the dates open on March 2015.
            ScreenContext::setSampleData([] { return true; });
            TF_syukko_serch_sql d;
            QCOMPARE(d.values().fields.value(u"S_DATE"_s).toDate(), QDate(2015, 3, 1));
            QCOMPARE(d.values().fields.value(u"E_DATE"_s).toDate(), QDate(2015, 3, 31));
            ScreenContext::setSampleData({});
        }
        auto* w = open();
        Msg::Recorder rec;
        testutil::whenModal<TF_syukko_serch_sql>([](TF_syukko_serch_sql* d) {
            // Brings the first of the two messages checked below; the dialog stays open for the
            // next steps.
            QTest::keyClick(d, Qt::Key_F8);  // nothing ticked
            d->rowCheck(Quantity)->setChecked(true);
            QTest::keyClicks(d->rowCode(Quantity), u"1/2"_s);
            QCOMPARE(d->rowCode(Quantity)->text(), u"1/2"_s);  // full stop and slash can be typed
            QTest::keyClick(d, Qt::Key_F8);
            QVERIFY(d->isVisible());
            // The stock project's code names it here: issues to stock are searched.
            d->rowCheck(Quantity)->setChecked(false);
            d->rowCheck(Project)->setChecked(true);
            QTest::keyClicks(d->rowCode(Project), u"-2"_s);
            QCOMPARE(d->rowName(Project)->text(), u"在庫"_s);
            QCOMPARE(d->resolvedId(Project), u"0000000002"_s);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->A_EXECSQL->trigger();
        QCOMPARE(rec.texts(), (QStringList{u"絞り込む条件を最低１つは指定してください。"_s, u"数量が不正です。"_s}));
        // Both attempts were refused and the dialog was then left with Escape, so no query was
        // opened.
        QVERIFY(!w->list().isActive());
    }

    void listsIssuesWithTheirSum()
    {
        auto* w = open();
        run(w, [](TF_syukko_serch_sql* d) { april(d); });
        // Two lines of group 15 and the orphan of group 16.
        QCOMPARE(w->list().recordCount(), 3);  // not the daily-report line
        QCOMPARE(w->list().fieldByName(u"DENPYO_ID"_s).asString(), withReceipt);
        QCOMPARE(w->list().fieldByName(u"DENPYO_GROUP_ID"_s).displayText(), u"15"_s);
        QCOMPARE(w->list().fieldByName(u"SHIIRE_DENPYO_ID"_s).asString(), receipt);
        // 1000.4 + 500.3 + 99.0 = 1599.7, rounded once at the end; rounding each line first would
        // give 1,599.
        QCOMPARE(w->totalBox(u"SUM_KINGAKU"_s)->text(), u"1,600"_s);
        QVERIFY(w->A_LOAD->isEnabled());
        w->A_PRINT->trigger();
        // The printer is not emptied between tests, hence the last request.
        QCOMPARE(printer.requests.last().REPORT_NAME, u"出庫検索"_s);
        // A slip number pasted past the key filter is refused and nothing is searched.
        Msg::Recorder rec;
        run(w, [](TF_syukko_serch_sql* d) {
            d->rowCheck(No)->setChecked(true);
            d->rowCode(No)->setText(u"1x"_s);
        });
        QCOMPARE(rec.texts(), QStringList{u"出庫伝票Noが不正です。"_s});
        // The first search had left the list open, so the refused one also drops the earlier
        // result.
        QVERIFY(!w->list().isActive());
    }

    void opensTheIssueSlipOfTheReceipt()
    {
        // The lookup holds a reference to this local action, so it must not outlive the test;
        // cleanup() also clears it when a failed check returns early.
        QAction denied;
        denied.setEnabled(false);
        Rights::setCommandLookup([&denied](const QString& name) { return name == u"A_ZAIKO_ICHIRAN"_s ? &denied : nullptr; });
        auto* w = open();
        run(w, [](TF_syukko_serch_sql* d) { april(d); });
        Msg::Recorder rec;
        w->A_LOAD->trigger();
        QCOMPARE(rec.texts(), QStringList{u"実行する権限がありません。"_s});
        QVERIFY(opened.isEmpty());
        // With the lookup gone the same action goes through, which shows that the right alone had
        // stopped it.
        Rights::setCommandLookup({});
        // The slip saved: the list is read again and stays on the line.
        onOpen = [this](const ScreenContext::SlipOpenRequest& r) {
            // Changes the row in the database alone, so the new total can appear only if the list
            // is read again.
            sql::Query(db(), u"UPDATE T_DENPYO SET KINGAKU = 2000 WHERE DENPYO_ID = '%1'"_s.arg(r.focusDenpyoId)).exec();
            return true;
        };
        w->A_LOAD->trigger();
        QCOMPARE(opened.size(), 1);
        // The request carries the receipt's id, the value the list shows as SHIIRE_DENPYO_ID,
        // while the focus is on the issue line.
        QCOMPARE(opened.first().groupId, receipt);
        QCOMPARE(opened.first().focusDenpyoId, withReceipt);
        QCOMPARE(w->list().fieldByName(u"DENPYO_ID"_s).asString(), withReceipt);
        // 2000 + 500.3 + 99.0 = 2599.3.
        QCOMPARE(w->totalBox(u"SUM_KINGAKU"_s)->text(), u"2,599"_s);
        // The issue whose receipt is gone opens nothing and says so.
        QVERIFY(w->list().locate(u"DENPYO_ID"_s, {orphan}));
        // Drops the refusal recorded earlier, so the next comparison sees just the new message.
        rec.clear();
        w->A_LOAD->trigger();
        QCOMPARE(rec.texts(), QStringList{TF_syukko_serch::noReceipt()});
        QCOMPARE(opened.size(), 1);
    }
};

VELNA_TEST_MAIN(tst_IssueSearch)
#include "tst_issuesearch.moc"
