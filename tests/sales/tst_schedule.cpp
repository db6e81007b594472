// The receipt schedule and the contract balances on a real database: which customers a period selects
// and on which date, the billing month and its closing period, the balance figures, receivables joining
// rows or making their own, rows without amounts, the total row; the contract balances behind the
// uncollected list and the contract list's conditions.
#include "ScheduleModules.h"

#include <data/ContractList.h>
#include <data/ReceiptSchedule.h>
#include <dataset/ClientDataSet.h>

#include <QTest>
#include <functional>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// The pointer goes into the vector passed in, so it dies when that vector is destroyed or assigned
// anew. Without a date the first row of the customer wins. A customer can have a billing row and
// further rows for notes due on other days, and then only the date tells them apart.
const yotei::Row* rowOf(const std::vector<yotei::Row>& rows, const QString& custId, const QDate& d = {})
{
    for (const yotei::Row& r : rows)
        if (r.customer.custId == custId && (!d.isValid() || r.nyukinDate == d))
            return &r;
    return nullptr;
}

// Turning null into a number lets one QCOMPARE tell "no value" from a real zero: a row that holds
// null where 0 is expected fails with -0.5 against 0. This works as long as no expected amount is
// itself -0.5.
double value(const Money& m)
{
    return m.isNull() ? -0.5 : m.toDouble();  // -0.5 stands for "no value"
}

