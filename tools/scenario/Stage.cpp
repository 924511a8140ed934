// Setting up and tearing down a scenario file's database, server, session and host window.
#include "tools/scenario/Stage.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <unistd.h>

#include "db/Schema.h"
#include "services/DBGeral.h"
#include "services/Session.h"
#include "services/report/FileReportEngine.h"
#include "vcl/Application.h"
#include "vcl/DateTime.h"
#include "vcl/controls/Form.h"

namespace scenario {

// The loaded module and its plain entry, found the way the host finds it.
class Stage::Module {
public:
    // A constructor that throws gets no destructor call, so the handle is closed by hand when the
    // entry is not found. RTLD_NOW makes unresolved functions fail here and not at the first call.
    explicit Module(const std::string& path) {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw std::runtime_error(std::string("cannot load the module: ") + dlerror());
        iniProc_ = reinterpret_cast<void (*)()>(dlsym(handle_, "IniProc"));
        if (!iniProc_) {
            dlclose(handle_);
            throw std::runtime_error("the module " + path + " does not export IniProc");
        }
    }
    // The handle is never null here, since the constructor throws without one. Copying is deleted
    // because two copies would close it twice.
    ~Module() { dlclose(handle_); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    void IniProc() const { iniProc_(); }

private:
    void* handle_ = nullptr;
    void (*iniProc_)() = nullptr;
};

namespace {

// Only makes up a name; the process id and the random number keep runs side by side from sharing a
// file.
std::string TemporaryDatabaseFile() {
    const auto salt = std::random_device{}();
    return (std::filesystem::temp_directory_path() /
            ("flx-scenario-" + std::to_string(getpid()) + "-" + std::to_string(salt) + ".db"))
        .string();
}

// "HOST:PORT" as its two parts; raises std::runtime_error for anything else.
std::pair<std::string, int> HostAndPort(const std::string& server) {
    // The last colon divides the parts: "localhost:8080" gives "localhost" and 8080.
    const auto colon = server.rfind(':');
    int port = 0;
    try {
        // A missing colon, an empty host or a port that is no number leaves port at 0, so the
        // range test below reports them all with one message.
        if (colon != std::string::npos && colon > 0) port = std::stoi(server.substr(colon + 1));
    } catch (const std::exception&) {
    }
    if (port <= 0 || port > 65535) throw std::runtime_error("the server must be HOST:PORT, not \"" + server + "\"");
    return {server.substr(0, colon), port};
}

}  // namespace

Stage::DatabaseFile::~DatabaseFile() {
    // The path is empty when the run was given a database, which must not be deleted.
    if (path.empty()) return;
    // SQLite may keep these side files next to the database; removing one that does not exist just
    // fails quietly.
    for (const char* extra : {"", "-wal", "-shm", "-journal"}) std::remove((path + extra).c_str());
}

// The order matters: the server is started on a database that already exists, and the session is
// filled in once the server's port is known. The schema is created only in a temporary database; a
// given one is used as it is.
Stage::Stage(StageOptions options)
    : options_(std::move(options)), file_{options_.database.empty() ? TemporaryDatabaseFile() : ""},
      turns_(options_.turns) {
    const std::string url = options_.database.empty() ? "sqlite:" + file_.path : options_.database;
    if (options_.database.empty()) {
        database_ = db::connect(url, db::Open::Create);
        db::create_schema(*database_);
    } else {
        database_ = db::connect(url);
    }
    std::pair<std::string, int> where;
    if (options_.server.empty()) {
        server_ = std::make_unique<AppServer>(options_.appserver, url);
        server_->Start();
        where = {"127.0.0.1", server_->Port()};
    } else {
        where = HostAndPort(options_.server);
    }

    headless_ = vcl::InstallHeadless();
    search_ = std::make_shared<ScriptedSearch>();
    vcl::SetSearchDialogs(search_);

    auto& session = services::Session();
    // The session is shared by the whole process, so an earlier login is dropped before the new
    // settings go in.
    session.Logout();
    session.WebURL = where.first;
    session.WebPort = where.second;
    session.WebSecurity = options_.server.empty() ? services::ServerSecurity{"", true} : options_.security;
    session.DatabaseURL = url;
    session.ReportFolder = options_.reports;
    services::dtmDBGeral().Connect(url);
    reports_ = std::make_shared<ReportRecorder>(std::make_shared<services::report::FileReportEngine>());
    services::SetReportEngine(reports_);
    printDevices_ = std::make_shared<vcl::HeadlessPrintDevices>();
    vcl::SetPrintDevices(printDevices_);
    fileDialogs_ = std::make_shared<vcl::HeadlessFileDialogs>();
    vcl::SetFileDialogs(fileDialogs_);

    mainWindow_ = std::make_unique<vcl::Form>();
    mainWindow_->SetName("frmPrincipal");
    mainWindow_->SetFormStyle(vcl::fsMDIForm);
    vcl::Application().SetMainForm(mainWindow_.get());
    mainWindow_->Show();
}

// Takes things down roughly in reverse: the application lets go of the main window before it is
// destroyed, and the server goes before this object's database connection.
Stage::~Stage() {
    vcl::Application().SetModalLoop({});
    vcl::Application().SetMainForm(nullptr);
    mainWindow_.reset();
    // Unloads the library, so a function returned by EntryProc for the module must not be called
    // after this.
    module_.reset();
    vcl::SetTodayHook({});
    services::SetReportEngine(nullptr);
    vcl::SetPrintDevices(nullptr);
    vcl::SetFileDialogs(std::make_shared<vcl::HeadlessFileDialogs>());
    services::dtmDBGeral().Disconnect();
    services::Session().Logout();
    server_.reset();
    database_.reset();
}

AppServer& Stage::Server() {
    // There is a server object only when this stage started one itself.
    if (!server_) throw std::runtime_error("the server was given to this run, which cannot stop or start it");
    return *server_;
}

// A supplied openEntry takes precedence. Otherwise the module is loaded on the first call and
// kept, and the returned function holds a plain pointer to it, valid only while the stage lives.
std::function<void()> Stage::EntryProc() {
    if (options_.openEntry) return options_.openEntry;
    if (!module_) module_ = std::make_unique<Module>(options_.module);
    return [module = module_.get()] { module->IniProc(); };
}

// Only stores the code and password in the session; nothing here tests whether they are right.
void Stage::Login(const std::string& code, const std::string& password) {
    auto& session = services::Session();
    session.Logout();
    session.OperatorCode = code;
    session.OperatorPassword = password;
}

void Stage::SetToday(double date) {
    // The date is captured by value and stays fixed until the next call or until the destructor
    // clears the hook.
    vcl::SetTodayHook([date] { return date; });
}

}  // namespace scenario
