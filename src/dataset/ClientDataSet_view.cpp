/*
 * Keeps the visible rows sorted, and the cursor, edit state and display signals in step as rows
 * arrive, change or go. Ordered rows are in view_ and their sort keys in keys_, while a row being
 * inserted stands outside both at pendingPos_, so a position past it is one more than the index in
 * view_. Table events enter through the tableRow methods, are applied as inserts, removals or
 * moves, and end in notifyCurrent. Searches are binary on the stored keys, so a row must be found
 * under its old key before a new one is set.
 */
#include "ClientDataSet_p.h"

#include "DataTable.h"
#include "FilterExpression.h"
#include "RowView.h"
#include "SortKey.h"

#include <algorithm>

using namespace clientdataset;

// The view: the visible rows in index order, kept in step with the table and the other views on it.

int ClientDataSet::viewRowCount() const
{
    ensureOpen();
    return viewCount();
}

int ClientDataSet::viewCount() const
{
    return int(view_->size()) + (pendingRow_ != kNoRow ? 1 : 0);
}

ClientDataSet::Row ClientDataSet::rowAt(int pos) const
{
    // With the pending row at 2, positions 0 and 1 are those indexes in view_, 2 is the pending
    // row and 3 is index 2. The position must be below viewCount().
    if (pendingRow_ != kNoRow) {
        if (pos == pendingPos_)
            return pendingRow_;
        if (pos > pendingPos_)
            --pos;
    }
    return view_->at(size_t(pos));
}

// The position of the i-th row of the ordered rows, the pending row counted.
int ClientDataSet::toPos(size_t i) const
{
    // The reverse of rowAt: with the pending row at 2, index 1 stays 1 and index 2 becomes
    // position 3.
    return pendingRow_ != kNoRow && int(i) >= pendingPos_ ? int(i) + 1 : int(i);
}

ClientDataSet::Row ClientDataSet::currentRowId() const
{
    return cur_ >= 0 && cur_ < viewCount() ? rowAt(cur_) : kNoRow;
}

quint64 ClientDataSet::currentId() const
{
    const Row r = currentRowId();
    // 0 stands for no current row. Ids are compared where a position would not tell whether the
    // row is still the same.
    return r == kNoRow ? 0 : table_->idOf(r);
}

bool ClientDataSet::rowVisible(Row r) const
{
    // A deleted row can still be in the table with its change logged, but it is not shown.
    if (!table_->inTable(r) || table_->status(r) == RowStatus::Deleted)
        return false;
    if (!filtered_ || !filterExpr_)
        return true;
    // The filter reads stored values through rowValue, so typing in an edited row does not hide it
    // before it is posted.
    return filterExpr_->matches([this, r](int i) { return rowValue(r, i); });
}

void ClientDataSet::buildKey(Row r, std::string& out) const
{
    out.clear();
    for (int i : indexFields_) {
        // A field with a slot is encoded straight from the store; one without a slot has no cell
        // there, so its value is worked out first.
        const Field* f = fieldList_.at(size_t(i));
        if (f->slot_ >= 0)
            SortKey::appendCell(out, table_->store, r, f->slot_, f->type_);
        else
            SortKey::appendValue(out, rowValue(r, i), f->type_);
    }
}

void ClientDataSet::setKey(Row r)
{
    if (indexFields_.empty())
        return;
    std::string k;
    buildKey(r, k);
    keys_->set(r, k);
}

// View order: index key, then base order.
bool ClientDataSet::sortsBefore(Row a, Row b) const
{
    if (!indexFields_.empty()) {
        const int c = keys_->compare(a, b);
        if (c)
            return c < 0;
    }
    // Base order settles equal keys, so that a binary search can land on one particular row among
    // them.
    return table_->store.order(a) < table_->store.order(b);
}

// Where row r stands among the ordered rows (by the key it was placed with), or -1.
long long ClientDataSet::findInView(Row r) const
{
    if (r == kNoRow || !table_ || r >= table_->store.size() || view_->empty())
        return -1;
    // A row without a key has not been placed under this index, so there is nothing to compare.
    if (!indexFields_.empty() && !keys_->has(r))
        return -1;
    // The search gives the first row that does not sort before r. That is r itself only while its
    // key is the one it was placed with, hence the check.
    const size_t i = view_->lowerBound([&](Row x) { return sortsBefore(x, r); });
    return i < view_->size() && view_->at(i) == r ? (long long)i : -1;
}

// Where row r, with its current key, goes among the ordered rows (r itself not among them).
size_t ClientDataSet::placeInView(Row r) const
{
    return view_->lowerBound([&](Row x) { return sortsBefore(x, r); });
}

int ClientDataSet::viewIndexOf(Row r) const
{
    if (r == kNoRow)
        return -1;
    if (r == pendingRow_)
        return pendingPos_;
    // Spares the search for the row asked for most often; the row at cur_ is compared, so a stale
    // cursor does no harm.
    if (cur_ >= 0 && cur_ < viewCount() && rowAt(cur_) == r)
        return cur_;
    const long long i = findInView(r);
    return i < 0 ? -1 : toPos(size_t(i));
}

