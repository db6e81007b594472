/*
 * Changes how a dataset presents its rows: their order, filter, totals, clones and display
 * signals. On a live dataset the setters call checkBrowseMode, fetch the remaining rows when the
 * result depends on them, then rebuild the view around the current row and announce it. On a
 * closed one they only record the setting. Aggregates are summed over the view and cached until
 * the table or view version moves.
 */
#include "ClientDataSet_p.h"

#include "AggregateExpression.h"
#include "DataTable.h"
#include "FilterExpression.h"
#include "RowView.h"
#include "SortKey.h"
#include "ValueText.h"

#include <algorithm>

using namespace clientdataset;

// View settings: index, filter, aggregates, clones and display.

void ClientDataSet::setIndexFieldNames(const QString& fieldNames)
{
    if (!live()) {
        indexNames_ = fieldNames;
        return;
    }
    checkBrowseMode();
    // Resolved before any member is assigned, so an exception here leaves the old index in force.
    std::vector<int> fields = resolveFieldList(fieldNames);
    if (!fields.empty())
        fetchAll();
    indexNames_ = fieldNames;
    indexFields_ = std::move(fields);
    rebuildView(true, currentRowId(), cur_);
    notifyCurrent();
}

void ClientDataSet::setFilter(const QString& text)
{
    // Compiled or checked before the old filter is replaced, so a faulty text throws and changes
    // nothing. A closed dataset keeps only the text, with a null expression.
    std::shared_ptr<const FilterExpression> expr;
    if (!text.trimmed().isEmpty()) {
        if (live())
            expr = compileFilter(text);
        else
            FilterExpression::check(text);
    }
    if (live()) {
        checkBrowseMode();
        if (filtered_)
            fetchAll();
    }
    filterText_ = text.trimmed().isEmpty() ? QString() : text;
    filterExpr_ = expr;
    // With filtering off, the new filter is stored but the view stays as it is.
    if (live() && filtered_) {
        rebuildView(true, currentRowId(), cur_);
        notifyCurrent();
    }
}

void ClientDataSet::setFiltered(bool on)
{
    if (!live()) {
        filtered_ = on;
        return;
    }
    checkBrowseMode();
    if (on)
        fetchAll();
    filtered_ = on;
    rebuildView(true, currentRowId(), cur_);
    notifyCurrent();
}

QVariant ClientDataSet::aggregate(const QString& name)
{
    requireActive("aggregate");
    const FieldDef* def = nullptr;
    for (const FieldDef& d : std::as_const(table_->aggregates))
        if (sameName(d.name, name))
            def = &d;
    if (!def)
        throw DataSetLogicError(QStringLiteral("dataset %1 has no aggregate %2").arg(objectName(), name));
    // Fetched before the versions are compared, since rows that arrive now can make a cached total
    // stale.
    fetchAll();
    if (aggCacheTable_ != table_->version || aggCacheView_ != viewVersion_) {
        aggCache_.clear();
        aggCacheTable_ = table_->version;
        aggCacheView_ = viewVersion_;
    }
    // Upper case, because the definition is also found without regard to case.
    const QString key = name.toUpper();
    if (const auto it = aggCache_.constFind(key); it != aggCache_.cend())
        return *it;

    const AggregateExpression expr = AggregateExpression::parse(def->expression);
    std::vector<std::pair<int, int>> terms;  // field, sign
    // The sum is kept as Money if the terms are all money, as a 64-bit integer if they are all
    // integers, and as floating point for a mixture.
    bool allMoney = true, allInt = true;
    for (const auto& t : expr.terms) {
        const Field* f = field(t.field);
        if (!f || f->slot_ < 0 || !ValueText::isNumeric(f->type_))
            throw DataSetLogicError(QStringLiteral("aggregate %1: no numeric field %2").arg(name, t.field));
        terms.emplace_back(f->index_, t.sign);
        allMoney = allMoney && f->type_ == FieldType::Money;
        allInt = allInt && ValueText::isInteger(f->type_);
    }
    Money money = Money::zero();
    long double sum = 0;
    qint64 isum = 0;
    bool any = false;
    bool anyValue = false;
    std::vector<std::pair<int, int>> slotTerms;  // slot, sign
    for (const auto& [fi, sign] : terms)
        slotTerms.emplace_back(fieldList_.at(size_t(fi))->slot_, sign);
    const RowStore& store = table_->store;
    // Rows filtered out and the pending row are not counted, and an edited row counts with its
    // stored values. Nulls are skipped term by term: for A minus B, rows 10, 3 and null, 2 give 10
    // - 3 - 2 = 5.
    view_->forEach([&](Row r) {
        any = true;
        for (const auto& [slot, sign] : slotTerms) {
            const QVariant v = store.get(r, slot);
            if (ValueText::isNull(v))
                continue;
            anyValue = true;
            if (allMoney)
                money += sign > 0 ? Money(v.toDouble()) : -Money(v.toDouble());
            else if (allInt)
                isum += sign * v.toLongLong();
            else
                sum += sign * static_cast<long double>(v.toDouble());
        }
    });
    // Without rows the result is empty. Rows holding nothing but nulls give zero, or empty when
    // the definition has blankWithoutValues.
    QVariant result;
    if (any && (anyValue || !def->blankWithoutValues))
        result = allMoney ? QVariant::fromValue(money) : allInt ? QVariant(isum) : QVariant(double(sum));
    aggCache_.insert(key, result);
    return result;
}

