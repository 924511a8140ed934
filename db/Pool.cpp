// Connection pool: idle connections are reused, new ones opened up to the limit, and a
// connection that comes back unhealthy is closed so the next caller gets a fresh one.
#include "db/Pool.h"

namespace db {

Pool::Pool(std::string url, std::size_t max_size) : url_(std::move(url)), max_size_(max_size) {
    if (max_size_ == 0) throw Error(Error::Kind::Other, "a pool needs room for one connection");
}

Pool::Lease::Lease(Pool& pool, std::unique_ptr<Connection> conn) : pool_(&pool), conn_(std::move(conn)) {}

Pool::Lease::Lease(Lease&& other) noexcept : pool_(other.pool_), conn_(std::move(other.conn_)) {}

Pool::Lease::~Lease() {
    if (conn_) pool_->give_back(std::move(conn_));
}

Pool::Lease Pool::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < max_size_; });
    if (!idle_.empty()) {
        std::unique_ptr<Connection> conn = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(conn));
    }
    ++open_;  // reserve the place, then connect without holding the lock
    lock.unlock();
    try {
        return Lease(*this, connect(url_));
    } catch (...) {
        lock.lock();
        --open_;
        freed_.notify_one();
        throw;
    }
}

std::optional<Pool::Lease> Pool::try_acquire_idle() {
    std::lock_guard lock(mutex_);
    if (idle_.empty()) return std::nullopt;
    std::unique_ptr<Connection> conn = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(conn));
}

void Pool::give_back(std::unique_ptr<Connection> conn) {
    bool keep = false;
    try { keep = conn->healthy(); } catch (...) {}
    if (!keep) conn.reset();
    {
        std::lock_guard lock(mutex_);
        if (keep) idle_.push_back(std::move(conn));
        else --open_;
    }
    freed_.notify_one();
}

std::size_t Pool::open_count() const {
    std::lock_guard lock(mutex_);
    return open_;
}

}  // namespace db
