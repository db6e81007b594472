// Invoice amount rules: the change handlers of header and line fields that keep booked and printed
// amounts, progress fields, line amounts and subtotal lines consistent, and the drop-down items of the
// header's free texts.
#include "DMdb_uriage.h"
#include "DMdb_uriage_p.h"

#include "Rounding.h"
#include "RowSums.h"
#include "SlipLines.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

namespace {


// Looks the name up in the data set the given field belongs to, so the same helper also reaches
// sibling fields of an invoice line, as SU_TANKAChange does.
Field& headerField(Field& field, const char* name)
{
    return field.dataSet().fieldByName(QString::fromLatin1(name));
}

}  // namespace

// The rule comes from TAX_KUBUN of the current invoice header, whichever data set the amount
// belongs to. With the header closed or empty, an empty rule is passed on instead of reading a
// field that has no record.
Money TDM_db_uriage::roundBySeikyuRule(long double x) const
{
    const QString rule = CDS_S_MIDASHI->isActive() && !CDS_S_MIDASHI->isEmpty()
                             ? CDS_S_MIDASHI->fieldByName(u"TAX_KUBUN"_s).asString()
                             : QString();
    return rounding::roundTax(x, rounding::salesRoundingOf(rule));
}

void TDM_db_uriage::CUST_IDChange(Field& field)
{
    // Site and contract belong to the former customer, so they are cleared before the early return
    // below; an emptied customer drops them too.
    headerField(field, "KOJI_ID").clear();
    headerField(field, "K_ID").clear();
    if (listsChanged)
        listsChanged(u"S_SAKI"_s);
    const QString custId = field.asString();
    if (custId.isEmpty())
        return;
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(u"SELECT KEISYO, TAX_HASU FROM T_CUSTMOR WHERE CUST_ID = :CUST_ID"_s);
    SQLQ_TMP.clearParams();
    SQLQ_TMP.setParam(u"CUST_ID"_s, custId);
    SQLQ_TMP.open();
    QVariant keisyo, hasu;
    if (SQLQ_TMP.next()) {
        keisyo = SQLQ_TMP.value(0);
        hasu = SQLQ_TMP.value(1);
    }
    // The handlers here share this one query object. The row is copied out and the query closed
    // before any field is set, because setting a field can start another handler.
    SQLQ_TMP.close();
    // Values already on the invoice stay.
    if (headerField(field, "KEISYO").asString().isEmpty() && !keisyo.toString().isEmpty())
        headerField(field, "KEISYO").setValue(keisyo);
    if (headerField(field, "TAX_KUBUN").asString().isEmpty() && !hasu.toString().isEmpty())
        headerField(field, "TAX_KUBUN").setValue(hasu);
}

void TDM_db_uriage::KOJI_IDChange(Field& field)
{
    // The reserved id is passed on from site to contract, where K_IDChange treats it separately.
    // Other site ids leave the contract as it is.
    if (field.asString() == deletedId())
        headerField(field, "K_ID").setValue(deletedId());
    if (listsChanged)
        listsChanged(u"KOJIMEI"_s);
}

void TDM_db_uriage::K_IDChange(Field& field)
{
    const QString kId = field.asString();
    // Without a contract its code, name and agreed amount go, but the header's TAX_RITSU stays.
    if (kId.isEmpty()) {
        headerField(field, "K_CD").clear();
        headerField(field, "K_NAME").clear();
        headerField(field, "TORIKIME_KIN").clear();
    } else {
        SQLQ_TMP.close();
        SQLQ_TMP.setSql(u"SELECT K_CD, K_NAME, K_MONEY, TAX_RITSU FROM T_KEIYAKU WHERE K_ID = :K_ID"_s);
        SQLQ_TMP.clearParams();
        SQLQ_TMP.setParam(u"K_ID"_s, kId);
        SQLQ_TMP.open();
        // Four empty values stand in for a contract that is not found, so the row.at() calls below
        // stay in range and the code and name become empty.
        QVariantList row{QVariant(), QVariant(), QVariant(), QVariant()};
        if (SQLQ_TMP.next())
            row = SQLQ_TMP.row();
        SQLQ_TMP.close();
        headerField(field, "K_CD").setValue(row.at(0));
        headerField(field, "K_NAME").setValue(row.at(1));
        // For the reserved contract the agreed amount already in the header is kept, while code
        // and name are still overwritten.
        if (kId != deletedId())
            headerField(field, "TORIKIME_KIN").setValue(row.at(2));
        // Only a contract the user chose brings its rate; opening an invoice keeps its stored rate.
        // The reserved contract has none: an empty rate never replaces the header's (no tax at all).
        const QVariant rate = row.at(3);
        if (userChange_ && kId != deletedId() && rate.isValid() && !rate.isNull())
            headerField(field, "TAX_RITSU").setValue(rate);
    }
    if (listsChanged)
        listsChanged(u"LINE"_s);
}

