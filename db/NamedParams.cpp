// Parameter numbering: a small scanner that knows just enough SQL lexis to find :NAME.
#include "db/NamedParams.h"
#include <cctype>

namespace db::detail {
namespace {

// A name starts with a letter or underscore, so :A1 is a parameter and :1 is left as text. The
// cast matters because isalpha is undefined for negative char values, which bytes of accented
// UTF-8 text can have.
bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Index just past a quoted run that starts at i (quote doubled inside means the quote itself).
std::size_t skip_quoted(std::string_view sql, std::size_t i, char quote) {
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != quote) continue;
        // In 'a''b' the quote at index 2 is followed by another, so both are passed and the run
        // ends after index 5, giving 6.
        if (i + 1 < sql.size() && sql[i + 1] == quote) { ++i; continue; }
        return i + 1;
    }
    return sql.size();
}

// Block comments nest in PostgreSQL; treating them as nesting is harmless for SQLite.
std::size_t skip_block_comment(std::string_view sql, std::size_t i) {
    int depth = 0;
    while (i < sql.size()) {
        // The caller starts on the opening mark, so depth is 1 after the first pass and reaches 0
        // only at the matching close; an unclosed comment runs to the end of the text.
        if (sql.compare(i, 2, "/*") == 0) { ++depth; i += 2; }
        else if (sql.compare(i, 2, "*/") == 0) { i += 2; if (--depth == 0) return i; }
        else ++i;
    }
    return sql.size();
}

std::string_view strip_colon(std::string_view name) {
    return !name.empty() && name.front() == ':' ? name.substr(1) : name;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Each pass takes the piece from i to end and copies it unchanged unless it is a parameter. Since
// end starts at i + 1, every pass moves forward.
std::string replace_parameters(std::string_view sql,
                               const std::function<std::string(std::string_view name)>& replacement) {
    std::string out;
    out.reserve(sql.size() + 8);
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        std::size_t end = i + 1;
        if (c == '\'' || c == '"') {
            end = skip_quoted(sql, i, c);
        } else if (sql.compare(i, 2, "--") == 0) {
            end = sql.find('\n', i);
            if (end == std::string_view::npos) end = sql.size();
        } else if (sql.compare(i, 2, "/*") == 0) {
            end = skip_block_comment(sql, i);
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons go together; otherwise the second one in X::date would start a parameter
            // named date.
            end = i + 2;
        } else if (c == ':' && i + 1 < sql.size() && name_start(sql[i + 1])) {
            end = i + 2;
            while (end < sql.size() && name_char(sql[end])) ++end;
            out += replacement(sql.substr(i + 1, end - i - 1));
            i = end;
            continue;
        } else if (name_char(c)) {
            // A whole word at once, so that a colon inside nothing but a word is never mistaken.
            while (end < sql.size() && name_char(sql[end])) ++end;
        }
        out.append(sql.substr(i, end - i));
        i = end;
    }
    return out;
}

// With prefix $, ":A, :b, :a" becomes "$1, $2, $1" and names holds A and b, in the spelling first
// met.
NumberedStatement number_parameters(std::string_view sql, std::string_view prefix) {
    NumberedStatement out;
    out.sql = replace_parameters(sql, [&](std::string_view name) {
        std::size_t number = 0;
        while (number < out.names.size() && !same_name(out.names[number], name)) ++number;
        if (number == out.names.size()) out.names.emplace_back(name);
        return std::string(prefix) + std::to_string(number + 1);
    });
    return out;
}

// The pointers lead into params, so params must outlive the result.
std::vector<const Value*> order_values(const std::vector<std::string>& names, const Params& params) {
    std::vector<const Value*> values(names.size(), nullptr);
    for (const auto& [given, value] : params) {
        const std::string_view name = strip_colon(given);
        std::size_t n = 0;
        while (n < names.size() && !same_name(names[n], name)) ++n;
        if (n == names.size())
            throw Error(Error::Kind::Other, "parameter :" + std::string(name) + " is not in the statement");
        // When a name is given twice, the first value stays and later ones are ignored.
        if (!values[n]) values[n] = &value;
    }
    for (std::size_t n = 0; n < names.size(); ++n)
        if (!values[n]) throw Error(Error::Kind::Other, "parameter :" + names[n] + " has no value");
    return values;
}

}  // namespace db::detail
