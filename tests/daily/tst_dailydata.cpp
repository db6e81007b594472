// Daily-report lines, their save, the report list and the labour-cost difference table on a real
// database.
#include "../purchases/PurchaseModules.h"

#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Drives the purchase module's daily-report datasets without any screen and checks what they
// accept, calculate and store. Each test starts in init, which sets up the database and adds two
// projects and a marked worker, and ends in cleanup. Tests that enter lines open a report for a
// period, post lines into the shared line dataset and then save them with NIPPO_COMMIT; results
// are read back by separate SQL, so a value that only sits in the dataset does not pass as stored.
// The list and labour-table tests write rows by SQL or fixture first and then open the dataset
// that shows them.
class tst_DailyData : public QObject {
    Q_OBJECT

    PurchaseModules m;
    // Both ids are assigned anew in init for each test row, so they hold nothing usable while a
    // _data method runs.
    QString startProject;  // KOKI_S 2024/04/15
    QString doneProject;   // 完成, KOKI_E 2024/06/10

    ClientDataSet* lines() const { return m.shiire->CDS_NIPPO; }

    // Runs one statement in a transaction of its own and commits it, so datasets refreshed or
    // opened afterwards see the change. Each map key is the parameter's name without the colon.
    void exec(const QString& sqlText, const QVariantMap& params = {})
    {
        sql::Query q(m.dm->SQLC_DB, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        auto tx = m.dm->SQLC_DB.startTransaction(0);
        q.exec(tx.get());
        tx->commit();
    }
    // Returns the first column of the first row. No row at all gives an invalid QVariant, which
    // toInt() turns into 0, so a test that must tell "no row" from zero should select COUNT(*).
    QVariant scalar(const QString& sqlText, const QVariantMap& params = {})
    {
        sql::Query q(m.dm->SQLC_DB, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // The value is copied out before the query is closed.
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    void openReport(const QDate& from, const QDate& to)
    {
        m.openNewSlip(lines(), m.world.worker, from, to);
    }
    // A line as the grid enters it: date, item, project, hours; the post runs the checks.
    void enterLine(const QDate& day, const QString& item, const QString& koji, const QString& su = u"8"_s)
    {
        ClientDataSet* ds = lines();
        ds->append();
        ds->fieldByName(u"NOHIN_DATE"_s).setValue(day);
        ds->fieldByName(u"SAIMOKU_CD"_s).setValue(item);
        ds->fieldByName(u"KOJI_ID"_s).setValue(koji);
        // The hours go in through type() as text, while the other cells are set as values.
        PurchaseModules::type(ds, u"SU"_s, su);
        // A refused line leaves here by exception: ValidationError for a refusal, AbortError when
        // a question is answered no. The dataset then stays out of Browse, which postingChecks
        // relies on.
        ds->post();
    }

private slots:
    void init()
    {
        QVERIFY(m.setUp());
        // postingChecks compares the whole list of questions, so one left from setting up would
        // fail it.
        m.questions.clear();
        QVERIFY_DB(startProject = fixture::addProject(m.dm->SQLC_DB, u"K3"_s, u"着工待ち"_s, QDate(2024, 4, 15), QDate(2024, 12, 31)));
        QVERIFY_DB(doneProject = fixture::addProject(m.dm->SQLC_DB, u"K4"_s, u"完成済み"_s, QDate(2024, 1, 5), QDate(2024, 6, 10), u"完成"_s));
        // Marks the world's worker as a daily-report worker. The kana starting with さ is what puts
        // W1 on the さ tab in listShowsWorkersWithoutReport.
        QVERIFY_DB(exec(u"UPDATE T_GYOSYA SET NIPPO_FLG = '●', GYOSYA_NAME_KANA = 'さぎょう' WHERE GYOSYA_ID = :G"_s, {{u"G"_s, m.world.worker}}));
        // The rows above were written by SQL, past the lookup datasets, which have to be read
        // again to know the new projects and the worker's mark.
        m.lookup->CDS_T_KOJI->refresh();
        m.lookup->CDS_T_GYOSYA->refresh();
    }
    void cleanup() { m.tearDown(); }

    // The days sit directly on each side of a limit. Where no question is expected, several rows
    // set answer to false, so that an unexpected question would abort the post and fail the row
    // instead of being waved through.
    void postingChecks_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("project");  // world, stock, start, done, noncost
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("refusal");  // the message ends so; empty: none
        QTest::addColumn<QString>("question"); // asked; empty: none
        QTest::addColumn<bool>("posted");
        const QDate feb21(2024, 2, 21), mar20(2024, 3, 20), apr1(2024, 4, 1), jul31(2024, 7, 31);
        // The purchase slip's refusal with the report's word for its day.
        const QString period = u"作業日が入力対象期間外です。訂正するか伝票を起票し直して下さい。\r\n\r\n入力対象期間：　2024/02/21 ～ 2024/03/20"_s;
        const QString before = u"この工事の着工年月より前の日報です。このまま登録しますか？"_s;
        const QString after = u"この工事の完成日より後の日報です。このまま登録しますか？"_s;
        QTest::newRow("inside period") << feb21 << mar20 << QDate(2024, 3, 5) << "world" << "R1" << true << "" << "" << true;
        // One day past the period's end on 2024/03/20. The answer is yes, yet the line is refused:
        // the period is a fixed limit and not a question.
        QTest::newRow("after period") << feb21 << mar20 << QDate(2024, 3, 21) << "world" << "R1" << true << period << "" << false;
        QTest::newRow("stock project") << feb21 << mar20 << QDate(2024, 3, 5) << "stock" << "R1" << true
                                       << "「在庫」は指定できません。" << "" << false;
        QTest::newRow("materials item") << feb21 << mar20 << QDate(2024, 3, 5) << "world" << "M1" << true
                                        << "「材料費」の摘要は指定できません。" << "" << false;
        // April 1 lies before the project's start on April 15 but in the same month, and nothing
        // is asked: the start is compared by month. The period runs to April 30, 29 days after the
        // 1st.
        QTest::newRow("start month") << QDate(2024, 3, 1) << apr1.addDays(29) << apr1 << "start" << "R1" << false << "" << "" << true;
        // One day earlier, March 31, falls in the month before the start and brings the question;
        // this row and the next differ only in the answer.
        QTest::newRow("before start, yes") << QDate(2024, 3, 1) << apr1.addDays(29) << QDate(2024, 3, 31) << "start" << "R1" << true
                                           << "" << before << true;
        QTest::newRow("before start, no") << QDate(2024, 3, 1) << apr1.addDays(29) << QDate(2024, 3, 31) << "start" << "R1" << false
                                          << "" << before << false;
        // June 30 is after the completion on June 10 but in the same month, so it passes without a
        // question; July 1 in the next row is the first day that asks.
        QTest::newRow("completion month") << QDate(2024, 6, 1) << jul31 << QDate(2024, 6, 30) << "done" << "R1" << false << "" << "" << true;
        QTest::newRow("after completion, no") << QDate(2024, 6, 1) << jul31 << QDate(2024, 7, 1) << "done" << "R1" << false
                                              << "" << after << false;
        // The same day that brings the question for the completed project goes through here
        // unasked, because the line is booked to the reserved project 0000000001.
        QTest::newRow("non-cost project asks nothing") << QDate(2024, 6, 1) << jul31 << QDate(2024, 7, 1) << "noncost" << "R1" << false
                                                       << "" << "" << true;
    }
    void postingChecks()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, day);
        QFETCH(QString, project);
        QFETCH(QString, item);
        QFETCH(bool, answer);
        QFETCH(QString, refusal);
        QFETCH(QString, question);
        QFETCH(bool, posted);
        // The rows carry words instead of ids because Qt Test runs the _data method before init,
        // when the projects of this run do not exist yet.
        const QString koji = project == u"world" ? m.world.project
                             : project == u"stock" ? u"0000000002"_s
                             : project == u"start" ? startProject
                             : project == u"done"  ? doneProject
                                                   : u"0000000001"_s;
        openReport(from, to);
        // Has to be set before the line is posted, since the question comes up during the post.
        m.answerYes = answer;
        QString message;
        bool aborted = false;
        try {
            enterLine(day, item, koji);
        } catch (const ValidationError& e) {
            message = e.message();
        } catch (const AbortError&) {
            aborted = true;
        }
        // Only the end of a refusal is compared, so the message may carry a lead-in before it. A
        // row without a refusal must give no message whatever.
        if (refusal.isEmpty())
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.endsWith(refusal), qPrintable(message));
        QCOMPARE(m.questions, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(lines()->state() == ClientDataSet::State::Browse, posted);
        // Only a question answered no aborts. A refusal arrives as a ValidationError, so aborted
        // stays false for it although the line is not posted.
        QCOMPARE(aborted, !question.isEmpty() && !posted);
        if (posted) {
            QCOMPARE(lines()->fieldByName(u"NIPPO_FLG"_s).asString(), u"1"_s);
            QCOMPARE(lines()->fieldByName(u"DENPYO_GROUP_ID"_s).asString(), m.shiire->DENPYO_GROUP_ID());
            // The posted line gets the last day of its work month, not the end of the report's
            // period: 2024/03/05 gives 2024/03/31 although that period ends on 03/20.
            QCOMPARE(lines()->fieldByName(u"SYUKEI_DATE"_s).asDate(), QDate(day.year(), day.month(), day.daysInMonth()));
        }
    }