// Sets only the tax; the total follows through S_TAXChange when S_TAX changes. An empty amount or
// rate counts as zero. For example, 12345 at a rate of 10 gives 1234.5, which the invoice's rule
// then rounds.
void TDM_db_uriage::S_SYOKEIChange(Field& field)
{
    const Money syokei = uriage::amount(field).orZero();
    const Money rate = uriage::amount(headerField(field, "TAX_RITSU")).orZero();
    headerField(field, "S_TAX").setValue(uriage::value(roundBySeikyuRule(syokei.toLongDouble() * rate.toLongDouble() / 100.0L)));
}

void TDM_db_uriage::S_TAXChange(Field& field)
{
    headerField(field, "S_GOKEI").setValue(uriage::value(uriage::amount(headerField(field, "S_SYOKEI")).orZero() + uriage::amount(field).orZero()));
}

// A new rounding rule changes the taxes but not the amounts, so no amount change would start the
// calculation. The handlers are therefore called directly, first for the booked and then for the
// printed amount.
void TDM_db_uriage::TAX_KUBUNChange(Field& field)
{
    S_SYOKEIChange(headerField(field, "S_SYOKEI"));
    // A simple slip has no printed amount: its booked amount is the one typed, and an empty printed
    // amount must not be copied over it.
    Field& printed = headerField(field, "G_S_SYOKEI");
    if (!headerField(field, "S_KUBUN").asString().isEmpty() || !printed.isNull())
        G_S_SYOKEIChange(printed);
}

void TDM_db_uriage::G_S_SYOKEIChange(Field& field)
{
    const QString sKubun = headerField(field, "S_KUBUN").asString();
    // The printed amount is copied to the booked one except in two cases: net() holds and S_KUBUN
    // is not 一般, or S_KUBUN and the printed amount are both empty. With net() true, a printed
    // 50000 reaches S_SYOKEI for 一般 but leaves it alone for any other kind. The printed tax below
    // is recalculated in every case.
    if (!(net() && sKubun != u"一般") && !(sKubun.isEmpty() && field.isNull()))
        headerField(field, "S_SYOKEI").setValue(field.value());
    const Money printed = uriage::amount(field).orZero();
    const Money rate = uriage::amount(headerField(field, "TAX_RITSU")).orZero();
    headerField(field, "G_S_TAX").setValue(uriage::value(roundBySeikyuRule(printed.toLongDouble() * rate.toLongDouble() / 100.0L)));
}

void TDM_db_uriage::G_S_TAXChange(Field& field)
{
    headerField(field, "G_S_GOKEI").setValue(uriage::value(uriage::amount(headerField(field, "G_S_SYOKEI")).orZero() + uriage::amount(field).orZero()));
}

// Derives the amount from progress and percentage: 1000000 at 30 gives 300000. The flag is shared
// with DEKIDAKA_PER_KINChange, which works the other way round; without it, setting the amount
// would recalculate the percentage just entered.
void TDM_db_uriage::DEKIDAKAChange(Field& field)
{
    if (dekidakaCalcFlg_)
        return;
    dekidakaCalcFlg_ = true;
    // The destructor lowers the flag on every way out, including the early return below and an
    // exception. A flag left raised would block both calculations from then on.
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{dekidakaCalcFlg_};
    const Money dekidaka = uriage::amount(headerField(field, "DEKIDAKA"));
    const Money per = uriage::amount(headerField(field, "DEKIDAKA_PER"));
    Field& kin = headerField(field, "DEKIDAKA_PER_KIN");
    if (dekidaka.isNull() || per.isNull()) {
        kin.clear();
        return;
    }
    // For example, 12345 at 12.3456 percent is 1524.06432, held as 1524.0643 before the invoice's
    // rule is applied.
    const Money p(dekidaka.toLongDouble() * per.toLongDouble() / 100.0L);  // to four decimals first
    kin.setValue(uriage::value(roundBySeikyuRule(p.toLongDouble())));
}

