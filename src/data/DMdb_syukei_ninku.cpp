// The summary rows of the man-day tables.
#include "DMdb_syukei.h"
#include "SummaryGroupKeys.h"

#include <algorithm>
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
    SummarySums sums(std::move(values));

    std::vector<ClientDataSet::Bookmark> rows;
    for (ds.first(); !ds.eof(); ds.next())
        rows.push_back(ds.bookmark());

    // The sums of a level start again once written.
    auto put = [&](bool append, const SummaryGroupKeys* k, int sortId, const QString& caption, std::vector<Money>& level) {
        sums.put(ds, append, k, sortId, caption, level);
        std::fill(level.begin(), level.end(), Money::zero());
    };
    auto subCaption = [&](const SummaryGroupKeys& k) {
        return Level == QStringLiteral("摘要") ? QStringLiteral("【%1　計】").arg(k.HOJO_KAMOKU_NAME) : k.HOJO_KAMOKU_NAME;
    };

    SummaryGroupKeys prev = SummaryGroupKeys::ofFirst(ds, rows);
    for (const ClientDataSet::Bookmark bm : rows) {
        ds.gotoBookmark(bm);
        const QVariant kamoku = ds.fieldByName(QStringLiteral("KAMOKU_ID")).value();
        const QVariant hojo = ds.fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).value();
        if (hojo != prev.HOJO_KAMOKU_ID) {
            // Inserted in front of the row: the group's subtotal, then its account's when that ends too.
            put(false, &prev, 3, subCaption(prev), sums.sub);
            if (kamoku != prev.KAMOKU_ID) {
                ds.gotoBookmark(bm);
                put(false, &prev, 4, prev.KAMOKU_NAME + QStringLiteral("　計"), sums.account);
            }
            ds.gotoBookmark(bm);
            prev = SummaryGroupKeys::of(ds);
        }
        sums.addCurrentRow();
    }
    if (!rows.empty()) {
        put(true, &prev, 3, subCaption(prev), sums.sub);
        put(true, &prev, 4, prev.KAMOKU_NAME + QStringLiteral("　計"), sums.account);
    }
    put(true, rows.empty() ? nullptr : &prev, 5, QStringLiteral("合　　　　　 計"), sums.grand);
}
