// Applies the change set of one of the entry screen's tables to PREVENTRADA.
#pragma once
#include <vector>
#include "appserver/ChangeSet.h"
#include "appserver/Methods.h"

namespace appserver {

// Which table sent the change set decides what its rows mean:
// - Entries (the dates of a client, the clients of a date): each row is one forecast entry,
//   inserted, updated or deleted by its key (company, client, date).
// - Dates (the dates of the month): deleting a date deletes every entry of that company on
//   that date; a new or changed date row holds no entry and stores nothing.
// - Clients (the clients of the month): a deletion cannot say which month it means and is
//   refused; a new or changed client row holds no entry and stores nothing.
enum class ChangeTable { Entries, Dates, Clients };

// Refuses, before any SQL, rows that lack what their table and operation need, and the
// deletions a table may not send.
void check_changes(const std::vector<Change>& changes, ChangeTable table);

// Runs inside the caller's transaction, for the operator of `ctx`, who needs the grant of every
// company a change names; returns the number of entries stored or removed. An update or
// deletion whose original entry is gone or different raises a conflict.
long long apply_changes(const CallContext& ctx, const std::vector<Change>& changes,
                        ChangeTable table);

// The one statement that writes an entry change, grant included, and its parameters (the
// operator as :OPERADOR); it changes one row, or none when the grant or the original is gone.
struct EntryWrite {
    const std::string* sql;
    db::Params params;
};
EntryWrite entry_write(const CallContext& ctx, const Change& c);

// For a write that changed nothing: raises the missing grant, or else the conflict.
[[noreturn]] void unchanged(const CallContext& ctx, const Change& c);

}  // namespace appserver