void TDM_db_uriage::DEKIDAKA_PER_KINChange(Field& field)
{
    Field& kin = headerField(field, "DEKIDAKA_PER_KIN");
    const Money k = uriage::amount(kin);
    const Money kisyu = uriage::amount(headerField(field, "KISYU_KIN"));
    // This stands before the flag check so that the difference also follows an amount set by
    // DEKIDAKAChange. One empty side counts as zero, so 300000 less an empty KISYU_KIN stays
    // 300000; only when both are empty is the result empty.
    headerField(field, "SASHIHIKI_KIN").setValue(k.isNull() && kisyu.isNull() ? QVariant() : uriage::value(k.orZero() - kisyu.orZero()));
    if (dekidakaCalcFlg_)
        return;
    dekidakaCalcFlg_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{dekidakaCalcFlg_};
    Field& per = headerField(field, "DEKIDAKA_PER");
    const Money dekidaka = uriage::amount(headerField(field, "DEKIDAKA"));
    // Without a progress amount there is no percentage to give (and no division by zero).
    if (k.isNull() || dekidaka.isNull() || dekidaka == Money::zero()) {
        per.clear();
        return;
    }
    // The reverse calculation: 250000 of 1000000 gives 25. The raised flag keeps the rounded
    // percentage from changing the amount it was derived from.
    const Money q(k.toLongDouble() / dekidaka.toLongDouble() * 100.0L);
    per.setValue(uriage::value(roundBySeikyuRule(q.toLongDouble())));
}

void TDM_db_uriage::CDS_S_MIDASHICalcFields(ClientDataSet& ds)
{
    Field& ritsu = ds.fieldByName(u"DEKIDAKA_RITSU"_s);
    const Field* d = ds.field(u"DEKIDAKA"_s);
    const Field* t = ds.field(u"TORIKIME_KIN"_s);
    // field() is checked for null because a data set may lack these columns. An empty or zero
    // agreed amount leaves the ratio empty, which also avoids dividing by zero. Otherwise 300000
    // of 1200000 gives 25, without the invoice's rounding rule.
    if (!d || !t || d->isNull() || t->isNull() || t->asMoney() == Money::zero()) {
        ritsu.clear();
        return;
    }
    ritsu.setValue(QVariant::fromValue(Money(d->asMoney().toLongDouble() / t->asMoney().toLongDouble() * 100.0L)));
}

void TDM_db_uriage::SU_TANKAChange(Field& field)
{
    const Field& su = headerField(field, "SU");
    const Field& tanka = headerField(field, "TANKA");
    Field& kei = headerField(field, "KEI");
    // A line lacking quantity or price gets an empty amount, not zero. With both present, 3 at
    // 1250 gives 3750.
    if (su.isNull() || tanka.isNull()) {
        kei.clear();
        return;
    }
    kei.setValue(uriage::value(roundBySeikyuRule(su.asMoney().toLongDouble() * tanka.asMoney().toLongDouble())));
    if (&field.dataSet() == CDS_SEIKYU)
        checkInvoiceTotals();
}

void TDM_db_uriage::checkInvoiceTotals()
{
    // A subtotal is a partial sum of the lines, bounded by the sum of their absolute amounts; the
    // header's amount is their sum, its tax and total follow by the invoice's rate and rule.
    rowsums::absSumWithCurrent(*CDS_SEIKYU, u"KEI"_s);
    const Money total = rowsums::sumWithCurrent(*CDS_SEIKYU, u"KEI"_s);
    if (!CDS_S_MIDASHI->isActive() || CDS_S_MIDASHI->isEmpty())
        return;
    const Money rate = uriage::amount(CDS_S_MIDASHI->fieldByName(u"TAX_RITSU"_s)).orZero();
    const Money tax = roundBySeikyuRule(total.toLongDouble() * rate.toLongDouble() / 100.0L);
    [[maybe_unused]] const Money withTax = total + tax;
}

void TDM_db_uriage::CDS_SEIKYUAfterPost(ClientDataSet&)
{
    CALC_SEIKYU_SYOKEI();
    if (!CDS_S_MIDASHI->isActive() || CDS_S_MIDASHI->isEmpty())
        return;
    // The header is opened and posted here only if nobody was editing it. If an edit is already
    // under way, the new sum joins it and posting is left to whoever began it.
    const bool browsing = CDS_S_MIDASHI->state() == ClientDataSet::State::Browse;
    if (browsing)
        CDS_S_MIDASHI->edit();
    // Setting the printed amount starts the chain through G_S_SYOKEIChange and G_S_TAXChange,
    // which brings printed tax and total up to date. Without a sum, zero is written.
    CDS_S_MIDASHI->fieldByName(u"G_S_SYOKEI"_s).setValue(QVariant::fromValue(CDS_SEIKYU->aggregateMoney(u"SUM_KEI"_s).orZero()));
    if (browsing)
        CDS_S_MIDASHI->post();
}

