// Reads a request body once without building anything, to refuse what no tree should be built
// from: text that is not JSON, nesting deeper than any call needs, and an object naming a key
// twice (which would let the last "method" win over the one a reader of the body sees first).
#pragma once
#include <cstddef>
#include <string>

namespace appserver {

// A change set inside a request is six levels deep; a little room above that, no more.
constexpr std::size_t max_json_depth = 8;

enum class JsonShape { ok, not_json, too_deep, duplicate_key };

JsonShape json_shape(const std::string& text);

}  // namespace appserver
