// Database errors arrive classified, so callers can tell a broken rule from a failure.
#include <gtest/gtest.h>
#include "tests/support/TestDb.h"

namespace {

using Kind = db::Error::Kind;

// Checks that whatever the database layer throws carries the right kind, whichever backend the
// suite runs on. kind_of runs an action and hands back the kind of the db::Error it raises; other
// exceptions pass through it. The fixture stores one company and one client, so a test's insert
// can break one foreign key and satisfy the other. Failures to connect need no such data, so they
// are tested without the fixture.
Kind kind_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const db::Error& e) {
        return e.kind();
    }
    // Kind::Other is also an expected answer, so without this failure a bad statement that was
    // accepted would pass for one refused.
    ADD_FAILURE() << "no db::Error raised";
    return Kind::Other;
}

class Errors : public flx_test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip in the base class ends only its own SetUp, so this one has to stop by itself
        // before it uses the connection.
        if (IsSkipped()) return;
        conn().execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('01', 'Empresa')");
        conn().execute("INSERT INTO CLIENTE VALUES ('C1', '52998224725', 'Cliente', 'Fantasia', 'F')");
    }
    // The date is fixed, so two calls with the same company and client collide whatever their
    // value.
    void insert(const std::string& company, const std::string& client, const db::Value& value) {
        conn().execute("INSERT INTO PREVENTRADA VALUES (:E, :C, :D, :V)",
                       {{"E", company}, {"C", client}, {"D", db::Date{2024, 5, 10}}, {"V", value}});
    }
};

TEST_P(Errors, BrokenRulesAreTold) {
    // The updates and the delete below need a row to act on; on an empty table they would break no
    // rule.
    insert("01", "C1", 10.0);
    struct Case {
        const char* what;
        std::function<void()> action;
        Kind kind;
    } cases[] = {
        {"same company, client and date", [&] { insert("01", "C1", 20.0); }, Kind::Unique},
        {"unknown company", [&] { insert("99", "C1", 20.0); }, Kind::ForeignKey},
        {"unknown client", [&] { insert("01", "NOPE", 20.0); }, Kind::ForeignKey},
        {"value zero", [&] { conn().execute("UPDATE PREVENTRADA SET VRPREVENTR = 0"); }, Kind::Check},
        {"value below zero", [&] { conn().execute("UPDATE PREVENTRADA SET VRPREVENTR = -1"); }, Kind::Check},
        {"missing name", [&] { conn().execute("INSERT INTO EMPRESA VALUES ('02', :N)", {{"N", std::monostate{}}}); },
         Kind::NotNull},
        {"company still in use", [&] { conn().execute("DELETE FROM EMPRESA"); }, Kind::ForeignKey},
        {"not SQL", [&] { conn().execute("SELEC nothing"); }, Kind::Other},
        {"unknown table", [&] { conn().query("SELECT * FROM NOWHERE"); }, Kind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kind_of(c.action), c.kind);
    }
    // The first insert's value is intact, so no refused statement left a change behind.
    EXPECT_EQ(conn().query("SELECT VRPREVENTR FROM PREVENTRADA").rows.at(0).at(0), db::Value(10.0));
}

// A transaction that read before another connection committed a change cannot write over it.
TEST_P(Errors, ConflictingWriterIsToldBusy) {
    insert("01", "C1", 10.0);
    auto other = database().connect();
    // SQLite's plain BEGIN takes no lock until the first statement; PostgreSQL accepts the
    // isolation level only before the transaction's first query.
    if (GetParam() == db::Backend::SQLite) {
        conn().execute("BEGIN");
    } else {
        conn().begin();
        conn().execute("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE");
    }
    // This read fixes what the transaction sees. Without it the update would start from the other
    // connection's 30 and meet no conflict.
    conn().query("SELECT * FROM PREVENTRADA");
    other->execute("UPDATE PREVENTRADA SET VRPREVENTR = 30");
    EXPECT_EQ(kind_of([&] { conn().execute("UPDATE PREVENTRADA SET VRPREVENTR = 40"); }), Kind::Busy);
    conn().rollback();
}

TEST(ConnectionErrors, UnreachableDatabasesAreToldAsConnectionErrors) {
    for (const std::string url : {"sqlite:/nonexistent-dir/x.db", "postgresql://nobody@127.0.0.1:1/none",
                                  "mysql://somewhere"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(kind_of([&] { db::connect(url); }), Kind::Connection);
    }
    // No path: SQLite would open a private database that vanishes when closed, also when asked to
    // create one.
    for (const db::Open open : {db::Open::Existing, db::Open::Create})
        EXPECT_EQ(kind_of([&] { db::connect("sqlite:", open); }), Kind::Connection);
}

FLX_INSTANTIATE_BACKENDS(Errors);

}  // namespace
