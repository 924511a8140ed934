// Change sets as the tables send them: a field list and insert, update and delete entries whose
// rows are read by field name, so the tables' differing field orders do not matter.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "db/Database.h"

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

enum class ChangeOp { Insert, Update, Delete };

struct Change {
    ChangeOp op;
    EntryRow old_row;  // update and delete
    EntryRow new_row;  // insert and update
};

// Throws invalid params for anything malformed.
std::vector<Change> read_change_set(const nlohmann::json& change_set);

// The companies a change set touches, each once.
std::vector<std::string> companies_of(const std::vector<Change>& changes);

}  // namespace appserver
