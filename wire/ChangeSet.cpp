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
    // Fractions such as 1.5 stay doubles, and so do magnitudes from 2^53 up; that bound also keeps
    // the cast above within the int64 range.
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

const json& member(const json& object, const char* key, const Where& where) {
    const auto it = object.find(key);
    if (it == object.end()) malformed(where() + " sem \"" + key + "\"");
    return *it;
}

void only_members(const json& object, std::initializer_list<const char*> keys, const Where& where) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return it.key() == key; }))
            malformed(where() + " com membro desconhecido \"" + it.key() + "\"");
}

// Takes each item's members in any order and leaves it to field_from_members to judge what is
// absent, since an empty optional means the member was not there; the list as a whole is checked
// once it is complete.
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
                // Separates a bad size from an absent one: "20", 2.5 or -3 become -1, while a
                // missing member leaves the optional empty.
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

// Checks before the sink is called, so a sink gets no value that check_value refuses. Null goes
// straight through because every field takes it.
void read_value(const json& value, const FieldDef& field, const Where& where, ChangeSetSink& sink) {
    switch (value.type()) {
        case json::value_t::null:
            sink.null();
            return;
        case json::value_t::string:
            check_value(field, nullptr, where);
            sink.text(value.get_ref<const std::string&>());
            return;
        // The writer sends whole numbers as integers, so a Float field may bring 3 as well as 3.5;
        // all three JSON kinds reach the sink as double.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: {
            const double number = value.get<double>();
            check_value(field, &number, where);
            sink.number(number);
            return;
        }
        default: malformed(where() + ": valor de tipo não aceito");
    }
}

// The count is compared first, so that array[i] and fields[i] both exist and belong together;
// end_row follows only when all the values have passed.
void read_row(const json& array, const Fields& fields, const Where& where, ChangeSetSink& sink) {
    if (!array.is_array()) malformed(where() + " não é uma lista");
    if (array.size() != fields.size())
        malformed(where() + " tem " + std::to_string(array.size()) + " valores para " + std::to_string(fields.size()) + " campos");
    for (std::size_t i = 0; i < fields.size(); ++i) read_value(array[i], fields[i], where, sink);
    sink.end_row();
}

ChangeOp read_op(const json& op, const Where& where) {
    // Null when the value is not a string, which then ends in the same refusal as an unknown name.
    // The match is exact: "Insert" is refused.
    if (const auto* name = op.get_ptr<const std::string*>())
        for (ChangeOp known : {ChangeOp::Insert, ChangeOp::Update, ChangeOp::Delete})
            if (*name == op_name(known)) return known;
    malformed(where() + ": operação desconhecida");
}

// Settles the operation and the presence of its rows before sink.change, so a change with a
// missing row never starts at the sink. A bad value inside a row is found later, after the sink
// has had the change and the values before it.
void read_change(const json& item, const Fields& fields, const Where& where, ChangeSetSink& sink) {
    if (!item.is_object()) malformed(where() + " não é um objeto");
    // Comes first because the members allowed depend on it: "new" is required in an insert and
    // refused in a delete.
    const ChangeOp op = read_op(member(item, "op", where), where);
    switch (op) {
        case ChangeOp::Insert: only_members(item, {"op", "new"}, where); break;
        case ChangeOp::Update: only_members(item, {"op", "old", "new"}, where); break;
        case ChangeOp::Delete: only_members(item, {"op", "old"}, where); break;
    }
    const json* old_row = op != ChangeOp::Insert ? &member(item, "old", where) : nullptr;
    const json* new_row = op != ChangeOp::Delete ? &member(item, "new", where) : nullptr;
    sink.change(op);
    if (old_row) read_row(*old_row, fields, where, sink);
    if (new_row) read_row(*new_row, fields, where, sink);
}

