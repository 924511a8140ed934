// The host suite: the process-wide services (session, shared database connection, server host and
// port, main window), the Qt backend with the suite's glyphs and date edits, the forecast module's
// menu entry and the help.
#pragma once
#include <QMainWindow>
#include <string>

#include "host/Help.h"
#include "host/MainForm.h"
#include "host/Module.h"
#include "host/Settings.h"

namespace host {

struct SuitePaths {
    std::string moduleFolder = DefaultModuleFolder();
    std::string helpFolder = DefaultHelpFolder();
    std::string forecastModule = "libpkg_FLX00900.so";
};

// One per process (the platform's application object is one too).
class Suite {
public:
    // Installs the Qt backend, the wait for server calls and the login asked again when the
    // server refuses the session's credentials, and builds the main form, not shown yet.
    explicit Suite(SuitePaths paths = {});

    // Puts the settings into the session and connects the shared database; raises vcl::Exception
    // with a text for the user when it cannot.
    void Configure(const Settings& settings);
    // Shows the main window (F1 then opens the help of the active screen, Ctrl+F10 maximizes its
    // window and Ctrl+F5 restores it).
    void ShowMainWindow();

    TfrmPrincipal& MainForm() { return *mainForm_; }
    QMainWindow* Window() const;
    SuitePaths& Paths() { return paths_; }

    // What the menu entries do; errors pass on to the user-action entry that shows them.
    void OpenForecast();
    void ShowHelp();

private:
    SuitePaths paths_;
    TfrmPrincipal* mainForm_;
};

}  // namespace host
