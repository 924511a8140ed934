// SQLite backend over its C API: write-ahead log, a busy time-out and foreign keys on each
// connection; dates as YYYY-MM-DD text, read back as dates in columns declared DATE.
#include <sqlite3.h>
#include <strings.h>
#include <filesystem>
#include <unordered_map>
#include "db/Backends.h"
#include "db/DateText.h"
#include "db/NamedParams.h"
#include "wire/DateText.h"

namespace db::detail {
namespace {

// Each connection owns one sqlite3 handle and a cache of prepared statements keyed by the caller's
// SQL text. Both query and execute go through bind, which takes a statement from that cache,
// resets it and fills its parameters; step then drives it until SQLite reports the end. Failures
// leave as Error, with kind_of choosing the kind. The handle is opened without SQLite's own mutex,
// so two threads must not use one connection at the same time.
constexpr int busy_timeout_ms = 5000;
constexpr std::size_t statement_cache_size = 64;

// Constraint failures are told apart by their extended code; the rest fall back to the primary
// code in the low byte. SQLITE_BUSY_SNAPSHOT, 517, matches no case above, and 517 & 0xff is 5,
// SQLITE_BUSY, so it becomes Busy.
Error::Kind kind_of(int extended_code) {
    switch (extended_code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return Error::Kind::Unique;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return Error::Kind::ForeignKey;
    case SQLITE_CONSTRAINT_CHECK: return Error::Kind::Check;
    case SQLITE_CONSTRAINT_NOTNULL: return Error::Kind::NotNull;
    }
    switch (extended_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Error::Kind::Busy;
    case SQLITE_READONLY: return Error::Kind::ReadOnly;
    case SQLITE_FULL: return Error::Kind::DiskFull;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT: return Error::Kind::Connection;
    }
    return Error::Kind::Other;
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct Prepared {
    Statement stmt;
    std::vector<std::string> names;
    std::vector<bool> is_date;  // of each result column, known once prepared
};

// SQLite's count of the memory it uses takes a lock of the whole process around each of its
// allocations; nothing here reads that count. Only possible before SQLite has started, which
// the first connection of a process does; later calls are refused and change nothing.
void without_memory_statistics() {
    static const bool once = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)once;
}

class SqliteConnection : public Connection {
public:
    SqliteConnection(const std::string& path, Open open) {
        without_memory_statistics();
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (open == Open::Create ? SQLITE_OPEN_CREATE : 0);
        const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            const std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            if (open == Open::Existing && !std::filesystem::exists(path))
                throw Error(Error::Kind::Connection, "there is no database file " + path);
            throw Error(Error::Kind::Connection, "cannot open " + path + ": " + detail);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, busy_timeout_ms);
        try {
            run_plain("PRAGMA journal_mode=WAL");
            run_plain("PRAGMA foreign_keys=ON");
            run_plain("PRAGMA synchronous=NORMAL");
            // A month of 100 000 clients reads some 20 MB of tables and indexes and sorts them:
            // past SQLite's default 2 MB of page cache each read goes back to the file and the
            // sort spills to a temporary file. The cache grows only as pages are read.
            run_plain("PRAGMA cache_size=-65536");
        } catch (...) {
            cache_.clear();
            sqlite3_close(db_);
            throw;
        }
    }

    ~SqliteConnection() override {
        // Statements go before the handle: sqlite3_close refuses to close while any is
        // unfinalized, and the handle would leak.
        cache_.clear();
        sqlite3_close(db_);
    }

    Backend backend() const override { return Backend::SQLite; }

    Result query(const std::string& sql, const Params& params) override {
        const Prepared& p = bind(sql, params);
        sqlite3_stmt* s = p.stmt.get();
        Result result;
        const std::vector<bool>& is_date = p.is_date;
        for (std::size_t i = 0; i < is_date.size(); ++i)
            result.columns.emplace_back(sqlite3_column_name(s, static_cast<int>(i)));
        while (step(s)) {
            std::vector<Value> row(is_date.size());
            read_row(s, is_date, row);
            result.rows.push_back(std::move(row));
        }
        return result;
    }

    std::size_t query_each(const std::string& sql, const Params& params, const RowReader& read) override {
        return rows_copied_out(*this, sql, params, read);
    }

    std::size_t query_each_view(const std::string& sql, const Params& params, const RowViewReader& read) override {
        const Prepared& p = bind(sql, params);
        sqlite3_stmt* s = p.stmt.get();
        // A reader that throws leaves the statement mid-way, which would hold its read open.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> reset_after(s, sqlite3_reset);
        const std::vector<bool>& is_date = p.is_date;
        std::vector<CellView> row(is_date.size());
        std::size_t count = 0;
        while (step(s)) {
            for (std::size_t i = 0; i < row.size(); ++i) row[i] = view(s, static_cast<int>(i), is_date[i]);
            read(row);
            ++count;
        }
        return count;
    }

    long long execute(const std::string& sql, const Params& params) override {
        sqlite3_stmt* s = bind(sql, params).stmt.get();
        const sqlite3_int64 before = sqlite3_total_changes64(db_);
        while (step(s)) {}
        return sqlite3_total_changes64(db_) - before;
    }

