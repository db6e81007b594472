/*
 * Selects the contracts with money still open at a reference date, sums both open amounts and lays
 * the outcome out as an in-memory list. compute asks the data module for the balances and adds up
 * the totals; fill takes that Result, builds the dataset's fields, then writes one record per
 * contract and a closing total record. The two share no state, so a Result can be used without a
 * dataset. isTotalRow recognises the closing record by the id that fill gave it.
 */
#include "CustomerBalances.h"

#include "DMdb_uriage.h"
#include "MemoryTable.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

using namespace Qt::StringLiterals;

namespace CustomerBalances {

Result compute(const TDM_db_uriage& module, const QString& custId, const QDate& asOf)
{
    Result r;
    // An invalid date gives no rows and zero totals without querying; fill still turns that into a
    // list holding just the total row.
    if (!asOf.isValid())
        return r;
    yotei::BalanceConditions c;
    c.asOf = asOf;
    c.custId = custId;
    c.requireKind = true;  // a contract without kind is no row of the list
    r.rows = module.BALANCE_FIGURES(c);
    // Summed through the same miseikyu() and minyu() that fill writes per row, so the total row
    // agrees with its columns: open amounts of 300 and 200 give 500.
    for (const yotei::Balance& b : r.rows) {
        r.miseikyu += b.miseikyu();
        r.minyu += b.minyu();
    }
    return r;
}

void fill(ClientDataSet& ds, const Result& result)
{
    DisplaySuspender quiet(ds);
    memorytable::reset(ds);
    auto add = [&](const char* name, FieldType type, int size = 0) -> Field& {
        const bool amount = type == FieldType::Double || type == FieldType::Money;
        // Only Double and Money fields get the grouped whole-number format; ids, texts and SORT_ID
        // get none.
        return memorytable::add(ds, QString::fromLatin1(name), type, size, amount ? u",0"_s : QString());
    };
    for (const char* f : {"KOJI_ID", "KOJI_CD", "K_ID", "K_CD", "K_KUBUN_ID", "K_KUBUN_CD"})
        add(f, FieldType::Text, 20);
    add("KOJI_NAME_S", FieldType::Text, 800);
    add("K_NAME", FieldType::Text, 400);
    add("K_KUBUN", FieldType::Text, 80);
    for (const char* f : {"K_MONEY", "TAX", "K_MONEY_KOMI", "S_GOKEI", "NYUKIN_KOMI"})
        add(f, FieldType::Double);
    add("MISEIKYU", FieldType::Money);
    add("MINYU", FieldType::Money);
    add("SORT_ID", FieldType::Int32).setVisible(false);
    // The fields must all be defined before this call, and records can be appended only after it.
    ds.createDataSet();
    auto set = [&](const char* name, const QVariant& v) { ds.fieldByName(QString::fromLatin1(name)).setValue(v); };
    // A null amount becomes an empty field, not 0.
    auto number = [](const Money& m) { return m.isNull() ? QVariant() : QVariant(m.toDouble()); };
    for (const yotei::Balance& b : result.rows) {
        ds.append();
        set("KOJI_ID", b.kojiId);
        set("KOJI_CD", b.kojiCd);
        set("KOJI_NAME_S", b.kojiNameS);
        set("K_ID", b.kId);
        set("K_CD", b.kCd);
        set("K_NAME", b.kName);
        set("K_KUBUN_ID", b.kKubunId);
        set("K_KUBUN_CD", b.kKubunCd);
        set("K_KUBUN", b.kKubun);
        set("K_MONEY", b.kMoney);
        set("TAX", b.tax);
        set("K_MONEY_KOMI", b.kMoneyKomi);
        set("S_GOKEI", number(b.sGokei));
        set("NYUKIN_KOMI", number(b.nyukinKomi));
        set("MISEIKYU", QVariant::fromValue(b.miseikyu()));
        set("MINYU", QVariant::fromValue(b.minyu()));
        set("SORT_ID", 0);
        ds.post();
    }
    // Fields not set here, such as the names and contract amounts, get no value in the total row.
    ds.append();
    for (const char* f : {"KOJI_ID", "K_ID", "K_KUBUN_ID"})
        set(f, kTotalId);
    for (const char* f : {"KOJI_CD", "K_CD", "K_KUBUN_CD"})
        set(f, yotei::kTotalCode);
    set("MISEIKYU", QVariant::fromValue(result.miseikyu));
    set("MINYU", QVariant::fromValue(result.minyu));
    set("SORT_ID", 1);
    ds.post();
    ds.first();
}

bool isTotalRow(const ClientDataSet& ds)
{
    // The open and non-empty checks come first, so the field is not looked up in a closed or empty
    // list.
    return ds.isActive() && !ds.isEmpty() && ds.fieldByName(u"KOJI_ID"_s).asString() == kTotalId;
}

}  // namespace CustomerBalances
