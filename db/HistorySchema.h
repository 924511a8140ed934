// The history table of the forecast: every change the application server applies to PREVENTRADA,
// one row per entry, written in the change's own transaction and never changed afterwards.
#pragma once
#include <string>
#include <vector>
#include "db/Database.h"

namespace db {

// Creates the table, its indexes and the triggers that refuse any change or removal of a row
// (again without harm).
std::vector<std::string> history_statements(Backend backend);

}  // namespace db