// A dataset of got's fields, filled row by row through append, setValue and post as the lists were
// once filled; then compared with got cell for cell: the value's type and both texts.
void sameAsOneByOne(ClientDataSet& got, int rows, const std::function<void(int, const std::function<void(const char*, const QVariant&)>&)>& fill)
{
    // The reference dataset takes its structure from got, so only the contents can differ. What
    // fill leaves unset stays as append() left it, which checks that the bulk fill left the same
    // cells empty.
    ClientDataSet old;
    for (const Field* f : got.fields()) {
        // The display format has to be copied as well, since the cell texts are compared and a
        // field without the format could show the same number differently.
        FieldDef d = FieldDef::inMemory(f->name(), f->type(), f->size());
        d.displayFormat = f->displayFormat();
        old.addField(d);
    }
    // The fields must be added before this call, which creates the dataset from them.
    old.createDataSet();
    // Rows are filled in rising order, one fill call per row. Callers rely on this: the
    // uncollected list's fill adds up its totals during the earlier calls and writes them in the
    // last one.
    for (int i = 0; i < rows; ++i) {
        old.append();
        // The setter handed to fill writes to the record just appended, so it is of use only
        // during this call, before post().
        fill(i, [&](const char* name, const QVariant& v) { old.fieldByName(QString::fromLatin1(name)).setValue(v); });
        old.post();
    }
    // Rows are compared by position, so both datasets have to be sorted by the same fields.
    old.setIndexFieldNames(got.indexFieldNames());
    // A failing QCOMPARE returns from this helper only. The calling test goes on with its next
    // step, though Qt Test has already recorded the failure. Comparing the counts first keeps the
    // loops below from reading rows that got does not have.
    QCOMPARE(got.recordCount(), old.recordCount());
    for (int r = 0; r < old.recordCount(); ++r)
        for (int f = 0; f < old.fieldCount(); ++f) {
            // The row number and the field name are part of the list, so a failure message shows
            // which cell differs. The type name separates an empty variant from an empty text,
            // which would look alike as strings.
            auto cell = [&](const ClientDataSet& ds) {
                const QVariant v = ds.cellValue(r, f);
                return QStringList{QString::number(r), ds.field(f)->name(), QString::fromLatin1(v.typeName()),
                                   ds.cellText(r, f, true), ds.cellText(r, f, false)};
            };
            QCOMPARE(cell(got), cell(old));
        }
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function, and for a function with a _data
// slot around each of its data rows. Customers and invoices made in one case are therefore made
// anew in the next, and m is the only state the slots share.
class tst_Schedule : public QObject {
    Q_OBJECT

    ScheduleModules m;

    std::vector<yotei::Row> schedule(const QDate& s, const QDate& e, bool dropEmpty = false)
    {
        // The rows come back by value with the total row at the end, so tests read the totals from
        // rows.back(). dropEmpty asks for rows without amounts to be left out.
        return m.uriage->NYUKIN_YOTEI_ROWS(s, e, dropEmpty);
    }

private slots:
    // When this check fails, Qt Test does not run the test function, so no test works on a
    // half-built database.
    void init() { QVERIFY(m.setUp()); }
    // Runs after a failed check too, because QCOMPARE and QVERIFY merely return from the test
    // function.
    void cleanup() { m.tearDown(); }

    // Which collection days a period selects, compared as numbers.
    void selection_data()
    {
        QTest::addColumn<QDate>("s");
        QTest::addColumn<QDate>("e");
        QTest::addColumn<QString>("nyukinbi");
        QTest::addColumn<bool>("selected");
        // 2024 is a leap year, so February ends on the 29th. That makes day 29 due and day 30 not
        // due in the February rows.
        const QDate a1(2024, 4, 1), a30(2024, 4, 30), f1(2024, 2, 1), f29(2024, 2, 29);
        QTest::newRow("April 1") << a1 << a30 << u"1"_s << true;
        QTest::newRow("April 30") << a1 << a30 << u"30"_s << true;
        QTest::newRow("April month end") << a1 << a30 << u"末日"_s << true;
        // April has no day 31, and the day is not moved back to the 30th. Only 末日 follows the
        // length of the month.
        QTest::newRow("April 31") << a1 << a30 << u"31"_s << false;
        // As text "05" would not equal "5"; as a number it is day 5, which lies in the period.
        QTest::newRow("stored with a leading zero") << a1 << a30 << u"05"_s << true;
        QTest::newRow("February 29") << f1 << f29 << u"29"_s << true;
        QTest::newRow("February 30") << f1 << f29 << u"30"_s << false;
        QTest::newRow("February 31") << f1 << f29 << u"31"_s << false;
        QTest::newRow("February month end") << f1 << f29 << u"末日"_s << true;
        // April's month end, the 30th, lies after the period's last day, the 20th.
        QTest::newRow("mid-month, month end not due") << QDate(2024, 4, 5) << QDate(2024, 4, 20) << u"末日"_s << false;
        // The period holds May 31 but not June 30. One month end inside it is enough.
        QTest::newRow("across months, month end due") << QDate(2024, 5, 10) << QDate(2024, 6, 9) << u"末日"_s << true;
        // A text that is neither a number nor 末日 names no day, so the customer is left out without
        // an error.
        QTest::newRow("no day") << a1 << a30 << u"X"_s << false;
    }
    void selection()
    {
        QFETCH(QDate, s);
        QFETCH(QDate, e);
        QFETCH(QString, nyukinbi);
        QFETCH(bool, selected);
        // C1 carries the collection day under test. C0, due at the month end, is a second
        // customer, so the search below has to pick C1 out by its code.
        QVERIFY_DB(m.customer(u"C1"_s, u"末日"_s, u"翌月"_s, nyukinbi));
        const QString id = m.customer(u"C0"_s, u"末日"_s, u"翌月"_s, u"末日"_s);
        // Only customers due in the period have rows, besides the total row.
        const auto rows = schedule(s, e);
        // A sortId of 1 marks the total row. It has to be there even when nobody is due: from
        // April 5 to 20 neither C1 nor C0 has a date, and the total row stands alone.
        QCOMPARE(rows.back().sortId, 1);
        bool found = false;
        for (const yotei::Row& r : rows)
            found = found || (r.customer.custCd == u"C1");
        QCOMPARE(found, selected);
        Q_UNUSED(id);
    }

    // The scheduled date falls in the end's month, or in the start's when that lies after the end.
    void scheduledDate_data()
    {
        QTest::addColumn<QString>("nyukinbi");
        QTest::addColumn<QDate>("expected");
        // Tried in the end's month first, day 15 gives June 15, which is after June 9, so the date
        // falls back to May 15.
        QTest::newRow("15") << u"15"_s << QDate(2024, 5, 15);
        // June 30 is past the end of the period, so the month end is that of May.
        QTest::newRow("month end") << u"末日"_s << QDate(2024, 5, 31);
        // June 5 is not after June 9, so the end's month holds and May is not considered.
        QTest::newRow("5") << u"5"_s << QDate(2024, 6, 5);
    }
    void scheduledDate()
    {
        QFETCH(QString, nyukinbi);
        QFETCH(QDate, expected);
        // The function takes only the day text and the period, so it is checked without customers.
        // Whether the date lies in the period at all is a matter for the selection, not for this
        // function.
        QCOMPARE(yotei::scheduledDate(nyukinbi, QDate(2024, 5, 10), QDate(2024, 6, 9)), expected);
    }

    // Billing month and closing period by collection month and closing day; a closing day that is
    // no number counts as the month end.
    void closingPeriod_data()
    {
        QTest::addColumn<QString>("shimebi");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("cs");
        QTest::addColumn<QDate>("ce");
        // The period starts the day after the previous month's closing day: March 20 plus one day
        // is March 21.
        QTest::newRow("20th, April") << u"20"_s << 4 << QDate(2024, 3, 21) << QDate(2024, 4, 20);
        // February 2024 has no day 30, so its closing falls on the 29th and March starts on the
        // 1st. March 31 comes after the closing and belongs to April's period.
        QTest::newRow("30th, March") << u"30"_s << 3 << QDate(2024, 3, 1) << QDate(2024, 3, 30);
        // May closes on the 30th although it has 31 days, so May 31 is the first day of June's
        // period.
        QTest::newRow("30th, June") << u"30"_s << 6 << QDate(2024, 5, 31) << QDate(2024, 6, 30);
        QTest::newRow("month end") << u"末日"_s << 2 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        // The expected dates are those of the month end row above.
        QTest::newRow("no closing day") << u"X"_s << 2 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    }
    void closingPeriod()
    {
        QFETCH(QString, shimebi);
        QFETCH(int, month);
        QFETCH(QDate, cs);
        QFETCH(QDate, ce);
        QCOMPARE(yotei::closingStart(2024, month, shimebi), cs);
        QCOMPARE(yotei::closingEnd(2024, month, shimebi), ce);
        // These three checks do not depend on the data row. Going back one month from May 31 must
        // give April although April has no day 31: only year and month count, not the day.
        QCOMPARE(yotei::billingMonth(QDate(2024, 5, 31), u"翌月"_s), std::make_pair(2024, 4));
        // Two months back from January crosses the year, giving November 2023.
        QCOMPARE(yotei::billingMonth(QDate(2024, 1, 31), u"翌々月"_s), std::make_pair(2023, 11));
        // A text that is neither 翌月 nor 翌々月 goes back no months, so the billing month is that of
        // the date itself.
        QCOMPARE(yotei::billingMonth(QDate(2024, 5, 31), u"?"_s), std::make_pair(2024, 5));
    }

    // 末日 / 翌月 / closing on the 20th, scheduled 2024/05/31: April's closing period 03/21–04/20, the
    // balance at 04/20 and the receipts from 04/21 to the period end.
    void figures()
    {
        QString c;
        // The last argument is the opening balance. It is part of the carried balance below, but
        // not of the billed amount.
        QVERIFY_DB(c = m.customer(u"A"_s, u"20"_s, u"翌月"_s, u"末日"_s, 1000));
        m.invoice(c, QDate(2024, 3, 20), 100);   // before the closing period: balance only
        m.invoice(c, QDate(2024, 3, 21), 200);
        m.invoice(c, QDate(2024, 4, 20), 300);
        m.invoice(c, QDate(2024, 4, 21), 5000);  // after the closing date: nowhere
        m.receipt(c, QDate(2024, 4, 20), 50);    // balance
        m.receipt(c, QDate(2024, 4, 21), 70);    // since the closing date
        m.receipt(c, QDate(2024, 5, 31), 30);
        m.receipt(c, QDate(2024, 6, 1), 9000);   // after the period
        const auto rows = schedule(QDate(2024, 5, 1), QDate(2024, 5, 31));
        const yotei::Row* r = rowOf(rows, c);
        QVERIFY(r);
        QCOMPARE(r->nyukinDate, QDate(2024, 5, 31));
        QCOMPARE(r->seikyuY, 2024);
        QCOMPARE(r->seikyuM, 4);
        // Only the invoices inside the closing period count here: 200 + 300 = 500. The 100 of
        // March 20 misses the period by one day.
        QCOMPARE(value(r->seikyu), 500.0);
        // Opening balance 1000, plus the invoices up to the closing date (100 + 200 + 300 = 600),
        // less the 50 received on the closing date itself, gives 1550.
        QCOMPARE(value(r->kurikoshi()), 1000.0 + 600 - 50);
        // The receipts from the day after closing to the last day of the period, both included: 70
        // + 30 = 100.
        QCOMPARE(value(r->nyukin), 100.0);
        // The carried balance of 1550 less the 100 received since leaves 1450. There are no notes,
        // so gokei() comes to the same figure.
        QCOMPARE(value(r->syokei()), 1450.0);
        QCOMPARE(value(r->gokei()), 1450.0);
        QCOMPARE(rows.back().customer.nameS, u"税　込　合　計"_s);
        // With a single customer the total row has to repeat that customer's figure.
        QCOMPARE(value(rows.back().gokei()), 1450.0);
    }

    // Receipts since the closing date above the balance leave nothing to expect but the notes; a note
    // due on the scheduled day joins the row, one due on another day has its own, a settled one is not
    // counted, one stored with '' is.
    void notes()
    {
        QString c, other;
        // Scheduled for April 30 with 翌月, this customer is billed for March, whose closing date is
        // March 31.
        QVERIFY_DB(c = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s));
        QVERIFY_DB(other = m.customer(u"B"_s, u"末日"_s, u"翌月"_s, u"10"_s));
        // The balance at March 31 is 100, and the 400 received on April 10 count as received since
        // closing. 100 - 400 = -300 is what the expected amount would be without its lower limit
        // of zero.
        m.invoice(c, QDate(2024, 3, 15), 100);
        m.receipt(c, QDate(2024, 4, 10), 400);
        // The second date is the one the note is due on. April 30 is also the scheduled day of
        // this customer, so the amount goes into the billing row.
        m.note(c, QDate(2024, 3, 1), QDate(2024, 4, 30), 1000);
        m.note(c, QDate(2024, 3, 1), QDate(2024, 4, 15), 200);
        m.note(c, QDate(2024, 3, 1), QDate(2024, 4, 15), 20, u"入金"_s);  // settled
        m.note(c, QDate(2024, 3, 1), QDate(2024, 4, 15), 3, u""_s);      // held
        m.note(other, QDate(2024, 3, 1), QDate(2024, 4, 20), 7);        // a customer due on another day
        const auto rows = schedule(QDate(2024, 4, 1), QDate(2024, 4, 30));
        const yotei::Row* r = rowOf(rows, c, QDate(2024, 4, 30));
        QVERIFY(r);
        // The overpayment of 300 is cut off at zero and must not be set off against the notes:
        // gokei() below is the full 1000, not 700.
        QCOMPARE(value(r->syokei()), 0.0);
        QCOMPARE(value(r->tegata), 1000.0);
        QCOMPARE(value(r->gokei()), 1000.0);
        const yotei::Row* due = rowOf(rows, c, QDate(2024, 4, 15));
        QVERIFY(due);
        // A row made only for a note has its billing flag off and carries no billing figures,
        // which is why its carried balance is null further down.
        QVERIFY(!due->billing);
        // The two open notes due that day are added up in one row, 200 + 3 = 203. The settled 20
        // is left out.
        QCOMPARE(value(due->tegata), 203.0);
        QCOMPARE(value(due->gokei()), 203.0);
        QCOMPARE(value(due->kurikoshi()), -0.5);
        // The row made for the note has to be given the customer's details as well, or the list
        // would show an amount without a name.
        QCOMPARE(due->customer.nameS, u"顧客A"_s);
        // The second customer has two rows: the billing row on its collection day, the 10th, and
        // one for the note due on the 20th.
        QVERIFY(rowOf(rows, other, QDate(2024, 4, 10)));
        QVERIFY(rowOf(rows, other, QDate(2024, 4, 20)));
        // The total takes in both kinds of rows: 1000 + 203 + 7 = 1210.
        QCOMPARE(value(rows.back().tegata), 1210.0);
    }

    // Three customers and the total row; the rows without amounts go when asked; a customer whose
    // closing day is no number counts it as the month end and the run goes on; the common customer
    // "0000000000" is never scheduled; a day that occurs twice in a 32-day period lists a customer once.
    void rowsAndTotal()
    {
        QString a, b, x;
        QVERIFY_DB(a = m.customer(u"A"_s, u"末日"_s, u"当月"_s, u"1"_s));
        QVERIFY_DB(b = m.customer(u"B"_s, u"末日"_s, u"当月"_s, u"15"_s));
        QVERIFY_DB(x = m.customer(u"X"_s, u"X"_s, u"翌月"_s, u"末日"_s));
        // Inserted directly so that it has exactly this id. Its collection day 1 falls in the
        // period, so its absence from the rows is due to the id and not to the date.
        m.exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME_S, NYUKINBI) VALUES ('0000000000', '0', '共通', '1')"_s);
        // With 当月 and a scheduled date of February 1, this customer is billed for February. The
        // January invoice is then part of the carried balance, which keeps the row when empty ones
        // are dropped.
        m.invoice(a, QDate(2024, 1, 5), 100);
        m.invoice(x, QDate(2023, 12, 5), 40);
        auto rows = schedule(QDate(2024, 1, 1), QDate(2024, 2, 1));
        // One row each for A, B and X, plus the total row.
        QCOMPARE(int(rows.size()), 4);
        QVERIFY(!rowOf(rows, u"0000000000"_s));
        // This pointer is used up before rows is assigned again below; after that it would dangle.
        const yotei::Row* rx = rowOf(rows, x);
        QVERIFY(rx);
        // The month end in the period is January 31, and 翌月 goes back to December. The closing day
        // "X" then makes the closing period the whole of December, which takes in the invoice of
        // December 5.
        QCOMPARE(rx->cs, QDate(2023, 12, 1));
        QCOMPARE(rx->ce, QDate(2023, 12, 31));
        QCOMPARE(value(rx->kurikoshi()), 40.0);
        // "1" occurs on 01/01 and 02/01: one row, on the end's month.
        QCOMPARE(rowOf(rows, a)->nyukinDate, QDate(2024, 2, 1));
        rows = schedule(QDate(2024, 1, 1), QDate(2024, 2, 1), true);
        // B has no opening balance, invoices or notes and drops out. A, X and the total row
        // remain.
        QCOMPARE(int(rows.size()), 3);
        QVERIFY(!rowOf(rows, b));
    }

    // The schedule dataset holds the rows in date order with the total row last.
    void dataset()
    {
        // A is created first but is due later, on the 20th against the 10th for B. An order by
        // creation or by code would put A first and fail.
        QString a, b;
        QVERIFY_DB(a = m.customer(u"A"_s, u"末日"_s, u"当月"_s, u"20"_s));
        QVERIFY_DB(b = m.customer(u"B"_s, u"末日"_s, u"当月"_s, u"10"_s));
        m.invoice(a, QDate(2024, 4, 5), 100);
        m.invoice(b, QDate(2024, 4, 5), 50);
        // Unlike schedule(), this call puts the rows into the module's CDS_NYUKIN_YOTEI, which the
        // checks below read.
        QVERIFY(m.uriage->NYUKIN_YOTEI_CALC(QDate(2024, 4, 1), QDate(2024, 4, 30), true));
        ClientDataSet& ds = *m.uriage->CDS_NYUKIN_YOTEI;
        QCOMPARE(ds.recordCount(), 3);
        QStringList order;
        for (ds.first(); !ds.eof(); ds.next())
            order << ds.fieldByName(u"CUST_NAME_S"_s).asString();
        QCOMPARE(order, (QStringList{u"顧客B"_s, u"顧客A"_s, u"税　込　合　計"_s}));
        ds.last();
        // Both invoices fall in April, the billing month of both customers under 当月: 100 + 50 =
        // 150.
        QCOMPARE(ds.fieldByName(u"GOKEI"_s).asMoney().toDouble(), 150.0);
        ds.first();
        // The shown collection day is the month text and the day text joined, 当月 and 10.
        QCOMPARE(ds.fieldByName(u"OUT_NYUKINBI"_s).asString(), u"当月10"_s);
    }

    // The contract balances at a date.
    void balances()
    {
        const QString kind = u"0000000001"_s;
        QString cust, done, open, later;
        QVERIFY_DB(cust = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s));
        const QString koji = fixture::addProject(m.conn(), u"K1"_s, u"本社"_s, QDate(2024, 1, 1), QDate(2024, 9, 30), u"未成"_s);
        const QString done2 = fixture::addProject(m.conn(), u"K2"_s, u"倉庫"_s, QDate(2024, 1, 1), QDate(2024, 3, 31), u"完成"_s);
        const QString orphan = fixture::addProject(m.conn(), u"K3"_s, u"顧客なし"_s);
        fixture::setProjectCustomer(m.conn(), koji, cust);
        fixture::setProjectCustomer(m.conn(), done2, cust);
        // Gives the order kind to K1 only, so that a search by order kind further down has one
        // project to find and one to leave out.
        m.exec(u"UPDATE T_KOJI SET JYUTYU_KUBUN_ID = '0000000001' WHERE KOJI_ID = :K"_s, {{u"K"_s, koji}});
        auto contract = [&](const QString& project, const QString& code, const QDate& d, double komi) {
            return fixture::addContract(m.conn(), {.kojiId = project, .code = code, .name = u"請負"_s + code, .date = d,
                                                   .money = komi, .tax = 0, .komi = komi, .kubunId = {}});
        };
        // Contracted for 1100000, invoiced and received 550000 each by April 30. That leaves
        // 550000 to invoice and nothing to collect. The invoice of May 10 must not change this.
        open = contract(koji, u"1"_s, QDate(2024, 4, 1), 1100000);
        // Invoiced and received in full, so nothing is open. The conditions below do not ask for
        // settled contracts, and this one is left out.
        done = contract(koji, u"2"_s, QDate(2024, 4, 1), 1100000);
        // Invoiced 150 on a contract of 100. The negative remainder of -50 is kept, not cut off at
        // zero, and the contract stays on the list.
        const QString over = contract(done2, u"1"_s, QDate(2024, 4, 1), 100);
        // Dated after April 30. Its invoice of April 10 does not bring it onto the list, since the
        // contract's own date decides.
        later = contract(koji, u"3"_s, QDate(2024, 6, 1), 500);
        contract(koji, u"4"_s, QDate(), 700);            // no date
        contract(orphan, u"1"_s, QDate(2024, 4, 1), 900);  // no customer
        m.invoice(cust, QDate(2024, 4, 10), 550000, koji, open);
        m.receipt(cust, QDate(2024, 4, 20), 550000, koji, open);
        m.invoice(cust, QDate(2024, 4, 10), 1100000, koji, done);
        m.receipt(cust, QDate(2024, 4, 20), 1100000, koji, done);
        m.invoice(cust, QDate(2024, 4, 10), 150, done2, over);
        m.invoice(cust, QDate(2024, 4, 10), 5, koji, later);
        m.invoice(cust, QDate(2024, 5, 10), 999, koji, open);  // after the date

        yotei::BalanceConditions c;
        c.asOf = QDate(2024, 4, 30);
        c.requireCustomer = true;
        auto figures = m.uriage->BALANCE_FIGURES(c);
        QStringList listed;
        // Project code and contract code together name a contract, because each project starts its
        // contract codes at 1 again.
        for (const auto& b : figures)
            listed << b.kojiCd + u'-' + b.kCd;
        QCOMPARE(listed, (QStringList{u"K1-1"_s, u"K2-1"_s}));
        QCOMPARE(figures[0].miseikyu().toDouble(), 550000.0);
        QCOMPARE(figures[0].minyu().toDouble(), 0.0);
        QCOMPARE(figures[1].miseikyu().toDouble(), -50.0);

        // The list behind the uncollected screen: the total row last; by progress and order kind.
        c.kansei = u"完成"_s;
        // Unlike BALANCE_FIGURES, this call fills CDS_MISYU. The reference ds stays in use across
        // the later calls and sees each new filling.
        m.uriage->MISYU_CALC(c);
        ClientDataSet& ds = *m.uriage->CDS_MISYU;
        // K2-1, the only listed contract of a completed project, and the total row.
        QCOMPARE(ds.recordCount(), 2);
        ds.first();
        QCOMPARE(ds.fieldByName(u"KOJI_CD"_s).asString(), u"K2"_s);
        ds.last();
        QCOMPARE(ds.fieldByName(u"SORT_ID"_s).asInt(), 1);
        QCOMPARE(ds.fieldByName(u"MISEIKYU"_s).asMoney().toDouble(), -50.0);
        c.kansei.clear();
        // This flag, not the id, turns the search by order kind on. With the flag set and the id
        // cleared the condition still applies, and only the total row is left.
        c.byJyutyuKubun = true;
        c.jyutyuKubunId.clear();  // a code no order kind has
        m.uriage->MISYU_CALC(c);
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName(u"CUST_NAME_S"_s).asString(), u"税　込　合　計"_s);
        c.jyutyuKubunId = u"0000000001"_s;
        m.uriage->MISYU_CALC(c);
        // K1 has this order kind, so its open contract is listed with the total row.
        QCOMPARE(ds.recordCount(), 2);

        // One customer's balances (the balance list) also list projects without a customer row check.
        yotei::BalanceConditions one;
        one.asOf = QDate(2024, 4, 30);
        one.custId = cust;
        // K1-1 and K2-1 again. The settled, the later and the undated contract are left out here
        // too.
        QCOMPARE(int(m.uriage->BALANCE_FIGURES(one).size()), 2);
    }

    // Each row's figures from two reads per table are those of the grouped sums per closing period the
    // schedule once ran, over customers of several closing days, history before every period, dates
    // stored with a time of day on a closing day, and periods over one and two months.
    void figuresSameAsPerPeriod_data()
    {
        QTest::addColumn<QDate>("s");
        QTest::addColumn<QDate>("e");
        QTest::newRow("April") << QDate(2024, 4, 1) << QDate(2024, 4, 30);
        QTest::newRow("May") << QDate(2024, 5, 1) << QDate(2024, 5, 31);
        QTest::newRow("April 15 to May 20") << QDate(2024, 4, 15) << QDate(2024, 5, 20);
        QTest::newRow("one day") << QDate(2024, 5, 10) << QDate(2024, 5, 10);
    }
    void figuresSameAsPerPeriod()
    {
        QFETCH(QDate, s);
        QFETCH(QDate, e);
        // The closing days, month texts and collection days are mixed so that in one period the
        // customers get different closing periods, some ending before the period and some after
        // its start.
        const struct {
            const char *code, *shimebi, *tsuki, *nyukinbi;
        } customers[] = {{"A", "20", "翌月", "末日"}, {"B", "末日", "当月", "10"}, {"C", "10", "翌月", "15"},
                         {"D", "15", "翌々月", "20"}, {"E", "末日", "翌月", "30"}, {"F", "5", "当月", "1"}};
        QStringList ids;
        int n = 0;
        for (const auto& c : customers) {
            QString id;
            // The opening balances run from 1000 to 6000. They take no part in the four sums
            // compared below, so one that slipped into the invoice or receipt sum would show up as
            // a difference.
            QVERIFY_DB(id = m.customer(QString::fromUtf8(c.code), QString::fromUtf8(c.shimebi), QString::fromUtf8(c.tsuki),
                                       QString::fromUtf8(c.nyukinbi), 1000 * ++n));
            ids << id;
        }
        // Every customer an invoice and a receipt every 9 days from December to June, amounts apart.
        n = 0;
        for (QDate d(2023, 12, 1); d < QDate(2024, 7, 1); d = d.addDays(9)) {
            for (int i = 0; i < ids.size(); ++i) {
                ++n;
                if ((n + i) % 3 != 0)
                    m.invoice(ids[i], d.addDays(i), 100 * n + i);
                if ((n + i) % 2 == 0)
                    m.receipt(ids[i], d.addDays(i + 2), 7 * n + i);
            }
        }
        // On closing days, with a time of day.
        m.invoice(ids[0], QDate(2024, 4, 20), 11);
        m.receipt(ids[0], QDate(2024, 4, 20), 13);
        // The amount serves as the key: the loop's invoices start at 100, so 11 occurs once.
        // Adding 0.75 makes it 18:00 on April 20, the closing day of customer A. A comparison with
        // midnight of that day would lose the invoice.
        m.exec(u"UPDATE T_S_MIDASHI SET SEIKYU_DATE = SEIKYU_DATE + 0.75 WHERE S_GOKEI = 11"_s);
        m.exec(u"UPDATE T_N_MIDASHI SET NYUKIN_DATE = NYUKIN_DATE + 0.5 WHERE NYUKIN_KOMI = 13"_s);

        const auto rows = schedule(s, e);
        // One branch reads invoices, the other receipts. The typed NULLs give both the same
        // columns, and the outer sums skip them. Per customer this yields the invoices in the
        // closing period, the invoices up to the closing date, the receipts up to it, and the
        // receipts after it up to the period's end.
        sql::Query old(m.conn(),
                       u"SELECT CUST_ID, SUM(SEIKYU), SUM(ZAN_S), SUM(ZAN_N), SUM(KESSAI) FROM ("
                       "SELECT CUST_ID, CASE WHEN SEIKYU_DATE >= :CS THEN S_GOKEI END AS SEIKYU, S_GOKEI AS ZAN_S, "
                       "CAST(NULL AS DOUBLE PRECISION) AS ZAN_N, CAST(NULL AS DOUBLE PRECISION) AS KESSAI "
                       "FROM T_S_MIDASHI WHERE SEIKYU_DATE < :CE_NEXT1 "
                       "UNION ALL "
                       "SELECT CUST_ID, CAST(NULL AS DOUBLE PRECISION), CAST(NULL AS DOUBLE PRECISION), "
                       "CASE WHEN NYUKIN_DATE < :CE_NEXT2 THEN NYUKIN_KOMI END, "
                       "CASE WHEN NYUKIN_DATE >= :CE_NEXT3 AND NYUKIN_DATE < :E_NEXT1 THEN NYUKIN_KOMI END "
                       "FROM T_N_MIDASHI WHERE NYUKIN_DATE < :UPTO) "
                       "GROUP BY CUST_ID"_s);
        int billing = 0;
        for (const yotei::Row& r : rows) {
            // The comparison needs a closing period, which rows made for notes and the total row
            // do not have.
            if (!r.billing || r.customer.custId.isEmpty())
                continue;
            ++billing;
            // The bound is the next day's midnight and is excluded: for a closing date of April 20
            // it is April 21 00:00, so April 20 counts to its last moment.
            const QDateTime ceNext = r.ce.addDays(1).startOfDay();
            old.clearParams();
            old.setParam(u"CS"_s, r.cs.startOfDay());
            // The same bound occurs three times in the statement, each time under its own name, so
            // each has to be set.
            for (const QString& p : {u"CE_NEXT1"_s, u"CE_NEXT2"_s, u"CE_NEXT3"_s})
                old.setParam(p, ceNext);
            old.setParam(u"E_NEXT1"_s, e.addDays(1).startOfDay());
            // The closing date can lie after the period. For May 10 alone, customer B under 当月
            // closes on May 31, so receipts up to then belong to the balance. With the period's
            // end as the limit they would be missing.
            old.setParam(u"UPTO"_s, std::max(r.ce, e).addDays(1).startOfDay());
            // A customer without invoices or receipts gets no group from the query, and a sum of
            // NULLs reads as 0, so zero is the expected value in both cases. A row holding null
            // instead would show -0.5 and fail.
            double expected[4] = {0, 0, 0, 0};
            QVERIFY_DB(old.open());
            while (old.next())
                if (old.value(0).toString() == r.customer.custId)
                    for (int i = 0; i < 4; ++i)
                        expected[i] = old.value(i + 1).toDouble();
            // The query is opened again for the next row with new parameters, so it is closed
            // first.
            old.close();
            // Customer code and date stand on both sides of the comparison, so that a failure
            // names the row.
            const QString at = r.customer.custCd + u' ' + r.nyukinDate.toString(Qt::ISODate);
            QCOMPARE((QStringList{at, QString::number(value(r.seikyu)), QString::number(value(r.kurikoshiS)),
                                  QString::number(value(r.kurikoshiN)), QString::number(value(r.nyukin))}),
                     (QStringList{at, QString::number(expected[0]), QString::number(expected[1]),
                                  QString::number(expected[2]), QString::number(expected[3])}));
        }
        // Without a single billing row the loop would compare nothing and the test would pass.
        QVERIFY(billing > 0);
    }

    // The contract balances come in the order the database gave them by project and contract code:
    // CP932 bytes, digits before letters before kana, trailing blanks ignored, a shorter code first.
    void balanceOrderSameAsDatabase()
    {
        QString cust;
        QVERIFY_DB(cust = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s));
        // Neither list is sorted, so rows coming back in the order of insertion would fail. "1",
        // "1 0" and "10" differ only in length or in a blank, and the kana occur in hiragana and
        // katakana.
        const QStringList projectCodes{u"2"_s, u"10"_s, u"B"_s, u"a"_s, u"ア"_s, u"あ"_s, u"工事"_s, u"1 0"_s, u"1"_s};
        // Under the rules above these sort as 1, 10, 2, ｱ. As numbers 2 would come before 10.
        const QStringList contractCodes{u"2"_s, u"10"_s, u"ｱ"_s, u"1"_s};
        for (const QString& p : projectCodes) {
            const QString koji = fixture::addProject(m.conn(), p, u"工事"_s + p);
            fixture::setProjectCustomer(m.conn(), koji, cust);
            for (const QString& k : contractCodes)
                fixture::addContract(m.conn(), {.kojiId = koji, .code = k, .name = k, .date = QDate(2024, 4, 1),
                                                .money = 100, .tax = 0, .komi = 100, .kubunId = {}});
        }
        // The database itself supplies the expected order, so the test does not repeat the sorting
        // rules, which could then be wrong in both places.
        sql::Query old(m.conn(),
                       u"SELECT KJ.KOJI_CD, K.K_CD FROM T_KEIYAKU K JOIN T_KOJI KJ ON KJ.KOJI_ID = K.KOJI_ID "
                       "LEFT OUTER JOIN T_CUSTMOR C ON C.CUST_ID = KJ.CUST_ID WHERE K.K_DATE < :NEXT "
                       "ORDER BY KJ.KOJI_CD, K.K_CD"_s);
        // The day after the balance date, excluded, so that contracts dated April 30 count in
        // full.
        old.setParam(u"NEXT"_s, QDate(2024, 5, 1).startOfDay());
        QStringList expected;
        QVERIFY_DB(old.open());
        while (old.next())
            expected << old.value(0).toString() + u'/' + old.value(1).toString();
        old.close();
        yotei::BalanceConditions c;
        c.asOf = QDate(2024, 4, 30);
        // The query above has no condition on what is still open, so the list must not drop
        // contracts on that ground either.
        c.keepSettled = true;
        QStringList listed;
        for (const auto& b : m.uriage->BALANCE_FIGURES(c))
            listed << b.kojiCd + u'/' + b.kCd;
        QCOMPARE(listed, expected);
        // Two empty lists would be equal. With nine project codes and four contract codes, 36
        // lines are expected.
        QVERIFY(expected.size() > 1);
    }

    // The schedule and the uncollected list filled in bulk hold what the row-by-row fill stored, cell
    // for cell: receivable rows without a billing month, settled and unsettled contracts, contracts
    // without a date or kind, projects without dates, and the total rows.
    void listsSameAsFilledOneByOne()
    {
        QString a, b;
        QVERIFY_DB(a = m.customer(u"A"_s, u"20"_s, u"翌月"_s, u"末日"_s, 5000));
        QVERIFY_DB(b = m.customer(u"B"_s, u"末日"_s, u"当月"_s, u"10"_s));
        const QString k1 = fixture::addProject(m.conn(), u"K1"_s, u"本社"_s, QDate(2024, 1, 1), QDate(2024, 9, 30), u"未成"_s);
        const QString k2 = fixture::addProject(m.conn(), u"K2"_s, u"倉庫"_s);
        fixture::setProjectCustomer(m.conn(), k1, a);
        fixture::setProjectCustomer(m.conn(), k2, b);
        auto contract = [&](const QString& project, const QString& code, const QDate& d, double komi, const QString& kind) {
            return fixture::addContract(m.conn(), {.kojiId = project, .code = code, .name = u"請負"_s + code, .date = d,
                                                   .money = komi, .tax = 0, .komi = komi, .kubunId = kind});
        };
        // The half unit checks that amounts with a fraction pass through the bulk fill and the
        // row-by-row fill alike.
        const QString c1 = contract(k1, u"1"_s, QDate(2024, 3, 1), 1100000.5, u"0000000001"_s);
        // Invoiced and received in full by March 31, so it is settled and appears only in the
        // round with keepSettled on. It also has no kind, which leaves the kind columns empty.
        const QString c2 = contract(k1, u"2"_s, QDate(2024, 3, 2), 300, QString());
        // Invoiced 800 on a contract of 700, so a negative remainder of -100 goes into the list
        // and its total.
        const QString c3 = contract(k2, u"1"_s, QDate(2024, 2, 1), 700, QString());
        contract(k2, u"2"_s, QDate(), 900, QString());
        m.invoice(a, QDate(2024, 3, 10), 550000.25, k1, c1);
        m.receipt(a, QDate(2024, 3, 25), 500000, k1, c1);
        m.invoice(a, QDate(2024, 3, 15), 300, k1, c2);
        m.receipt(a, QDate(2024, 3, 31), 300, k1, c2);
        m.invoice(b, QDate(2024, 4, 5), 800, k2, c3);

        yotei::BalanceConditions c;
        c.asOf = QDate(2024, 4, 30);
        // Two rounds, without and with settled contracts. Each fills the same dataset anew.
        for (const bool keep : {false, true}) {
            c.keepSettled = keep;
            m.uriage->MISYU_CALC(c);
            yotei::BalanceConditions all = c;
            // Both projects here have an existing customer, so this condition leaves out no
            // contract, and rows match the list filled just above.
            all.requireCustomer = true;
            const auto rows = m.uriage->BALANCE_FIGURES(all);
            QVERIFY(!rows.empty());
            // The totals start at zero and are added up by the callback below, while it fills the
            // rows before the last. Being declared inside the loop, they start afresh in each
            // round.
            Money komi = Money::zero(), invoiced = Money::zero(), received = Money::zero(), miseikyu = Money::zero(),
                  minyu = Money::zero();
            // A contract without invoices or receipts has a null amount. It has to stay an empty
            // cell and not become 0, so null is passed on as an empty variant.
            auto number = [](const Money& x) { return x.isNull() ? QVariant() : QVariant(x.toDouble()); };
            auto day = [](const QDate& d) { return d.isValid() ? QVariant(d.startOfDay()) : QVariant(); };
            // The extra row is for the total: BALANCE_FIGURES returns contracts only, while the
            // dataset also holds the total row.
            sameAsOneByOne(*m.uriage->CDS_MISYU, int(rows.size()) + 1, [&](int i, const auto& set) {
                // The index after the last contract is the total row. The columns not set here,
                // such as the project name and the dates, have to be empty in the list as well.
                if (size_t(i) == rows.size()) {
                    for (const char* f : {"KOJI_ID", "CUST_ID", "K_ID"})
                        set(f, yotei::kTotalId);
                    for (const char* f : {"KOJI_CD", "CUST_CD", "K_CD"})
                        set(f, yotei::kTotalCode);
                    set("CUST_NAME_S", yotei::kTotalName);
                    set("K_MONEY_KOMI", komi.toDouble());
                    set("S_GOKEI", invoiced.toDouble());
                    set("NYUKIN_KOMI", received.toDouble());
                    set("MISEIKYU", QVariant::fromValue(miseikyu));
                    set("MINYU", QVariant::fromValue(minyu));
                    set("SORT_ID", 1);
                    return;
                }
                const yotei::Balance& x = rows[size_t(i)];
                set("KOJI_ID", x.kojiId);
                set("KOJI_CD", x.kojiCd);
                set("KOJI_NAME_S", x.kojiNameS);
                set("KOJI_NAME_KANA", x.kojiNameKana);
                set("KANSEI", x.kansei);
                set("KOKI_S", day(x.kokiS));
                set("KOKI_E", day(x.kokiE));
                set("CUST_ID", x.custId);
                set("CUST_CD", x.custCd);
                set("CUST_NAME_S", x.custNameS);
                set("K_ID", x.kId);
                set("K_CD", x.kCd);
                set("K_NAME", x.kName);
                set("K_KUBUN_ID", x.kKubunId);
                set("K_KUBUN_CD", x.kKubunCd);
                set("K_KUBUN", x.kKubun);
                set("K_BIKOU", x.kBikou);
                set("K_MONEY", x.kMoney);
                set("TAX", x.tax);
                set("K_MONEY_KOMI", x.kMoneyKomi);
                set("S_GOKEI", number(x.sGokei));
                set("NYUKIN_KOMI", number(x.nyukinKomi));
                set("MISEIKYU", QVariant::fromValue(x.miseikyu()));
                set("MINYU", QVariant::fromValue(x.minyu()));
                set("SORT_ID", 0);
                komi += Money(x.kMoneyKomi.toDouble());
                // orZero() lets a contract without invoices add 0 to the sum instead of bringing
                // null into it.
                invoiced += x.sGokei.orZero();
                received += x.nyukinKomi.orZero();
                // The total adds up the signed remainders: 1100000.5 - 550000.25 = 550000.25 for
                // the first contract and 700 - 800 = -100 for the over-invoiced one give
                // 549900.25. The settled contract adds 0, so both rounds come to the same figure.
                miseikyu += x.miseikyu();
                minyu += x.minyu();
            });
        }

        // Notes due in the period: on a day of its own a receivable row, on the scheduled day its row's.
        m.note(b, QDate(2024, 4, 2), QDate(2024, 4, 17), 250);
        // Due on customer A's scheduled day, so it is added to A's billing row. The note before
        // it, due on the 17th while customer B is scheduled for the 10th, needs a row of its own.
        m.note(a, QDate(2024, 4, 2), QDate(2024, 4, 30), 125.5);
        for (const bool dropEmpty : {false, true}) {
            QVERIFY(m.uriage->NYUKIN_YOTEI_CALC(QDate(2024, 4, 1), QDate(2024, 4, 30), dropEmpty));
            // The same period and the same dropEmpty as in the call above. With other arguments
            // the two lists could differ for reasons that have nothing to do with the fill.
            const auto rows = schedule(QDate(2024, 4, 1), QDate(2024, 4, 30), dropEmpty);
            QVERIFY(rows.size() > 2);
            auto money = [](const Money& x) { return x.isNull() ? QVariant() : QVariant::fromValue(x); };
            // No extra row is added here, because schedule() already returns the total row as its
            // last one.
            sameAsOneByOne(*m.uriage->CDS_NYUKIN_YOTEI, int(rows.size()), [&](int i, const auto& set) {
                const yotei::Row& r = rows[size_t(i)];
                const yotei::Customer& cu = r.customer;
                set("CUST_ID", cu.custId);
                set("CUST_CD", cu.custCd);
                set("CUST_NAME_S", cu.nameS);
                set("CUST_NAME_KANA", cu.kana);
                set("SYOZOKU_ID", cu.syozokuId);
                set("SYOZOKU_CD", cu.syozokuCd);
                set("SYOZOKU_NAME", cu.syozokuName);
                set("SHIMEBI", cu.shimebi);
                set("NYUKIN_TSUKI", cu.nyukinTsuki);
                set("NYUKINBI", cu.nyukinbi);
                set("KAISHI_ZANDAKA", cu.kaishiZandaka);
                set("SORT_ID", r.sortId);
                set("NYUKIN_DATE", r.nyukinDate.isValid() ? QVariant(r.nyukinDate.startOfDay()) : QVariant());
                // Rows without a billing leave the collection text, the billing year and month and
                // the two carried sums empty. Setting them to 0 would differ from the list, where
                // such cells have no value.
                if (r.billing) {
                    set("OUT_NYUKINBI", cu.nyukinTsuki + cu.nyukinbi);
                    set("SEIKYU_Y", r.seikyuY);
                    set("SEIKYU_M", r.seikyuM);
                    set("KURIKOSHI_S", money(r.kurikoshiS));
                    set("KURIKOSHI_N", money(r.kurikoshiN));
                }
                set("SEIKYU", money(r.seikyu));
                set("NYUKIN", money(r.nyukin));
                set("TEGATA", money(r.tegata));
                set("KURIKOSHI", money(r.kurikoshi()));
                set("SYOKEI", money(r.syokei()));
                set("GOKEI", money(r.gokei()));
            });
        }
    }

    // The contract balances' columns, read as projects plus contracts, are those of the one join the
    // list once read, row for row, under each condition: a project without a customer, a customer
    // that does not exist, contracts with and without a kind, projects with and without dates.
    void balancesSameAsOneJoin_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("all") << 0;
        QTest::newRow("customer required") << 1;
        QTest::newRow("kind required") << 2;
        QTest::newRow("one customer") << 3;
        QTest::newRow("completed, by order kind") << 4;
        QTest::newRow("order kind nobody has") << 5;
    }
    void balancesSameAsOneJoin()
    {
        QFETCH(int, which);
        QString a, b;
        QVERIFY_DB(a = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s));
        QVERIFY_DB(b = m.customer(u"B"_s, u"20"_s, u"当月"_s, u"10"_s));
        const QString kind = fixture::addContractKind(m.conn(), u"7"_s, u"追加"_s);
        const QString k1 = fixture::addProject(m.conn(), u"K1"_s, u"本社"_s, QDate(2024, 1, 1), QDate(2024, 9, 30), u"未成"_s);
        const QString k2 = fixture::addProject(m.conn(), u"K2"_s, u"倉庫"_s, {}, {}, u"完成"_s);
        const QString k3 = fixture::addProject(m.conn(), u"K3"_s, u"顧客なし"_s);
        const QString k4 = fixture::addProject(m.conn(), u"K4"_s, u"顧客消失"_s, QDate(2023, 5, 1), {}, u"完成"_s);
        fixture::setProjectCustomer(m.conn(), k1, a);
        fixture::setProjectCustomer(m.conn(), k2, b);
        // Set directly in the table to an id that has no customer row. K4 thus has a customer id
        // but no customer, while K3 has no id at all; the two must be told apart.
        m.exec(u"UPDATE T_KOJI SET CUST_ID = '9999999999' WHERE KOJI_ID = :K"_s, {{u"K"_s, k4}});
        // K2 and K4 are both completed and both have this order kind. In the case that also
        // requires a customer only K2 remains, since K4's customer does not exist.
        m.exec(u"UPDATE T_KOJI SET JYUTYU_KUBUN_ID = '0000000001' WHERE KOJI_ID IN (:A, :B)"_s, {{u"A"_s, k2}, {u"B"_s, k4}});
        // n runs from 1 to 8 and gives each contract its own date and amounts: the fourth is dated
        // April 4 with 400, tax 4 and 404 in total. The third and the sixth get no kind. Code 2 is
        // inserted before code 1, against the expected order.
        int n = 0;
        for (const QString& koji : {k1, k2, k3, k4})
            for (const QString& code : {u"2"_s, u"1"_s})
                fixture::addContract(m.conn(), {.kojiId = koji, .code = code, .name = u"請負"_s + QString::number(++n),
                                                .date = QDate(2024, 4, n), .money = 100 * n, .tax = n, .komi = 101 * n,
                                                .kubunId = n % 3 == 0 ? QString() : kind});
        // Only half of the contracts get a remark, so the column is compared both with a text and
        // without one.
        m.exec(u"UPDATE T_KEIYAKU SET K_BIKOU = '備考' WHERE K_CD = '1'"_s);

        yotei::BalanceConditions c;
        c.asOf = QDate(2024, 4, 30);
        c.keepSettled = true;
        // For each case the same conditions go to BALANCE_FIGURES and into the joined statement
        // below, so both sides answer the same question.
        c.requireCustomer = which == 1 || which == 4;
        c.requireKind = which == 2;
        if (which == 3)
            c.custId = a;
        if (which == 4) {
            c.kansei = u"完成"_s;
            c.byJyutyuKubun = true;
            c.jyutyuKubunId = u"0000000001"_s;
        }
        // The last case turns on the search by order kind without giving an id, so no project
        // matches.
        c.byJyutyuKubun = c.byJyutyuKubun || which == 5;
        QString sqlText =
            u"SELECT KJ.KOJI_ID, KJ.KOJI_CD, KJ.KOJI_NAME_S, KJ.KOJI_NAME_KANA, KJ.KANSEI, KJ.KOKI_S, KJ.KOKI_E, "
            "KJ.CUST_ID, C.CUST_CD, C.CUST_NAME_S, K.K_ID, K.K_CD, K.K_NAME, K.K_KUBUN_ID, KK.K_KUBUN_CD, KK.K_KUBUN, "
            "K.K_BIKOU, K.K_MONEY, K.TAX, K.K_MONEY_KOMI FROM T_KEIYAKU K JOIN T_KOJI KJ ON KJ.KOJI_ID = K.KOJI_ID "_s;
        // The inner join drops K3 and K4, which have no customer row. The outer join keeps them
        // with empty customer code and name. The customer id is taken from the project, so K4
        // still shows 9999999999.
        sqlText += c.requireCustomer ? u"JOIN T_CUSTMOR C ON C.CUST_ID = KJ.CUST_ID "_s
                                     : u"LEFT OUTER JOIN T_CUSTMOR C ON C.CUST_ID = KJ.CUST_ID "_s;
        // The inner join drops the two contracts without a kind; the outer join keeps them with
        // empty kind columns.
        sqlText += c.requireKind ? u"JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID "_s
                                 : u"LEFT OUTER JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID "_s;
        sqlText += u"WHERE K.K_DATE < :NEXT "_s;
        if (!c.custId.isEmpty())
            sqlText += u"AND KJ.CUST_ID = :CUST_ID "_s;
        if (c.byJyutyuKubun)
            sqlText += u"AND KJ.JYUTYU_KUBUN_ID = :JYUTYU_KUBUN_ID "_s;
        if (!c.kansei.isEmpty())
            sqlText += u"AND KJ.KANSEI = :KANSEI "_s;
        sql::Query old(m.conn(), sqlText + u"ORDER BY KJ.KOJI_CD, K.K_CD"_s);
        old.setParam(u"NEXT"_s, QDate(2024, 5, 1).startOfDay());
        // The parameter exists only when its condition was added to the statement, so it is set
        // under the same test. The two after it follow the same rule.
        if (!c.custId.isEmpty())
            old.setParam(u"CUST_ID"_s, c.custId);
        if (c.byJyutyuKubun)
            old.setParam(u"JYUTYU_KUBUN_ID"_s, c.jyutyuKubunId);
        if (!c.kansei.isEmpty())
            old.setParam(u"KANSEI"_s, c.kansei);
        // Brings both sides to one text form. A null variant and a null string both become
        // "<null>", while an empty text that is not null stays empty, so the two remain distinct.
        // Dates lose their time, because the query may return a date with a time where the balance
        // holds a plain date.
        auto shown = [](const QVariant& v) {
            if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isNull()))
                return u"<null>"_s;
            if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
                return v.toDate().toString(Qt::ISODate);
            return v.toString();
        };
        QList<QStringList> expected;
        QVERIFY_DB(old.open());
        while (old.next()) {
            QStringList row;
            // The statement selects 20 columns. A column added there has to be added to this count
            // and to the list of values below.
            for (int i = 0; i < 20; ++i)
                row << shown(old.value(i));
            expected << row;
        }
        old.close();
        QList<QStringList> listed;
        for (const yotei::Balance& x : m.uriage->BALANCE_FIGURES(c)) {
            QStringList row;
            // The values have to stand in the order of the SELECT list, since the two sides are
            // compared by position. An invalid date is passed as an empty variant so that it reads
            // as "<null>" like a NULL from the query.
            for (const QVariant& v : {QVariant(x.kojiId), QVariant(x.kojiCd), QVariant(x.kojiNameS), QVariant(x.kojiNameKana),
                                      QVariant(x.kansei), x.kokiS.isValid() ? QVariant(x.kokiS) : QVariant(),
                                      x.kokiE.isValid() ? QVariant(x.kokiE) : QVariant(), QVariant(x.custId),
                                      QVariant(x.custCd), QVariant(x.custNameS), QVariant(x.kId), QVariant(x.kCd),
                                      QVariant(x.kName), QVariant(x.kKubunId), QVariant(x.kKubunCd), QVariant(x.kKubun),
                                      QVariant(x.kBikou), x.kMoney, x.tax, x.kMoneyKomi})
                row << shown(v);
            listed << row;
        }
        // The rows are not sorted beforehand, so this also checks the order by project and
        // contract code.
        QCOMPARE(listed, expected);
        // The order kind that nobody has must give nothing. In the other cases more than one row
        // is required, so that two empty results cannot pass as equal.
        QVERIFY(which == 5 ? expected.isEmpty() : expected.size() > 1);
    }

    // The contract list's conditions against the database.
    void contractList_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all, reserved projects never") << 0 << QStringList{u"10-1"_s, u"20-1"_s, u"30-1"_s};
        // The condition is turned on without an id, which finds the project that has no customer.
        QTest::newRow("unknown customer である") << 1 << QStringList{u"30-1"_s};
        // Projects 10 and 20 belong to the excluded customer. Project 30 has no customer and is
        // not listed either: its missing id does not count as being different.
        QTest::newRow("customer でない") << 2 << QStringList{};
        // The bound is included: project 20 has exactly 500000.
        QTest::newRow("lower bound only") << 3 << QStringList{u"20-1"_s, u"30-1"_s};
        QTest::newRow("CodeNo is the project's code") << 4 << QStringList{u"20-1"_s};
        // The contract is dated March 1, the first day of the range, which is included.
        QTest::newRow("contract dates") << 5 << QStringList{u"10-1"_s};
        QTest::newRow("CodeNo でない") << 6 << QStringList{u"10-1"_s, u"30-1"_s};
    }
    void contractList()
    {
        QFETCH(int, which);
        QFETCH(QStringList, expected);
        QString cust;
        QVERIFY_DB(cust = m.customer(u"A"_s, u"末日"_s, u"翌月"_s, u"末日"_s));
        const QString k1 = fixture::addProject(m.conn(), u"10"_s, u"一"_s);
        const QString k2 = fixture::addProject(m.conn(), u"20"_s, u"二"_s);
        const QString k3 = fixture::addProject(m.conn(), u"30"_s, u"三"_s);
        fixture::setProjectCustomer(m.conn(), k1, cust);
        fixture::setProjectCustomer(m.conn(), k2, cust);
        auto contract = [&](const QString& project, const QString& code, const QDate& d, double money) {
            fixture::addContract(m.conn(), {.kojiId = project, .code = code, .name = code, .date = d, .money = money,
                                            .tax = 0, .komi = {}, .kubunId = {}});
        };
        contract(k1, u"1"_s, QDate(2024, 3, 1), 100000);
        contract(k2, u"1"_s, QDate(2024, 4, 1), 500000);
        contract(k3, u"1"_s, QDate(2024, 5, 1), 900000);
        // This contract belongs to the reserved project and would fit several of the conditions:
        // 600000 is above the lower bound, and its own code is the "20" searched for. If the
        // search looked at the contract's code instead of the project's, or let the reserved
        // project in, it would turn up.
        contract(u"0000000000"_s, u"20"_s, QDate(2024, 4, 1), 600000);
        ukeoi::Conditions c;
        switch (which) {
        case 1: c.cust = {.on = true}; break;
        case 2: c.cust = {.on = true, .relation = Relation::IsNot, .id = cust}; break;
        // The missing upper bound leaves the range open at the top, so 900000 is found too.
        case 3: c.money = {true, 500000, std::nullopt}; break;
        case 4: c.code = {.on = true, .text = u"20"_s}; break;
        case 5: c.date = {true, QDate(2024, 3, 1), QDate(2024, 3, 31)}; break;
        case 6: c.code = {.on = true, .relation = Relation::IsNot, .text = u"20"_s}; break;
        default: break;
        }
        const ListStatement s = ukeoi::UKEOI_STATEMENT(c);
        // The amount has to travel as a parameter and not be written into the statement text. Only
        // the case with the lower bound uses this value, so only there can the check fail.
        QVERIFY(!s.text.contains(u"500000"_s));
        sql::Query q(m.conn(), s.text);
        // The statement brings its own parameters by name, and only those its conditions need, so
        // they are passed on without knowing which case is running.
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        QStringList listed;
        QVERIFY_DB(q.open());
        while (q.next())
            listed << q.value(u"KOJI_CD"_s).toString() + u'-' + q.value(u"K_CD"_s).toString();
        // The order of the statement is not tested here. Sorting makes the result comparable with
        // the expected lists, which are written in rising order.
        listed.sort();
        QCOMPARE(listed, expected);
    }
};

VELNA_TEST_MAIN(tst_Schedule)
#include "tst_schedule.moc"
