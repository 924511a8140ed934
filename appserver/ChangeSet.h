// Change sets as the tables send them, read by the shared codec (wire/ChangeSet.h): their rows
// are then taken by field name, so the tables' differing field orders do not matter.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "db/Database.h"
#include "wire/ChangeSet.h"

namespace appserver {

// The most changes one change set may carry.
constexpr std::size_t max_changes = 10000;

// A forecast row as far as a change set names it; fields the table does not have stay empty,
// and so do null values.
struct EntryRow {
    std::optional<std::string> company;
    std::optional<std::string> client;
    std::optional<db::Date> date;
    std::optional<double> value;  // rounded to cents
};

using ChangeOp = wire::ChangeOp;

struct Change {
    ChangeOp op;
    EntryRow old_row;  // update and delete
    EntryRow new_row;  // insert and update
};

struct EntryChanges {
    std::vector<Change> changes;
    std::string origin;  // where inserted rows came from (wire::origin); empty when typed
};

// Throws invalid params for anything malformed, a rule refusal for a date out of range.
EntryChanges read_change_set(const nlohmann::json& change_set);

// The companies a change set touches, each once.
std::vector<std::string> companies_of(const std::vector<Change>& changes);

}  // namespace appserver
