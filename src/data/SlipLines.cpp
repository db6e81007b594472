/*
 * Recomputes the subtotal lines of a slip and makes room for new lines in its dataset. The
 * subtotal pass works through a cloned cursor, while opening a line edits the dataset itself and
 * moves its current record. The caller passes in the names of the flag, key and amount columns, so
 * slips with different columns can share the code.
 */
#include "SlipLines.h"

#include <platform/Money.h>

using namespace Qt::StringLiterals;

namespace slip {

bool isSubtotalLine(const QVariant& flag)
{
    return flag.isValid() && !flag.isNull() && flag.toString() == u"1";
}

void subtotalPass(ClientDataSet& lines, const QString& flagField, const QList<SubtotalSum>& sums)
{
    if (!lines.isActive())
        return;
    auto walk = lines.clone(ClientDataSet::CloneMode::KeepView);
    QList<Money> acc(sums.size(), Money::zero());
    auto amountOf = [&walk](const QString& n) {
        const Field& f = walk->fieldByName(n);
        return f.isNull() ? Money::zero() : f.asMoney();
    };
    for (walk->first(); !walk->eof(); walk->next()) {
        if (isSubtotalLine(walk->fieldByName(flagField).value())) {
            bool same = true;
            for (int i = 0; i < sums.size() && same; ++i) {
                const Field& f = walk->fieldByName(sums[i].subtotal);
                same = !f.isNull() && f.asMoney() == acc[i];
            }
            if (!same) {
                walk->edit();
                for (int i = 0; i < sums.size(); ++i)
                    walk->fieldByName(sums[i].subtotal).setValue(QVariant::fromValue(acc[i]));
                walk->post();
            }
            // Each subtotal covers its own group: amounts 100 and 200, a subtotal, 50, a subtotal
            // give 300 and then 50.
            acc.fill(Money::zero());
        }
        for (int i = 0; i < sums.size(); ++i)
            for (const QString& a : sums[i].amounts)
                acc[i] += amountOf(a);
    }
}

QList<int> lineFieldIndexes(const ClientDataSet& ds, const LineLayout& layout)
{
    QList<int> out;
    const auto& fields = ds.fields();
    for (int i = layout.headerFields; i < int(fields.size()); ++i)
        if (fields[i]->kind() == FieldKind::Data || fields[i]->kind() == FieldKind::InMemory)
            out << i;
    return out;
}

void openLineAt(ClientDataSet& ds, const LineLayout& layout)
{
    if (ds.isEmpty()) {
        ds.append();
        return;
    }
    const QList<int> idx = lineFieldIndexes(ds, layout);
    auto read = [&] {
        QVariantList v;
        for (int i : idx)
            v << ds.field(i)->value();
        return v;
    };
    auto write = [&](const QVariantList& values) {
        for (int k = 0; k < idx.size() && k < values.size(); ++k)
            ds.field(idx[k])->setValue(values[k]);
    };
    // The key has to lie among the header fields, which are not moved; it is what finds the blank
    // line again at the end.
    const QVariant key = ds.fieldByName(layout.keyField).value();
    QVariantList carried = read();
    ds.edit();
    for (int i : idx)
        ds.field(i)->clear();
    ds.fieldByName(layout.subtotalFlag).setValue(u"1"_s);
    ds.post();
    // With values A, B, C on ids 1, 2, 3 and the cursor on 2, carried starts as B; id 3 takes B
    // while C is picked up, and the appended line takes C.
    while (ds.recNo() < ds.recordCount()) {
        ds.next();
        const QVariantList own = read();
        ds.edit();
        write(carried);
        ds.post();
        carried = own;
    }
    ds.append();
    write(carried);
    ds.post();
    ds.locate(layout.keyField, {key});
}

int copySourceRow(int row, const std::function<bool(int)>& isSubtotal)
{
    int source = row - 1;
    // Row 5 below a subtotal at 4 takes 3; row 1 below a subtotal at 0 runs out of rows and gets 1
    // back.
    if (source >= 0 && isSubtotal(source))
        --source;  // one subtotal row is passed over
    return source < 0 ? row : source;
}

}  // namespace slip
