// Text routines of the screens.
#include "services/Text.h"

#include "vcl/MaskText.h"

namespace services {

bool EmptyString(const std::string& text) {
    // One character outside this set, even a single "0", makes the text count as filled. An empty
    // text finds nothing either and so gives true.
    return text.find_first_not_of(" _/.-:,()") == std::string::npos;
}

std::string Ajusta(const std::string& text, int width) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // "7 " with width 3 is trimmed to "7" and gets two zeros in front: "007". The size test also
    // keeps the unsigned subtraction from wrapping on longer texts.
    if (static_cast<int>(trimmed.size()) < width) trimmed.insert(0, width - trimmed.size(), '0');
    return trimmed;
}

std::string PictPess(const std::string& personType) {
    if (personType == "F") return "999.999.999-99;0;_";
    if (personType == "J") return "99.999.999/9999-99;0;_";
    return {};
}

std::string InscricaoMascarada(const std::string& inscription, const std::string& personType) {
    return vcl::FormatMaskText(PictPess(personType), inscription);
}

}  // namespace services
