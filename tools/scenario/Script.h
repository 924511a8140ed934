// Scenario files: one command per line, split into words (double quotes with escapes, "#"
// comments) and checked against the command table before anything runs.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// Every command the runner knows.
enum class Op {
    Sql, Operator, Login, ServerStop, ServerStart, Today,
    OpenEntry, OpenReport, Close, Focus, Type, Key, Cell, Click, AnswerYes, AnswerNo, Pick,
    PickNone,
    ExpectMessage, ExpectAnyMessage, ExpectNoMessage, ExpectFocus, ExpectEnabled, ExpectChecked,
    ExpectVisible, ExpectText, ExpectActive, ExpectState, ExpectRows, ExpectCell, ExpectField,
    ExpectReadOnly, ExpectButton, ExpectSent, ExpectCalls, ExpectBusy, ResetCalls, Dump,
    ExpectSql, SqlBefore,
    // Report scenarios (Reports.cpp).
    ReportDefinition, AnswerFile, ExpectReport, ExpectParam,
    // Turns between runs sharing a server (Turns.h).
    Signal, Wait,
};

struct Command {
    int line = 0;
    Op op{};
    std::string source;             // the line as written, without its comment
    std::vector<std::string> args;  // the arguments after the command words, unquoted
    bool IsCheck() const;
    // Set-up of the database, session, server or date, outside any screen.
    bool IsSetUp() const;
};

// A line that could not be understood: its number and why.
struct SyntaxError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<Command> commands;
    std::vector<SyntaxError> errors;
};

// Parses a whole file; blank and comment lines are skipped. Every bad line is reported.
Script ParseScript(std::string_view text);

// The text in double quotes as a script writes it, with \" \\ \n \r escapes.
std::string Quoted(const std::string& text);

// "a,b,c" as its items; a list without commas is one item.
std::vector<std::string> SplitCommas(const std::string& list);

// One word of a line; `quoted` words never match command words ("none" vs none).
struct Word {
    std::string text;
    bool quoted = false;
};
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Splits one line into words; raises LineError for an open quote or an unknown escape. The
// offset just past the last word (where a comment may follow) goes to `contentEnd`.
std::vector<Word> SplitLine(std::string_view line, std::size_t* contentEnd = nullptr);

}  // namespace scenario