// Builds the whole change set.
class ChangeSetBuilder : public ChangeSetSink {
public:
    // Copies the list, which belongs to the reader; its size later sets the capacity reserved for
    // each row.
    void fields(const Fields& fields, std::size_t changes) override {
        set_.fields = fields;
        set_.changes.reserve(changes);
    }
    void change(ChangeOp op) override {
        set_.changes.push_back({op, {}, {}});
        // Points into the last element, so it must be set again after each push_back, which may
        // move the elements. An update starts with its old row.
        row_ = op == ChangeOp::Insert ? &set_.changes.back().new_row : &set_.changes.back().old_row;
        row_->reserve(set_.fields.size());
    }
    void text(std::string_view value) override { row_->emplace_back(std::string(value)); }
    void number(double value) override { row_->emplace_back(value); }
    void null() override { row_->emplace_back(std::monostate{}); }
    // Only the first end_row of an update moves on: row_ then leaves old_row, so the second one,
    // like that of an insert or a delete, changes nothing.
    void end_row() override {
        RowChange& change = set_.changes.back();
        if (change.op == ChangeOp::Update && row_ == &change.old_row) {
            row_ = &change.new_row;
            row_->reserve(set_.fields.size());
        }
    }
    void origin(std::string_view origin) override { set_.origin = origin; }
    ChangeSet take() && { return std::move(set_); }

private:
    ChangeSet set_;
    // Null until the first change, so values must come after it.
    Row* row_ = nullptr;
};

}  // namespace

const char* op_name(ChangeOp op) {
    switch (op) {
        case ChangeOp::Insert: return "insert";
        case ChangeOp::Update: return "update";
        case ChangeOp::Delete: return "delete";
    }
    return "";
}

// Applies to a change set in memory the rules the reader applies to JSON; write_change_set itself
// checks nothing. The row an operation does not use must be empty, so an insert with old values is
// refused.
void check_change_set(const ChangeSet& changes) {
    check_fields(changes.fields);
    for (std::size_t i = 0; i < changes.changes.size(); ++i) {
        const RowChange& change = changes.changes[i];
        const auto where = [&] { return "alteração " + std::to_string(i + 1) + " (" + op_name(change.op) + ")"; };
        if (change.op != ChangeOp::Insert) check_row(changes.fields, change.old_row, [&] { return where() + ", valores antigos"; });
        else if (!change.old_row.empty()) malformed(where() + " não leva valores antigos");
        if (change.op != ChangeOp::Delete) check_row(changes.fields, change.new_row, [&] { return where() + ", valores novos"; });
        else if (!change.new_row.empty()) malformed(where() + " não leva valores novos");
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
    // Left out when empty because the reader refuses an empty "origem".
    if (!changes.origin.empty()) set["origem"] = changes.origin;
    return set;
}

void read_change_set(const json& object, ChangeSetSink& sink) {
    const Where where = [] { return std::string("conjunto de alterações"); };
    if (!object.is_object()) malformed(where() + " não é um objeto");
    only_members(object, {"fields", "changes", "origem"}, where);
    // Read before the changes, wherever it stands in the object, because each row is checked
    // against it.
    const Fields fields = read_fields(member(object, "fields", where));
    const json& list = member(object, "changes", where);
    if (!list.is_array()) malformed("\"changes\" não é uma lista");
    sink.fields(fields, list.size());
    std::size_t number = 0;
    for (const json& item : list) {
        ++number;
        read_change(item, fields, [number] { return "alteração " + std::to_string(number); }, sink);
    }
    // Handed over last, so a fault in it is raised when the sink already has every change; a sink
    // can take the set as accepted only once the call returns.
    if (const auto origin = object.find("origem"); origin != object.end()) {
        const auto* text = origin->get_ptr<const std::string*>();
        if (!text || text->empty()) malformed("\"origem\" vazia ou não é texto");
        sink.origin(*text);
    }
}

// The set is taken only after the reader returns, so a refused one gives the caller no partial
// result.
ChangeSet read_change_set(const json& object) {
    ChangeSetBuilder builder;
    read_change_set(object, builder);
    return std::move(builder).take();
}

}  // namespace wire
