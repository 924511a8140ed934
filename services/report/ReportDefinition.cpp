// Reading report definitions from their JSON files.
#include "services/report/ReportDefinition.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "services/Text.h"
#include "vcl/Exceptions.h"

namespace services::report {
namespace {

using nlohmann::json;

// Being noreturn, it lets the functions that map names to enum values end with this call instead
// of a return.
[[noreturn]] void Invalid(const std::string& code, const std::string& why) {
    throw vcl::Exception("A definição do relatório '" + code + "' é inválida: " + why);
}

// Only a missing key gives the fallback; a key present with a number or null is an error. On JSON
// that is not an object find matches nothing, so the fallback applies there too.
std::string Text(const std::string& code, const json& object, const char* key,
                 const std::string& fallback = {}) {
    const auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (!found->is_string()) Invalid(code, "\"" + std::string(key) + "\" deve ser um texto");
    return found->get<std::string>();
}

ParamType ParamTypeOf(const std::string& code, const std::string& name) {
    if (name == "text") return ParamType::Text;
    if (name == "date") return ParamType::Date;
    if (name == "list") return ParamType::List;
    Invalid(code, "tipo de parâmetro desconhecido \"" + name + "\"");
}

CellFormat FormatOf(const std::string& code, const std::string& name) {
    // CellOf passes an empty name when "format" is absent, which makes Text the default. Names are
    // compared exactly, so "Money" is refused.
    if (name.empty() || name == "text") return CellFormat::Text;
    if (name == "date") return CellFormat::Date;
    if (name == "money") return CellFormat::Money;
    if (name == "inscription") return CellFormat::Inscription;
    Invalid(code, "formato desconhecido \"" + name + "\"");
}

CellDef CellOf(const std::string& code, const json& cell) {
    CellDef def;
    def.field = Text(code, cell, "field");
    if (def.field.empty()) Invalid(code, "uma coluna sem \"field\"");
    def.title = Text(code, cell, "title");
    def.format = FormatOf(code, Text(code, cell, "format"));
    def.personTypeField = Text(code, cell, "person_type");
    if (def.format == CellFormat::Inscription && def.personTypeField.empty())
        Invalid(code, "a inscrição \"" + def.field + "\" sem \"person_type\"");
    // A width or total of the wrong JSON type throws a json exception, which ParseDefinition turns
    // into the usual message.
    def.width = cell.value("width", 80.0);
    // Needs the format set above: money leans right unless "align" says otherwise. Any value but
    // "right" means left.
    def.rightAligned = Text(code, cell, "align", def.format == CellFormat::Money ? "right" : "left") == "right";
    def.total = cell.value("total", false);
    return def;
}

std::vector<CellDef> CellsOf(const std::string& code, const json& object, const char* key) {
    std::vector<CellDef> cells;
    if (const auto found = object.find(key); found != object.end())
        for (const json& cell : *found) cells.push_back(CellOf(code, cell));
    return cells;
}

// The query may be written as one text or as its lines.
std::string QueryOf(const json& query) {
    // A list of lines is joined with a line break after each, so ["SELECT", "A"] becomes "SELECT",
    // break, "A", break, and words on neighbouring lines never run together.
    if (query.is_string()) return query.get<std::string>();
    std::string text;
    for (const json& line : query) text += line.get<std::string>() + "\n";
    return text;
}

}  // namespace

// The names keep the order of the file; the engine builds the parameter set from them.
std::vector<std::string> ReportDefinition::ParameterNames() const {
    std::vector<std::string> names;
    for (const ParamDef& param : parameters) names.push_back(param.name);
    return names;
}

// Returns the first match or null. The pointer is into this definition's own list, so it must not
// outlive the definition or a change to the list.
const ParamDef* ReportDefinition::FindParameter(const std::string& name) const {
    for (const ParamDef& param : parameters)
        if (SameText(param.name, name)) return &param;
    return nullptr;
}

std::string DefinitionPath(const std::string& folder, const std::string& code) {
    return (std::filesystem::path(folder) / (code + ".json")).string();
}

// Builds the definition in one pass and throws at the first error. The code comes from the caller,
// not from the JSON, and serves as the title when none is given. JSON errors are turned into
// vcl::Exception, the only type the editor loop catches to let the user correct the text.
ReportDefinition ParseDefinition(const std::string& code, const std::string& text) {
    ReportDefinition def;
    def.code = code;
    try {
        const json root = json::parse(text);
        def.title = Text(code, root, "title", code);
        def.subtitle = Text(code, root, "subtitle");
        for (const json& param : root.value("parameters", json::array()))
            def.parameters.push_back({Text(code, param, "name"), ParamTypeOf(code, Text(code, param, "type", "text"))});
        // Query and columns are the two required parts; parameters, groups and CSV columns may be
        // absent.
        if (!root.contains("query")) Invalid(code, "falta a consulta (\"query\")");
        def.query = QueryOf(root.at("query"));
        for (const json& group : root.value("groups", json::array()))
            def.groups.push_back({Text(code, group, "field"), CellsOf(code, group, "header"), Text(code, group, "total_label")});
        def.columns = CellsOf(code, root, "columns");
        if (def.columns.empty()) Invalid(code, "nenhuma coluna (\"columns\")");
        def.totalLabel = Text(code, root, "total_label");
        def.emptyText = Text(code, root, "empty_text", "Nenhum registro encontrado.");
        def.csv = CellsOf(code, root, "csv");
        // Without its own list the CSV form takes a copy of the printed columns.
        if (def.csv.empty()) def.csv = def.columns;
    } catch (const json::exception& e) {
        Invalid(code, e.what());
    }
    // Grouping compares the value of this field from row to row, so a group without one could not
    // be formed.
    for (const GroupDef& group : def.groups)
        if (group.field.empty()) Invalid(code, "um grupo sem \"field\"");
    return def;
}

ReportDefinition LoadDefinition(const std::string& folder, const std::string& code) {
    const std::string path = DefinitionPath(folder, code);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw vcl::Exception("Não foi possível ler a definição do relatório '" + path + "'.");
    std::ostringstream text;
    // An empty file gives an empty text, which the JSON parser refuses, so it ends as an invalid
    // definition and not as an empty report.
    text << file.rdbuf();
    return ParseDefinition(code, text.str());
}

// The result passes ParseDefinition as it stands, since it has a query and two columns with a
// field. SES_CDOPERADOR is not listed in "parameters", so it is not among the names offered to the
// dialog. The JSON library sorts object keys, so "columns" comes first in the file.
std::string NewDefinitionText(const std::string& title) {
    const json root = {
        {"title", title},
        {"parameters", json::array()},
        {"query", json::array({"SELECT", "  E.CDEMPRESA,", "  E.NMEMPRESA", "FROM", "  EMPRESA E",
                               "  JOIN OPEREMPRESA O ON O.CDEMPRESA = E.CDEMPRESA",
                               "WHERE", "  O.CDOPERADOR = :SES_CDOPERADOR", "ORDER BY",
                               "  E.CDEMPRESA"})},
        {"columns", json::array({{{"field", "CDEMPRESA"}, {"title", "Código"}, {"width", 60}},
                                 {{"field", "NMEMPRESA"}, {"title", "Nome"}, {"width", 300}}})},
    };
    return root.dump(2) + "\n";
}

}  // namespace services::report
