// Operator access to companies, read from a real temporary database (SQLite and PostgreSQL)
// through the shared connection, and the session values the screens read.
#include <gtest/gtest.h>

#include "db/Operators.h"
#include "services/DBGeral.h"
#include "services/Session.h"
#include "services/access/OperatorAccess.h"
#include "tests/support/TestDb.h"

namespace {

// Each test starts with three companies and two operators whose grants do not overlap: ANA has 01
// and 03, BETO has 02. The code under test reads them through the shared connection, not through
// the one that inserts them.
class OperatorAccess : public flx_test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        db::Connection& c = conn();
        for (const char* company : {"01", "02", "03"})
            c.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES (:C, :N)",
                      {{"C", std::string(company)}, {"N", std::string("Empresa ") + company}});
        db::add_operator(c, "ANA", "Ana", "senha-de-teste");
        db::add_operator(c, "BETO", "Beto", "senha-de-teste");
        db::grant(c, "ANA", "01");
        db::grant(c, "ANA", "03");
        db::grant(c, "BETO", "02");
        services::dtmDBGeral().Connect(database().connect());
    }
    void TearDown() override {
        // The shared connection is closed before the base class takes its database down.
        services::dtmDBGeral().Disconnect();
        BackendTest::TearDown();
    }
};

TEST_P(OperatorAccess, OnlyGrantedCompaniesOfThatOperator) {
    // Besides plain refusals, the table has an unknown operator, a company that does not exist and
    // an empty code, which all give false without an error. "ana" is refused too: operator codes
    // are case-sensitive.
    struct Case { const char* oper; const char* company; bool allowed; } cases[] = {
        {"ANA", "01", true},  {"ANA", "03", true},  {"ANA", "02", false},
        {"BETO", "02", true}, {"BETO", "01", false}, {"NINGUEM", "01", false},
        {"ANA", "99", false}, {"ana", "01", false},  {"ANA", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oper) + "/" + c.company);
        EXPECT_EQ(services::AcessoOperEmpresa(c.oper, c.company), c.allowed);
    }
}

TEST_P(OperatorAccess, CodesAreValuesNotSql) {
    // Pasted into the SQL text, these codes would make the condition true for every row. As bound
    // values they match no code.
    EXPECT_FALSE(services::AcessoOperEmpresa("BETO", "01' OR '1'='1"));
    EXPECT_FALSE(services::AcessoOperEmpresa("x' OR 1=1 --", "01"));
}

TEST_P(OperatorAccess, WithoutTheSharedConnectionItRaises) {
    // TearDown disconnects once more after this, so Disconnect has to accept a second call.
    services::dtmDBGeral().Disconnect();
    EXPECT_ANY_THROW(services::AcessoOperEmpresa("ANA", "01"));
}

FLX_INSTANTIATE_BACKENDS(OperatorAccess);

// A plain TEST, because the session values need no database and so need not run once per backend.
TEST(SessionValues, ReadAtEachCall) {
    services::Session().OperatorCode = "ANA";
    services::Session().WebURL = "srv-a";
    services::Session().WebPort = 211;
    EXPECT_EQ(services::Operador(), "ANA");
    EXPECT_EQ(services::WebURL(), "srv-a");
    EXPECT_EQ(services::WebPort(), 211);
    // The second set of values would not show up if the functions kept what they had read at the
    // first call.
    services::Session().WebURL = "srv-b";
    services::Session().WebPort = 8080;
    EXPECT_EQ(services::WebURL(), "srv-b");
    EXPECT_EQ(services::WebPort(), 8080);
    services::Session().Logout();
    EXPECT_EQ(services::Operador(), "");
}

}  // namespace
