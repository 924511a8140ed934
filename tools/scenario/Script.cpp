// Splitting lines into words and matching them against the command table.
#include "tools/scenario/Script.h"

#include <algorithm>
#include <cctype>

#include "tools/scenario/KeyNames.h"
#include "tools/scenario/ReportRecorder.h"
#include "vcl/DateTime.h"

namespace scenario {
namespace {

// What an argument must look like.
enum class Arg { Name, Text, Bool, Count, Row, State, Style, Key, Date, List, ReportCommand };

// One row of the command table. A line must start with these words and then give exactly as many
// arguments as there are kinds in args.
struct Syntax {
    Op op;
    std::vector<std::string_view> words;  // the command words, in order
    std::vector<Arg> args;
};

// The argument order in a row is the order in which the runner indexes Command::args, so both must
// change together. A new check or set-up command must also be listed in IsCheck or IsSetUp, or
// Runner::Execute treats it as an action. The order of rows has no effect while no two rows have
// the same words, since Understand takes the longest match.
const std::vector<Syntax>& Table() {
    using enum Op;
    static const std::vector<Syntax> table = {
        {Sql, {"sql"}, {Arg::Text}},
        {SqlBefore, {"sql", "before"}, {Arg::Name, Arg::Text}},
        {Operator, {"operator"}, {Arg::Name, Arg::Text, Arg::List}},
        {Login, {"login"}, {Arg::Name, Arg::Text}},
        {ServerStop, {"server", "stop"}, {}},
        {ServerStart, {"server", "start"}, {}},
        {Today, {"today"}, {Arg::Date}},
        {OpenEntry, {"open", "entry"}, {}},
        {OpenReport, {"open", "report"}, {}},
        {Close, {"close"}, {}},
        {Focus, {"focus"}, {Arg::Name}},
        {Type, {"type"}, {Arg::Text}},
        {Key, {"key"}, {Arg::Key}},
        {Cell, {"cell"}, {Arg::Name, Arg::Row, Arg::Name}},
        {Click, {"click"}, {Arg::Name}},
        {AnswerYes, {"answer", "yes"}, {}},
        {AnswerNo, {"answer", "no"}, {}},
        {PickNone, {"pick", "none"}, {}},
        {Pick, {"pick"}, {Arg::List}},
        {ExpectAnyMessage, {"expect", "any", "message"}, {}},
        {ExpectNoMessage, {"expect", "no", "message"}, {}},
        {ExpectMessage, {"expect", "message"}, {Arg::Text}},
        {ExpectFocus, {"expect", "focus"}, {Arg::Name}},
        {ExpectEnabled, {"expect", "enabled"}, {Arg::Name, Arg::Bool}},
        {ExpectChecked, {"expect", "checked"}, {Arg::Name, Arg::Bool}},
        {ExpectVisible, {"expect", "visible"}, {Arg::Name, Arg::Bool}},
        {ExpectText, {"expect", "text"}, {Arg::Name, Arg::Text}},
        {ExpectActive, {"expect", "active"}, {Arg::Name, Arg::Name}},
        {ExpectState, {"expect", "state"}, {Arg::Name, Arg::State}},
        {ExpectRows, {"expect", "rows"}, {Arg::Name, Arg::Count}},
        {ExpectCell, {"expect", "cell"}, {Arg::Name, Arg::Row, Arg::Name, Arg::Text}},
        {ExpectField, {"expect", "field"}, {Arg::Name, Arg::Name, Arg::Text}},
        {ExpectReadOnly, {"expect", "readonly"}, {Arg::Name, Arg::Name, Arg::Bool}},
        {ExpectButton, {"expect", "button"}, {Arg::Name, Arg::Name, Arg::Style}},
        {ExpectSent, {"expect", "sent"}, {Arg::Name, Arg::Count, Arg::Count, Arg::Count}},
        {ExpectCalls, {"expect", "calls"}, {Arg::Name, Arg::Count}},
        {ExpectBusy, {"expect", "busy"}, {Arg::Count, Arg::Count}},
        {ResetCalls, {"reset", "calls"}, {}},
        {Dump, {"dump"}, {Arg::Name}},
        {ExpectSql, {"expect", "sql"}, {Arg::Text, Arg::Text}},
        {ReportDefinition, {"report", "definition"}, {Arg::Name, Arg::List}},
        {AnswerFile, {"answer", "file"}, {Arg::Text}},
        {ExpectReport, {"expect", "report"}, {Arg::ReportCommand, Arg::Count}},
        {ExpectParam, {"expect", "param"}, {Arg::Name, Arg::Text}},
        {Signal, {"signal"}, {Arg::Name}},
        {Wait, {"wait"}, {Arg::Name}},
    };
    return table;
}

// At most nine digits are accepted, so std::stoi on the result cannot overflow a 32-bit int: the
// largest is 999999999. Signs and blanks are refused, as only digits pass.
bool IsCount(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Why the word is no argument of that kind, or empty when it is one.
std::string Problem(Arg kind, const std::string& text) {
    switch (kind) {
    // Any text will do, including an empty one written as "".
    case Arg::Text: return {};
    case Arg::Name: return text.empty() ? "an empty name" : "";
    case Arg::Bool: return text == "true" || text == "false" ? "" : "true or false expected";
    case Arg::Count: return IsCount(text) ? "" : "a number expected";
    case Arg::Row:
        // IsCount comes first, so std::stoi sees digits only and cannot throw. "0" is refused and
        // "1" is the first row.
        return text == "current" || (IsCount(text) && std::stoi(text) >= 1)
                   ? ""
                   : "a row number from 1, or current, expected";
    case Arg::State:
        return text == "inactive" || text == "browse" || text == "edit" || text == "insert"
                   ? ""
                   : "inactive, browse, edit or insert expected";
    case Arg::Style: return text == "ellipsis" || text == "none" ? "" : "ellipsis or none expected";
    case Arg::Key: return ParseKeyName(text) ? "" : "unknown key \"" + text + "\"";
    case Arg::Date: return vcl::ParseDate(text) ? "" : "a date dd/mm/yyyy expected";
    // Only a wholly empty list is refused; "a,,b" passes and SplitCommas later gives an empty
    // middle item.
    case Arg::List: return text.empty() ? "an empty list" : "";
    case Arg::ReportCommand:
        return ReportCommandNamed(text) ? "" : "edit, print, preview, saveas or setup expected";
    }
    return {};
}

// Tests only the start of the line, so further words may follow as arguments. The size test keeps
// the loop inside words, and a quoted word fails even when its text is the same.
bool Matches(const Syntax& syntax, const std::vector<Word>& words) {
    if (words.size() < syntax.words.size()) return false;
    for (std::size_t i = 0; i < syntax.words.size(); ++i)
        if (words[i].quoted || words[i].text != syntax.words[i]) return false;
    return true;
}

std::string Joined(const std::vector<std::string_view>& words) {
    std::string text;
    for (std::string_view w : words) text += (text.empty() ? "" : " ") + std::string(w);
    return text;
}

// The command of a line's words; raises LineError.
Command Understand(const std::vector<Word>& words) {
    // The longest match wins: a line starting with sql before fits both "sql" and "sql before",
    // and the second is taken. Likewise pick none cancels, while pick "none" fits only "pick" and
    // looks for that value.
    const Syntax* best = nullptr;
    for (const Syntax& s : Table())
        if (Matches(s, words) && (!best || s.words.size() > best->words.size())) best = &s;
    // front() needs at least one word; ParseScript skips empty lines before calling this.
    if (!best) throw LineError("unknown command \"" + words.front().text + "\"");
    // Cannot go below zero, because Matches required at least the command words. For expect rows
    // grid 3 it is 4 - 2 = 2.
    const std::size_t given = words.size() - best->words.size();
    if (given != best->args.size())
        throw LineError("\"" + Joined(best->words) + "\" takes " + std::to_string(best->args.size()) +
                        " argument(s), " + std::to_string(given) + " given");
    Command command;
    // line and source are left for ParseScript to fill in, as only it knows the position and the
    // raw text.
    command.op = best->op;
    for (std::size_t i = 0; i < given; ++i) {
        const std::string& text = words[best->words.size() + i].text;
        if (const std::string problem = Problem(best->args[i], text); !problem.empty())
            throw LineError("\"" + Joined(best->words) + "\": " + problem);
        // The quoted flag is dropped here, so an argument means the same with or without quotes.
        command.args.push_back(text);
    }
    return command;
}

}  // namespace

// Runner::Execute asks this first. Commands listed here go to Runner::Check and count as passed or
// failed; the others add to the tally only when they fail.
bool Command::IsCheck() const {
    switch (op) {
    case Op::ExpectMessage: case Op::ExpectAnyMessage: case Op::ExpectNoMessage:
    case Op::ExpectFocus: case Op::ExpectEnabled: case Op::ExpectChecked: case Op::ExpectVisible:
    case Op::ExpectText: case Op::ExpectActive: case Op::ExpectState: case Op::ExpectRows:
    case Op::ExpectCell: case Op::ExpectField: case Op::ExpectReadOnly: case Op::ExpectButton:
    case Op::ExpectSent: case Op::ExpectCalls: case Op::ExpectBusy: case Op::ExpectSql:
    case Op::ExpectReport: case Op::ExpectParam:
        return true;
    default:
        return false;
    }
}

// Writes the escapes that SplitLine reads back, so a message with line breaks stays on one
// transcript line and can be copied into a script. Other control characters, such as tabs, pass
// through unchanged.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\n') quoted += "\\n";
        else if (c == '\r') quoted += "\\r";
        else if (c == '"' || c == '\\') quoted += std::string("\\") + c;
        else quoted += c;
    }
    return quoted + "\"";
}

