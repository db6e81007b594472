/*
 * Moves the cursor over the rows of the view and finds rows by value or by id. A move first posts
 * or cancels the open edit, fetches further packets where it needs them, sets cur_ together with
 * bof_ and eof_, and then calls notifyCurrent and fireScroll with the id of the row it left.
 * locate and lookup share findMatching, but only locate moves the cursor. Bookmarks are row ids,
 * so they follow a row when its position changes.
 */
#include "ClientDataSet_p.h"

#include "DataTable.h"
#include "RowView.h"
#include "ValueText.h"

using namespace clientdataset;

namespace {

// Null matches only null. Text is compared exactly, or by its beginning when partial is set: AB
// then finds ABC, with case respected. Other types are compared after want has been converted to
// the field's type.
bool valueMatches(const QVariant& have, FieldType t, const QVariant& want, bool partial, const QString& name)
{
    if (ValueText::isNull(want))
        return ValueText::isNull(have);
    if (ValueText::isNull(have))
        return false;
    if (t == FieldType::Text || t == FieldType::Unknown) {
        const QString s = have.toString();
        const QString w = want.metaType().id() == QMetaType::QString ? want.toString() : ValueText::plain(want, t);
        return partial ? s.startsWith(w) : s == w;
    }
    try {
        return ValueText::compare(have, ValueText::convert(want, t, 0, name), t) == 0;
    } catch (const DataSetError&) {
        // A wanted value that cannot be converted to the field's type, such as letters for a
        // number, cannot be in any row, so it is a mismatch and not an error.
        return false;
    }
}

}  // namespace

// The cursor: moving, locating, lookups and bookmarks.

void ClientDataSet::first()
{
    requireActive("first");
    checkBrowseMode();
    // Read after checkBrowseMode, because a post or cancel may itself change which row is current.
    const quint64 before = currentId();
    cur_ = viewCount() == 0 ? -1 : 0;
    bof_ = true;
    eof_ = viewCount() == 0;
    notifyCurrent();
    fireScroll(before);
}

void ClientDataSet::last()
{
    requireActive("last");
    checkBrowseMode();
    // The last row is known only once everything has been fetched.
    fetchAll();
    const quint64 before = currentId();
    // On an empty view this gives -1, and both end flags are set.
    cur_ = viewCount() - 1;
    eof_ = true;
    bof_ = viewCount() == 0;
    notifyCurrent();
    fireScroll(before);
}

void ClientDataSet::next()
{
    requireActive("next");
    checkBrowseMode();
    if (viewCount() == 0) {
        eof_ = bof_ = true;
        return;
    }
    // The next packet is fetched only when the cursor stands on the last row held, so the count
    // has to be read again below.
    if (cur_ + 1 >= viewCount() && canFetchMore())
        fetchPacket();
    if (cur_ + 1 < viewCount()) {
        const quint64 before = currentId();
        ++cur_;
        eof_ = bof_ = false;
        notifyCurrent();
        fireScroll(before);
    } else {
        // The cursor stays on the last row and only the flag changes, so a loop that runs until
        // eof handles that row once.
        eof_ = true;
    }
}

void ClientDataSet::prior()
{
    requireActive("prior");
    checkBrowseMode();
    if (viewCount() == 0) {
        eof_ = bof_ = true;
        return;
    }
    if (cur_ > 0) {
        const quint64 before = currentId();
        --cur_;
        eof_ = bof_ = false;
        notifyCurrent();
        fireScroll(before);
    } else {
        bof_ = true;
    }
}

// Returns the distance really moved. With 10 rows, all fetched, and cur_ at 7, a distance of 5
// aims at 12, stops at 9, sets eof_ and returns 2.
int ClientDataSet::moveBy(int distance)
{
    requireActive("moveBy");
    checkBrowseMode();
    if (viewCount() == 0) {
        eof_ = bof_ = true;
        return 0;
    }
    int target = cur_ + distance;
    while (target >= viewCount() && canFetchMore())
        fetchPacket();
    const quint64 before = currentId();
    const int from = cur_;
    // The flags are set again only when the target lies beyond an end; landing exactly on the last
    // row leaves eof_ false.
    eof_ = bof_ = false;
    if (target >= viewCount()) {
        target = viewCount() - 1;
        eof_ = true;
    }
    if (target < 0) {
        target = 0;
        bof_ = true;
    }
    cur_ = target;
    notifyCurrent();
    fireScroll(before);
    return cur_ - from;
}