    // While CALC_STOP is set, a post skips the refusals and keeps the SYUKEI_DATE it was given,
    // but the line still receives its own ten-character id, the report's group id and the
    // daily-report flag.
    void calcStopStampsWithoutChecks()
    {
        openReport(QDate(2024, 2, 21), QDate(2024, 3, 20));
        m.shiire->SetCALC_STOP(true);
        lines()->append();
        lines()->fieldByName(u"KOJI_ID"_s).setValue(u"0000000002"_s);  // would be refused
        // A date far outside the period, so that any recalculation during the post would show in
        // the last compare.
        lines()->fieldByName(u"SYUKEI_DATE"_s).setValue(QDate(2023, 1, 31));
        lines()->post();
        // Switched back before the compares, because a failing QCOMPARE leaves the method at once.
        m.shiire->SetCALC_STOP(false);
        QCOMPARE(lines()->fieldByName(u"DENPYO_ID"_s).asString().size(), 10);
        QCOMPARE(lines()->fieldByName(u"DENPYO_GROUP_ID"_s).asString(), m.shiire->DENPYO_GROUP_ID());
        QCOMPARE(lines()->fieldByName(u"NIPPO_FLG"_s).asString(), u"1"_s);
        QCOMPARE(lines()->fieldByName(u"SYUKEI_DATE"_s).asDate(), QDate(2023, 1, 31));
    }