// Always gives at least one item: an empty list gives one empty item, and "a," gives "a" and an
// empty one.
std::vector<std::string> SplitCommas(const std::string& list) {
    std::vector<std::string> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the length is npos - start, which substr cuts to what is left.
        // For "a,b" the first turn takes one character from 0, the second the rest from 2.
        items.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// Each command listed here needs a case in Runner::SetUp, whose default does nothing and reports
// nothing.
bool Command::IsSetUp() const {
    switch (op) {
    case Op::Sql: case Op::SqlBefore: case Op::Operator: case Op::Login: case Op::ServerStop: case Op::ServerStart:
    case Op::Today: case Op::ReportDefinition: case Op::Signal: case Op::Wait:
        return true;
    default:
        return false;
    }
}

std::vector<Word> SplitLine(std::string_view line, std::size_t* contentEnd) {
    std::vector<Word> words;
    std::size_t i = 0;
    const auto done = [&] {
        if (contentEnd) *contentEnd = words.empty() ? 0 : i;
        return words;
    };
    // The end of the line counts as blank, so a word may finish there. The cast is needed because
    // std::isspace is undefined for negative char values.
    const auto blank = [&](std::size_t at) {
        return at >= line.size() || std::isspace(static_cast<unsigned char>(line[at]));
    };
    while (true) {
        // Remembers the end of the last word before blanks are skipped. For "close  # bye", i
        // moves from 5 to 7, meets the comment and is put back to 5, so neither blanks nor comment
        // count as content.
        const std::size_t wordEnd = i;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') {
            i = wordEnd;
            return done();
        }
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            // i starts just past the opening quote. A "#" or a blank in here is plain text, and
            // the loop leaves i on the closing quote.
            for (++i;; ++i) {
                if (i >= line.size()) throw LineError("a quote is not closed");
                const char c = line[i];
                if (c == '"') break;
                if (c != '\\') {
                    word.text += c;
                    continue;
                }
                // A backslash that ends the line has nothing to escape, so the quote counts as
                // open.
                if (++i >= line.size()) throw LineError("a quote is not closed");
                switch (line[i]) {
                case '"': word.text += '"'; break;
                case '\\': word.text += '\\'; break;
                case 'n': word.text += '\n'; break;
                case 'r': word.text += '\r'; break;
                default: throw LineError(std::string("unknown escape \\") + line[i]);
                }
            }
            ++i;
            // A closing quote must end the word, so "a"b is refused instead of being read as one
            // word or two.
            if (!blank(i) && line[i] != '#') throw LineError("text right after a closing quote");
        } else {
            // A comment may follow a bare word with no blank between, and a backslash has no
            // special meaning outside quotes.
            while (!blank(i) && line[i] != '#') {
                if (line[i] == '"') throw LineError("a quote inside a word");
                word.text += line[i++];
            }
        }
        // An empty pair of quotes still adds a word, which is how a script passes an empty
        // argument.
        words.push_back(std::move(word));
    }
}

Script ParseScript(std::string_view text) {
    Script script;
    int number = 0;
    // start may equal the size, so that empty text and the empty piece after a final line break
    // are handled as blank lines.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Moved on before the line is parsed, because both a blank line and an error leave the
        // rest of the loop body early.
        start = end + 1;
        // Blank and comment lines are counted too, so the numbers agree with the file as an editor
        // shows it.
        ++number;
        try {
            std::size_t contentEnd = 0;
            const std::vector<Word> words = SplitLine(line, &contentEnd);
            if (words.empty()) continue;
            Command command = Understand(words);
            command.line = number;
            // The source as written: from the first word to the end of the last one.
            const std::size_t first = line.find_first_not_of(" \t");
            command.source = std::string(line.substr(first, contentEnd - first));
            script.commands.push_back(std::move(command));
        } catch (const LineError& e) {
            script.errors.push_back({number, e.what()});
        }
        if (end == text.size()) break;
    }
    return script;
}

}  // namespace scenario
