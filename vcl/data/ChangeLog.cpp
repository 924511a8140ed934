// The change log of an in-memory table, reduced as changes are logged.
#include "vcl/data/ChangeLog.h"

#include <algorithm>

namespace vcl {

ChangeLog::Entry* ChangeLog::Find(RowId row) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [row](const Entry& e) { return e.row == row; });
    return it == entries_.end() ? nullptr : &*it;
}

void ChangeLog::LogInsert(RowId row) { entries_.push_back({ChangeOp::Insert, row, {}, 0}); }

void ChangeLog::LogUpdate(RowId row, const Row& original) {
    if (Find(row)) return;  // an insert stays an insert; an update keeps its first originals
    entries_.push_back({ChangeOp::Update, row, original, 0});
}

void ChangeLog::LogDelete(RowId row, Row original, std::size_t ordinal) {
    Entry* entry = Find(row);
    if (!entry) {
        entries_.push_back({ChangeOp::Delete, row, std::move(original), ordinal});
    } else if (entry->op == ChangeOp::Insert) {
        entries_.erase(entries_.begin() + (entry - entries_.data()));
    } else {
        entry->op = ChangeOp::Delete;
        entry->ordinal = ordinal;
    }
}

}  // namespace vcl
