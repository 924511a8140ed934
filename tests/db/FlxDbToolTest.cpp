// flx-db as an administrator runs it: init again without harm, the demo operator's password
// (from the environment or generated and shown once), operators added with the password on stdin.
#include <gtest/gtest.h>
#include "db/Operators.h"
#include "tests/support/Process.h"
#include "tests/support/TestDb.h"

namespace {

using flx_test::ProcessResult;
using Env = std::map<std::string, std::optional<std::string>>;

const Env no_demo_password = {{"FLX_DEMO_PASSWORD", std::nullopt}};

ProcessResult flx_db(std::vector<std::string> args, const std::string& input = "", const Env& env = no_demo_password) {
    args.insert(args.begin(), FLX_DB_TOOL);
    return flx_test::run_process(args, input, env);
}

// The generated password, from the one line that shows it.
std::string shown_password(const ProcessResult& r) {
    const std::string prefix = "demo password: ";
    if (r.out.rfind(prefix, 0) != 0 || r.out.back() != '\n') return "";
    const std::string password = r.out.substr(prefix.size(), r.out.size() - prefix.size() - 1);
    return password.find_first_of(" \n") == std::string::npos ? password : "";
}

class FlxDb : public flx_test::BackendTest {
protected:
    double count(const std::string& table) {
        return std::get<double>(conn().query("SELECT COUNT(*) AS N FROM " + table).rows.at(0).at(0));
    }
};

TEST_P(FlxDb, InitTwiceKeepsDataAndDemoPasswordIsShownOnceAndWorks) {
    const ProcessResult first = flx_db({"init", "--db", database().url(), "--demo"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const std::string password = shown_password(first);
    ASSERT_GE(password.size(), 12u) << first.out;
    EXPECT_TRUE(db::authenticate(conn(), "demo", password));
    for (const char* company : {"01", "02", "03"}) EXPECT_TRUE(db::operator_may_use(conn(), "demo", company));
    const double entries = count("PREVENTRADA"), clients = count("CLIENTE");
    EXPECT_GT(entries, 0);

    for (const std::vector<std::string>& again : {std::vector<std::string>{"init", "--db", database().url(), "--demo"},
                                                 std::vector<std::string>{"init", "--db", database().url()}}) {
        const ProcessResult r = flx_db(again);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(db::authenticate(conn(), "demo", password));
    EXPECT_EQ(count("PREVENTRADA"), entries);
    EXPECT_EQ(count("CLIENTE"), clients);
    EXPECT_EQ(count("OPERADOR"), 1);
}

TEST_P(FlxDb, DemoPasswordIsNeverBuiltIn) {
    flx_test::TestDb other(GetParam());
    const std::string a = shown_password(flx_db({"init", "--db", database().url(), "--demo"}));
    const std::string b = shown_password(flx_db({"init", "--db", other.url(), "--demo"}));
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);

    flx_test::TestDb third(GetParam());
    const ProcessResult r = flx_db({"init", "--db", third.url(), "--demo"}, "", {{"FLX_DEMO_PASSWORD", "escolhida-aqui"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(db::authenticate(third.conn(), "demo", "escolhida-aqui"));
}

TEST_P(FlxDb, OperatorAddReadsThePasswordFromStandardInputOnly) {
    conn().execute("INSERT INTO EMPRESA VALUES ('01', 'Empresa')");
    const ProcessResult added = flx_db({"operator", "add", "--db", database().url(), "ana", "Ana Lima"}, "p@ss w0rd\n");
    ASSERT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(added.out.find("p@ss"), std::string::npos);
    EXPECT_EQ(added.err.find("p@ss"), std::string::npos);
    const auto stored = conn().query("SELECT NMOPERADOR, DSSENHAHASH FROM OPERADOR WHERE CDOPERADOR = 'ana'");
    EXPECT_EQ(stored.rows.at(0).at(0), db::Value(std::string("Ana Lima")));
    EXPECT_EQ(std::get<std::string>(stored.rows[0][1]).find("p@ss"), std::string::npos);
    EXPECT_TRUE(db::authenticate(conn(), "ana", "p@ss w0rd"));

    const ProcessResult granted = flx_db({"operator", "grant", "--db", database().url(), "ana", "01"});
    EXPECT_EQ(granted.exit_code, 0) << granted.err;
    EXPECT_TRUE(db::operator_may_use(conn(), "ana", "01"));
}

TEST_P(FlxDb, FailuresExitNonZeroWithAMessage) {
    conn().execute("INSERT INTO EMPRESA VALUES ('01', 'Empresa')");
    db::add_operator(conn(), "ana", "Ana", "x");
    const std::string url = database().url();
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int exit_code;
        std::string message;
    } cases[] = {
        {{}, "", 2, "no command"},
        {{"init"}, "", 2, "--db"},
        {{"init", "--db"}, "", 2, "--db needs"},
        {{"frobnicate", "--db", url}, "", 2, "unknown command"},
        {{"init", "--db", url, "--verbose"}, "", 2, "unknown option"},
        {{"operator", "add", "--db", url, "bia"}, "x\n", 2, "wrong number"},
        {{"operator", "add", "--db", url, "bia", "Bia"}, "", 1, "no password"},
        {{"operator", "add", "--db", url, "bia", "Bia"}, "\n", 1, "must not be empty"},
        {{"operator", "add", "--db", url, "ana", "Ana"}, "y\n", 1, "already exists"},
        {{"operator", "grant", "--db", url, "ana", "99"}, "", 1, "unknown operator or company"},
        {{"operator", "grant", "--db", url, "zeca", "01"}, "", 1, "unknown operator or company"},
        {{"init", "--db", "sqlite:/nonexistent-dir/x.db"}, "", 1, "cannot reach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProcessResult r = flx_db(c.args, c.input);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(db::operator_exists(conn(), "bia"));
    EXPECT_TRUE(db::authenticate(conn(), "ana", "x"));
}

// The start script gives the demo operator a fresh password at every start.
TEST_P(FlxDb, PasswdReplacesThePasswordFromStandardInput) {
    ASSERT_EQ(flx_db({"operator", "add", "--db", database().url(), "ana", "Ana"}, "velha\n").exit_code, 0);
    const ProcessResult changed = flx_db({"operator", "passwd", "--db", database().url(), "ana"}, "nova\n");
    EXPECT_EQ(changed.exit_code, 0) << changed.err;
    EXPECT_EQ(changed.out, "");
    EXPECT_TRUE(db::authenticate(conn(), "ana", "nova"));
    EXPECT_FALSE(db::authenticate(conn(), "ana", "velha"));

    EXPECT_EQ(flx_db({"operator", "passwd", "--db", database().url(), "ana"}, "\n").exit_code, 1);
    const ProcessResult unknown = flx_db({"operator", "passwd", "--db", database().url(), "zeca"}, "x\n");
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.err.find("no operator zeca"), std::string::npos) << unknown.err;
    EXPECT_FALSE(db::operator_exists(conn(), "zeca"));
    EXPECT_TRUE(db::authenticate(conn(), "ana", "nova"));
}

FLX_INSTANTIATE_BACKENDS(FlxDb);

}  // namespace
