// A fresh database with the suite's schema for one test: a temporary SQLite file, or a new
// PostgreSQL database on the server named by FLX_TEST_PG_URL. Both are removed at the end.
#pragma once
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include "db/Database.h"

namespace flx_test {

// Whether the backend can be tested here (PostgreSQL needs FLX_TEST_PG_URL).
bool backend_available(db::Backend backend);

class TestDb {
public:
    // Creates the database and its schema; throws when the backend is not available.
    // `pg_options` follow CREATE DATABASE on PostgreSQL, e.g. another default collation.
    explicit TestDb(db::Backend backend = db::Backend::SQLite, const std::string& pg_options = "");
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    db::Backend backend() const { return backend_; }
    // `sqlite:PATH` or a postgresql:// URL, e.g. for flx-appserver --db.
    const std::string& url() const { return url_; }
    // A new connection of its own (one per thread).
    std::unique_ptr<db::Connection> connect() const;
    // A connection the helper keeps open for the test's own use.
    db::Connection& conn();

private:
    db::Backend backend_;
    std::string url_;
    std::string file_;           // SQLite: the file, removed at the end
    std::string database_name_;  // PostgreSQL: the database, dropped at the end
    std::unique_ptr<db::Connection> conn_;
};

std::string backend_name(db::Backend backend);

// Base of a test run once per backend: `class MyTest : public flx_test::BackendTest {};`,
// `TEST_P(MyTest, ...)`, then `FLX_INSTANTIATE_BACKENDS(MyTest);`. PostgreSQL cases are
// skipped when FLX_TEST_PG_URL is not set, and fail then when FLX_TEST_PG_REQUIRED is 1.
class BackendTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    // What follows CREATE DATABASE for the test's PostgreSQL database.
    virtual std::string pg_options() const { return {}; }
    TestDb& database() { return *db_; }
    db::Connection& conn() { return db_->conn(); }
private:
    std::unique_ptr<TestDb> db_;
};

}  // namespace flx_test

#define FLX_INSTANTIATE_BACKENDS(suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Backends, suite,                                                 \
                             ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL), \
                             [](const ::testing::TestParamInfo<db::Backend>& info) {          \
                                 return ::flx_test::backend_name(info.param);                 \
                             })
