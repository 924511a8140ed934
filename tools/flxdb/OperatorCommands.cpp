// Operators from the command line. Codes are found whatever their letter case, as at the login;
// every command says what it did, or names the operator or company it did not find.
#include "tools/flxdb/OperatorCommands.h"
#include <iostream>
#include <stdexcept>
#include "db/OperatorAdmin.h"
#include "db/Operators.h"

namespace flxdb {
namespace {

// The lengths of OPERADOR's columns.
constexpr std::size_t code_size = 20, name_size = 50;
// Counted in characters, not bytes.
constexpr std::size_t shortest_password = 8;

// Takes the first line of standard input as the password, so it never appears among the command's
// arguments. Spaces in it are kept; only the line end is removed.
std::string read_password() {
    std::string line;
    if (!std::getline(std::cin, line)) throw std::runtime_error("no password on standard input");
    // Input with CR LF line ends would otherwise make the CR part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) throw std::runtime_error("the password must not be empty");
    // An accented letter counts as one character although UTF-8 stores it in two bytes, so eight
    // such letters are enough.
    if (checked_length(line, "the password") < shortest_password)
        throw std::runtime_error("the password must have at least " + std::to_string(shortest_password) + " characters");
    return line;
}

// Gives the code as it is stored, whatever case was typed: with "Ana" stored, "ANA" gives "Ana".
// Callers must use this result for what follows, since their later statements and messages rely on
// the stored form.
std::string existing_operator(db::Connection& c, const std::string& code) {
    if (auto stored = db::find_operator(c, code)) return *stored;
    throw std::runtime_error("no operator " + code);
}

// Pads the code before looking it up, so "1" finds company "01"; the padded form is also what the
// callers store and print.
std::string existing_company(db::Connection& c, const std::string& text) {
    const std::string company = company_code(text);
    if (!db::company_exists(c, company)) throw std::runtime_error("no company " + company);
    return company;
}

// Checks the arguments and the password before opening the database, so bad input ends the command
// without touching it. The new operator starts with no companies, which is why the closing message
// points to grant.
void add(const Command& cmd) {
    expect_arguments(cmd, 4);
    const std::string& code = cmd.words[2];
    const std::string& name = cmd.words[3];
    check_text(code, "the operator code", code_size);
    // check_text refuses control characters but lets spaces through, so they need a test of their
    // own.
    if (code.find(' ') != std::string::npos) throw std::runtime_error("the operator code must not contain spaces");
    check_text(name, "the operator name", name_size);
    const std::string password = read_password();
    auto c = open_installed(cmd);
    // This lookup ignores letter case and names the existing operator in its stored spelling.
    if (auto stored = db::find_operator(*c, code)) throw std::runtime_error("operator " + *stored + " already exists");
    try {
        db::add_operator(*c, code, name, password);
    } catch (const db::Error& e) {
        // Another session may add the same code between the lookup and the insert. The unique
        // violation is then told in the same words as the lookup's refusal; other database errors
        // go on to main.
        if (e.kind() != db::Error::Kind::Unique) throw;
        throw std::runtime_error("operator " + code + " already exists");
    }
    std::cout << "added operator " << code << " (" << name << "); give him companies with: flx-db operator grant\n";
}

// Reads the new password before it looks for the operator, so input must be supplied even when the
// code turns out to be unknown.
void passwd(const Command& cmd) {
    expect_arguments(cmd, 3);
    const std::string password = read_password();
    auto c = open_installed(cmd);
    const std::string code = existing_operator(*c, cmd.words[2]);
    // The condition compares the code directly, so it needs the stored spelling from
    // existing_operator. Only the hash is written, not the password.
    c->execute("UPDATE OPERADOR SET DSSENHAHASH = :HASH WHERE CDOPERADOR = :CODE",
               {{"HASH", db::hash_password(password)}, {"CODE", code}});
    std::cout << "changed the password of operator " << code << "\n";
}

void grant(const Command& cmd) {
    expect_arguments(cmd, 4);
    auto c = open_installed(cmd);
    const std::string code = existing_operator(*c, cmd.words[2]);
    const std::string company = existing_company(*c, cmd.words[3]);
    // Must be asked before the grant, after which the answer would be yes in either case. It
    // changes only the message: granting a company twice is not an error.
    const bool had = db::operator_may_use(*c, code, company);
    db::grant(*c, code, company);
    std::cout << "operator " << code << (had ? " already had company " : " may now use company ") << company << "\n";
}

void revoke(const Command& cmd) {
    expect_arguments(cmd, 4);
    auto c = open_installed(cmd);
    const std::string code = existing_operator(*c, cmd.words[2]);
    const std::string company = existing_company(*c, cmd.words[3]);
    // Unlike a repeated grant, revoking a company the operator does not have fails, and main turns
    // that into exit status 1.
    if (!db::revoke(*c, code, company))
        throw std::runtime_error("operator " + code + " does not have company " + company);
    std::cout << "operator " << code << " may no longer use company " << company << "\n";
}

// Resolves the code first, so an unknown operator is reported by name instead of passing for a
// removal.
void remove(const Command& cmd) {
    expect_arguments(cmd, 3);
    auto c = open_installed(cmd);
    const std::string code = existing_operator(*c, cmd.words[2]);
    db::remove_operator(*c, code);
    std::cout << "removed operator " << code << "\n";
}

// Prints one line for each operator with tabs between code, name and companies; the companies are
// separated by spaces within the last column.
void list(const Command& cmd) {
    expect_arguments(cmd, 2);
    auto c = open_installed(cmd);
    const auto operators = db::list_operators(*c);
    if (operators.empty()) std::cout << "no operators yet; add one with: flx-db operator add\n";
    for (const db::OperatorSummary& op : operators) {
        std::string companies;
        for (const std::string& company : op.companies) companies += (companies.empty() ? "" : " ") + company;
        std::cout << op.code << "\t" << op.name << "\t" << (companies.empty() ? "(no companies)" : companies) << "\n";
    }
}

}  // namespace

// Looks at the second word only; each action checks its own argument count, which includes
// "operator" and the action. For example, grant expects 4: operator, grant, the code and the
// company.
void operator_command(const Command& cmd) {
    if (cmd.words.size() < 2) throw UsageError{"operator needs add, passwd, grant, revoke, remove or list"};
    const std::string& action = cmd.words[1];
    if (action == "add") add(cmd);
    else if (action == "passwd") passwd(cmd);
    else if (action == "grant") grant(cmd);
    else if (action == "revoke") revoke(cmd);
    else if (action == "remove") remove(cmd);
    else if (action == "list") list(cmd);
    else throw UsageError{"unknown operator action " + action};
}

}  // namespace flxdb
