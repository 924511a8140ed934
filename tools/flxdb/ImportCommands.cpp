// Each line becomes a row or a refusal with its reason; every refusal is reported with its line
// number before anything is written, and the rows go in one transaction.
#include "tools/flxdb/ImportCommands.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include "db/Demo.h"
#include "services/import/Csv.h"

namespace flxdb {
namespace {

using Row = std::map<std::string, std::string>;  // column name to value

// What one kind of file loads: its columns as the header names them, the check that turns a
// line into a row (raising the reason for a refusal), the columns no two lines may share (with
// the words for them), and the statement that stores the row.
struct Target {
    std::string plural;
    // In upper case, because read_header raises the file's names to upper case before comparing;
    // the file may hold them in another order.
    std::vector<std::string> columns;
    // Gives back the row in the form to be stored; the uniqueness check and the insert both use
    // that result, not the text of the file.
    std::function<Row(Row&&, db::Connection&)> check;
    // Pairs of column name and the word that messages use for it.
    std::vector<std::pair<std::string, std::string>> unique;
    // Each placeholder must carry the name of a column, since import binds the row's values by
    // column name.
    std::string insert;
};

// Keys already taken in the file, to refuse a second line with the same one.
class Seen {
public:
    void claim(const std::string& what, const std::string& key, int line) {
        const auto [it, fresh] = lines_.try_emplace(what + "\n" + key, line);
        if (!fresh) throw std::runtime_error(what + " " + key + " repeats line " + std::to_string(it->second));
    }
private:
    std::map<std::string, int> lines_;
};

// Changes ASCII letters only, so the bytes of accented UTF-8 characters pass through whole,
// whatever the locale.
std::string upper_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The statement must use the one parameter :VALUE; a single row in the result is enough.
bool taken(db::Connection& c, const std::string& sql, const std::string& value) {
    return !c.query(sql, {{"VALUE", value}}).rows.empty();
}

Row check_company(Row&& row, db::Connection& c) {
    // Padding comes before the checks, so "1" and "01" are the same company both in the database
    // lookup and among the lines of the file.
    row["CDEMPRESA"] = company_code(row["CDEMPRESA"]);
    check_text(row["CDEMPRESA"], "the company code", 2);
    check_text(row["NMEMPRESA"], "the company name", 40);
    if (taken(c, "SELECT 1 FROM EMPRESA WHERE CDEMPRESA = :VALUE", row["CDEMPRESA"]))
        throw std::runtime_error("company " + row["CDEMPRESA"] + " already exists");
    return std::move(row);
}

// The digits of an inscription written with or without its dots, dashes and slash.
std::string inscription_digits(const std::string& text) {
    // Separators are dropped wherever they stand: "12.345-6" gives "123456". The number of digits
    // is not checked here; that is left to the CPF or CNPJ check of the caller.
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
        else if (c != '.' && c != '-' && c != '/' && c != ' ')
            throw std::runtime_error("the inscription " + text + " holds something other than digits");
    }
    return digits;
}

Row check_client(Row&& row, db::Connection& c) {
    check_text(row["CDCLIENTE"], "the client code", 21);
    const std::string type = upper_ascii(row["IDTPIJURCLIE"]);
    if (type != "F" && type != "J")
        throw std::runtime_error("the person type must be F (CPF) or J (CNPJ), not \"" + row["IDTPIJURCLIE"] + "\"");
    // Stored only after the check above, so that a refusal quotes the type as the file has it.
    row["IDTPIJURCLIE"] = type;
    // Kept as written for the messages, while the checks and the row use the bare digits.
    const std::string given = row["NRINSJURCLIE"];
    const std::string digits = inscription_digits(given);
    if (type == "F" && !db::valid_cpf(digits)) throw std::runtime_error("the CPF " + given + " is not valid");
    if (type == "J" && !db::valid_cnpj(digits)) throw std::runtime_error("the CNPJ " + given + " is not valid");
    // Storing digits alone lets the same inscription be recognised with or without punctuation,
    // both by the query below and by the uniqueness check in import.
    row["NRINSJURCLIE"] = digits;
    check_text(row["NMRAZSOCCLIE"], "the corporate name", 50);
    // The trade name is the one column that may be empty.
    if (!row["NMFANTCLIE"].empty()) check_text(row["NMFANTCLIE"], "the trade name", 50);
    if (taken(c, "SELECT 1 FROM CLIENTE WHERE CDCLIENTE = :VALUE", row["CDCLIENTE"]))
        throw std::runtime_error("client " + row["CDCLIENTE"] + " already exists");
    // Selects the code instead of a constant, so the refusal can name the client that holds the
    // inscription.
    const db::Result owner = c.query("SELECT CDCLIENTE FROM CLIENTE WHERE NRINSJURCLIE = :VALUE", {{"VALUE", digits}});
    if (!owner.rows.empty())
        throw std::runtime_error("the inscription " + given + " already belongs to client " +
                                 std::get<std::string>(owner.rows[0][0]));
    return std::move(row);
}

const Target companies{"companies", {"CDEMPRESA", "NMEMPRESA"}, check_company, {{"CDEMPRESA", "company"}},
                       "INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES (:CDEMPRESA, :NMEMPRESA)"};
// Two columns are unique here: a line is refused if it repeats either the code or the inscription
// of an earlier one.
const Target clients{"clients", {"CDCLIENTE", "NRINSJURCLIE", "NMRAZSOCCLIE", "NMFANTCLIE", "IDTPIJURCLIE"}, check_client,
                     {{"CDCLIENTE", "client"}, {"NRINSJURCLIE", "inscription"}},
                     "INSERT INTO CLIENTE (CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, IDTPIJURCLIE)"
                     " VALUES (:CDCLIENTE, :NRINSJURCLIE, :NMRAZSOCCLIE, :NMFANTCLIE, :IDTPIJURCLIE)"};

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // For "  a b " the first kept position is 2 and the last is 4, so 4 - 2 + 1 = 3 characters
    // remain: "a b". Inner blanks stay.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ";") + name;
    return text;
}

