// flx-suite: the desktop host of the suite's screens. Logs the operator in, shows the MDI main
// window and opens screen modules from its menus.
#include <QApplication>
#include <QMessageBox>
#include <iostream>
#include <string>
#include <vector>

#include "host/Login.h"
#include "host/Screenshot.h"
#include "host/Suite.h"
#include "vcl/Exceptions.h"
#include "vcl/qt/Backend.h"
#include "wire/RefusedCredentials.h"

namespace {

// A start that cannot go on: told on standard error, and in a message box to someone at the
// window (a scripted start has nobody to close it).
int Fail(const std::string& text, bool interactive) {
    std::cerr << "flx-suite: " << text << std::endl;
    if (interactive) QMessageBox::critical(nullptr, "FLX", QString::fromStdString(text));
    return 1;
}

// Asked before the window system is reached, so that help works without a display.
bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "help") return true;
    }
    return false;
}

// The first line of standard input, for scripted starts.
std::string ReadPassword() {
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        std::cout << host::kUsage;
        return 0;
    }
    QApplication app(argc, argv);
    app.setApplicationName("flx-suite");
    host::StartOptions options;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        options = host::ParseCommandLine(args, host::LoadSettings());
    } catch (const host::UsageError& e) {
        std::cerr << "flx-suite: " << e.what() << "\n" << host::kUsage;
        return 2;
    }
    const bool interactive = !options.passwordFromStdin;

    host::Suite suite;
    try {
        suite.Configure(options.settings);
        if (options.passwordFromStdin) {
            std::string password = ReadPassword();
            const bool ok = host::LogIn(options.operatorCode, password);
            std::fill(password.begin(), password.end(), '\0');
            if (!ok) return Fail(wire::refused_credentials_text, interactive);
        } else {
            host::LoginDialog login(options.operatorCode);
            if (login.exec() != QDialog::Accepted) return 0;
        }
    } catch (const std::exception& e) {
        return Fail(e.what(), interactive);
    }

    suite.ShowMainWindow();
    if (options.openForecast || !options.screenshot.empty())
        vcl::qt::UserAction([&suite] { suite.OpenForecast(); });
    if (!options.screenshot.empty()) return host::TakeScreenshot(suite, options.screenshot);
    return app.exec();
}
