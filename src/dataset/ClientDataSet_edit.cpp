/*
 * Keeps typed values apart from the stored rows until they are posted, and records each posted
 * change in the log that applyUpdates writes. An edit works on editBuf_, a copy of the row; an
 * insert works on pendingRow_, a new store row that is not yet part of the table. post checks the
 * required fields and goes on to postInsert or postEdit, which update the store and the log,
 * recalculate and inform the other datasets sharing the table. cancel discards the buffer or the
 * pending row, and cancelUpdates takes back the whole log.
 */
#include "ClientDataSet_p.h"

#include "DataTable.h"
#include "RowView.h"
#include "ValueText.h"

#include <algorithm>

using namespace clientdataset;

// Editing: edit, insert, post, cancel and delete, and the change log they keep.

void ClientDataSet::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged(s);
}

// An insert or edit in which nothing was typed vanishes without a trace. post throws when a
// required field is empty, which stops the calling move before the cursor changes.
void ClientDataSet::checkBrowseMode()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    if (modified_)
        post();
    else
        cancel();
}


void ClientDataSet::edit()
{
    requireActive("edit");
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    // With no row to edit, editing an empty dataset starts a new one.
    if (viewCount() == 0) {
        append();
        return;
    }
    // The stored row stays untouched until postEdit, so cancel only has to drop this copy.
    editBuf_ = table_->store.values(rowAt(cur_));
    modified_ = false;
    setState(State::Edit);
}

void ClientDataSet::insert()
{
    insertRow(false);
}

void ClientDataSet::append()
{
    insertRow(true);
}

void ClientDataSet::insertRow(bool append)
{
    requireActive(append ? "append" : "insert");
    checkBrowseMode();
    const quint64 before = currentId();
    if (beforeInsert)
        beforeInsert(*this);
    // An appended row belongs after the last one, so the rows still to be fetched must come in
    // first.
    if (append)
        fetchAll();
    const Row r = table_->newRow();
    // A plain insert takes the current position and pushes that row down: at cur_ 3 the new row
    // becomes 3 and the old one 4. Without a current row it goes to the end.
    const int pos = append || cur_ < 0 ? viewCount() : cur_;
    // Listeners need this signal before the row count changes and rowsInserted after it, so the
    // pending fields are set between the two.
    if (disableCount_ == 0)
        emit rowsAboutToBeInserted(pos, 1);
    pendingRow_ = r;
    pendingPos_ = pos;
    pendingAppend_ = append;
    ++viewVersion_;
    cur_ = pos;
    eof_ = bof_ = false;
    if (disableCount_ == 0)
        emit rowsInserted(pos, 1);
    modified_ = false;
    setState(State::Insert);
    notifyCurrent();
    inNewRecord_ = true;
    try {
        calcCurrentInEdit();
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        // The state is already Insert, so cancel takes the half-made row out again before the
        // error goes on to the caller.
        inNewRecord_ = false;
        modified_ = false;
        cancel();
        throw;
    }
    inNewRecord_ = false;
    // Defaults filled in by the calculation or by onNewRecord do not count as typing, so a new row
    // left untouched is cancelled by checkBrowseMode and not posted.
    modified_ = false;
    fireScroll(before);
}

void ClientDataSet::post()
{
    requireActive("post");
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    // The handler may itself have posted or cancelled, and then there is nothing left to do.
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // Required fields are checked only for datasets that have a table to write to.
    if (!updateTable().isEmpty()) {
        // Points at the values not yet posted: the pending row in the store for an insert, the
        // buffer for an edit.
        RowRef ref;
        if (state_ == State::Insert)
            ref.row = pendingRow_;
        else
            ref.list = &editBuf_;
        // The first empty field throws before anything is stored, so the dataset stays in its
        // editing state and the user can fill it in.
        for (const Field* f : fieldList_)
            if (f->kind_ == FieldKind::Data && f->required_ && ValueText::isNull(valueAt(ref, f->slot_)))
                throw DataSetError(f->caption().isEmpty()
                                       ? QStringLiteral("入力されていない項目があります。")
                                       : QStringLiteral("「%1」を入力してください。").arg(f->caption()),
                                   f->name_);
    }
    if (state_ == State::Insert)
        postInsert();
    else
        postEdit();
    notifyCurrent();
    if (afterPost)
        afterPost(*this);
}

