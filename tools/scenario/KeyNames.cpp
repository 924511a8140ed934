// Key names to key codes.
#include "tools/scenario/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace scenario {
namespace {

// Turns a key name into a key code and a set of modifiers. ParseKeyName lowers the whole name
// first, strips the modifiers from the front and hands the rest to KeyCode, whose table and tests
// know lower case only. An unknown part at any point gives no result, not a partial stroke.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<vcl::Word> KeyCode(const std::string& name) {
    static const std::pair<const char*, vcl::Word> named[] = {
        {"tab", vcl::VK_TAB},        {"enter", vcl::VK_RETURN},   {"return", vcl::VK_RETURN},
        {"esc", vcl::VK_ESCAPE},     {"escape", vcl::VK_ESCAPE},  {"space", vcl::VK_SPACE},
        {"backspace", vcl::VK_BACK}, {"delete", vcl::VK_DELETE},  {"del", vcl::VK_DELETE},
        {"insert", vcl::VK_INSERT},  {"ins", vcl::VK_INSERT},     {"home", vcl::VK_HOME},
        {"end", vcl::VK_END},        {"pageup", vcl::VK_PRIOR},   {"pagedown", vcl::VK_NEXT},
        {"up", vcl::VK_UP},          {"down", vcl::VK_DOWN},      {"left", vcl::VK_LEFT},
        {"right", vcl::VK_RIGHT},
    };
    for (const auto& [text, code] : named)
        if (name == text) return code;
    // Letters and digits have their upper-case character as key code: "a" gives 65.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<vcl::Word>(std::toupper(static_cast<unsigned char>(name[0])));
    // A lone "f" was taken as a letter above. At most two digits follow, so stoi gets a small
    // number; "f12" gives VK_F1 + 11 and "f13" gives nothing.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
        std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 12) return static_cast<vcl::Word>(vcl::VK_F1 + n - 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<vcl::KeyStroke> ParseKeyName(std::string_view name) {
    vcl::KeyStroke stroke;
    std::string rest = Lower(name);
    // Every part before the last "+" is a modifier; a lone "+" is no key name.
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos;) {
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "ctrl") stroke.shift.Include(vcl::ssCtrl);
        else if (modifier == "shift") stroke.shift.Include(vcl::ssShift);
        else if (modifier == "alt") stroke.shift.Include(vcl::ssAlt);
        else return std::nullopt;
        // "ctrl+shift+delete" becomes "shift+delete", then "delete". After "ctrl+" nothing is
        // left, and KeyCode finds no key.
        rest.erase(0, plus + 1);
    }
    const auto code = KeyCode(rest);
    if (!code) return std::nullopt;
    stroke.key = *code;
    return stroke;
}

}  // namespace scenario
