// The suite's tables. Both backends get the same columns and rules; SQLite also gets a check
// that a date is a real YYYY-MM-DD text, since it has no date type of its own ('+0 days' makes
// SQLite carry 30 February over into March, so only a real date compares equal).
#include "db/Schema.h"
#include "db/HistorySchema.h"
#include <algorithm>

namespace db {
namespace {

const std::vector<std::string> suite_tables = {"EMPRESA", "CLIENTE", "PREVENTRADA", "OPERADOR", "OPEREMPRESA",
                                                "HISTPREVENTRADA"};

// The clients in inscription order, then code, in byte order (db/TextOrder.h), with the columns
// the month's list shows: a month of a large share of the clients reads the whole table from
// here in that order, with no sort and, once vacuumed, no visit to the table
// (appserver/MonthClients.cpp):
//   SQLite: SCAN C USING COVERING INDEX IX_CLIENTE_INSCRICAO_CODIGO
//   PostgreSQL: Index Only Scan using ix_cliente_inscricao_codigo (at a thousand clients its
//   planner would rather sort, which the read prices out for itself)
// A database made by an earlier version gets it from flx-db init, as every index here.
std::string client_order_index(Backend backend) {
    if (backend == Backend::SQLite)
        return "CREATE INDEX IF NOT EXISTS IX_CLIENTE_INSCRICAO_CODIGO\n"
               "  ON CLIENTE (NRINSJURCLIE, CDCLIENTE, NMRAZSOCCLIE, IDTPIJURCLIE)";
    return "CREATE INDEX IF NOT EXISTS IX_CLIENTE_INSCRICAO_CODIGO\n"
           "  ON CLIENTE (NRINSJURCLIE COLLATE \"C\", CDCLIENTE COLLATE \"C\") INCLUDE (NMRAZSOCCLIE, IDTPIJURCLIE)";
}

std::vector<std::string> statements(Backend backend) {
    const bool sqlite = backend == Backend::SQLite;
    const std::string date_check =
        sqlite ? ",\n  CHECK (typeof(DTPREVENTR) = 'text' AND date(DTPREVENTR, '+0 days') IS DTPREVENTR)" : "";
    return {
        "CREATE TABLE IF NOT EXISTS EMPRESA (\n"
        "  CDEMPRESA CHAR(2) NOT NULL PRIMARY KEY,\n"
        "  NMEMPRESA VARCHAR(40) NOT NULL)",
        "CREATE TABLE IF NOT EXISTS CLIENTE (\n"
        "  CDCLIENTE VARCHAR(21) NOT NULL PRIMARY KEY,\n"
        "  NRINSJURCLIE VARCHAR(20) NOT NULL,\n"
        "  NMRAZSOCCLIE VARCHAR(50) NOT NULL,\n"
        "  NMFANTCLIE VARCHAR(50) NOT NULL,\n"
        "  IDTPIJURCLIE CHAR(1) NOT NULL)",
        "CREATE INDEX IF NOT EXISTS IX_CLIENTE_NRINSJURCLIE ON CLIENTE (NRINSJURCLIE)",
        client_order_index(backend),
        "CREATE TABLE IF NOT EXISTS PREVENTRADA (\n"
        "  CDEMPRESA CHAR(2) NOT NULL REFERENCES EMPRESA (CDEMPRESA),\n"
        "  CDCLIENTE VARCHAR(21) NOT NULL REFERENCES CLIENTE (CDCLIENTE),\n"
        "  DTPREVENTR DATE NOT NULL,\n"
        "  VRPREVENTR NUMERIC(15,2) NOT NULL CHECK (VRPREVENTR > 0),\n"
        "  PRIMARY KEY (CDEMPRESA, CDCLIENTE, DTPREVENTR)" + date_check + ")",
        // The month loads and the report read a company's entries by date. This index holds every
        // column they need, so both databases answer them from the index alone, in date order,
        // in time linear in the rows read (plans on a seeded, analysed database):
        //   dates of a month    SQLite: SEARCH USING COVERING INDEX (CDEMPRESA=? AND DTPREVENTR>? AND DTPREVENTR<?)
        //                       PostgreSQL: Unique <- Index Only Scan, Index Cond on company and dates
        //   clients of a month  the same range read for its client codes alone; then, for a
        //                       large share of the clients, CLIENTE read whole from its own
        //                       index in inscription order (above); for a few, the codes of the
        //                       range probing CLIENTE's primary key (SQLite) or hashed against
        //                       CLIENTE (PostgreSQL), then sorted by inscription in memory (the
        //                       connections' page cache and work_mem are sized for it:
        //                       db/SqliteConnection.cpp, db/PgConnection.cpp); byte order on both
        //   clients of a date   SEARCH USING COVERING INDEX (CDEMPRESA=? AND DTPREVENTR=?) / Index Only Scan
        // One client's entries, the counts and every change go by the primary key.
        "CREATE INDEX IF NOT EXISTS IX_PREVENTRADA_EMPRESA_DATA_CLIENTE\n"
        "  ON PREVENTRADA (CDEMPRESA, DTPREVENTR, CDCLIENTE, VRPREVENTR)",
        // The narrower index of earlier versions, which the one above makes redundant.
        "DROP INDEX IF EXISTS IX_PREVENTRADA_EMPRESA_DATA",
        "CREATE TABLE IF NOT EXISTS OPERADOR (\n"
        "  CDOPERADOR VARCHAR(20) NOT NULL PRIMARY KEY,\n"
        "  NMOPERADOR VARCHAR(50) NOT NULL,\n"
        "  DSSENHAHASH VARCHAR(255) NOT NULL)",
        // Operators log in by code whatever its letter case, so two codes must differ in more.
        "CREATE UNIQUE INDEX IF NOT EXISTS UX_OPERADOR_CODIGO ON OPERADOR (LOWER(CDOPERADOR))",
        "CREATE TABLE IF NOT EXISTS OPEREMPRESA (\n"
        "  CDOPERADOR VARCHAR(20) NOT NULL REFERENCES OPERADOR (CDOPERADOR),\n"
        "  CDEMPRESA CHAR(2) NOT NULL REFERENCES EMPRESA (CDEMPRESA),\n"
        "  PRIMARY KEY (CDOPERADOR, CDEMPRESA))",
        // The change sets the servers applied, by the key their sender gave each, for a day: a
        // set sent again after its reply was lost is answered from here, not applied twice.
        "CREATE TABLE IF NOT EXISTS ENVIOALTERACAO (\n"
        "  CDOPERADOR VARCHAR(20) NOT NULL,\n"
        "  CDCHAVEENVIO VARCHAR(64) NOT NULL,\n"
        "  QTAPLICADA BIGINT NOT NULL,\n"
        "  NRSEGENVIO BIGINT NOT NULL,\n"
        "  PRIMARY KEY (CDOPERADOR, CDCHAVEENVIO))",
        "CREATE INDEX IF NOT EXISTS IX_ENVIOALTERACAO_NRSEGENVIO ON ENVIOALTERACAO (NRSEGENVIO)",
    };
}

// A role is shared by every database of the server, so another database's set-up may create it
// at the same moment: a duplicate is then as good as our own.
void create_role(Connection& c, const std::string& role) {
    if (!c.query("SELECT 1 FROM pg_roles WHERE rolname = :ROLE", {{"ROLE", role}}).rows.empty()) return;
    try {
        c.execute("CREATE ROLE " + role + " NOLOGIN");
    } catch (const Error&) {
        if (c.query("SELECT 1 FROM pg_roles WHERE rolname = :ROLE", {{"ROLE", role}}).rows.empty()) throw;
    }
}

}  // namespace

void create_schema(Connection& c) {
    Transaction t(c);
    for (const std::string& sql : statements(c.backend())) c.execute(sql);
    for (const std::string& sql : history_statements(c.backend())) c.execute(sql);
    t.commit();
}

void create_roles(Connection& c) {
    if (c.backend() != Backend::PostgreSQL)
        throw Error(Error::Kind::Other, "database roles exist only on PostgreSQL");
    create_role(c, "flx_workstation");
    create_role(c, "flx_server");
    Transaction t(c);
    // The workstation logs in through the server: it never reads the operators' password hashes,
    // and a database set up before loses that grant here.
    for (const std::string& table : suite_tables)
        c.execute("GRANT SELECT ON " + table + " TO " + (table == "OPERADOR" ? "" : "flx_workstation, ") + "flx_server");
    c.execute("REVOKE ALL ON OPERADOR FROM flx_workstation");
    c.execute("GRANT INSERT, UPDATE, DELETE ON PREVENTRADA TO flx_server");
    c.execute("GRANT INSERT ON HISTPREVENTRADA TO flx_server");
    c.execute("GRANT SELECT, INSERT, UPDATE, DELETE ON ENVIOALTERACAO TO flx_server");
    t.commit();
}

std::vector<std::string> missing_tables(Connection& c) {
    const char* catalogue = c.backend() == Backend::SQLite
        ? "SELECT UPPER(name) AS NAME FROM sqlite_master WHERE type = 'table'"
        : "SELECT UPPER(table_name) AS NAME FROM information_schema.tables WHERE table_schema = current_schema()";
    std::vector<std::string> present;
    for (const auto& row : c.query(catalogue).rows)
        if (const auto* name = std::get_if<std::string>(&row.at(0))) present.push_back(*name);
    std::vector<std::string> missing;
    for (const std::string& table : suite_tables)
        if (std::find(present.begin(), present.end(), table) == present.end()) missing.push_back(table);
    return missing;
}

}  // namespace db
