// Fresh test databases: a temporary SQLite file, or a PostgreSQL database of a unique name made
// through the maintenance URL in FLX_TEST_PG_URL and dropped (with any late connections) at the end.
#include "tests/support/TestDb.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include "db/Schema.h"

namespace flx_test {
namespace {

const char* pg_url() {
    const char* url = std::getenv("FLX_TEST_PG_URL");
    return url && *url ? url : nullptr;
}

std::string unique_suffix() {
    static std::atomic<int> counter{0};
    static const unsigned salt = std::random_device{}();
    return std::to_string(getpid()) + "_" + std::to_string(salt % 100000) + "_" + std::to_string(++counter);
}

// The same server URL with another database: the path after host[:port], before any ?options.
std::string with_database(const std::string& url, const std::string& name) {
    const std::size_t host = url.find("://");
    const std::size_t options = url.find('?', host);
    const std::size_t path = url.find('/', host + 3);
    const std::string rest = options == std::string::npos ? "" : url.substr(options);
    const std::size_t end = path == std::string::npos || path > options ? options : path;
    return url.substr(0, end == std::string::npos ? url.size() : end) + "/" + name + rest;
}

}  // namespace

bool backend_available(db::Backend backend) {
    return backend == db::Backend::SQLite || pg_url() != nullptr;
}

std::string backend_name(db::Backend backend) {
    return backend == db::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

TestDb::TestDb(db::Backend backend, const std::string& pg_options) : backend_(backend) {
    if (backend == db::Backend::SQLite) {
        file_ = (std::filesystem::temp_directory_path() / ("flx_test_" + unique_suffix() + ".db")).string();
        url_ = "sqlite:" + file_;
    } else {
        if (!pg_url()) throw std::runtime_error("FLX_TEST_PG_URL is not set");
        database_name_ = "flx_t_" + unique_suffix();
        db::connect(pg_url())->execute("CREATE DATABASE " + database_name_ + (pg_options.empty() ? "" : " " + pg_options));
        url_ = with_database(pg_url(), database_name_);
    }
    conn_ = db::connect(url_, db::Open::Create);
    db::create_schema(*conn_);
}

TestDb::~TestDb() {
    conn_.reset();
    if (!file_.empty()) {
        for (const char* extra : {"", "-wal", "-shm"}) std::remove((file_ + extra).c_str());
    } else {
        try {
            db::connect(pg_url())->execute("DROP DATABASE IF EXISTS " + database_name_ + " WITH (FORCE)");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not drop test database %s: %s\n", database_name_.c_str(), e.what());
        }
    }
}

std::unique_ptr<db::Connection> TestDb::connect() const { return db::connect(url_); }

db::Connection& TestDb::conn() { return *conn_; }

void BackendTest::SetUp() {
    if (!backend_available(GetParam())) {
        // The test script starts a server and asks for these cases: there they must not vanish.
        const char* required = std::getenv("FLX_TEST_PG_REQUIRED");
        if (required && *required == '1') FAIL() << "FLX_TEST_PG_REQUIRED is set but FLX_TEST_PG_URL is not";
        GTEST_SKIP() << "FLX_TEST_PG_URL is not set";
    }
    db_ = std::make_unique<TestDb>(GetParam(), pg_options());
}

void BackendTest::TearDown() { db_.reset(); }

}  // namespace flx_test