    // Eight hours make one man-day, so 8 hours at coefficient 1.5 give 1.5 man-days, and the
    // amount is 2000 × 8 × 1.5 = 24,000. The coefficient therefore counts in both figures.
    void manDaysAndAmount()
    {
        openReport(QDate(2024, 4, 1), QDate(2024, 4, 30));
        ClientDataSet* ds = lines();
        ds->append();
        ds->fieldByName(u"NOHIN_DATE"_s).setValue(QDate(2024, 4, 3));
        ds->fieldByName(u"SAIMOKU_CD"_s).setValue(u"R1"_s);
        ds->fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
        PurchaseModules::type(ds, u"TANKA"_s, u"2000"_s);
        PurchaseModules::type(ds, u"NINKU_RITSU"_s, u"1.5"_s);
        PurchaseModules::type(ds, u"SU"_s, u"8"_s);
        ds->post();
        QCOMPARE(ds->fieldByName(u"NINKU"_s).asDouble(), 1.5);
        QCOMPARE(ds->fieldByName(u"KINGAKU"_s).asDouble(), 24000.0);
        QVERIFY(m.shiire->NIPPO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s));
        QCOMPARE(scalar(u"SELECT NIPPO_FLG FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, m.shiire->DENPYO_GROUP_ID()}}).toString(),
                 u"1"_s);
    }

