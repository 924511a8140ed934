// Creates the suite's tables and indexes on either backend, and the two PostgreSQL roles that
// separate reading (workstations) from writing forecasts (the application server).
#pragma once
#include <string>
#include <vector>
#include "db/Database.h"

namespace db {

// Companies, clients, forecast entries, operators and their companies. Safe to run again:
// what exists is left as it is.
void create_schema(Connection& c);

// The suite's tables that the database lacks, in the order they are created; empty when the
// schema is there. Lets a program say "no schema" instead of failing on its first query.
std::vector<std::string> missing_tables(Connection& c);

// PostgreSQL only: roles flx_workstation (reads every table) and flx_server (reads every table,
// writes PREVENTRADA), without passwords; logging in as them is set up by the administrator.
// Safe to run again. Throws db::Error on SQLite, which has no roles.
void create_roles(Connection& c);

}  // namespace db
