// Two users on one invoice, receipt or note (issue 84: the invoice and receipt datasets wrote by key
// only and the allocation was rebuilt from the slip's table, so the later of two saves silently wrote
// its stale rows over the earlier one and the totals stopped adding up; the note outcome did not look
// at the note's amount). Each user is a sales data module on a connection of its own; the first save
// stands, the second is refused as a conflict with nothing written and its datasets still holding what
// was typed, and every stored invoice and receipt still adds up. Runs on the embedded engine (two
// attachments in one process) and, labelled "server", against a Firebird server.
#include "SalesEngineModules.h"

#include <data/InvoiceList.h>
#include <data/ReceiptLists.h>
#include <dataset/ApplyResult.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_Conflicts;
using Scenario = std::function<void(tst_Conflicts&)>;

class tst_Conflicts : public QObject {
    Q_OBJECT

    SalesEngineModules m;
    std::unique_ptr<sql::Connection> otherConn;
    std::unique_ptr<TDM_db_uriage> other;
    // The two users: first saves first.
    TDM_db_uriage& first() { return m.u(); }
    TDM_db_uriage& second() { return *other; }
    QString invoice, receipt, lineId;

    // ---- what the program's own routines do for a user

    // A general invoice of three lines of 1 × 100 at 10 %, saved.
    QString saveInvoice(TDM_db_uriage& u)
    {
        const QString id = u.INSERT_T_S_MIDASHI();
        u.SEIKYU_OPEN(id, true);
        ClientDataSet& h = *u.CDS_S_MIDASHI;
        SalesEngineModules::set(&h, u"CUST_ID"_s, m.world.custRound);
        h.fieldByName(u"KOJI_ID"_s).setValue(m.world.projectA);
        h.fieldByName(u"K_ID"_s).setValue(m.world.contractA);
        h.fieldByName(u"S_KUBUN"_s).setValue(u"一般"_s);
        h.fieldByName(u"SEIKYU_DATE"_s).setValue(QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
        h.fieldByName(u"TAX_RITSU"_s).setValue(10);
        h.post();
        for (int i = 0; i < 3; ++i) {
            u.CDS_SEIKYU->append();
            u.CDS_SEIKYU->fieldByName(u"HINMEI"_s).setValue(u"品目%1"_s.arg(i + 1));
            u.CDS_SEIKYU->fieldByName(u"SU"_s).setValue(1);
            u.CDS_SEIKYU->fieldByName(u"TANKA"_s).setValue(100);
            u.CDS_SEIKYU->post();
        }
        if (!u.SEIKYU_COMMIT())
            return {};
        return id;
    }
    // Types a line's unit price as the grid does, and posts it (the header follows).
    static void typePrice(TDM_db_uriage& u, int line, const QString& price)
    {
        ClientDataSet& l = *u.CDS_SEIKYU;
        l.first();
        l.moveBy(line - 1);
        SalesEngineModules::type(&l, u"TANKA"_s, price);
        l.post();
    }
    // Opens the receipt in the slip's datasets with its allocation table.
    static void openReceipt(TDM_db_uriage& u, const QString& id)
    {
        u.NYUKIN_OPEN(id);
        QVERIFY(u.N_TMP_OPEN());
    }
    // The receipt's one cash line and its allocation to contract A set to amount.
    void setReceiptAmount(TDM_db_uriage& u, double amount)
    {
        SalesEngineModules::set(u.CDS_NYUKIN_SYU, u"NYUKIN_KOMI"_s, amount);
        u.CDS_NYUKIN_SYU->post();
        ClientDataSet& t = *u.CDS_N_TMP;
        if (!t.locate(u"K_ID"_s, {m.world.contractA}))
            u.N_TMP_ADD_CONTRACT(m.world.projectA, m.world.contractA);
        QVERIFY(t.locate(u"K_ID"_s, {m.world.contractA}));
        SalesEngineModules::type(&t, u"K0000000001"_s, QString::number(amount, 'f', 0));
        t.post();
    }
    // Register of the receipt slip: allocation rows, header sums, the save.
    static bool registerReceipt(TDM_db_uriage& u)
    {
        if (!u.CDS_NYUKIIN_MAKE_DATA() || !u.NYUKIN_SAI_CHK())
            return false;
        u.NYUKIN_SUMS_SET();
        return u.NYUKIN_COMMIT();
    }
    QString saveReceipt(TDM_db_uriage& u, double amount)
    {
        const QString id = u.INSERT_T_N_MIDASHI();
        openReceipt(u, id);
        ClientDataSet& h = *u.CDS_N_MIDASHI;
        SalesEngineModules::set(&h, u"CUST_ID"_s, m.world.custRound);
        h.fieldByName(u"NYUKIN_DATE"_s).setValue(QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
        h.post();
        u.CDS_NYUKIN_SYU->append();
        u.CDS_NYUKIN_SYU->fieldByName(u"N_KUBUN_ID"_s).setValue(kCash);
        setReceiptAmount(u, amount);
        return registerReceipt(u) ? id : QString();
    }
    // A receivables table's row of the note line as a user reads it.
    TDM_db_uriage::ReceivableRow readLine(sql::Connection& c)
    {
        ClientDataSet ds(&c);
        ds.setCommandText(u"SELECT S.*, K.N_KUBUN, K.DENSAI_FLG FROM T_NYUKIN_SYU S "
                          "LEFT OUTER JOIN T_NYUKIN_KUBUN K ON K.N_KUBUN_ID = S.N_KUBUN_ID WHERE S.N_SYU_ID = :ID"_s);
        ds.setParam(u"ID"_s, lineId);
        ds.open();
        return TDM_db_uriage::receivableRow(ds);
    }
    // What the invoice list shows of the invoice, as the list screen hands it to the delete.
    QVariantMap invoiceAsListed(sql::Connection& c)
    {
        const ListStatement s = invoicelist::SEIKYU_STATEMENT({});
        ClientDataSet ds(&c);
        ds.setCommandText(s.text);
        for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        if (!ds.locate(u"SEIKYU_ID"_s, {invoice}))
            return {};
        return TDM_db_uriage::seenOf(ds, TDM_db_uriage::invoiceHeaderColumns());
    }
    QVariantMap receiptAsListed()
    {
        ReceiptLists::loadNyukin(first(), {}, {kCash});
        ClientDataSet& ds = *ReceiptLists::nyukinDataSet(first());
        if (!ds.locate(u"N_GROUP_ID"_s, {receipt}))
            return {};
        return TDM_db_uriage::seenOf(ds, {u"CUST_ID"_s, u"NYUKIN_DATE"_s, u"NYUKIN_KOMI"_s});
    }
    QVariant stored(const QString& text, const QString& id)
    {
        return m.scalar(text, {{u"ID"_s, id}});
    }
    double storedDouble(const QString& text, const QString& id) { return stored(text, id).toDouble(); }

    // ---- the interleavings: the first user's save, the second user's edit and save, what is stored

    void sameLine()
    {
        typePrice(first(), 1, u"200"_s);
        QVERIFY(first().SEIKYU_COMMIT());
        typePrice(second(), 1, u"300"_s);
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, second().SEIKYU_COMMIT());
        QCOMPARE(second().CDS_SEIKYU->fieldByName(u"TANKA"_s).asDouble(), 300.0);
        QCOMPARE(m.scalar(u"SELECT TANKA FROM T_SEIKYU WHERE SEIKYU_ID = :ID ORDER BY MEISAI_ID ROWS 1"_s, {{u"ID"_s, invoice}})
                     .toDouble(),
                 200.0);
        QCOMPARE(storedDouble(u"SELECT G_S_SYOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :ID"_s, invoice), 400.0);
    }
    void twoLines()
    {
        typePrice(first(), 1, u"1000"_s);
        QVERIFY(first().SEIKYU_COMMIT());
        typePrice(second(), 2, u"2000"_s);
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, second().SEIKYU_COMMIT());
        QCOMPARE(second().CDS_S_MIDASHI->fieldByName(u"G_S_SYOKEI"_s).asDouble(), 2200.0);
        QCOMPARE(storedDouble(u"SELECT SUM(KEI) FROM T_SEIKYU WHERE SEIKYU_ID = :ID"_s, invoice), 1200.0);
        QCOMPARE(storedDouble(u"SELECT S_GOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :ID"_s, invoice), 1320.0);
    }
    void receiptAgainstRemark()
    {
        setReceiptAmount(first(), 70000);
        QVERIFY(registerReceipt(first()));
        SalesEngineModules::type(second().CDS_NYUKIN_SYU, u"BIKOU2"_s, u"振込手数料当方負担"_s);
        second().CDS_NYUKIN_SYU->post();
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, registerReceipt(second()));
        QCOMPARE(second().CDS_NYUKIN_SYU->fieldByName(u"BIKOU2"_s).asString(), u"振込手数料当方負担"_s);
        QCOMPARE(storedDouble(u"SELECT NYUKIN_KOMI FROM T_N_MIDASHI WHERE N_GROUP_ID = :ID"_s, receipt), 70000.0);
        QCOMPARE(storedDouble(u"SELECT SUM(NYUKIN_KOMI) FROM T_NYUKIN WHERE N_GROUP_ID = :ID"_s, receipt), 70000.0);
        QVERIFY(stored(u"SELECT BIKOU2 FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :ID"_s, receipt).isNull());
    }
    // The remark alone changes no total: a second user's save that leaves the allocation as read
    // writes no allocation row, and meets the first user's amounts in the header.
    void remarkAgainstReceipt()
    {
        SalesEngineModules::type(first().CDS_NYUKIN_SYU, u"BIKOU2"_s, u"先方負担"_s);
        first().CDS_NYUKIN_SYU->post();
        QVERIFY(registerReceipt(first()));
        setReceiptAmount(second(), 70000);
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, registerReceipt(second()));
        QCOMPARE(storedDouble(u"SELECT SUM(NYUKIN_KOMI) FROM T_NYUKIN WHERE N_GROUP_ID = :ID"_s, receipt), 50000.0);
        QCOMPARE(stored(u"SELECT BIKOU2 FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :ID"_s, receipt).toString(), u"先方負担"_s);
    }
    void outcomeThenSplit()
    {
        const TDM_db_uriage::ReceivableRow seenByFirst = readLine(m.conn());
        const TDM_db_uriage::ReceivableRow seenBySecond = readLine(*otherConn);
        QVERIFY(first().UKETE_COMMIT(u"満期"_s, seenByFirst));
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, second().DENSAI_BUNKATSU(seenBySecond, u"R2"_s, Money(6000), Money(3000)));
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU"_s).toInt(), 1);
        QCOMPARE(storedDouble(u"SELECT NYUKIN_KOMI FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, lineId), 9000.0);
        QCOMPARE(stored(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, lineId).toString(), u"満期"_s);
    }
    void splitThenOutcome()
    {
        const TDM_db_uriage::ReceivableRow seenByFirst = readLine(m.conn());
        const TDM_db_uriage::ReceivableRow seenBySecond = readLine(*otherConn);
        QVERIFY(first().DENSAI_BUNKATSU(seenByFirst, u"R2"_s, Money(6000), Money(3000)));
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, second().UKETE_COMMIT(u"満期"_s, seenBySecond));
        QCOMPARE(storedDouble(u"SELECT NYUKIN_KOMI FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, lineId), 6000.0);
        QVERIFY(stored(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, lineId).isNull());
        QCOMPARE(m.scalar(u"SELECT SUM(NYUKIN_KOMI) FROM T_NYUKIN_SYU"_s).toDouble(), 9000.0);
    }
    void invoiceDeletedThenEdited()
    {
        QVERIFY(first().SEIKYU_DELETE(invoice, invoiceAsListed(m.conn())));
        typePrice(second(), 1, u"300"_s);
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, second().SEIKYU_COMMIT());
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_SEIKYU"_s).toInt(), 0);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_S_MIDASHI"_s).toInt(), 0);
    }
    void invoiceEditedThenDeleted()
    {
        const QVariantMap listed = invoiceAsListed(*otherConn);
        QVERIFY(!listed.isEmpty());
        typePrice(first(), 1, u"200"_s);
        QVERIFY(first().SEIKYU_COMMIT());
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, second().SEIKYU_DELETE(invoice, listed));
        QCOMPARE(storedDouble(u"SELECT G_S_SYOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :ID"_s, invoice), 400.0);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_SEIKYU"_s).toInt(), 3);
    }
    void receiptDeletedThenEdited()
    {
        QVERIFY(first().NYUKIN_DELETE(receipt, receiptAsListed()));
        setReceiptAmount(second(), 70000);
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, registerReceipt(second()));
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN"_s).toInt(), 0);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU"_s).toInt(), 0);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_N_MIDASHI"_s).toInt(), 0);
    }
    void receiptEditedThenDeleted()
    {
        const QVariantMap listed = receiptAsListed();
        QVERIFY(!listed.isEmpty());
        setReceiptAmount(first(), 70000);
        QVERIFY(registerReceipt(first()));
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, second().NYUKIN_DELETE(receipt, listed));
        QCOMPARE(storedDouble(u"SELECT NYUKIN_KOMI FROM T_N_MIDASHI WHERE N_GROUP_ID = :ID"_s, receipt), 70000.0);
    }

    // Every stored general invoice's header holds the sum of its lines with its tax; every receipt's
    // header the sum of its allocation rows, which equals the sum of its kind lines.
    void totalsAddUp()
    {
        sql::Query q(m.conn(), u"SELECT S.SEIKYU_ID, S.G_S_SYOKEI, S.S_GOKEI, (SELECT SUM(L.KEI) FROM T_SEIKYU L "
                               "WHERE L.SEIKYU_ID = S.SEIKYU_ID) FROM T_S_MIDASHI S WHERE S.S_KUBUN = '一般'"_s);
        q.open();
        while (q.next()) {
            QCOMPARE(q.value(1).toDouble(), q.value(3).toDouble());
            QCOMPARE(q.value(2).toDouble(), q.value(3).toDouble() * 1.1);
        }
        q.close();
        sql::Query r(m.conn(), u"SELECT M.NYUKIN_KOMI, (SELECT SUM(N.NYUKIN_KOMI) FROM T_NYUKIN N WHERE N.N_GROUP_ID = M.N_GROUP_ID), "
                               "(SELECT SUM(S.NYUKIN_KOMI) FROM T_NYUKIN_SYU S WHERE S.N_GROUP_ID = M.N_GROUP_ID) "
                               "FROM T_N_MIDASHI M WHERE M.CUST_ID IS NOT NULL"_s);
        r.open();
        while (r.next()) {
            QCOMPARE(r.value(0).toDouble(), r.value(1).toDouble());
            QCOMPARE(r.value(1).toDouble(), r.value(2).toDouble());
        }
        r.close();
    }

