/*
 * Works out what is left of each receipt line, the summary rows of the stock list and the balances
 * of the movement history. Null figures count as zero in the sums, and a zero quantity is never
 * divided by. List rows must arrive with equal groups side by side, since a subtotal closes as
 * soon as the key changes; movements must come in order, since each balance builds on the one
 * before.
 */
#include "StockFigures.h"

namespace stock {

namespace {

Money val(Money m)
{
    return m.isNull() ? Money::zero() : m;
}

Money nonZero(Money m)
{
    return m == Money::zero() ? Money() : m;
}

// Account and sub-account are not compared; a subtotal takes them from the last row of its group.
bool sameGroup(const ListRow& a, const ListRow& b)
{
    return a.saimokuId == b.saimokuId && a.hinId == b.hinId && a.zaiId == b.zaiId && a.tani == b.tani;
}

Money priceOf(Money q, Money a)
{
    return q == Money::zero() ? Money::zero() : a / q.toLongDouble();
}

}  // namespace

// Unlike priceOf, which answers 0, this gives null for a zero quantity; a null amount gives a
// price of 0.
Money remainingPrice(Money quantity, Money amount)
{
    if (quantity.isNull() || quantity == Money::zero())
        return {};
    return val(amount) / quantity.toLongDouble();
}

std::vector<ListRow> listSubtotals(std::vector<ListRow>& rows, bool perReceipt)
{
    std::vector<ListRow> out;
    Money grand = Money::zero();
    const ListRow* held = nullptr;
    Money gSu = Money::zero(), gJyuryo = Money::zero(), gKingaku = Money::zero();

    auto summaryOf = [](const ListRow& g) {
        ListRow s;
        s.denpyoId = s.groupId = kSummaryId;
        s.kamokuId = g.kamokuId;
        s.hojoKamokuId = g.hojoKamokuId;
        s.hojoKamokuCd = g.hojoKamokuCd;
        s.saimokuId = g.saimokuId;
        s.saimokuCd = g.saimokuCd;
        if (!g.zaiId.isEmpty()) {
            s.zaiId = g.zaiId;
            s.zaiCd = g.zaiCd;
        }
        if (!g.hinId.isEmpty()) {
            s.hinId = g.hinId;
            s.hinCd = g.hinCd;
        }
        return s;
    };
    auto closeGroup = [&] {
        ListRow s = summaryOf(*held);
        s.sortId2 = 1;
        if (perReceipt) {
            s.bikou = kSubtotalLabel;
        } else {
            s.saimokuName = held->saimokuName;
            s.zaiName = held->zaiName;
            s.hinName = held->hinName;
        }
        s.tani = held->tani;
        s.zaikoSu = nonZero(gSu);
        s.zaikoJyuryo = nonZero(gJyuryo);
        s.zaikoKingaku = gKingaku;
        grand += gKingaku;
        out.push_back(std::move(s));
        gSu = gJyuryo = gKingaku = Money::zero();
    };

    for (ListRow& r : rows) {
        // held is still the previous row here, so the subtotal gets the old group's keys and the
        // sums are reset before this row is added.
        if (held && !sameGroup(*held, r))
            closeGroup();
        held = &r;
        r.zaikoSu = nonZero(val(r.su) - val(r.syukkoSu));
        r.zaikoJyuryo = nonZero(val(r.jyuryo) - val(r.syukkoJyuryo));
        r.zaikoKingaku = val(r.kingaku) - val(r.syukkoKingaku);
        // A remainder of 0 was just stored as null (10 received, 10 issued), so val turns it back
        // into 0.
        gSu += val(r.zaikoSu);
        gJyuryo += val(r.zaikoJyuryo);
        gKingaku += r.zaikoKingaku;
    }
    if (held)
        closeGroup();

    // The total row borrows the keys of the last group; without rows it has none.
    ListRow total = held ? summaryOf(*held) : ListRow{};
    total.denpyoId = total.groupId = kSummaryId;
    total.sortId = 1;
    total.sortId2 = 2;
    total.bikou = kTotalLabel;
    total.zaikoKingaku = grand;
    out.push_back(std::move(total));
    return out;
}

Balance openingBalance(Money inSu, Money inJyuryo, Money inKingaku, Money outSu, Money outJyuryo, Money outKingaku)
{
    Balance b;
    b.su = val(inSu) - val(outSu);
    b.jyuryo = val(inJyuryo) - val(outJyuryo);
    b.kingaku = val(inKingaku) - val(outKingaku);
    b.tanka = priceOf(b.su, b.kingaku);
    return b;
}

std::vector<Balance> runningBalance(const Balance& opening, const std::vector<Movement>& moves)
{
    std::vector<Balance> out;
    out.reserve(moves.size());
    Balance b = opening;
    for (const Movement& m : moves) {
        b.su = val(b.su) + val(m.su) - val(m.syukkoSu);
        b.jyuryo = val(b.jyuryo) + val(m.jyuryo) - val(m.syukkoJyuryo);
        b.kingaku = val(b.kingaku) + val(m.kingaku) - val(m.syukkoKingaku);
        // From 10 for 1000, an issue of 4 for 400 leaves 6 for 600, so the price stays 100.
        b.tanka = priceOf(b.su, b.kingaku);
        out.push_back(b);
    }
    return out;
}

}  // namespace stock
