// Invoice records and amount rules of the sales data module on a real database: numbers, save and
// delete, the refusal inside an open transaction and the rollback after an exception, billing periods,
// the rounding rule, line amounts and subtotal lines, progress fields, the contract's rate, and the
// line machinery shared with purchase slips.
#include "SalesEngineModules.h"

#include <data/SlipLines.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Drives the sales data module through its two client datasets, the invoice header and its lines,
// and checks the result either on their fields or by SQL on the tables. Setting a field makes the
// module derive the dependent amounts at once; the tables show header and lines after
// SEIKYU_COMMIT. A test on an invoice therefore begins with openInvoice, adds lines or sets header
// fields, and commits only when it needs the stored state. The module is set up before each test
// and each data row and torn down after it, so numbering starts again at 1 and no hook or record
// carries over.
class tst_Invoices : public QObject {
    Q_OBJECT

    SalesEngineModules m;
    // The module and its datasets are fetched through m on each call, so no pointer to them is
    // kept across a tearDown and the next setUp.
    TDM_db_uriage& u() { return m.u(); }
    ClientDataSet* h() { return u().CDS_S_MIDASHI; }
    ClientDataSet* lines() { return u().CDS_SEIKYU; }

    // A reserved invoice opened for editing with its layout, rule and rate.
    QString openInvoice(const QString& sKubun, const QString& rule, double rate = 10)
    {
        const QString id = u().INSERT_T_S_MIDASHI();
        // The flag is true for 一般 alone. A test that opens the invoice again has to pass the value
        // that fits its layout, as saveAndDelete's neighbours do with true and the progress
        // invoice with false.
        u().SEIKYU_OPEN(id, sKubun == u"一般");
        h()->edit();
        // An empty text is stored as null, not as an empty string: openInvoice(QString(), ...)
        // gives the simple slip, which has no layout, and an empty rule gives an invoice without a
        // rule.
        h()->fieldByName(u"S_KUBUN"_s).setValue(sKubun.isEmpty() ? QVariant() : QVariant(sKubun));
        h()->fieldByName(u"TAX_KUBUN"_s).setValue(rule.isEmpty() ? QVariant() : QVariant(rule));
        h()->fieldByName(u"TAX_RITSU"_s).setValue(rate);
        h()->post();
        return id;
    }
    void addLine(const QVariant& su, const QVariant& tanka, bool subtotal = false)
    {
        lines()->append();
        // A subtotal line gets its flag and nothing else; su and tanka are ignored, which is why
        // callers pass {} for both.
        if (subtotal) {
            lines()->fieldByName(u"SYOKEI_FLG"_s).setValue(1);
        } else {
            // The line amount KEI is not set here: the module derives it from quantity and unit
            // price, so addLine(2, 500) gives a line of 1000.
            lines()->fieldByName(u"SU"_s).setValue(su);
            lines()->fieldByName(u"TANKA"_s).setValue(tanka);
        }
        lines()->post();
    }
    // The values of one line field in view order, with -1 standing for null, so it suits fields
    // that hold no negative amounts. It walks a clone and leaves the cursor of lines() where the
    // test put it.
    QList<double> column(const QString& field)
    {
        QList<double> out;
        auto walk = lines()->clone(ClientDataSet::CloneMode::ResetView);
        for (walk->first(); !walk->eof(); walk->next())
            out << (walk->fieldByName(field).isNull() ? -1 : walk->fieldByName(field).asDouble());
        return out;
    }

private slots:
    // A failed QVERIFY in init keeps Qt Test from running the test function, so no test works on a
    // module that was not set up.
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    void firstNumbersAndTheRetry()
    {
        // Invoices and receipts are numbered apart: both start at 1, padded with zeros to ten
        // digits.
        QCOMPARE(u().INSERT_T_S_MIDASHI(), u"0000000001"_s);
        QCOMPARE(u().INSERT_T_N_MIDASHI(), u"0000000001"_s);
        // A reservation that meets an open transaction tries once more after the wait.
        auto tx = m.conn().startTransaction(5);
        int waits = 0;
        // The hook stands in for the wait between the two tries. It ends the blocking transaction,
        // so the second try succeeds, and the number is 2: the failed try used none up.
        u().reservationWait = [&] {
            ++waits;
            tx->commit();
        };
        QCOMPARE(u().RESERVE_SEIKYU_ID(), u"0000000002"_s);
        QCOMPARE(waits, 1);
        tx = m.conn().startTransaction(5);
        // This hook leaves the transaction open, so the second try fails too. The count goes from
        // 1 to 2, one wait and no third try, and the caller gets an empty id.
        u().reservationWait = [&] { ++waits; };
        QCOMPARE(u().RESERVE_N_GROUP_ID(), QString());
        QCOMPARE(waits, 2);
        tx->rollback();
        QCOMPARE(TDM_db_uriage::seikyuReserveFailure(), u"請求No取得に失敗しました。再度実行してください。"_s);
        QCOMPARE(TDM_db_uriage::nyukinReserveFailure(), u"入金No取得に失敗しました。再度実行してください。"_s);
    }

