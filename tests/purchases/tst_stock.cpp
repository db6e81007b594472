// Stock on a real database: issue lines drawn from a receipt (totals, slip number, posting refusals,
// save and its conflict), the stock list at a cut-off date with its summary rows, and the movement
// history with its opening and running balance; the figures alone without a database.
#include "PurchaseModules.h"

#include <platform/DateFormat.h>
#include <data/StockConditions.h>
#include <data/StockFigures.h>
#include <sql/Query.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

const QString kStock = u"0000000002"_s;

}  // namespace

class tst_Stock : public QObject {
    Q_OBJECT

    PurchaseModules m;

    ClientDataSet* issues() const { return m.shiire->CDS_SYUKKO; }
    ClientDataSet* receipt() const { return m.shiire->CDS_ZAIKO; }

    QString addReceipt(double su, double tanka, const QDate& day, const QVariantMap& more = {})
    {
        QVariantMap c{{u"DENPYO_GROUP_ID"_s, u"0000000900"_s}, {u"GYOSYA_ID"_s, m.world.vendorRound},
                      {u"NOHIN_DATE"_s, day}, {u"KOJI_ID"_s, kStock}, {u"KAMOKU_ID"_s, u"410"_s},
                      {u"SAIMOKU_ID"_s, m.world.item410}, {u"SU"_s, su}, {u"TANI"_s, u"本"_s}, {u"TANKA"_s, tanka},
                      {u"KINGAKU"_s, su * tanka}, {u"TAX_ID"_s, u"0000000001"_s}, {u"TAX_RITSU"_s, 10}, {u"NIPPO_FLG"_s, u"0"_s}};
        for (auto it = more.begin(); it != more.end(); ++it)
            c.insert(it.key(), it.value());
        return fixture::addLine(m.dm->SQLC_DB, c);
    }
    // An issue written straight into the database, with the receipt's totals following.
    QString addIssue(const QString& receiptId, const QString& group, double su, double kingaku, const QDate& day,
                     const QString& koji = {})
    {
        const QString id = fixture::addLine(
            m.dm->SQLC_DB, {{u"DENPYO_GROUP_ID"_s, group}, {u"GYOSYA_ID"_s, u"0000000000"_s}, {u"NOHIN_DATE"_s, day},
                            {u"KOJI_ID"_s, koji.isEmpty() ? m.world.project : koji}, {u"SAIMOKU_ID"_s, m.world.item410},
                            {u"KAMOKU_ID"_s, u"410"_s}, {u"SU"_s, su}, {u"TANI"_s, u"本"_s}, {u"KINGAKU"_s, kingaku},
                            {u"NIPPO_FLG"_s, u"2"_s}});
        exec(u"UPDATE T_DENPYO SET SYUKKO_DENPYO_GROUP_ID = :G, SYUKKO_SU = COALESCE(SYUKKO_SU, 0) + :S, "
             "SYUKKO_KINGAKU = COALESCE(SYUKKO_KINGAKU, 0) + :K WHERE DENPYO_ID = :I"_s,
             {{u"G"_s, group}, {u"S"_s, su}, {u"K"_s, kingaku}, {u"I"_s, receiptId}});
        return id;
    }
    void exec(const QString& text, const QVariantMap& params)
    {
        auto tx = m.dm->SQLC_DB.startTransaction(0);
        sql::Query q(m.dm->SQLC_DB, text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }
    QVariantList row(const QString& text, const QString& id)
    {
        sql::Query q(m.dm->SQLC_DB, text);
        q.setParam(u"I"_s, id);
        q.open();
        QVariantList out;
        if (q.next())
            for (int i = 0; i < q.columnCount(); ++i)
                out << q.value(i);
        q.close();
        return out;
    }
    // A new issue line typed as the grid types it.
    void issue(const QString& day, const QString& su, const QString& koji)
    {
        issues()->append();
        PurchaseModules::type(issues(), u"NOHIN_DATE"_s, day);
        issues()->fieldByName(u"KOJI_ID"_s).setValue(koji);
        PurchaseModules::type(issues(), u"SU"_s, su);
        issues()->post();
    }
    double money(ClientDataSet* ds, const char* f) { return ds->fieldByName(QString::fromLatin1(f)).asDouble(); }
    // The stock list's rows as "DENPYO_BIKOU|SYUKKO_SU|ZAIKO_SU|ZAIKO_KINGAKU|ZAIKO_TANKA" lines.
    QStringList listed()
    {
        QStringList out;
        ClientDataSet* ds = m.shiire->CDS_Q_ZAIKO;
        for (ds->first(); !ds->eof(); ds->next()) {
            QStringList cells;
            for (const char* f : {"DENPYO_BIKOU", "SYUKKO_SU", "ZAIKO_SU", "ZAIKO_KINGAKU", "ZAIKO_TANKA"})
                cells << ds->fieldByName(QString::fromLatin1(f)).displayText();
            out << cells.join(u'|');
        }
        return out;
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    // Issuing 3 of 10 at 1,000: totals and remainder; the first issue numbers the slip, a later one
    // joins it; deleting every issue empties the totals and the number again.
    void issueTotalsAndSlipNumber()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        m.shiire->OPEN_SYUKKO(r);
        QCOMPARE(m.shiire->GYOSYA_ID(), m.world.vendorRound);
        QVERIFY(issues()->isEmpty());
        issue(u"2024/5/10"_s, u"3"_s, m.world.project);
        QCOMPARE(issues()->fieldByName(u"KINGAKU"_s).asDouble(), 3000.0);
        QCOMPARE(issues()->fieldByName(u"TANKA"_s).asDouble(), 1000.0);
        QCOMPARE(issues()->fieldByName(u"TAX_RITSU"_s).asDouble(), 10.0);
        QCOMPARE(money(receipt(), "SYUKKO_SU"), 3.0);
        QCOMPARE(money(receipt(), "SYUKKO_KINGAKU"), 3000.0);
        QCOMPARE(money(receipt(), "ZAIKO_SU"), 7.0);
        QCOMPARE(money(receipt(), "ZAIKO_KINGAKU"), 7000.0);
        const QString group = receipt()->fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).asString();
        QCOMPARE(group.size(), 10);
        QVERIFY(m.shiire->SYUKKO_COMMIT());

        m.shiire->OPEN_SYUKKO(r);
        QCOMPARE(issues()->recordCount(), 1);
        QCOMPARE(issues()->fieldByName(u"KOJI_NAME_S"_s).asString(), u"駅前ビル新築"_s);
        issue(u"2024/06/02"_s, u"2"_s, m.world.otherProject);
        QVERIFY(m.shiire->SYUKKO_COMMIT());
        const QVariantList line = row(u"SELECT DENPYO_GROUP_ID, NIPPO_FLG, GYOSYA_ID, DENPYO_DATE, DENPYO_Y, DENPYO_M, SYUKEI_DATE "
                                      "FROM T_DENPYO WHERE DENPYO_ID = :I"_s,
                                      issues()->fieldByName(u"DENPYO_ID"_s).asString());
        QCOMPARE(line, (QVariantList{group, u"2"_s, u"0000000000"_s, QDateTime(QDate(2024, 6, 2), QTime()), 2024, 6,
                                     QDateTime(QDate(2024, 6, 30), QTime())}));
        QCOMPARE(row(u"SELECT SYUKKO_DENPYO_GROUP_ID, SYUKKO_SU, SYUKKO_KINGAKU FROM T_DENPYO WHERE DENPYO_ID = :I"_s, r),
                 (QVariantList{group, 5.0, 5000.0}));

        m.shiire->OPEN_SYUKKO(r);
        while (!issues()->isEmpty())
            issues()->deleteRecord();
        QVERIFY(m.shiire->SYUKKO_COMMIT());
        QCOMPARE(row(u"SELECT SYUKKO_DENPYO_GROUP_ID, SYUKKO_SU, SYUKKO_KINGAKU FROM T_DENPYO WHERE DENPYO_ID = :I"_s, r),
                 (QVariantList{QVariant(), QVariant(), QVariant()}));
    }

