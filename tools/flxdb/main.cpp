// flx-db: creates the suite database's schema, loads demonstration or imported reference data,
// and manages operators and their companies. `flx-db help` lists the commands.
#include <sodium.h>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>
#include "db/Database.h"
#include "db/Demo.h"
#include "db/Operators.h"
#include "db/Schema.h"
#include "tools/flxdb/Command.h"
#include "tools/flxdb/HistoryCommand.h"
#include "tools/flxdb/ImportCommands.h"
#include "tools/flxdb/OperatorCommands.h"

namespace {

using flxdb::Command;
using flxdb::UsageError;

// A fixed seed, so each run asks for the demonstration data with the same starting value.
constexpr std::uint64_t demo_seed = 2024;
const std::vector<std::string> demo_companies = {"01", "02", "03"};

std::string random_password() {
    // Leaves out I, O, l, 0 and 1, which are easily confused when the password is copied by hand.
    // That leaves 57 characters.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // Must precede the random draws. A positive result means the library was already started, so
    // only a negative one is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    std::string password;
    // The array's size includes the closing zero byte, hence the minus 1: draws run from 0 to 56,
    // each equally likely.
    for (int i = 0; i < 16; ++i) password += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return password;
}

// The demo operator gets its password from FLX_DEMO_PASSWORD, or a random one shown once here.
void ensure_demo_operator(db::Connection& c) {
    if (!db::operator_exists(c, "demo")) {
        const char* given = std::getenv("FLX_DEMO_PASSWORD");
        // A variable that is set but empty counts as not given.
        const bool generated = !given || !*given;
        const std::string password = generated ? random_password() : given;
        db::add_operator(c, "demo", "Operador de demonstração", password);
        if (generated) std::cout << "demo password: " << password << std::endl;
    }
    // Outside the condition, so a demo operator that already exists also gets the companies; its
    // password is left alone.
    for (const std::string& company : demo_companies) db::grant(c, "demo", company);
}

void init(const Command& cmd) {
    flxdb::expect_arguments(cmd, 1);
    // init opens with Create because the database may not exist yet; the other commands go through
    // open_installed, which insists on a schema.
    auto c = db::connect(cmd.url, db::Open::Create);
    db::create_schema(*c);
    if (cmd.demo) {
        // Needs the schema from the step above, and comes before the operator, who is granted
        // companies.
        db::load_demo(*c, demo_seed);
        ensure_demo_operator(*c);
    }
}

void roles(const Command& cmd) {
    flxdb::expect_arguments(cmd, 1);
    db::create_roles(*flxdb::open_installed(cmd));
}

// Database errors told in words an administrator can act on; the detail helps with the rest.
std::string describe(const db::Error& e) {
    switch (e.kind()) {
    case db::Error::Kind::Connection: return std::string("cannot reach the database: ") + e.what();
    default: return std::string("database error: ") + e.what();
    }
}

}  // namespace

// Commands report failure by throwing, and the exit status is decided here: 0 for success or help,
// 2 for wrong usage, 1 for anything else that failed.
int main(int argc, char** argv) {
    try {
        const Command cmd = flxdb::parse(argc, argv);
        if (cmd.help) {
            std::cout << flxdb::usage;
            return 0;
        }
        // Help is answered first because this line needs at least one word.
        const std::string& name = cmd.words[0];
        if (name == "init") init(cmd);
        else if (name == "roles") roles(cmd);
        else if (name == "operator") flxdb::operator_command(cmd);
        else if (name == "import") flxdb::import_command(cmd);
        else if (name == "history") flxdb::history_command(cmd);
        else throw UsageError{"unknown command " + name};
        return 0;
    } catch (const UsageError& e) {
        std::cerr << "flx-db: " << e.message << "\n" << flxdb::usage;
        return 2;
    } catch (const db::Error& e) {
        std::cerr << "flx-db: " << describe(e) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "flx-db: " << e.what() << "\n";
        return 1;
    }
}
