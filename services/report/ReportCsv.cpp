// Writing the CSV form of a report.
#include "services/report/ReportCsv.h"

#include <fstream>

#include "services/report/ReportCells.h"
#include "vcl/Exceptions.h"

namespace services::report {
namespace {

// A field with ";", a quote or a line break goes in quotes, its quotes doubled.
std::string Field(const std::string& text) {
    // Plain text goes out unquoted. Otherwise a"b;c becomes "a""b;c", which a reader takes back as
    // one field.
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The header and the rows share this writer; cellText decides what each column gives, so both have
// the same number and order of fields.
template <class Cell>
void Line(std::string& out, const std::vector<CellDef>& cells, Cell cellText) {
    for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? ";" : "") + Field(cellText(cells[i]));
    out += "\r\n";
}

}  // namespace

// The header line is written even when there are no rows. Groups and totals are left out.
std::string CsvText(const ReportDefinition& definition, const ReportData& data) {
    std::string out = "\xEF\xBB\xBF";
    Line(out, definition.csv, [](const CellDef& cell) { return cell.title.empty() ? cell.field : cell.title; });
    for (const std::vector<db::Value>& row : data.rows)
        Line(out, definition.csv, [&](const CellDef& cell) { return CellText(cell, data, row, CellUse::Csv); });
    return out;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    // Closing flushes the buffer, so a full disk may show only here; the state is tested after it.
    if (file) file.close();
    if (!file) throw vcl::Exception("Não foi possível gravar o arquivo '" + path + "'.");
}

}  // namespace services::report
