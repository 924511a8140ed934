// The text of a report cell, as the printed pages and the CSV form show it.
#pragma once
#include <string>
#include <vector>

#include "db/Database.h"
#include "services/report/ReportDefinition.h"
#include "services/report/ReportQuery.h"

namespace services::report {

enum class CellUse { Printed, Csv };

// The cell's value in a row: dates as dd/mm/yyyy, money as "1.234,56" printed and "1234,56" in
// CSV (a spreadsheet reads it as a number), inscriptions under their person type's mask.
std::string CellText(const CellDef& cell, const ReportData& data, const std::vector<db::Value>& row, CellUse use);

// A money value as the cell shows it.
std::string MoneyText(double value, CellUse use);

// The cell's value as a number for totals; 0 for null or text.
double CellNumber(const CellDef& cell, const ReportData& data, const std::vector<db::Value>& row);

}  // namespace services::report
