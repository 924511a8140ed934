// Data packets and change sets: their checks and their JSON form.
#include "vcl/data/Packet.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "vcl/Exceptions.h"
#include "wire/Packet.h"

namespace vcl {
namespace {

using nlohmann::json;

[[noreturn]] void Malformed(const std::string& what) { throw EDatabaseError("Pacote de dados inválido: " + what + "."); }

void CheckFields(const std::vector<FieldDef>& fields) {
    try {
        wire::check_fields(fields);
    } catch (const wire::PacketError& error) {
        RefusePacket(error);
    }
}

void CheckRow(const std::vector<FieldDef>& fields, const Row& row, const std::string& where) {
    if (row.size() != fields.size())
        Malformed(where + " tem " + std::to_string(row.size()) + " valores para " + std::to_string(fields.size()) + " campos");
    for (std::size_t i = 0; i < row.size(); ++i) {
        const Value& value = row[i];
        if (IsNullValue(value)) continue;
        const bool text = std::holds_alternative<std::string>(value);
        if (fields[i].type == FieldType::String ? !text : text)
            Malformed(where + ", campo '" + fields[i].name + "': esperado " +
                      (fields[i].type == FieldType::String ? "texto" : "número"));
        if (!text && !std::isfinite(std::get<double>(value)))
            Malformed(where + ", campo '" + fields[i].name + "': número não finito");
    }
}

const char* OpName(ChangeOp op) {
    switch (op) {
        case ChangeOp::Insert: return "insert";
        case ChangeOp::Update: return "update";
        case ChangeOp::Delete: return "delete";
    }
    return "";
}

// ---- writing

json ValueToJson(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (IsNullValue(value)) return nullptr;
    const double number = std::get<double>(value);
    // Whole numbers (dates at midnight, counts) travel without a fraction.
    if (number == std::trunc(number) && std::fabs(number) < 9007199254740992.0) return static_cast<std::int64_t>(number);
    return number;
}

json RowToJson(const Row& row) {
    json array = json::array();
    for (const Value& value : row) array.push_back(ValueToJson(value));
    return array;
}

json FieldsToJson(const std::vector<FieldDef>& fields) {
    json array = json::array();
    for (const FieldDef& field : fields) {
        json def = {{"name", field.name}, {"type", FieldTypeName(field.type)}};
        if (field.type == FieldType::String) def["size"] = field.size;
        array.push_back(std::move(def));
    }
    return array;
}

// ---- reading

const json& Member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) Malformed(where + " sem \"" + key + "\"");
    return *it;
}

void OnlyMembers(const json& object, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return it.key() == key; }))
            Malformed(where + " com membro desconhecido \"" + it.key() + "\"");
}

FieldType TypeFromName(const std::string& name) {
    if (name == "string") return FieldType::String;
    if (name == "float") return FieldType::Float;
    if (name == "datetime") return FieldType::DateTime;
    Malformed("tipo de campo desconhecido '" + name + "'");
}

std::vector<FieldDef> FieldsFromJson(const json& array) {
    if (!array.is_array()) Malformed("\"fields\" não é uma lista");
    std::vector<FieldDef> fields;
    fields.reserve(array.size());
    for (const json& item : array) {
        const std::string where = "campo " + std::to_string(fields.size() + 1);
        if (!item.is_object()) Malformed(where + " não é um objeto");
        const json& name = Member(item, "name", where);
        const json& type = Member(item, "type", where);
        if (!name.is_string()) Malformed(where + ": \"name\" não é texto");
        if (!type.is_string()) Malformed(where + ": \"type\" não é texto");
        FieldDef def{name.get<std::string>(), TypeFromName(type.get<std::string>()), 0};
        if (def.type == FieldType::String) {
            const json& size = Member(item, "size", where);
            if (!size.is_number_integer() || size.get<std::int64_t>() < 0 || size.get<std::int64_t>() > 1 << 20)
                Malformed(where + ": \"size\" não é um tamanho válido");
            def.size = size.get<int>();
            OnlyMembers(item, {"name", "type", "size"}, where);
        } else {
            OnlyMembers(item, {"name", "type"}, where);
        }
        fields.push_back(std::move(def));
    }
    CheckFields(fields);
    return fields;
}

Value ValueFromJson(const json& value, const std::string& where) {
    switch (value.type()) {
        case json::value_t::null: return std::monostate{};
        case json::value_t::string: return value.get<std::string>();
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return value.get<double>();
        default: Malformed(where + ": valor de tipo não aceito");
    }
}

Row RowFromJson(const json& array, const std::vector<FieldDef>& fields, const std::string& where) {
    if (!array.is_array()) Malformed(where + " não é uma lista");
    Row row;
    row.reserve(array.size());
    for (const json& value : array) row.push_back(ValueFromJson(value, where));
    CheckRow(fields, row, where);
    return row;
}

json ParseText(std::string_view text) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& error) {
        throw EDatabaseError("Pacote de dados ilegível (posição " + std::to_string(error.byte) + ").");
    } catch (const json::exception&) {  // a number too large for a double
        throw EDatabaseError("Pacote de dados ilegível: número fora do intervalo.");
    }
}

}  // namespace