void ClientDataSet::setRecNo(int recNo)
{
    requireActive("setRecNo");
    checkBrowseMode();
    while (recNo > viewCount() && canFetchMore())
        fetchPacket();
    // std::clamp needs its upper bound to be no less than the lower one, so an empty view must
    // leave here.
    if (viewCount() == 0)
        return;
    const quint64 before = currentId();
    // Record numbers count from one: 1 gives position 0, 0 gives the first row too, and 99 among
    // 10 rows gives position 9.
    cur_ = std::clamp(recNo, 1, viewCount()) - 1;
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
}

int ClientDataSet::recordCount() const
{
    ensureOpen();
    // A row still being inserted is not counted, since it enters view_ only when postInsert runs.
    return int(view_->size());
}

// The first row of the view whose key fields hold the values, or -1.
long long ClientDataSet::findMatching(const char* op, const QString& keyFields, const std::vector<int>& keys,
                                      const QVariantList& values, bool partialKey) const
{
    // The loop below takes values by the index of the key field, so the two lists must be equally
    // long.
    if (keys.size() != size_t(values.size()))
        throw DataSetLogicError(
            QStringLiteral("%1(%2): %3 values given").arg(QLatin1String(op), keyFields).arg(values.size()));
    return view_->findIf([&](Row r) {
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k) {
            const Field* f = fieldList_.at(size_t(keys[k]));
            match = valueMatches(rowValue(r, keys[k]), f->type_, values.at(qsizetype(k)), partialKey, f->name_);
        }
        return match;
    });
}

// When nothing matches, the cursor and its flags stay as they were, though an open edit has
// already been posted or cancelled.
bool ClientDataSet::locate(const QString& keyFields, const QVariantList& values, bool partialKey)
{
    requireActive("locate");
    checkBrowseMode();
    fetchAll();
    const std::vector<int> keys = resolveFieldList(keyFields);
    const long long i = findMatching("locate", keyFields, keys, values, partialKey);
    if (i < 0)
        return false;
    const quint64 before = currentId();
    // findMatching gives an index into view_, which toPos turns into a cursor position.
    cur_ = toPos(size_t(i));
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
    return true;
}

// Does not call checkBrowseMode, so an open edit stays open. No match gives an invalid QVariant,
// one result field its plain value, and several a list.
QVariant ClientDataSet::lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields)
{
    requireActive("lookup");
    fetchAll();
    const std::vector<int> keys = resolveFieldList(keyFields);
    const std::vector<int> results = resolveFieldList(resultFields);
    const long long i = findMatching("lookup", keyFields, keys, values, false);
    if (i < 0)
        return {};
    const Row r = view_->at(size_t(i));
    if (results.size() == 1)
        return rowValue(r, results.front());
    QVariantList out;
    for (int x : results)
        out << rowValue(r, x);
    return out;
}

ClientDataSet::Bookmark ClientDataSet::bookmark() const
{
    return currentId();
}

bool ClientDataSet::bookmarkValid(Bookmark b) const
{
    if (!b || !table_)
        return false;
    return viewIndexOf(table_->rowOfId(b)) >= 0;
}

bool ClientDataSet::gotoBookmark(Bookmark b)
{
    requireActive("gotoBookmark");
    checkBrowseMode();
    // A bookmark of zero, or of a row no longer in the view, leaves the cursor where it is.
    const int pos = b ? viewIndexOf(table_->rowOfId(b)) : -1;
    if (pos < 0)
        return false;
    const quint64 before = currentId();
    cur_ = pos;
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
    return true;
}

bool ClientDataSet::isPendingRow(int row) const
{
    return pendingRow_ != kNoRow && row == pendingPos_;
}

bool ClientDataSet::setCurrentRow(int row)
{
    if (!isActive() || row < 0 || row >= viewCount())
        return false;
    // Choosing the row that is already current must not post or cancel the edit open on it.
    if (row == cur_)
        return true;
    const Row target = rowAt(row);
    const quint64 before = currentId();
    // The id is kept because the post below can shift positions, and row may then point at a
    // different record.
    const quint64 targetId = table_->idOf(target);
    checkBrowseMode();
    // posting or cancelling may have moved or dropped the row
    const int pos = table_ ? viewIndexOf(table_->rowOfId(targetId)) : -1;
    if (pos < 0) {
        // The cursor did not go to the requested row, but the post or cancel may have changed
        // where it stands, so listeners are still told.
        notifyCurrent();
        return false;
    }
    cur_ = pos;
    eof_ = bof_ = false;
    notifyCurrent();
    fireScroll(before);
    return true;
}
