// Binding the screen's parameter values and running a report query.
#include "services/report/ReportQuery.h"

#include "db/NamedParams.h"
#include "services/Text.h"
#include "services/search/Search.h"
#include "vcl/DateTime.h"
#include "vcl/Exceptions.h"
#include "vcl/Formats.h"

namespace services::report {
namespace {

// Turns a report's query and the screen's values into a statement with bound values, and its
// result into columns and rows. RunQuery hands each placeholder to a callback that adds the values
// to `bound` and returns the text to put in its place, so the SQL and its values are built
// together. DateValue, TextValue and ListValue convert by the declared type; a value they cannot
// use throws through WrongValue before the query runs.
[[noreturn]] void WrongValue(const std::string& name, const std::string& why) {
    throw vcl::Exception("Parâmetro '" + name + "' do relatório: " + why);
}

db::Value DateValue(const TReportParam& param) {
    if (const auto* number = std::get_if<double>(&param.Value)) {
        if (*number < 0) WrongValue(param.Name, "data inválida.");
        // Day 0 with any time of day counts as empty: 0.75 gives an empty value, 1.0 is the first
        // number taken as a date.
        if (*number < 1) return {};  // an unfilled date edit
        const vcl::DateParts day = vcl::DecodeDate(*number);
        return db::Date{day.year, day.month, day.day};
    }
    if (const auto* text = std::get_if<std::string>(&param.Value)) {
        if (EmptyString(*text)) return {};
        const std::optional<vcl::TDateTime> date = vcl::ParseDate(*text);
        if (!date) WrongValue(param.Name, "'" + *text + "' não é uma data válida.");
        const vcl::DateParts day = vcl::DecodeDate(*date);
        return db::Date{day.year, day.month, day.day};
    }
    return {};
}

db::Value TextValue(const TReportParam& param) {
    if (const auto* text = std::get_if<std::string>(&param.Value)) return *text;
    if (const auto* number = std::get_if<double>(&param.Value))
        return param.DataType == vcl::FieldType::DateTime ? vcl::DateToStr(*number) : vcl::FloatToStr(*number);
    return {};
}

// A null value and a text of only commas and blanks both give no keys; a number throws.
std::vector<std::string> ListValue(const TReportParam& param) {
    if (const auto* text = std::get_if<std::string>(&param.Value)) return KeysOfList(*text);
    if (vcl::IsNullValue(param.Value)) return {};
    WrongValue(param.Name, "uma lista de códigos era esperada.");
}

std::string ItemName(const std::string& list, std::size_t item) {
    return list + "__" + std::to_string(item);
}

}  // namespace

// When two columns share a name, the first one wins.
int ReportData::Column(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (SameText(columns[i], name)) return static_cast<int>(i);
    return -1;
}

ReportData RunQuery(db::Connection& connection, const ReportDefinition& definition,
                    const TReportParams& params, const std::string& operatorCode) {
    db::Params bound;
    const std::string sql = db::detail::replace_parameters(definition.query, [&](std::string_view used) {
        const std::string name(used);
        // A placeholder repeated in the query, in whatever letter case, is bound only once.
        const auto already = [&](const std::string& n) {
            for (const auto& [given, value] : bound)
                if (SameText(given, n)) return true;
            return false;
        };
        // Tested before the definition and the screen's values are looked up, so a screen
        // parameter of this name cannot replace the session's operator.
        if (SameText(name, kOperatorParam)) {
            if (!already(name)) bound.emplace_back(name, operatorCode);
            return ":" + name;
        }
        const ParamDef* def = definition.FindParameter(name);
        const TReportParam* param = params.FindParam(name);
        if (!def || !param)
            throw vcl::Exception("A consulta do relatório '" + definition.code + "' usa o parâmetro ':" + name +
                                 "', que a definição não declara.");
        if (def->type != ParamType::List) {
            if (!already(name)) bound.emplace_back(name, def->type == ParamType::Date ? DateValue(*param) : TextValue(*param));
            return ":" + name;
        }
        const std::vector<std::string> keys = ListValue(*param);
        if (keys.empty()) {
            // An empty list still leaves one operand inside "IN (...)", bound to an empty value.
            // Item 0 is kept for this case; real keys count from 1.
            if (!already(ItemName(name, 0))) bound.emplace_back(ItemName(name, 0), db::Value{});
            return ":" + ItemName(name, 0);
        }
        // For a parameter X with keys A and B, "IN (:X)" becomes "IN (:X__1, :X__2)", with A and B
        // bound in that order.
        std::string items;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!already(ItemName(name, i + 1))) bound.emplace_back(ItemName(name, i + 1), keys[i]);
            items += (i ? ", :" : ":") + ItemName(name, i + 1);
        }
        return items;
    });
    db::Result result;
    try {
        result = connection.query(sql, bound);
    } catch (const db::Error&) {
        throw vcl::Exception("Erro ao consultar o banco de dados para o relatório '" + definition.code + "'.");
    }
    return {std::move(result.columns), std::move(result.rows)};
}

}  // namespace services::report
