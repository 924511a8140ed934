// Report definitions from untrusted JSON (a report folder anyone may write to): the reader either
// refuses the text with its own error or gives a definition that lays out as pages and writes a
// CSV form that reads back with one field per CSV column, whatever the rows hold.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "fuzz/Check.h"
#include "services/import/Csv.h"
#include "services/report/ReportCsv.h"
#include "services/report/ReportDefinition.h"
#include "services/report/ReportLayout.h"
#include "vcl/Exceptions.h"

namespace {

using namespace services::report;

// A column for every field the definition names, and rows holding each kind of value (text with
// the CSV's special characters, numbers, dates and nulls) in every column.
ReportData SampleData(const ReportDefinition& definition) {
    std::set<std::string> fields;
    const auto add = [&](const std::vector<CellDef>& cells) {
        for (const CellDef& cell : cells) {
            fields.insert(cell.field);
            if (!cell.personTypeField.empty()) fields.insert(cell.personTypeField);
        }
    };
    add(definition.columns);
    add(definition.csv);
    for (const GroupDef& group : definition.groups) {
        fields.insert(group.field);
        add(group.header);
    }
    ReportData data;
    data.columns.assign(fields.begin(), fields.end());
    const db::Value kinds[] = {std::string("Ação; \"A\"\r\nB"), 1234.565, db::Date{2026, 6, 5}, db::Value{},
                               std::string("F"), -0.004, std::string("J")};
    for (std::size_t r = 0; r < 7; ++r) {
        std::vector<db::Value> row;
        for (std::size_t c = 0; c < data.columns.size(); ++c) row.push_back(kinds[(r + c) % 7]);
        data.rows.push_back(std::move(row));
    }
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReportDefinition definition;
    try {
        definition = ParseDefinition("FLX009", text);
    } catch (const vcl::Exception&) {
        return 0;
    }
    for (const std::string& name : definition.ParameterNames())
        FUZZ_CHECK(definition.FindParameter(name) != nullptr, "a declared parameter is not found");

    const ReportData rows = SampleData(definition);
    for (const ReportData& sample : {ReportData{rows.columns, {}}, rows}) {
        try {
            const vcl::PrintDocument document = LayOut(definition, sample, {"Período", "ana", "05/06/2026 10:00"}, {});
            FUZZ_CHECK(!document.pages.empty(), "a laid out report has no page");
        } catch (const vcl::Exception&) {
            // A definition may be refused when it meets its rows (a field the query lacks).
        }
        std::string csv;
        try {
            csv = CsvText(definition, sample);
        } catch (const vcl::Exception&) {
            continue;
        }
        std::istringstream in(csv);
        std::vector<services::CsvRecord> records;
        try {
            records = services::ReadCsv(in);
        } catch (const vcl::Exception&) {
            FUZZ_CHECK(false, "a report's CSV form cannot be read back");
        }
        FUZZ_CHECK(records.size() <= sample.rows.size() + 1, "the CSV form holds more lines than rows");
        for (const services::CsvRecord& record : records)
            FUZZ_CHECK(record.fields.size() == definition.csv.size(), "a CSV line has the wrong number of fields");
    }
    return 0;
}
