/*
 * Resolves field reads and writes to one row, held either as a row id in the table's store or as a
 * list of values, the edit buffer. An ActiveRowScope override decides which row that is, and
 * without one the dataset state does. Lookup fields are answered from a cache built over another
 * dataset's view; other fields read their slot. A write is converted first, then stored where the
 * override or state points; during an edit or insert, a write to a data field recalculates the row
 * before the change hook runs.
 */
#include "ClientDataSet_p.h"

#include "DataTable.h"
#include "RowView.h"
#include "ValueText.h"

#include <QScopeGuard>

#include <stdexcept>

using namespace clientdataset;

// Field values: the active row, lookups, calculated fields and writes.

ClientDataSet::RowRef ClientDataSet::activeRow() const
{
    // The override wins over the state, so a callback pointed at one row reads that row even while
    // another is being edited.
    if (override_.valid())
        return override_;
    RowRef ref;
    switch (state_) {
    case State::Insert:
        ref.row = pendingRow_;
        break;
    case State::Edit:
        // The reference points into editBuf_ itself, not at a copy: what is written through it
        // changes the edit in progress.
        ref.list = const_cast<QVariantList*>(&editBuf_);
        break;
    case State::Browse:
        ref.row = currentRowId();
        break;
    default:
        break;
    }
    return ref;
}

QVariant ClientDataSet::valueAt(const RowRef& ref, int slot) const
{
    if (ref.list)
        return slot >= 0 && slot < ref.list->size() ? ref.list->at(slot) : QVariant();
    // A negative slot, or one past the table's count, reads as an invalid QVariant and never
    // reaches the store.
    if (ref.row == kNoRow || slot < 0 || slot >= table_->slotCount)
        return {};
    return table_->store.get(ref.row, slot);
}

QVariantList ClientDataSet::valuesOf(const RowRef& ref) const
{
    if (ref.list)
        return *ref.list;
    return ref.row == kNoRow ? QVariantList() : table_->store.values(ref.row);
}

QVariant ClientDataSet::readField(const Field& f) const
{
    const RowRef ref = activeRow();
    return ref.valid() ? readField(f, ref) : QVariant();
}

QVariant ClientDataSet::readField(const Field& f, const RowRef& ref) const
{
    if (f.kind_ == FieldKind::Lookup)
        return lookupValue(f, ref);
    return valueAt(ref, f.slot_);
}

QVariant ClientDataSet::rowValue(Row r, int fieldIndex) const
{
    // Reads the stored row and ignores both the override and the edit buffer. Filters, sort keys
    // and lookups built on this therefore see stored values, not those still being typed.
    RowRef ref;
    ref.row = r;
    return readField(*fieldList_.at(size_t(fieldIndex)), ref);
}

QVariant ClientDataSet::lookupValue(const Field& f, const RowRef& ref) const
{
    // A missing or closed lookup dataset gives an empty value, not an error.
    ClientDataSet* ld = f.lookupDataSet_.data();
    if (!ld || !ld->isActive() || !ld->table_)
        return {};
    QVariantList key;
    for (int k : f.lookupKeyFields_) {
        const QVariant v = valueAt(ref, fieldList_.at(size_t(k))->slot_);
        // One null key part makes the whole result null; a composite key is not matched on its
        // remaining parts.
        if (ValueText::isNull(v))
            return {};
        key << v;
    }
    // The cache holds for one table, one version of its data and one version of the view. The
    // table pointer is compared too, since the numbers of two different tables can coincide.
    if (f.lookupCacheTable_ != ld->table_.get() || f.lookupCacheVersion_ != ld->table_->version ||
        f.lookupCacheView_ != ld->viewVersion_) {
        f.lookupCache_.clear();
        const std::vector<int> keys = ld->resolveFieldList(f.lookupKeyNames_);
        const Field* result = ld->field(f.lookupResultName_);
        if (!result || keys.size() != size_t(f.lookupKeyFields_.size()))
            throw DataSetLogicError(QStringLiteral("lookup field %1: %2 has no field %3")
                                        .arg(f.name_, ld->objectName(), f.lookupResultName_));
        // Only rows in the lookup dataset's view are found, so its filter counts, and its order
        // decides between duplicates: if key 7 stands first with A and later with B, the lookup
        // gives A.
        ld->view_->forEach([&](Row r) {
            QVariantList k;
            for (int i : keys)
                k << ld->rowValue(r, i);
            const QString ks = keyText(k);
            if (!f.lookupCache_.contains(ks))
                f.lookupCache_.insert(ks, ld->rowValue(r, result->index_));
        });
        // Stamped last: if the names fail to resolve above, the stamps still differ and the next
        // read tries again.
        f.lookupCacheTable_ = ld->table_.get();
        f.lookupCacheVersion_ = ld->table_->version;
        f.lookupCacheView_ = ld->viewVersion_;
    }
    return f.lookupCache_.value(keyText(key));
}

