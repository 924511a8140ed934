// The get, set and delete methods, each with its arguments in the order the screens pass them
// (GetClienteData takes the last day before the first; GetClienteMes and GetDataMes the client
// before the company; GetDataAux the date as dd/mm/yyyy text).
#include "appserver/Methods.h"
#include <initializer_list>
#include <map>
#include <set>
#include "appserver/ApplyChanges.h"
#include "appserver/Arguments.h"
#include "appserver/History.h"
#include "appserver/MonthClients.h"
#include "appserver/OneStatementWrite.h"
#include "appserver/Operator.h"
#include "appserver/OverviewMethods.h"
#include "appserver/Packet.h"
#include "appserver/RpcError.h"
#include "appserver/SentChanges.h"
#include "appserver/Store.h"
#include "db/Operators.h"
#include "db/TextOrder.h"

namespace appserver {

// The credential is confirmed before the grant is looked up, so a stale one leaves as
// StaleCredential rather than as a refusal of the company, and the grant is judged for an operator
// known to be current.
void CallContext::require_company(const std::string& company) const {
    confirm_operator();
    if (!db::operator_may_use(conn_, operator_, company))
        throw RpcError(code::company_not_granted, "Empresa não relacionada ao operador logado.");
}

// Appends to what the caller already bound. Once confirm_operator has emptied remembered_, the
// hash goes as null, so a statement run later in the same call has nothing more to confirm.
void CallContext::add_operator(db::Params& params) const {
    params.emplace_back("OPERADOR", operator_);
    params.emplace_back("SENHAHASH", remembered_ ? db::Value(remembered_->stored.hash) : db::Value());
}

void CallContext::confirm_operator() const {
    if (!remembered_) return;
    auto stored = find_stored_operator(conn_, remembered_->login_code);
    // Three cases count as stale: the operator is gone, the login code now finds another operator,
    // or the stored hash differs. The record just read, empty in the first case, travels with the
    // exception, so the catcher has the current one at hand.
    if (!stored || stored->code != remembered_->stored.code || stored->hash != remembered_->stored.hash)
        throw StaleCredential{std::move(stored)};
    // Emptying it makes later confirmations in this call return at once; this is why the field is
    // mutable in a const method.
    remembered_.reset();
}

namespace {

using nlohmann::json;

namespace tables = wire::tables;

// Checks no grant itself: a caller whose statement lacks the condition must call require_company
// first.
std::string query_packet(const CallContext& ctx, const wire::Fields& fields, const char* sql,
                         const db::Params& params) {
    return query_packet_text(ctx.conn(), fields, sql, params);
}

// The packet of a read of `company`'s rows whose statement carries the grant (and so confirms
// the credential) itself, operator_may_use(":EMPRESA"): one round trip where a check before it
// would cost two. No rows may also mean no grant, which is then told apart.
std::string granted_packet(const CallContext& ctx, const wire::Fields& fields, const std::string& sql,
                           const std::string& company, std::initializer_list<db::Params::value_type> given) {
    db::Params params;
    params.reserve(given.size() + 2);  // with the operator's two
    params.insert(params.end(), given);
    ctx.add_operator(params);
    std::size_t rows = 0;
    std::string packet = query_packet_text(ctx.conn(), fields, sql, params, &rows);
    // With a valid grant this returns quietly and the empty packet built above is the answer;
    // otherwise it throws StaleCredential or the refusal.
    if (rows == 0) ctx.require_company(company);
    return packet;
}

// Begins with AND, so it can only follow an existing WHERE condition. A statement that includes it
// also needs the parameters of add_operator, which granted_packet binds.
const std::string granted = " AND " + operator_may_use(":EMPRESA");

std::string applied(long long n) { return "{\"applied\":" + std::to_string(n) + "}"; }

// Deletes the entries `where` selects, with a history row for each, in one transaction.
std::string delete_rows(const CallContext& ctx, const char* operation, const std::string& where,
                        const db::Params& params) {
    return applied(apply_once(ctx, [&] {
        // The history must come first: it selects by the same condition as the DELETE, and after
        // that the condition would find no entries to record.
        History(ctx.conn(), ctx.operator_code()).add_removed(operation, where, params);
        return ctx.conn().execute("DELETE FROM PREVENTRADA WHERE " + where, params);
    }));
}

// No grant check here, because month_clients_packet makes it as part of its own read.
std::string GetClienteCliente(const json& params, const CallContext& ctx) {
    Arguments a(params, 3);
    const auto company = a.company(0);
    const auto first = a.date(1), last = a.date(2);
    return month_clients_packet(ctx, company, first, last);
}

std::string GetDataData(const json& params, const CallContext& ctx) {
    Arguments a(params, 3);
    const auto company = a.company(0);
    const auto first = a.date(1), last = a.date(2);
    // DISTINCT gives one row a day however many clients have entries: three entries on the 5th and
    // one on the 9th give two rows. Both ends of the range are included.
    static const std::string sql =
        "SELECT DISTINCT CDEMPRESA, DTPREVENTR FROM PREVENTRADA "
        "WHERE CDEMPRESA = :EMPRESA AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO" + granted +
        " ORDER BY DTPREVENTR";
    return granted_packet(ctx, tables::data_data, sql, company,
        {{"EMPRESA", company}, {"PRIMEIRO", first}, {"ULTIMO", last}});
}

std::string GetClienteData(const json& params, const CallContext& ctx) {
    Arguments a(params, 4);
    const auto company = a.company(0);
    const auto client = a.client(1);
    // Swapping these two would hand BETWEEN a lower bound after the upper one, which matches
    // nothing and would pass for a period without entries.
    const auto last = a.date(2), first = a.date(3);
    static const std::string sql =
        "SELECT CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR FROM PREVENTRADA "
        "WHERE CDEMPRESA = :EMPRESA AND CDCLIENTE = :CLIENTE "
        "AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO" + granted + " ORDER BY DTPREVENTR";
    return granted_packet(ctx, tables::cliente_data, sql, company,
        {{"EMPRESA", company}, {"CLIENTE", client}, {"PRIMEIRO", first}, {"ULTIMO", last}});
}

std::string GetDataCliente(const json& params, const CallContext& ctx) {
    Arguments a(params, 2);
    const auto company = a.company(0);
    const auto date = a.date_or_none(1);
    if (!date) {  // no date: no clients
        // No statement runs on this path to carry the grant, so without this check an operator
        // lacking it would get an empty list instead of a refusal.
        ctx.require_company(company);
        return packet_text(tables::data_cliente, db::Result{});
    }
    // The text depends on the backend because of the byte-order clause. The client code breaks
    // ties between equal inscriptions, which keeps the order stable from call to call.
    static const db::BackendText sql([](db::Backend b) {
        return "SELECT P.CDEMPRESA, P.CDCLIENTE, P.VRPREVENTR, P.DTPREVENTR, C.NRINSJURCLIE, "
               "C.NMRAZSOCCLIE, C.IDTPIJURCLIE "
               "FROM PREVENTRADA P JOIN CLIENTE C ON C.CDCLIENTE = P.CDCLIENTE "
               "WHERE P.CDEMPRESA = :EMPRESA AND P.DTPREVENTR = :DATA" + granted +
               " ORDER BY " + db::in_byte_order(b, {"C.NRINSJURCLIE", "P.CDCLIENTE"});
    });
    return granted_packet(ctx, tables::data_cliente, sql(ctx.conn().backend()), company,
        {{"EMPRESA", company}, {"DATA", *date}});
}

std::string GetClienteMes(const json& params, const CallContext& ctx) {
    Arguments a(params, 4);
    const auto client = a.client(0);
    const auto company = a.company(1);
    const auto first = a.date(2), last = a.date(3);
    // COUNT(*) gives one row even when nothing matches, so the no-rows test of granted_packet
    // could not reveal a missing grant; it is checked beforehand instead.
    ctx.require_company(company);
    return query_packet(ctx, tables::cliente_mes,
        "SELECT COUNT(*) AS CTCLIENTE FROM PREVENTRADA "
        "WHERE CDCLIENTE = :CLIENTE AND CDEMPRESA = :EMPRESA "
        "AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO",
        {{"CLIENTE", client}, {"EMPRESA", company}, {"PRIMEIRO", first}, {"ULTIMO", last}});
}

std::string GetDataMes(const json& params, const CallContext& ctx) {
    Arguments a(params, 3);
    const auto client = a.client(0);
    const auto company = a.company(1);
    const auto date = a.date(2);
    // Checked ahead for the same reason as in GetClienteMes: a count of 0 is still a row.
    ctx.require_company(company);
    return query_packet(ctx, tables::data_mes,
        "SELECT COUNT(*) AS CTDATA FROM PREVENTRADA "
        "WHERE CDCLIENTE = :CLIENTE AND CDEMPRESA = :EMPRESA AND DTPREVENTR = :DATA",
        {{"CLIENTE", client}, {"EMPRESA", company}, {"DATA", date}});
}

std::string GetDataAux(const json& params, const CallContext& ctx) {
    Arguments a(params, 2);
    const auto company = a.company(0);
    const auto date = a.date_text(1);
    // Gives one row per entry, all with the same date: four entries that day make four equal rows,
    // and none means the day is free.
    static const std::string sql =
        "SELECT DTPREVENTR FROM PREVENTRADA WHERE CDEMPRESA = :EMPRESA AND DTPREVENTR = :DATA" + granted +
        " ORDER BY CDCLIENTE";
    return granted_packet(ctx, tables::data_aux, sql, company,
        {{"EMPRESA", company}, {"DATA", date}});
}

// Builds one handler per kind of change; the returned function keeps its own copy of the table.
// The change set is read and checked before either way of writing starts.
Method set_method(ChangeTable table) {
    return [table](const json& params, const CallContext& ctx) {
        Arguments a(params, 1);
        const auto [changes, origin] = read_change_set(a.raw(0));
        const char* inserted = insert_operation(origin);
        check_changes(changes, table);
        // The test is whether a count came back, not whether it is above zero. On PostgreSQL a set
        // with one entry change ends here; a set of two, another table or SQLite goes on to the
        // transaction below.
        if (const auto n = write_in_one_statement(ctx, changes, table, inserted)) return applied(*n);
        // A transaction reads the keys before it writes: the credential is confirmed first.
        ctx.confirm_operator();
        // The grant of each company is a condition of the write that touches it.
        return applied(apply_once(ctx, [&] {
            History history(ctx.conn(), ctx.operator_code());
            // Recorded before apply_changes, while the entries of the removed dates are still in
            // the table. The reply counts what apply_changes reports, not the history rows.
            history.add_removed_dates(changes, table);
            const long long n = apply_changes(ctx, changes, table);
            history.add_changes(changes, table, inserted);
            return n;
        }));
    };
}

std::string DeletaDataCliente(const json& params, const CallContext& ctx) {
    Arguments a(params, 4);
    const auto company = a.company(0);
    const auto client = a.client(1);
    const auto first = a.date(2), last = a.date(3);
    // The condition passed to delete_rows carries no grant, so this check is what keeps the delete
    // within the operator's companies.
    ctx.require_company(company);
    return delete_rows(ctx, operation::remove_client,
        "CDEMPRESA = :EMPRESA AND CDCLIENTE = :CLIENTE AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO",
        {{"EMPRESA", company}, {"CLIENTE", client}, {"PRIMEIRO", first}, {"ULTIMO", last}});
}

std::string DeletaClienteData(const json& params, const CallContext& ctx) {
    Arguments a(params, 2);
    const auto company = a.company(0);
    const auto date = a.date(1);
    // Needed before the delete, which takes the entries of every client of the company on that
    // day.
    ctx.require_company(company);
    return delete_rows(ctx, operation::remove_date, "CDEMPRESA = :EMPRESA AND DTPREVENTR = :DATA",
        {{"EMPRESA", company}, {"DATA", date}});
}

// Built at the first call and unchanged afterwards, so pointers to its elements stay valid. The
// two Entries methods differ only in name.
const std::map<std::string, Method>& methods() {
    static const std::map<std::string, Method> all = {
        {"GetClienteCliente", GetClienteCliente},
        {"GetDataData", GetDataData},
        {"GetClienteData", GetClienteData},
        {"GetDataCliente", GetDataCliente},
        {"GetClienteMes", GetClienteMes},
        {"GetDataMes", GetDataMes},
        {"GetDataAux", GetDataAux},
        {"SetClienteCliente", set_method(ChangeTable::Clients)},
        {"SetClienteData", set_method(ChangeTable::Entries)},
        {"SetDataData", set_method(ChangeTable::Dates)},
        {"SetDataCliente", set_method(ChangeTable::Entries)},
        {"DeletaDataCliente", DeletaDataCliente},
        {"DeletaClienteData", DeletaClienteData},
        {"GetResumoDia", GetResumoDia}, {"GetResumoMes", GetResumoMes},
        {"GetResumoCliente", GetResumoCliente}, {"GetPrevisaoPeriodo", GetPrevisaoPeriodo},
        {"GetHistorico", GetHistorico},
        {"GetOperador", GetOperador},
    };
    return all;
}

}  // namespace

// List a method here only if each of its paths confirms the credential, by statement or by
// confirm_operator. GetOperador does neither and must stay out. The two Set methods qualify
// because their transaction path calls confirm_operator.
bool confirms_credential_itself(const std::string& method) {
    static const std::set<std::string> folded = {"GetClienteCliente", "GetDataData", "GetClienteData",
                                                 "GetDataCliente", "GetDataAux", "SetClienteData",
                                                 "SetDataCliente"};
    return folded.count(method) > 0;
}

// A name not listed gives false, so a new method stays off the event loop's thread until it is
// added here.
bool is_short_read(const std::string& method) {
    static const std::set<std::string> short_reads = {"GetClienteData", "GetClienteMes", "GetDataMes", "GetOperador"};
    return short_reads.count(method) > 0;
}

// Names match exactly, case included. The pointer refers into the static map, so the caller must
// not delete it and may keep it.
const Method* find_method(const std::string& name) {
    const auto& all = methods();
    const auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

}  // namespace appserver
