// The purchase-line dataset and the slip routines on a real database: posting rules and stamping,
// subtotal rows, code-entry handlers, DENPYO_COMMIT, DENPYO_DELETE and DENPYO_IKKATSU_UPDATE.
#include "PurchaseModules.h"

#include <dataset/ApplyResult.h>
#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

// Drives the purchase-line dataset and the slip routines against a database session that is set up
// before a test and torn down after it. A test usually opens a slip with openNewSlip, which fixes
// the partner and the delivery period, then posts lines into the dataset and reads the outcome
// from its fields or, once committed, from T_DENPYO through scalar. Posting stamps and checks
// lines in memory, and the table changes only on commit, deletion or bulk update. Tests on
// existing rows insert them directly with fixture::addLine. The dataset, its current record and
// the switches on m.shiire are shared state, so a helper that moves the cursor or sets a switch
// affects the steps after it.
class tst_SlipSave : public QObject {
    Q_OBJECT

    PurchaseModules m;

    ClientDataSet* lines() const { return m.shiire->CDS_DENPYO; }

    // An ordinary line of the slip in memory: item M1 on project K1, delivered on the day given.
    void addLine(const QString& tanka, const QDate& day = QDate(2024, 4, 10), const QString& su = QStringLiteral("1"))
    {
        ClientDataSet* ds = lines();
        ds->append();
        ds->fieldByName(QStringLiteral("NOHIN_DATE")).setValue(day);
        ds->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("M1"));
        ds->fieldByName(QStringLiteral("KOJI_ID")).setValue(m.world.project);
        // Entering the item code can fill in a price, so the field is emptied and the line's price
        // comes from the argument alone.
        ds->fieldByName(QStringLiteral("TANKA")).setValue(QVariant());
        // With the default quantity of 1 the line amount equals the price: tanka "100" gives
        // KINGAKU 100, which the totals in the tests below rely on.
        PurchaseModules::type(ds, QStringLiteral("SU"), su);
        PurchaseModules::type(ds, QStringLiteral("TANKA"), tanka);
        ds->post();
    }
    void addSubtotal()
    {
        // A subtotal is an ordinary record of the same dataset marked by SYOKEI_FLG, so it takes
        // up a record number of its own. It has no date, item or project, and the flag must be set
        // before post because the posting checks would refuse such a line.
        lines()->append();
        lines()->fieldByName(QStringLiteral("SYOKEI_FLG")).setValue(QStringLiteral("1"));
        lines()->fieldByName(QStringLiteral("INS_FLG")).clear();
        lines()->post();
        // The sums are filled in by a separate pass after the row is posted, with its switch
        // turned on first.
        m.shiire->SetSYOKEI_CALC_FLG(true);
        m.shiire->CALC_DENPYO_SYOKEI();
    }
    QVariantList subtotal(int recNo)
    {
        // Record numbers count from 1 and include subtotal rows. The cursor stays on this row
        // afterwards.
        lines()->setRecNo(recNo);
        QVariantList r;
        // The order is net, tax, gross, so lines of 100 and 200 at 10 percent read as 300, 30,
        // 330.
        for (const char* f : {"SYOKEI", "SYOKEI_TAX", "SYOKEI_KOMI"})
            r << lines()->fieldByName(QString::fromLatin1(f)).asDouble();
        return r;
    }
    QVariant scalar(const QString& sqlText, const QVariantMap& params = {})
    {
        sql::Query q(m.dm->SQLC_DB, sqlText);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // Only the first column of the first row is read, so a query that can match several rows
        // needs an ORDER BY. No row gives an invalid QVariant.
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    // Saves the slip under April 2024 with slip date 20 April and the SHIMEGO_FLG argument "0",
    // which ends up as NULL in the table. The result is false when a transaction is already open,
    // while a conflicting line raises ApplyConflict instead.
    bool commit() { return m.shiire->DENPYO_COMMIT(2024, 4, QDate(2024, 4, 20), QStringLiteral("0")); }

private slots:
    // Qt Test runs this before each test function and again for each data row. If the check fails,
    // the test itself is not run.
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    void postingStampsLine()
    {
        m.openNewSlip(lines(), m.world.vendorRound, QDate(2024, 1, 21), QDate(2024, 2, 20));
        addLine(QStringLiteral("100"), QDate(2024, 2, 10));
        ClientDataSet* ds = lines();
        // SYUKEI_DATE is the last day of the month, not the end of the entry period: a delivery on
        // 10 February 2024 in a period ending 20 February gives 29 February, as 2024 is a leap
        // year.
        QCOMPARE(ds->fieldByName(QStringLiteral("SYUKEI_DATE")).asDate(), QDate(2024, 2, 29));
        QCOMPARE(ds->fieldByName(QStringLiteral("DENPYO_GROUP_ID")).asString(), m.shiire->DENPYO_GROUP_ID());
        QCOMPARE(ds->fieldByName(QStringLiteral("NIPPO_FLG")).asString(), QStringLiteral("0"));
        QCOMPARE(ds->fieldByName(QStringLiteral("DENPYO_ID")).asString().size(), 10);
        // addLine never sets INS_FLG, so the mark comes from the dataset itself. This is why
        // addSubtotal has to clear it.
        QCOMPARE(ds->fieldByName(QStringLiteral("INS_FLG")).asString(), QStringLiteral("新"));
        // The line item filled its account, name, tax kind (company rate) and unit.
        QCOMPARE(ds->fieldByName(QStringLiteral("KAMOKU_ID")).asString(), QStringLiteral("410"));
        QCOMPARE(ds->fieldByName(QStringLiteral("KAMOKU_NAME")).asString(), QStringLiteral("材料費"));
        QCOMPARE(ds->fieldByName(QStringLiteral("TAX_RITSU")).asDouble(), 10.0);
        QCOMPARE(ds->fieldByName(QStringLiteral("TANI")).asString(), QStringLiteral("kg"));
        QCOMPARE(ds->fieldByName(QStringLiteral("KOJI_NAME_S")).asString(), QStringLiteral("駅前ビル新築"));
        // KOJI_ID stores the internal id but displays the project code, so asString would not
        // return K1 here.
        QCOMPARE(ds->fieldByName(QStringLiteral("KOJI_ID")).displayText(), QStringLiteral("K1"));
    }

    void postingChecks_data()
    {
        // Holds the name of the field to empty before posting. "period" and "receipt" are not
        // field names but select special cases in the test body.
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("message");
        QTest::newRow("date") << "NOHIN_DATE" << "納品日を指定してください。";
        QTest::newRow("item") << "SAIMOKU_CD" << "摘要を指定してください。";
        QTest::newRow("project") << "KOJI_ID" << "工事を指定してください。";
        QTest::newRow("outside period") << "period"
                                        << "納品日が入力対象期間外です。訂正するか伝票を起票し直して下さい。\r\n\r\n入力対象期間：　2024/04/01 ～ 2024/04/30";
        QTest::newRow("receipt with issues") << "receipt" << "出庫データがあります。工事は「在庫」以外指定できません。";
    }
    void postingChecks()
    {
        QFETCH(QString, clear);
        QFETCH(QString, message);
        m.openNewSlip(lines(), m.world.vendorRound);
        ClientDataSet* ds = lines();
        ds->append();
        // The line starts out complete, so only the one fault chosen by the row can trigger a
        // message. For "period" the date is 1 May, one day after the end of the default period.
        ds->fieldByName(QStringLiteral("NOHIN_DATE")).setValue(clear == QStringLiteral("period") ? QDate(2024, 5, 1) : QDate(2024, 4, 5));
        ds->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("M1"));
        ds->fieldByName(QStringLiteral("KOJI_ID")).setValue(m.world.project);
        // The line now points to an issue slip while its project is an ordinary one, and that
        // combination is what gets refused.
        if (clear == QStringLiteral("receipt"))
            ds->fieldByName(QStringLiteral("SYUKKO_DENPYO_GROUP_ID")).setValue(QStringLiteral("0000000077"));
        else if (ds->field(clear))
            ds->fieldByName(clear).clear();
        // validationOf returns the text of the refusal, or an empty string if the post went
        // through.
        QCOMPARE(validationOf([&] { ds->post(); }), message);
        QCOMPARE(ds->state(), ClientDataSet::State::Insert);  // the line stays in edit with the user's values
        // A subtotal row and a line posted under CALC_STOP are not checked but get their id and slip.
        ds->cancel();
        m.shiire->SetCALC_STOP(true);
        // Nothing is filled in, so this line would fail on the missing delivery date if the checks
        // ran.
        ds->append();
        ds->post();
        m.shiire->SetCALC_STOP(false);
        QCOMPARE(ds->fieldByName(QStringLiteral("DENPYO_GROUP_ID")).asString(), m.shiire->DENPYO_GROUP_ID());
        // There is no delivery date to derive a month end from, so this stamp stays empty although
        // the slip id is set.
        QVERIFY(ds->fieldByName(QStringLiteral("SYUKEI_DATE")).isNull());
    }

    // A stock receipt line that issues draw on stays on 在庫.
    void receiptWithIssuesStaysInStock()
    {
        const QString g = m.shiire->NEW_D_GROUP_ID();
        // The receipt is written straight to the table, on the stock project 0000000002 and
        // already linked to an issue slip, as if saved earlier.
        fixture::addLine(m.dm->SQLC_DB, {{QStringLiteral("DENPYO_GROUP_ID"), g}, {QStringLiteral("KOJI_ID"), QStringLiteral("0000000002")},
                                         {QStringLiteral("NOHIN_DATE"), QDate(2024, 4, 3)}, {QStringLiteral("SAIMOKU_ID"), m.world.item410},
                                         {QStringLiteral("SYUKKO_DENPYO_GROUP_ID"), QStringLiteral("0000000055")},
                                         {QStringLiteral("NIPPO_FLG"), QStringLiteral("0")}});
        m.openNewSlip(lines(), m.world.vendorRound);
        // The slip just opened is redirected to the stored one. The dataset has to be closed and
        // opened again because the new parameter only takes effect when the query runs.
        m.shiire->SetDENPYO_GROUP_ID(g);
        lines()->close();
        lines()->setParam(QStringLiteral("DENPYO_GROUP_ID"), g);
        lines()->open();
        lines()->edit();
        lines()->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("M1"));
        lines()->fieldByName(QStringLiteral("KOJI_ID")).setValue(m.world.project);
        QCOMPARE(validationOf([&] { lines()->post(); }), QStringLiteral("出庫データがあります。工事は「在庫」以外指定できません。"));
        // The refused edit is still open, so putting the project back and posting again is enough,
        // and the empty string means no refusal.
        lines()->fieldByName(QStringLiteral("KOJI_ID")).setValue(QStringLiteral("0000000002"));
        QCOMPARE(validationOf([&] { lines()->post(); }), QString());
    }

    void projectTermQuestions()
    {
        // The period covers December 2023, so the delivery date passes the period check and only
        // the project's start month is in question.
        m.openNewSlip(lines(), m.world.vendorRound, QDate(2023, 12, 1), QDate(2023, 12, 31));
        m.answerYes = false;
        ClientDataSet* ds = lines();
        ds->append();
        ds->fieldByName(QStringLiteral("NOHIN_DATE")).setValue(QDate(2023, 12, 20));
        ds->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("M1"));
        ds->fieldByName(QStringLiteral("KOJI_ID")).setValue(m.world.project);  // starts 2024/01
        // Answering No ends the post with AbortError rather than a validation message, and the
        // line stays in insert state with its values.
        try {
            ds->post();
            QFAIL("posted without a Yes");
        } catch (const AbortError&) {
        }
        QCOMPARE(m.questions, QStringList{QStringLiteral("この工事の着工年月より前の仕入です。このまま登録しますか？")});
        QCOMPARE(ds->state(), ClientDataSet::State::Insert);
        // The same pending line is posted again, which shows that a No loses nothing the user
        // entered.
        m.answerYes = true;
        ds->post();
        QCOMPARE(ds->state(), ClientDataSet::State::Browse);
        // A reserved project never asks.
        m.questions.clear();
        ds->append();
        ds->fieldByName(QStringLiteral("NOHIN_DATE")).setValue(QDate(2023, 12, 20));
        ds->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("M1"));
        ds->fieldByName(QStringLiteral("KOJI_ID")).setValue(QStringLiteral("0000000001"));
        ds->post();
        // answerYes is still true, so a question would not have stopped the post. Only the empty
        // list shows that none was asked.
        QVERIFY(m.questions.isEmpty());
    }

    void subtotalsFollowLines()
    {
        m.openNewSlip(lines(), m.world.vendorRound);
        addLine(QStringLiteral("100"));
        addLine(QStringLiteral("200"));
        addSubtotal();
        addLine(QStringLiteral("50"));
        addSubtotal();
        // The records are now 100, 200, subtotal, 50, subtotal. A subtotal covers only the lines
        // since the previous one, so record 5 has 50, 5, 55 and not the running total.
        QCOMPARE(subtotal(3), (QVariantList{300.0, 30.0, 330.0}));
        QCOMPARE(subtotal(5), (QVariantList{50.0, 5.0, 55.0}));
        // The aggregate leaves subtotal rows out: 100 + 200 + 50 = 350.
        QCOMPARE(lines()->aggregate(QStringLiteral("SUM_KINGAKU")).toDouble(), 350.0);
        // Deleting the 100 line moves the first subtotal from record 3 to record 2. It must drop
        // to 200, 20, 220 without the test calling the calculation again.
        lines()->first();
        lines()->deleteRecord();
        QCOMPARE(subtotal(2), (QVariantList{200.0, 20.0, 220.0}));
        QVERIFY(commit());
        // Two subtotal rows are stored, 220 and 55. Ordering by DENPYO_ID makes scalar read the
        // first one.
        QCOMPARE(scalar(QStringLiteral("SELECT SYOKEI_KOMI FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND SYOKEI_FLG = '1' "
                                       "ORDER BY DENPYO_ID"),
                        {{QStringLiteral("G"), m.shiire->DENPYO_GROUP_ID()}})
                     .toDouble(),
                 220.0);
        // A reload recomputes nothing and counts as no change.
        lines()->close();
        lines()->open();
        QCOMPARE(lines()->changeCount(), 0);
    }

    void commitWritesHeader()
    {
        m.openNewSlip(lines(), m.world.vendorTrunc);
        addLine(QStringLiteral("100"));
        addLine(QStringLiteral("300"));
        m.shiire->SetKES_GROUP_ID(QString());
        QVERIFY(m.shiire->DENPYO_COMMIT(2024, 4, QDate(2024, 4, 30), QStringLiteral("1")));
        QCOMPARE(lines()->changeCount(), 0);
        const QVariantMap g{{QStringLiteral("G"), m.shiire->DENPYO_GROUP_ID()}};
        // The header values are repeated on every line of the slip, so finding both lines with all
        // of them proves that the header was written.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND GYOSYA_ID = '%1' "
                                       "AND DENPYO_Y = 2024 AND DENPYO_M = 4 AND SHIMEGO_FLG = '1' AND KES_GROUP_ID IS NULL "
                                       "AND DENPYO_DATE = '2024-04-30'").arg(m.world.vendorTrunc), g).toInt(), 2);
        // No line has changed since the last save, yet the header must still be rewritten:
        // SHIMEGO_FLG goes from '1' to NULL on both lines.
        QCOMPARE(m.shiire->DENPYO_COMMIT(2024, 4, QDate(2024, 4, 30), QStringLiteral("0")), true);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND SHIMEGO_FLG IS NULL"), g).toInt(), 2);
        // A vendor id with a quote is a value like any other, not SQL text.
        m.shiire->SetGYOSYA_ID(QStringLiteral("O'K"));
        QVERIFY(m.shiire->DENPYO_COMMIT(2024, 4, QDate(2024, 4, 30), QStringLiteral("0")));
        // The doubled quote is the SQL literal for O'K.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND GYOSYA_ID = 'O''K'"), g).toInt(), 2);
    }

    // A line that another PC changed since loading makes the save fail and write nothing.
    void commitConflict()
    {
        m.openNewSlip(lines(), m.world.vendorRound);
        addLine(QStringLiteral("100"));
        QVERIFY(commit());
        // Reloading gives the dataset the saved row as its original values, and the save later
        // compares the table against these.
        lines()->close();
        lines()->open();
        lines()->first();
        lines()->edit();
        lines()->fieldByName(QStringLiteral("DENPYO_BIKOU")).setValue(QStringLiteral("mine"));
        m.shiire->SetCALC_FIELD_FLG(true);  // a loaded line without its display fields
        lines()->post();
        m.shiire->SetCALC_FIELD_FLG(false);
        // This new line conflicts with nothing, so it shows whether the save is all or nothing.
        addLine(QStringLiteral("70"));

        // A second connection plays the other PC. Its change must be committed before the save
        // below, or there would be no changed row to find.
        auto other = m.db->connect();
        {
            auto tx = other->startTransaction(1);
            sql::Query q(*other, QStringLiteral("UPDATE T_DENPYO SET DENPYO_BIKOU = 'changed' WHERE DENPYO_GROUP_ID = :G"));
            q.setParam(QStringLiteral("G"), m.shiire->DENPYO_GROUP_ID());
            q.exec(tx.get());
            tx->commit();
        }
        // Refused as a conflict, for the screens to say so, after the rollback.
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, commit());
        QVERIFY(!m.dm->SQLC_DB.inTransaction());
        const QVariantMap g{{QStringLiteral("G"), m.shiire->DENPYO_GROUP_ID()}};
        // One row with amount 100 means that the new 70 line was not left behind by the failed
        // save.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"), g).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT KINGAKU FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"), g).toDouble(), 100.0);
        QVERIFY(lines()->changeCount() > 0);  // the user's lines stay to be registered again
    }

    void commitRefusedInTransaction()
    {
        m.openNewSlip(lines(), m.world.vendorRound);
        addLine(QStringLiteral("100"));
        // Both routines need a transaction of their own on this connection. When one is already
        // open they return false instead of joining it.
        auto tx = m.dm->SQLC_DB.startTransaction(99);
        QVERIFY(!commit());
        QVERIFY(!m.shiire->DENPYO_DELETE(m.shiire->DENPYO_GROUP_ID()));
        tx->rollback();
    }

    // Deleting a slip takes its issue slips with it, also issues fed by issues into stock, and
    // unlinks the receipt that pointed to it.
    void deleteTakesIssueSlips()
    {
        sql::Connection& db = m.dm->SQLC_DB;
        const QString slipNo = m.shiire->NEW_D_GROUP_ID();
        const QString issue1 = m.shiire->NEW_D_GROUP_ID();
        const QString issue2 = m.shiire->NEW_D_GROUP_ID();
        const QString other = m.shiire->NEW_D_GROUP_ID();
        const QString stock = QStringLiteral("0000000002");
        // Builds a chain through SYUKKO_DENPYO_GROUP_ID: the slip points to issue1 and issue1,
        // itself booked into stock, points to issue2. The deletion has to follow more than one
        // link. The slip in other is linked to nothing and must survive.
        fixture::addLine(db, {{QStringLiteral("DENPYO_GROUP_ID"), slipNo}, {QStringLiteral("KOJI_ID"), stock},
                              {QStringLiteral("SYUKKO_DENPYO_GROUP_ID"), issue1}, {QStringLiteral("NIPPO_FLG"), QStringLiteral("0")}});
        fixture::addLine(db, {{QStringLiteral("DENPYO_GROUP_ID"), issue1}, {QStringLiteral("KOJI_ID"), stock},
                              {QStringLiteral("SYUKKO_DENPYO_GROUP_ID"), issue2}, {QStringLiteral("NIPPO_FLG"), QStringLiteral("2")}});
        fixture::addLine(db, {{QStringLiteral("DENPYO_GROUP_ID"), issue2}, {QStringLiteral("KOJI_ID"), m.world.project},
                              {QStringLiteral("NIPPO_FLG"), QStringLiteral("2")}});
        fixture::addLine(db, {{QStringLiteral("DENPYO_GROUP_ID"), other}, {QStringLiteral("KOJI_ID"), m.world.project},
                              {QStringLiteral("NIPPO_FLG"), QStringLiteral("0")}});
        {
            // This T_N_MIDASHI row points to the slip that is about to be deleted.
            auto tx = db.startTransaction(0);
            sql::Query q(db, QStringLiteral("INSERT INTO T_N_MIDASHI (N_GROUP_ID, DENPYO_GROUP_ID) VALUES ('0000000001', :G)"));
            q.setParam(QStringLiteral("G"), slipNo);
            q.exec(tx.get());
            tx->commit();
        }
        QVERIFY(m.shiire->DENPYO_DELETE(slipNo));
        // Of the four lines three belong to the chain, which leaves one.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_DENPYO")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT DENPYO_GROUP_ID FROM T_DENPYO")).toString(), other);
        // The row itself is kept and only its link becomes NULL.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM T_N_MIDASHI WHERE DENPYO_GROUP_ID IS NULL")).toInt(), 1);
    }

    // Regression: the bulk change skipped lines before the fiscal start without saying so; it now
    // tells how many it left.
    void bulkUpdateSkipsBeforeFiscalStart()
    {
        sql::Connection& db = m.dm->SQLC_DB;
        const QString g = m.shiire->NEW_D_GROUP_ID();
        // Returns the id of the inserted line, which the checks at the end use to look it up.
        auto line = [&](int month) {
            return fixture::addLine(db, {{QStringLiteral("DENPYO_GROUP_ID"), g}, {QStringLiteral("DENPYO_Y"), 2024},
                                         {QStringLiteral("DENPYO_M"), month}, {QStringLiteral("NIPPO_FLG"), QStringLiteral("0")}});
        };
        const QString march = line(3);
        const QString april = line(4);
        ClientDataSet* found = m.shiire->CDS_TMP;
        found->setCommandText(QStringLiteral("SELECT DENPYO_ID, DENPYO_Y, DENPYO_M FROM T_DENPYO ORDER BY DENPYO_ID"));
        found->open();
        // The caller supplies the statement and binds the values common to all lines. DENPYO_ID is
        // left open for the bulk routine to fill in for the line it is updating.
        m.shiire->SQLQ_UPDATE.setSql(QStringLiteral("UPDATE T_DENPYO SET DENPYO_BIKOU = :BIKOU WHERE DENPYO_ID = :DENPYO_ID"));
        m.shiire->SQLQ_UPDATE.setParam(QStringLiteral("BIKOU"), QStringLiteral("一括"));
        // Starts at a value no count can have, so a routine that never writes it is noticed.
        int skipped = -1;
        QVERIFY(m.shiire->DENPYO_IKKATSU_UPDATE(*found, &skipped));
        QCOMPARE(skipped, 1);
        QCOMPARE(scalar(QStringLiteral("SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_ID = :I"), {{QStringLiteral("I"), april}}).toString(),
                 QStringLiteral("一括"));
        // The March line lies before the fiscal start, so its note is still NULL, which scalar
        // returns as an invalid value.
        QVERIFY(!scalar(QStringLiteral("SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_ID = :I"), {{QStringLiteral("I"), march}}).isValid());
    }

    // The worker's own rate for the item sets the price, an empty one empties it; an item without
    // a rate of its own takes the worker's day rate.
    void workerPrice()
    {
        fixture::addWorkerPrice(m.dm->SQLC_DB, m.world.worker, m.world.item430, 1800);
        // A rate entry without a price is different from no entry at all: this one empties the
        // price, while a missing entry falls back to the day rate.
        fixture::addWorkerPrice(m.dm->SQLC_DB, m.world.worker, m.world.item410, QVariant());
        ClientDataSet* ds = m.shiire->CDS_NIPPO;
        m.openNewSlip(ds, m.world.worker);
        ds->append();
        // A price is already present, so the steps below show that on a worker's line the item
        // code overwrites it: 500 becomes 1800, then empty, then the day rate of 1500.
        PurchaseModules::type(ds, QStringLiteral("TANKA"), QStringLiteral("500"));
        ds->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("R1"));
        QCOMPARE(ds->fieldByName(QStringLiteral("TANKA")).asDouble(), 1800.0);
        ds->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("M1"));
        QVERIFY(ds->fieldByName(QStringLiteral("TANKA")).isNull());
        ds->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("S1"));
        QCOMPARE(ds->fieldByName(QStringLiteral("TANKA")).asDouble(), 1500.0);
        // On a purchase line an existing price stays.
        m.openNewSlip(lines(), m.world.vendorRound);
        lines()->append();
        PurchaseModules::type(lines(), QStringLiteral("TANKA"), QStringLiteral("500"));
        lines()->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QStringLiteral("R1"));
        QCOMPARE(lines()->fieldByName(QStringLiteral("TANKA")).asDouble(), 500.0);
    }

    void projectChangeDropsWorkType()
    {
        m.openNewSlip(lines(), m.world.vendorRound);
        ClientDataSet* ds = lines();
        ds->append();
        ds->fieldByName(QStringLiteral("KOJI_ID")).setValue(m.world.project);
        // Setting the id alone fills in the name, before any post, because the field handlers run
        // on assignment.
        ds->fieldByName(QStringLiteral("KOSYU_ID")).setValue(m.world.workType);
        QCOMPARE(ds->fieldByName(QStringLiteral("KOSYU_NAME")).asString(), QStringLiteral("基礎工事"));
        QVERIFY(m.shiire->KOSYU_ID_CHK(*ds));
        // A work type belongs to one project, so changing the project must clear both its id and
        // its code. Otherwise the line would keep a work type of the old project.
        ds->fieldByName(QStringLiteral("KOJI_ID")).setValue(m.world.otherProject);
        QVERIFY(ds->fieldByName(QStringLiteral("KOSYU_ID")).isNull());
        QVERIFY(ds->fieldByName(QStringLiteral("KOSYU_CD")).isNull());
    }

    // Regression: only the current line's work type was checked before a save; every line is now.
    void workTypeCheckCoversEveryLine()
    {
        m.openNewSlip(lines(), m.world.vendorRound);
        addLine(QStringLiteral("100"));
        addLine(QStringLiteral("200"));
        ClientDataSet* ds = lines();
        // Keeps the posting checks out of the way while a work type of another project is put on
        // record 1. Record 2 gets a matching one.
        m.shiire->SetCALC_STOP(true);
        for (int rec : {1, 2}) {
            ds->setRecNo(rec);
            ds->edit();
            ds->fieldByName(QStringLiteral("KOSYU_ID")).setValue(rec == 1 ? m.world.otherWorkType : m.world.workType);
            ds->post();
        }
        m.shiire->SetCALC_STOP(false);
        // The cursor is placed on the good line, so a check of the current line alone would find
        // nothing wrong.
        ds->setRecNo(2);
        QCOMPARE(m.shiire->KOSYU_ID_CHK_ALL(*ds), 1);
        // The check walks through the lines but must return to the record the user was on.
        QCOMPARE(ds->recNo(), 2);
        ds->setRecNo(1);
        // The mismatched work type is removed from its line, while the valid one on record 2 is
        // kept.
        QVERIFY(ds->fieldByName(QStringLiteral("KOSYU_ID")).isNull());
        ds->setRecNo(2);
        QCOMPARE(ds->fieldByName(QStringLiteral("KOSYU_ID")).asString(), m.world.workType);
    }
};

// The test needs no GUI application. The moc include that follows is required because a Q_OBJECT
// class is declared in a .cpp file.
VELNA_TEST_GUILESS_MAIN(tst_SlipSave)
#include "tst_slipsave.moc"