void ClientDataSet::postInsert()
{
    const Row r = pendingRow_;
    const int pos = pendingPos_;
    // an inserted row goes before the row it was inserted at, in every unindexed view
    if (!pendingAppend_ && indexFields_.empty() && size_t(pos) < view_->size())
        table_->insertIntoTable(r, view_->at(size_t(pos)));
    else
        table_->appendToTable(r);
    table_->setStatus(r, RowStatus::Inserted);
    // seq fixes the row's place in the order of writing, and version marks this particular
    // content. original stays empty, because an inserted row was never read from the server.
    RowChange& change = table_->changes[r];
    change.seq = table_->nextSeq++;
    change.version = table_->newVersion();
    // the pending row becomes an ordinary row of the view where it stands
    pendingRow_ = kNoRow;
    pendingPos_ = -1;
    // The row keeps the position it was shown at, so no rowsInserted is sent for it a second time.
    view_->insert(size_t(pos), r);
    ++viewVersion_;
    modified_ = false;
    setState(State::Browse);
    // Taken before runCalc, so that the comparison at the end finds only what the calculation
    // changed.
    const QVariantList shown = table_->store.values(r);
    runCalc(r);
    touch();
    // Walks a copy of the list, so the loop holds even if views changes during the calls.
    for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
        if (o != this)
            o->tableRowInserted(r);
    // then goes to its place: out of a filter that hides it, to its key in an indexed view
    if (!rowVisible(r)) {
        removeViewRow(pos, true);
    } else if (!indexFields_.empty()) {
        // The row is taken out so that placeInView finds its place among the others, then put back
        // so that the move below runs from a consistent view. Since want was measured without the
        // row, it is the right index once removeViewRow has taken it out.
        view_->erase(size_t(pos));
        setKey(r);
        const size_t want = placeInView(r);
        view_->insert(size_t(pos), r);
        if (want != size_t(pos)) {
            // The cursor follows the row to its new place if it stood on it.
            const bool wasCurrent = cur_ == pos;
            removeViewRow(pos, false);
            const int now = insertViewRow(want, r, false);
            if (wasCurrent)
                cur_ = now;
        }
    }
    // the grid showed the row as typed; only what the calculation changed is new to it
    QList<int> recalculated;
    for (int s = 0; s < shown.size(); ++s)
        if (!ValueText::same(shown.at(s), table_->store.get(r, s)))
            recalculated << s;
    if (!recalculated.isEmpty())
        emitCellsForSlots(viewIndexOf(r), recalculated);
}

void ClientDataSet::postEdit()
{
    const Row r = rowAt(cur_);
    RowStore& store = table_->store;
    // editBuf_ is cleared further down, while the values are still needed to see what the
    // calculation changed.
    const QVariantList shown = editBuf_;
    QList<int> changed;
    bool dataChanged = false;
    for (int s = 0; s < shown.size(); ++s) {
        if (ValueText::same(shown.at(s), store.get(r, s)))
            continue;
        changed << s;
        // A change confined to slots that are not data refreshes the display but does not enter
        // the log.
        dataChanged = dataChanged || table_->slotKinds[size_t(s)] == FieldKind::Data;
    }
    if (dataChanged) {
        // The values as read are saved before the store is overwritten, and only at the first
        // change. Later edits keep them, because the WHERE clause must match what the server had.
        // An inserted row stays Inserted and just gets a new version.
        if (table_->status(r) == RowStatus::Unchanged) {
            RowChange& change = table_->changes[r];
            change.original = store.values(r);
            change.seq = table_->nextSeq++;
            table_->setStatus(r, RowStatus::Modified);
        }
        // The new version makes writeChanges take the row again and keeps settle from clearing it
        // on the strength of an earlier write.
        table_->changes[r].version = table_->newVersion();
    }
    for (int s : std::as_const(changed))
        store.set(r, s, shown.at(s));
    // The sums cached while the row was typed are stale before anyone hears of the post.
    if (!changed.isEmpty())
        touch();
    editBuf_.clear();
    modified_ = false;
    setState(State::Browse);
    runCalc(r);
    QList<int> recalculated;
    // Slots altered by the calculation join changed, so the other datasets and the index check
    // hear of them along with the typed ones.
    for (int s = 0; s < shown.size(); ++s) {
        if (ValueText::same(shown.at(s), store.get(r, s)))
            continue;
        recalculated << s;
        if (!changed.contains(s))
            changed << s;
    }
    if (changed.isEmpty())
        return;
    touch();
    for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
        if (o != this)
            o->tableRowChanged(r, changed);
    reconcileRow(r, indexUsesSlots(changed));
    // the grid showed the edit buffer; only what the calculation changed is new to it
    if (!recalculated.isEmpty())
        emitCellsForSlots(viewIndexOf(r), recalculated);
}

