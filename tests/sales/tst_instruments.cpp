// Outcome and split of received instruments on a real database: 未決済 stored as null, the outcome and
// split written only while the stored line is as it was read (a second connection passing a note on
// meanwhile keeps it), the split's amounts and checks, the dialog chosen by the kind's name, the one "held" test.
#include "SalesEngineModules.h"

#include <dataset/ApplyResult.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;


// Calls UKETE_COMMIT, DENSAI_BUNKATSU and the static rules of TDM_db_uriage directly, with no
// dialog in between. A test books a line, reads it as a ReceivableRow and passes that row to a
// write, which compares it with what is stored. The writes answer in three ways: true when
// written, false for values that are refused, and an ApplyConflict when the stored line no longer
// matches the row. After a successful write the row is therefore out of date and has to be read
// again before the next one.
class tst_Instruments : public QObject {
    Q_OBJECT

    SalesEngineModules m;
    TDM_db_uriage& u() { return m.u(); }

    // One instrument line of a receipt, as the receivables table reads it (kind name and flag joined).
    TDM_db_uriage::ReceivableRow line(const QString& kind, double nyukin, double tax, const QVariant& flag = {})
    {
        const QString group = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 3, 1),
                                                  {{kind, nyukin, tax, QDate(2024, 6, 30), u"R1"_s, flag}});
        return read(m.scalar(u"SELECT N_SYU_ID FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :G"_s, {{u"G"_s, group}}).toString());
    }
    // Kind name and flag are taken at the time of reading, so a row read before a rename or an
    // update keeps the old values.
    TDM_db_uriage::ReceivableRow read(const QString& nSyuId)
    {
        ClientDataSet ds(&m.conn());
        ds.setCommandText(u"SELECT S.*, K.N_KUBUN, K.DENSAI_FLG FROM T_NYUKIN_SYU S "
                          "LEFT OUTER JOIN T_NYUKIN_KUBUN K ON K.N_KUBUN_ID = S.N_KUBUN_ID WHERE S.N_SYU_ID = :ID"_s);
        ds.setParam(u"ID"_s, nSyuId);
        ds.open();
        return TDM_db_uriage::receivableRow(ds);
    }
    // Keeps null apart from an empty text, a difference that the held tests depend on.
    QVariant storedFlag(const QString& nSyuId)
    {
        return m.scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, nSyuId}});
    }
    // Changes a line over a connection of its own, committed before returning, so that m's
    // connection meets the change as another user's. The statement has to name the line by :ID.
    void setElsewhere(const QString& sqlText, const QString& nSyuId)
    {
        // Declared before the transaction and the query, so it is destroyed after both of them.
        auto other = m.db->connect();
        auto tx = other->startTransaction(9);
        sql::Query q(*other, sqlText);
        q.setParam(u"ID"_s, nSyuId);
        q.exec(tx.get());
        tx->commit();
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    void outcomeIsWrittenAndHeldIsNull()
    {
        TDM_db_uriage::ReceivableRow row = line(kNote, 100000, 0);
        QVERIFY(u().UKETE_COMMIT(u"満期"_s, row));
        QCOMPARE(storedFlag(row.nSyuId).toString(), u"満期"_s);
        // The old row still says null where 満期 is now stored; passing it on would be a conflict
        // with the test's own write.
        row = read(row.nSyuId);
        QCOMPARE(TDM_db_uriage::outcomeChoice(row), u"満期"_s);
        QVERIFY(u().UKETE_COMMIT(u"満期"_s, row));  // confirmed unchanged
        // An empty choice stands for 未決済 and has to reach the column as null, not as an empty
        // text.
        QVERIFY(u().UKETE_COMMIT(QString(), read(row.nSyuId)));
        QVERIFY(storedFlag(row.nSyuId).isNull());
        // An empty outcome stored by older versions counts as held.
        m.exec(u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = '' WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, row.nSyuId}});
        // Read again so that the row carries the empty text itself; the comparison with the stored
        // line must cope with that as well as with null, or the write of 割引 below would fail.
        row = read(row.nSyuId);
        QVERIFY(TDM_db_uriage::isHeld(row.tegataSumiFlg));
        QCOMPARE(TDM_db_uriage::outcomeChoice(row), QString());
        QVERIFY(u().UKETE_COMMIT(u"割引"_s, row));
        QCOMPARE(storedFlag(row.nSyuId).toString(), u"割引"_s);
        // Text that is no outcome is never written.
        QVERIFY(!u().UKETE_COMMIT(u"x' WHERE 1=1 --"_s, read(row.nSyuId)));
        // The refused text comes back as false and not as an exception, and the outcome written
        // before it stays.
        QCOMPARE(storedFlag(row.nSyuId).toString(), u"割引"_s);
    }

    // A note passed on by another user after the table was read keeps its outcome.
    void staleRowsAreNotWritten_data()
    {
        // "elsewhere" is the outcome the second connection stores, "kept" the one that has to be
        // there after the refused write.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("kept");
        QTest::newRow("note passed on") << kNote << u"回し手形"_s << u"回し手形"_s;
        QTest::newRow("でんさい transferred") << kDensai << u"譲渡"_s << u"譲渡"_s;
        QTest::newRow("outcome set meanwhile") << kFactoring << u"割引"_s << u"割引"_s;
    }
    void staleRowsAreNotWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, elsewhere);
        QFETCH(QString, kept);
        const TDM_db_uriage::ReceivableRow row = line(kind, 200000, 0);
        // The row above was read while the flag was null, so from here on it is stale. The outcome
        // is put into the text of the statement, the id is bound.
        setElsewhere(u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = '%1' WHERE N_SYU_ID = :ID"_s.arg(elsewhere), row.nSyuId);
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, u().UKETE_COMMIT(u"満期"_s, row));
        // The exception must not leave a transaction open, because the checks and the split below
        // use the same connection.
        QVERIFY(!m.conn().inTransaction());
        QCOMPARE(storedFlag(row.nSyuId).toString(), kept);
        // 150,000 and 50,000 add up to the line's 200,000, so the amounts are in order and the
        // flag alone causes the conflict.
        if (kind == kDensai) {
            QVERIFY_THROWS_EXCEPTION(ApplyConflict, u().DENSAI_BUNKATSU(row, u"R2"_s, Money(150000), Money(50000)));
            // The parent is still alone: no child is left behind by the split that failed.
            QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU"_s).toInt(), 1);
        }
    }

    // A split moves the gross amount and nothing else. The parent keeps net 952,381 and tax 47,619
    // while its gross falls from 1,000,000 to 700,000; the child gets 300,000 gross with net and
    // tax 0. Over both lines the sums stay as they were, but on one line alone net plus tax no
    // longer equals the gross.
    void splitKeepsTheParentsNetAndTax()
    {
        const TDM_db_uriage::ReceivableRow row = line(kDensai, 952381, 47619);
        QCOMPARE(row.nyukinKomi, Money(1000000));
        QVERIFY(u().DENSAI_BUNKATSU(row, u"R2"_s, Money(700000), Money(300000)));
        sql::Query q(m.conn(), u"SELECT N_SYU_ID, N_GROUP_ID, N_KUBUN_ID, TEGATA_KIJITSU, TEGATA_NO, TEGATA_SUMI_FLG, NYUKIN, TAX, "
                               "NYUKIN_KOMI FROM T_NYUKIN_SYU ORDER BY N_SYU_ID"_s);
        // Sorted by id, the parent comes first, since the child's id is the larger one; the
        // comparison below is made on the text of the ids.
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), row.nSyuId);
        QCOMPARE(q.value(4).toString(), u"R1"_s);
        QCOMPARE(q.value(6).toDouble(), 952381.0);
        QCOMPARE(q.value(7).toDouble(), 47619.0);
        QCOMPARE(q.value(8).toDouble(), 700000.0);
        QVERIFY(q.next());
        QVERIFY(q.value(0).toString() > row.nSyuId);
        QCOMPARE(q.value(1).toString(), row.nGroupId);
        QCOMPARE(q.value(2).toString(), kDensai);
        QCOMPARE(q.value(3).toDate(), QDate(2024, 6, 30));
        QCOMPARE(q.value(4).toString(), u"R2"_s);
        // The child starts as 未決済.
        QVERIFY(q.isNull(5));
        QCOMPARE(q.value(6).toDouble(), 0.0);
        QCOMPARE(q.value(7).toDouble(), 0.0);
        QCOMPARE(q.value(8).toDouble(), 300000.0);
        QVERIFY(!q.next());
        q.close();
        // The row as read before the split no longer matches the parent's amount.
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, u().DENSAI_BUNKATSU(row, u"R3"_s, Money(900000), Money(100000)));
        // The second split used amounts that fit the old row, 900,000 and 100,000 of 1,000,000,
        // while 700,000 is stored. The table still holds the parent and R2, and no R3.
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU"_s).toInt(), 2);
    }

    // In every row "remains" and "splitOff" add up to the 1,000,000 of the line booked in the
    // test, so a refusal comes from the sign or the zero and not from a wrong sum. "field" names
    // the input the message belongs to; it is empty when the split is allowed.
    void splitChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("remains");
        QTest::addColumn<qint64>("splitOff");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("fine") << u"R2"_s << qint64(700000) << qint64(300000) << QString() << QString();
        QTest::newRow("no number") << QString() << qint64(700000) << qint64(300000) << u"記録番号を入力してください。"_s
                                   << u"E_NEW_TEGATA_NO"_s;
        // Zero has its own message, asking for an amount; a negative figure counts as an invalid
        // one.
        QTest::newRow("nothing split off") << u"R2"_s << qint64(1000000) << qint64(0) << u"金額を入力してください。"_s
                                           << u"E_NEW_KINGAKU"_s;
        // The limit itself: a remainder of exactly 0 is refused just like one of -1.
        QTest::newRow("all split off") << u"R2"_s << qint64(0) << qint64(1000000) << u"金額が不正です。"_s << u"E_NEW_KINGAKU"_s;
        QTest::newRow("more than held") << u"R2"_s << qint64(-1) << qint64(1000001) << u"金額が不正です。"_s << u"E_NEW_KINGAKU"_s;
        // A negative part would raise the parent above what it held, to 1,100,000.
        QTest::newRow("below 0") << u"R2"_s << qint64(1100000) << qint64(-100000) << u"金額が不正です。"_s << u"E_NEW_KINGAKU"_s;
    }
    void splitChecks()
    {
        QFETCH(QString, number);
        QFETCH(qint64, remains);
        QFETCH(qint64, splitOff);
        QFETCH(QString, message);
        QFETCH(QString, field);
        const TDM_db_uriage::SplitCheck c = TDM_db_uriage::checkSplit(number, Money(remains), Money(splitOff));
        // An empty message is the sign that the split may go ahead.
        QCOMPARE(c.message, message);
        QCOMPARE(c.field, field);
        // The routine refuses what the dialog refuses.
        const TDM_db_uriage::ReceivableRow row = line(kDensai, 1000000, 0);
        QCOMPARE(u().DENSAI_BUNKATSU(row, number, Money(remains), Money(splitOff)), message.isEmpty());
        // Two lines after a split that was carried out, one after a refusal.
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU"_s).toInt(), message.isEmpty() ? 2 : 1);
    }

    // The dialog follows the kind's name; a renamed kind gets none, a kind of the user's named like
    // one gets that one's.
    void dialogByKindName()
    {
        // The kind ids are fixed here while the names are still the standard ones, as the base for
        // the rename below.
        QCOMPARE(TDM_db_uriage::instrumentOf(line(kNote, 1000, 0)), TDM_db_uriage::Instrument::Note);
        QCOMPARE(TDM_db_uriage::instrumentOf(line(kDensai, 1000, 0)), TDM_db_uriage::Instrument::Densai);
        QCOMPARE(TDM_db_uriage::instrumentOf(line(kFactoring, 1000, 0)), TDM_db_uriage::Instrument::Factoring);
        // Changes the name and leaves the id, so the None expected for kNote afterwards shows that
        // the id plays no part in the choice.
        m.exec(u"UPDATE T_NYUKIN_KUBUN SET N_KUBUN = '約束手形' WHERE N_KUBUN_ID = :K"_s, {{u"K"_s, kNote}});
        // A new kind that is called 手形; its id is returned for booking a line with it.
        const QString named = fixture::addReceiptKind(m.conn(), u"055"_s, u"手形"_s, u"1"_s);
        QCOMPARE(TDM_db_uriage::instrumentOf(line(kNote, 1000, 0)), TDM_db_uriage::Instrument::None);
        QCOMPARE(TDM_db_uriage::instrumentOf(line(named, 1000, 0)), TDM_db_uriage::Instrument::Note);
        QCOMPARE(TDM_db_uriage::instrumentOf(line(u"0000000001"_s, 1000, 0)), TDM_db_uriage::Instrument::None);
    }

    void refusals()
    {
        QCOMPARE(TDM_db_uriage::outcomeRefusal(line(kNote, 1000, 0, u"回し手形"_s)), u"回し手形の顛末は変更できません。"_s);
        QCOMPARE(TDM_db_uriage::outcomeRefusal(line(kDensai, 1000, 0, u"譲渡"_s)), u"譲渡したでんさいの顛末は変更できません。"_s);
        // 割引 is an outcome that may still be changed, so no refusal text comes back; the two cases
        // above are final.
        QCOMPARE(TDM_db_uriage::outcomeRefusal(line(kFactoring, 1000, 0, u"割引"_s)), QString());
        QCOMPARE(TDM_db_uriage::splitRefusal(line(kNote, 1000, 0)), u"でんさい以外は分割できません。"_s);
        // A split asks for more than the outcome change does: any outcome already set, such as 満期,
        // rules it out.
        QCOMPARE(TDM_db_uriage::splitRefusal(line(kDensai, 1000, 0, u"満期"_s)), u"このでんさいは分割できません。"_s);
        // The empty text counts as held, as null does, so this line may be split.
        QCOMPARE(TDM_db_uriage::splitRefusal(line(kDensai, 1000, 0, u""_s)), QString());
        // The same rule as isHeld, as an SQL condition: null or empty. The column is put in twice,
        // with its table alias, and the brackets let the condition be joined to others by AND.
        QCOMPARE(TDM_db_uriage::heldCondition(u"S.TEGATA_SUMI_FLG"_s), u"(S.TEGATA_SUMI_FLG IS NULL OR S.TEGATA_SUMI_FLG = '')"_s);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Instruments)
#include "tst_instruments.moc"
