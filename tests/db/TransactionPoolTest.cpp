// Transactions roll back on every way out; the pool reuses healthy connections and drops broken ones.
#include <future>
#include <gtest/gtest.h>
#include "db/Pool.h"
#include "tests/support/TestDb.h"

namespace {

class Transactions : public flx_test::BackendTest {
protected:
    double companies() {
        return std::get<double>(conn().query("SELECT COUNT(*) AS N FROM EMPRESA").rows.at(0).at(0));
    }
    // Takes the connection as an argument so that a test can write through a leased one while
    // companies() counts through the fixture's. The code is the key, so adding it twice fails.
    void add_company(db::Connection& c, const std::string& code) {
        c.execute("INSERT INTO EMPRESA VALUES (:C, 'Empresa')", {{"C", code}});
    }
};

TEST_P(Transactions, ExceptionRollsBackAndCommitKeeps) {
    try {
        db::Transaction t(conn());
        add_company(conn(), "01");
        // Leaves the block before any commit; the destructor of t has to undo the insert. The
        // count below runs on the same connection and would still see the row if the transaction
        // were open.
        throw std::runtime_error("failure half-way");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(companies(), 0);
    {
        db::Transaction t(conn());
        add_company(conn(), "01");
        t.commit();
    }
    EXPECT_EQ(companies(), 1);
}

TEST_P(Transactions, FailedStatementUndoesTheWholeTransaction) {
    const auto add_twice = [&] {
        db::Transaction t(conn());
        add_company(conn(), "01");
        // Breaks the key and throws before commit is reached, so the first insert, which had
        // succeeded, must vanish as well.
        add_company(conn(), "01");
        t.commit();
    };
    EXPECT_THROW(add_twice(), db::Error);
    EXPECT_EQ(companies(), 0);
    // A refused row is an error of the statement, not of the connection, which stays fit for use.
    EXPECT_TRUE(conn().healthy());
}

TEST_P(Transactions, PoolReusesReturnsAndRollsBackLeftovers) {
    db::Pool pool(database().url(), 2);
    // Kept merely to compare addresses once the lease has ended; it is not used to reach the
    // connection.
    db::Connection* first = nullptr;
    {
        auto lease = pool.acquire();
        first = &*lease;
        // Begun without a Transaction object, so no destructor of that kind cleans up and the
        // rollback is left to the pool.
        lease->begin();
        add_company(*lease, "01");  // left uncommitted: the next user must not inherit it
    }
    auto again = pool.acquire();
    EXPECT_EQ(&*again, first);
    EXPECT_EQ(companies(), 0);
    // The first connection is still held by again, so the pool has to open another and reaches its
    // limit of 2.
    auto second = pool.acquire();
    EXPECT_NE(&*second, first);
    EXPECT_EQ(pool.open_count(), 2u);
}

TEST_P(Transactions, FullPoolMakesTheNextCallerWait) {
    db::Pool pool(database().url(), 1);
    // Held through a pointer so that the lease can be given back at a chosen moment in the middle
    // of the test.
    auto held = std::make_unique<db::Pool::Lease>(pool.acquire());
    db::Connection* conn = &**held;
    auto waiter = std::async(std::launch::async, [&] {
        auto lease = pool.acquire();
        return &*lease;
    });
    // Must come before waiter.get(): with a limit of 1, waiting for the other thread while holding
    // the lease would block forever. If that thread starts late, it simply finds the connection
    // free, and the result is the same.
    held.reset();
    EXPECT_EQ(waiter.get(), conn);
    EXPECT_EQ(pool.open_count(), 1u);
}

TEST_P(Transactions, BrokenConnectionIsDroppedFromThePool) {
    if (GetParam() != db::Backend::PostgreSQL) GTEST_SKIP() << "needs a server that can end a session";
    db::Pool pool(database().url(), 1);
    {
        auto lease = pool.acquire();
        const auto pid = lease->query("SELECT pg_backend_pid() AS P").rows.at(0).at(0);
        // The session is ended from the fixture's connection, so the lease learns of it only at
        // its next query.
        conn().query("SELECT pg_terminate_backend(CAST(:P AS INTEGER))", {{"P", pid}});
        EXPECT_THROW(
            try { lease->query("SELECT 1"); } catch (const db::Error& e) {
                EXPECT_EQ(e.kind(), db::Error::Kind::Connection);
                throw;
            },
            db::Error);
    }
    // The lease has ended, and its connection was closed instead of kept. Its place must be free
    // again, or the acquire below would wait forever in a pool of 1.
    EXPECT_EQ(pool.open_count(), 0u);
    EXPECT_NO_THROW(pool.acquire()->query("SELECT 1"));
}

// Writers on several threads at once: each waits its turn for the database, none is refused.
TEST_P(Transactions, ConcurrentWritersThroughThePoolAllSucceed) {
    constexpr int threads = 8, per_thread = 20;
    // As many connections as threads, so the writers compete in the database and not for a lease.
    db::Pool pool(database().url(), threads);
    std::vector<std::future<void>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::async(std::launch::async, [&pool, t] {
            for (int i = 0; i < per_thread; ++i) {
                auto lease = pool.acquire();
                db::Transaction tx(*lease);
                // Thread and round make the key unique, for example T3_17, so no insert fails as a
                // duplicate.
                const std::string code = 'T' + std::to_string(t) + '_' + std::to_string(i);
                // Reading before writing is the hard order for SQLite: a transaction that starts
                // as a reader can be refused at once when it turns into a writer while another one
                // writes. The query makes sure that this case is covered.
                lease->query("SELECT COUNT(*) FROM CLIENTE");
                lease->execute("INSERT INTO CLIENTE VALUES (:C, :C, 'Nome', 'Fantasia', 'J')", {{"C", code}});
                tx.commit();
            }
        }));
    // get() rethrows what the worker threw, which is how a failure in a thread reaches the test.
    // The count below then expects 8 * 20 = 160 rows.
    for (auto& w : workers) EXPECT_NO_THROW(w.get());
    EXPECT_EQ(std::get<double>(conn().query("SELECT COUNT(*) FROM CLIENTE").rows.at(0).at(0)), threads * per_thread);
}

TEST(PoolOpen, FailedConnectLeavesThePoolUsable) {
    db::Pool pool("sqlite:/nonexistent-dir/x.db", 1);
    EXPECT_THROW(pool.acquire(), db::Error);
    EXPECT_EQ(pool.open_count(), 0u);
    EXPECT_THROW(pool.acquire(), db::Error);  // would hang if the failed open had kept its place
}

FLX_INSTANTIATE_BACKENDS(Transactions);

}  // namespace