    // IMMEDIATE takes the write lock at once: a deferred transaction that reads and then writes
    // could fail at its first write without waiting out the busy time-out.
    void begin() override { run_plain("BEGIN IMMEDIATE"); }
    // Deferred, so no write lock: the write-ahead log keeps the snapshot of its first read.
    void begin_read() override { run_plain("BEGIN"); }
    void commit() override { run_plain("COMMIT"); }
    void rollback() override { run_plain("ROLLBACK"); }

    // Autocommit is off only inside a transaction, so one left open is rolled back here; false
    // means it could not be ended.
    bool healthy() override {
        if (sqlite3_get_autocommit(db_)) return true;
        try { rollback(); } catch (const Error&) { return false; }
        return sqlite3_get_autocommit(db_) != 0;
    }

private:
    // Reads the handle's latest error, so call it before any other SQLite call can replace that
    // error.
    [[noreturn]] void fail() const {
        throw Error(kind_of(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_));
    }

    void run_plain(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string detail = message ? message : "error";
            sqlite3_free(message);
            throw Error(kind_of(sqlite3_extended_errcode(db_)), detail);
        }
    }

    Prepared& prepared(const std::string& sql) {
        if (auto it = cache_.find(sql); it != cache_.end()) return it->second;
        NumberedStatement numbered = number_parameters(sql, "?");
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, numbered.sql.c_str(), -1, &raw, &tail) != SQLITE_OK) fail();
        Statement stmt(raw);
        if (!stmt) throw Error(Error::Kind::Other, "empty statement");
        require_single_statement(tail);
        if (cache_.size() >= statement_cache_size) cache_.clear();
        std::vector<bool> is_date = date_columns(stmt.get());
        auto [it, added] = cache_.emplace(sql, Prepared{std::move(stmt), std::move(numbered.names), std::move(is_date)});
        return it->second;
    }

    // Several statements in one text would run only the first; refuse rather than half-run.
    void require_single_statement(const char* tail) {
        // Trailing blanks and comments compile to no statement and are passed over, so "SELECT 1;
        // " is accepted while "SELECT 1; SELECT 2" is refused.
        while (tail && *tail) {
            sqlite3_stmt* extra = nullptr;
            const char* next = nullptr;
            if (sqlite3_prepare_v2(db_, tail, -1, &extra, &next) != SQLITE_OK) fail();
            sqlite3_finalize(extra);
            if (extra) throw Error(Error::Kind::Other, "only one statement may run at a time");
            if (next == tail) break;
            tail = next;
        }
    }

    // The statement of `sql`, reset and bound to `params`.
    const Prepared& bind(const std::string& sql, const Params& params) {
        Prepared& p = prepared(sql);
        sqlite3_stmt* s = p.stmt.get();
        sqlite3_reset(s);
        // Every parameter is bound again below (order_values leaves none without a value), so
        // the last call's values need no clearing first.
        const std::vector<const Value*> values = order_values(p.names, params);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            if (auto text = std::get_if<std::string>(values[i]))
                rc = sqlite3_bind_text(s, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            else if (auto number = std::get_if<double>(values[i]))
                rc = sqlite3_bind_double(s, index, *number);
            else if (auto date = std::get_if<Date>(values[i])) {
                const std::string text = date_text(*date);
                rc = sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
            else
                rc = sqlite3_bind_null(s, index);
            if (rc != SQLITE_OK) fail();
        }
        return p;
    }

    bool step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            sqlite3_reset(s);
            return false;
        }
        // The error is captured before the reset, which may change what the handle reports.
        const Error error(kind_of(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_));
        sqlite3_reset(s);
        throw error;
    }

    // Which columns come straight from a column declared DATE.
    static std::vector<bool> date_columns(sqlite3_stmt* s) {
        std::vector<bool> is_date(static_cast<std::size_t>(sqlite3_column_count(s)));
        for (std::size_t i = 0; i < is_date.size(); ++i) {
            const char* declared = sqlite3_column_decltype(s, static_cast<int>(i));
            is_date[i] = declared && strcasecmp(declared, "DATE") == 0;
        }
        return is_date;
    }

    // The current row into `row`, reusing the room its texts already have.
    static void read_row(sqlite3_stmt* s, const std::vector<bool>& is_date, std::vector<Value>& row) {
        for (std::size_t i = 0; i < row.size(); ++i) assign_cell(row[i], view(s, static_cast<int>(i), is_date[i]));
    }

    // The cell's value object is asked directly: each sqlite3_column_ call looks the column up and
    // checks the connection's error state again, three times a cell for a text. The value is
    // "unprotected", which only matters to a connection used by several threads at once; a
    // connection here serves one thread at a time.
    static CellView view(sqlite3_stmt* s, int i, bool is_date) {
        sqlite3_value* value = sqlite3_column_value(s, i);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL: return std::monostate{};
        case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(value));
        case SQLITE_FLOAT: return sqlite3_value_double(value);
        default: {
            const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const std::string_view text(data ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
            if (is_date)
                if (auto date = wire::parse_iso_date(text)) return *date;
            return text;
        }
        }
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Prepared> cache_;
};

}  // namespace

std::unique_ptr<Connection> open_sqlite(const std::string& path, Open open) {
    return std::make_unique<SqliteConnection>(path, open);
}

}  // namespace db::detail