// The value before the logged changes. A modified or deleted row answers from the original in the
// change log, an untouched one from the store, and a pending or inserted row has none. During an
// edit the typed values are in editBuf_, so they do not show here.
QVariant ClientDataSet::oldValueOf(const Field& f) const
{
    if (!live() || cur_ < 0 || f.slot_ < 0)
        return {};
    const Row r = rowAt(cur_);
    if (r == pendingRow_)
        return {};
    switch (table_->status(r)) {
    case RowStatus::Inserted:
        return {};
    case RowStatus::Modified:
    case RowStatus::Deleted:
        return table_->changes.value(r).original.value(f.slot_);
    default:
        return table_->store.get(r, f.slot_);
    }
}

ClientDataSet::RowRef ClientDataSet::rowRefAt(int row) const
{
    RowRef ref;
    if (!isActive() || row < 0 || row >= viewCount())
        return ref;
    // The row under edit is shown from its buffer, so a cell displays what has been typed before
    // it is posted.
    if (row == cur_ && state_ == State::Edit)
        ref.list = const_cast<QVariantList*>(&editBuf_);
    else
        ref.row = rowAt(row);
    return ref;
}

QVariant ClientDataSet::cellValue(int row, int fieldIndex) const
{
    const RowRef ref = rowRefAt(row);
    const Field* f = field(fieldIndex);
    return ref.valid() && f ? readField(*f, ref) : QVariant();
}

QString ClientDataSet::cellText(int row, int fieldIndex, bool display) const
{
    const RowRef ref = rowRefAt(row);
    const Field* f = field(fieldIndex);
    if (!ref.valid() || !f)
        return {};
    // The text methods take no row, so the scope points them at this one. It is not writable:
    // writeField throws if a field of this dataset is written meanwhile.
    ActiveRowScope scope(this, ref, false);
    return display ? f->displayText() : f->text();
}

// A new version makes the lookup and aggregate caches that were filled under the old one stale.
void ClientDataSet::touch()
{
    if (table_)
        ++table_->version;
}

// Calculated values go straight into the stored row: under an override writeField returns before
// it signals a cell, raises the version or runs a change hook.
void ClientDataSet::runCalc(Row r)
{
    if (!onCalcFields)
        return;
    RowRef ref;
    ref.row = r;
    ActiveRowScope scope(this, ref, true);
    onCalcFields(*this);
}

void ClientDataSet::admitLoaded(Row r)
{
    // Calculated first, so that acceptRow can judge the row by its calculated fields as well.
    runCalc(r);
    if (!acceptRow || !table_->inTable(r))
        return;
    bool keep = true;
    {
        // The scope ends with this block, before the row is dropped, so the override no longer
        // points at it by then.
        RowRef ref;
        ref.row = r;
        ActiveRowScope scope(this, ref, false);
        keep = acceptRow(*this);
    }
    if (!keep)
        table_->dropFromTable(r);
}

void ClientDataSet::calcCurrentInEdit()
{
    if (!onCalcFields || (state_ != State::Edit && state_ != State::Insert))
        return;
    RowRef ref;
    // A new row already lives in the store, while an edited row lives in the buffer until it is
    // posted.
    if (state_ == State::Insert)
        ref.row = pendingRow_;
    else
        ref.list = &editBuf_;
    if (disableCount_ != 0) {
        // No view is told of cells while controls are disabled: nothing to compare (a bulk fill writes
        // many rows field by field).
        ActiveRowScope scope(this, ref, true);
        onCalcFields(*this);
        return;
    }
    // Compared by slot around the callback, so only cells that really changed are signalled: with
    // 5, 10 before and 5, 12 after, slot 1 alone is reported.
    const QVariantList before = valuesOf(ref);
    {
        ActiveRowScope scope(this, ref, true);
        onCalcFields(*this);
    }
    const QVariantList after = valuesOf(ref);
    QList<int> changed;
    for (int s = 0; s < after.size(); ++s)
        if (!ValueText::same(before.at(s), after.at(s)))
            changed << s;
    if (!changed.isEmpty())
        emitCellsForSlots(cur_, changed);
}

