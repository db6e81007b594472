// The sales ledger of one customer and the receivables list of all customers: narrow queries with
// bound values, the rows built in memory by the pure functions below.
#include "DMdb_lookup.h"
#include "DMdb_uriage.h"
#include "SalesLedger.h"

#include <dataset/DisplaySuspender.h>
#include <platform/Cp932.h>
#include <sql/Query.h>

#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

using namespace Qt::StringLiterals;

// Null stays null here instead of becoming zero, so an amount missing from the database can show
// as an empty cell. Code that adds such values calls orZero() first. The value passes through a
// double on its way into Money.
Money ledgerMoneyOf(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money();
}

// Counterpart of ledgerMoneyOf for writing. A null amount gives an invalid QVariant, so the
// S_GOKEI of a receipt row is left without a value and does not read as 0.
QVariant ledgerMoneyValue(Money m)
{
    return m.isNull() ? QVariant() : QVariant::fromValue(m);
}

// Empty text is written as no value, so a null column and an empty one end up alike in the
// dataset. URIAGETYO_SEEN relies on this when it skips fields without text.
QVariant ledgerTextValue(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant ledgerDateValue(const QDateTime& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Ids are ten digits; anything else still sorts, by its text.
int ledgerCompareId(const QString& a, const QString& b)
{
    // Digit strings of equal length compare in the order of their numbers. With different lengths
    // the text order shows: "9" comes after "10".
    return a.compare(b);
}

// An id shown as its number ("0000000123" → "123"); other text as it stands.
QString ledgerIdText(const Field& f, bool)
{
    // An empty string does not parse and is returned as it is. The opening row's "-9999" parses
    // and comes out unchanged.
    const QString s = f.asString();
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    return ok ? QString::number(n) : s;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Pure figures

namespace uriagetyo {

// Marks a tax row once it is in the dataset. Row::taxRow is not written to any field, so
// URIAGETYO_SEEN recognises the row by this value in KOJI_ID. Both sides must keep using this
// function, and the value must not equal a real KOJI_ID.
QString taxRowKojiId()
{
    return u"AAAAA"_s;
}

// Works in three steps: turn invoices and receipt lines into rows, sort them through an index
// list, then walk that order once to accumulate the balance. The opening row is put in front after
// sorting, so its missing date plays no part in the order.
std::vector<Row> buildRows(Money opening, const std::vector<Invoice>& invoices, const std::vector<ReceiptLine>& receipts,
                           bool taxRows)
{
    std::vector<Row> rows;
    // Room for two rows per invoice when tax is shown apart: 3 invoices and 2 receipt lines
    // reserve 3 * 2 + 2 + 1 = 9.
    rows.reserve(invoices.size() * (taxRows ? 2 : 1) + receipts.size() + 1);
    for (const Invoice& s : invoices) {
        Row r;
        r.sortId = kInvoice;
        r.seikyuId = s.seikyuId;
        r.date = s.date;
        r.kojiId = s.kojiId;
        r.kId = s.kId;
        r.bikou = s.bikou;
        r.sKubun = s.sKubun;
        r.kojiCd = s.kojiCd;
        r.kojiNameS = s.kojiNameS;
        r.kCd = s.kCd;
        r.kName = s.kName;
        // With tax rows the invoice row carries the amount before tax and the next row the tax,
        // for example 10000 and 1000. Without them one row carries 11000. Both modes end on the
        // same balance as long as syokei plus tax equals gokei, which is also the figure
        // ledgerOpening sums.
        r.sGokei = taxRows ? s.syokei : s.gokei;
        if (!taxRows) {
            rows.push_back(std::move(r));
            continue;
        }
        // Copied, not moved, because r is changed below into the tax row and must still hold the
        // invoice's id, date and contract.
        rows.push_back(r);
        // Every invoice has its tax row, a tax of 0 or none included.
        r.taxRow = true;
        // Replaces the invoice's own KOJI_ID with the marker. The ids and codes not overwritten
        // here stay those of the invoice, and the shared seikyuId keeps the two rows next to each
        // other in the sort.
        r.kojiId = taxRowKojiId();
        r.kojiNameS.clear();
        r.kName = u"消費税"_s;
        r.sGokei = s.tax;
        rows.push_back(std::move(r));
    }
    for (const ReceiptLine& n : receipts) {
        Row r;
        r.sortId = kReceipt;
        // Receipts share the id column with invoices: here it holds the receipt group's id, and
        // syuId tells the lines of one receipt apart. sGokei stays unset, so the row counts as a
        // deduction below.
        r.seikyuId = n.groupId;
        r.syuId = n.syuId;
        r.date = n.date;
        r.bikou = n.bikou;
        r.nyukinKomi = n.komi;
        r.tegataKijitsu = n.tegataKijitsu;
        r.tegataNo = n.tegataNo;
        r.nKubunId = n.kubunId;
        r.nKubun = n.kubun;
        rows.push_back(std::move(r));
    }
    // Dates in the order of their day and time of day, as the database stores them, taken once: turning
    // a local date-time into its instant asks the C library for the time zone on every call.
    std::vector<qint64> instant(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QDateTime& d = rows[i].date;
        // Milliseconds counted from Julian day 0, without any time zone. Noon on 1 January 2000 is
        // 2451545 * 86400000 + 43200000. The 0 for an invalid date is a filler: the comparison
        // checks validity before it looks at this value.
        instant[i] = d.isValid() ? d.date().toJulianDay() * 86400000 + d.time().msecsSinceStartOfDay() : 0;
    }
    std::vector<size_t> order(rows.size());
    // Sorting positions instead of the rows keeps instant[i] belonging to rows[i] during the sort
    // and avoids moving large rows about.
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const Row& a = rows[x];
        const Row& b = rows[y];
        const bool av = a.date.isValid(), bv = b.date.isValid();
        // Rows without a date come before all dated ones. Two undated rows skip the time
        // comparison and are ordered by the keys that follow.
        if (av != bv)
            return !av;
        if (av && instant[x] != instant[y])
            return instant[x] < instant[y];
        // Reached only at the same instant, not merely on the same day: a receipt stored at 09:00
        // comes before an invoice stored at 10:00 whatever their kinds.
        if (a.sortId != b.sortId)
            return a.sortId < b.sortId;
        if (const int c = ledgerCompareId(a.seikyuId, b.seikyuId); c != 0)
            return c < 0;
        // Both rows of an invoice agree in every key up to here, so this is what puts the tax
        // directly below its invoice.
        if (a.taxRow != b.taxRow)
            return !a.taxRow;
        // Orders the lines of one receipt by their line id. Rows that are still equal keep the
        // order in which they were built, because the sort is stable.
        return ledgerCompareId(a.syuId, b.syuId) < 0;
    });

    std::vector<Row> out;
    out.reserve(rows.size() + 1);
    // The carried-forward row moves nothing itself (its sn is zero) and shows the balance from
    // which the rows below start. URIAGETYO_SEEN knows it by kOpening.
    Row open;
    open.sortId = kOpening;
    open.seikyuId = u"-9999"_s;
    open.nKubun = u"【繰越残高】"_s;
    open.sn = Money::zero();
    open.zandaka = opening.orZero();
    out.push_back(open);
    Money balance = opening.orZero();
    for (const size_t i : order) {
        Row& r = rows[i];
        // A row has either an invoice amount or a receipt amount, so this is a plus or a minus.
        // From an opening of 50000, an invoice of 11000 gives 61000 and a receipt of 20000 then
        // gives 41000.
        r.sn = r.sGokei.orZero() - r.nyukinKomi.orZero();
        balance = balance + r.sn;
        r.zandaka = balance;
        // Moving out of rows is possible because order names each position once; nothing reads the
        // row again afterwards.
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace uriagetyo

namespace urikake {

QString totalCode()
{
    return Cp932::highCode();
}

QString totalName()
{
    return u"合　　　　 計"_s;
}

// First gives every customer a row, then adds the sums to those rows by customer id, and last
// works out balances and the total. The position of a kind in kindIds is its position in
// Row::nyukin, and the caller's columns rely on the same order.
std::vector<Row> buildRows(const std::vector<Customer>& customers, const Sums& sums, const std::vector<QString>& kindIds,
                           bool hideEmpty)
{
    const size_t k = kindIds.size();
    std::vector<Row> rows;
    rows.reserve(customers.size() + 1);
    QHash<QString, size_t> at;
    at.reserve(qsizetype(customers.size()));
    for (const Customer& c : customers) {
        // Must come before the push_back below: rows.size() is at this point the index the new row
        // will get.
        at.insert(c.id, rows.size());
        Row r;
        r.customer = c;
        // The cells start out null, so a kind in which the customer paid nothing shows empty and
        // not 0.
        r.nyukin.resize(k);
        rows.push_back(std::move(r));
    }
    QHash<QString, size_t> kindAt;
    for (size_t i = 0; i < k; ++i)
        kindAt.insert(kindIds[i], i);
    // A null cell takes the value as it comes, so a cell fed only with nulls remains null. Null
    // plus 500 gives 500, and 500 plus null stays 500.
    auto add = [](Money& cell, Money v) { cell = cell.isNull() ? v : cell + v.orZero(); };
    // A sum whose customer is gone (or was never there) reaches no row; the others are not held up.
    auto merge = [&](const std::vector<Sum>& list, Money Row::*cell) {
        for (const Sum& s : list)
            if (const auto it = at.constFind(s.custId); it != at.constEnd())
                add(rows[*it].*cell, s.value);
    };
    // The member pointer names the column to fill, so one loop serves the three sums that have no
    // kind.
    merge(sums.kurikoshiS, &Row::kurikoshiS);
    merge(sums.kurikoshiN, &Row::kurikoshiN);
    merge(sums.seikyu, &Row::seikyu);
    for (const Sum& s : sums.nyukin) {
        const auto it = at.constFind(s.custId);
        if (it == at.constEnd())
            continue;
        Row& r = rows[*it];
        // A line of a kind missing from the list still was received: it lowers the balance.
        add(r.nyukinSum, s.value);
        // With 3000 of a listed kind and 500 of an unlisted one, the kind column shows 3000 and
        // the sum 3500. The columns therefore need not add up to nyukinSum.
        if (const auto kind = kindAt.constFind(s.kubunId); kind != kindAt.constEnd())
            add(r.nyukin[*kind], s.value);
    }

    Row total;
    total.total = true;
    total.customer.id = totalCode();
    total.customer.cd = totalCode();
    total.customer.nameS = totalName();
    // The total starts at zero instead of null in all its amounts, so it shows figures even when
    // there is no customer, and the additions below need no null check on its side.
    total.customer.kaishiZandaka = Money::zero();
    total.kurikoshiS = total.kurikoshiN = total.kurikoshi = total.seikyu = Money::zero();
    total.nyukin.assign(k, Money::zero());
    total.nyukinSum = total.zandaka = Money::zero();
    std::vector<Row> out;
    out.reserve(rows.size() + 1);
    for (Row& r : rows) {
        // From here on the receipt sum is a plain number: it is subtracted, added to the total and
        // compared with zero without orZero().
        r.nyukinSum = r.nyukinSum.orZero();
        // Example: a starting balance of 1000, earlier invoices of 5000 and earlier receipts of
        // 4000 carry 2000 forward. Invoices of 3000 and receipts of 2500 in the period then leave
        // 2500.
        r.kurikoshi = r.customer.kaishiZandaka.orZero() + r.kurikoshiS.orZero() - r.kurikoshiN.orZero();
        r.zandaka = r.kurikoshi + r.seikyu.orZero() - r.nyukinSum;
        total.customer.kaishiZandaka = total.customer.kaishiZandaka + r.customer.kaishiZandaka.orZero();
        total.kurikoshiS = total.kurikoshiS + r.kurikoshiS.orZero();
        total.kurikoshiN = total.kurikoshiN + r.kurikoshiN.orZero();
        total.kurikoshi = total.kurikoshi + r.kurikoshi;
        total.seikyu = total.seikyu + r.seikyu.orZero();
        for (size_t i = 0; i < k; ++i)
            total.nyukin[i] = total.nyukin[i] + r.nyukin[i].orZero();
        total.nyukinSum = total.nyukinSum + r.nyukinSum;
        total.zandaka = total.zandaka + r.zandaka;
        // Comes after the additions to the total, so a hidden customer still counts there. One
        // with earlier invoices of 5000 and earlier receipts of 5000 carries 0 and is hidden, yet
        // both 5000s are in the total's columns. A customer who was invoiced 1000 and paid 1000
        // within the period stays visible.
        if (hideEmpty && r.kurikoshi == Money::zero() && r.seikyu.orZero() == Money::zero() &&
            r.nyukinSum == Money::zero() && r.zandaka == Money::zero())
            continue;
        out.push_back(std::move(r));
    }
    out.push_back(std::move(total));
    return out;
}

}  // namespace urikake

// ------------------------------------------------------------------------------------------------
// Datasets and queries

ClientDataSet* TDM_db_uriage::salesLedgerDataSet(QObject* owner, const char* name)
{
    // With an owner the dataset belongs to that object; with a null owner the caller has to delete
    // it, as URIAGETYO_COPY does through its unique_ptr.
    auto* ds = new ClientDataSet(nullptr, owner);
    ds->setObjectName(QString::fromLatin1(name));
    return ds;
}

// Fills the shared ledger dataset and then remembers the customer and the tax mode for
// URIAGETYO_SEEN. Both are set after the calculation has succeeded; if it throws, the dataset is
// closed and URIAGETYO_SEEN returns an empty map, so the older values are not used.
void TDM_db_uriage::URIAGETYO_CALC(const QString& CUST_ID, bool taxRows, const QDateTime& S_DATE, const QDateTime& E_DATE)
{
    calcSalesLedger(*CDS_URIAGETYO, CUST_ID, taxRows, S_DATE, E_DATE);
    uriagetyoCustId_ = CUST_ID;
    uriagetyoTaxRows_ = taxRows;
}

// Collects what the current ledger row shows, under the column names of the invoice or receipt
// header it came from. The result is empty when the ledger is closed, has no rows or stands on the
// opening row, which has no header behind it.
QVariantMap TDM_db_uriage::URIAGETYO_SEEN() const
{
    const ClientDataSet& row = *CDS_URIAGETYO;
    if (!row.isActive() || row.isEmpty())
        return {};
    const int sortId = row.fieldByName(u"SORT_ID"_s).asInt();
    if (sortId == uriagetyo::kOpening)
        return {};
    const bool receipt = sortId != uriagetyo::kInvoice;
    // The marker is looked at on invoice rows alone; a receipt row has no KOJI_ID.
    const bool taxRow = !receipt && row.fieldByName(u"KOJI_ID"_s).asString() == uriagetyo::taxRowKojiId();
    SeenNames names{{u"SEIKYU_DATE"_s, receipt ? u"NYUKIN_DATE"_s : u"SEIKYU_DATE"_s}};
    if (!receipt) {
        // The one amount field stands for three header columns: S_TAX on a tax row, S_SYOKEI on an
        // invoice row when tax is shown apart, otherwise S_GOKEI. This has to match the choice
        // made in uriagetyo::buildRows.
        names.append({u"S_GOKEI"_s, taxRow ? u"S_TAX"_s : uriagetyoTaxRows_ ? u"S_SYOKEI"_s : u"S_GOKEI"_s});
        // The ledger reads a null text and '' alike: only what it shows is compared.
        static const SeenNames texts{
            {u"KOJI_ID"_s, u"KOJI_ID"_s}, {u"K_ID"_s, u"K_ID"_s}, {u"S_KUBUN"_s, u"S_KUBUN"_s}, {u"BIKOU"_s, u"BIKOU2"_s}};
        // A tax row leaves out KOJI_ID because it holds the marker there and not the header's
        // value. Its other texts were copied from the invoice and can be compared.
        for (const auto& [shown, header] : texts)
            if (!row.fieldByName(shown).asString().isEmpty() && !(taxRow && shown == u"KOJI_ID"))
                names.append({shown, header});
    }
    QVariantMap seen = seenOf(row, names);
    // The ledger has no customer field, so the id comes from the last URIAGETYO_CALC.
    seen.insert(u"CUST_ID"_s, uriagetyoCustId_);
    return seen;
}

// Calculates into a dataset of its own, leaving the shown ledger, its current row and the
// remembered customer alone. The unique_ptr holds the dataset before the calculation starts, so it
// is freed if that throws.
std::unique_ptr<ClientDataSet> TDM_db_uriage::URIAGETYO_COPY(const QString& CUST_ID, bool taxRows, const QDateTime& S_DATE,
                                                             const QDateTime& E_DATE)
{
    std::unique_ptr<ClientDataSet> ds(salesLedgerDataSet(nullptr, "CDS_URIAGETYO_COPY"));
    calcSalesLedger(*ds, CUST_ID, taxRows, S_DATE, E_DATE);
    return ds;
}

namespace {

// Opens a statement on the customer's rows of the days from .. before toNext.
void openForCustomer(sql::Query& q, const QString& custId, const QDateTime& from, const QDateTime& toNext)
{
    q.setParam(u"CUST_ID"_s, custId);
    q.setParam(u"S_DATE"_s, from);
    q.setParam(u"E_NEXT"_s, toNext);
    q.open();
}

// The dates are read as "+ 0": with the statistics a growing database keeps (those of its empty
// tables) the engine walked the date index, every customer's rows of the whole period; this way it
// takes the customer's own rows by the customer-and-date index whatever the statistics say.
std::vector<uriagetyo::Invoice> ledgerInvoices(sql::Connection& conn, const QString& custId, const QDateTime& from,
                                               const QDateTime& toNext)
{
    std::vector<uriagetyo::Invoice> invoices;
    // The outer joins keep an invoice whose KOJI_ID or K_ID has no matching row; its code and name
    // then stay empty, but its amount still counts in the balance.
    sql::Query q(conn, u"SELECT S.SEIKYU_ID, S.SEIKYU_DATE, S.KOJI_ID, S.K_ID, S.BIKOU2, S.S_KUBUN, KJ.KOJI_CD, "
                       "KJ.KOJI_NAME_S, K.K_CD, K.K_NAME, S.S_SYOKEI, S.S_TAX, S.S_GOKEI FROM T_S_MIDASHI S "
                       "LEFT OUTER JOIN T_KOJI KJ ON S.KOJI_ID = KJ.KOJI_ID "
                       "LEFT OUTER JOIN T_KEIYAKU K ON S.K_ID = K.K_ID "
                       "WHERE S.CUST_ID = :CUST_ID AND S.SEIKYU_DATE + 0 >= :S_DATE AND S.SEIKYU_DATE + 0 < :E_NEXT"_s);
    openForCustomer(q, custId, from, toNext);
    // The values are placed by position, so the column list of the SELECT, the indexes here and
    // the field order of Invoice have to be changed together.
    while (q.next())
        invoices.push_back({q.value(0).toString(), q.value(1).toDateTime(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                            q.value(8).toString(), q.value(9).toString(), ledgerMoneyOf(q.value(10)),
                            ledgerMoneyOf(q.value(11)), ledgerMoneyOf(q.value(12))});
    q.close();
    return invoices;
}

std::vector<uriagetyo::ReceiptLine> ledgerReceipts(sql::Connection& conn, const QString& custId, const QDateTime& from,
                                                   const QDateTime& toNext)
{
    // Every line counts, also one whose kind is missing from the kind list: the opening balance of the
    // next period counts it through its header. A receipt without kind lines (older or imported data)
    // is one row of its header's total, as the opening balance counts it.
    std::vector<uriagetyo::ReceiptLine> receipts;
    // The first outer join keeps a receipt that has no lines, the second a line whose kind is
    // unknown. A receipt with lines of 3000 and 2000 gives two rows from the lines' own amounts;
    // the header's amount is used only when there is no line.
    sql::Query q(conn, u"SELECT NM.N_GROUP_ID, N.N_SYU_ID, NM.NYUKIN_DATE, N.BIKOU2, "
                       "CASE WHEN N.N_SYU_ID IS NULL THEN NM.NYUKIN_KOMI ELSE N.NYUKIN_KOMI END, N.TEGATA_KIJITSU, "
                       "N.TEGATA_NO, N.N_KUBUN_ID, NK.N_KUBUN FROM T_N_MIDASHI NM "
                       "LEFT OUTER JOIN T_NYUKIN_SYU N ON N.N_GROUP_ID = NM.N_GROUP_ID "
                       "LEFT OUTER JOIN T_NYUKIN_KUBUN NK ON N.N_KUBUN_ID = NK.N_KUBUN_ID "
                       "WHERE NM.CUST_ID = :CUST_ID AND NM.NYUKIN_DATE + 0 >= :S_DATE AND NM.NYUKIN_DATE + 0 < :E_NEXT"_s);
    openForCustomer(q, custId, from, toNext);
    while (q.next())
        receipts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDateTime(), q.value(3).toString(),
                            ledgerMoneyOf(q.value(4)), q.value(5).toDateTime(), q.value(6).toString(),
                            q.value(7).toString(), q.value(8).toString()});
    q.close();
    return receipts;
}

// Carried in: the opening balance, plus every earlier invoice with tax, minus every earlier receipt as
// its header counts it.
Money ledgerOpening(sql::Connection& conn, const QString& custId, const QDateTime& from)
{
    Money opening = Money::zero();
    // RDB$DATABASE has exactly one row, so the statement returns a row even if the customer is
    // missing from T_CUSTMOR. The dates are compared with "<", the exact complement of the ">=" in
    // the ledger queries: a record at the start of the first day is counted once, in the period.
    sql::Query q(conn, u"SELECT C.KAISHI_ZANDAKA, "
                       "(SELECT SUM(S.S_GOKEI) FROM T_S_MIDASHI S WHERE S.CUST_ID = :CUST_ID AND S.SEIKYU_DATE + 0 < :S_DATE), "
                       "(SELECT SUM(NM.NYUKIN_KOMI) FROM T_N_MIDASHI NM WHERE NM.CUST_ID = :CUST_ID "
                       "AND NM.NYUKIN_DATE + 0 < :S_DATE) "
                       "FROM RDB$DATABASE LEFT OUTER JOIN T_CUSTMOR C ON C.CUST_ID = :CUST_ID"_s);
    q.setParam(u"CUST_ID"_s, custId);
    q.setParam(u"S_DATE"_s, from);
    q.open();
    // SUM over no rows is null, hence orZero() on each part: a customer without earlier records
    // opens with the starting balance alone.
    if (q.next())
        opening = ledgerMoneyOf(q.value(0)).orZero() + ledgerMoneyOf(q.value(1)).orZero() - ledgerMoneyOf(q.value(2)).orZero();
    q.close();
    return opening;
}

// The ledger's fields, created empty.
void defineSalesLedger(ClientDataSet& ds)
{
    // The dataset is used again for each calculation, so the old definitions go first; adding to
    // them would define the same names twice.
    ds.clearFieldDefs();
    auto text = [&ds](const QString& name, int chars) -> Field& {
        return ds.addField(FieldDef::inMemory(name, FieldType::Text, chars * 2));
    };
    auto money = [&ds](const QString& name) -> Field& {
        Field& f = ds.addField(FieldDef::inMemory(name, FieldType::Money));
        f.setDisplayFormat(u",0"_s);
        return f;
    };
    ds.addField(FieldDef::inMemory(u"SORT_ID"_s, FieldType::Int16));
    // Affects the displayed text; the stored id keeps its leading zeros.
    text(u"SEIKYU_ID"_s, 10).onGetText = ledgerIdText;
    ds.addField(FieldDef::inMemory(u"SEIKYU_DATE"_s, FieldType::Timestamp)).setDisplayFormat(u"yyyy/mm/dd"_s);
    text(u"KOJI_ID"_s, 10);
    text(u"K_ID"_s, 10);
    money(u"S_GOKEI"_s);
    text(u"BIKOU"_s, 400);
    text(u"S_KUBUN"_s, 40);
    text(u"KOJI_CD"_s, 10);
    text(u"KOJI_NAME_S"_s, 400);
    text(u"K_CD"_s, 10);
    text(u"K_NAME"_s, 200);
    money(u"NYUKIN_KOMI"_s);
    ds.addField(FieldDef::inMemory(u"TEGATA_KIJITSU"_s, FieldType::Timestamp)).setDisplayFormat(u"yyyy/mm/dd"_s);
    text(u"TEGATA_NO"_s, 100);
    text(u"N_KUBUN_ID"_s, 10);
    text(u"N_KUBUN"_s, 40);
    ds.addField(FieldDef::inMemory(u"S-N"_s, FieldType::Money));
    money(u"ZANDAKA"_s);
    ds.addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
    // The discount flag is looked up through the kind id and exists only when the kind list is
    // there. Code reading NEBIKI_FLG must allow for the field being absent.
    if (DM_db_lookup && DM_db_lookup->CDS_T_NYUKIN_KUBUN)
        ds.addField(FieldDef::lookup(u"NEBIKI_FLG"_s, u"N_KUBUN_ID"_s, DM_db_lookup->CDS_T_NYUKIN_KUBUN, u"N_KUBUN_ID"_s,
                                     u"NEBIKI_FLG"_s));
    ds.createDataSet();
}

// Expects the fields made by defineSalesLedger and no index set, so that the rows stay in the
// order in which their balances were accumulated. The fields are looked up by name once, not again
// for every row.
void appendSalesLedgerRows(ClientDataSet& ds, const std::vector<uriagetyo::Row>& rows)
{
    Field& fSort = ds.fieldByName(u"SORT_ID"_s);
    Field& fId = ds.fieldByName(u"SEIKYU_ID"_s);
    Field& fDate = ds.fieldByName(u"SEIKYU_DATE"_s);
    Field& fKoji = ds.fieldByName(u"KOJI_ID"_s);
    Field& fK = ds.fieldByName(u"K_ID"_s);
    Field& fGokei = ds.fieldByName(u"S_GOKEI"_s);
    Field& fBikou = ds.fieldByName(u"BIKOU"_s);
    Field& fKubun = ds.fieldByName(u"S_KUBUN"_s);
    Field& fKojiCd = ds.fieldByName(u"KOJI_CD"_s);
    Field& fKojiName = ds.fieldByName(u"KOJI_NAME_S"_s);
    Field& fKCd = ds.fieldByName(u"K_CD"_s);
    Field& fKName = ds.fieldByName(u"K_NAME"_s);
    Field& fKomi = ds.fieldByName(u"NYUKIN_KOMI"_s);
    Field& fKijitsu = ds.fieldByName(u"TEGATA_KIJITSU"_s);
    Field& fTegata = ds.fieldByName(u"TEGATA_NO"_s);
    Field& fNKubunId = ds.fieldByName(u"N_KUBUN_ID"_s);
    Field& fNKubun = ds.fieldByName(u"N_KUBUN"_s);
    Field& fSn = ds.fieldByName(u"S-N"_s);
    Field& fZan = ds.fieldByName(u"ZANDAKA"_s);
    for (const uriagetyo::Row& r : rows) {
        ds.append();
        fSort.setValue(r.sortId);
        fId.setValue(r.seikyuId);
        fDate.setValue(ledgerDateValue(r.date));
        fKoji.setValue(ledgerTextValue(r.kojiId));
        fK.setValue(ledgerTextValue(r.kId));
        fGokei.setValue(ledgerMoneyValue(r.sGokei));
        fBikou.setValue(ledgerTextValue(r.bikou));
        fKubun.setValue(ledgerTextValue(r.sKubun));
        fKojiCd.setValue(ledgerTextValue(r.kojiCd));
        fKojiName.setValue(ledgerTextValue(r.kojiNameS));
        fKCd.setValue(ledgerTextValue(r.kCd));
        fKName.setValue(ledgerTextValue(r.kName));
        fKomi.setValue(ledgerMoneyValue(r.nyukinKomi));
        fKijitsu.setValue(ledgerDateValue(r.tegataKijitsu));
        fTegata.setValue(ledgerTextValue(r.tegataNo));
        fNKubunId.setValue(ledgerTextValue(r.nKubunId));
        fNKubun.setValue(ledgerTextValue(r.nKubun));
        fSn.setValue(ledgerMoneyValue(r.sn));
        fZan.setValue(ledgerMoneyValue(r.zandaka));
        ds.post();
    }
}

}  // namespace

// Reads everything first, builds the rows in memory, and then defines and fills the dataset. Both
// the shown ledger and URIAGETYO_COPY go through here, so it must not touch members that describe
// the shown ledger.
void TDM_db_uriage::calcSalesLedger(ClientDataSet& ds, const QString& CUST_ID, bool taxRows, const QDateTime& S_DATE,
                                    const QDateTime& E_DATE)
{
    // Whole days: from the start of the first to the start of the day after the last, so that a
    // stored time of day on the last day is in the period too.
    const QDateTime from = S_DATE.date().startOfDay();
    // For a last day of 31 March this is 1 April at 00:00. A receipt stored on 31 March at 18:30
    // lies before it and is counted.
    const QDateTime toNext = E_DATE.date().addDays(1).startOfDay();
    DisplaySuspender quiet(ds);
    ds.close();
    // An index left from an earlier sort would reorder the rows, and the running balance makes
    // sense only in the order of buildRows.
    ds.setIndexFieldNames(QString());
    try {
        const std::vector<uriagetyo::Invoice> invoices = ledgerInvoices(*conn_, CUST_ID, from, toNext);
        const std::vector<uriagetyo::ReceiptLine> receipts = ledgerReceipts(*conn_, CUST_ID, from, toNext);
        const Money opening = ledgerOpening(*conn_, CUST_ID, from);
        const std::vector<uriagetyo::Row> rows = uriagetyo::buildRows(opening, invoices, receipts, taxRows);
        defineSalesLedger(ds);
        appendSalesLedgerRows(ds, rows);
        // Leaves the current row on the latest entry, whose ZANDAKA is the closing balance.
        ds.last();
    } catch (...) {
        // Half a ledger with wrong balances is worse than none.
        ds.close();
        throw;
    }
}

// Reads the customers with their sums and the period's receipts by kind, lets urikake::buildRows
// work out the rows, then defines the dataset anew, because the number of kind columns follows the
// kinds passed in.
void TDM_db_uriage::URIKAKE_ICHIRAN_CALC(const QDate& S_DATE, const QDate& E_DATE,
                                         const std::vector<std::pair<QString, QString>>& kinds, bool hideEmpty)
{
    ClientDataSet& ds = *CDS_URIKAKE_ICHIRAN;
    const QDateTime from = S_DATE.startOfDay();
    const QDateTime toNext = E_DATE.addDays(1).startOfDay();
    DisplaySuspender quiet(ds);
    ds.close();
    // The index names fields that clearFieldDefs removes further down, so it is dropped first and
    // set again once the rows are in.
    ds.setIndexFieldNames(QString());
    try {
        std::vector<urikake::Customer> customers;
        urikake::Sums sums;
        {
            // One statement: each customer's row with its own invoices and receipt headers read by the
            // customer-and-date indexes. Grouping the whole history by customer sorted every earlier
            // row of both tables; this reads each of them once and sorts nothing. Ids without their
            // customer row reach no row either way.
            sql::Query q(*conn_,
                         u"SELECT C.CUST_ID, C.CUST_CD, C.CUST_NAME_S, C.CUST_NAME_KANA, C.SYOZOKU_ID, C.KAISHI_ZANDAKA, "
                         "(SELECT SUM(S.S_GOKEI) FROM T_S_MIDASHI S WHERE S.CUST_ID = C.CUST_ID AND S.SEIKYU_DATE < :S_DATE), "
                         "(SELECT SUM(NM.NYUKIN_KOMI) FROM T_N_MIDASHI NM WHERE NM.CUST_ID = C.CUST_ID "
                         "AND NM.NYUKIN_DATE < :S_DATE), "
                         "(SELECT SUM(S.S_GOKEI) FROM T_S_MIDASHI S WHERE S.CUST_ID = C.CUST_ID AND S.SEIKYU_DATE >= :S_DATE "
                         "AND S.SEIKYU_DATE < :E_NEXT) "
                         "FROM T_CUSTMOR C ORDER BY C.CUST_ID"_s);
            q.setParam(u"S_DATE"_s, from);
            q.setParam(u"E_NEXT"_s, toNext);
            q.open();
            while (q.next()) {
                const QString id = q.value(0).toString();
                customers.push_back({id, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                     q.value(4).toString(), ledgerMoneyOf(q.value(5))});
                // Each sum is stored under the id of the customer row just read, so buildRows
                // finds a row for it. Customers without records give a null sum, which leaves the
                // cell empty.
                sums.kurikoshiS.push_back({id, ledgerMoneyOf(q.value(6))});
                sums.kurikoshiN.push_back({id, ledgerMoneyOf(q.value(7))});
                sums.seikyu.push_back({id, ledgerMoneyOf(q.value(8))});
            }
            q.close();
        }
        {
            // The period's receipt lines by customer and kind. A receipt without kind lines (older or
            // imported data) counts by its header, in no kind column.
            sql::Query q(*conn_, u"SELECT NM.CUST_ID, N.N_KUBUN_ID, "
                                 "SUM(CASE WHEN N.N_SYU_ID IS NULL THEN NM.NYUKIN_KOMI ELSE N.NYUKIN_KOMI END) "
                                 "FROM T_N_MIDASHI NM LEFT OUTER JOIN T_NYUKIN_SYU N ON N.N_GROUP_ID = NM.N_GROUP_ID "
                                 "WHERE NM.NYUKIN_DATE >= :S_DATE AND NM.NYUKIN_DATE < :E_NEXT GROUP BY 1, 2"_s);
            q.setParam(u"S_DATE"_s, from);
            q.setParam(u"E_NEXT"_s, toNext);
            q.open();
            // The kind id is the second column of the query but the last field of Sum. A receipt
            // without lines has a null kind, which becomes empty text here.
            while (q.next())
                sums.nyukin.push_back({q.value(0).toString(), ledgerMoneyOf(q.value(2)), q.value(1).toString()});
            q.close();
        }
        // The order of kinds fixes the columns: the first pair's id feeds NYUKIN1, the second
        // NYUKIN2.
        std::vector<QString> kindIds;
        for (const auto& k : kinds)
            kindIds.push_back(k.first);
        const std::vector<urikake::Row> rows = urikake::buildRows(customers, sums, kindIds, hideEmpty);

        ds.clearFieldDefs();
        auto text = [&ds](const QString& name, int chars) {
            ds.addField(FieldDef::inMemory(name, FieldType::Text, chars * 2));
        };
        auto money = [&ds](const QString& name) {
            ds.addField(FieldDef::inMemory(name, FieldType::Money)).setDisplayFormat(u",0"_s);
        };
        text(u"CUST_ID"_s, 10);
        text(u"CUST_CD"_s, 10);
        text(u"CUST_NAME_S"_s, 20);
        text(u"CUST_NAME_KANA"_s, 200);
        text(u"SYOZOKU_ID"_s, 10);
        money(u"KAISHI_ZANDAKA"_s);
        money(u"KURIKOSHI_S"_s);
        money(u"KURIKOSHI_N"_s);
        money(u"KURIKOSHI"_s);
        money(u"SEIKYU"_s);
        // Customer rows leave it empty: the title sort keeps what has one (the total) last.
        ds.addField(FieldDef::inMemory(u"SORT_ID"_s, FieldType::Int32));
        // Column names count from 1 and the vectors from 0, so three kinds make NYUKIN1 to
        // NYUKIN3. NYUKIN without a number is the sum over all receipts.
        for (size_t i = 1; i <= kinds.size(); ++i)
            money(u"NYUKIN%1"_s.arg(i));
        money(u"NYUKIN"_s);
        money(u"ZANDAKA"_s);
        ds.addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
        ds.createDataSet();

        // Collected after createDataSet in the order of the kinds, so kindFields[i] takes
        // r.nyukin[i]. The total row has the same number of cells as the customer rows, which
        // makes the shared index valid for it too.
        std::vector<Field*> kindFields;
        for (size_t i = 1; i <= kinds.size(); ++i)
            kindFields.push_back(&ds.fieldByName(u"NYUKIN%1"_s.arg(i)));
        Field& fId = ds.fieldByName(u"CUST_ID"_s);
        Field& fCd = ds.fieldByName(u"CUST_CD"_s);
        Field& fName = ds.fieldByName(u"CUST_NAME_S"_s);
        Field& fKana = ds.fieldByName(u"CUST_NAME_KANA"_s);
        Field& fSyozoku = ds.fieldByName(u"SYOZOKU_ID"_s);
        Field& fKaishi = ds.fieldByName(u"KAISHI_ZANDAKA"_s);
        Field& fKs = ds.fieldByName(u"KURIKOSHI_S"_s);
        Field& fKn = ds.fieldByName(u"KURIKOSHI_N"_s);
        Field& fK = ds.fieldByName(u"KURIKOSHI"_s);
        Field& fSeikyu = ds.fieldByName(u"SEIKYU"_s);
        Field& fSort = ds.fieldByName(u"SORT_ID"_s);
        Field& fNyukin = ds.fieldByName(u"NYUKIN"_s);
        Field& fZan = ds.fieldByName(u"ZANDAKA"_s);
        for (const urikake::Row& r : rows) {
            ds.append();
            fId.setValue(r.customer.id);
            fCd.setValue(r.customer.cd);
            fName.setValue(ledgerTextValue(r.customer.nameS));
            fKana.setValue(ledgerTextValue(r.customer.nameKana));
            fSyozoku.setValue(ledgerTextValue(r.customer.syozokuId));
            fKaishi.setValue(ledgerMoneyValue(r.customer.kaishiZandaka));
            fKs.setValue(ledgerMoneyValue(r.kurikoshiS));
            fKn.setValue(ledgerMoneyValue(r.kurikoshiN));
            fK.setValue(ledgerMoneyValue(r.kurikoshi));
            fSeikyu.setValue(ledgerMoneyValue(r.seikyu));
            if (r.total)
                fSort.setValue(1);
            for (size_t i = 0; i < kindFields.size(); ++i)
                kindFields[i]->setValue(ledgerMoneyValue(r.nyukin[i]));
            fNyukin.setValue(ledgerMoneyValue(r.nyukinSum));
            fZan.setValue(ledgerMoneyValue(r.zandaka));
            ds.post();
        }
        // Customers by code, the total row last by its kind rather than its code's bytes.
        ds.setIndexFieldNames(u"SORT_ID;CUST_CD"_s);
        // The list opens on its first row in the new order; with no customers that is the total
        // row.
        ds.first();
    } catch (...) {
        // Closes the half-filled list and drops the index, which may already have been set, before
        // passing the error on to the caller.
        ds.close();
        ds.setIndexFieldNames(QString());
        throw;
    }
}
