// A body of usual size is read by simdjson, which checks the whole text in one pass over its
// bytes, and its tree is then made from simdjson's tape: in a server answering one small call
// after another, nlohmann's own parser cost several times the rest of the reading. A body
// simdjson refuses, or a larger one, is read by a SAX pass that builds the tree as it goes (the
// parser keeps its place without recursion, an object being filled tells a repeated key at
// once) and tells what was wrong. Both read the same trees: integers not below zero unsigned,
// as nlohmann reads them (only "-0" differs, an unsigned zero here, a signed one there).
#include "appserver/JsonShape.h"
#include <simdjson.h>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace appserver {
namespace {

using nlohmann::json;

class TreeReader : public nlohmann::json_sax<json> {
public:
    explicit TreeReader(json& root) : root_(root) {}

    JsonShape shape = JsonShape::ok;

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t value, const string_t&) override { return put(value); }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t& value) override { return put(json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        json& object = *open_.back();
        if (object.contains(name)) {
            shape = JsonShape::duplicate_key;
            return false;
        }
        member_ = &object[name];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        shape = JsonShape::not_json;
        return false;
    }

private:
    // The value's place: the root, the member named last, or the end of the open array. A
    // container stays where it was put while it is open, as nothing is added beside it then.
    json* place(json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *member_ = std::move(value);
        return member_;
    }
    bool put(json&& value) {
        place(std::move(value));
        return true;
    }
    bool open(json&& container) {
        if (open_.size() >= max_json_depth) {
            shape = JsonShape::too_deep;
            return false;
        }
        open_.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> open_;
    json* member_ = nullptr;
};

namespace dom = simdjson::dom;

// Larger bodies (change sets of many rows) go the SAX way, so that no thread keeps a buffer the
// size of the largest body it ever read.
constexpr std::size_t max_tape_read_bytes = 64 * 1024;

// Copies a value simdjson has checked into the tree, refusing as the SAX pass does: nesting
// deeper than max_json_depth, and a key given twice in one object, whichever comes first.
JsonShape copy(dom::element from, json& to, std::size_t open) {
    switch (from.type()) {
        case dom::element_type::ARRAY: {
            if (open >= max_json_depth) return JsonShape::too_deep;
            to = json::array();
            auto& items = to.get_ref<json::array_t&>();
            items.reserve(dom::array(from).size());
            for (dom::element item : dom::array(from)) {
                items.emplace_back();
                if (const auto shape = copy(item, items.back(), open + 1); shape != JsonShape::ok) return shape;
            }
            return JsonShape::ok;
        }
        case dom::element_type::OBJECT: {
            if (open >= max_json_depth) return JsonShape::too_deep;
            to = json::object();
            auto& members = to.get_ref<json::object_t&>();
            for (auto [key, value] : dom::object(from)) {
                const auto [member, added] = members.try_emplace(std::string(key));
                if (!added) return JsonShape::duplicate_key;
                if (const auto shape = copy(value, member->second, open + 1); shape != JsonShape::ok) return shape;
            }
            return JsonShape::ok;
        }
        case dom::element_type::INT64: {
            const std::int64_t number = from.get_int64();
            if (number < 0)
                to = static_cast<json::number_integer_t>(number);
            else
                to = static_cast<json::number_unsigned_t>(number);
            return JsonShape::ok;
        }
        case dom::element_type::UINT64: to = static_cast<json::number_unsigned_t>(from.get_uint64()); return JsonShape::ok;
        case dom::element_type::DOUBLE: to = static_cast<json::number_float_t>(from.get_double()); return JsonShape::ok;
        case dom::element_type::STRING: to = std::string(std::string_view(from.get_string())); return JsonShape::ok;
        case dom::element_type::BOOL: to = bool(from.get_bool()); return JsonShape::ok;
        case dom::element_type::NULL_VALUE: to = nullptr; return JsonShape::ok;
    }
    return JsonShape::not_json;
}

// Parses `text` with simdjson, or gives nothing when simdjson refused it (or it is too large).
// The root is valid until the next parse on this thread.
std::optional<dom::element> parse_fast(const std::string& text) {
    if (text.size() > max_tape_read_bytes) return std::nullopt;
    thread_local dom::parser parser;
    // simdjson reads a little past the end of the text: a copy with room behind it, kept from
    // call to call.
    thread_local std::string padded;
    padded.reserve(max_tape_read_bytes + simdjson::SIMDJSON_PADDING);
    padded.assign(text);
    dom::element root;
    if (parser.parse(padded.data(), padded.size(), false).get(root) != simdjson::SUCCESS) return std::nullopt;
    return root;
}

std::optional<json>* member_named(RequestMembers& members, std::string_view key) {
    if (key == "jsonrpc") return &members.jsonrpc;
    if (key == "id") return &members.id;
    if (key == "method") return &members.method;
    if (key == "params") return &members.params;
    return nullptr;
}

}  // namespace

JsonShape read_json(const std::string& text, json& tree) {
    if (const auto root = parse_fast(text)) return copy(*root, tree, 0);
    return read_json_whole(text, tree);
}

JsonShape read_json_whole(const std::string& text, json& tree) {
    TreeReader reader(tree);
    json::sax_parse(text, &reader);
    return reader.shape;
}

std::optional<RequestMembers> read_usual_request(const std::string& text) {
    const auto root = parse_fast(text);
    if (!root || root->type() != dom::element_type::OBJECT) return std::nullopt;
    RequestMembers members;
    for (auto [key, value] : dom::object(*root)) {
        auto* member = member_named(members, key);
        if (!member || *member) return std::nullopt;
        if (copy(value, member->emplace(), 1) != JsonShape::ok) return std::nullopt;
    }
    return members;
}

}  // namespace appserver
