// Rows of the suite's tables that a test's fixture puts into its database.
#pragma once
#include <string>
#include <vector>
#include "db/Database.h"

namespace flx_test {

struct SeedCompany {
    std::string code, name;
};

struct SeedClient {
    std::string code, inscription, corporate_name, trade_name, person_type;
};

struct SeedEntry {
    std::string company, client;
    db::Date date;
    double value;
};

void insert_companies(db::Connection& conn, const std::vector<SeedCompany>& companies);
void insert_clients(db::Connection& conn, const std::vector<SeedClient>& clients);
void insert_entries(db::Connection& conn, const std::vector<SeedEntry>& entries);

// C001 "Maria Souza" (person), C002 "Lojas Gama Ltda" (company), C003 "José Lima" (person), all
// with valid inscriptions. By inscription, which lists go by, C003 comes first, then C002, C001.
const std::vector<SeedClient>& sample_clients();

}  // namespace flx_test
