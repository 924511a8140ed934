// Reads a request body into its tree in one pass, refusing what no tree should be built from:
// text that is not JSON, nesting deeper than any call needs, and an object naming a key twice
// (which would let the last "method" win over the one a reader of the body sees first).
#pragma once
#include <cstddef>
#include <string>
#include <nlohmann/json.hpp>

namespace appserver {

// A change set inside a request is six levels deep; a little room above that, no more.
constexpr std::size_t max_json_depth = 8;

enum class JsonShape { ok, not_json, too_deep, duplicate_key };

// The body's tree in `tree` when the shape is ok; otherwise what was wrong (`tree` then holds
// what was read up to there).
JsonShape read_json(const std::string& text, nlohmann::json& tree);

}  // namespace appserver
