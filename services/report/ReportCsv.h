// The CSV form of a report, for spreadsheets set to Brazilian Portuguese: UTF-8 (with the byte
// order mark by which spreadsheets recognise it), ";" between fields, a header line, then one line
// per row; money with a decimal comma and no thousands separator.
#pragma once
#include <string>

#include "services/report/ReportDefinition.h"
#include "services/report/ReportQuery.h"

namespace services::report {

std::string CsvText(const ReportDefinition& definition, const ReportData& data);

// Writes a text file whole; raises vcl::Exception "Não foi possível gravar o arquivo '<path>'.".
void WriteFile(const std::string& path, const std::string& text);

}  // namespace services::report
