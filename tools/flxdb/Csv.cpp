// Splitting one line into fields; quotes count only at the start of a field.
#include "tools/flxdb/Csv.h"

namespace flxdb {
namespace {

// Walks the text once and switches between quoted and plain reading. For example, "a;b";c gives
// the fields a;b and c, and "x""y" gives x"y.
CsvLine split(const std::string& text, int number) {
    CsvLine line{number, {}, {}};
    std::string field;
    bool quoted = false, was_quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else quoted = false;
        } else if (c == '"' && field.empty() && !was_quoted) {
            quoted = was_quoted = true;
        } else if (c == ';') {
            line.fields.push_back(std::move(field));
            field.clear();
            was_quoted = false;
        } else {
            field += c;
        }
    }
    if (quoted) line.error = "a quoted field is not closed";
    // The last field has no separator after it, so it is added here; "a;" gives two fields, the
    // second one empty.
    line.fields.push_back(std::move(field));
    return line;
}

}  // namespace

std::optional<CsvLine> CsvReader::next() {
    std::string text;
    while (std::getline(in_, text)) {
        // Blank lines are counted too, so the number matches what an editor shows.
        ++number_;
        if (number_ == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        // getline removes only the line feed, which would leave the CR in the last field.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        return split(text, number_);
    }
    return std::nullopt;
}

}  // namespace flxdb