// Takes one of three paths: under an override the value is stored silently, in Browse a value that
// is not data is stored in place and the views are told, and in Edit or Insert it joins the
// unposted row.
void ClientDataSet::writeField(Field& f, const QVariant& value)
{
    if (f.kind_ == FieldKind::Lookup || f.kind_ == FieldKind::Aggregate)
        throw DataSetLogicError(QStringLiteral("field %1 is read from another dataset and cannot be written").arg(f.name_));
    if (f.slot_ < 0)
        throw DataSetLogicError(QStringLiteral("field %1 written while dataset %2 is closed").arg(f.name_, objectName()));
    if (override_.valid() && overrideWritable_ && f.kind_ == FieldKind::Calculated && f.type_ == FieldType::Text &&
        f.size_ == 0 && (!value.isValid() || value.metaType().id() == QMetaType::QString)) {
        // A calculated text without a size limit is never sent to the database: checking that each
        // character has a CP932 code would only cost time, row after row.
        if (override_.list)
            (*override_.list)[f.slot_] = value;
        else
            table_->store.set(override_.row, f.slot_, value);
        return;
    }
    const QVariant v = ValueText::convert(value, f.type_, f.size_, f.name_, f.caption());
    if (override_.valid()) {
        if (!overrideWritable_ || f.kind_ == FieldKind::Data)
            throw DataSetLogicError(
                QStringLiteral("field %1: only calculated and in-memory fields are written while calculating").arg(f.name_));
        if (override_.list)
            (*override_.list)[f.slot_] = v;
        else
            table_->store.set(override_.row, f.slot_, v);
        return;
    }
    requireActive("write");
    // A value typed into an edited row is refused whole when its hooks find it out of range: the row as
    // it was before this write is kept.
    const bool guarded = f.onChange && changeHookDepth_ == 0 && (state_ == State::Edit || state_ == State::Insert);
    // Copied before the store below, so it still holds the old value. Writes nested inside a hook
    // take no copy: a range error there passes up to the outermost guarded write, which restores
    // the whole row.
    const QVariantList before = guarded ? valuesOf(activeRow()) : QVariantList();
    const bool modifiedBefore = modified_;
    if (state_ == State::Browse) {
        if (f.kind_ == FieldKind::Data)
            throw DataSetLogicError(QStringLiteral("field %1 written outside edit or insert").arg(f.name_));
        if (cur_ < 0)
            throw DataSetLogicError(QStringLiteral("field %1 written without a current row").arg(f.name_));
        // Calculated and in-memory values of a row are no change to the data: written in place, not logged.
        const Row r = rowAt(cur_);
        table_->store.set(r, f.slot_, v);
        touch();
        // Signalled while cur_ is still this row's position; reconcileRow below may move the row
        // or take it out of the view.
        emitCell(cur_, f.index_);
        const QList<int> slotList{f.slot_};
        // Loops over a copy, since a change to the table's list of views during the calls would
        // invalidate its iterators.
        for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
            if (o != this)
                o->tableRowChanged(r, slotList);
        // The new value can change whether the row passes the filter, and where it sorts if the
        // index uses this slot.
        reconcileRow(r, indexUsesSlots(slotList));
        notifyCurrent();
        if (f.onChange) {
            ++changeHookDepth_;
            // Lowers the depth again even when the hook throws; left raised, it would switch off
            // the guard for later writes.
            const auto done = qScopeGuard([this] { --changeHookDepth_; });
            f.onChange(f);
        }
        return;
    }
    if (state_ == State::Insert)
        table_->store.set(pendingRow_, f.slot_, v);
    else
        editBuf_[f.slot_] = v;
    if (!inNewRecord_)
        modified_ = true;
    emitCellsForSlots(cur_, {f.slot_});
    // Recalculated before the change hook, so the hook reads calculated values that match the new
    // one.
    if (f.kind_ == FieldKind::Data)
        calcCurrentInEdit();
    if (guarded) {
        runChangeHook(f, before, modifiedBefore);
    } else if (f.onChange) {
        ++changeHookDepth_;
        const auto done = qScopeGuard([this] { --changeHookDepth_; });
        f.onChange(f);
    }
}

// Runs the hook and, on an overflow or range error, restores the row from before and reports the
// refusal under this field's caption. With 3 and 300 before, a typed 9 and a recalculated 900 are
// both put back and both cells signalled.
void ClientDataSet::runChangeHook(Field& f, const QVariantList& before, bool modifiedBefore)
{
    const State state = state_;
    const Row pending = pendingRow_;
    auto putBack = [&] {
        if (state_ != state || pendingRow_ != pending)
            return;  // the hook ended the edit itself: nothing of this row to put back
        const RowRef ref = activeRow();
        const QVariantList now = valuesOf(ref);
        QList<int> changed;
        for (int s = 0; s < before.size() && s < now.size(); ++s) {
            if (ValueText::same(before.at(s), now.at(s)))
                continue;
            if (ref.list)
                (*ref.list)[s] = before.at(s);
            else
                table_->store.set(ref.row, s, before.at(s));
            changed << s;
        }
        // A refused first change leaves the edit as unmodified as it was.
        modified_ = modifiedBefore;
        if (!changed.isEmpty())
            emitCellsForSlots(cur_, changed);
    };
    ++changeHookDepth_;
    try {
        f.onChange(f);
    } catch (const std::overflow_error&) {
        --changeHookDepth_;
        putBack();
        throw DataSetRangeError(ValueText::rangeRefusal(f.caption()), f.name_);
    } catch (const DataSetRangeError&) {
        // refused in another dataset the hook wrote to: refused here too, as the value typed here
        --changeHookDepth_;
        putBack();
        throw DataSetRangeError(ValueText::rangeRefusal(f.caption()), f.name_);
    } catch (...) {
        // Other errors pass through unchanged, and the written value stays in the row.
        --changeHookDepth_;
        throw;
    }
    --changeHookDepth_;
}
