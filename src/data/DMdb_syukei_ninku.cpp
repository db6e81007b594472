// The summary rows of the man-day tables.
#include "DMdb_syukei.h"
#include "SummaryGroupKeys.h"

#include <vector>

void TDM_db_syukei::CALC_NINKU(ClientDataSet& DataSet, const QString& Level)
{
    ClientDataSet& ds = DataSet;
    // Only number fields are summed; each value is taken to the ten-thousandth before it is added.
    std::vector<Field*> values;
    for (Field* f : ds.fields())
        if ((f->type() == FieldType::Double || f->type() == FieldType::Money) &&
            (f->kind() == FieldKind::Data || f->kind() == FieldKind::InMemory))
            values.push_back(f);
    const size_t n = values.size();
    std::vector<Money> sub(n, Money::zero()), account(n, Money::zero()), grand(n, Money::zero());

    std::vector<ClientDataSet::Bookmark> rows;
    for (ds.first(); !ds.eof(); ds.next())
        rows.push_back(ds.bookmark());

    auto put = [&](bool append, const SummaryGroupKeys* k, int sortId, const QString& caption, std::vector<Money>& sums) {
        if (append)
            ds.append();
        else
            ds.insert();
        if (k) {
            ds.fieldByName(QStringLiteral("KAMOKU_ID")).setValue(k->KAMOKU_ID);
            ds.fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).setValue(k->HOJO_KAMOKU_ID);
            ds.fieldByName(QStringLiteral("SAIMOKU_ID")).setValue(k->SAIMOKU_ID);
            ds.fieldByName(QStringLiteral("HOJO_KAMOKU_CD")).setValue(k->HOJO_KAMOKU_CD);
            ds.fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(k->SAIMOKU_CD);
        }
        ds.fieldByName(QStringLiteral("SORT_ID")).setValue(sortId);
        ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).setValue(caption);
        for (size_t i = 0; i < n; ++i) {
            values[i]->setValue(sums[i].toDouble());
            sums[i] = Money::zero();
        }
        ds.post();
    };
    auto subCaption = [&](const SummaryGroupKeys& k) {
        return Level == QStringLiteral("摘要") ? QStringLiteral("【%1　計】").arg(k.HOJO_KAMOKU_NAME) : k.HOJO_KAMOKU_NAME;
    };

    SummaryGroupKeys prev;
    if (!rows.empty()) {
        ds.gotoBookmark(rows.front());
        prev = SummaryGroupKeys::of(ds);
    }
    for (const ClientDataSet::Bookmark bm : rows) {
        ds.gotoBookmark(bm);
        const QVariant kamoku = ds.fieldByName(QStringLiteral("KAMOKU_ID")).value();
        const QVariant hojo = ds.fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).value();
        if (hojo != prev.HOJO_KAMOKU_ID) {
            // Inserted in front of the row: the group's subtotal, then its account's when that ends too.
            put(false, &prev, 3, subCaption(prev), sub);
            if (kamoku != prev.KAMOKU_ID) {
                ds.gotoBookmark(bm);
                put(false, &prev, 4, prev.KAMOKU_NAME + QStringLiteral("　計"), account);
            }
            ds.gotoBookmark(bm);
            prev = SummaryGroupKeys::of(ds);
        }
        for (size_t i = 0; i < n; ++i) {
            const Money v = values[i]->isNull() ? Money::zero() : Money(values[i]->asDouble());
            sub[i] += v;
            account[i] += v;
            grand[i] += v;
        }
    }
    if (!rows.empty()) {
        put(true, &prev, 3, subCaption(prev), sub);
        put(true, &prev, 4, prev.KAMOKU_NAME + QStringLiteral("　計"), account);
    }
    put(true, rows.empty() ? nullptr : &prev, 5, QStringLiteral("合　　　　　 計"), grand);
}
