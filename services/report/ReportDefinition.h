// A report definition: its title, the query over the suite database with its :NAME parameters,
// the groups with their totals, the printed columns and the columns of its CSV form. Kept as a
// JSON file named after the report code in the report folder ("FLX009.json").
#pragma once
#include <string>
#include <vector>

namespace services::report {

enum class ParamType { Text, Date, List };

struct ParamDef {
    std::string name;
    ParamType type = ParamType::Text;
};

// How a value is shown: as it is, a date dd/mm/yyyy, a money value ("1.234,56" printed,
// "1234,56" in CSV), or an inscription under the mask of its row's person type.
enum class CellFormat { Text, Date, Money, Inscription };

struct CellDef {
    std::string field;
    std::string title;
    CellFormat format = CellFormat::Text;
    std::string personTypeField;  // for an inscription: the field holding the person type
    double width = 80;            // points, for a printed column
    bool rightAligned = false;
    bool total = false;           // summed per group and overall
};

// Rows with the same value of `field`, one after the other, form a group under a header line of
// its cells and above its total line.
struct GroupDef {
    std::string field;
    std::vector<CellDef> header;
    std::string totalLabel;
};

struct ReportDefinition {
    std::string code;
    std::string title;
    // Shown under the title; "{NAME}" stands for the text of that parameter's value.
    std::string subtitle;
    std::vector<ParamDef> parameters;
    std::string query;
    std::vector<GroupDef> groups;
    std::vector<CellDef> columns;
    std::string totalLabel;
    std::string emptyText;
    std::vector<CellDef> csv;

    std::vector<std::string> ParameterNames() const;
    const ParamDef* FindParameter(const std::string& name) const;
};

// The file of a report code in a folder.
std::string DefinitionPath(const std::string& folder, const std::string& code);

// Reads a definition from its JSON text; raises vcl::Exception naming what is wrong.
ReportDefinition ParseDefinition(const std::string& code, const std::string& json);
// Reads the definition file; raises vcl::Exception when it cannot be read or is not valid.
ReportDefinition LoadDefinition(const std::string& folder, const std::string& code);

// The JSON text of a new definition with that title, ready to be edited.
std::string NewDefinitionText(const std::string& title);

}  // namespace services::report