void ClientDataSet::cancel()
{
    requireActive("cancel");
    if (state_ == State::Insert) {
        // the row stays in the store outside the table, unused
        const int pos = pendingPos_;
        if (disableCount_ == 0)
            emit rowsAboutToBeRemoved(pos, 1);
        pendingRow_ = kNoRow;
        pendingPos_ = -1;
        ++viewVersion_;
        const int count = viewCount();
        // The cursor goes back to the row the insert had pushed down, or to the last one:
        // cancelling an append at position 5 after 5 rows gives 4, and an empty view gives -1.
        cur_ = count == 0 ? -1 : std::min(pos, count - 1);
        if (count == 0)
            eof_ = bof_ = true;
        if (disableCount_ == 0)
            emit rowsRemoved(pos, 1);
        modified_ = false;
        setState(State::Browse);
        notifyCurrent();
    } else if (state_ == State::Edit) {
        // The buffer is kept for a moment to find the cells that showed typed values, since only
        // those need repainting.
        const QVariantList buf = editBuf_;
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
        const Row r = currentRowId();
        QList<int> changed;
        for (int s = 0; r != kNoRow && s < buf.size(); ++s)
            if (!ValueText::same(buf.at(s), table_->store.get(r, s)))
                changed << s;
        if (!changed.isEmpty())
            emitCellsForSlots(cur_, changed);
    }
}

void ClientDataSet::deleteRecord()
{
    requireActive("deleteRecord");
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (viewCount() == 0)
        throw DataSetLogicError(QStringLiteral("deleteRecord on an empty dataset %1").arg(objectName()));
    const quint64 before = currentId();
    const Row r = rowAt(cur_);
    const int pos = cur_;
    const bool wasLast = pos + 1 == viewCount();
    // A row the log holds as Inserted leaves the table altogether. Any other is marked Deleted and
    // stays in the store, because its DELETE statement needs the original values.
    const bool erase = table_->status(r) == RowStatus::Inserted;
    if (!erase) {
        // A row modified earlier already has its original values and its seq, and both must
        // survive the delete.
        if (table_->status(r) == RowStatus::Unchanged) {
            RowChange& change = table_->changes[r];
            change.original = table_->store.values(r);
            change.seq = table_->nextSeq++;
        }
        table_->setStatus(r, RowStatus::Deleted);
        table_->changes[r].version = table_->newVersion();
    }
    touch();
    removeViewRow(pos, true);
    for (ClientDataSet* o : std::vector<ClientDataSet*>(table_->views))
        if (o != this)
            o->tableRowRemoved(r);
    // The row is dropped only after this view and the others have let go of it.
    if (erase)
        table_->dropFromTable(r);
    // After the last row goes the cursor stands on the new last row at the end, so a walk that
    // deletes as it goes stops there.
    if (viewCount() > 0)
        eof_ = wasLast;
    notifyCurrent();
    if (afterDelete)
        afterDelete(*this);
    fireScroll(before);
}

int ClientDataSet::changeCount() const
{
    // Counts changed rows, not edits: a row posted three times counts once, and an edit not yet
    // posted does not add to it.
    return table_ ? int(table_->changes.size()) : 0;
}

void ClientDataSet::cancelUpdates()
{
    requireActive("cancelUpdates");
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    // Copied out first, because the loop below removes entries from the log.
    std::vector<Row> changedRows;
    for (auto it = table_->changes.cbegin(); it != table_->changes.cend(); ++it)
        changedRows.push_back(it.key());
    std::sort(changedRows.begin(), changedRows.end(),
              [this](Row a, Row b) { return table_->store.order(a) < table_->store.order(b); });
    std::vector<Row> erased;
    for (Row r : changedRows) {
        switch (table_->status(r)) {
        case RowStatus::Inserted:
            // Dropping waits until the views have released these rows further down.
            erased.push_back(r);
            break;
        case RowStatus::Modified:
        case RowStatus::Deleted: {
            // A copy is needed because the log entry is removed a few lines later. Only data slots
            // are restored from it; runCalc works out the others from the restored values.
            const QVariantList original = table_->changes.value(r).original;
            for (int s = 0; s < original.size(); ++s)
                if (table_->slotKinds[size_t(s)] == FieldKind::Data)
                    table_->store.set(r, s, original.at(s));
            table_->changes.remove(r);
            table_->setStatus(r, RowStatus::Unchanged);
            runCalc(r);
            break;
        }
        default:
            break;
        }
    }
    // drop the inserted rows from every view before they go
    for (ClientDataSet* v : std::vector<ClientDataSet*>(table_->views))
        for (Row r : erased)
            if (const long long i = v->findInView(r); i >= 0)
                v->removeViewRow(v->toPos(size_t(i)), true);
    for (Row r : erased)
        table_->dropFromTable(r);
    touch();
    // Deleted rows may be visible again and restored values may change the order, so each dataset
    // on the table is reset, this one included.
    for (ClientDataSet* v : std::vector<ClientDataSet*>(table_->views))
        v->tableReset();
}
