// A SAX pass over the body: the parser itself keeps its place without recursion, and each open
// object keeps the keys it has seen.
#include "appserver/JsonShape.h"
#include <set>
#include <vector>
#include <nlohmann/json.hpp>

namespace appserver {
namespace {

using nlohmann::json;

class ShapeReader : public nlohmann::json_sax<json> {
public:
    JsonShape shape = JsonShape::ok;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        keys_.emplace_back();
        return open();
    }
    bool key(string_t& name) override {
        if (keys_.back().insert(name).second) return true;
        shape = JsonShape::duplicate_key;
        return false;
    }
    bool end_object() override {
        keys_.pop_back();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        keys_.emplace_back();  // an array has no keys; kept so that the stack follows the depth
        return open();
    }
    bool end_array() override {
        keys_.pop_back();
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        shape = JsonShape::not_json;
        return false;
    }

private:
    bool open() {
        if (++depth_ <= max_json_depth) return true;
        shape = JsonShape::too_deep;
        return false;
    }
    std::size_t depth_ = 0;
    std::vector<std::set<std::string>> keys_;
};

}  // namespace

JsonShape json_shape(const std::string& text) {
    ShapeReader reader;
    json::sax_parse(text, &reader);
    return reader.shape;
}

}  // namespace appserver
