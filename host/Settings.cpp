// Reading the settings file and the command line.
#include "host/Settings.h"

#include <QSettings>
#include <charconv>

namespace host {

// The options are matched by hand in ParseCommandLine, so a new one needs both a branch there and
// a line here.
const char* const kUsage =
    "usage: flx-suite [--db URL] [--server HOST:PORT] [--server-ca FILE | --server-plain]\n"
    "                 [--report-dir DIR]\n"
    "                 [--operator CODE [--password-stdin]] [--open-forecast] [--screenshot FILE]\n"
    "  --db URL           the suite database: sqlite:PATH or postgresql://...\n"
    "  --server HOST:PORT the application server, reached over TLS\n"
    "  --server-ca FILE   the authority (PEM) that issued the server's certificate; without it\n"
    "                     the system's authorities\n"
    "  --server-plain     plain HTTP instead of TLS: the password crosses the network in clear\n"
    "  --report-dir DIR   where the report definitions are kept\n"
    "  --operator CODE    the operator to log in as\n"
    "  --password-stdin   read the operator's password from the first line of standard input\n"
    "  --open-forecast    open \"Previsão de Entrada\" after the login\n"
    "  --screenshot FILE  fill the screen with the first company and this month, save a PNG, exit\n"
    "  --help, -h, help   this text\n"
    "Settings given here hold for this run only; the saved ones live in the user's settings file.\n";

void ParseServer(const std::string& text, Settings& settings) {
    // The last colon divides host from port, so a host that contains colons keeps them. A colon at
    // position 0 means that the host is missing.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) throw UsageError("--server wants HOST:PORT, not '" + text + "'");
    int port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    // from_chars skips no spaces and stops at the first character that is no digit. For "80x", end
    // stays short of last; an empty port or one too large for an int sets error; 70000 parses and
    // fails the range test.
    const auto [end, error] = std::from_chars(first, last, port);
    if (error != std::errc() || end != last || port < 1 || port > 65535)
        throw UsageError("--server wants a port from 1 to 65535, not '" + text.substr(colon + 1) + "'");
    // Assigned only after both parts have passed, so a refused text leaves the settings unchanged.
    settings.serverHost = text.substr(0, colon);
    settings.serverPort = port;
}

// Starts from a copy of the saved settings and overwrites what the arguments name; when an option
// is repeated, the last one wins.
StartOptions ParseCommandLine(const std::vector<std::string>& args, const Settings& saved) {
    StartOptions options;
    options.settings = saved;
    // They record what this command line says. The settings could not tell, since they start with
    // the saved values.
    bool caGiven = false, plainGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i past the value, so the loop does not read it as an option. Whatever follows is
        // taken as it stands: in "--db --help" the URL is "--help".
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        // The exact names come before the --password prefix test, so --password-stdin is accepted
        // while --password=x is refused with a message that does not repeat it.
        if (arg == "--db") options.settings.databaseUrl = value();
        else if (arg == "--server") ParseServer(value(), options.settings);
        else if (arg == "--server-ca") {
            options.settings.serverCA = value();
            caGiven = true;
        }
        else if (arg == "--server-plain") {
            options.settings.serverPlain = true;
            plainGiven = true;
        }
        else if (arg == "--report-dir") options.settings.reportFolder = value();
        else if (arg == "--operator") options.operatorCode = value();
        else if (arg == "--password-stdin") options.passwordFromStdin = true;
        else if (arg == "--open-forecast") options.openForecast = true;
        else if (arg == "--screenshot") options.screenshot = value();
        else if (arg == "--help" || arg == "-h" || arg == "help") options.help = true;
        else if (arg.rfind("--password", 0) == 0)
            throw UsageError("a password is never given on the command line; use --password-stdin");
        else throw UsageError("unknown option " + arg);
    }
    // Tested after the loop, so the two options may come in either order.
    if (options.passwordFromStdin && options.operatorCode.empty())
        throw UsageError("--password-stdin needs --operator");
    // Both asked on one command line: which one was meant cannot be told.
    if (caGiven && plainGiven)
        throw UsageError("--server-ca and --server-plain exclude each other (TLS checked against that authority, "
                         "or plain HTTP)");
    // A request for help only sets its flag: the remaining arguments are still parsed, and a wrong
    // one still throws.
    return options;
}

namespace {

// A QSettings can be neither copied nor moved; returning the temporary directly builds it in the
// caller's place.
QSettings UserSettings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "flx-forecast", "flx-suite"); }

}  // namespace

// A missing key is no error: texts become empty, except the host, which keeps the default that
// Settings gives it.
Settings LoadSettings() {
    const QSettings file = UserSettings();
    Settings s;
    s.databaseUrl = file.value("database/url").toString().toStdString();
    s.serverHost = file.value("server/host", QString::fromStdString(s.serverHost)).toString().toStdString();
    // 0 stands for a port that is absent or is not a number.
    s.serverPort = file.value("server/port", 0).toInt();
    s.serverCA = file.value("server/ca").toString().toStdString();
    s.serverPlain = file.value("server/plain", false).toBool();
    s.reportFolder = file.value("reports/folder").toString().toStdString();
    return s;
}

// Only asks for the path; the file need not exist yet.
std::string SettingsFilePath() { return UserSettings().fileName().toStdString(); }

}  // namespace host