Money ClientDataSet::aggregateMoney(const QString& name)
{
    const QVariant v = aggregate(name);
    if (ValueText::isNull(v))
        return Money::null();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    // Handed over as an integer, with no detour through double, which is exact only up to 2 to the
    // 53rd.
    if (v.metaType().id() == QMetaType::LongLong)
        return Money(v.toLongLong());
    return Money(v.toDouble());
}

std::unique_ptr<ClientDataSet> ClientDataSet::clone(CloneMode mode)
{
    requireActive("clone");
    fetchAll();
    auto c = std::make_unique<ClientDataSet>(conn_);
    c->setObjectName(objectName() + QStringLiteral("_clone"));
    c->isClone_ = true;
    c->commandText_ = commandText_;
    c->params_ = params_;
    c->updateTable_ = updateTable_;
    c->derivedTable_ = derivedTable_;
    c->keyFieldNames_ = keyFieldNames_;
    c->updateMode_ = updateMode_;
    // The table is shared, not copied: both datasets work on the same rows, each with its own view
    // and cursor.
    c->attachTable(table_);
    c->buildFields(this);
    if (mode == CloneMode::KeepView) {
        c->indexNames_ = indexNames_;
        c->indexFields_ = indexFields_;
        c->filterText_ = filterText_;
        c->filterExpr_ = filterExpr_;
        c->filtered_ = filtered_;
    }
    c->state_ = State::Browse;
    Row start = kNoRow;
    int fallback = 0;
    if (mode == CloneMode::KeepView && cur_ >= 0) {
        // the source's unposted row is not the clone's: start on the row it stands before
        int p = cur_;
        if (p == pendingPos_ && pendingRow_ != kNoRow)
            ++p;
        // With the unposted row at position 2 and current, p becomes 3, the row behind it. If
        // nothing stands behind it, start is kNoRow and the fallback is clamped to the last row.
        start = p < viewCount() ? rowAt(p) : kNoRow;
        fallback = p;
    }
    if (mode == CloneMode::KeepView) {
        // the same rows in the same order: the view and its keys are copied, not sorted again
        *c->view_ = *view_;
        *c->keys_ = *keys_;
        ++c->viewVersion_;
        const int count = c->viewCount();
        c->cur_ = start == kNoRow ? -1 : c->viewIndexOf(start);
        if (c->cur_ < 0)
            c->cur_ = count == 0 ? -1 : std::clamp(fallback, 0, count - 1);
    } else {
        c->rebuildView(false, start, fallback);
    }
    // Set after rebuildView, which gives both flags its own values.
    c->bof_ = mode == CloneMode::ResetView || c->viewCount() == 0;
    c->eof_ = c->viewCount() == 0;
    // Recorded as already announced, so notifyCurrent stays silent until the clone's cursor really
    // changes.
    c->notifiedId_ = c->currentId();
    c->notifiedPos_ = c->cur_;
    return c;
}

void ClientDataSet::disableControls()
{
    ++disableCount_;
}

void ClientDataSet::enableControls()
{
    if (disableCount_ == 0)
        return;
    // Calls nest; only the one that brings the count to zero goes on to signal.
    if (--disableCount_ > 0)
        return;
    // The row and cell signals held back meanwhile are not replayed; one reset stands for them.
    emit aboutToReset();
    emit reset();
    // Noted before the signal, so a handler that ends in notifyCurrent does not announce the same
    // row twice.
    notifiedId_ = currentId();
    notifiedPos_ = cur_;
    emit currentChanged(cur_);
}
