/*
 * Holds row ids in blocks, with starts_ giving the position of each block's first row. Every edit
 * changes blocks_ first and then calls restart() from the first block touched, because reads find
 * their block through starts_. No block stays empty.
 */
#include "RowView.h"

void RowView::clear()
{
    blocks_.clear();
    starts_.clear();
    size_ = 0;
    cache_ = 0;
}

void RowView::restart(size_t fromBlock)
{
    starts_.resize(blocks_.size());
    // Entries before fromBlock must still be right. After the last block is erased fromBlock
    // equals the block count, so only size_ changes.
    size_t s = fromBlock == 0 ? 0 : starts_[fromBlock - 1] + blocks_[fromBlock - 1].size();
    for (size_t b = fromBlock; b < blocks_.size(); ++b) {
        starts_[b] = s;
        s += blocks_[b].size();
    }
    size_ = s;
}

void RowView::assign(const std::vector<RowId>& rows)
{
    clear();
    append(rows);
}

void RowView::append(const std::vector<RowId>& rows)
{
    size_t i = 0;
    size_t first = blocks_.empty() ? 0 : blocks_.size() - 1;
    if (!blocks_.empty()) {
        std::vector<RowId>& last = blocks_.back();
        while (i < rows.size() && last.size() < kBlock)
            last.push_back(rows[i++]);
    }
    while (i < rows.size()) {
        const size_t n = std::min(kBlock, rows.size() - i);
        blocks_.emplace_back(rows.begin() + qsizetype(i), rows.begin() + qsizetype(i + n));
        i += n;
    }
    restart(first);
}

void RowView::insert(size_t i, RowId r)
{
    if (blocks_.empty()) {
        blocks_.push_back({r});
        restart(0);
        return;
    }
    size_t b;
    if (i >= size_) {
        b = blocks_.size() - 1;
    } else {
        b = blockOf(i);
    }
    std::vector<RowId>& blk = blocks_[b];
    blk.insert(blk.begin() + qsizetype(i - starts_[b]), r);
    // At 2048 rows the block splits into two of 1024. Inserting the tail may move the blocks, so
    // blk is not used afterwards.
    if (blk.size() >= 2 * kBlock) {
        std::vector<RowId> tail(blk.begin() + qsizetype(kBlock), blk.end());
        blk.resize(kBlock);
        blocks_.insert(blocks_.begin() + qsizetype(b) + 1, std::move(tail));
    }
    restart(b);
}

void RowView::erase(size_t i)
{
    const size_t b = blockOf(i);
    std::vector<RowId>& blk = blocks_[b];
    blk.erase(blk.begin() + qsizetype(i - starts_[b]));
    // An empty block must go, since lowerBound() reads back() of the blocks it probes.
    if (blk.empty()) {
        blocks_.erase(blocks_.begin() + qsizetype(b));
        cache_ = 0;
        restart(b);
    } else {
        restart(b);
    }
}
