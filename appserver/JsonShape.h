// Reads a request body into its tree in one pass, refusing what no tree should be built from:
// text that is not JSON, nesting deeper than any call needs, and an object naming a key twice
// (which would let the last "method" win over the one a reader of the body sees first).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

namespace appserver {

// A change set inside a request is six levels deep; a little room above that, no more.
constexpr std::size_t max_json_depth = 8;

enum class JsonShape { ok, not_json, too_deep, duplicate_key };

// The body's tree in `tree` when the shape is ok; otherwise what was wrong (`tree` then holds
// what was read up to there).
JsonShape read_json(const std::string& text, nlohmann::json& tree);

// The same by the SAX pass alone, the way read_json takes for what simdjson refuses: for
// checking that both ways read alike.
JsonShape read_json_whole(const std::string& text, nlohmann::json& tree);

// The members a JSON-RPC request may have, each as sent when it was there.
struct RequestMembers {
    std::optional<nlohmann::json> jsonrpc, id, method, params;
};

// A usual request read the fast way, with no tree built around its members: an object with no
// other members than those, each once, and with nothing read_json would refuse. Anything else
// gives nothing, and is then to be read whole with read_json, which tells what is wrong.
std::optional<RequestMembers> read_usual_request(const std::string& text);

}  // namespace appserver
