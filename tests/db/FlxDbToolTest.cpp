// flx-db as an administrator runs it: init again without harm, the demo operator's password
// (from the environment or generated and shown once), operators added with the password on stdin.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "db/Operators.h"
#include "tests/support/Process.h"
#include "tests/support/TestDb.h"

namespace {

using flx_test::ProcessResult;
using Env = std::map<std::string, std::optional<std::string>>;

// Runs the flx-db program as a separate process and checks its exit code, both output streams and
// what it left in the database. Tests start it through flx_db(), which by default gives
// FLX_DEMO_PASSWORD no value, so that a variable set in the tester's shell cannot decide the
// outcome. Results are then confirmed through the db functions on the fixture's own connection,
// not only from the messages. The tests at the end need no prepared database: they cover the help
// text and SQLite paths that cannot be used.
const Env no_demo_password = {{"FLX_DEMO_PASSWORD", std::nullopt}};

// The arguments are taken by value because the program's path is put in front of them; the
// caller's list stays as it was and can be run again.
ProcessResult flx_db(std::vector<std::string> args, const std::string& input = "", const Env& env = no_demo_password) {
    args.insert(args.begin(), FLX_DB_TOOL);
    return flx_test::run_process(args, input, env);
}

// The generated password, from the one line that shows it.
std::string shown_password(const ProcessResult& r) {
    // Returns an empty string unless the output is exactly one line of the expected form. For
    // "demo password: abc" and a newline, 19 characters, the prefix takes 15 and the newline 1,
    // which leaves the 3 of "abc". A second line would leave a newline inside the password, and
    // the last check turns that into an empty string too.
    const std::string prefix = "demo password: ";
    // Empty output already fails the prefix test, so back() is not called on an empty string.
    if (r.out.rfind(prefix, 0) != 0 || r.out.back() != '\n') return "";
    const std::string password = r.out.substr(prefix.size(), r.out.size() - prefix.size() - 1);
    return password.find_first_of(" \n") == std::string::npos ? password : "";
}

class FlxDb : public flx_test::BackendTest {
protected:
    // The count is held as a double in db::Value; asking for an integer type would not fit. The
    // table name is joined into the text because SQL cannot bind a name as a parameter.
    double count(const std::string& table) {
        return std::get<double>(conn().query("SELECT COUNT(*) AS N FROM " + table).rows.at(0).at(0));
    }
};

TEST_P(FlxDb, InitTwiceKeepsDataAndDemoPasswordIsShownOnceAndWorks) {
    const ProcessResult first = flx_db({"init", "--db", database().url(), "--demo"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const std::string password = shown_password(first);
    // Stops here if no password was shown, since every later login check depends on it.
    ASSERT_GE(password.size(), 12u) << first.out;
    EXPECT_TRUE(db::authenticate(conn(), "demo", password));
    for (const char* company : {"01", "02", "03"}) EXPECT_TRUE(db::operator_may_use(conn(), "demo", company));
    // Taken before init runs again, to show afterwards that demo rows were neither doubled nor
    // lost.
    const double entries = count("PREVENTRADA"), clients = count("CLIENTE");
    EXPECT_GT(entries, 0);

    // Repeats init with and without --demo. Both must succeed in silence: a password printed now
    // would mean that the demo operator had been given a new one.
    for (const std::vector<std::string>& again : {std::vector<std::string>{"init", "--db", database().url(), "--demo"},
                                                 std::vector<std::string>{"init", "--db", database().url()}}) {
        const ProcessResult r = flx_db(again);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(db::authenticate(conn(), "demo", password));
    EXPECT_EQ(count("PREVENTRADA"), entries);
    EXPECT_EQ(count("CLIENTE"), clients);
    // The second --demo must find the operator already there and not add another.
    EXPECT_EQ(count("OPERADOR"), 1);
}

TEST_P(FlxDb, DemoPasswordIsNeverBuiltIn) {
    // Needs databases of its own, because a password is shown only when the demo operator is first
    // created.
    flx_test::TestDb other(GetParam());
    const std::string a = shown_password(flx_db({"init", "--db", database().url(), "--demo"}));
    const std::string b = shown_password(flx_db({"init", "--db", other.url(), "--demo"}));
    // Without this, an empty result beside a real password would count as two different passwords.
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);

    flx_test::TestDb third(GetParam());
    // A password chosen through the environment is used but not printed, since whoever set it
    // knows it.
    const ProcessResult r = flx_db({"init", "--db", third.url(), "--demo"}, "", {{"FLX_DEMO_PASSWORD", "escolhida-aqui"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(db::authenticate(third.conn(), "demo", "escolhida-aqui"));
}

TEST_P(FlxDb, OperatorAddReadsThePasswordFromStandardInputOnly) {
    conn().execute("INSERT INTO EMPRESA VALUES ('01', 'Empresa')");
    // The space inside belongs to the password and the newline at the end does not: the login
    // further down succeeds with "p@ss w0rd".
    const ProcessResult added = flx_db({"operator", "add", "--db", database().url(), "ana", "Ana Lima"}, "p@ss w0rd\n");
    ASSERT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(added.out, "added operator ana (Ana Lima); give him companies with: flx-db operator grant\n");
    EXPECT_EQ(added.out.find("p@ss"), std::string::npos);
    EXPECT_EQ(added.err.find("p@ss"), std::string::npos);
    const auto stored = conn().query("SELECT NMOPERADOR, DSSENHAHASH FROM OPERADOR WHERE CDOPERADOR = 'ana'");
    EXPECT_EQ(stored.rows.at(0).at(0), db::Value(std::string("Ana Lima")));
    // The stored column must not hold the password in readable form, not even as a part of a
    // longer text.
    EXPECT_EQ(std::get<std::string>(stored.rows[0][1]).find("p@ss"), std::string::npos);
    EXPECT_TRUE(db::authenticate(conn(), "ana", "p@ss w0rd"));

    const ProcessResult granted = flx_db({"operator", "grant", "--db", database().url(), "ana", "01"});
    EXPECT_EQ(granted.exit_code, 0) << granted.err;
    EXPECT_EQ(granted.out, "operator ana may now use company 01\n");
    EXPECT_TRUE(db::operator_may_use(conn(), "ana", "01"));
}

TEST_P(FlxDb, FailuresExitNonZeroWithAMessage) {
    conn().execute("INSERT INTO EMPRESA VALUES ('01', 'Empresa')");
    // Added through the library, so that the cases about an existing operator do not depend on the
    // command they test.
    db::add_operator(conn(), "ana", "Ana", "senha-da-ana");
    const std::string url = database().url();
    // Exit code 2 means the command line itself was wrong, 1 that a well-formed command could not
    // be carried out. The lengths sit one step outside the limits: 7 characters for a password
    // that needs 8, 21 for a code that may have 20, 51 for a name that may have 50. The message is
    // only a part of the error output.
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
        {{"operator", "add", "--db", url, "bia"}, "x\n", 2, "wrong number of arguments for operator add"},
        {{"operator", "frob", "--db", url}, "", 2, "unknown operator action frob"},
        {{"import", "people", "--db", url, "x.csv"}, "", 2, "unknown import people"},
        {{"operator", "add", "--db", url, "bia", "Bia"}, "", 1, "no password"},
        {{"operator", "add", "--db", url, "bia", "Bia"}, "\n", 1, "must not be empty"},
        {{"operator", "add", "--db", url, "bia", "Bia"}, "1234567\n", 1, "the password must have at least 8 characters"},
        {{"operator", "add", "--db", url, "", "Bia"}, "12345678\n", 1, "the operator code is empty"},
        {{"operator", "add", "--db", url, "abcdefghijklmnopqrstu", "Bia"}, "12345678\n", 1,
         "the operator code has 21 characters, more than the 20 that fit"},
        {{"operator", "add", "--db", url, "bia souza", "Bia"}, "12345678\n", 1, "must not contain spaces"},
        {{"operator", "add", "--db", url, "bia", ""}, "12345678\n", 1, "the operator name is empty"},
        {{"operator", "add", "--db", url, "bia", std::string(51, 'b')}, "12345678\n", 1,
         "the operator name has 51 characters, more than the 50 that fit"},
        {{"operator", "add", "--db", url, "ana", "Ana"}, "12345678\n", 1, "operator ana already exists"},
        {{"operator", "add", "--db", url, "ANA", "Ana"}, "12345678\n", 1, "operator ana already exists"},
        {{"operator", "grant", "--db", url, "ana", "99"}, "", 1, "no company 99"},
        {{"operator", "grant", "--db", url, "zeca", "01"}, "", 1, "no operator zeca"},
        {{"operator", "revoke", "--db", url, "ana", "01"}, "", 1, "operator ana does not have company 01"},
        {{"operator", "revoke", "--db", url, "zeca", "01"}, "", 1, "no operator zeca"},
        {{"operator", "remove", "--db", url, "zeca"}, "", 1, "no operator zeca"},
        {{"init", "--db", "sqlite:/nonexistent-dir/x.db"}, "", 1, "cannot reach"},
        {{"init", "--db", "mysql://x/y"}, "", 1, "database URL must start with sqlite: or postgresql://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProcessResult r = flx_db(c.args, c.input);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Several cases tried to add bia, each with one fault; none may leave a partly made operator.
    EXPECT_FALSE(db::operator_exists(conn(), "bia"));
    // This lookup takes the code exactly as spelled, while the command treats ANA as the existing
    // ana. A hit here would mean that a second operator had slipped in.
    EXPECT_FALSE(db::operator_exists(conn(), "ANA"));
    // The refused attempts to add ana again carried another password, which must not have replaced
    // hers.
    EXPECT_TRUE(db::authenticate(conn(), "ana", "senha-da-ana"));
    EXPECT_FALSE(db::operator_may_use(conn(), "ana", "01"));
}

// The start script gives the demo operator a fresh password at every start.
TEST_P(FlxDb, PasswdReplacesThePasswordFromStandardInput) {
    ASSERT_EQ(flx_db({"operator", "add", "--db", database().url(), "ana", "Ana"}, "senha-velha\n").exit_code, 0);
    // The code is typed as ANA, but the message names the operator as stored, ana.
    const ProcessResult changed = flx_db({"operator", "passwd", "--db", database().url(), "ANA"}, "senha-nova\n");
    EXPECT_EQ(changed.exit_code, 0) << changed.err;
    EXPECT_EQ(changed.out, "changed the password of operator ana\n");
    EXPECT_TRUE(db::authenticate(conn(), "ana", "senha-nova"));
    EXPECT_FALSE(db::authenticate(conn(), "ana", "senha-velha"));

    // An empty password and one of five characters are refused here as they are on adding; the
    // login at the end shows that the earlier password survived both.
    EXPECT_EQ(flx_db({"operator", "passwd", "--db", database().url(), "ana"}, "\n").exit_code, 1);
    EXPECT_EQ(flx_db({"operator", "passwd", "--db", database().url(), "ana"}, "curta\n").exit_code, 1);
    const ProcessResult unknown = flx_db({"operator", "passwd", "--db", database().url(), "zeca"}, "senha-nova\n");
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.err.find("no operator zeca"), std::string::npos) << unknown.err;
    // Changing the password of an unknown operator must not create one.
    EXPECT_FALSE(db::operator_exists(conn(), "zeca"));
    EXPECT_TRUE(db::authenticate(conn(), "ana", "senha-nova"));
}

// An administrator finds operators by code whatever its letter case, companies by "1" for "01",
// and sees what each command did.
TEST_P(FlxDb, OperatorsAreGrantedRevokedListedAndRemoved) {
    for (const char* company : {"01", "02"})
        conn().execute("INSERT INTO EMPRESA VALUES (:C, 'Empresa')", {{"C", std::string(company)}});
    const std::string url = database().url();
    // Exactly at the limit of 20 characters, so it must be accepted; 21 are refused in another
    // test.
    const std::string long_code(20, 'x');
    // Nine of its letters take two bytes in UTF-8, so 19 characters make 28 bytes. A limit counted
    // in bytes would refuse it.
    const std::string accented = "joão-ção-ção-ção-çã";  // 19 characters, more bytes than the column
    for (const std::string& code : {std::string("Ana"), long_code, accented}) {
        const ProcessResult r = flx_db({"operator", "add", "--db", url, code, "Nome"}, "12345678\n");
        EXPECT_EQ(r.exit_code, 0) << code << ": " << r.err;
    }

    // The steps run in order on one database, and each expects the state the earlier ones left.
    // Ana gets 01 and 02 and then loses 01, so the first listing shows her with 02 alone. Output
    // is compared whole, which also fixes the order of the listing and the tabs between its
    // fields.
    struct Step {
        std::vector<std::string> args;
        std::string out;
    } steps[] = {
        {{"operator", "grant", "--db", url, "ana", "1"}, "operator Ana may now use company 01\n"},
        {{"operator", "grant", "--db", url, "ANA", " 2"}, "operator Ana may now use company 02\n"},
        {{"operator", "grant", "--db", url, "ana", "02"}, "operator Ana already had company 02\n"},
        {{"operator", "revoke", "--db", url, "aNa", "1"}, "operator Ana may no longer use company 01\n"},
        {{"operator", "grant", "--db", url, long_code, "01"}, "operator " + long_code + " may now use company 01\n"},
        {{"operator", "list", "--db", url},
         "Ana\tNome\t02\n" + accented + "\tNome\t(no companies)\n" + long_code + "\tNome\t01\n"},
        {{"operator", "remove", "--db", url, "ANA"}, "removed operator Ana\n"},
        {{"operator", "list", "--db", url}, accented + "\tNome\t(no companies)\n" + long_code + "\tNome\t01\n"},
    };
    for (const Step& step : steps) {
        const ProcessResult r = flx_db(step.args);
        EXPECT_EQ(r.exit_code, 0) << step.out << r.err;
        EXPECT_EQ(r.out, step.out);
    }
    EXPECT_FALSE(db::operator_exists(conn(), "Ana"));
    // Removing Ana has to take her grants along. Of the three made, 01 was revoked and 02 went
    // with her, which leaves the one of the long code.
    EXPECT_EQ(count("OPEREMPRESA"), 1);
}

TEST_P(FlxDb, CommandsOtherThanInitWantTheSchema) {
    flx_test::TestDb other(GetParam());
    // Dropping a single table is enough: the check must name the one that is missing, not merely
    // notice an empty database.
    other.conn().execute("DROP TABLE OPEREMPRESA");
    const ProcessResult r = flx_db({"operator", "list", "--db", other.url()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("the database has no suite tables (OPEREMPRESA missing); create them with flx-db init"),
              std::string::npos) << r.err;
    // Running init on the incomplete schema adds what is missing, after which the refused command
    // works.
    EXPECT_EQ(flx_db({"init", "--db", other.url()}).exit_code, 0);
    EXPECT_EQ(flx_db({"operator", "list", "--db", other.url()}).exit_code, 0);
}

FLX_INSTANTIATE_BACKENDS(FlxDb);

// Each command is searched for as the start of an indented line and with a space after it, so a
// mention in the middle of a sentence does not count. Help that was asked for goes to standard
// output with exit code 0.
TEST(FlxDbHelp, UsageOnStandardOutputWithALinePerCommand) {
    for (const char* asked : {"--help", "-h", "help"}) {
        const ProcessResult r = flx_db({asked});
        EXPECT_EQ(r.exit_code, 0) << asked;
        EXPECT_EQ(r.err, "");
        for (const char* command : {"init", "roles", "operator add", "operator passwd", "operator grant",
                                    "operator revoke", "operator remove", "operator list", "import companies",
                                    "import clients"})
            EXPECT_NE(r.out.find("\n  " + std::string(command) + " "), std::string::npos) << asked << " " << command;
    }
    const ProcessResult unknown = flx_db({"--frobnicate"});
    EXPECT_EQ(unknown.exit_code, 2);
    // Finding the text at position 0 ties it to the start of the error output and leaves open what
    // may follow.
    EXPECT_EQ(unknown.err.rfind("flx-db: unknown option --frobnicate\n", 0), 0u) << unknown.err;
}

// Only init makes a database: a wrong path is reported and no file appears.
TEST(FlxDbFiles, AMissingFileIsNamedAndNotCreated) {
    const std::string path = testing::TempDir() + "flx-db-missing-" + std::to_string(getpid()) + ".db";
    // A file left by an earlier run with the same process id would make the missing-file check
    // fail.
    std::remove(path.c_str());
    const ProcessResult r = flx_db({"operator", "list", "--db", "sqlite:" + path});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "flx-db: cannot reach the database: there is no database file " + path + "\n");
    EXPECT_FALSE(std::filesystem::exists(path));

    // Now the file exists but has no bytes, which SQLite opens as a database without tables. The
    // error therefore has to change from a missing file to missing tables. The stream is closed
    // before the tool starts.
    const ProcessResult empty_file = [&] {
        std::ofstream(path).flush();
        return flx_db({"operator", "list", "--db", "sqlite:" + path});
    }();
    // Removed before the checks, so the file goes away whatever they find.
    std::remove(path.c_str());
    EXPECT_EQ(empty_file.exit_code, 1);
    EXPECT_NE(empty_file.err.find("no suite tables"), std::string::npos) << empty_file.err;
}

// A URL without a path would have init build the schema, and --demo show a password, in a
// database that vanishes as the command ends: refused, not reported as done.
TEST(FlxDbFiles, InitWithoutAPathIsRefused) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"init", "--db", "sqlite:"},
                                                 {"init", "--db", "sqlite:", "--demo"}}) {
        const ProcessResult r = flx_db(args);
        EXPECT_EQ(r.exit_code, 1);
        // With --demo, anything printed here could be a password for an operator that no longer
        // exists.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "flx-db: cannot reach the database: a sqlite: URL needs the path of the database file\n");
    }
}

}  // namespace
