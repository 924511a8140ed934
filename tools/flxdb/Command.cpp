// Command-line parsing and the checks shared by flx-db's commands.
#include "tools/flxdb/Command.h"
#include <stdexcept>
#include "db/Schema.h"

namespace flxdb {

// Gives flx-db's commands a parsed command line, an open database and checked text. parse sorts
// the arguments into a Command and refuses options that do not fit the command word;
// expect_arguments then lets a command check its own word count. open_installed hands over a
// connection once the suite's tables are known to be there. Faults in the command line are thrown
// as UsageError, and faults in the database or in text as std::runtime_error, so a caller can tell
// the two apart.
const char* const usage =
    "usage: flx-db COMMAND --db URL [ARGUMENTS]\n"
    "  init --db URL [--demo]               create the tables (again without harm); --demo adds\n"
    "                                       sample companies, clients, entries and operator demo\n"
    "  roles --db URL                       PostgreSQL: create roles flx_workstation and flx_server\n"
    "  operator add --db URL CODE NAME      add an operator; password on standard input, one line,\n"
    "                                       at least 8 characters\n"
    "  operator passwd --db URL CODE        give the operator a new password (standard input)\n"
    "  operator grant --db URL CODE COMPANY let the operator work on the company\n"
    "  operator revoke --db URL CODE COMPANY  take the company away from the operator\n"
    "  operator remove --db URL CODE        remove the operator and his companies\n"
    "  operator list --db URL               list operators, their names and companies\n"
    "  import companies --db URL FILE.csv   load companies: CDEMPRESA;NMEMPRESA\n"
    "  import clients --db URL FILE.csv     load clients: CDCLIENTE;NRINSJURCLIE;NMRAZSOCCLIE;\n"
    "                                       NMFANTCLIE;IDTPIJURCLIE (F with a CPF, J with a CNPJ)\n"
    "  history --db URL [--company C] [--client C] [--since dd/mm/yyyy]\n"
    "                                       every change the server applied, oldest first (UTC)\n"
    "  help                                 this text (also --help, -h)\n"
    "URL is sqlite:PATH or postgresql://...; only init creates a SQLite file.\n"
    "A file to import is UTF-8 text, fields separated by \";\", a header line naming the columns;\n"
    "nothing is stored unless every line is right.\n";

Command parse(int argc, char** argv) {
    Command cmd;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--db") {
            if (++i == argc) throw UsageError{"--db needs a URL"};
            cmd.url = argv[i];
        } else if (arg == "--demo") {
            cmd.demo = true;
        } else if (arg == "--company" || arg == "--client" || arg == "--since") {
            // The value is stored through a nested conditional that yields the member itself, so
            // --since writes to cmd.since.
            if (++i == argc) throw UsageError{arg + " needs a value"};
            (arg == "--company" ? cmd.company : arg == "--client" ? cmd.client : cmd.since) = argv[i];
        } else if (arg == "--help" || arg == "-h") {
            cmd.help = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is kept as a word, but a longer argument with a leading dash, such as
            // "-5", is refused even where a code is expected.
            throw UsageError{"unknown option " + arg};
        } else {
            cmd.words.push_back(arg);
        }
    }
    // Both forms of help end in the same flag and return before the checks below, so no URL is
    // needed. An unknown option has already been refused in the loop.
    if (cmd.help || (!cmd.words.empty() && cmd.words[0] == "help")) {
        cmd.help = true;
        return cmd;
    }
    // The checks after this one read words[0], so an empty list has to stop here.
    if (cmd.words.empty()) throw UsageError{"no command given"};
    if (cmd.url.empty()) throw UsageError{"--db URL is required"};
    if (cmd.demo && cmd.words[0] != "init") throw UsageError{"--demo belongs to init"};
    // The joined text is empty only when all three are, so one test covers them.
    if (!(cmd.company + cmd.client + cmd.since).empty() && cmd.words[0] != "history")
        throw UsageError{"--company, --client and --since belong to history"};
    return cmd;
}

void expect_arguments(const Command& cmd, std::size_t count) {
    if (cmd.words.size() != count) {
        std::string name = cmd.words[0];
        // Names the second word for commands made of two: a bad "operator add" is reported as
        // such, while "init x", expected to have 1 word, is reported as "init".
        if (cmd.words.size() > 1 && count > 1) name += " " + cmd.words[1];
        throw UsageError{"wrong number of arguments for " + name};
    }
}

// For commands that need the tables in place. The caller owns the connection; when tables are
// missing it is closed as the exception leaves.
std::unique_ptr<db::Connection> open_installed(const Command& cmd) {
    auto c = db::connect(cmd.url);
    const std::vector<std::string> missing = db::missing_tables(*c);
    if (!missing.empty()) {
        std::string list;
        for (const std::string& table : missing) list += (list.empty() ? "" : ", ") + table;
        throw std::runtime_error("the database has no suite tables (" + list + " missing); create them with flx-db init");
    }
    return c;
}

std::size_t checked_length(const std::string& text, const std::string& what) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes, and F5
        // upwards lies beyond Unicode; these get size 0 and are refused.
        const std::size_t size = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        // The length test must come before text[i + 1] is read below.
        if (size == 0 || i + size > text.size()) throw std::runtime_error(what + " is not valid UTF-8 text");
        const auto second = size > 1 ? static_cast<unsigned char>(text[i + 1]) : 0x80;
        // Refuses characters written with more bytes than they need: E0 9F BF would be U+07FF,
        // which fits in two.
        const bool shortest = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xF0 && second < 0x90);
        // ED A0 begins the surrogates at U+D800, and F4 90 would be U+110000, past the last code
        // point.
        const bool scalar = !(lead == 0xED && second >= 0xA0) && !(lead == 0xF4 && second >= 0x90);
        if (!shortest || !scalar) throw std::runtime_error(what + " is not valid UTF-8 text");
        for (std::size_t k = 1; k < size; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                throw std::runtime_error(what + " is not valid UTF-8 text");
        i += size;
    }
    // Characters, not bytes: "João" has five bytes and gives 4.
    return characters;
}

void check_text(const std::string& text, const std::string& what, std::size_t most) {
    const std::size_t length = checked_length(text, what);
    if (length == 0) throw std::runtime_error(what + " is empty");
    // Exactly the limit still passes, and accented letters count once.
    if (length > most)
        throw std::runtime_error(what + " has " + std::to_string(length) + " characters, more than the " +
                                 std::to_string(most) + " that fit");
    // Bytes of multi-byte characters are 80 or above, so testing byte by byte cannot hit them. As
    // a signed char they would be negative and fall under 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) throw std::runtime_error(what + " holds a control character");
}

// Trims spaces and pads to two digits: " 7 " becomes "07", "123" stays as it is, and blank text
// gives an empty code.
std::string company_code(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    std::string code = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (code.size() < 2) code.insert(0, 2 - code.size(), '0');
    return code;
}

}  // namespace flxdb
