// flx-import: imports forecast entries from a spreadsheet file in the report's CSV form, through
// the application server, as the operator; every row is checked first and nothing is stored
// unless every row passes.
//   flx-import --db URL --server HOST:PORT [--server-ca FILE | --server-plain] --operator CODE
//              [--dry-run] FILE.csv
// The operator's password is one line on standard input.
//   flx-import --help (also -h, or help alone)
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "services/DBGeral.h"
#include "services/Session.h"
#include "services/import/ForecastImport.h"
#include "services/net/TNetConnection.h"
#include "vcl/Exceptions.h"

namespace {

// Runs one import from start to end: options, password, database, server, check, store. Parse
// settles the options before anything is opened and leaves through Usage with status 2 when they
// are wrong. The operator's code, password and security settings go into the shared session before
// the connections are made. CheckImport then yields refusals and entries, and the entries go to
// StoreImport only when the check has passed and --dry-run was not given. Refused rows and
// exceptions end with status 1.
const char* const usage_text =
    "usage: flx-import --db URL --server HOST:PORT [--server-ca FILE | --server-plain]\n"
    "                  --operator CODE [--dry-run] FILE.csv\n"
    "  the operator's password is read from standard input (one line); --dry-run only checks\n";

void Help() {
    std::cout << usage_text << services::kSecurityUsage;
    std::exit(0);
}

// Ends the process, so callers need no return path; it is reached only from Parse, before main has
// opened anything.
[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "flx-import: " << problem << "\n" << usage_text << services::kSecurityUsage;
    std::exit(2);
}

struct Options {
    std::string db, host, operatorCode, file;
    int port = 0;
    bool dryRun = false;
    services::ServerSecurity security;
};

Options Parse(int argc, char** argv) {
    Options o;
    auto value = [&](int& i) -> std::string {
        if (++i == argc) Usage(std::string(argv[i - 1]) + " needs a value");
        return argv[i];
    };
    // "help" alone only: a file of that name can still be imported.
    if (argc == 2 && std::string(argv[1]) == "help") Help();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") Help();
        if (services::TakeSecurityOption(arg, [&] { return value(i); }, o.security)) continue;
        if (arg == "--db") o.db = value(i);
        else if (arg == "--operator") o.operatorCode = value(i);
        else if (arg == "--dry-run") o.dryRun = true;
        else if (arg == "--server") {
            const std::string server = value(i);
            const auto colon = server.rfind(':');
            char* end = nullptr;
            const long port = colon == std::string::npos ? -1 : std::strtol(server.c_str() + colon + 1, &end, 10);
            if (colon == 0 || port <= 0 || port > 65535 || *end) Usage("--server needs HOST:PORT");
            o.host = server.substr(0, colon);
            o.port = static_cast<int>(port);
        } else if (arg.rfind("--", 0) == 0) Usage("unknown option " + arg);
        else if (o.file.empty()) o.file = arg;
        else Usage("only one file may be given");
    }
    if (o.db.empty() || o.host.empty() || o.operatorCode.empty() || o.file.empty())
        Usage("--db, --server, --operator and the file are required");
    return o;
}

std::string ReadPassword() {
    std::string line;
    // Only missing input is an error here; an empty line is returned as an empty password.
    if (!std::getline(std::cin, line)) throw vcl::Exception("Senha ausente na entrada padrão.");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    try {
        // A folder opens as a stream and fails only at the first read, with the library's words.
        std::ifstream file(o.file, std::ios::binary);
        if (!file || std::filesystem::is_directory(o.file))
            throw vcl::Exception("Não foi possível abrir o arquivo " + o.file + ".");
        services::TSession& session = services::Session();
        session.OperatorCode = o.operatorCode;
        session.OperatorPassword = ReadPassword();
        session.WebSecurity = o.security;
        services::dtmDBGeral().Connect(o.db);
        services::TNetConnection server;
        server.Host = o.host;
        server.Port = o.port;
        server.Open();

        const services::ImportCheck check = services::CheckImport(file, server);
        for (const auto& r : check.refused) std::cout << "linha " << r.line << ": " << r.reason << "\n";
        if (!check.Passed()) {
            std::cout << check.refused.size() << " linha(s) recusada(s); nada foi importado.\n";
            return 1;
        }
        if (o.dryRun) {
            std::cout << check.entries.size() << " linha(s) conferida(s), nenhuma recusada; "
                      << "nada foi gravado (simulação).\n";
            return 0;
        }
        const long long stored = services::StoreImport(check.entries, server);
        std::cout << stored << " linha(s) importada(s).\n";
        session.Logout();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "flx-import: " << e.what() << "\n";
        return 1;
    }
}