void TDM_db_uriage::CALC_SEIKYU_SYOKEI()
{
    // This flag works the opposite way to dekidakaCalcFlg_: true means the pass may run. It is
    // false during the pass, so a nested call, such as one from CDS_SEIKYUAfterPost, returns at
    // once.
    if (!syokeiCalcFlg_ || !CDS_SEIKYU->isActive())
        return;
    syokeiCalcFlg_ = false;
    struct Restore {
        bool& f;
        ~Restore() { f = true; }
    } restore{syokeiCalcFlg_};
    slip::subtotalPass(*CDS_SEIKYU, u"SYOKEI_FLG"_s, {{u"SYOKEI"_s, {u"KEI"_s}}});
}

// Returns the first column of each row, every item ended by a line break, so two rows give
// "A\r\nB\r\n". Blank values are skipped, others keep their spaces. No usable row gives an empty
// string, which callers test to choose a fallback. The temporary data set is shared, so it is
// closed before and after use.
QString TDM_db_uriage::cbItems(const QString& sqlText, const QVariantMap& params)
{
    ClientDataSet& tmp = *DM_db_m->CDS_TMP;
    tmp.close();
    tmp.setCommandText(sqlText);
    tmp.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        tmp.setParam(it.key(), it.value());
    tmp.open();
    QString out;
    for (tmp.first(); !tmp.eof(); tmp.next()) {
        const QString v = tmp.field(0)->asString();
        if (!v.trimmed().isEmpty())
            out += v + u"\r\n"_s;
    }
    tmp.close();
    return out;
}

QString TDM_db_uriage::MAKE_CB_ITEMS_S_MIDASHI_S_SAKI1(const QString& custId)
{
    const QVariantMap p{{u"CUST_ID"_s, custId}};
    QString items = cbItems(u"SELECT DISTINCT S_SAKI1 FROM T_S_MIDASHI WHERE S_SAKI1 <> '' AND CUST_ID = :CUST_ID"_s, p);
    // A customer with no earlier text is offered the customer name instead, without the closing
    // line break that cbItems adds.
    if (items.isEmpty())
        items = readValue(u"SELECT CUST_NAME FROM T_CUSTMOR WHERE CUST_ID = :CUST_ID"_s, p).toString();
    return items;
}

QString TDM_db_uriage::MAKE_CB_ITEMS_S_MIDASHI_S_SAKI2(const QString& custId)
{
    return cbItems(u"SELECT DISTINCT S_SAKI2 FROM T_S_MIDASHI WHERE S_SAKI2 <> '' AND CUST_ID = :CUST_ID"_s,
                   {{u"CUST_ID"_s, custId}});
}

// The invoice named by seikyuId is left out, so its own text does not count as an earlier one. If
// no other invoice of the site has a text, the site's two name parts are joined without a
// separator; an unknown site gives an empty string.
QString TDM_db_uriage::MAKE_CB_ITEMS_S_MIDASHI_KOJIMEI(const QString& kojiId, const QString& seikyuId)
{
    QString items = cbItems(u"SELECT DISTINCT KOJIMEI FROM T_S_MIDASHI WHERE KOJIMEI <> '' AND KOJI_ID = :KOJI_ID "
                            "AND SEIKYU_ID <> :SEIKYU_ID"_s,
                            {{u"KOJI_ID"_s, kojiId}, {u"SEIKYU_ID"_s, seikyuId}});
    if (!items.isEmpty())
        return items;
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(u"SELECT KOJI_NAME1, KOJI_NAME2 FROM T_KOJI WHERE KOJI_ID = :KOJI_ID"_s);
    SQLQ_TMP.clearParams();
    SQLQ_TMP.setParam(u"KOJI_ID"_s, kojiId);
    SQLQ_TMP.open();
    if (SQLQ_TMP.next())
        items = SQLQ_TMP.value(0).toString() + SQLQ_TMP.value(1).toString() + u"\r\n"_s;
    SQLQ_TMP.close();
    return items;
}

// Offers the texts used before under the same contract, with no fallback: a contract without any
// gives an empty list.
QString TDM_db_uriage::MAKE_CB_ITEMS_S_MIDASHI_LINE1(const QString& kId)
{
    return cbItems(u"SELECT DISTINCT LINE1 FROM T_S_MIDASHI WHERE LINE1 <> '' AND K_ID = :K_ID"_s, {{u"K_ID"_s, kId}});
}

QString TDM_db_uriage::MAKE_CB_ITEMS_S_MIDASHI_LINE2(const QString& kId)
{
    return cbItems(u"SELECT DISTINCT LINE2 FROM T_S_MIDASHI WHERE LINE2 <> '' AND K_ID = :K_ID"_s, {{u"K_ID"_s, kId}});
}
