// The database failing under a running server, or unfit when it starts: each cause gets its own
// code and text on every call, and the server serves again once the database is back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

// Makes the database fail or refuse writes and checks what the server answers, then that it serves
// again. On PostgreSQL the tests cut the server's sessions or make the database read-only; on
// SQLite they take away write permission on the file. Tests that suit only one backend skip on the
// other. Order matters: a new read-only setting reaches only sessions opened later, so the old
// ones must be dropped after it is set.
class DatabaseFailure : public AppServerTest {
protected:
    bool on_postgresql() const { return GetParam() == db::Backend::PostgreSQL; }
    // Ends every connection the server holds, as a restart of the database would.
    void drop_server_connections() {
        // Leaves out the session that runs this query, so the test can go on using its own
        // connection.
        conn().query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                     "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    }
    void set_read_only(bool on) {
        const auto name = std::get<std::string>(conn().query("SELECT current_database()").rows.at(0).at(0));
        // Sessions already open keep their old setting. That is why the test's own connection can
        // still switch this off again later.
        conn().execute("ALTER DATABASE \"" + name + "\" SET default_transaction_read_only = " +
                       (on ? "on" : "off"));
    }
    void expect_start_refused(const std::string& words) {
        // Relies on restart_server throwing when the server does not come up, with the server's
        // reason in the message.
        try {
            restart_server();
            ADD_FAILURE() << "the server started";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
        }
    }
    json one_insert() {
        return json::array({{{"fields", cliente_data_fields()},
                             {"changes", {{{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun06, 5)}}}}}});
    }
};

TEST_P(DatabaseFailure, ALostConnectionIsUnavailableAndServingResumes) {
    if (!on_postgresql()) GTEST_SKIP() << "a SQLite file cannot go away under an open connection";
    ASSERT_TRUE(call("GetDataMes", {"C001", "01", ole::jun05}).ok());
    drop_server_connections();
    const Reply lost = call("GetDataMes", {"C001", "01", ole::jun05});
    EXPECT_EQ(lost.status, 503) << lost.body;
    EXPECT_EQ(lost.error_code(), -32004) << lost.body;
    bool back = false;
    // Stops at the first good answer and allows up to 20 calls for the server to replace what it
    // lost.
    for (int i = 0; i < 20 && !back; ++i) back = call("GetDataMes", {"C001", "01", ole::jun05}).ok();
    EXPECT_TRUE(back);
}

TEST_P(DatabaseFailure, AReadOnlyDatabaseRefusesWritesWithItsOwnCode) {
    if (!on_postgresql()) GTEST_SKIP() << "SQLite: see TheServerRefusesToStartOnAReadOnlyFile";
    set_read_only(true);
    drop_server_connections();
    call("GetDataMes", {"C001", "01", ole::jun05});  // takes the connections lost
    for (int i = 0; i < 3; ++i) {
        const Reply r = call("SetClienteData", one_insert());
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.error_code(), -32005) << r.body;
    }
    EXPECT_TRUE(call("GetDataMes", {"C001", "01", ole::jun05}).ok());
    expect_start_refused("the database takes no writes");
    set_read_only(false);
    restart_server();
    EXPECT_TRUE(call("SetClienteData", one_insert()).ok());
}

TEST_P(DatabaseFailure, TheServerRefusesToStartOnAReadOnlyFile) {
    if (on_postgresql()) GTEST_SKIP() << "PostgreSQL: see AReadOnlyDatabaseRefusesWritesWithItsOwnCode";
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes a read-only file all the same";
    const std::string path = database().url().substr(std::string("sqlite:").size());
    // File permissions are checked when a file is opened, so a server still running could go on
    // writing through its open file.
    server().stop();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    expect_start_refused("the database takes no writes");
    ::chmod(path.c_str(), 0644);
}

FLX_INSTANTIATE_BACKENDS(DatabaseFailure);

}  // namespace
}  // namespace flx_test
