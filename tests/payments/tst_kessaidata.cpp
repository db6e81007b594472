// The payment slip's data on a real database: the held-instrument lists behind the received-note and
// electronic-receivable pickers (payment date, kinds, passed-on lines, literal search), and the save
// that passes an instrument on once: a second slip taking the same note fails whole, and a note
// released by its slip is offered again.
#include "../purchases/PurchaseModules.h"

#include <SalesFixture.h>
#include <data/DMdb_list_notes.h>
#include <dataset/ApplyResult.h>
#include <dataset/DataSetError.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_KessaiData : public QObject {
    Q_OBJECT

    PurchaseModules m;
    sql::Connection& db() { return m.dm->SQLC_DB; }
    TDM_db_shiire& s() { return *m.shiire; }

    void exec(const QString& text, const QVariantMap& params = {})
    {
        auto tx = db().startTransaction(1);
        sql::Query q(db(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }
    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(db(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    QString noteFlag(const QString& id)
    {
        return scalar(u"SELECT TEGATA_SUMI_FLG FROM T_NYUKIN_SYU WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, id}}).toString();
    }
    // One held note of a new receipt; its line id.
    QString note(const QString& cust, const QDate& received, const QString& number, const QString& kind = u"0000000004"_s,
                 double amount = 50000)
    {
        const QString group = fixture::addReceipt(db(), cust, received,
                                                  {{.kubunId = kind, .nyukin = amount, .kijitsu = received.addMonths(3), .tegataNo = number}});
        return fixture::receiptLineIds(db(), group).value(0);
    }
    QStringList listed(bool densai, const QDate& paid, const QString& text)
    {
        if (densai)
            HeldNotes::DENSAI_LIST_OPEN(*m.lists, paid, text);
        else
            HeldNotes::UKETE_LIST_OPEN(*m.lists, paid, text);
        ClientDataSet* ds = densai ? m.lists->CDS_DENSAI_LIST : m.lists->CDS_UKETE_LIST;
        QStringList out;
        auto walk = ds->clone(ClientDataSet::CloneMode::ResetView);
        for (walk->first(); !walk->eof(); walk->next())
            out << walk->fieldByName(u"TEGATA_NO"_s).asString();
        return out;
    }
    // A new slip of the vendor with one line passing the note on, unsaved, in the module given.
    void slipWith(TDM_db_shiire& module, const QString& noteId, double amount = 50000)
    {
        const QString id = module.INSERT_T_KES_MIDASHI();
        module.KESSAI_OPEN(id);
        ClientDataSet& h = *module.CDS_KES_MIDASHI;
        h.edit();
        h.fieldByName(u"GYOSYA_ID"_s).setValue(m.world.vendorRound);
        h.fieldByName(u"KESSAI_DATE"_s).setValue(QDateTime(QDate(2024, 4, 30), QTime()));
        h.fieldByName(u"DENPYO_Y"_s).setValue(2024);
        h.fieldByName(u"DENPYO_M"_s).setValue(3);
        h.fieldByName(u"KESSAI_KOMI"_s).setValue(amount);
        h.post();
        ClientDataSet& l = *module.CDS_KES_SYU;
        l.append();
        l.fieldByName(u"KES_KUBUN_ID"_s).setValue(u"0000000006"_s);  // 回し手形
        l.fieldByName(u"N_SYU_ID"_s).setValue(noteId);
        l.fieldByName(u"TEGATA_KIJITSU"_s).setValue(QDateTime(QDate(2024, 7, 31), QTime()));
        l.fieldByName(u"KESSAI_KOMI"_s).setValue(amount);
        l.post();
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    // Notes received up to the payment date and still held are listed, by due date; a note received
    // the day after, one passed on already and other receipt kinds are not; electronic receivables
    // feed only their own list.
    void heldNotes()
    {
        const QString cust = fixture::addCustomer(db(), {.code = u"C1"_s, .name = u"東雲建設"_s});
        const QDate paid(2024, 4, 30);
        note(cust, paid, u"ON-PAYDAY"_s);
        note(cust, paid.addDays(-10), u"EARLIER"_s);
        note(cust, paid.addDays(1), u"NEXT-DAY"_s);
        const QString used = note(cust, paid, u"USED"_s);
        exec(u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = '回し手形' WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, used}});
        note(cust, paid, u"CASH"_s, u"0000000001"_s);
        note(cust, paid, u"DENSAI"_s, u"0000000010"_s);

        QCOMPARE(listed(false, paid, {}), (QStringList{u"EARLIER"_s, u"ON-PAYDAY"_s}));
        QCOMPARE(listed(true, paid, {}), QStringList{u"DENSAI"_s});
        QCOMPARE(listed(false, paid.addDays(1), {}), (QStringList{u"EARLIER"_s, u"ON-PAYDAY"_s, u"NEXT-DAY"_s}));
    }

    // A typed text is found in the line id (stored with leading zeros), the customer's short name and
    // the note number; the database's wildcards and a quote match only themselves.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("digits in id, name and number") << u"12"_s << QStringList{u"BY-ID"_s, u"BY-NAME"_s, u"NO-512"_s};
        QTest::newRow("percent is literal") << u"%"_s << QStringList{u"50%OFF"_s};
        QTest::newRow("underscore is literal") << u"_"_s << QStringList{u"A_B"_s};
        QTest::newRow("quote is literal") << u"'"_s << QStringList{u"O'NEIL"_s};
        QTest::newRow("nothing matches") << u"ZZ"_s << QStringList{};
    }
    void search()
    {
        QFETCH(QString, text);
        const QString plain = fixture::addCustomer(db(), {.code = u"C1"_s, .name = u"東雲建設"_s});
        const QString twelve = fixture::addCustomer(db(), {.code = u"C2"_s, .name = u"第12工務店"_s});
        const QDate paid(2024, 4, 30);
        const QString byId = note(plain, paid, u"BY-ID"_s);
        note(twelve, paid, u"BY-NAME"_s);
        note(plain, paid, u"NO-512"_s);
        note(plain, paid, u"50%OFF"_s);
        note(plain, paid, u"A_B"_s);
        note(plain, paid, u"O'NEIL"_s);
        note(plain, paid, u"PLAIN"_s);
        // The other lines' ids (2 to 7) hold no "12"; this one's does.
        exec(u"UPDATE T_NYUKIN_SYU SET N_SYU_ID = '0000000120' WHERE N_SYU_ID = :ID"_s, {{u"ID"_s, byId}});
        QStringList got = listed(false, paid, text);
        got.sort();
        QFETCH(QStringList, found);
        QCOMPARE(got, found);
    }

    // Two users pass the same note on: the second save fails whole, writes nothing and leaves the note
    // with the first slip.
    void notePassedOnOnce()
    {
        const QString cust = fixture::addCustomer(db(), {.code = u"C1"_s, .name = u"東雲建設"_s});
        const QString noteId = note(cust, QDate(2024, 4, 1), u"A-1"_s);
        auto otherConnection = m.db->connect();
        TDM_db_shiire other(otherConnection.get());
        slipWith(s(), noteId);
        slipWith(other, noteId);
        const QString second = other.CDS_KES_MIDASHI->fieldByName(u"KES_GROUP_ID"_s).asString();
        QVERIFY(s().KESSAI_COMMIT());
        QCOMPARE(noteFlag(noteId), u"回し手形"_s);
        bool conflict = false;
        try {
            other.KESSAI_COMMIT();
        } catch (const ApplyConflict&) {
            conflict = true;
        }
        QVERIFY(conflict);
        QVERIFY(!otherConnection->inTransaction());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_KES_SYU WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, second}}).toInt(), 0);
        QVERIFY(scalar(u"SELECT KESSAI_KOMI FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :G"_s, {{u"G"_s, second}}).isNull());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_KES_SYU WHERE N_SYU_ID = :N"_s, {{u"N"_s, noteId}}).toInt(), 1);
        // The refused slip keeps its lines in memory, to be corrected.
        QCOMPARE(other.CDS_KES_SYU->recordCount(), 1);
        QVERIFY(other.CDS_KES_SYU->changeCount() > 0);
    }

    // Regression (issue 85): the mark a passed-on line takes follows its kind's flags; a kind with both
    // the endorsed-note and the transfer flag ends with the transfer, as its save marks it last.
    void passedOnLineMark_data()
    {
        QTest::addColumn<QString>("mawashi");
        QTest::addColumn<QString>("densai");
        QTest::addColumn<QString>("mark");
        QTest::newRow("endorsed note") << u"1"_s << QString() << u"回し手形"_s;
        QTest::newRow("transferred receivable") << QString() << u"1"_s << u"譲渡"_s;
        QTest::newRow("both flags") << u"1"_s << u"1"_s << u"譲渡"_s;
    }
    void passedOnLineMark()
    {
        QFETCH(QString, mawashi);
        QFETCH(QString, densai);
        QFETCH(QString, mark);
        exec(u"UPDATE T_KESSAI_KUBUN SET MAWASHI_FLG = :M, J_DENSAI_FLG = :J WHERE KES_KUBUN_ID = '0000000006'"_s,
             {{u"M"_s, mawashi.isEmpty() ? QVariant() : QVariant(mawashi)}, {u"J"_s, densai.isEmpty() ? QVariant() : QVariant(densai)}});
        m.lookup->refreshLookup(u"CDS_T_KESSAI_KUBUN"_s);
        const QString cust = fixture::addCustomer(db(), {.code = u"C1"_s, .name = u"東雲建設"_s});
        const QString noteId = note(cust, QDate(2024, 4, 1), u"A-1"_s);
        slipWith(s(), noteId);
        QVERIFY(s().KESSAI_COMMIT());
        QCOMPARE(noteFlag(noteId), mark);
    }

    // A slip keeps its own note when saved again; removing the line releases the note, which is then
    // offered again.
    void releasedNoteIsOfferedAgain()
    {
        const QString cust = fixture::addCustomer(db(), {.code = u"C1"_s, .name = u"東雲建設"_s});
        const QString noteId = note(cust, QDate(2024, 4, 1), u"A-1"_s);
        slipWith(s(), noteId);
        const QString id = s().CDS_KES_MIDASHI->fieldByName(u"KES_GROUP_ID"_s).asString();
        QVERIFY(s().KESSAI_COMMIT());
        QVERIFY(listed(false, QDate(2024, 4, 30), {}).isEmpty());

        s().KESSAI_OPEN(id);
        s().CDS_KES_SYU->edit();
        s().CDS_KES_SYU->fieldByName(u"BIKOU"_s).setValue(u"再登録"_s);
        s().CDS_KES_SYU->post();
        QVERIFY(s().KESSAI_COMMIT());
        QCOMPARE(noteFlag(noteId), u"回し手形"_s);

        s().KESSAI_OPEN(id);
        s().CDS_KES_SYU->deleteRecord();
        QVERIFY(s().KESSAI_COMMIT());
        QCOMPARE(noteFlag(noteId), QString());
        QCOMPARE(listed(false, QDate(2024, 4, 30), {}), QStringList{u"A-1"_s});
    }

    // Amounts at and beyond the money range (issue 84: they threw out of the handlers naming nothing,
    // or emptied the line): refused naming the column as the slip heads it, the line as it was.
    void amountsBeyondTheRange_data()
    {
        QTest::addColumn<bool>("discount");
        QTest::addColumn<QString>("before");  // a payment line of this amount posted first
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refused");
        QTest::newRow("支払 at the range") << false << QString() << u"KESSAI_KOMI"_s << u"922337203685477"_s << QString();
        QTest::newRow("支払 beyond") << false << QString() << u"KESSAI_KOMI"_s << u"922337203685478"_s
                                   << u"「金額」の値が範囲を超えています。"_s;
        QTest::newRow("支払 1e20") << false << QString() << u"KESSAI_KOMI"_s << u"1e20"_s << u"「金額」の値が範囲を超えています。"_s;
        QTest::newRow("two 支払 lines beyond their sum") << false << u"900000000000000"_s << u"KESSAI_KOMI"_s
                                                     << u"100000000000000"_s << u"「金額」の値が範囲を超えています。"_s;
        QTest::newRow("値引 at the range") << true << QString() << u"KESSAI_KOMI"_s << u"922337203685477"_s << QString();
        QTest::newRow("値引 beyond") << true << QString() << u"KESSAI_KOMI"_s << u"922337203685478"_s
                                   << u"「値引金額」の値が範囲を超えています。"_s;
        QTest::newRow("値引 beside a 支払 line, beyond") << true << u"900000000000000"_s << u"KESSAI_KOMI"_s
                                                    << u"100000000000000"_s << u"「値引金額」の値が範囲を超えています。"_s;
        QTest::newRow("値引の税抜 beyond") << true << QString() << u"TAX"_s << u"1e20"_s << u"「税抜金額」の値が範囲を超えています。"_s;
    }
    void amountsBeyondTheRange()
    {
        QFETCH(bool, discount);
        QFETCH(QString, before);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refused);
        const QString id = s().INSERT_T_KES_MIDASHI();
        s().KESSAI_OPEN(id);
        ClientDataSet& lines = *s().CDS_KES_SYU;
        if (!before.isEmpty()) {
            lines.append();
            lines.fieldByName(u"KES_KUBUN_ID"_s).setValue(u"0000000001"_s);
            lines.fieldByName(u"KESSAI_KOMI"_s).setText(before);
            lines.post();
        }
        ClientDataSet& ds = discount ? *s().CDS_KES_NEBIKI : lines;
        ds.append();
        if (!discount) {
            ds.fieldByName(u"KES_KUBUN_ID"_s).setValue(u"0000000001"_s);
        } else if (field != u"KESSAI_KOMI") {
            ds.fieldByName(u"KESSAI_KOMI"_s).setValue(1100);
        }
        QVariantList row;
        for (const Field* f : ds.fields())
            row << f->value();
        QString told;
        try {
            ds.fieldByName(field).setText(text);
        } catch (const DataSetError& e) {
            told = e.message();
        }
        QCOMPARE(told, refused);
        QVariantList now;
        for (const Field* f : ds.fields())
            now << f->value();
        if (refused.isEmpty())
            QCOMPARE(ds.fieldByName(field).asString(), text);
        else
            QCOMPARE(now, row);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_KessaiData)
#include "tst_kessaidata.moc"
