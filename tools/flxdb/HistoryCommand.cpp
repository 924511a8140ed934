// The history as tab-separated lines under a header, oldest change first, values and dates in
// the workstation's forms (decimal comma, dd/mm/yyyy).
#include "tools/flxdb/HistoryCommand.h"
#include <iostream>
#include "vcl/DateTime.h"
#include "vcl/Formats.h"

namespace flxdb {
namespace {

// "dd/mm/yyyy" as the YYYY-MM-DD text the history's times start with.
std::string since_text(const std::string& since) {
    // No date gives an empty text, which the query compares as the lowest start. Otherwise
    // 05/03/2024 becomes 2024-03-05; the zero padding makes text order equal to date order.
    if (since.empty()) return "";
    const auto date = vcl::ParseDate(since);
    if (!date) throw UsageError{"--since needs a date dd/mm/yyyy"};
    const vcl::DateParts d = vcl::DecodeDate(*date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// Picks the form by the type the value holds. Anything but text, number or date gives an empty
// cell, so the later columns keep their place.
std::string cell(const db::Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* d = std::get_if<double>(&v)) return vcl::FormatFloat("#,##0.00", *d);
    if (const auto* date = std::get_if<db::Date>(&v)) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", date->day, date->month, date->year);
        return text;
    }
    return "";
}

}  // namespace

void history_command(const Command& cmd) {
    expect_arguments(cmd, 1);
    // The date is converted before the database is opened, so a mistyped one ends the run as wrong
    // usage.
    const std::string since = since_text(cmd.since);
    // An omitted company stays empty, because the query takes an empty value as "no filter".
    const std::string company = cmd.company.empty() ? "" : company_code(cmd.company);
    auto conn = open_installed(cmd);
    // Each filter is bound as a parameter, and the rows come in the order of NRHISTORICO, not of
    // their times.
    const db::Result r = conn->query(
        "SELECT DTHISTORICO, CDOPERADOR, DSOPERACAO, CDEMPRESA, CDCLIENTE, DTPREVENTR, VRANTERIOR, "
        "VRPOSTERIOR FROM HISTPREVENTRADA "
        "WHERE (CDEMPRESA = :EMPRESA OR :EMPRESA = '') AND (CDCLIENTE = :CLIENTE OR :CLIENTE = '') "
        "AND DTHISTORICO >= :DESDE ORDER BY NRHISTORICO",
        {{"EMPRESA", company}, {"CLIENTE", cmd.client}, {"DESDE", since}});
    std::cout << "quando (UTC)\toperador\toperação\tempresa\tcliente\tdata\tvalor antes\tvalor depois\n";
    for (const auto& row : r.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) std::cout << (i ? "\t" : "") << cell(row[i]);
        std::cout << "\n";
    }
}

}  // namespace flxdb
