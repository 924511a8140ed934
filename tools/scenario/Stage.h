// What one scenario file runs in: a temporary SQLite suite database with the schema, a real
// flx-appserver on it, the session and shared connection the host would set up, a host main
// window, the headless dialogs, and the server calls seen. Everything goes away with the stage.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "db/Database.h"
#include "services/net/ServerSecurity.h"
#include "tools/scenario/AppServer.h"
#include "tools/scenario/CallLog.h"
#include "tools/scenario/ReportRecorder.h"
#include "tools/scenario/ScriptedSearch.h"
#include "tools/scenario/Turns.h"
#include "vcl/FileDialogs.h"
#include "vcl/Headless.h"
#include "vcl/Printing.h"

namespace vcl {
class Form;
}

namespace scenario {

struct StageOptions {
    std::string appserver;  // the flx-appserver program
    std::string module;     // the module whose IniProc `open entry` calls
    // A database of someone else's with the schema in place (empty: a temporary SQLite file
    // with the schema), and a server already running on it, "HOST:PORT" (empty: one started
    // here on the database). Runs of several workstations share them.
    std::string database;
    std::string server;
    // How that running server is reached; a server started here is reached on loopback in plain
    // HTTP.
    services::ServerSecurity security;
    std::string turns;      // the folder of the turn marks (Turns.h)
    // Where the report definitions are: the project's reports/ by default.
    std::string reports = FLX_REPORTS_DIR;
    // Replaces the module's IniProc (the runner's own tests open a form of theirs).
    std::function<void()> openEntry;
};

class Stage {
public:
    // Creates the database and starts the server; raises std::runtime_error when either fails.
    explicit Stage(StageOptions options);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    db::Connection& Database() { return *database_; }
    // The server this run started; raises std::runtime_error for a server it was given.
    AppServer& Server();
    const Turns& RunTurns() const { return turns_; }
    CallLog& Calls() { return calls_; }
    vcl::HeadlessDialogs& Dialogs() { return *headless_.dialogs; }
    vcl::HeadlessBusyIndicator& Busy() { return *headless_.busy; }
    vcl::HeadlessScreen& Screen() { return *headless_.screen; }
    ScriptedSearch& Search() { return *search_; }
    vcl::Form& MainWindow() { return *mainWindow_; }
    // The report engine in force, the print devices (headless: pages laid out) and the file
    // dialogs (scripted).
    ReportRecorder& Reports() { return *reports_; }
    vcl::HeadlessPrintDevices& PrintDevices() { return *printDevices_; }
    vcl::HeadlessFileDialogs& FileDialogs() { return *fileDialogs_; }

    // The host's menu entry for the forecast: the module's IniProc, loaded the first time
    // (raises std::runtime_error when it cannot be). Run it as a user action.
    std::function<void()> EntryProc();
    // The session's operator from now on.
    void Login(const std::string& code, const std::string& password);
    void SetToday(double date);

private:
    class Module;
    // The database file, removed with the stage however far its set-up got.
    struct DatabaseFile {
        std::string path;
        ~DatabaseFile();
    };

    StageOptions options_;
    DatabaseFile file_;
    std::unique_ptr<db::Connection> database_;
    std::unique_ptr<AppServer> server_;  // none when the server was given
    Turns turns_;
    vcl::HeadlessSet headless_;
    std::shared_ptr<ScriptedSearch> search_;
    CallLog calls_;
    std::shared_ptr<ReportRecorder> reports_;
    std::shared_ptr<vcl::HeadlessPrintDevices> printDevices_;
    std::shared_ptr<vcl::HeadlessFileDialogs> fileDialogs_;
    // The module outlives the main window, which destroys the screens made from its code.
    std::unique_ptr<Module> module_;
    std::unique_ptr<vcl::Form> mainWindow_;
};

}  // namespace scenario
