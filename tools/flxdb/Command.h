// One run of flx-db: the command words and options it was given, the usage text, and the helpers
// every command shares (argument count, opening the database, checked texts).
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>
#include "db/Database.h"

namespace flxdb {

extern const char* const usage;

// Wrong use of the command line: the message, then the usage, and exit status 2.
struct UsageError {
    std::string message;
};

struct Command {
    std::vector<std::string> words;  // the command and its positional arguments
    std::string url;
    bool demo = false;
    bool help = false;
    // The filters of history: --company, --client, --since.
    std::string company, client, since;
};

Command parse(int argc, char** argv);
void expect_arguments(const Command& cmd, std::size_t count);

// The database of an existing installation: raises when the file is missing or holds no schema.
std::unique_ptr<db::Connection> open_installed(const Command& cmd);

// Characters (UTF-8 code points) of the text; raises naming `what` when it is not valid UTF-8.
std::size_t checked_length(const std::string& text, const std::string& what);
// Raises naming `what` unless the text has 1 to `most` characters and no control characters.
void check_text(const std::string& text, const std::string& what, std::size_t most);

// A company code as the screens take it: trimmed and left-padded with zeros ("1" is "01").
std::string company_code(const std::string& text);

}  // namespace flxdb