// The header's columns in file order; raises unless it names each of the target's once.
std::vector<std::string> read_header(const std::vector<services::CsvRecord>& records, const Target& target) {
    const std::string expected = "the first line must name the columns " + joined(target.columns);
    if (records.empty()) throw std::runtime_error(expected);
    std::vector<std::string> names;
    for (const std::string& field : records[0].fields) names.push_back(upper_ascii(trimmed(field)));
    // Copies are sorted so that names keeps the file's order, which import needs to match fields
    // to columns.
    std::vector<std::string> sorted = names, wanted = target.columns;
    std::sort(sorted.begin(), sorted.end());
    std::sort(wanted.begin(), wanted.end());
    // Comparing the sorted lists catches missing, unknown and repeated columns at once:
    // "CDEMPRESA;CDEMPRESA" has the right count but still differs.
    if (sorted != wanted) throw std::runtime_error(expected + ", in any order");
    return names;
}

struct Refusal {
    int line;
    std::string reason;
};

void import(const Target& target, const std::string& file, db::Connection& c) {
    // A folder opens as a stream and fails only at the first read, with the library's own words.
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file)) throw std::runtime_error("cannot read " + file);
    const std::vector<services::CsvRecord> records = services::ReadCsv(in);
    const std::vector<std::string> columns = read_header(records, target);

    std::vector<Row> rows;
    std::vector<Refusal> refusals;
    Seen seen;
    // Cannot wrap below zero, as read_header has already raised on a file without records.
    const std::size_t lines = records.size() - 1;
    for (auto line = records.begin() + 1; line != records.end(); ++line) {
        // One try per line, so a refused line does not keep the following ones from being checked
        // and reported.
        try {
            // Must precede the loop below, which indexes the fields by the header's columns.
            if (line->fields.size() != columns.size())
                throw std::runtime_error("has " + std::to_string(line->fields.size()) + " fields, the header " +
                                         std::to_string(columns.size()));
            Row row;
            for (std::size_t i = 0; i < columns.size(); ++i) row[columns[i]] = trimmed(line->fields[i]);
            row = target.check(std::move(row), c);
            // Claimed after the check, on normalised values; a line the check refuses claims
            // nothing.
            for (const auto& [column, words] : target.unique) seen.claim(words, row[column], line->line);
            rows.push_back(std::move(row));
        } catch (const std::runtime_error& e) {
            refusals.push_back({line->line, e.what()});
        }
    }
    // A file with only its header is an error, not an import of zero rows.
    if (lines == 0) throw std::runtime_error(file + " has no " + target.plural + " below its header");
    if (!refusals.empty()) {
        for (const Refusal& r : refusals) std::cerr << file << ":" << r.line << ": " << r.reason << "\n";
        throw std::runtime_error("nothing imported: " + std::to_string(refusals.size()) + " of " +
                                 std::to_string(lines) + " lines refused");
    }
    // Reached only with no refusals. An insert that raises leaves the function before the commit.
    db::Transaction t(c);
    for (const Row& row : rows) {
        db::Params params;
        for (const auto& [name, value] : row) params.emplace_back(name, value);
        c.execute(target.insert, params);
    }
    t.commit();
    std::cout << "imported " << rows.size() << " " << target.plural << " from " << file << "\n";
}

}  // namespace

void import_command(const Command& cmd) {
    // words[0] is the command itself, so the kind is words[1] and the file words[2]; the size is
    // tested before either is read.
    if (cmd.words.size() < 2) throw UsageError{"import needs companies or clients"};
    const std::string& kind = cmd.words[1];
    // Once this has passed, anything other than "companies" can only be "clients", which the
    // choice below relies on.
    if (kind != "companies" && kind != "clients") throw UsageError{"unknown import " + kind};
    expect_arguments(cmd, 3);
    import(kind == "companies" ? companies : clients, cmd.words[2], *open_installed(cmd));
}

}  // namespace flxdb
