// A SAX pass over the body that builds the tree as it goes: the parser itself keeps its place
// without recursion, an object being filled tells a repeated key at once, and the text is read
// only once.
#include "appserver/JsonShape.h"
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

}  // namespace

JsonShape read_json(const std::string& text, json& tree) {
    TreeReader reader(tree);
    json::sax_parse(text, &reader);
    return reader.shape;
}

}  // namespace appserver
