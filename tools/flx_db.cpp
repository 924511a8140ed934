// flx-db: creates the suite database's schema, loads demonstration data, and manages operators.
#include <sodium.h>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>
#include "db/Database.h"
#include "db/Demo.h"
#include "db/Operators.h"
#include "db/Schema.h"

namespace {

// Turns the command line into a Command and runs the handler named by its first word. The handlers
// check their argument count before they read a password or open a connection, and each opens its
// own connection from the URL. Bad usage travels as UsageError and ends with status 2; database
// and other failures end with status 1. The seed and the company list here serve init --demo,
// which loads the data first and then sets up the operator demo.
constexpr std::uint64_t demo_seed = 2024;
const std::vector<std::string> demo_companies = {"01", "02", "03"};

const char* usage =
    "usage:\n"
    "  flx-db init --db URL [--demo]\n"
    "  flx-db roles --db URL\n"
    "  flx-db operator add --db URL CODE NAME    (password on standard input, one line)\n"
    "  flx-db operator grant --db URL CODE COMPANY\n"
    "  flx-db operator passwd --db URL CODE       (new password on standard input, one line)\n"
    "URL is sqlite:PATH or postgresql://...\n";

// Not derived from std::exception, so it reaches its own handler in main, which adds the usage
// text.
struct UsageError {
    std::string message;
};

// Options may stand anywhere between the words: "operator grant --db URL 7 01" leaves operator,
// grant, 7 and 01 in words.
struct Command {
    std::vector<std::string> words;  // the command and its positional arguments
    std::string url;
    bool demo = false;
};

Command parse(int argc, char** argv) {
    Command cmd;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--db") {
            // Steps onto the value, so the loop does not read the URL as a word. If --db is given
            // twice, the last one counts.
            if (++i == argc) throw UsageError{"--db needs a URL"};
            cmd.url = argv[i];
        } else if (arg == "--demo") {
            cmd.demo = true;
        } else if (arg.rfind("--", 0) == 0) {
            throw UsageError{"unknown option " + arg};
        } else {
            cmd.words.push_back(arg);
        }
    }
    // Must come before the --demo check, which reads words[0].
    if (cmd.words.empty()) throw UsageError{"no command given"};
    if (cmd.url.empty()) throw UsageError{"--db URL is required"};
    if (cmd.demo && cmd.words[0] != "init") throw UsageError{"--demo belongs to init"};
    return cmd;
}

// The count includes the command's own words, so "operator add CODE NAME" is 4.
void expect_arguments(const Command& cmd, std::size_t count) {
    if (cmd.words.size() != count) throw UsageError{"wrong number of arguments for " + cmd.words[0]};
}

std::string random_password() {
    // Leaves out I, O, l, 0 and 1, which are easily misread when the password is copied from the
    // screen.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // A negative result is a failure; a repeated call returns 1 and is fine.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    std::string password;
    // sizeof counts the closing NUL, so one is taken off: 57 characters, indexes 0 to 56, drawn
    // with equal chance.
    for (int i = 0; i < 16; ++i) password += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return password;
}

// The demo operator gets its password from FLX_DEMO_PASSWORD, or a random one shown once here.
void ensure_demo_operator(db::Connection& c) {
    // An existing demo operator keeps his password, and FLX_DEMO_PASSWORD is then not looked at.
    if (!db::operator_exists(c, "demo")) {
        const char* given = std::getenv("FLX_DEMO_PASSWORD");
        // An empty variable counts as unset. The null test comes first because *given would read
        // through the null pointer.
        const bool generated = !given || !*given;
        const std::string password = generated ? random_password() : given;
        db::add_operator(c, "demo", "Operador de demonstração", password);
        // Printed after add_operator has returned, so a failed insert shows no password.
        if (generated) std::cout << "demo password: " << password << std::endl;
    }
    for (const std::string& company : demo_companies) db::grant(c, "demo", company);
}

void init(const Command& cmd) {
    expect_arguments(cmd, 1);
    auto c = db::connect(cmd.url);
    db::create_schema(*c);
    if (cmd.demo) {
        // The demo data goes in before the operator, whose grants name companies.
        db::load_demo(*c, demo_seed);
        ensure_demo_operator(*c);
    }
}

void roles(const Command& cmd) {
    expect_arguments(cmd, 1);
    db::create_roles(*db::connect(cmd.url));
}

std::string read_password() {
    std::string line;
    if (!std::getline(std::cin, line)) throw std::runtime_error("no password on standard input");
    // Input with CRLF line ends leaves a '\r' that would otherwise become part of the password. It
    // goes before the empty test, so a bare CRLF line is refused too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) throw std::runtime_error("the password must not be empty");
    return line;
}

void operator_command(const Command& cmd) {
    // Protects the read of words[1] below.
    if (cmd.words.size() < 2) throw UsageError{"operator needs add, grant or passwd"};
    const std::string& action = cmd.words[1];
    if (action == "add") {
        expect_arguments(cmd, 4);
        const std::string password = read_password();
        try {
            db::add_operator(*db::connect(cmd.url), cmd.words[2], cmd.words[3], password);
        } catch (const db::Error& e) {
            // A violated unique constraint is put in plain words; other database errors go on
            // unchanged to main, where describe handles them.
            if (e.kind() != db::Error::Kind::Unique) throw;
            throw std::runtime_error("operator " + cmd.words[2] + " already exists");
        }
    } else if (action == "grant") {
        expect_arguments(cmd, 4);
        db::grant(*db::connect(cmd.url), cmd.words[2], cmd.words[3]);
    } else if (action == "passwd") {
        expect_arguments(cmd, 3);
        const std::string password = read_password();
        const long long changed = db::connect(cmd.url)->execute(
            "UPDATE OPERADOR SET DSSENHAHASH = :HASH WHERE CDOPERADOR = :CODE",
            {{"HASH", db::hash_password(password)}, {"CODE", cmd.words[2]}});
        // The UPDATE succeeds even when no row matches, so the row count is what shows an unknown
        // operator code.
        if (changed == 0) throw std::runtime_error("no operator " + cmd.words[2]);
    } else {
        throw UsageError{"unknown operator action " + action};
    }
}

// Database errors told in words an administrator can act on; the detail helps with the rest.
std::string describe(const db::Error& e) {
    switch (e.kind()) {
    case db::Error::Kind::ForeignKey: return "unknown operator or company";
    case db::Error::Kind::Connection: return std::string("cannot reach the database: ") + e.what();
    default: return std::string("database error: ") + e.what();
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Command cmd = parse(argc, argv);
        const std::string& name = cmd.words[0];
        if (name == "init") init(cmd);
        else if (name == "roles") roles(cmd);
        else if (name == "operator") operator_command(cmd);
        else throw UsageError{"unknown command " + name};
        return 0;
    } catch (const UsageError& e) {
        std::cerr << "flx-db: " << e.message << "\n" << usage;
        return 2;
    } catch (const db::Error& e) {
        // This handler stands ahead of the one for std::exception, so describe still has the
        // error's kind.
        std::cerr << "flx-db: " << describe(e) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "flx-db: " << e.what() << "\n";
        return 1;
    }
}