    void postingRefusals_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("project");
        QTest::addColumn<QString>("message");
        QTest::newRow("day before the receipt") << "2024/05/09" << true << "納品日より前の出庫はできません。";
        QTest::newRow("same day") << "2024/05/10" << true << "";
        QTest::newRow("no date") << "" << true << "出庫日を指定してください。";
        QTest::newRow("no project") << "2024/05/11" << false << "工事を指定してください。";
    }
    void postingRefusals()
    {
        QFETCH(QString, day);
        QFETCH(bool, project);
        QFETCH(QString, message);
        m.shiire->OPEN_SYUKKO(addReceipt(10, 1000, QDate(2024, 5, 10)));
        issues()->append();
        PurchaseModules::type(issues(), u"NOHIN_DATE"_s, day);
        if (project)
            issues()->fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
        PurchaseModules::type(issues(), u"SU"_s, u"1"_s);
        QCOMPARE(validationOf([&] { issues()->post(); }), message);
        QCOMPARE(issues()->state() == ClientDataSet::State::Browse, message.isEmpty());
    }

    // A date that is no date is refused; a bare day number is no date here.
    void issueDateText()
    {
        m.shiire->OPEN_SYUKKO(addReceipt(10, 1000, QDate(2024, 5, 10)));
        issues()->append();
        for (const QString& t : {u"12"_s, u"2024/02/30"_s})
            QCOMPARE(validationOf([&] { issues()->fieldByName(u"NOHIN_DATE"_s).setText(t); }),
                     DateFormat::refusal());
        QVERIFY(issues()->fieldByName(u"NOHIN_DATE"_s).isNull());
    }

    // Regression: a new issue line dated before the fiscal start was accepted; it is refused now
    // like a line read from the database. A project outside its term asks.
    void fiscalStartAndProjectTerm()
    {
        m.shiire->OPEN_SYUKKO(addReceipt(10, 1000, QDate(2024, 3, 1)));
        issues()->append();
        PurchaseModules::type(issues(), u"NOHIN_DATE"_s, u"2024/03/20"_s);
        issues()->fieldByName(u"KOJI_ID"_s).setValue(kStock);
        PurchaseModules::type(issues(), u"SU"_s, u"1"_s);
        QVERIFY(validationOf([&] { issues()->post(); }).startsWith(u"期首より前のデータは登録・変更・削除できません。"_s));

        const QString late = fixture::addProject(m.dm->SQLC_DB, u"K9"_s, u"完成済み"_s, QDate(2024, 4, 1), QDate(2024, 4, 30), u"完成"_s);
        m.lookup->refreshLookup(u"CDS_T_KOJI"_s);
        m.shiire->OPEN_SYUKKO(addReceipt(10, 1000, QDate(2024, 5, 10)));
        m.answerYes = false;
        issues()->append();
        PurchaseModules::type(issues(), u"NOHIN_DATE"_s, u"2024/06/01"_s);
        issues()->fieldByName(u"KOJI_ID"_s).setValue(late);
        PurchaseModules::type(issues(), u"SU"_s, u"1"_s);
        QVERIFY_THROWS_EXCEPTION(AbortError, issues()->post());
        QCOMPARE(m.questions, QStringList{u"この工事の完成日より後の出庫です。このまま登録しますか？"_s});
    }

    // More than the remainder only warns; the line stays.
    void overIssueWarns()
    {
        m.shiire->OPEN_SYUKKO(addReceipt(10, 1000, QDate(2024, 5, 10)));
        issue(u"2024/05/12"_s, u"12"_s, m.world.project);
        QCOMPARE(m.warnings, QStringList{u"出庫超過です。"_s});
        QCOMPARE(money(receipt(), "ZAIKO_KINGAKU"), -2000.0);
        QCOMPARE(issues()->recordCount(), 1);
    }

    // Reopening a receipt: its issued totals follow the lines as read, and a slip saved with more
    // pieces than the receipt holds warns again; a receipt never issued from stays untouched.
    void reopenedSlipFollowsItsLines_data()
    {
        QTest::addColumn<double>("issued");      // pieces of the one issue line, 0 for none
        QTest::addColumn<QVariant>("stored");    // the receipt's stored SYUKKO_SU, as older data may hold it
        QTest::addColumn<double>("remainder");
        QTest::addColumn<bool>("warned");
        QTest::newRow("within the receipt") << 3.0 << QVariant(3.0) << 7.0 << false;
        QTest::newRow("more pieces than received") << 12.0 << QVariant(12.0) << -2.0 << true;
        QTest::newRow("stored total out of line") << 3.0 << QVariant() << 7.0 << false;
        QTest::newRow("never issued from") << 0.0 << QVariant() << 10.0 << false;
    }
    void reopenedSlipFollowsItsLines()
    {
        QFETCH(double, issued);
        QFETCH(QVariant, stored);
        QFETCH(double, remainder);
        QFETCH(bool, warned);
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        if (issued > 0) {
            addIssue(r, u"0000000950"_s, issued, 9000, QDate(2024, 5, 12));
            exec(u"UPDATE T_DENPYO SET SYUKKO_SU = :S WHERE DENPYO_ID = :I"_s, {{u"S"_s, stored}, {u"I"_s, r}});
        }
        m.warnings.clear();
        m.shiire->OPEN_SYUKKO(r);
        QCOMPARE(money(receipt(), "ZAIKO_SU"), remainder);
        QCOMPARE(m.warnings, warned ? QStringList{u"出庫超過です。"_s} : QStringList());
        QCOMPARE(receipt()->fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).asString(),
                 issued > 0 ? u"0000000950"_s : QString());
    }

    // Two users issue from one receipt: the second save fails on the receipt row and writes nothing.
    void secondUserSaveFails()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        auto other = m.db->connect();
        TDM_db_shiire second(other.get());
        m.shiire->OPEN_SYUKKO(r);
        second.OPEN_SYUKKO(r);
        issue(u"2024/05/11"_s, u"2"_s, m.world.project);
        QVERIFY(m.shiire->SYUKKO_COMMIT());

        DM_db_shiire = &second;
        second.CDS_SYUKKO->append();
        second.CDS_SYUKKO->fieldByName(u"NOHIN_DATE"_s).setText(u"2024/05/12"_s);
        second.CDS_SYUKKO->fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
        second.CDS_SYUKKO->fieldByName(u"SU"_s).setText(u"3"_s);
        second.CDS_SYUKKO->post();
        QVERIFY_THROWS_EXCEPTION(ApplyConflict, second.SYUKKO_COMMIT());
        DM_db_shiire = m.shiire.get();
        QCOMPARE(row(u"SELECT SYUKKO_SU, (SELECT COUNT(*) FROM T_DENPYO WHERE NIPPO_FLG = '2') FROM T_DENPYO WHERE DENPYO_ID = :I"_s, r),
                 (QVariantList{2.0, 1}));
    }

    // A receipt of 10 at 1,000 with 4 issued before the cut-off and 6 after; a cut-off after the last
    // issue leaves only the total row at 0.
    void stockListAtCutOff()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        addIssue(r, u"0000000950"_s, 4, 4000, QDate(2024, 5, 20));
        addIssue(r, u"0000000950"_s, 6, 6000, QDate(2024, 6, 10));
        stock::ListConditions c;
        c.cutOff = QDate(2024, 5, 31);
        m.shiire->ZAIKO_EXECSQL(c);
        QCOMPARE(listed(), (QStringList{u"|4|6|6,000|1,000"_s, u"計||6|6,000|1,000"_s,
                                        u"合　　 　　　計|||6,000|"_s}));
        c.cutOff = QDate(2024, 6, 10);
        m.shiire->ZAIKO_EXECSQL(c);
        QCOMPARE(listed(), QStringList{u"合　　 　　　計|||0|"_s});
    }

    // Two receipts of one group give one subtotal below them; 摘要別 keeps only the summary rows.
    void stockListGroupsAndConditions()
    {
        exec(u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD, NOHINSAKI_NAME) VALUES ('0000000077', 'N1', '第一倉庫')"_s, {});
        addReceipt(2, 1000, QDate(2024, 5, 1), {{u"NOHINSAKI_ID"_s, u"0000000077"_s}});
        addReceipt(3, 1500, QDate(2024, 5, 2));
        const QString partly = addReceipt(3, 1000, QDate(2024, 5, 3), {{u"TANI"_s, u"kg"_s}});
        addIssue(partly, u"0000000951"_s, 2, 2000, QDate(2024, 5, 4));
        stock::ListConditions c;
        c.cutOff = QDate(2024, 5, 31);
        m.shiire->ZAIKO_EXECSQL(c);
        QCOMPARE(listed(), (QStringList{u"|2|1|1,000|1,000"_s, u"計||1|1,000|1,000"_s, u"||2|2,000|1,000"_s,
                                        u"||3|4,500|1,500"_s, u"計||5|6,500|1,300"_s, u"合　　 　　　計|||7,500|"_s}));

        c.perReceipt = false;
        m.shiire->ZAIKO_EXECSQL(c);
        m.shiire->CDS_Q_ZAIKO->setFilter(u"SORT_ID2 >= 1"_s);
        m.shiire->CDS_Q_ZAIKO->setFiltered(true);
        QCOMPARE(m.shiire->CDS_Q_ZAIKO->recordCount(), 3);
        m.shiire->CDS_Q_ZAIKO->first();
        QCOMPARE(m.shiire->CDS_Q_ZAIKO->fieldByName(u"SAIMOKU_NAME"_s).asString(), u"鉄筋"_s);

        // 納品先 でない 第一倉庫: the receipts without a place stay.
        c.perReceipt = true;
        c.nohinsaki = {.on = true, .relation = Relation::IsNot, .id = u"0000000077"_s};
        m.shiire->ZAIKO_EXECSQL(c);
        QCOMPARE(m.shiire->CDS_Q_ZAIKO->recordCount(), 6 - 1);
        c.nohinsaki = {.on = true, .id = u"0000000077"_s};
        m.shiire->ZAIKO_EXECSQL(c);
        QCOMPARE(listed().first(), u"||2|2,000|1,000"_s);
    }

    // A line without kind (older or imported data) is no receipt of the stock list either.
    void stockListLeavesOutLinesWithoutKind()
    {
        addReceipt(2, 1000, QDate(2024, 5, 1));
        addReceipt(1, 900, QDate(2024, 5, 2), {{u"NIPPO_FLG"_s, QVariant()}});
        stock::ListConditions c;
        c.cutOff = QDate(2024, 5, 31);
        m.shiire->ZAIKO_EXECSQL(c);
        QCOMPARE(listed(), (QStringList{u"||2|2,000|1,000"_s, u"計||2|2,000|1,000"_s, u"合　　 　　　計|||2,000|"_s}));
    }

    // A receipt stays in the list while nothing was issued from it by the cut-off or its issued amount
    // differs from its amount; the quantity does not decide.
    void stockListKeepsByAmount_data()
    {
        QTest::addColumn<double>("issuedSu");  // of 3 kg at 1,000; < 0: nothing issued
        QTest::addColumn<double>("issuedKingaku");
        QTest::addColumn<QString>("row");      // the receipt's row, empty when not listed
        QTest::newRow("nothing issued") << -1.0 << 0.0 << u"||3|3,000|1,000"_s;
        QTest::newRow("amount wholly issued, quantity not (rounding)") << 2.0 << 3000.0 << QString();
        QTest::newRow("wholly issued") << 3.0 << 3000.0 << QString();
        QTest::newRow("quantity wholly issued, amount not") << 3.0 << 2999.0 << u"|3||1|"_s;
        QTest::newRow("amount over-issued") << 3.0 << 3500.0 << u"|3||-500|"_s;
        QTest::newRow("issued at no amount") << 1.0 << 0.0 << u"|1|2|3,000|1,500"_s;
    }
    void stockListKeepsByAmount()
    {
        QFETCH(double, issuedSu);
        QFETCH(double, issuedKingaku);
        QFETCH(QString, row);
        const QString r = addReceipt(3, 1000, QDate(2024, 5, 3), {{u"TANI"_s, u"kg"_s}});
        if (issuedSu >= 0)
            addIssue(r, u"0000000951"_s, issuedSu, issuedKingaku, QDate(2024, 5, 4));
        stock::ListConditions c;
        c.cutOff = QDate(2024, 5, 31);
        m.shiire->ZAIKO_EXECSQL(c);
        const QStringList rows = listed();
        QCOMPARE(rows.size(), row.isEmpty() ? 1 : 3);
        if (!row.isEmpty())
            QCOMPARE(rows.first(), row);
    }

    // The opening row of the history: the purchases before the period less every issue before it (a
    // transfer into stock is an issue only), of every unit whatever the unit condition.
    void historyOpening_data()
    {
        QTest::addColumn<bool>("transfer");  // 2 of the February receipt moved within stock in February
        QTest::addColumn<QString>("unit");   // the unit condition, empty: off
        QTest::addColumn<bool>("kindless");  // a February line of 1 at 900 without NIPPO_FLG (older data)
        QTest::addColumn<QString>("opening");
        QTest::addColumn<int>("rows");
        QTest::newRow("purchases less issues") << false << QString() << false << u"7 7,000 1,000"_s << 3;
        QTest::newRow("a transfer into stock is an issue only") << true << QString() << false << u"5 5,000 1,000"_s << 3;
        QTest::newRow("the receipts' unit") << false << u"本"_s << false << u"7 7,000 1,000"_s << 3;
        QTest::newRow("another unit: nothing listed, the opening whole") << false << u"kg"_s << false << u"7 7,000 1,000"_s << 1;
        QTest::newRow("a transfer, another unit") << true << u"kg"_s << false << u"5 5,000 1,000"_s << 1;
        // Regression (issue 85): a line without kind counted as a receipt (8 / 7,900); like the purchase
        // ledger, the stock reports leave it out.
        QTest::newRow("a line without kind is no receipt") << false << QString() << true << u"7 7,000 1,000"_s << 3;
    }
    void historyOpening()
    {
        QFETCH(bool, transfer);
        QFETCH(QString, unit);
        QFETCH(bool, kindless);
        QFETCH(QString, opening);
        QFETCH(int, rows);
        const QString feb = addReceipt(10, 1000, QDate(2015, 2, 1));
        addIssue(feb, u"0000000960"_s, 3, 3000, QDate(2015, 2, 20));
        if (transfer)
            addIssue(feb, u"0000000960"_s, 2, 2000, QDate(2015, 2, 25), kStock);
        if (kindless)
            addReceipt(1, 900, QDate(2015, 2, 10), {{u"NIPPO_FLG"_s, QVariant()}});
        addReceipt(5, 1200, QDate(2015, 3, 5));
        addIssue(feb, u"0000000960"_s, 4, 4000, QDate(2015, 3, 10));
        stock::HistoryConditions c{m.world.item410, QDate(2015, 3, 1), QDate(2015, 3, 31), !unit.isEmpty(), unit};
        m.shiire->ZAIKO_RIREKI_EXECSQL(c);
        ClientDataSet* ds = m.shiire->CDS_ZAIKO_RIREKI;
        QCOMPARE(ds->recordCount(), rows);
        ds->first();
        QCOMPARE(ds->fieldByName(u"GYOSYA_NAME_S"_s).asString(), u"【繰越残高】"_s);
        QCOMPARE(u"%1 %2 %3"_s.arg(ds->fieldByName(u"ZAIKO_SU"_s).displayText(),
                                   ds->fieldByName(u"ZAIKO_KINGAKU"_s).displayText(),
                                   ds->fieldByName(u"ZAIKO_TANKA"_s).displayText()),
                 opening);
    }

    // Period 2015/03: 10 bought (10,000) and 3 issued in February open at 7 / 7,000 / 1,000; a
    // purchase of 5 at 1,200 and an issue of 4 run to 12 / 13,000 and 8 / 9,000.
    void historyBalances()
    {
        const QString feb = addReceipt(10, 1000, QDate(2015, 2, 1));
        addIssue(feb, u"0000000960"_s, 3, 3000, QDate(2015, 2, 20));
        addIssue(feb, u"0000000960"_s, 4, 4000, QDate(2015, 3, 10));
        const QString mar = addReceipt(5, 1200, QDate(2015, 3, 5));

        stock::HistoryConditions c{m.world.item410, QDate(2015, 3, 1), QDate(2015, 3, 31)};
        m.shiire->ZAIKO_RIREKI_EXECSQL(c);
        ClientDataSet* ds = m.shiire->CDS_ZAIKO_RIREKI;
        auto rows = [ds] {
            QStringList out;
            for (ds->first(); !ds->eof(); ds->next())
                out << u"%1 %2 %3 %4"_s.arg(ds->fieldByName(u"NOHIN_DATE"_s).asDate().toString(u"MM/dd"_s),
                                            ds->fieldByName(u"ZAIKO_SU"_s).displayText(),
                                            ds->fieldByName(u"ZAIKO_KINGAKU"_s).displayText(),
                                            ds->fieldByName(u"ZAIKO_TANKA"_s).displayText());
            return out;
        };
        QCOMPARE(rows(), (QStringList{u" 7 7,000 1,000"_s, u"03/05 12 13,000 1,083"_s, u"03/10 8 9,000 1,125"_s}));
        ds->first();
        QCOMPARE(ds->fieldByName(u"GYOSYA_NAME_S"_s).asString(), u"【繰越残高】"_s);

        // Same day: the receipt before the issue.
        addIssue(mar, u"0000000961"_s, 1, 1200, QDate(2015, 3, 5));
        m.shiire->ZAIKO_RIREKI_EXECSQL(c);
        QCOMPARE(rows(), (QStringList{u" 7 7,000 1,000"_s, u"03/05 12 13,000 1,083"_s, u"03/05 11 11,800 1,073"_s,
                                      u"03/10 7 7,800 1,114"_s}));

        // 同一伝票順: each receipt followed by its own issues.
        c.byDate = false;
        m.shiire->ZAIKO_RIREKI_EXECSQL(c);
        QCOMPARE(rows(), (QStringList{u" 7 7,000 1,000"_s, u"03/10 3 3,000 1,000"_s, u"03/05 8 9,000 1,125"_s,
                                      u"03/05 7 7,800 1,114"_s}));
    }

    void figuresWithoutDatabase()
    {
        std::vector<stock::ListRow> none;
        const auto total = stock::listSubtotals(none, true);
        QCOMPARE(total.size(), size_t(1));
        QCOMPARE(total[0].bikou, stock::kTotalLabel);
        QCOMPARE(total[0].zaikoKingaku, Money::zero());

        const auto run = stock::runningBalance(stock::openingBalance(Money(3), {}, Money(3000), {}, {}, {}),
                                               {{{}, {}, {}, Money(3), {}, Money(2999)}});
        QCOMPARE(run[0].su, Money::zero());
        QCOMPARE(run[0].tanka, Money::zero());
        QCOMPARE(run[0].kingaku, Money(1));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Stock)
#include "tst_stock.moc"
