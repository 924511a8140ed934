// Packet building and the field lists of the entry screen's tables.
#include "appserver/Packet.h"
#include <stdexcept>
#include "appserver/OleDate.h"

namespace appserver {

namespace tables {
const Fields cliente_cliente = {{"NRINSJURCLIE", FieldKind::String, 20},
                                {"NMRAZSOCCLIE", FieldKind::String, 50},
                                {"CDCLIENTE", FieldKind::String, 21},
                                {"IDTPIJURCLIE", FieldKind::String, 1},
                                {"CDEMPRESA", FieldKind::String, 2}};
const Fields cliente_data = {{"CDEMPRESA", FieldKind::String, 2},
                             {"CDCLIENTE", FieldKind::String, 21},
                             {"DTPREVENTR", FieldKind::DateTime},
                             {"VRPREVENTR", FieldKind::Float}};
const Fields data_data = {{"CDEMPRESA", FieldKind::String, 2},
                          {"DTPREVENTR", FieldKind::DateTime}};
const Fields data_cliente = {{"CDEMPRESA", FieldKind::String, 2},
                             {"CDCLIENTE", FieldKind::String, 21},
                             {"VRPREVENTR", FieldKind::Float},
                             {"DTPREVENTR", FieldKind::DateTime},
                             {"NRINSJURCLIE", FieldKind::String, 20},
                             {"NMRAZSOCCLIE", FieldKind::String, 50},
                             {"IDTPIJURCLIE", FieldKind::String, 1}};
const Fields cliente_mes = {{"CTCLIENTE", FieldKind::Float}};
const Fields data_mes = {{"CTDATA", FieldKind::Float}};
const Fields data_aux = {{"DTPREVENTR", FieldKind::DateTime}};
}  // namespace tables

namespace {

const char* kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::String: return "string";
        case FieldKind::Float: return "float";
        case FieldKind::DateTime: return "datetime";
    }
    return "";
}

nlohmann::json cell(const FieldDef& field, const db::Value& value) {
    if (std::holds_alternative<std::monostate>(value)) return nullptr;
    switch (field.kind) {
        case FieldKind::String:
            if (auto* s = std::get_if<std::string>(&value)) return *s;
            break;
        case FieldKind::Float:
            if (auto* d = std::get_if<double>(&value)) return *d;
            break;
        case FieldKind::DateTime:
            if (auto* d = std::get_if<db::Date>(&value)) return ole_from_date(*d);
            break;
    }
    throw std::logic_error("column type does not match field " + field.name);
}

}  // namespace

nlohmann::json fields_json(const Fields& fields) {
    auto out = nlohmann::json::array();
    for (const auto& f : fields) {
        nlohmann::json j = {{"name", f.name}, {"type", kind_name(f.kind)}};
        if (f.kind == FieldKind::String) j["size"] = f.size;
        out.push_back(std::move(j));
    }
    return out;
}

nlohmann::json make_packet(const Fields& fields, const db::Result& result) {
    auto rows = nlohmann::json::array();
    for (const auto& r : result.rows) {
        if (r.size() != fields.size()) throw std::logic_error("query does not match its packet");
        auto row = nlohmann::json::array();
        for (std::size_t i = 0; i < fields.size(); ++i) row.push_back(cell(fields[i], r[i]));
        rows.push_back(std::move(row));
    }
    return {{"fields", fields_json(fields)}, {"rows", std::move(rows)}};
}

}  // namespace appserver