// Keeps the cursor on the row keep, since positions change meaning here. If that row is no longer
// visible, the cursor goes to fallback, held within the rows left.
void ClientDataSet::rebuildView(bool signal, Row keep, int fallback)
{
    if (signal && disableCount_ == 0)
        emit aboutToReset();
    std::vector<Row> v;
    keys_->clear();
    if (table_) {
        v = table_->baseOrder();
        v.erase(std::remove_if(v.begin(), v.end(), [this](Row r) { return !rowVisible(r); }), v.end());
        if (!indexFields_.empty()) {
            // one key per row, then one sort on them
            std::string k;
            for (Row r : v) {
                buildKey(r, k);
                keys_->set(r, k);
            }
            keys_->sortRows(v);
        }
    }
    view_->assign(v);
    // The pending row has no place in the sort, so it returns to the fallback position and takes
    // the cursor whatever keep was.
    if (pendingRow_ != kNoRow) {
        pendingPos_ = std::clamp(fallback, 0, int(view_->size()));
        keep = pendingRow_;
    }
    ++viewVersion_;
    int pos = keep == kNoRow ? -1 : viewIndexOf(keep);
    if (pos < 0 && state_ == State::Edit) {
        // the row being edited is gone
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
    }
    // With 4 rows left, a fallback of 7 gives position 3 and one of -1 gives 0; an empty view
    // gives -1.
    const int count = viewCount();
    if (pos < 0)
        pos = count == 0 ? -1 : std::clamp(fallback, 0, count - 1);
    cur_ = pos;
    if (count == 0)
        eof_ = bof_ = true;
    else
        eof_ = bof_ = false;
    if (signal && disableCount_ == 0)
        emit reset();
}

// Inserts row r as the i-th ordered row; beforePending puts it before a pending row standing there.
// Returns its position.
int ClientDataSet::insertViewRow(size_t i, Row r, bool beforePending)
{
    int pos;
    bool shiftPending = false;
    // With the pending row at 2 and i also 2, beforePending gives position 2 and moves the pending
    // row to 3; otherwise the new row gets position 3.
    if (pendingRow_ != kNoRow && (int(i) < pendingPos_ || (int(i) == pendingPos_ && beforePending))) {
        pos = int(i);
        shiftPending = true;
    } else {
        pos = toPos(i);
    }
    if (disableCount_ == 0)
        emit rowsAboutToBeInserted(pos, 1);
    view_->insert(i, r);
    if (shiftPending)
        ++pendingPos_;
    ++viewVersion_;
    // The first row of an empty view becomes current. Otherwise the cursor shifts along, so the
    // same row stays current.
    if (cur_ < 0) {
        cur_ = pos;
        eof_ = bof_ = false;
    } else if (cur_ >= pos) {
        ++cur_;
    }
    if (disableCount_ == 0)
        emit rowsInserted(pos, 1);
    return pos;
}

// Removes the ordered row at position pos (not the pending row).
void ClientDataSet::removeViewRow(int pos, bool dropEdit)
{
    // reconcileRow passes false when it only moves a row, so an edit on that row survives the
    // removal.
    if (dropEdit && state_ == State::Edit && cur_ == pos) {
        editBuf_.clear();
        modified_ = false;
        setState(State::Browse);
    }
    if (disableCount_ == 0)
        emit rowsAboutToBeRemoved(pos, 1);
    const bool pending = pendingRow_ != kNoRow;
    view_->erase(size_t(pending && pos > pendingPos_ ? pos - 1 : pos));
    if (pending && pos < pendingPos_)
        --pendingPos_;
    ++viewVersion_;
    // Removing the current row leaves the cursor on the one that follows, or on the new last row:
    // of 3 rows, removing current position 2 gives 1.
    const int count = viewCount();
    if (cur_ > pos)
        --cur_;
    else if (cur_ == pos && cur_ >= count)
        cur_ = count - 1;
    if (count == 0) {
        cur_ = -1;
        eof_ = bof_ = true;
    }
    if (disableCount_ == 0)
        emit rowsRemoved(pos, 1);
}

void ClientDataSet::reconcileRow(Row r, bool keysChanged)
{
    // Searched under the key the row was placed with; setting the new key first would make the row
    // impossible to find.
    const long long i = findInView(r);
    const bool visible = rowVisible(r);
    if (i >= 0 && !visible) {
        removeViewRow(toPos(size_t(i)), true);
        return;
    }
    if (i < 0) {
        if (visible) {
            setKey(r);
            insertViewRow(placeInView(r), r, false);
        }
        return;
    }
    if (!keysChanged || indexFields_.empty())
        return;
    // An equal key means an unchanged place, so nothing is moved or signalled.
    std::string k;
    buildKey(r, k);
    if (keys_->equals(r, k))
        return;
    // its place among the other rows under the new key, by binary search
    view_->erase(size_t(i));
    keys_->set(r, k);
    // Counted with r taken out, so want equal to i means the row stays. For A, B, C with A now
    // sorting last, i is 0 and want is 2, its index after the removal.
    const size_t want = placeInView(r);
    view_->insert(size_t(i), r);  // back for now; the move below is signalled
    if (want == size_t(i))
        return;
    const int pos = toPos(size_t(i));
    const bool wasCurrent = cur_ == pos;
    removeViewRow(pos, false);
    // The removal has put the cursor on a neighbour, so a row that was current takes it back at
    // its new position.
    const int now = insertViewRow(want, r, false);
    if (wasCurrent)
        cur_ = now;
}

