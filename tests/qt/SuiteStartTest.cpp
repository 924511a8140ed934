// Starting flx-suite as a program: help without a display, and a database that cannot serve
// named by its cause, with no file made on the way.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "db/Operators.h"
#include "tests/support/Process.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDb.h"
#include "wire/RefusedCredentials.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Env = std::map<std::string, std::optional<std::string>>;

// Runs the program with its path put in front of the arguments and always feeds the same password
// line on standard input, which only --password-stdin cases need. An `env` passed in replaces the
// default whole, so the offscreen platform is then gone unless named again.
flx_test::ProcessResult Suite(std::vector<std::string> args, const Env& env = {{"QT_QPA_PLATFORM", "offscreen"}}) {
    args.insert(args.begin(), FLX_SUITE);
    return flx_test::run_process(args, "senha-qualquer\n", env);
}

TEST(SuiteStart, HelpNeedsNoDisplay) {
    // QT_QPA_PLATFORM is listed with the displays because an inherited value such as offscreen
    // would let Qt start without one, and the test would prove nothing.
    const Env no_display = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};
    for (const char* asked : {"--help", "-h", "help"}) {
        const auto r = Suite({asked}, no_display);
        EXPECT_EQ(r.exit_code, 0) << asked << r.err;
        EXPECT_THAT(r.out, StartsWith("usage: flx-suite [--db URL]"));
        // The leading newline and two spaces tie the match to an option's own line in the list,
        // not to a mention in the usage line.
        EXPECT_THAT(r.out, HasSubstr("\n  --password-stdin "));
        EXPECT_THAT(r.out, HasSubstr("\n  --help, -h, help "));
    }
    const auto unknown = Suite({"--bogus"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_THAT(unknown.err, HasSubstr("flx-suite: unknown option --bogus\n"));
}

TEST(SuiteStart, ADatabaseThatCannotServeIsNamedByItsCause) {
    // The process id keeps parallel runs apart; the first case relies on no file having this name.
    const std::string path = testing::TempDir() + "flx-suite-start-" + std::to_string(getpid()) + ".db";
    const std::string connect = "flx-suite: Não foi possível conectar ao banco de dados: ";
    struct Case {
        std::string url, message;
        // Set, it creates a zero-byte file before the run; it is also the expected answer to
        // whether the file exists afterwards.
        bool empty_file = false;
    } cases[] = {
        {"sqlite:" + path, connect + "there is no database file " + path + "\n"},
        {"sqlite:" + path,
         "flx-suite: O banco de dados não tem as tabelas do sistema (faltam EMPRESA, CLIENTE, PREVENTRADA, OPERADOR, "
         "OPEREMPRESA, HISTPREVENTRADA): crie-as com flx-db init.\n", true},
        {"mysql://host/base", connect + "database URL must start with sqlite: or postgresql://\n"},
        {"postgresql://127.0.0.1:1/nada", connect + "cannot connect: connection to server at \"127.0.0.1\", port 1 failed"},
    };
    for (const Case& c : cases) {
        if (c.empty_file) std::ofstream(path).flush();
        const auto r = Suite({"--db", c.url, "--server", "127.0.0.1:9", "--operator", "ana", "--password-stdin"});
        EXPECT_EQ(r.exit_code, 1) << c.url;
        // A substring is enough because the postgresql case gives its message only up to "failed".
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(std::filesystem::exists(path), c.empty_file) << "only flx-db init makes a database";
        // Gives the next case a clean path; removing a file that does not exist is no error.
        std::filesystem::remove(path);
    }
}

// A scripted start whose password the server refuses ends at once, in the words the server's
// refusal has everywhere else.
TEST(SuiteStart, ARefusedPasswordEndsTheStartWithTheRefusalText) {
    flx_test::TestDb db;
    // Differs from the "senha-qualquer" that Suite types, so the operator exists and only the
    // password is wrong.
    db::add_operator(db.conn(), "ana", "Ana Prado", "senha-certa");
    flx_test::ServerProcess server(db.url());
    const auto r = Suite({"--db", db.url(), "--server", "127.0.0.1:" + std::to_string(server.port()), "--server-plain",
                          "--operator", "ana", "--password-stdin"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr(std::string("flx-suite: ") + wire::refused_credentials_text + "\n"));
}

}  // namespace
