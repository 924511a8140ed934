// The suite's settings: the database, the application server and the report folder, kept in the
// user's settings file, with command-line overrides for one run. The password never comes from
// the command line: a scripted start gives it on standard input.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct Settings {
    std::string databaseUrl;
    std::string serverHost = "127.0.0.1";
    int serverPort = 0;
    std::string serverCA;      // the authority of the server's certificate; empty: the system's
    bool serverPlain = false;  // plain HTTP to the server, only when asked for
    std::string reportFolder;
};

// What one start asks for beyond the settings.
struct StartOptions {
    Settings settings;
    std::string operatorCode;
    bool passwordFromStdin = false;
    bool openForecast = false;
    std::string screenshot;  // a PNG to save of the main window, then exit
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name, over the saved settings. Raises UsageError for an unknown
// option, a missing value, a malformed HOST:PORT, or a password given on the command line.
StartOptions ParseCommandLine(const std::vector<std::string>& args, const Settings& saved);
// "HOST:PORT" with a port from 1 to 65535.
void ParseServer(const std::string& text, Settings& settings);

extern const char* const kUsage;

// The user's settings file (~/.config/flx-forecast/flx-suite.ini), edited by the user: the suite
// writes nothing there, so that a database URL with a password in it is never copied anywhere.
Settings LoadSettings();
std::string SettingsFilePath();

}  // namespace host
