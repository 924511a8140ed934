// Two ways to the same rows in the same order, the cheaper chosen by how much of the client
// table the month holds. Both first read the month's client codes from the entries' index of
// (company, date, client), in one pass.
// - A month of a large share of the clients reads the whole client table in inscription order
//   from its covering index, keeping the rows whose code is among the month's: two sequential
//   reads, in time linear in the table.
// - A month of few clients probes the client table's key once for each and sorts what it finds,
//   which costs more per client (a B-tree descent at random, then a sort) but reads only those.
// Both reads run in one read transaction, so that a change between them cannot give a list
// that matches neither moment.
#include "appserver/MonthClients.h"
#include "appserver/Packet.h"
#include "appserver/Store.h"
#include "appserver/TextSet.h"
#include "db/TextOrder.h"
#include "wire/EntryTables.h"

namespace appserver {
namespace {

// From this share of the client table on, reading all of it costs less than probing it for
// each of the month's clients and sorting them. Measured at 100 000 clients: on SQLite the whole
// ordered read takes as long as probing and sorting a tenth of them; on PostgreSQL, whose heap
// is visited too until the table is vacuumed, as long as a fifth to a third.
double whole_table_share(db::Backend backend) { return backend == db::Backend::SQLite ? 1.0 / 8 : 1.0 / 4; }

// The month's client codes, once for each of its entries; the grant is a condition of the read
// (operator_may_use), so no rows may also mean no grant.
const std::string month_codes_sql =
    "SELECT P.CDCLIENTE FROM PREVENTRADA P WHERE P.CDEMPRESA = :EMPRESA "
    "AND P.DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO AND " + operator_may_use(":EMPRESA");

std::string in_order(db::Backend backend) {
    return " ORDER BY " + db::in_byte_order(backend, {"C.NRINSJURCLIE", "C.CDCLIENTE"});
}

const std::string client_columns =
    "SELECT C.NRINSJURCLIE, C.NMRAZSOCCLIE, C.CDCLIENTE, C.IDTPIJURCLIE, :EMPRESA AS CDEMPRESA FROM CLIENTE C";
constexpr std::size_t code_column = 2;

const db::BackendText whole_table_sql([](db::Backend b) { return client_columns + in_order(b); });

const db::BackendText probed_sql([](db::Backend b) {
    return client_columns + " WHERE C.CDCLIENTE IN (SELECT P.CDCLIENTE FROM PREVENTRADA P "
           "WHERE P.CDEMPRESA = :EMPRESA AND P.DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO)" + in_order(b);
});

// About how many clients there are, read from what the database keeps anyway: SQLite's largest
// row id (an over-estimate once clients were removed), PostgreSQL's count of the last analysis.
// Zero or less when unknown (a table never analysed), which keeps to probing.
double estimated_clients(db::Connection& conn) {
    const char* sql = conn.backend() == db::Backend::SQLite
        ? "SELECT MAX(rowid) FROM CLIENTE"
        : "SELECT reltuples FROM pg_class WHERE oid = 'cliente'::regclass";
    const db::Result result = conn.query(sql);
    if (result.rows.empty()) return 0;
    const auto* n = std::get_if<double>(&result.rows.front().front());
    return n ? *n : 0;
}

}  // namespace

std::string month_clients_packet(const CallContext& ctx, const std::string& company, const db::Date& first,
                                 const db::Date& last) {
    db::Connection& conn = ctx.conn();
    const db::ReadTransaction snapshot(conn);
    const db::Params month = {{"EMPRESA", company}, {"PRIMEIRO", first}, {"ULTIMO", last}};
    db::Params granted;
    granted.reserve(month.size() + 2);  // with the operator's two
    granted.insert(granted.end(), month.begin(), month.end());
    ctx.add_operator(granted);
    TextSet codes;
    conn.query_each(month_codes_sql, granted, [&](const std::vector<db::Value>& row) {
        codes.insert(std::get<std::string>(row.front()));
    });
    if (codes.empty()) {
        ctx.require_company(company);
        return packet_text(wire::tables::cliente_cliente, db::Result{});
    }
    const double clients = estimated_clients(conn);
    if (clients <= 0 || codes.size() < whole_table_share(conn.backend()) * clients)
        return query_packet_text(conn, wire::tables::cliente_cliente, probed_sql(conn.backend()), month);
    // PostgreSQL's planner prices sorting a small table below reading it in order from the index
    // (1 000 clients: a scan and a sort in 0.64 ms, the index alone in 0.36): for this one read,
    // to the end of its transaction, a sort is priced out.
    if (conn.backend() == db::Backend::PostgreSQL) conn.execute("SET LOCAL enable_sort = off");
    PacketText packet(wire::tables::cliente_cliente, codes.size());
    conn.query_each(whole_table_sql(conn.backend()), {{"EMPRESA", company}}, [&](const std::vector<db::Value>& row) {
        if (codes.contains(std::get<std::string>(row[code_column]))) packet.add(row);
    });
    return std::move(packet).finish();
}

}  // namespace appserver
