// The overview's read methods. Every one takes the company, the first and the last day, in the
// order of the entry screen's month methods, and answers with one query grouped in the database.
#include "appserver/OverviewMethods.h"
#include <map>
#include <utility>
#include "appserver/Arguments.h"
#include "appserver/OleDate.h"
#include "appserver/Packet.h"
#include "appserver/RpcError.h"
#include "db/TextOrder.h"

namespace appserver {
namespace {

using nlohmann::json;

// How many clients the ranking of the largest sums holds.
constexpr int top_clients = 10;
// How many history rows one call gives, the latest first.
constexpr int history_rows = 2000;

const wire::Fields resumo_dia = {{"DTPREVENTR", wire::FieldType::DateTime},
                           {"VRPREVENTR", wire::FieldType::Float},
                           {"CTCLIENTE", wire::FieldType::Float}};
const wire::Fields resumo_mes = {{"DTMES", wire::FieldType::DateTime},
                           {"VRPREVENTR", wire::FieldType::Float},
                           {"VRANOANTERIOR", wire::FieldType::Float}};
const wire::Fields resumo_cliente = {{"CDCLIENTE", wire::FieldType::String, 21},
                               {"NRINSJURCLIE", wire::FieldType::String, 20},
                               {"NMRAZSOCCLIE", wire::FieldType::String, 50},
                               {"IDTPIJURCLIE", wire::FieldType::String, 1},
                               {"VRPREVENTR", wire::FieldType::Float},
                               {"CTDATA", wire::FieldType::Float}};
const wire::Fields previsao_periodo = {{"CDEMPRESA", wire::FieldType::String, 2},
                                 {"CDCLIENTE", wire::FieldType::String, 21},
                                 {"DTPREVENTR", wire::FieldType::DateTime},
                                 {"VRPREVENTR", wire::FieldType::Float}};

const wire::Fields historico = {{"DTHISTORICO", wire::FieldType::String, 19},
                          {"CDOPERADOR", wire::FieldType::String, 20},
                          {"DSOPERACAO", wire::FieldType::String, 30},
                          {"CDCLIENTE", wire::FieldType::String, 21},
                          {"NMRAZSOCCLIE", wire::FieldType::String, 50},
                          {"DTPREVENTR", wire::FieldType::DateTime},
                          {"VRANTERIOR", wire::FieldType::Float},
                          {"VRPOSTERIOR", wire::FieldType::Float}};

int month_index(const db::Date& d) { return d.year * 12 + (d.month - 1); }

db::Date first_of(int index) { return {index / 12, index % 12 + 1, 1}; }

db::Date last_of(int index) {
    const int year = index / 12, month = index % 12 + 1;
    return {year, month, wire::days_in_month(year, month)};
}

// The company and the range of a call, checked: the first day not after the last, the range
// within the months the overview shows when `limited`, the company granted.
struct Range {
    std::string company;
    db::Date first, last;
};

Range read_range(const json& params, const CallContext& ctx, bool limited) {
    Arguments a(params, 3);
    Range r{a.company(0), a.date(1), a.date(2)};
    if (ole_from_date(r.last) < ole_from_date(r.first))
        throw RpcError(code::rule_refused, "A data inicial deve ser menor ou igual à data final.");
    if (limited && month_index(r.last) - month_index(r.first) >= overview_max_months)
        throw RpcError(code::rule_refused, "O período do resumo deve ter no máximo " +
                                               std::to_string(overview_max_months) + " meses.");
    ctx.require_company(r.company);
    return r;
}

db::Params range_params(const Range& r) {
    return {{"EMPRESA", r.company}, {"PRIMEIRO", r.first}, {"ULTIMO", r.last}};
}

double number_or_zero(const db::Value& v) {
    const auto* d = std::get_if<double>(&v);
    return d ? *d : 0.0;
}

// The year and month of a date column as "YYYY-MM" text in the backend's own dialect.
std::string year_month(db::Backend backend, const char* column) {
    return backend == db::Backend::SQLite ? std::string("substr(") + column + ", 1, 7)"
                                          : std::string("to_char(") + column + ", 'YYYY-MM')";
}

int month_index_of_text(const std::string& ym) {
    return std::stoi(ym.substr(0, 4)) * 12 + std::stoi(ym.substr(5, 2)) - 1;
}

}  // namespace

std::string GetResumoDia(const json& params, const CallContext& ctx) {
    const Range r = read_range(params, ctx, true);
    return query_packet_text(ctx.conn(), resumo_dia,
        "SELECT DTPREVENTR, SUM(VRPREVENTR) AS VRPREVENTR, COUNT(*) AS CTCLIENTE "
        "FROM PREVENTRADA WHERE CDEMPRESA = :EMPRESA AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO "
        "GROUP BY DTPREVENTR ORDER BY DTPREVENTR",
        range_params(r));
}

// Whole months, from the month of the first day to that of the last; each beside the same month
// of the year before, and a month without entries as zero. One query reads both years.
std::string GetResumoMes(const json& params, const CallContext& ctx) {
    const Range r = read_range(params, ctx, true);
    const int from = month_index(r.first), to = month_index(r.last);
    const std::string ym = year_month(ctx.conn().backend(), "DTPREVENTR");
    const db::Result sums = ctx.conn().query(
        "SELECT " + ym + " AS NRANOMES, SUM(VRPREVENTR) AS VRPREVENTR FROM PREVENTRADA "
        "WHERE CDEMPRESA = :EMPRESA AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO "
        "GROUP BY " + ym,
        {{"EMPRESA", r.company}, {"PRIMEIRO", first_of(from - 12)}, {"ULTIMO", last_of(to)}});
    std::map<int, double> by_month;
    for (const auto& row : sums.rows)
        by_month[month_index_of_text(std::get<std::string>(row[0]))] = number_or_zero(row[1]);
    db::Result out;
    for (int m = from; m <= to; ++m)
        out.rows.push_back({first_of(m), by_month[m], by_month[m - 12]});
    return packet_text(resumo_mes, out);
}

std::string GetResumoCliente(const json& params, const CallContext& ctx) {
    const Range r = read_range(params, ctx, true);
    return query_packet_text(ctx.conn(), resumo_cliente,
        "SELECT P.CDCLIENTE, C.NRINSJURCLIE, C.NMRAZSOCCLIE, C.IDTPIJURCLIE, "
        "SUM(P.VRPREVENTR) AS VRPREVENTR, COUNT(*) AS CTDATA "
        "FROM PREVENTRADA P JOIN CLIENTE C ON C.CDCLIENTE = P.CDCLIENTE "
        "WHERE P.CDEMPRESA = :EMPRESA AND P.DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO "
        "GROUP BY P.CDCLIENTE, C.NRINSJURCLIE, C.NMRAZSOCCLIE, C.IDTPIJURCLIE "
        "ORDER BY VRPREVENTR DESC, " + db::in_byte_order(ctx.conn().backend(), {"C.NRINSJURCLIE", "P.CDCLIENTE"}) +
        " LIMIT " + std::to_string(top_clients),
        range_params(r));
}

// Every entry of the company in the period, for the checks of an import: any length of period.
std::string GetPrevisaoPeriodo(const json& params, const CallContext& ctx) {
    const Range r = read_range(params, ctx, false);
    return query_packet_text(ctx.conn(), previsao_periodo,
        "SELECT CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR FROM PREVENTRADA "
        "WHERE CDEMPRESA = :EMPRESA AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO "
        "ORDER BY DTPREVENTR, CDCLIENTE",
        range_params(r));
}

std::string GetHistorico(const json& params, const CallContext& ctx) {
    Arguments a(params, 4);
    const std::string company = a.company(0), client = a.client(1);
    const Range r = read_range(json::array({params[0], params[2], params[3]}), ctx, false);
    db::Params p = range_params(r);
    p.emplace_back("CLIENTE", client);
    return query_packet_text(ctx.conn(), historico,
        "SELECT H.DTHISTORICO, H.CDOPERADOR, H.DSOPERACAO, H.CDCLIENTE, C.NMRAZSOCCLIE, H.DTPREVENTR, "
        "H.VRANTERIOR, H.VRPOSTERIOR "
        "FROM HISTPREVENTRADA H LEFT JOIN CLIENTE C ON C.CDCLIENTE = H.CDCLIENTE "
        "WHERE H.CDEMPRESA = :EMPRESA AND H.DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO "
        "AND (H.CDCLIENTE = :CLIENTE OR :CLIENTE = '') "
        "ORDER BY H.NRHISTORICO DESC LIMIT " + std::to_string(history_rows),
        p);
}

}  // namespace appserver
