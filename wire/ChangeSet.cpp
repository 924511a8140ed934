// The change-set codec: the JSON value written and read member by member, every row checked by
// the packets' rules.
#include "wire/ChangeSet.h"
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <nlohmann/json.hpp>

namespace wire {
namespace {

using nlohmann::json;

[[noreturn]] void malformed(const std::string& what) { throw PacketError(what); }

// ---- writing

json value_json(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (std::holds_alternative<std::monostate>(value)) return nullptr;
    const double number = std::get<double>(value);
    // Whole numbers (dates at midnight, counts) travel without a fraction.
    if (number == std::trunc(number) && std::fabs(number) < 9007199254740992.0) return static_cast<std::int64_t>(number);
    return number;
}

json row_json(const Row& row) {
    json array = json::array();
    for (const Value& value : row) array.push_back(value_json(value));
    return array;
}

json fields_json(const Fields& fields) {
    json array = json::array();
    for (const FieldDef& field : fields) {
        json def = {{"name", field.name}, {"type", type_name(field.type)}};
        if (field.type == FieldType::String) def["size"] = field.size;
        array.push_back(std::move(def));
    }
    return array;
}

// ---- reading

const json& member(const json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) malformed(where + " sem \"" + key + "\"");
    return *it;
}

void only_members(const json& object, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return it.key() == key; }))
            malformed(where + " com membro desconhecido \"" + it.key() + "\"");
}

Fields read_fields(const json& array) {
    if (!array.is_array()) malformed("\"fields\" não é uma lista");
    Fields fields;
    fields.reserve(array.size());
    for (const json& item : array) {
        const std::string where = "campo " + std::to_string(fields.size() + 1);
        if (!item.is_object()) malformed(where + " não é um objeto");
        std::optional<std::string> name;
        std::optional<std::string_view> type;
        std::optional<long long> size;
        for (auto it = item.begin(); it != item.end(); ++it) {
            if (it.key() == "name") {
                if (!it->is_string()) malformed(where + ": \"name\" não é texto");
                name = it->get<std::string>();
            } else if (it.key() == "type") {
                if (!it->is_string()) malformed(where + ": \"type\" não é texto");
                type = it->get_ref<const std::string&>();
            } else if (it.key() == "size") {
                size = it->is_number_integer() && it->get<std::int64_t>() >= 0 ? it->get<std::int64_t>() : -1;
            } else {
                malformed(where + " com membro desconhecido \"" + it.key() + "\"");
            }
        }
        fields.push_back(field_from_members(std::move(name), type, size, where));
    }
    check_fields(fields);
    return fields;
}

Value read_value(const json& value, const std::string& where) {
    switch (value.type()) {
        case json::value_t::null: return std::monostate{};
        case json::value_t::string: return value.get<std::string>();
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return value.get<double>();
        default: malformed(where + ": valor de tipo não aceito");
    }
}

Row read_row(const json& array, const Fields& fields, const std::string& where) {
    if (!array.is_array()) malformed(where + " não é uma lista");
    Row row;
    row.reserve(array.size());
    for (const json& value : array) row.push_back(read_value(value, where));
    check_row(fields, row, where);
    return row;
}

ChangeOp read_op(const json& op, const std::string& where) {
    for (ChangeOp known : {ChangeOp::Insert, ChangeOp::Update, ChangeOp::Delete})
        if (op == op_name(known)) return known;
    malformed(where + ": operação desconhecida");
}

RowChange read_change(const json& item, const Fields& fields, const std::string& where) {
    if (!item.is_object()) malformed(where + " não é um objeto");
    RowChange change;
    change.op = read_op(member(item, "op", where), where);
    switch (change.op) {
        case ChangeOp::Insert: only_members(item, {"op", "new"}, where); break;
        case ChangeOp::Update: only_members(item, {"op", "old", "new"}, where); break;
        case ChangeOp::Delete: only_members(item, {"op", "old"}, where); break;
    }
    if (change.op != ChangeOp::Insert) change.old_row = read_row(member(item, "old", where), fields, where);
    if (change.op != ChangeOp::Delete) change.new_row = read_row(member(item, "new", where), fields, where);
    return change;
}

}  // namespace

const char* op_name(ChangeOp op) {
    switch (op) {
        case ChangeOp::Insert: return "insert";
        case ChangeOp::Update: return "update";
        case ChangeOp::Delete: return "delete";
    }
    return "";
}

void check_change_set(const ChangeSet& changes) {
    check_fields(changes.fields);
    for (std::size_t i = 0; i < changes.changes.size(); ++i) {
        const RowChange& change = changes.changes[i];
        const std::string where = "alteração " + std::to_string(i + 1) + " (" + op_name(change.op) + ")";
        if (change.op != ChangeOp::Insert) check_row(changes.fields, change.old_row, where + ", valores antigos");
        else if (!change.old_row.empty()) malformed(where + " não leva valores antigos");
        if (change.op != ChangeOp::Delete) check_row(changes.fields, change.new_row, where + ", valores novos");
        else if (!change.new_row.empty()) malformed(where + " não leva valores novos");
    }
}

json write_change_set(const ChangeSet& changes) {
    json list = json::array();
    for (const RowChange& change : changes.changes) {
        json item = {{"op", op_name(change.op)}};
        if (change.op != ChangeOp::Insert) item["old"] = row_json(change.old_row);
        if (change.op != ChangeOp::Delete) item["new"] = row_json(change.new_row);
        list.push_back(std::move(item));
    }
    json set = {{"fields", fields_json(changes.fields)}, {"changes", std::move(list)}};
    if (!changes.origin.empty()) set["origem"] = changes.origin;
    return set;
}

ChangeSet read_change_set(const json& object) {
    const std::string where = "conjunto de alterações";
    if (!object.is_object()) malformed(where + " não é um objeto");
    only_members(object, {"fields", "changes", "origem"}, where);
    ChangeSet changes;
    changes.fields = read_fields(member(object, "fields", where));
    const json& list = member(object, "changes", where);
    if (!list.is_array()) malformed("\"changes\" não é uma lista");
    changes.changes.reserve(list.size());
    for (const json& item : list)
        changes.changes.push_back(
            read_change(item, changes.fields, "alteração " + std::to_string(changes.changes.size() + 1)));
    if (const auto origin = object.find("origem"); origin != object.end()) {
        if (!origin->is_string() || origin->get_ref<const std::string&>().empty())
            malformed("\"origem\" vazia ou não é texto");
        changes.origin = origin->get<std::string>();
    }
    return changes;
}

}  // namespace wire
