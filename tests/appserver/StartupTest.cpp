// What flx-appserver says when it cannot serve: a database that is missing, empty, out of reach
// or named wrongly, a port already taken, an option it does not know; and its help.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "tests/appserver/AppServerFixture.h"
#include "tests/support/Process.h"

namespace flx_test {
namespace {

// Starts the real flx-appserver program with the given options, waits for it to end and hands back
// its exit code and both outputs. The tests check that each way of failing to start gives its own
// message and code, and that a failed start leaves no new file and does not disturb a server
// already running.
ProcessResult appserver(const std::vector<std::string>& args) {
    std::vector<std::string> argv{FLX_APPSERVER};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv);
}

TEST(Startup, HelpGoesToStandardOutput) {
    for (const std::string asked : {"--help", "-h", "help"}) {
        const auto r = appserver({asked});
        EXPECT_EQ(r.exit_code, 0) << asked;
        EXPECT_NE(r.out.find("usage: flx-appserver --db URL"), std::string::npos) << asked << r.out;
        EXPECT_NE(r.out.find("--drain-seconds"), std::string::npos) << asked;
    }
    const auto unknown = appserver({"--colour", "red"});
    // Misuse of the command line exits with 2, a failure to start with 1.
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_NE(unknown.err.find("unknown option --colour"), std::string::npos) << unknown.err;
}

TEST(Startup, EachDatabaseProblemIsNamedAndNoFileIsCreated) {
    // The process id in the name keeps test runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("flx-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto missing = dir / "nowhere.db";
    const auto empty = dir / "empty.db";
    // Opening and closing the stream leaves a file of zero bytes: it exists but has no tables.
    std::ofstream(empty).close();
    struct Case { std::string url, words; };
    // The .invalid domain is reserved and never resolves, so that case needs no outside host.
    const Case cases[] = {
        {"sqlite:" + missing.string(), "there is no database file"},
        {"sqlite:" + empty.string(), "holds no forecast schema"},
        {"mysql://localhost/x", "must start with sqlite: or postgresql://"},
        {"postgresql://127.0.0.1:1/flx", "Connection refused"},
        {"postgresql://no-such-host.invalid/flx", "could not translate host name"},
    };
    for (const auto& c : cases) {
        const auto r = appserver({"--db", c.url});
        EXPECT_EQ(r.exit_code, 1) << c.url;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << c.url << ": " << r.err;
        // The C++ runtime prints this word when an exception goes uncaught.
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
    }
    // SQLite by default creates a missing file on opening it, which would hide a mistyped path
    // behind an empty database.
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::filesystem::remove_all(dir);
}

class SecondServer : public AppServerTest {};

TEST_P(SecondServer, OnAPortInUseFailsAndTheFirstKeepsServing) {
    // The database is the one the first server already uses, which leaves the port as the only
    // obstacle.
    const auto r = appserver({"--db", database().url(), "--listen", "127.0.0.1:" + std::to_string(port())});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("address already in use"), std::string::npos) << r.err;
    EXPECT_TRUE(call("GetDataMes", {"C001", "01", ole::jun05}).ok());
}

FLX_INSTANTIATE_BACKENDS(SecondServer);

}  // namespace
}  // namespace flx_test
