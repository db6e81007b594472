// Payment slips of the purchase data module on a real database: number reservation under a second
// user, endorsed notes released and marked in one save, delete unlinking purchase lines, the header
// figures, the discount tax split, the schedule row, line checks, discount id order; and the purchase
// slip's lines as text file (round trip, quotes, line breaks, refusals) and as sheet rows.
#include "PurchaseModules.h"

#include <data/SlipLinesFile.h>
#include <data/SlipRules.h>
#include <dataset/DataSetError.h>
#include <platform/Cp932.h>
#include <sql/Query.h>

#include <QtTest>
#include <data/ValidationError.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;

class tst_Payments : public QObject {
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
    static double money(const Field& f) { return f.isNull() ? qQNaN() : f.asDouble(); }

    // A reserved payment slip of the vendor, opened in the three datasets.
    QString openPayment(const QString& vendor, int year = 2024, int month = 3)
    {
        const QString id = s().INSERT_T_KES_MIDASHI();
        s().KESSAI_OPEN(id);
        ClientDataSet& h = *s().CDS_KES_MIDASHI;
        h.edit();
        h.fieldByName(u"GYOSYA_ID"_s).setValue(vendor);
        h.fieldByName(u"KESSAI_DATE"_s).setValue(QDateTime(QDate(year, month, 31), QTime()));
        h.fieldByName(u"DENPYO_Y"_s).setValue(year);
        h.fieldByName(u"DENPYO_M"_s).setValue(month);
        h.fieldByName(u"TAX_KUBUN"_s).setValue(u"四捨五入"_s);
        h.post();
        return id;
    }
    void addPaymentLine(const QString& kind, double komi, const QString& note = {})
    {
        ClientDataSet& l = *s().CDS_KES_SYU;
        l.append();
        l.fieldByName(u"KES_KUBUN_ID"_s).setValue(kind);
        if (!note.isEmpty())
            l.fieldByName(u"N_SYU_ID"_s).setValue(note);
        l.fieldByName(u"TEGATA_KIJITSU"_s).setValue(QDateTime(QDate(2024, 6, 30), QTime()));
        l.fieldByName(u"KESSAI_KOMI"_s).setValue(komi);
        l.post();
    }
    QString subAccount()
    {
        const QString id = u"0000000901"_s;
        exec(u"INSERT INTO T_HOJO_KAMOKU (HOJO_KAMOKU_ID, KAMOKU_ID, HOJO_KAMOKU_CD, HOJO_KAMOKU_NAME) "
             "VALUES (:ID, '410', '91', '材料値引')"_s,
             {{u"ID"_s, id}});
        m.lookup->refreshLookup(u"CDS_T_HOJO_KAMOKU"_s);
        return id;
    }
    void addDiscountLine(const QString& hojo, double komi, double rate = 10)
    {
        ClientDataSet& n = *s().CDS_KES_NEBIKI;
        n.append();
        n.fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
        n.fieldByName(u"HOJO_KAMOKU_ID"_s).setValue(hojo);
        n.fieldByName(u"TAX_RITSU"_s).setValue(rate);
        n.fieldByName(u"KESSAI_KOMI"_s).setValue(komi);
        n.post();
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    // The first number is 1; a number another user holds makes the reservation fail at once, and the
    // retry after that user's commit takes the next one.
    void reservation()
    {
        QCOMPARE(s().INSERT_T_KES_MIDASHI(), u"0000000001"_s);
        auto other = m.db->connect();
        auto tx = other->startTransaction(1);
        sql::Query q(*other, u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID) VALUES ('0000000002')"_s);
        q.exec(tx.get());
        QCOMPARE(s().INSERT_T_KES_MIDASHI(), TDM_db_shiire::noKesGroupId());
        tx->commit();
        QCOMPARE(s().INSERT_T_KES_MIDASHI(), u"0000000003"_s);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_KES_MIDASHI"_s).toInt(), 3);
    }

    // Switching an endorsed-note line to another note releases the first and marks the second in one
    // save; a change of kind empties the note, released at the next save; a second save from the same
    // screen releases what the first one marked.
    void endorsedNotes()
    {
        exec(u"INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID, TEGATA_NO, NYUKIN_KOMI) VALUES ('0000000001', '0000000101', 'A-1', 50000)"_s);
        exec(u"INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID, TEGATA_NO, NYUKIN_KOMI) VALUES ('0000000001', '0000000102', 'A-2', 60000)"_s);
        const QString id = openPayment(m.world.vendorRound);
        addPaymentLine(u"0000000006"_s, 50000, u"0000000101"_s);
        QVERIFY(s().KESSAI_COMMIT());
        QCOMPARE(noteFlag(u"0000000101"_s), u"回し手形"_s);

        s().KESSAI_OPEN(id);
        ClientDataSet& l = *s().CDS_KES_SYU;
        QCOMPARE(s().CDS_UKETE_TMP->recordCount(), 1);
        l.edit();
        l.fieldByName(u"N_SYU_ID"_s).setValue(u"0000000102"_s);
        l.post();
        QVERIFY(s().KESSAI_COMMIT());
        QCOMPARE(noteFlag(u"0000000101"_s), QString());
        QCOMPARE(noteFlag(u"0000000102"_s), u"回し手形"_s);

        // Same screen, no reopening: the kind changes to cash.
        l.edit();
        l.fieldByName(u"KES_KUBUN_ID"_s).setValue(u"0000000001"_s);
        QVERIFY(l.fieldByName(u"N_SYU_ID"_s).isNull());
        l.post();
        QVERIFY(s().KESSAI_COMMIT());
        QCOMPARE(noteFlag(u"0000000102"_s), QString());
    }

    // A typed note opens the received-notes picker (notes up to the payment date) and takes the
    // chosen note's number, due date, amount and customer; a kind that hands on no note empties all.
    void notePicker()
    {
        openPayment(m.world.vendorRound);
        ClientDataSet& l = *s().CDS_KES_SYU;
        l.append();
        l.fieldByName(u"KES_KUBUN_ID"_s).setValue(u"0000000006"_s);
        try {
            l.fieldByName(u"N_SYU_ID"_s).setText(u"A"_s);
            QFAIL("no picker asked for");
        } catch (const CodePickRequest& r) {
            QCOMPARE(r.kind, PickerKind::UketeList);
            QCOMPARE(r.scope.upTo, QDate(2024, 3, 31));
            r.field->setValue(u"0000000101"_s);
            r.onChosen({{u"TEGATA_NO"_s, u"A-1"_s}, {u"TEGATA_KIJITSU"_s, QDateTime(QDate(2024, 5, 31), QTime())},
                        {u"NYUKIN_KOMI"_s, 50000.0}, {u"CUST_NAME_S"_s, u"東雲建設"_s}});
        }
        QCOMPARE(l.fieldByName(u"TEGATA_NO"_s).asString(), u"A-1"_s);
        QCOMPARE(l.fieldByName(u"TEGATA_KIJITSU"_s).asDate(), QDate(2024, 5, 31));
        QCOMPARE(l.fieldByName(u"KESSAI_KOMI"_s).asDouble(), 50000.0);
        QCOMPARE(l.fieldByName(u"BIKOU"_s).asString(), u"東雲建設"_s);
        l.fieldByName(u"KES_KUBUN_ID"_s).setValue(u"0000000001"_s);
        l.fieldByName(u"N_SYU_ID"_s).setText(u"A"_s);
        for (const char* f : {"N_SYU_ID", "TEGATA_NO", "TEGATA_KIJITSU", "KESSAI_KOMI"})
            QVERIFY2(l.fieldByName(QString::fromLatin1(f)).isNull(), f);
    }

    // Deleting a payment entered with a purchase slip leaves the purchase lines, unlinked, and
    // releases the notes it handed on.
    void deleteUnlinks()
    {
        exec(u"INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID, TEGATA_NO) VALUES ('0000000001', '0000000101', 'A-1')"_s);
        const QString id = openPayment(m.world.vendorRound);
        addPaymentLine(u"0000000006"_s, 50000, u"0000000101"_s);
        QVERIFY(s().KESSAI_COMMIT());
        const QString line = fixture::addLine(db(), {{u"DENPYO_GROUP_ID"_s, u"0000000077"_s}, {u"GYOSYA_ID"_s, m.world.vendorRound},
                                                     {u"KINGAKU_KOMI"_s, 1000}, {u"KES_GROUP_ID"_s, id}, {u"NIPPO_FLG"_s, u"0"_s}});
        QVERIFY(s().KESSAI_DELETE(id));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_ID = :ID AND KES_GROUP_ID IS NULL"_s, {{u"ID"_s, line}}).toInt(), 1);
        QCOMPARE(noteFlag(u"0000000101"_s), QString());
        for (const char* t : {"T_KES_MIDASHI", "T_KES_SYU", "T_KES_NEBIKI"})
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(t))).toInt(), 0);
    }

    // Opening balance 100000, purchases 50000 up to the closing date of the month (20000 in it),
    // payments 30000 up to it; what lies after the closing date does not count.
    void headerFigures()
    {
        const QString v = m.world.vendorRound;  // closes on the 20th
        exec(u"UPDATE T_GYOSYA SET KAISHI_ZANDAKA = 100000 WHERE GYOSYA_ID = :G"_s, {{u"G"_s, v}});
        m.lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
        auto line = [&](const QDate& date, int month, double komi) {
            fixture::addLine(db(), {{u"DENPYO_GROUP_ID"_s, u"0000000077"_s}, {u"GYOSYA_ID"_s, v}, {u"DENPYO_Y"_s, 2024},
                                    {u"DENPYO_M"_s, month}, {u"DENPYO_DATE"_s, QDateTime(date, QTime())},
                                    {u"KINGAKU_KOMI"_s, komi}, {u"NIPPO_FLG"_s, u"0"_s}});
        };
        line(QDate(2024, 2, 20), 2, 30000);
        line(QDate(2024, 3, 20), 3, 20000);
        line(QDate(2024, 4, 20), 4, 7000);
        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, KESSAI_KOMI) VALUES ('0000000501', :G, '2024-03-10', 30000)"_s, {{u"G"_s, v}});
        exec(u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID, KESSAI_DATE, KESSAI_KOMI) VALUES ('0000000502', :G, '2024-03-25', 9000)"_s, {{u"G"_s, v}});
        openPayment(v);
        s().CALC_SHIIRE_KOMI();
        ClientDataSet& h = *s().CDS_KES_MIDASHI;
        QCOMPARE(money(h.fieldByName(u"SHIIRE_KOMI"_s)), 20000.0);
        QCOMPARE(money(h.fieldByName(u"MIHARAI_KOMI"_s)), 120000.0);
        QCOMPARE(money(h.fieldByName(u"KURIKOSHI_KOMI"_s)), 100000.0);
        QCOMPARE(h.fieldByName(u"MIHARAI_KOMI"_s).displayText(), u"120,000"_s);

        h.edit();
        h.fieldByName(u"DENPYO_M"_s).clear();
        h.post();
        s().CALC_SHIIRE_KOMI();
        for (const char* f : {"SHIIRE_KOMI", "MIHARAI_KOMI", "KURIKOSHI_KOMI"})
            QVERIFY2(h.fieldByName(QString::fromLatin1(f)).isNull(), f);
    }

    // Discount-kind payments against discount lines.
    void discountDifference()
    {
        const QString hojo = subAccount();
        openPayment(m.world.vendorRound);
        ClientDataSet& h = *s().CDS_KES_MIDASHI;
        addDiscountLine(hojo, 2000);
        QVERIFY(h.fieldByName(u"NEBIKI_KOMI"_s).isNull());
        QCOMPARE(money(h.fieldByName(u"SAI"_s)), -2000.0);
        s().CDS_KES_NEBIKI->deleteRecord();

        addPaymentLine(u"0000000008"_s, 5000);  // 値引
        addPaymentLine(u"0000000001"_s, 3000);  // 現金
        addDiscountLine(hojo, 5000);
        QCOMPARE(money(h.fieldByName(u"NEBIKI_KOMI"_s)), 5000.0);
        QCOMPARE(money(h.fieldByName(u"SAI"_s)), 0.0);
        // The sub-account's parent account is the discount's account.
        QCOMPARE(s().CDS_KES_NEBIKI->fieldByName(u"KAMOKU_ID"_s).asString(), u"410"_s);
        QCOMPARE(s().CDS_KES_NEBIKI->fieldByName(u"HOJO_KAMOKU_ID"_s).displayText(), u"91"_s);
        s().CDS_KES_NEBIKI->deleteRecord();
        QCOMPARE(money(h.fieldByName(u"SAI"_s)), 5000.0);
    }

    // The tax inside a discount by the header's rounding rule, and the amount without it.
    void discountTax_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("komi");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("kessai");
        QTest::newRow("8% round") << u"四捨五入"_s << 10800.0 << 8.0 << 800.0 << 10000.0;
        QTest::newRow("10% round") << u"四捨五入"_s << 1000.0 << 10.0 << 91.0 << 909.0;
        QTest::newRow("10% truncate") << u"切捨て"_s << 1000.0 << 10.0 << 90.0 << 910.0;
        QTest::newRow("10% other rule rounds up") << u"切上げ"_s << 1000.0 << 10.0 << 91.0 << 909.0;
        QTest::newRow("empty rule rounds half up") << QString() << 1000.0 << 10.0 << 91.0 << 909.0;
    }
    void discountTax()
    {
        QFETCH(QString, rule);
        QFETCH(double, komi);
        QFETCH(double, rate);
        const QString hojo = subAccount();
        openPayment(m.world.vendorRound);
        ClientDataSet& h = *s().CDS_KES_MIDASHI;
        h.edit();
        h.fieldByName(u"TAX_KUBUN"_s).setValue(rule.isEmpty() ? QVariant() : QVariant(rule));
        h.post();
        addDiscountLine(hojo, komi, rate);
        ClientDataSet& n = *s().CDS_KES_NEBIKI;
        QTEST(n.fieldByName(u"TAX"_s).asDouble(), "tax");
        QTEST(n.fieldByName(u"KESSAI"_s).asDouble(), "kessai");
        // A new line starts at the company's rate.
        n.append();
        QCOMPARE(n.fieldByName(u"TAX_RITSU"_s).asDouble(), 10.0);
        n.cancel();
    }

    // Lines that cannot be posted, and the due-date reminder that still posts.
    void lineChecks()
    {
        openPayment(m.world.vendorRound);
        ClientDataSet& l = *s().CDS_KES_SYU;
        l.append();
        l.fieldByName(u"KESSAI_KOMI"_s).setValue(100);
        auto refusal = [](ClientDataSet& ds) {
            try {
                ds.post();
            } catch (const ValidationError& e) {
                return e.message();
            }
            return QString();
        };
        QCOMPARE(refusal(l), u"支払区分を選択してください。"_s);
        QVERIFY(m.warnings.isEmpty());
        l.fieldByName(u"KES_KUBUN_ID"_s).setValue(u"0000000004"_s);  // 手形: a due date expected
        l.post();
        QCOMPARE(m.warnings.last(), u"期日を入力してください。\r\n※ 期日を入力しないと支払予定表に表示されません。"_s);
        QCOMPARE(l.fieldByName(u"KES_SYU_ID"_s).asString().size(), 10);
        QCOMPARE(l.fieldByName(u"KES_GROUP_ID"_s).asString(), s().CDS_KES_MIDASHI->fieldByName(u"KES_GROUP_ID"_s).asString());

        ClientDataSet& n = *s().CDS_KES_NEBIKI;
        n.append();
        n.fieldByName(u"KESSAI_KOMI"_s).setValue(100);
        QCOMPARE(refusal(n), u"工事を指定してください。"_s);
        n.fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
        QCOMPARE(refusal(n), u"値引科目を指定してください。"_s);
        n.cancel();
    }

    // Discount line ids are plain numbers and load in numeric order (10 after 9).
    void discountIds()
    {
        const QString hojo = subAccount();
        const QString id = openPayment(m.world.vendorRound);
        exec(u"SET GENERATOR GEN_KES_NEBIKI_ID TO 8"_s);
        addDiscountLine(hojo, 100);
        addDiscountLine(hojo, 200);
        addDiscountLine(hojo, 300);
        QVERIFY(s().KESSAI_COMMIT());
        s().KESSAI_OPEN(id);
        ClientDataSet& n = *s().CDS_KES_NEBIKI;
        QStringList ids;
        for (n.first(); !n.eof(); n.next())
            ids << n.fieldByName(u"KES_NEBIKI_ID"_s).asString();
        QCOMPARE(ids, (QStringList{u"9"_s, u"10"_s, u"11"_s}));
        QCOMPARE(n.fieldByName(u"KOJI_CD"_s).asString(), u"K1"_s);
    }

    // A schedule row carrying 50000 with 70000 paid: nothing left of the balance, the notes remain.
    void scheduleRow()
    {
        ClientDataSet& y = *s().CDS_KESSAI_YOTEI;
        s().KESSAI_YOTEI_OPEN();
        QVERIFY(!y.isEmpty());
        y.edit();
        y.fieldByName(u"KAISHI_ZANDAKA"_s).setValue(20000);
        y.fieldByName(u"KURIKOSHI_S"_s).setValue(QVariant::fromValue(Money(40000)));
        y.fieldByName(u"KURIKOSHI_N"_s).setValue(QVariant::fromValue(Money(10000)));
        y.fieldByName(u"KESSAI"_s).setValue(QVariant::fromValue(Money(70000)));
        y.fieldByName(u"TEGATA"_s).setValue(QVariant::fromValue(Money(15000)));
        y.fieldByName(u"DENPYO_M"_s).setValue(3);
        y.post();
        QCOMPARE(money(y.fieldByName(u"KURIKOSHI"_s)), 50000.0);
        QCOMPARE(money(y.fieldByName(u"SYOKEI"_s)), 0.0);
        QCOMPARE(money(y.fieldByName(u"GOKEI"_s)), 15000.0);
        QCOMPARE(y.fieldByName(u"OUT_KESSAIBI"_s).asString(), u"翌月末日"_s);
    }

    // ---- the purchase slip's text file ------------------------------------------------------------

    // Export, then import into an empty new slip: lines, subtotal rows, check marks and remarks come
    // back with new ids and the new slip number; a quote survives, a line break does not.
    void textRoundTrip()
    {
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, m.world.vendorRound);
        const QString firstGroup = s().DENPYO_GROUP_ID();
        // Lines as the dialog leaves them, without going through the posting rules.
        s().SetCALC_FIELD_FLG(true);
        s().SetCALC_STOP(true);
        auto add = [&](const QString& bikou, bool subtotal) {
            ds->append();
            ds->fieldByName(u"DENPYO_ID"_s).setValue(s().NEW_DENPYO_ID());
            ds->fieldByName(u"DENPYO_GROUP_ID"_s).setValue(s().DENPYO_GROUP_ID());
            if (subtotal) {
                ds->fieldByName(u"SYOKEI_FLG"_s).setValue(u"1"_s);
                ds->fieldByName(u"SYOKEI"_s).setValue(1234);
            } else {
                ds->fieldByName(u"NOHIN_DATE"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime()));
                ds->fieldByName(u"SAIMOKU_ID"_s).setValue(m.world.item410);
                ds->fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
                ds->fieldByName(u"KOJI_CD"_s).setValue(u"K1"_s);
                ds->fieldByName(u"SU"_s).setValue(12.5);
                ds->fieldByName(u"DENPYO_BIKOU"_s).setValue(bikou);
                ds->fieldByName(u"CHK_FLG"_s).setValue(u"1"_s);
            }
            ds->post();
        };
        add(u"say \"yes\""_s, false);
        add(u"two\nlines"_s, false);
        add({}, true);
        s().SetCALC_FIELD_FLG(false);
        s().SetCALC_STOP(false);
        const QByteArray bytes = slipfile::exportLines(*ds);
        QVERIFY(bytes.contains("\"say \"\"yes\"\"\""));
        QVERIFY(bytes.startsWith("\"DENPYO_ID\",\"DENPYO_GROUP_ID\""));
        QCOMPARE(bytes.count("\r\n"), 4);

        m.openNewSlip(ds, m.world.vendorRound);
        QVERIFY(s().DENPYO_GROUP_ID() != firstGroup);
        const slipfile::ImportResult r = slipfile::importLines(s(), *ds, bytes);
        QVERIFY(r.ok());
        QCOMPARE(r.lines, 3);
        QCOMPARE(ds->recordCount(), 3);
        ds->first();
        QCOMPARE(ds->fieldByName(u"DENPYO_BIKOU"_s).asString(), u"say \"yes\""_s);
        QCOMPARE(ds->fieldByName(u"CHK_FLG"_s).asString(), u"1"_s);
        QCOMPARE(ds->fieldByName(u"SU"_s).asDouble(), 12.5);
        QCOMPARE(ds->fieldByName(u"KOJI_CD"_s).asString(), u"K1"_s);
        QCOMPARE(ds->fieldByName(u"DENPYO_GROUP_ID"_s).asString(), s().DENPYO_GROUP_ID());
        QCOMPARE(ds->fieldByName(u"SYUKEI_DATE"_s).asDate(), QDate(2024, 4, 30));
        ds->next();
        QCOMPARE(ds->fieldByName(u"DENPYO_BIKOU"_s).asString(), u"twolines"_s);
        ds->next();
        QCOMPARE(ds->fieldByName(u"SYOKEI_FLG"_s).asString(), u"1"_s);
        QCOMPARE(ds->fieldByName(u"SYOKEI"_s).asDouble(), 1234.0);
        QSet<QString> ids;
        for (ds->first(); !ds->eof(); ds->next())
            ids.insert(ds->fieldByName(u"DENPYO_ID"_s).asString());
        QCOMPARE(ids.size(), 3);
        QVERIFY(s().DENPYO_COMMIT(2024, 4, QDate(2024, 4, 30), u"0"_s));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, s().DENPYO_GROUP_ID()}}).toInt(), 3);
    }

    // A value that is no number stops at its line, keeping the lines before it.
    void importStopsAtBadValue()
    {
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, m.world.vendorRound);
        const QByteArray file = Cp932::encode(u"\"SU\",\"DENPYO_BIKOU\"\r\n\"1\",\"一\"\r\n\"abc\",\"二\"\r\n\"3\",\"三\"\r\n"_s).bytes;
        const slipfile::ImportResult r = slipfile::importLines(s(), *ds, file);
        QCOMPARE(r.failedLine, 3);
        QCOMPARE(r.failedColumn, u"SU"_s);
        QCOMPARE(r.message(), u"3行　SU　のデータを読込めません。"_s);
        QCOMPARE(ds->recordCount(), 1);
        // Empty values keep the new-line defaults.
        ds->first();
        QCOMPARE(ds->fieldByName(u"INS_FLG"_s).asString(), u"新"_s);
        QCOMPARE(ds->fieldByName(u"NINKU_RITSU"_s).asDouble(), 1.0);
    }

    // A crafted file cannot make daily or issue lines, link another slip's issues or a payment.
    void importTakesPurchaseLinesOnly()
    {
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, m.world.vendorRound);
        const QByteArray file = Cp932::encode(
            u"\"NIPPO_FLG\",\"SYUKKO_DENPYO_GROUP_ID\",\"KES_GROUP_ID\",\"GYOSYA_ID\",\"NOHIN_DATE\",\"KINGAKU\"\r\n"
            "\"1\",\"0000000555\",\"0000000009\",\"0000000099\",\"2024/04/12\",\"777\"\r\n"_s).bytes;
        QVERIFY(slipfile::importLines(s(), *ds, file).ok());
        ds->first();
        QCOMPARE(ds->fieldByName(u"NIPPO_FLG"_s).asString(), u"0"_s);
        QVERIFY(ds->fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).isNull());
        QVERIFY(ds->fieldByName(u"KES_GROUP_ID"_s).isNull());
        QVERIFY(ds->fieldByName(u"GYOSYA_ID"_s).asString() != u"0000000099"_s);
        QCOMPARE(ds->fieldByName(u"KINGAKU"_s).asDouble(), 777.0);
        QCOMPARE(ds->fieldByName(u"DENPYO_ID"_s).asString().size(), 10);
        QCOMPARE(ds->fieldByName(u"SYUKEI_DATE"_s).asDate(), QDate(2024, 4, 30));
    }

    // Sheet rows: amounts with the display format, or plain; subtotal rows with their subtotal.
    void excelRows()
    {
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, m.world.vendorRound);
        s().SetCALC_FIELD_FLG(true);
        s().SetCALC_STOP(true);
        auto line = [&] {
            ds->append();
            ds->fieldByName(u"DENPYO_ID"_s).setValue(s().NEW_DENPYO_ID());
            ds->fieldByName(u"DENPYO_GROUP_ID"_s).setValue(s().DENPYO_GROUP_ID());
        };
        line();
        ds->fieldByName(u"NOHIN_DATE"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime()));
        ds->fieldByName(u"KINGAKU"_s).setValue(1234);
        ds->fieldByName(u"SU"_s).setValue(1234.5);
        ds->post();
        line();
        ds->fieldByName(u"SYOKEI_FLG"_s).setValue(u"1"_s);
        ds->fieldByName(u"SYOKEI"_s).setValue(1234);
        ds->post();
        const QList<QStringList> on = slipfile::excelRows(*ds, true);
        QCOMPARE(on.size(), 3);
        QCOMPARE(on.at(0).size(), 19);
        QCOMPARE(on.at(1).at(1), u"2024/04/10"_s);
        QCOMPARE(on.at(1).at(10), u"1,234"_s);
        QCOMPARE(on.at(1).at(7), u"1,234.5"_s);
        QCOMPARE(on.at(2).at(6), u"【小　　計】 "_s);
        QCOMPARE(on.at(2).at(10), u"1,234"_s);
        const QList<QStringList> off = slipfile::excelRows(*ds, false);
        QCOMPARE(off.at(1).at(10), u"1234"_s);
        QCOMPARE(off.at(1).at(7), u"1234.5"_s);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Payments)
#include "tst_payments.moc"