bool ClientDataSet::indexUsesSlots(const QList<int>& slotList) const
{
    // An index field without a slot is derived from other values, so it counts as affected by
    // whatever slots changed.
    for (int i : indexFields_) {
        const Field* f = fieldList_.at(size_t(i));
        if (f->slot_ >= 0 ? slotList.contains(f->slot_) : true)
            return true;
    }
    return false;
}

void ClientDataSet::notifyCurrent()
{
    // Both are compared: the same row can move to another position, and another row can take the
    // same one.
    const quint64 id = currentId();
    if (id == notifiedId_ && cur_ == notifiedPos_)
        return;
    // Noted even while controls are disabled, as enableControls announces the current row itself.
    notifiedId_ = id;
    notifiedPos_ = cur_;
    if (disableCount_ == 0)
        emit currentChanged(cur_);
}

void ClientDataSet::fireScroll(quint64 beforeId)
{
    if (afterScroll && currentId() != beforeId)
        afterScroll(*this);
}

void ClientDataSet::emitCell(int pos, int fieldIndex)
{
    if (disableCount_ == 0 && pos >= 0)
        emit cellChanged(pos, fieldIndex);
}

void ClientDataSet::emitCellsForSlots(int pos, const QList<int>& slotList)
{
    if (disableCount_ != 0 || pos < 0)
        return;
    for (const Field* f : fieldList_) {
        // A lookup field is also hit when one of its key fields changed, since its shown value
        // hangs on them.
        bool hit = f->slot_ >= 0 && slotList.contains(f->slot_);
        if (f->kind_ == FieldKind::Lookup)
            for (int k : f->lookupKeyFields_)
                hit = hit || slotList.contains(fieldList_.at(size_t(k))->slot_);
        if (hit)
            emit cellChanged(pos, f->index_);
    }
}


void ClientDataSet::tableRowInserted(Row r)
{
    if (rowVisible(r)) {
        // The key comes before the placement, which compares by it.
        setKey(r);
        insertViewRow(placeInView(r), r, false);
    }
    notifyCurrent();
}

void ClientDataSet::tableRowChanged(Row r, const QList<int>& slotList)
{
    // Taken before reconcileRow: a row that moved, appeared or vanished was signalled as rows
    // there, so its cells are signalled only if it stayed put.
    const int before = viewIndexOf(r);
    reconcileRow(r, indexUsesSlots(slotList));
    const int pos = viewIndexOf(r);
    if (pos >= 0 && pos == before)
        emitCellsForSlots(pos, slotList);
    notifyCurrent();
}

void ClientDataSet::tableRowRemoved(Row r)
{
    // Needs the key the row was placed with, so this has to run before the row's key or its place
    // in the store is given up.
    const long long i = findInView(r);
    if (i >= 0)
        removeViewRow(toPos(size_t(i)), true);
    notifyCurrent();
}

void ClientDataSet::tableRowsAppended(Row from)
{
    std::vector<Row> fresh;
    for (Row r = from; r < table_->store.size(); ++r)
        if (rowVisible(r))
            fresh.push_back(r);
    if (fresh.empty())
        return;
    if (indexFields_.empty()) {
        // last in base order: after every row, before an appended row being typed
        const int n = int(fresh.size());
        // An appended row being typed stays last: with 5 ordered rows, the pending one at 5 and 3
        // new ones, the new rows take 5 to 7 and the pending row moves to 8.
        const bool beforePending = pendingRow_ != kNoRow && pendingAppend_ && pendingPos_ == int(view_->size());
        const int at = beforePending ? pendingPos_ : viewCount();
        if (disableCount_ == 0)
            emit rowsAboutToBeInserted(at, n);
        view_->append(fresh);
        if (beforePending)
            pendingPos_ += n;
        ++viewVersion_;
        // The cursor moves only if it stood on that pending row, at or after the insertion point.
        if (cur_ < 0) {
            cur_ = 0;
            eof_ = bof_ = false;
        } else if (cur_ >= at) {
            cur_ += n;
        }
        if (disableCount_ == 0)
            emit rowsInserted(at, n);
    } else {
        // Under an index the new rows can land apart from one another, so each is placed and
        // signalled on its own.
        for (Row r : fresh) {
            setKey(r);
            insertViewRow(placeInView(r), r, false);
        }
    }
    notifyCurrent();
}

void ClientDataSet::tableReset()
{
    // The current row is read from the old view before rebuildView replaces it; if it is gone, the
    // row now at that position becomes current.
    rebuildView(true, currentRowId(), cur_);
    notifyCurrent();
}