    // Every save and delete routine refuses at once while the connection holds a transaction.
    void routinesRefuseInsideAnOpenTransaction_data()
    {
        // Each routine is wrapped to return true when it succeeded, so one test body can expect
        // false from all of them. The two INSERT routines return an id, and for them success is
        // anything other than noId().
        QTest::addColumn<std::function<bool(TDM_db_uriage&)>>("routine");
        QTest::newRow("INSERT_T_S_MIDASHI") << std::function<bool(TDM_db_uriage&)>(
            [](TDM_db_uriage& x) { return x.INSERT_T_S_MIDASHI() != TDM_db_uriage::noId(); });
        QTest::newRow("INSERT_T_N_MIDASHI") << std::function<bool(TDM_db_uriage&)>(
            [](TDM_db_uriage& x) { return x.INSERT_T_N_MIDASHI() != TDM_db_uriage::noId(); });
        QTest::newRow("SEIKYU_COMMIT") << std::function<bool(TDM_db_uriage&)>([](TDM_db_uriage& x) { return x.SEIKYU_COMMIT(); });
        QTest::newRow("SEIKYU_DELETE") << std::function<bool(TDM_db_uriage&)>(
            [](TDM_db_uriage& x) { return x.SEIKYU_DELETE(u"0000000001"_s); });
        QTest::newRow("NYUKIN_COMMIT") << std::function<bool(TDM_db_uriage&)>([](TDM_db_uriage& x) { return x.NYUKIN_COMMIT(); });
        QTest::newRow("NYUKIN_DELETE") << std::function<bool(TDM_db_uriage&)>(
            [](TDM_db_uriage& x) { return x.NYUKIN_DELETE(u"0000000001"_s); });
        QTest::newRow("UKETE_COMMIT") << std::function<bool(TDM_db_uriage&)>([](TDM_db_uriage& x) {
            TDM_db_uriage::ReceivableRow r;
            r.nSyuId = u"0000000001"_s;
            return x.UKETE_COMMIT(u"満期"_s, r);
        });
        QTest::newRow("DENSAI_BUNKATSU") << std::function<bool(TDM_db_uriage&)>([](TDM_db_uriage& x) {
            TDM_db_uriage::ReceivableRow r;
            r.nSyuId = u"0000000001"_s;
            r.densaiFlg = u"1"_s;
            r.nyukinKomi = Money(1000);
            // The two parts add up to the amount of the row, 600 + 400 = 1000.
            return x.DENSAI_BUNKATSU(r, u"R2"_s, Money(600), Money(400));
        });
    }
    void routinesRefuseInsideAnOpenTransaction()
    {
        QFETCH(std::function<bool(TDM_db_uriage&)>, routine);
        // Invoice, line and receipt are made and opened before the transaction starts, because the
        // INSERT routines would themselves refuse inside it. This invoice gets the number
        // 0000000001, the one the SEIKYU_DELETE row asks to delete.
        const QString id = u().INSERT_T_S_MIDASHI();
        fixture::addInvoiceLine(m.conn(), id, 1, 1000);
        u().SEIKYU_OPEN(id, true);
        u().NYUKIN_OPEN(u().INSERT_T_N_MIDASHI());
        auto tx = m.conn().startTransaction(5);
        QVERIFY(!routine(u()));
        // A refusing routine must leave the caller's transaction as it is: still open, and still
        // the one with id 5, neither ended nor replaced by one of its own.
        QVERIFY(m.conn().inTransaction());
        QCOMPARE(m.conn().transaction()->id(), 5);
        tx->rollback();
        // Counted after the rollback, so that anything the routine had committed by itself would
        // show: the one line and the one header are still there, and no second header was added.
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_SEIKYU"_s).toInt(), 1);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_S_MIDASHI"_s).toInt(), 1);
    }

    // An exception in the middle of a save (a line that cannot be posted) ends the transaction; the
    // next save runs.
    void anExceptionInsideASaveRollsBack()
    {
        const QString id = u().INSERT_T_N_MIDASHI();
        u().NYUKIN_OPEN(id);
        SalesEngineModules::set(u().CDS_N_MIDASHI, u"CUST_ID"_s, m.world.custRound);
        u().CDS_N_MIDASHI->post();
        // The new line is left unposted on purpose. NYUKIN_COMMIT posts it, and the missing
        // N_KUBUN_ID makes that post throw in the middle of the save.
        ClientDataSet* syu = u().CDS_NYUKIN_SYU;
        syu->append();
        syu->fieldByName(u"NYUKIN_KOMI"_s).setValue(5000);  // no kind: the save's post throws
        // The exception does not reach the caller; the save reports it as false.
        QVERIFY(!u().NYUKIN_COMMIT());
        QVERIFY(!m.conn().inTransaction());
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU"_s).toInt(), 0);
        // The customer was posted to the dataset above, yet the table still has null: a failed
        // save leaves neither the line nor the header change behind.
        QCOMPARE(m.scalar(u"SELECT CUST_ID FROM T_N_MIDASHI WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}), QVariant());
        // The line is still being edited with its 5000 after the failure, so filling in the kind
        // and posting is enough; the receipt need not be opened again.
        syu->fieldByName(u"N_KUBUN_ID"_s).setValue(u"0000000001"_s);
        syu->post();
        QVERIFY(u().NYUKIN_COMMIT());
        QCOMPARE(m.scalar(u"SELECT NYUKIN_KOMI FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toDouble(), 5000.0);
        QCOMPARE(m.scalar(u"SELECT CUST_ID FROM T_N_MIDASHI WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toString(), m.world.custRound);
    }

    void saveAndDelete()
    {
        const QString id = openInvoice(u"一般"_s, u"四捨五入"_s);
        addLine(2, 500);
        addLine(1, 300);
        QVERIFY(u().SEIKYU_COMMIT());
        // 2 x 500 + 1 x 300 = 1300 as the printed subtotal, and with 10 % tax (130) a booked total
        // of 1430.
        QCOMPARE(m.scalar(u"SELECT G_S_SYOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :S"_s, {{u"S"_s, id}}).toDouble(), 1300.0);
        QCOMPARE(m.scalar(u"SELECT S_GOKEI FROM T_S_MIDASHI WHERE SEIKYU_ID = :S"_s, {{u"S"_s, id}}).toDouble(), 1430.0);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_SEIKYU WHERE SEIKYU_ID = :S"_s, {{u"S"_s, id}}).toInt(), 2);
        // A receipt entered with the invoice stays when the invoice goes.
        const QString receipt = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 3, 1), {{u"0000000001"_s, 1430}});
        m.exec(u"UPDATE T_S_MIDASHI SET N_GROUP_ID = :G WHERE SEIKYU_ID = :S"_s, {{u"G"_s, receipt}, {u"S"_s, id}});
        // An id that reads like SQL deletes nothing else.
        QVERIFY(u().SEIKYU_DELETE(u"' OR ''='"_s));
        // The delete above returned true although no invoice has such an id: a delete that matches
        // nothing counts as done. The one header left shows that the text was taken as a value.
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_S_MIDASHI"_s).toInt(), 1);
        QVERIFY(u().SEIKYU_DELETE(id));
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_SEIKYU WHERE SEIKYU_ID = :S"_s, {{u"S"_s, id}}).toInt(), 0);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_S_MIDASHI WHERE SEIKYU_ID = :S"_s, {{u"S"_s, id}}).toInt(), 0);
        // The invoice pointed to the receipt by N_GROUP_ID, but the delete takes only the
        // invoice's header and lines.
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_N_MIDASHI WHERE N_GROUP_ID = :G"_s, {{u"G"_s, receipt}}).toInt(), 1);
    }

    void billingPeriods_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // A period runs from the day after the previous month's closing day to the closing day of
        // the month asked for; here 20 February closes the period before, so this one starts on
        // the 21st.
        QTest::newRow("20 of 2024/3") << u"20"_s << 2024 << 3 << QDate(2024, 2, 21) << QDate(2024, 3, 20);
        // A closing day the month lacks becomes its last day: February 2023 ends on the 28th.
        // January did close on the 30th, so the 31st already belongs to February's period.
        QTest::newRow("30 of 2023/2") << u"30"_s << 2023 << 2 << QDate(2023, 1, 31) << QDate(2023, 2, 28);
        // The month after a shortened one: February closed on the 28th, so March starts on the 1st
        // and not on a day 31 of February.
        QTest::newRow("30 of 2023/3") << u"30"_s << 2023 << 3 << QDate(2023, 3, 1) << QDate(2023, 3, 30);
        // The January period begins in December of the year before.
        QTest::newRow("20 of 2024/1") << u"20"_s << 2024 << 1 << QDate(2023, 12, 21) << QDate(2024, 1, 20);
        QTest::newRow("末日 of 2024/2") << u"末日"_s << 2024 << 2 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        // 31 acts as the month's end: April closes on the 30th, and its start is the 1st because
        // March closed on the 31st.
        QTest::newRow("31 of 2024/4") << u"31"_s << 2024 << 4 << QDate(2024, 4, 1) << QDate(2024, 4, 30);
    }
    void billingPeriods()
    {
        QFETCH(QString, closing);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QCOMPARE(TDM_db_uriage::CALC_START_DATE(year, month, closing), start);
        QCOMPARE(TDM_db_uriage::CALC_END_DATE(year, month, closing), end);
    }

    void printedAmountByRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("tax");
        // The tax on 12345 at 10 % is 1234.5, exactly half a yen, so cutting off gives 1234 and
        // the other rules give 1235.
        QTest::newRow("切捨て") << u"切捨て"_s << 1234.0;
        QTest::newRow("切上げ") << u"切上げ"_s << 1235.0;
        QTest::newRow("四捨五入") << u"四捨五入"_s << 1235.0;
        QTest::newRow("empty rounds half up") << QString() << 1235.0;
    }
    void printedAmountByRule()
    {
        QFETCH(QString, rule);
        QFETCH(double, tax);
        openInvoice(u"一般"_s, rule);
        // The printed subtotal is set directly, without lines; tax and total, printed and booked,
        // must follow from this one change.
        SalesEngineModules::set(h(), u"G_S_SYOKEI"_s, 12345);
        QCOMPARE(SalesEngineModules::num(h(), u"G_S_TAX"_s), tax);
        QCOMPARE(SalesEngineModules::num(h(), u"G_S_GOKEI"_s), 12345 + tax);
        // A general invoice books what it prints.
        QCOMPARE(SalesEngineModules::num(h(), u"S_SYOKEI"_s), 12345.0);
        QCOMPARE(SalesEngineModules::num(h(), u"S_TAX"_s), tax);
        QCOMPARE(SalesEngineModules::num(h(), u"S_GOKEI"_s), 12345 + tax);
    }

    void lineAmountByRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("kei");
        // 2.5 x 101 = 252.5, again exactly on the half: 252 when cut off, 253 by the other two
        // rules.
        QTest::newRow("切捨て") << u"切捨て"_s << 252.0;
        QTest::newRow("切上げ") << u"切上げ"_s << 253.0;
        QTest::newRow("四捨五入") << u"四捨五入"_s << 253.0;
    }
    void lineAmountByRule()
    {
        QFETCH(QString, rule);
        QFETCH(double, kei);
        openInvoice(u"一般"_s, rule);
        lines()->append();
        lines()->fieldByName(u"SU"_s).setValue(2.5);
        lines()->fieldByName(u"TANKA"_s).setValue(101);
        // The line is still unposted here: the amount follows the change of quantity or price, not
        // the post.
        QCOMPARE(SalesEngineModules::num(lines(), u"KEI"_s), kei);
        // Without a quantity the amount becomes null, not 0, so an incomplete line can be told
        // from one that costs nothing.
        lines()->fieldByName(u"SU"_s).clear();
        QVERIFY(lines()->fieldByName(u"KEI"_s).isNull());
    }

    void subtotalLines()
    {
        const QString id = openInvoice(u"一般"_s, u"四捨五入"_s);
        addLine(1, 1000);
        addLine(1, 2000);
        addLine({}, {}, true);
        addLine(1, 500);
        addLine({}, {}, true);
        // A subtotal covers the lines since the previous subtotal: 1000 + 2000 = 3000, then 500
        // and not 3500. Ordinary lines have null in this field, read as -1.
        QCOMPARE(column(u"SYOKEI"_s), (QList<double>{-1, -1, 3000, -1, 500}));
        // Subtotal lines have no KEI of their own, so the sum over all lines counts nothing twice:
        // 3000 + 500 = 3500, and 3850 with 10 % tax.
        QCOMPARE(lines()->aggregateMoney(u"SUM_KEI"_s), Money(3500));
        QCOMPARE(SalesEngineModules::num(h(), u"G_S_SYOKEI"_s), 3500.0);
        QCOMPARE(SalesEngineModules::num(h(), u"S_GOKEI"_s), 3850.0);
        // Deleting a line recomputes the subtotal above it and the invoice.
        lines()->first();
        lines()->deleteRecord();
        QCOMPARE(column(u"SYOKEI"_s), (QList<double>{-1, 2000, -1, 500}));
        QCOMPARE(SalesEngineModules::num(h(), u"G_S_SYOKEI"_s), 2500.0);
        QVERIFY(u().SEIKYU_COMMIT());
        u().SEIKYU_OPEN(id, true);
        // Read back from the tables, the lines keep their order and the subtotal lines their
        // places; a subtotal in another place would cover other lines.
        QCOMPARE(column(u"KEI"_s), (QList<double>{2000, -1, 500, -1}));
        QCOMPARE(column(u"SYOKEI"_s), (QList<double>{-1, 2000, -1, 500}));
    }

    // The purchase slip's insert and copy serve the invoice lines: values move down, ids keep order.
    void insertMovesValuesDownAndCopySkipsASubtotal()
    {
        openInvoice(u"一般"_s, u"四捨五入"_s);
        addLine(1, 1000);
        addLine(1, 2000);
        addLine(1, 3000);
        QList<int> ids;
        for (lines()->first(); !lines()->eof(); lines()->next())
            ids << lines()->fieldByName(u"MEISAI_ID"_s).asInt();
        // recNo counts from 1, so this is the line of 2000.
        lines()->setRecNo(2);
        const slip::LineLayout layout{u"MEISAI_ID"_s, 2, u"SYOKEI_FLG"_s};
        slip::openLineAt(*lines(), layout);
        QCOMPARE(lines()->recNo(), 2);
        QVERIFY(lines()->fieldByName(u"KEI"_s).isNull());
        // The second line is now empty, and 2000 and 3000 have each moved down one place.
        QCOMPARE(column(u"KEI"_s), (QList<double>{1000, -1, 2000, 3000}));
        QList<int> after;
        for (lines()->first(); !lines()->eof(); lines()->next())
            after << lines()->fieldByName(u"MEISAI_ID"_s).asInt();
        // The ids stay with the positions while the values move: the first three are unchanged and
        // the added last line has a higher one. Order by id therefore remains the order on screen.
        QCOMPARE(after.mid(0, 3), ids);
        QVERIFY(after.at(3) > ids.at(2));
        // The opened line is left a subtotal line: the copy from the line after it takes the line above.
        QCOMPARE(slip::copySourceRow(2, [&](int r) { return slip::isSubtotalLine(lines()->cellValue(r, lines()->fieldByName(u"SYOKEI_FLG"_s).index())); }), 0);
        // Rows count from 0 here, unlike recNo. The first row has no line above it, so the answer
        // is row 0 itself.
        QCOMPARE(slip::copySourceRow(0, [](int) { return false; }), 0);
    }

    void progressFields()
    {
        openInvoice(u"出来高"_s, u"四捨五入"_s);
        ClientDataSet* x = h();
        SalesEngineModules::set(x, u"KISYU_KIN"_s, 100000);
        SalesEngineModules::set(x, u"DEKIDAKA"_s, 1000000);
        SalesEngineModules::set(x, u"DEKIDAKA_PER"_s, 33);
        // 33 % of 1000000 is 330000; less the 100000 of KISYU_KIN, 230000 remain.
        QCOMPARE(SalesEngineModules::num(x, u"DEKIDAKA_PER_KIN"_s), 330000.0);
        QCOMPARE(SalesEngineModules::num(x, u"SASHIHIKI_KIN"_s), 230000.0);
        SalesEngineModules::set(x, u"DEKIDAKA_PER_KIN"_s, 335000);
        // The other direction: 335000 of 1000000 is 33.5 %, rounded to 34. The rounded percentage
        // must not be worked back into the amount, or the 335000 entered would turn into 340000.
        QCOMPARE(SalesEngineModules::num(x, u"DEKIDAKA_PER"_s), 34.0);
        QCOMPARE(SalesEngineModules::num(x, u"DEKIDAKA_PER_KIN"_s), 335000.0);
        QCOMPARE(SalesEngineModules::num(x, u"SASHIHIKI_KIN"_s), 235000.0);
        // No progress amount: no percentage, and no failure.
        SalesEngineModules::set(x, u"DEKIDAKA"_s, 0);
        SalesEngineModules::set(x, u"DEKIDAKA_PER_KIN"_s, 1000);
        // Dividing by a DEKIDAKA of 0 is avoided by leaving the percentage null; the same holds
        // below for a DEKIDAKA that is null itself.
        QVERIFY(x->fieldByName(u"DEKIDAKA_PER"_s).isNull());
        SalesEngineModules::set(x, u"DEKIDAKA"_s, QVariant());
        SalesEngineModules::set(x, u"DEKIDAKA_PER_KIN"_s, 2000);
        QVERIFY(x->fieldByName(u"DEKIDAKA_PER"_s).isNull());
        // The share of the agreed amount; none of an agreed amount 0.
        SalesEngineModules::set(x, u"DEKIDAKA"_s, 500000);
        SalesEngineModules::set(x, u"TORIKIME_KIN"_s, 2000000);
        x->post();
        // 500000 of 2000000 is 25 %. The share is read after the post, here and in the next case.
        QCOMPARE(SalesEngineModules::num(x, u"DEKIDAKA_RITSU"_s), 25.0);
        SalesEngineModules::set(x, u"TORIKIME_KIN"_s, 0);
        x->post();
        QVERIFY(x->fieldByName(u"DEKIDAKA_RITSU"_s).isNull());
    }

    void customerChangeKeepsHonorificAndRule()
    {
        openInvoice(u"一般"_s, u"切捨て"_s);
        SalesEngineModules::set(h(), u"KEISYO"_s, u"様"_s);
        SalesEngineModules::set(h(), u"KOJI_ID"_s, m.world.projectA);
        SalesEngineModules::set(h(), u"K_ID"_s, m.world.contractA);
        SalesEngineModules::set(h(), u"CUST_ID"_s, m.world.custCeil);
        QCOMPARE(h()->fieldByName(u"KEISYO"_s).asString(), u"様"_s);
        // The new customer's own rule is 切上げ, as the end of this test shows, but a rule already on
        // the invoice wins over it.
        QCOMPARE(h()->fieldByName(u"TAX_KUBUN"_s).asString(), u"切捨て"_s);
        QVERIFY(h()->fieldByName(u"KOJI_ID"_s).isNull());
        QVERIFY(h()->fieldByName(u"K_ID"_s).isNull());
        // The agreed amount comes with the contract, so it has to go when the contract does.
        QVERIFY(h()->fieldByName(u"TORIKIME_KIN"_s).isNull());
        // An invoice without a rule takes the customer's.
        SalesEngineModules::set(h(), u"TAX_KUBUN"_s, QVariant());
        SalesEngineModules::set(h(), u"CUST_ID"_s, m.world.custCeil);
        // The customer assigned is the one already there; setting it again still runs the
        // customer's handling and fills the empty rule.
        QCOMPARE(h()->fieldByName(u"TAX_KUBUN"_s).asString(), u"切上げ"_s);
    }

    // The simple slip keeps the booked amount typed, whatever the setting, when rule or rate change.
    void simpleSlipKeepsItsBookedAmount_data()
    {
        QTest::addColumn<bool>("net");
        QTest::newRow("CalcNetSeikyuFlg True") << true;
        QTest::newRow("CalcNetSeikyuFlg False") << false;
    }
    void simpleSlipKeepsItsBookedAmount()
    {
        QFETCH(bool, net);
        // The setting is replaced by the row's value; both rows expect the same amounts, which
        // shows that the simple slip does not depend on it.
        u().calcNetSeikyu = [net] { return net; };
        openInvoice(QString(), u"四捨五入"_s);
        SalesEngineModules::set(h(), u"S_SYOKEI"_s, 100000);
        QCOMPARE(SalesEngineModules::num(h(), u"S_GOKEI"_s), 110000.0);
        SalesEngineModules::set(h(), u"TAX_RITSU"_s, 8);
        // The net amount stays and the total moves: 100000 + 8000 = 108000. Holding the total of
        // 110000 instead would have changed the amount the user typed.
        QCOMPARE(SalesEngineModules::num(h(), u"S_SYOKEI"_s), 100000.0);
        QCOMPARE(SalesEngineModules::num(h(), u"S_TAX"_s), 8000.0);
        QCOMPARE(SalesEngineModules::num(h(), u"S_GOKEI"_s), 108000.0);
        SalesEngineModules::set(h(), u"TAX_KUBUN"_s, u"切上げ"_s);
        QCOMPARE(SalesEngineModules::num(h(), u"S_SYOKEI"_s), 100000.0);
        // The printed amounts stay null on a simple slip, where a general invoice fills printed
        // and booked amounts alike.
        QVERIFY(h()->fieldByName(u"G_S_SYOKEI"_s).isNull());
        QVERIFY(h()->fieldByName(u"G_S_GOKEI"_s).isNull());
    }

    // Only the user's choice of a contract brings its rate; the reserved contract never empties it.
    void contractRateOnlyOnTheUsersChange()
    {
        // The invoice starts at 8 % because the contract has 10 %, so a rate taken from the
        // contract is visible.
        const QString id = openInvoice(u"出来高"_s, u"四捨五入"_s, 8);
        SalesEngineModules::set(h(), u"KOJI_ID"_s, m.world.projectA);
        SalesEngineModules::set(h(), u"K_ID"_s, m.world.contractA);  // a preset, not the user
        QCOMPARE(SalesEngineModules::num(h(), u"TAX_RITSU"_s), 8.0);
        // A contract set by the program still brings its agreed amount, code and name; only the
        // rate is held back.
        QCOMPARE(SalesEngineModules::num(h(), u"TORIKIME_KIN"_s), 1000000.0);
        QCOMPARE(h()->fieldByName(u"K_CD"_s).asString(), u"1"_s);
        QCOMPARE(h()->fieldByName(u"K_NAME"_s).asString(), u"本工事"_s);
        SalesEngineModules::set(h(), u"K_ID"_s, QVariant());
        // type() enters the code shown to the user: "1" is resolved to the contract's id, while
        // the field's text goes on showing the code. This path also takes over the contract's 10
        // %.
        SalesEngineModules::type(h(), u"K_ID"_s, u"1"_s);  // typed: the user's
        QCOMPARE(h()->fieldByName(u"K_ID"_s).asString(), m.world.contractA);
        QCOMPARE(h()->fieldByName(u"K_ID"_s).text(), u"1"_s);
        QCOMPARE(SalesEngineModules::num(h(), u"TAX_RITSU"_s), 10.0);
        SalesEngineModules::type(h(), u"K_ID"_s, u"-4"_s);
        QCOMPARE(h()->fieldByName(u"K_ID"_s).asString(), u"-000000001"_s);
        // The reserved contract is chosen by the user as well, but it leaves the 10 % in place,
        // and the tax below is still worked out from it: 1000 gives 100.
        QCOMPARE(SalesEngineModules::num(h(), u"TAX_RITSU"_s), 10.0);
        SalesEngineModules::set(h(), u"S_SYOKEI"_s, 1000);
        QCOMPARE(SalesEngineModules::num(h(), u"S_TAX"_s), 100.0);
        // "-4" as project sets the reserved project and contract.
        SalesEngineModules::type(h(), u"KOJI_ID"_s, u"-4"_s);
        QCOMPARE(h()->fieldByName(u"KOJI_ID"_s).asString(), u"-000000001"_s);
        QCOMPARE(h()->fieldByName(u"K_ID"_s).asString(), u"-000000001"_s);
        // Opening an invoice keeps its stored rate.
        SalesEngineModules::set(h(), u"K_ID"_s, m.world.contractA);
        // The rate is set after the contract and differs from its 10 %, so if opening took the
        // contract's rate again, the check below would read 10.
        SalesEngineModules::set(h(), u"TAX_RITSU"_s, 8);
        h()->post();
        QVERIFY(u().SEIKYU_COMMIT());
        u().SEIKYU_OPEN(id, false);
        QCOMPARE(SalesEngineModules::num(h(), u"TAX_RITSU"_s), 8.0);
        QCOMPARE(h()->fieldByName(u"K_CD"_s).asString(), u"1"_s);
        // The number is shown without its leading zeros, while the stored id keeps all ten digits.
        QCOMPARE(h()->fieldByName(u"SEIKYU_ID"_s).text(), QString::number(id.toInt()));
    }

    void dropDownItems()
    {
        const QString id = openInvoice(u"出来高"_s, u"四捨五入"_s);
        // No invoice has this customer yet, so the customer's own name is offered, without the
        // line break that ends the items taken from invoices.
        QCOMPARE(u().MAKE_CB_ITEMS_S_MIDASHI_S_SAKI1(m.world.custRound), u"四捨五入商事"_s);
        QCOMPARE(u().MAKE_CB_ITEMS_S_MIDASHI_KOJIMEI(m.world.projectA, id), u"青山ビル新築\r\n"_s);
        // Written straight to the table, past the open dataset: the lists are read from the stored
        // invoices.
        m.exec(u"UPDATE T_S_MIDASHI SET CUST_ID = :C, S_SAKI1 = '株式会社 四捨五入', S_SAKI2 = '  ', LINE1 = '第1回' , K_ID = :K"_s,
               {{u"C"_s, m.world.custRound}, {u"K"_s, m.world.contractA}});
        QCOMPARE(u().MAKE_CB_ITEMS_S_MIDASHI_S_SAKI1(m.world.custRound), u"株式会社 四捨五入\r\n"_s);
        // An addressee made of blanks gives no item.
        QCOMPARE(u().MAKE_CB_ITEMS_S_MIDASHI_S_SAKI2(m.world.custRound), QString());
        QCOMPARE(u().MAKE_CB_ITEMS_S_MIDASHI_LINE1(m.world.contractA), u"第1回\r\n"_s);
        QCOMPARE(u().MAKE_CB_ITEMS_S_MIDASHI_LINE2(u"' OR ''='"_s), QString());
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Invoices)
#include "tst_invoices.moc"
