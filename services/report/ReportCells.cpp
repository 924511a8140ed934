// Formatting report cells.
#include "services/report/ReportCells.h"

#include "db/DateText.h"
#include "services/Text.h"
#include "vcl/DateTime.h"
#include "vcl/Exceptions.h"
#include "vcl/Formats.h"

namespace services::report {
namespace {

// Finds the column by name and returns a reference into the row, valid as long as the row is. A
// field that the query does not return raises an exception that names it, so a mistyped definition
// is not shown as empty cells.
const db::Value& ValueOf(const ReportData& data, const std::vector<db::Value>& row, const std::string& field) {
    const int column = data.Column(field);
    if (column < 0) throw vcl::Exception("A consulta do relatório não tem a coluna '" + field + "'.");
    return row.at(static_cast<std::size_t>(column));
}

// A null, or any other kind of value not tested here, ends as empty text.
std::string PlainText(const db::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<double>(&value)) return vcl::FloatToStr(*number);
    if (const auto* date = std::get_if<db::Date>(&value)) return vcl::DateToStr(vcl::EncodeDate(date->year, date->month, date->day));
    return {};
}

// Text that reads as a date is rewritten in the date format. Other text stays as it is, and real
// date values are formatted by PlainText.
std::string DateText(const db::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        if (const std::optional<db::Date> date = db::detail::parse_date_text(*text))
            return vcl::DateToStr(vcl::EncodeDate(date->year, date->month, date->day));
    return PlainText(value);
}

}  // namespace

std::string MoneyText(double value, CellUse use) {
    return vcl::FormatFloat(use == CellUse::Printed ? "#,##0.00" : "0.00", value);
}

std::string CellText(const CellDef& cell, const ReportData& data, const std::vector<db::Value>& row, CellUse use) {
    const db::Value& value = ValueOf(data, row, cell.field);
    switch (cell.format) {
    case CellFormat::Text: return PlainText(value);
    case CellFormat::Date: return DateText(value);
    case CellFormat::Money: {
        const auto* number = std::get_if<double>(&value);
        // A null money value stays empty instead of showing as zero.
        return number ? MoneyText(*number, use) : PlainText(value);
    }
    case CellFormat::Inscription:
        // The person type comes from another column of the same row, so the query must return
        // both.
        return InscricaoMascarada(PlainText(value), PlainText(ValueOf(data, row, cell.personTypeField)));
    }
    return {};
}

// A missing column still raises, through ValueOf.
double CellNumber(const CellDef& cell, const ReportData& data, const std::vector<db::Value>& row) {
    const db::Value& value = ValueOf(data, row, cell.field);
    if (const auto* number = std::get_if<double>(&value)) return *number;
    return 0;
}

}  // namespace services::report
