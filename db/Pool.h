// A fixed-size set of connections to one database, shared by worker threads: a thread takes one,
// uses it alone, and the guard gives it back. SQLite gets one connection per worker the same way.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include "db/Database.h"

namespace db {

class Pool {
public:
    Pool(std::string url, std::size_t max_size);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Holds one connection for its lifetime; returns it to the pool, or drops it when it is no
    // longer healthy (broken, or left inside a transaction that cannot be rolled back).
    class Lease {
    public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Connection& operator*() const { return *conn_; }
        Connection* operator->() const { return conn_.get(); }
    private:
        friend class Pool;
        Lease(Pool& pool, std::unique_ptr<Connection> conn);
        Pool* pool_;
        std::unique_ptr<Connection> conn_;
    };

    // Waits until a connection is free; opens a new one while fewer than max_size are open.
    // A failed open raises db::Error(Connection) and leaves the pool as it was.
    Lease acquire();

    // A connection already open and free, without waiting or connecting; none when there is
    // no such connection.
    std::optional<Lease> try_acquire_idle();

    const std::string& url() const { return url_; }
    std::size_t max_size() const { return max_size_; }
    std::size_t open_count() const;

private:
    void give_back(std::unique_ptr<Connection> conn);

    const std::string url_;
    const std::size_t max_size_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
};

}  // namespace db
