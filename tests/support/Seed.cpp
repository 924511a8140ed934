// Inserting a fixture's rows.
#include "tests/support/Seed.h"

namespace flx_test {

// Puts fixture rows into the suite's tables, one INSERT per row with the values passed as named
// parameters, so quotes or accents in a name need no escaping. Rows go in as given and in the
// order of the vector; an empty vector inserts nothing. Entries name their company and client by
// code.
void insert_companies(db::Connection& conn, const std::vector<SeedCompany>& companies) {
    for (const auto& c : companies)
        conn.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES (:C, :N)",
                     {{"C", c.code}, {"N", c.name}});
}

void insert_clients(db::Connection& conn, const std::vector<SeedClient>& clients) {
    for (const auto& c : clients)
        conn.execute("INSERT INTO CLIENTE (CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, "
                     "IDTPIJURCLIE) VALUES (:C, :I, :R, :F, :T)",
                     {{"C", c.code}, {"I", c.inscription}, {"R", c.corporate_name},
                      {"F", c.trade_name}, {"T", c.person_type}});
}

void insert_entries(db::Connection& conn, const std::vector<SeedEntry>& entries) {
    for (const auto& e : entries)
        conn.execute("INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR) "
                     "VALUES (:E, :C, :D, :V)",
                     {{"E", e.company}, {"C", e.client}, {"D", e.date}, {"V", e.value}});
}

// Built on the first call and then shared by reference, so callers copy it before changing
// anything. Tests rely on these codes, names and inscriptions.
const std::vector<SeedClient>& sample_clients() {
    static const std::vector<SeedClient> clients = {
        {"C001", "11144477735", "Maria Souza", "Maria", "F"},
        {"C002", "04252011000110", "Lojas Gama Ltda", "Gama", "J"},
        {"C003", "00000000191", "José Lima", "Lima", "F"},
    };
    return clients;
}

}  // namespace flx_test