std::string FieldTypeName(FieldType type) { return wire::type_name(type); }

void CheckPacket(const DataPacket& packet) {
    CheckFields(packet.fields);
    for (std::size_t i = 0; i < packet.rows.size(); ++i)
        CheckRow(packet.fields, packet.rows[i], "linha " + std::to_string(i + 1));
}

void CheckChangeSet(const ChangeSet& changes) {
    CheckFields(changes.fields);
    for (std::size_t i = 0; i < changes.changes.size(); ++i) {
        const RowChange& change = changes.changes[i];
        const std::string where = "alteração " + std::to_string(i + 1) + " (" + OpName(change.op) + ")";
        const bool needsOld = change.op != ChangeOp::Insert;
        const bool needsNew = change.op != ChangeOp::Delete;
        if (needsOld) CheckRow(changes.fields, change.oldRow, where + ", valores antigos");
        else if (!change.oldRow.empty()) Malformed(where + " não leva valores antigos");
        if (needsNew) CheckRow(changes.fields, change.newRow, where + ", valores novos");
        else if (!change.newRow.empty()) Malformed(where + " não leva valores novos");
    }
}

std::string PacketText(const DataPacket& packet) {
    std::string text;
    wire::PacketWriter writer(text, packet.fields);
    for (const Row& row : packet.rows) {
        writer.begin_row();
        for (const Value& value : row) {
            if (const auto* t = std::get_if<std::string>(&value)) writer.text(*t);
            else if (const auto* number = std::get_if<double>(&value)) writer.number(*number);
            else writer.null();
        }
        writer.end_row();
    }
    writer.finish();
    return text;
}

CheckedPacket ParseDataPacket(std::string_view jsonText) {
    PacketBuilder builder;
    try {
        wire::read_packet(jsonText, builder);
    } catch (const wire::PacketError& error) {
        RefusePacket(error);
    }
    return std::move(builder).Take();
}

DataPacket DataPacketFromJson(const json& object) { return ParseDataPacket(object.dump()).Release(); }

CheckedPacket::CheckedPacket(DataPacket packet) : packet_(std::move(packet)) { CheckPacket(packet_); }

void PacketBuilder::fields(const wire::Fields& fields) { checked_.packet_.fields = fields; }

void PacketBuilder::text(std::string_view value) { row_.emplace_back(std::string(value)); }

void PacketBuilder::number(double value) { row_.emplace_back(value); }

void PacketBuilder::null() { row_.emplace_back(std::monostate{}); }

void PacketBuilder::end_row() {
    checked_.packet_.rows.push_back(std::move(row_));
    row_ = Row();
    row_.reserve(checked_.packet_.fields.size());
}

CheckedPacket PacketBuilder::Take() && { return std::move(checked_); }

void RefusePacket(const wire::PacketError& error) {
    if (error.unreadable()) throw EDatabaseError("Pacote de dados ilegível: " + std::string(error.what()) + ".");
    Malformed(error.what());
}

json ToJson(const ChangeSet& changes) {
    json list = json::array();
    for (const RowChange& change : changes.changes) {
        json item = {{"op", OpName(change.op)}};
        if (change.op != ChangeOp::Insert) item["old"] = RowToJson(change.oldRow);
        if (change.op != ChangeOp::Delete) item["new"] = RowToJson(change.newRow);
        list.push_back(std::move(item));
    }
    return {{"fields", FieldsToJson(changes.fields)}, {"changes", std::move(list)}};
}

ChangeSet ChangeSetFromJson(const json& object) {
    if (!object.is_object()) Malformed("não é um objeto");
    OnlyMembers(object, {"fields", "changes"}, "conjunto de alterações");
    ChangeSet changes;
    changes.fields = FieldsFromJson(Member(object, "fields", "conjunto de alterações"));
    const json& list = Member(object, "changes", "conjunto de alterações");
    if (!list.is_array()) Malformed("\"changes\" não é uma lista");
    for (const json& item : list) {
        const std::string where = "alteração " + std::to_string(changes.changes.size() + 1);
        if (!item.is_object()) Malformed(where + " não é um objeto");
        const json& op = Member(item, "op", where);
        RowChange change;
        if (op == "insert") change.op = ChangeOp::Insert;
        else if (op == "update") change.op = ChangeOp::Update;
        else if (op == "delete") change.op = ChangeOp::Delete;
        else Malformed(where + ": operação desconhecida");
        if (change.op == ChangeOp::Insert) OnlyMembers(item, {"op", "new"}, where);
        if (change.op == ChangeOp::Update) OnlyMembers(item, {"op", "old", "new"}, where);
        if (change.op == ChangeOp::Delete) OnlyMembers(item, {"op", "old"}, where);
        if (change.op != ChangeOp::Insert) change.oldRow = RowFromJson(Member(item, "old", where), changes.fields, where);
        if (change.op != ChangeOp::Delete) change.newRow = RowFromJson(Member(item, "new", where), changes.fields, where);
        changes.changes.push_back(std::move(change));
    }
    return changes;
}

ChangeSet ParseChangeSet(std::string_view jsonText) { return ChangeSetFromJson(ParseText(jsonText)); }

}  // namespace vcl
