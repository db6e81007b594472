#pragma once
// The rows of a view in their order, as a list of blocks: reading a position, inserting and removing
// cost a block's worth of work, never the whole list. Internal to src/dataset.
#include "RowStore.h"

#include <algorithm>
#include <vector>

class RowView {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    RowId at(size_t i) const
    {
        const size_t b = blockOf(i);
        return blocks_[b][i - starts_[b]];
    }
    void clear();
    void assign(const std::vector<RowId>& rows);
    void insert(size_t i, RowId r);
    void erase(size_t i);
    // Inserts rows at the end.
    void append(const std::vector<RowId>& rows);

    // The first position whose row is not before, as told by before(row).
    template <class Before>
    size_t lowerBound(Before before) const
    {
        // the block holding the first row not before, then the row within it
        size_t lo = 0, hi = blocks_.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (before(blocks_[mid].back()))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == blocks_.size())
            return size_;
        const std::vector<RowId>& blk = blocks_[lo];
        const auto it = std::partition_point(blk.begin(), blk.end(), before);
        return starts_[lo] + size_t(it - blk.begin());
    }

    template <class F>
    void forEach(F f) const
    {
        for (const auto& blk : blocks_)
            for (RowId r : blk)
                f(r);
    }
    // Stops when f returns true; gives the position, or -1.
    template <class F>
    long long findIf(F f) const
    {
        for (size_t b = 0; b < blocks_.size(); ++b)
            for (size_t i = 0; i < blocks_[b].size(); ++i)
                if (f(blocks_[b][i]))
                    return (long long)(starts_[b] + i);
        return -1;
    }

private:
    static constexpr size_t kBlock = 1024;
    size_t blockOf(size_t i) const
    {
        if (cache_ < blocks_.size() && i >= starts_[cache_] && i < starts_[cache_] + blocks_[cache_].size())
            return cache_;
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
        cache_ = size_t(it - starts_.begin()) - 1;
        return cache_;
    }
    void restart(size_t fromBlock);

    std::vector<std::vector<RowId>> blocks_;
    std::vector<size_t> starts_;
    size_t size_ = 0;
    mutable size_t cache_ = 0;
};
