// Packet text read with simdjson: one validating pass builds its flat tape (with the processor's
// vector instructions, chosen at run time), then the values go to the sink as they are checked,
// with no tree of allocated nodes in between.
#include <simdjson.h>
#include <cmath>
#include "wire/Names.h"
#include "wire/Packet.h"

namespace wire {
namespace {

namespace dom = simdjson::dom;
using Type = dom::element_type;

[[noreturn]] void malformed(const std::string& what) { throw PacketError(what); }

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Members may come in any order, so they are only collected here; field_from_members then decides
// what is missing or out of place. An unknown member is refused on the spot, and of a repeated one
// the last counts.
FieldDef read_field(dom::element item, const std::string& where) {
    if (item.type() != Type::OBJECT) malformed(where + " não é um objeto");
    std::optional<std::string> name;
    std::optional<std::string_view> type;
    std::optional<long long> size;
    for (auto [key, value] : dom::object(item)) {
        if (key == "name") {
            if (value.type() != Type::STRING) malformed(where + ": \"name\" não é texto");
            name = std::string(std::string_view(value.get_string()));
        } else if (key == "type") {
            if (value.type() != Type::STRING) malformed(where + ": \"type\" não é texto");
            type = value.get_string();
        } else if (key == "size") {
            // Anything but a signed 64-bit integer (10.0, "10", null) becomes -1, which
            // field_from_members then refuses like any other bad size.
            size = value.type() == Type::INT64 ? static_cast<long long>(value.get_int64()) : -1;
        } else {
            malformed(where + " com membro desconhecido " + quoted(key));
        }
    }
    return field_from_members(std::move(name), type, size, where);
}

Fields read_fields(dom::element list) {
    if (list.type() != Type::ARRAY) malformed("\"fields\" não é uma lista");
    Fields fields;
    fields.reserve(dom::array(list).size());
    for (dom::element item : dom::array(list))
        fields.push_back(read_field(item, "campo " + std::to_string(fields.size() + 1)));
    // Repeated names can only be judged once the whole list is read, and before the sink sees it.
    check_fields(fields);
    return fields;
}

// Each value is checked before it is handed over, so the sink never receives one of the wrong kind
// for its field. Null skips the check, being allowed in every field.
void read_value(dom::element value, const FieldDef& field, const Where& where, PacketSink& sink) {
    switch (value.type()) {
        case Type::NULL_VALUE:
            sink.null();
            return;
        case Type::STRING:
            // The null pointer stands for "this is a text", so a text in a float or datetime field
            // is refused here.
            check_value(field, nullptr, where);
            sink.text(value.get_string());
            return;
        case Type::INT64:
        case Type::UINT64:
        case Type::DOUBLE: {
            // Integers are widened to double too: beyond 2^53 they may be rounded,
            // 9007199254740993 arriving as 9007199254740992.
            const double number = value.get_double();
            check_value(field, &number, where);
            sink.number(number);
            return;
        }
        default:
            // Booleans, lists and objects end up here.
            malformed(where() + ": valor de tipo não aceito");
    }
}

void read_rows(dom::element list, const Fields& fields, PacketSink& sink) {
    if (list.type() != Type::ARRAY) malformed("\"rows\" não é uma lista");
    // simdjson saturates this count at 0xFFFFFF, so for longer lists it falls short of the real
    // number; it serves as a hint, not as a limit.
    sink.expect_rows(dom::array(list).size());
    std::size_t count = 0;
    for (dom::element row : dom::array(list)) {
        // The capture advances `count` once per row, making rows count from 1, while the text
        // "linha 3" is built only if a fault needs it.
        const Where where = [number = ++count] { return "linha " + std::to_string(number); };
        if (row.type() != Type::ARRAY) malformed(where() + " não é uma lista");
        std::size_t values = 0;
        for (dom::element value : dom::array(row)) {
            // Values past the last field are counted but not passed on, so that the message can
            // give the row's real length: 5 values for 3 fields send three to the sink and then
            // refuse the row, without end_row.
            if (values < fields.size()) read_value(value, fields[values], where, sink);
            ++values;
        }
        if (values != fields.size())
            malformed(where() + " tem " + std::to_string(values) + " valores para " +
                      std::to_string(fields.size()) + " campos");
        sink.end_row();
    }
}

// Rows are checked against the field types while they stream, hence "fields" must come before
// "rows". A fault found late throws after the sink has already taken the fields and earlier rows,
// so whoever owns the sink must be ready to discard them.
void read_packet_value(dom::element packet, PacketSink& sink) {
    if (packet.type() != Type::OBJECT) malformed("não é um objeto");
    bool have_fields = false, have_rows = false;
    Fields fields;
    for (auto [key, value] : dom::object(packet)) {
        if (key == "fields" && !have_fields && !have_rows) {
            fields = read_fields(value);
            sink.fields(fields);
            have_fields = true;
        } else if (key == "rows" && have_fields && !have_rows) {
            read_rows(value, fields, sink);
            have_rows = true;
        } else if (key == "rows" && !have_fields) {
            malformed("pacote com \"rows\" antes de \"fields\"");
        } else {
            // A second "fields" or "rows" also falls through to here, which is why the wording
            // depends on the key.
            malformed("pacote com membro " + std::string(key == "fields" || key == "rows" ? "repetido " : "desconhecido ") + quoted(key));
        }
    }
    if (!have_fields) malformed("pacote sem \"fields\"");
    if (!have_rows) malformed("pacote sem \"rows\"");
}

// An error that is no object, or has no textual "message", gives an empty text instead of a fault.
std::string error_text(dom::element error) {
    if (error.type() != Type::OBJECT) return {};
    std::string message;
    for (auto [key, value] : dom::object(error)) {
        if (key != "message") continue;
        if (value.type() == Type::STRING) message = std::string(std::string_view(value.get_string()));
    }
    return message;
}

static_assert(packet_text_slack >= simdjson::SIMDJSON_PADDING, "the reader looks this far past a text's end");

// Parses the whole text as one JSON document and hands its root to `read`; a text without room
// after it for the parser's look-ahead is copied into room that has it.
template <typename Read>
auto with_document(std::string_view json, std::size_t room_after, Read read) {
    // Kept per thread so that its buffers are reused from call to call. The elements and text
    // views belong to it and die at the next parse on the same thread, so `read` must not keep
    // them, nor may a sink start another read while it is being fed.
    thread_local dom::parser parser;
    try {
        return read(parser.parse(json.data(), json.size(), room_after < simdjson::SIMDJSON_PADDING).value());
    } catch (const simdjson::simdjson_error& error) {
        // Only simdjson's own errors are marked unreadable; a PacketError thrown by `read` passes
        // through unchanged.
        throw PacketError(error.what(), true);
    }
}

// Compares with type_name's own spellings, so reader and writer cannot drift apart; letter case
// matters here, unlike in field names.
FieldType type_from_name(std::string_view name) {
    for (FieldType type : {FieldType::String, FieldType::Float, FieldType::DateTime})
        if (name == type_name(type)) return type;
    malformed("tipo de campo desconhecido '" + std::string(name) + "'");
}

}  // namespace

const char* type_name(FieldType type) {
    switch (type) {
        case FieldType::String: return "string";
        case FieldType::Float: return "float";
        case FieldType::DateTime: return "datetime";
    }
    return "";
}

FieldDef field_from_members(std::optional<std::string> name, std::optional<std::string_view> type,
                            std::optional<long long> size, const std::string& where) {
    if (!name) malformed(where + " sem \"name\"");
    if (!type) malformed(where + " sem \"type\"");
    FieldDef def{std::move(*name), type_from_name(*type), 0};
    if (def.type == FieldType::String && !size) malformed(where + " sem \"size\"");
    if (def.type != FieldType::String && size) malformed(where + " com membro desconhecido \"size\"");
    // The range is 0 to 1048576, which also keeps the narrowing to int below lossless.
    if (size && (*size < 0 || *size > 1 << 20)) malformed(where + ": \"size\" não é um tamanho válido");
    if (size) def.size = static_cast<int>(*size);
    return def;
}

void check_fields(const Fields& fields) {
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        if (field->name.empty()) malformed("campo sem nome");
        if (field->size < 0) malformed("tamanho negativo no campo '" + field->name + "'");
        // Each name is compared with those before it: in "A", "b", "a" the third clashes with the
        // first.
        for (auto earlier = fields.begin(); earlier != field; ++earlier)
            if (same_name(earlier->name, field->name)) malformed("campo '" + field->name + "' repetido");
    }
}

