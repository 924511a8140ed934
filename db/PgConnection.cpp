// PostgreSQL backend over libpq: :NAME parameters become $n and travel with explicit types
// (varchar, float8, date), so that an untyped comparison such as :FLAG = 'T' compares text.
// Text goes as varchar rather than text: against a CHAR(n) key, a text parameter would turn the
// comparison into (column)::text = $1, which no index answers; varchar compares as the column.
#include <libpq-fe.h>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include "db/Backends.h"
#include "db/DateText.h"
#include "db/NamedParams.h"
#include "wire/DateText.h"

namespace db::detail {
namespace {

constexpr std::size_t statement_cache_size = 128;

// Type OIDs of the PostgreSQL catalogue that values are sent or read as.
constexpr Oid oid_bool = 16, oid_int8 = 20, oid_int2 = 21, oid_int4 = 23,
              oid_oid = 26, oid_float4 = 700, oid_float8 = 701, oid_bpchar = 1042, oid_varchar = 1043,
              oid_date = 1082, oid_numeric = 1700;

Error::Kind kind_of(const char* sqlstate) {
    const std::string state = sqlstate ? sqlstate : "";
    if (state == "23505") return Error::Kind::Unique;
    if (state == "23503") return Error::Kind::ForeignKey;
    if (state == "23514") return Error::Kind::Check;
    if (state == "23502") return Error::Kind::NotNull;
    if (state == "40001" || state == "40P01") return Error::Kind::Busy;
    if (state == "25006") return Error::Kind::ReadOnly;
    if (state == "53100") return Error::Kind::DiskFull;
    if (state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03")
        return Error::Kind::Connection;
    return Error::Kind::Other;
}

std::string float_text(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

// from_chars, unlike strtod, ignores the process locale (a host may run with a decimal comma).
double number(std::string_view text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// PostgreSQL folds unquoted names to lower case; the schema and SQLite spell them in upper case.
std::string upper_name(const char* name) {
    std::string s = name;
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ResultDeleter>;

class PgConnection : public Connection {
public:
    explicit PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            const std::string detail = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw Error(Error::Kind::Connection, "cannot connect: " + detail);
        }
        // Notices (such as "relation already exists, skipping") are not errors; keep them off stderr.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        try {
            run_plain("SET client_encoding = 'UTF8'");
            run_plain("SET DateStyle = 'ISO, YMD'");
            // The month loads sort a month's clients: 100 000 of them take some 12 MB, which past
            // the default 4 MB of working memory is merged on disk.
            run_plain("SET work_mem = '32MB'");
        } catch (...) {
            PQfinish(conn_);
            throw;
        }
    }

    ~PgConnection() override { PQfinish(conn_); }

    Backend backend() const override { return Backend::PostgreSQL; }

    Result query(const std::string& sql, const Params& params) override {
        PgResult r = run(sql, params);
        Result result;
        const int columns = PQnfields(r.get());
        std::vector<Oid> types(columns);
        for (int c = 0; c < columns; ++c) {
            result.columns.push_back(upper_name(PQfname(r.get(), c)));
            types[c] = PQftype(r.get(), c);
        }
        const int rows = PQntuples(r.get());
        result.rows.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            std::vector<Value> row(columns);
            read_row(r.get(), i, types, row);
            result.rows.push_back(std::move(row));
        }
        return result;
    }

    std::size_t query_each(const std::string& sql, const Params& params, const RowReader& read) override {
        return rows_copied_out(*this, sql, params, read);
    }

    std::size_t query_each_view(const std::string& sql, const Params& params, const RowViewReader& read) override {
        PgResult r = run(sql, params);
        const std::vector<Oid> types = column_types(r.get());
        std::vector<CellView> row(types.size());
        const int rows = PQntuples(r.get());
        for (int i = 0; i < rows; ++i) {
            for (std::size_t c = 0; c < row.size(); ++c) row[c] = view(r.get(), i, static_cast<int>(c), types[c]);
            read(row);
        }
        return static_cast<std::size_t>(rows);
    }

    long long execute(const std::string& sql, const Params& params) override {
        PgResult r = run(sql, params);
        const char* count = PQcmdTuples(r.get());
        long long changed = 0;
        if (count) std::from_chars(count, count + std::char_traits<char>::length(count), changed);
        return changed;
    }

    void begin() override { run_plain("BEGIN"); }
    // Read committed would take a new snapshot for each statement.
    void begin_read() override { run_plain("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
    void commit() override { run_plain("COMMIT"); }
    void rollback() override { run_plain("ROLLBACK"); }

    bool healthy() override {
        if (PQstatus(conn_) != CONNECTION_OK) return false;
        if (PQtransactionStatus(conn_) == PQTRANS_IDLE) return true;
        try { rollback(); } catch (const Error&) { return false; }
        return PQtransactionStatus(conn_) == PQTRANS_IDLE;
    }

private:
    [[noreturn]] void fail(const PGresult* r) const {
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        Error::Kind kind = kind_of(state);
        if (PQstatus(conn_) != CONNECTION_OK) kind = Error::Kind::Connection;
        const char* message = r ? PQresultErrorMessage(r) : nullptr;
        throw Error(kind, message && *message ? message : PQerrorMessage(conn_));
    }

    PgResult check(PGresult* raw) const {
        PgResult r(raw);
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(r.get());
        return r;
    }

    void run_plain(const char* sql) { check(PQexec(conn_, sql)); }

    PgResult run(const std::string& sql, const Params& params) {
        Statement& statement = statement_of(sql);
        const std::vector<const Value*> values = order_values(statement.numbered.names, params);
        const std::size_t n = values.size();
        std::vector<std::string> texts(n);
        std::vector<const char*> pointers(n, nullptr);
        std::vector<Oid> types(n, 0);  // null stays untyped, so it fits any column
        for (std::size_t i = 0; i < n; ++i) {
            if (auto text = std::get_if<std::string>(values[i])) {
                pointers[i] = text->c_str();
                types[i] = oid_varchar;
                continue;
            }
            if (auto number = std::get_if<double>(values[i])) {
                texts[i] = float_text(*number);
                types[i] = oid_float8;
            } else if (auto date = std::get_if<Date>(values[i])) {
                texts[i] = date_text(*date);
                types[i] = oid_date;
            } else {
                continue;
            }
            pointers[i] = texts[i].c_str();
        }
        const std::string& name = prepared(statement, types);
        return check(PQexecPrepared(conn_, name.c_str(), static_cast<int>(n), pointers.data(), nullptr,
                                    nullptr, 0));
    }

    // A statement as the caller wrote it: numbered once, and prepared once per connection and
    // parameter types, then only executed, so the server parses and plans it once.
    struct Statement {
        NumberedStatement numbered;
        std::vector<std::pair<std::vector<Oid>, std::string>> prepared;  // types -> prepared name
    };

    Statement& statement_of(const std::string& sql) {
        if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
        if (prepared_count_ >= statement_cache_size) {
            check(PQexec(conn_, "DEALLOCATE ALL"));
            statements_.clear();
            prepared_count_ = 0;
        }
        return statements_.emplace(sql, Statement{number_parameters(sql, "$"), {}}).first->second;
    }

    const std::string& prepared(Statement& statement, const std::vector<Oid>& types) {
        for (const auto& [prepared_types, name] : statement.prepared)
            if (prepared_types == types) return name;
        std::string name = "flx_" + std::to_string(++statement_counter_);
        check(PQprepare(conn_, name.c_str(), statement.numbered.sql.c_str(), static_cast<int>(types.size()),
                        types.data()));
        ++prepared_count_;
        return statement.prepared.emplace_back(types, std::move(name)).second;
    }

    static std::vector<Oid> column_types(const PGresult* r) {
        std::vector<Oid> types(static_cast<std::size_t>(PQnfields(r)));
        for (std::size_t c = 0; c < types.size(); ++c) types[c] = PQftype(r, static_cast<int>(c));
        return types;
    }

    // Row `i` of `r` into `row`, reusing the room its texts already have.
    static void read_row(const PGresult* r, int i, const std::vector<Oid>& types, std::vector<Value>& row) {
        for (std::size_t c = 0; c < row.size(); ++c) assign_cell(row[c], view(r, i, static_cast<int>(c), types[c]));
    }

    static CellView view(const PGresult* r, int row, int column, Oid type) {
        if (PQgetisnull(r, row, column)) return std::monostate{};
        const std::string_view text(PQgetvalue(r, row, column), static_cast<std::size_t>(PQgetlength(r, row, column)));
        switch (type) {
        case oid_int2: case oid_int4: case oid_int8: case oid_oid:
        case oid_float4: case oid_float8: case oid_numeric:
            return number(text);
        case oid_bool:  // as SQLite gives a comparison: 1 or 0
            return text[0] == 't' ? 1.0 : 0.0;
        case oid_date:
            if (auto date = wire::parse_iso_date(text)) return *date;
            break;
        case oid_bpchar: {
            // CHAR(n) pads with blanks that carry no meaning; SQLite gives the text as stored.
            std::size_t end = text.size();
            while (end > 0 && text[end - 1] == ' ') --end;
            return text.substr(0, end);
        }
        }
        return text;
    }

    PGconn* conn_;
    std::unordered_map<std::string, Statement> statements_;  // by the caller's SQL
    std::size_t prepared_count_ = 0;
    unsigned long statement_counter_ = 0;
};

}  // namespace

std::unique_ptr<Connection> open_postgresql(const std::string& url) {
    return std::make_unique<PgConnection>(url);
}

}  // namespace db::detail
