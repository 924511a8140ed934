// The change log of an in-memory table: which rows were inserted, updated or deleted since the
// data was loaded or last merged, reduced to what the server must do.
#pragma once
#include <cstdint>
#include <vector>

#include "vcl/data/Packet.h"

namespace vcl {

using RowId = std::uint64_t;

class ChangeLog {
public:
    struct Entry {
        ChangeOp op;
        RowId row;
        Row original;          // update and delete: the values as last loaded or merged
        std::size_t ordinal;   // delete: the row's place in the base data
    };

    // An insert later updated stays one insert; an insert later deleted leaves nothing; an update
    // keeps the first original values; a delete of an updated row keeps those originals.
    void LogInsert(RowId row);
    void LogUpdate(RowId row, const Row& original);
    void LogDelete(RowId row, Row original, std::size_t ordinal);

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    Entry* Find(RowId row);
    std::vector<Entry> entries_;
};

}  // namespace vcl