std::optional<std::size_t> field_index(const Fields& fields, std::string_view name) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (same_name(fields[i].name, name)) return i;
    return std::nullopt;
}

// To be called only after check_value's test has failed: when the kind turns out to match, the
// number is taken to be non-finite without looking at it.
void refuse_value(const FieldDef& field, const double* number, const Where& where) {
    if ((field.type == FieldType::String) != (number == nullptr))
        malformed(where() + ", campo '" + field.name + "': esperado " +
                  (field.type == FieldType::String ? "texto" : "número"));
    malformed(where() + ", campo '" + field.name + "': número não finito");
}

void check_row(const Fields& fields, const Row& row, const Where& where) {
    if (row.size() != fields.size())
        malformed(where() + " tem " + std::to_string(row.size()) + " valores para " + std::to_string(fields.size()) + " campos");
    // get_if yields a null pointer for a text, just what check_value expects for one.
    for (std::size_t i = 0; i < row.size(); ++i)
        if (!std::holds_alternative<std::monostate>(row[i])) check_value(fields[i], std::get_if<double>(&row[i]), where);
}

void read_packet(std::string_view json, PacketSink& sink) {
    with_document(json, 0, [&](dom::element root) {
        read_packet_value(root, sink);
        return 0;
    });
}

// An "error" member wins over "result" whichever comes first, so the sink may hold a complete
// packet although the outcome is Error; the kind must be looked at before the rows are used. Other
// members and a second "result" are ignored. Text that is not JSON throws instead of returning
// Unreadable.
ReplyOutcome read_packet_reply(std::string_view json, PacketSink& sink, std::size_t room_after) {
    return with_document(json, room_after, [&](dom::element root) {
        ReplyOutcome outcome;
        if (root.type() != Type::OBJECT) return outcome;
        bool result = false;
        for (auto [key, value] : dom::object(root)) {
            if (key == "error") {
                outcome.kind = ReplyOutcome::Kind::Error;
                outcome.message = error_text(value);
            } else if (key == "result" && !result) {
                read_packet_value(value, sink);
                result = true;
            }
        }
        if (result && outcome.kind != ReplyOutcome::Kind::Error) outcome.kind = ReplyOutcome::Kind::Result;
        return outcome;
    });
}

}  // namespace wire