private slots:
    void init()
    {
        QVERIFY(m.setUp());
        otherConn = m.db->connect();
        other = std::make_unique<TDM_db_uriage>(otherConn.get());
        other->reservationWait = [] {};
    }
    void cleanup()
    {
        other.reset();
        otherConn.reset();
        m.tearDown();
    }

    void interleavings_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<Scenario>("run");
        QTest::newRow("same invoice line") << u"invoice"_s << Scenario(&tst_Conflicts::sameLine);
        QTest::newRow("two lines of one invoice") << u"invoice"_s << Scenario(&tst_Conflicts::twoLines);
        QTest::newRow("receipt against a remark") << u"receipt"_s << Scenario(&tst_Conflicts::receiptAgainstRemark);
        QTest::newRow("remark against a receipt") << u"receipt"_s << Scenario(&tst_Conflicts::remarkAgainstReceipt);
        QTest::newRow("note outcome, then its split") << u"note"_s << Scenario(&tst_Conflicts::outcomeThenSplit);
        QTest::newRow("note split, then its outcome") << u"note"_s << Scenario(&tst_Conflicts::splitThenOutcome);
        QTest::newRow("invoice deleted, then saved") << u"invoice"_s << Scenario(&tst_Conflicts::invoiceDeletedThenEdited);
        QTest::newRow("invoice saved, then deleted") << u"invoice"_s << Scenario(&tst_Conflicts::invoiceEditedThenDeleted);
        QTest::newRow("receipt deleted, then saved") << u"receipt"_s << Scenario(&tst_Conflicts::receiptDeletedThenEdited);
        QTest::newRow("receipt saved, then deleted") << u"receipt"_s << Scenario(&tst_Conflicts::receiptEditedThenDeleted);
    }
    void interleavings()
    {
        QFETCH(QString, record);
        QFETCH(Scenario, run);
        // The record as the program's own saves write it, then opened by both users.
        if (record == u"invoice") {
            invoice = saveInvoice(first());
            QVERIFY(!invoice.isEmpty());
            first().SEIKYU_OPEN(invoice, true);
            second().SEIKYU_OPEN(invoice, true);
        } else if (record == u"receipt") {
            receipt = saveReceipt(first(), 50000);
            QVERIFY(!receipt.isEmpty());
            openReceipt(first(), receipt);
            openReceipt(second(), receipt);
        } else {
            receipt = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 3, 1),
                                          {{kDensai, 9000, 0, QDate(2024, 6, 30), u"R1"_s}},
                                          {{m.world.projectA, m.world.contractA, kDensai, 9000}});
            lineId = fixture::receiptLineIds(m.conn(), receipt).value(0);
        }
        run(*this);
        if (QTest::currentTestFailed())
            return;
        // Nothing of the refused save was left open or written.
        QVERIFY(!m.conn().inTransaction());
        QVERIFY(!otherConn->inTransaction());
        totalsAddUp();
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Conflicts)
#include "tst_conflicts.moc"
