// flx-scenario: runs scenario files against the real screens on the headless platform, each file
// with a temporary suite database and an flx-appserver of its own.
//   flx-scenario [--appserver PATH] [--module PATH] [--db URL [--server HOST:PORT
//                [--server-ca FILE | --server-plain]]] [--turns DIR] FILE...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "tools/scenario/Runner.h"
#include "tools/scenario/Stage.h"

namespace {

const char* const usage =
    "usage: flx-scenario [--appserver PATH] [--module PATH] [--db URL [--server HOST:PORT]]\n"
    "                    [--server-ca FILE | --server-plain] [--turns DIR] FILE...\n"
    "  FILE...            scenario files to run, each on a fresh database and server of its own\n"
    "  --appserver PATH   the flx-appserver to start (default: the one beside this program)\n"
    "  --module PATH      the forecast module to load (default: ../lib/libpkg_FLX00900.so)\n"
    "  --db URL           run on this database, whose schema is in place, instead of a fresh one\n"
    "  --server HOST:PORT use this running server of that database instead of starting one\n"
    "  --server-ca FILE   the authority (PEM) of that server's certificate (default: the system's)\n"
    "  --server-plain     reach that server in plain HTTP instead of TLS (a server started here\n"
    "                     is reached on loopback in plain HTTP)\n"
    "  --turns DIR        the folder where the signal and wait lines of runs meet\n"
    "  --help, -h, help   this text\n"
    "Exit status 0 when every check passed, 1 when one failed, 2 for a wrong command line.\n";

// Exits on the spot without unwinding main, which costs nothing because the command line is fully
// checked before the first Stage exists. Being noreturn, it lets callers carry on as if their
// check had held.
[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "flx-scenario: " << problem << "\n" << usage;
    std::exit(2);
}

// The folder of this program: flx-appserver sits beside it, the module in ../lib.
std::filesystem::path ProgramFolder() {
    // The link names the running binary itself, so the defaults depend neither on the current
    // directory nor on how the program was called.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    scenario::StageOptions options;
    options.appserver = (ProgramFolder() / "flx-appserver").string();
    // A program at /x/bin/flx-scenario gets /x/lib/libpkg_FLX00900.so. Both defaults are set
    // before the loop so that an option can replace them.
    options.module = (ProgramFolder().parent_path() / "lib" / "libpkg_FLX00900.so").string();
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The bare word counts as a request for help just when it stands alone; next to other
        // arguments it is taken as a file name.
        if (arg == "--help" || arg == "-h" || (arg == "help" && argc == 2)) {
            std::cout << usage;
            return 0;
        }
        // The lambda hands over the following argument on request and moves the shared index i, so
        // the loop does not read that value again as an option or a file.
        if (services::TakeSecurityOption(arg, [&] {
                if (++i >= argc) Usage("missing value after " + arg);
                return std::string(argv[i]);
            }, options.security))
            continue;
        if (arg == "--appserver" || arg == "--module" || arg == "--db" || arg == "--server" ||
            arg == "--turns") {
            if (++i >= argc) Usage("missing value after " + arg);
            // The enclosing test admits five names, so the last branch can be nothing but --turns.
            // A repeated option overwrites the earlier value.
            std::string& value = arg == "--appserver" ? options.appserver
                                 : arg == "--module"  ? options.module
                                 : arg == "--db"      ? options.database
                                 : arg == "--server"  ? options.server
                                                      : options.turns;
            value = argv[i];
        } else if (arg.starts_with("-")) {
            Usage("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) Usage("no scenario file given");
    // Checked after the loop because --db may follow --server on the command line.
    if (!options.server.empty() && options.database.empty()) Usage("--server needs the --db it serves");

    scenario::Tally total;
    for (const std::string& file : files) {
        std::cout << "== " << file << "\n";
        std::ifstream in(file);
        if (!in) {
            std::cout << "   FAIL  cannot read the file\n";
            // An unreadable file counts as one failure and the remaining files still run, so the
            // exit status becomes 1.
            ++total.failed;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        const scenario::Script script = scenario::ParseScript(text.str());
        try {
            // Each file gets its own Stage, destroyed at the end of this block, before the next
            // file starts. With --db the stages share that database, so what one file leaves there
            // is seen by the next.
            scenario::Stage stage(options);
            const scenario::Tally tally = scenario::Runner(stage, std::cout).Run(script);
            total.passed += tally.passed;
            total.failed += tally.failed;
        } catch (const std::exception& e) {
            std::cout << "   FAIL  cannot set the scenario up: " << e.what() << "\n";
            // An exception adds a single failure to the total, whatever the script had left to
            // check.
            ++total.failed;
        }
        std::cout.flush();
    }
    std::cout << total.passed << " passed, " << total.failed << " failed" << std::endl;
    return total.failed == 0 ? 0 : 1;
}