    // An ordinary report passes "0" but is stored with NULL in SHIMEGO_FLG; only a post-closing
    // one stores its "1".
    void commitWritesHeader_data()
    {
        QTest::addColumn<QString>("shimego");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("ordinary") << "0" << QVariant();
        QTest::newRow("post-closing") << "1" << QVariant(u"1"_s);
    }
    void commitWritesHeader()
    {
        QFETCH(QString, shimego);
        QFETCH(QVariant, stored);
        openReport(QDate(2024, 4, 1), QDate(2024, 4, 30));
        enterLine(QDate(2024, 4, 2), u"R1"_s, m.world.project);
        enterLine(QDate(2024, 4, 3), u"R1"_s, m.world.project);
        QVERIFY(m.shiire->NIPPO_COMMIT(2024, 4, QDate(2024, 4, 30), shimego));
        const QVariantMap g{{u"G"_s, m.shiire->DENPYO_GROUP_ID()}};
        // enterLine sets neither worker nor year and month, so finding them on both rows shows
        // that they were filled in on the way to the save.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND GYOSYA_ID = '%1' AND DENPYO_Y = 2024 "
                        "AND DENPYO_M = 4 AND KES_GROUP_ID IS NULL"_s.arg(m.world.worker), g).toInt(), 2);
        // NULL needs its own wording, as "= NULL" matches no row in SQL and the count would be 0.
        const QString shimegoCount = stored.isValid() ? u"SHIMEGO_FLG = '1'"_s : u"SHIMEGO_FLG IS NULL"_s;
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND "_s + shimegoCount, g).toInt(), 2);
    }

    // Deleting the last line of a stored report and saving must remove it from the table. A save
    // tried while another transaction is open on the connection returns false, writes nothing and
    // keeps the deletion pending for the next try.
    void commitOfEmptiedReportAndRefusalInTransaction()
    {
        openReport(QDate(2024, 4, 1), QDate(2024, 4, 30));
        enterLine(QDate(2024, 4, 2), u"R1"_s, m.world.project);
        QVERIFY(m.shiire->NIPPO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s));
        const QVariantMap g{{u"G"_s, m.shiire->DENPYO_GROUP_ID()}};
        lines()->close();  // opened again as the dialog opens a stored report
        lines()->open();
        lines()->first();
        lines()->deleteRecord();
        {
            // Rolled back before the count below, which must still find the stored line; the same
            // save then succeeds without the line being deleted again.
            auto open = m.dm->SQLC_DB.startTransaction(1);
            QVERIFY(!m.shiire->NIPPO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s));
            open->rollback();
        }
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, g).toInt(), 1);
        QVERIFY(m.shiire->NIPPO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, g).toInt(), 0);
    }

    void listShowsWorkersWithoutReport()
    {
        const QString w = m.world.worker;
        // Adds an employee and marks them as a daily-report worker. An empty retired value is
        // stored as NULL, meaning still employed.
        auto worker = [this](const QString& cd, const QString& kana, const QVariant& retired) {
            fixture::VendorRow v{cd, u"作業"_s + cd};
            v.employee = true;
            const QString id = fixture::addVendor(m.dm->SQLC_DB, v);
            exec(u"UPDATE T_GYOSYA SET NIPPO_FLG = '●', GYOSYA_NAME_KANA = :K, TAISYOKU = :T WHERE GYOSYA_ID = :G"_s,
                 {{u"K"_s, kana}, {u"T"_s, retired}, {u"G"_s, id}});
            return id;
        };
        const QString idle = worker(u"W2"_s, u"すずき"_s, {});
        const QString retired = worker(u"W3"_s, u"たなか"_s, u"退職"_s);
        const QString vendorToo = worker(u"W4"_s, u"かとう"_s, {});
        // W1's April report; W4 delivered as a vendor in April, which is no report of theirs.
        for (const auto& [gyosya, nippo] : {std::pair{w, u"1"_s}, std::pair{vendorToo, u"0"_s}})
            fixture::addLine(m.dm->SQLC_DB, {{u"DENPYO_GROUP_ID"_s, gyosya == w ? u"0000000901"_s : u"0000000902"_s},
                                             {u"GYOSYA_ID"_s, gyosya}, {u"NIPPO_FLG"_s, nippo}, {u"DENPYO_Y"_s, 2024},
                                             {u"DENPYO_M"_s, 4}, {u"SU"_s, 8}, {u"KINGAKU"_s, 12000}});

        // Opens the list for April 2024 including workers without a report and gives each row as
        // "group:code". displayText() shortens 0000000901 to 901 and shows なし where there is no
        // report.
        auto listed = [this](const QString& tab) {
            TDM_db_shiire::NippoListConditions c;
            c.monthOn = true;
            c.year = 2024;
            c.month = 4;
            c.withoutReport = true;
            c.kanaTab = tab;
            m.shiire->NIPPO_LIST_OPEN(c);
            QStringList rows;
            ClientDataSet* ds = m.shiire->CDS_Q_NIPPO;
            for (ds->first(); !ds->eof(); ds->next())
                rows << ds->fieldByName(u"DENPYO_GROUP_ID"_s).displayText() + u":"_s + ds->fieldByName(u"GYOSYA_CD"_s).asString();
            return rows;
        };
        // W4's group 902 must not appear: its line has NIPPO_FLG 0, so W4 counts as having no
        // report. The retired W3 is missing altogether.
        QCOMPARE(listed({}), (QStringList{u"901:W1"_s, u"なし:W2"_s, u"なし:W4"_s}));
        // さぎょう and すずき both belong to the さ tab, かとう does not.
        QCOMPARE(listed(u"さ"_s), (QStringList{u"901:W1"_s, u"なし:W2"_s}));
        QCOMPARE(m.shiire->CDS_Q_NIPPO->fieldByName(u"DENPYO_M"_s).asInt(), 4);
        // The tab さ is still in force here: W1 brings 8 hours and the なし row of W2 adds nothing.
        QCOMPARE(m.shiire->CDS_Q_NIPPO->aggregate(u"SUM_SU"_s).toDouble(), 8.0);
        Q_UNUSED(idle);
        Q_UNUSED(retired);
    }

    // A year of which nothing is stored gets its twelve months in calendar order; a stored year shows
    // its stored months alone and gets none added. The grid can append no row either way.
    void labourTableMonths_data()
    {
        QTest::addColumn<QDate>("kisyu");
        QTest::addColumn<QStringList>("stored");  // "yyyy/m" rows in the table before opening
        QTest::addColumn<QStringList>("months");
        // A fiscal year starting in April runs over into the next calendar year, so months 1 to 3
        // carry 2016.
        QTest::newRow("april, nothing stored")
            << QDate(2015, 4, 1) << QStringList{}
            << QStringList{u"2015/4"_s, u"2015/5"_s, u"2015/6"_s, u"2015/7"_s, u"2015/8"_s, u"2015/9"_s,
                           u"2015/10"_s, u"2015/11"_s, u"2015/12"_s, u"2016/1"_s, u"2016/2"_s, u"2016/3"_s};
        QStringList year;
        for (int i = 1; i <= 12; ++i)
            year << u"2015/%1"_s.arg(i);
        QTest::newRow("january, nothing stored") << QDate(2015, 1, 1) << QStringList{} << year;
        // Stored out of order on purpose: the table has to sort by year first, then month, or
        // 2016/1 would come before 2015/4.
        QTest::newRow("april, three months stored")
            << QDate(2015, 4, 1) << QStringList{u"2016/1"_s, u"2015/6"_s, u"2015/4"_s}
            << QStringList{u"2015/4"_s, u"2015/6"_s, u"2016/1"_s};
        QTest::newRow("january, one month stored") << QDate(2015, 1, 1) << QStringList{u"2015/6"_s}
                                                   << QStringList{u"2015/6"_s};
        // March 2015 and April 2016 lie one month outside either end of the fiscal year, so the
        // year counts as having nothing stored and gets its full twelve months.
        QTest::newRow("months of another year only") << QDate(2015, 4, 1) << QStringList{u"2015/3"_s, u"2016/4"_s}
                                                     << QStringList{u"2015/4"_s, u"2015/5"_s, u"2015/6"_s, u"2015/7"_s,
                                                                    u"2015/8"_s, u"2015/9"_s, u"2015/10"_s, u"2015/11"_s,
                                                                    u"2015/12"_s, u"2016/1"_s, u"2016/2"_s, u"2016/3"_s};
    }
    void labourTableMonths()
    {
        QFETCH(QDate, kisyu);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, months);
        // The rows must be in the table before it is opened, since opening decides whether months
        // are added.
        for (const QString& ym : stored) {
            const QStringList p = ym.split(u'/');
            QVERIFY_DB(exec(u"INSERT INTO T_ROUMU_SAGAKU (NEN, TSUKI, SHIHARAI) VALUES (:N, :T, 100)"_s,
                            {{u"N"_s, p[0].toInt()}, {u"T"_s, p[1].toInt()}}));
        }
        m.shiire->ROUMU_SAGAKU_OPEN(kisyu);
        ClientDataSet* ds = m.shiire->CDS_ROUMU_SAGAKU;
        QStringList shown;
        for (ds->first(); !ds->eof(); ds->next())
            shown << u"%1/%2"_s.arg(ds->fieldByName(u"NEN"_s).asInt()).arg(ds->fieldByName(u"TSUKI"_s).asInt());
        QCOMPARE(shown, months);
        ds->last();
        try {
            ds->append();  // refused silently: a row without its month could not be saved
        } catch (const AbortError&) {
        }
        // Holds whether append() threw or simply returned: no row was added and none is left half
        // entered.
        QCOMPARE(ds->recordCount(), months.size());
        QCOMPARE(ds->state(), ClientDataSet::State::Browse);
    }

    // Follows the table from its figures through the first save to a conflict with another
    // connection. The entered labour cost comes from the slip lines; the difference is that amount
    // less payment and bonus.
    void labourTableFiguresAndSave()
    {
        fixture::addLine(m.dm->SQLC_DB, {{u"DENPYO_GROUP_ID"_s, u"0000000903"_s}, {u"KAMOKU_ID"_s, u"430"_s},
                                         {u"NIPPO_FLG"_s, u"1"_s}, {u"DENPYO_Y"_s, 2015}, {u"DENPYO_M"_s, 5}, {u"KINGAKU"_s, 30000}});
        // A line of another account and without the daily-report flag: its 500 must not reach
        // June's labour figure.
        fixture::addLine(m.dm->SQLC_DB, {{u"DENPYO_GROUP_ID"_s, u"0000000904"_s}, {u"KAMOKU_ID"_s, u"420"_s},
                                         {u"NIPPO_FLG"_s, u"0"_s}, {u"DENPYO_Y"_s, 2015}, {u"DENPYO_M"_s, 6}, {u"KINGAKU"_s, 500}});
        m.shiire->ROUMU_SAGAKU_OPEN(QDate(2015, 4, 1));
        ClientDataSet* ds = m.shiire->CDS_ROUMU_SAGAKU;
        QVERIFY(ds->locate(u"NEN;TSUKI"_s, {2015, 5}));
        QCOMPARE(ds->fieldByName(u"NYURYOKU"_s).asDouble(), 30000.0);
        QVERIFY(ds->locate(u"NEN;TSUKI"_s, {2015, 6}));
        // A month without labour lines is empty and not zero, and so is its difference until an
        // amount is entered.
        QVERIFY(ds->fieldByName(u"NYURYOKU"_s).isNull());
        QVERIFY(ds->fieldByName(u"SAGAKU"_s).isNull());
        ds->edit();
        ds->fieldByName(u"SHIHARAI"_s).setValue(20000);
        ds->fieldByName(u"SYOYO"_s).setValue(5000);
        ds->post();
        // June has no labour cost, so the difference is 0 − (20000 + 5000) = −25000. Together with
        // May's 30000 the total below is 5000.
        QCOMPARE(ds->fieldByName(u"SAGAKU"_s).asDouble(), -25000.0);
        QCOMPARE(ds->aggregate(u"SUM_SAGAKU"_s).toDouble(), 5000.0);

        QVERIFY(m.shiire->ROUMU_SAGAKU_COMMIT());
        // All twelve months are stored although only June was edited.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_ROUMU_SAGAKU"_s).toInt(), 12);

        // Another user saves June meanwhile: this save must fail instead of overwriting it.
        m.shiire->ROUMU_SAGAKU_OPEN(QDate(2015, 4, 1));
        auto other = TestDb::paramsFor(m.db->path());
        // A connection of its own to the same database file, so its update commits independently
        // of the one the dataset uses.
        sql::Connection second(other);
        QVERIFY_DB(second.connect());
        {
            sql::Query q(second, u"UPDATE T_ROUMU_SAGAKU SET SHIHARAI = 1 WHERE NEN = 2015 AND TSUKI = 6"_s);
            auto tx = second.startTransaction(0);
            q.exec(tx.get());
            tx->commit();
        }
        // The dataset was opened before the other save, so this edit starts from the June row as
        // it stood then.
        QVERIFY(ds->locate(u"NEN;TSUKI"_s, {2015, 6}));
        ds->edit();
        ds->fieldByName(u"SHIHARAI"_s).setValue(21000);
        ds->post();
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, m.shiire->ROUMU_SAGAKU_COMMIT());
        QCOMPARE(scalar(u"SELECT SHIHARAI FROM T_ROUMU_SAGAKU WHERE NEN = 2015 AND TSUKI = 6"_s).toDouble(), 1.0);
        // The rejected edit stays pending in the dataset, so the user's entry is not lost with the
        // failed save.
        QVERIFY(ds->changeCount() > 0);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_DailyData)
#include "tst_dailydata.moc"
