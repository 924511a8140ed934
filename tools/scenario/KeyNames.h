// Key names of scenario files: "Tab", "Alt+PageDown", "Ctrl+Shift+Delete", "F2", "A".
#pragma once
#include <optional>
#include <string_view>

#include "vcl/controls/Keys.h"

namespace scenario {

// The key and modifiers a name stands for (letter case ignored), or nothing for an unknown name.
std::optional<vcl::KeyStroke> ParseKeyName(std::string_view name);

}  // namespace scenario
