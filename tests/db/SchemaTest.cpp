// The schema: created again without harm, with its keys and indexes; roles on PostgreSQL.
#include <gtest/gtest.h>
#include "db/Schema.h"
#include "tests/support/TestDb.h"

namespace {

// GetParam() tells a test which backend it is running on, so SQL and expectations that differ
// between SQLite and PostgreSQL branch on it.
class Schema : public flx_test::BackendTest {};

TEST_P(Schema, SecondCreationKeepsTablesAndData) {
    conn().execute("INSERT INTO EMPRESA VALUES ('01', 'Empresa')");
    // The insert above already needed the table, so this call meets an existing schema; the next
    // repeats it over a second connection to the same database.
    db::create_schema(conn());
    db::create_schema(*database().connect());
    EXPECT_EQ(conn().query("SELECT NMEMPRESA FROM EMPRESA").rows.at(0).at(0), db::Value(std::string("Empresa")));
}

TEST_P(Schema, HasBothIndexes) {
    // PostgreSQL folds unquoted names to lower case, hence the lower-case pattern and upper(),
    // which let both backends be compared with one list.
    const std::string sql = GetParam() == db::Backend::SQLite
                                ? "SELECT name AS N FROM sqlite_master WHERE type = 'index' AND name LIKE 'IX_%'"
                                : "SELECT upper(indexname) AS N FROM pg_indexes WHERE indexname LIKE 'ix_%'";
    std::set<std::string> names;
    for (const auto& row : conn().query(sql).rows) names.insert(std::get<std::string>(row[0]));
    // The sets must be equal, so a new index with this prefix has to be added here too.
    EXPECT_EQ(names, (std::set<std::string>{"IX_CLIENTE_NRINSJURCLIE", "IX_CLIENTE_INSCRICAO_CODIGO", "IX_PREVENTRADA_EMPRESA_DATA_CLIENTE",
                                           "IX_HISTPREVENTRADA_EMPRESA_DATA", "IX_HISTPREVENTRADA_EMPRESA_CLIENTE",
                                           "IX_ENVIOALTERACAO_NRSEGENVIO"}));
}

TEST_P(Schema, OperatorGrantsNeedKnownOperatorAndCompany) {
    conn().execute("INSERT INTO EMPRESA VALUES ('01', 'Empresa')");
    // Company 01 exists, so only the unknown operator can cause the refusal; below, op exists and
    // only company 02 is missing.
    EXPECT_THROW(conn().execute("INSERT INTO OPEREMPRESA VALUES ('ghost', '01')"), db::Error);
    conn().execute("INSERT INTO OPERADOR VALUES ('op', 'Operador', 'hash')");
    EXPECT_THROW(conn().execute("INSERT INTO OPEREMPRESA VALUES ('op', '02')"), db::Error);
    EXPECT_EQ(conn().execute("INSERT INTO OPEREMPRESA VALUES ('op', '01')"), 1);
}

TEST_P(Schema, RolesSeparateReadersFromTheWriter) {
    if (GetParam() == db::Backend::SQLite) {
        // SQLite has no roles, and asking for them must raise an error instead of passing
        // silently.
        EXPECT_THROW(db::create_roles(conn()), db::Error);
        return;
    }
    db::create_roles(conn());
    // PostgreSQL roles belong to the whole cluster and outlive a single database, so creation must
    // accept roles that already exist.
    db::create_roles(conn());
    // Asks the server about a named role's privilege, without connecting as that role.
    auto may = [&](const std::string& role, const std::string& table, const std::string& what) {
        const auto r = conn().query("SELECT has_table_privilege(:R, :T, :W) AS OK",
                                    {{"R", role}, {"T", table}, {"W", what}});
        // The boolean is expected as the number 1.0; anything else counts as not granted.
        return r.rows.at(0).at(0) == db::Value(1.0);
    };
    EXPECT_FALSE(may("flx_workstation", "operador", "SELECT"));  // the login goes through the server
    for (const char* table : {"empresa", "cliente", "preventrada", "operador", "operempresa"}) {
        SCOPED_TRACE(table);
        // Expects false for operador and true for the other four tables.
        EXPECT_EQ(std::string(table) != "operador", may("flx_workstation", table, "SELECT"));
        EXPECT_TRUE(may("flx_server", table, "SELECT"));
        EXPECT_FALSE(may("flx_workstation", table, "INSERT"));
        EXPECT_FALSE(may("flx_workstation", table, "UPDATE"));
    }
    for (const char* what : {"INSERT", "UPDATE", "DELETE"}) EXPECT_TRUE(may("flx_server", "preventrada", what));
    EXPECT_FALSE(may("flx_server", "empresa", "INSERT"));
    // The keys of applied changes are the servers' alone.
    for (const char* what : {"SELECT", "INSERT", "UPDATE", "DELETE"}) {
        EXPECT_TRUE(may("flx_server", "envioalteracao", what));
        EXPECT_FALSE(may("flx_workstation", "envioalteracao", what));
    }
}

FLX_INSTANTIATE_BACKENDS(Schema);

}  // namespace
