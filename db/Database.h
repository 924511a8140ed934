// One interface over the suite database, SQLite or PostgreSQL: statements with :NAME parameters,
// typed values, transactions as guards. Date conversion between the stores happens here only.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>
#include "wire/Calendar.h"

namespace db {

using Date = wire::Date;

// Text, number (float or numeric; counts and comparisons come as numbers too), date, or null.
// A date column reads as Date; on SQLite only a column taken straight from a DATE column does
// (an expression over one, such as MAX(DTPREVENTR), gives its YYYY-MM-DD text).
using Value = std::variant<std::monostate, std::string, double, Date>;

// Named parameters, written :NAME in the statement; a name may appear several times.
using Params = std::vector<std::pair<std::string, Value>>;

struct Result {
    std::vector<std::string> columns;        // names as the query gives them; PostgreSQL's in upper case
    std::vector<std::vector<Value>> rows;
    int column(const std::string& name) const;  // index by name, ignoring letter case; -1 if absent
};

// A database error, classified so that callers can tell a broken rule from a failure.
class Error : public std::runtime_error {
public:
    // ReadOnly: the store takes no writes (a read-only file or transaction); DiskFull: no room left.
    enum class Kind { Unique, ForeignKey, Check, NotNull, Busy, Connection, ReadOnly, DiskFull, Other };
    Error(Kind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}
    Kind kind() const { return kind_; }
private:
    Kind kind_;
};

enum class Backend { SQLite, PostgreSQL };

// Takes the rows of a query one at a time; each row is overwritten by the next one.
using RowReader = std::function<void(const std::vector<Value>& row)>;

// A cell as the database holds it while its row is read: a text is a view of the database's own
// memory, which lasts only until the next row.
using CellView = std::variant<std::monostate, std::string_view, double, Date>;
using RowViewReader = std::function<void(const std::vector<CellView>& row)>;
// A held row seen as views, written into `view` (its room reused), for code that takes both;
// valid while `row` is unchanged.
void view_row(const std::vector<Value>& row, std::vector<CellView>& view);

// One connection serves one thread at a time; threads share a database through db::Pool.
class Connection {
public:
    virtual ~Connection() = default;
    virtual Backend backend() const = 0;
    virtual Result query(const std::string& sql, const Params& params = {}) = 0;
    // The rows of a query handed to `read` as they come, none kept, so that a large result is
    // never held whole; gives the number of rows. By default through query().
    virtual std::size_t query_each(const std::string& sql, const Params& params, const RowReader& read);
    // As query_each, with the texts not copied out of the database: for a reader that uses each
    // row at once and keeps nothing of it. By default through query_each().
    virtual std::size_t query_each_view(const std::string& sql, const Params& params, const RowViewReader& read);
    // Runs a statement that returns no rows; gives the number of rows it changed.
    virtual long long execute(const std::string& sql, const Params& params = {}) = 0;
    virtual void begin() = 0;
    // A transaction that only reads, all of its statements seeing one state of the database.
    // By default a transaction as begin() opens it.
    virtual void begin_read() { begin(); }
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // True when the connection can serve its next user: still open and outside any transaction
    // (a transaction left open is rolled back here). A pool drops a connection that is not.
    virtual bool healthy() { return true; }
};

// Whether connecting may make a new SQLite file. Only the set-up (flx-db init) and tests make one:
// anyone else given a wrong path is told so instead of working on an empty new file.
enum class Open { Existing, Create };

// `sqlite:PATH` or a libpq URI (`postgresql://...`). A PostgreSQL database must always exist.
std::unique_ptr<Connection> connect(const std::string& url, Open open = Open::Existing);

// Rolls back on every way out unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
    ~Transaction() { if (!done_) try { c_.rollback(); } catch (...) {} }
    void commit() { c_.commit(); done_ = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Connection& c_;
    bool done_ = false;
};

// Reads that must agree with each other: from the first to the last they see one state of the
// database, whatever is written meanwhile; ends when it goes out of scope.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& c) : c_(c) { c_.begin_read(); }
    ~ReadTransaction() { try { c_.rollback(); } catch (...) {} }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
private:
    Connection& c_;
};

}  // namespace db
