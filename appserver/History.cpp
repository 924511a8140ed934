// Writing history rows: deletions copy the rows they remove in one INSERT ... SELECT, change sets
// add theirs in multi-row inserts, every value a bound parameter.
#include "appserver/History.h"
#include <chrono>
#include <ctime>
#include "appserver/RpcError.h"

namespace appserver {
namespace {

// Rows per INSERT: eight parameters each stay far below both databases' limits.
constexpr std::size_t rows_per_statement = 400;

const char* const history_columns =
    "INSERT INTO HISTPREVENTRADA (CDOPERADOR, DTHISTORICO, DSOPERACAO, CDEMPRESA, CDCLIENTE, "
    "DTPREVENTR, VRANTERIOR, VRPOSTERIOR) ";

// The text is fixed in width, such as "2024-03-05 14:07:09": 19 characters and the terminator,
// which fit in the 24. gmtime_r fills a local struct, so histories made on several threads share
// no buffer.
std::string utc_now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[24];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// An absent value stays distinct from 0: it becomes the empty alternative, not a number.
db::Value optional_value(const std::optional<double>& v) {
    return v ? db::Value(*v) : db::Value(std::monostate{});
}

bool same_key(const EntryRow& a, const EntryRow& b) {
    return a.company == b.company && a.client == b.client && a.date == b.date;
}

}  // namespace

// Returns constants that live as long as the program, so the rows can keep the bare pointer. The
// last call must not return, since no value follows it.
const char* insert_operation(const std::string& origin) {
    if (origin.empty()) return operation::insert;
    if (origin == wire::origin::import) return operation::import;
    if (origin == wire::origin::instalments) return operation::instalments;
    invalid_params("Conjunto de alterações inválido: origem desconhecida.");
}

// The moment is taken once, here, so all rows written through one object carry the same time,
// however long the change takes.
History::History(db::Connection& conn, std::string operator_code)
    : conn_(conn), operator_(std::move(operator_code)), moment_(utc_now()) {}

// `where` becomes part of the statement's text, so its values have to come through `params`, under
// names other than the three H_ ones added here. The SELECT reads the rows as they stand, hence
// the call before the deletion.
void History::add_removed(const char* operation, const std::string& where, const db::Params& params) {
    db::Params p = params;
    p.emplace_back("H_OPERADOR", operator_);
    p.emplace_back("H_MOMENTO", moment_);
    p.emplace_back("H_OPERACAO", std::string(operation));
    conn_.execute(std::string(history_columns) +
                      "SELECT :H_OPERADOR, :H_MOMENTO, :H_OPERACAO, CDEMPRESA, CDCLIENTE, DTPREVENTR, "
                      "VRPREVENTR, NULL FROM PREVENTRADA WHERE " + where,
                  p);
}

// A date deletion names no client, so one change can copy many entries. Its old row must have
// company and date set, as both are read unchecked.
void History::add_removed_dates(const std::vector<Change>& changes, ChangeTable table) {
    if (table != ChangeTable::Dates) return;
    for (const auto& c : changes)
        if (c.op == ChangeOp::Delete)
            add_removed(operation::remove_date, "CDEMPRESA = :EMPRESA AND DTPREVENTR = :DATA",
                        {{"EMPRESA", *c.old_row.company}, {"DATA", *c.old_row.date}});
}

// The rows point into `changes`, which must outlive them and stay unmodified. Their number can
// exceed that of the changes, since an update that moves an entry gives two.
std::vector<History::Row> History::rows_of(const std::vector<Change>& changes, const char* inserted) {
    std::vector<Row> rows;
    rows.reserve(changes.size());
    for (const auto& c : changes) {
        switch (c.op) {
            case ChangeOp::Insert: rows.push_back({inserted, &c.new_row, std::nullopt, c.new_row.value}); break;
            case ChangeOp::Delete: rows.push_back({operation::remove, &c.old_row, c.old_row.value, std::nullopt}); break;
            case ChangeOp::Update:
                if (same_key(c.old_row, c.new_row)) {
                    // An entry going from 100 to 150 under one key gives one row (100, 150). Moved
                    // to another client as well, it gives (100, none) at the old key and (none,
                    // 150) at the new.
                    rows.push_back({operation::update, &c.new_row, c.old_row.value, c.new_row.value});
                } else {  // the entry moved: gone from its old key, there at the new one
                    rows.push_back({operation::update, &c.old_row, c.old_row.value, std::nullopt});
                    rows.push_back({operation::update, &c.new_row, std::nullopt, c.new_row.value});
                }
                break;
        }
    }
    return rows;
}

// The order of the placeholders must follow history_columns. Row 3 binds O3, E3, C3, D3, B3 and
// A3; the two H_ parameters are shared by the whole statement and bound once by the caller.
std::string History::row_values(const Row& r, std::size_t number, db::Params& p) const {
    const std::string n = std::to_string(number);
    p.emplace_back("O" + n, std::string(r.operation));
    p.emplace_back("E" + n, *r.key->company);
    p.emplace_back("C" + n, *r.key->client);
    p.emplace_back("D" + n, *r.key->date);
    p.emplace_back("B" + n, optional_value(r.before));
    p.emplace_back("A" + n, optional_value(r.after));
    return ":H_OPERADOR, :H_MOMENTO, :O" + n + ", :E" + n + ", :C" + n + ", :D" + n + ", :B" + n + ", :A" + n;
}

void History::add_changes(const std::vector<Change>& changes, ChangeTable table, const char* inserted) {
    if (table != ChangeTable::Entries) return;
    const std::vector<Row> rows = rows_of(changes, inserted);
    // 900 rows go out as 400, 400 and 100. Each statement has its own parameters, so the numbering
    // restarts at 0; without rows, nothing is executed.
    for (std::size_t start = 0; start < rows.size(); start += rows_per_statement) {
        const std::size_t end = std::min(rows.size(), start + rows_per_statement);
        std::string sql = std::string(history_columns) + "VALUES ";
        db::Params p = {{"H_OPERADOR", operator_}, {"H_MOMENTO", moment_}};
        for (std::size_t i = start; i < end; ++i)
            sql += (i == start ? "(" : ", (") + row_values(rows[i], i - start, p) + ")";
        conn_.execute(sql, p);
    }
}

std::vector<std::string> History::inserts_after(const std::string& source, const std::string& name,
                                                const std::vector<Change>& changes, const char* inserted,
                                                db::Params& params) const {
    // Here all inserts belong to one statement, so these two are added once and the rows are
    // numbered without a break. With `name` "h", the first insert reads from `source`, the second
    // from h0, the third from h1. If `source` returns no row, none of them writes.
    params.emplace_back("H_OPERADOR", operator_);
    params.emplace_back("H_MOMENTO", moment_);
    std::vector<std::string> inserts;
    const std::vector<Row> rows = rows_of(changes, inserted);
    // Each insert reads from the one before it, so that the rows are written in their order.
    for (std::size_t i = 0; i < rows.size(); ++i)
        inserts.push_back(std::string(history_columns) + "SELECT " + row_values(rows[i], i, params) +
                          " FROM " + (i == 0 ? source : name + std::to_string(i - 1)) + " RETURNING 1");
    return inserts;
}

}  // namespace appserver
