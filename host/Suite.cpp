// Wiring of the host: backend, main form and its menu actions, session and database.
#include "host/Suite.h"

#include <QMdiArea>
#include <QShortcut>

#include "host/Glyphs.h"
#include "host/Login.h"
#include "services/DBGeral.h"
#include "services/Session.h"
#include "services/net/CallWaiter.h"
#include "services/net/TNetConnection.h"
#include "services/components/DateEditPlus.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/qt/Await.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Controls.h"
#include "vcl/qt/MainWindow.h"

namespace host {

namespace {

// The suite's month and date edits in up/down style get their arrows.
vcl::qt::ControlPeer* DateEditPeer(vcl::Control& control, vcl::qt::ContainerPeer* parent) {
    // Null for anything but a TDateEditPlus in the esUpDown style: a date edit in another style
    // gets no peer from here either.
    auto* edit = dynamic_cast<services::TDateEditPlus*>(&control);
    if (!edit || edit->EditStyle() != services::esUpDown) return nullptr;
    return new vcl::qt::EditPeer(*edit, parent, true);
}

// Looked up at each use, since the window may not exist yet. Null when there is no main window or
// it is not a MainWindowPeer; Cascade and Tile then do nothing.
QMdiArea* Area() {
    auto* window = dynamic_cast<vcl::qt::MainWindowPeer*>(vcl::qt::MainWindow());
    return window ? window->Area() : nullptr;
}

// The active screen's window in `state`; nothing without an active screen.
void SetActiveScreenState(vcl::WindowState state) {
    vcl::Form* form = vcl::Application().ActiveForm();
    if (form && form->FormStyle() == vcl::fsMDIChild) form->SetWindowState(state);
}

// A key of the main window's that runs `action` as a user action.
void AddShortcut(QWidget& window, const QKeySequence& keys, Qt::ShortcutContext context, std::function<void()> action) {
    auto* shortcut = new QShortcut(keys, &window);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, &window, [action = std::move(action)] { vcl::qt::UserAction(action); });
}

}  // namespace

Suite::Suite(SuitePaths paths) : paths_(std::move(paths)) {
    vcl::qt::Install();
    // Server calls run beside the window, which keeps painting while they last.
    services::SetCallWaiter(vcl::qt::AwaitInBackground);
    // Credentials refused mid-session (a changed password) ask for the login again.
    services::TNetConnection::SetLoginAgain(LogInAgain);
    vcl::qt::SetGlyphProvider(SuiteGlyph);
    vcl::qt::AddPeerFactory(DateEditPeer);
    mainForm_ = new TfrmPrincipal(&vcl::Application());
    vcl::Application().SetMainForm(mainForm_);
    mainForm_->OpenForecast = [this] { OpenForecast(); };
    mainForm_->OpenOverview = [this] {
        ModuleLoader(paths_.moduleFolder).Call(paths_.forecastModule, "IniProcResumo");
    };
    mainForm_->ShowHelp = [this] { ShowHelp(); };
    mainForm_->Cascade = [] {
        if (QMdiArea* area = Area()) area->cascadeSubWindows();
    };
    mainForm_->Tile = [] {
        if (QMdiArea* area = Area()) area->tileSubWindows();
    };
    mainForm_->Maximize = [] { SetActiveScreenState(vcl::wsMaximized); };
    mainForm_->Restore = [] { SetActiveScreenState(vcl::wsNormal); };
}

// The session is filled before the database is tried, so when this raises, the session already
// holds the new settings.
void Suite::Configure(const Settings& settings) {
    services::TSession& session = services::Session();
    session.WebURL = settings.serverHost;
    session.WebPort = settings.serverPort;
    session.WebSecurity = {settings.serverCA, settings.serverPlain};
    session.DatabaseURL = settings.databaseUrl;
    session.ReportFolder = settings.reportFolder;
    // Checked before Connect, which closes the open connection first: an empty URL leaves an
    // earlier connection as it was.
    if (settings.databaseUrl.empty())
        throw vcl::Exception("Nenhum banco de dados configurado: informe --db ou o arquivo " + SettingsFilePath() + ".");
    services::dtmDBGeral().Connect(settings.databaseUrl);
}

void Suite::ShowMainWindow() {
    vcl::qt::UserAction([this] { mainForm_->Show(); });
    QMainWindow* window = Window();
    if (!window) return;
    window->raise();
    window->activateWindow();
    if (auto* peer = dynamic_cast<vcl::qt::MainWindowPeer*>(window)) peer->SetMenuMergeIndex(TfrmPrincipal::kMenuMergeIndex);
    // Help from any window of the suite; the window keys where the screens are.
    AddShortcut(*window, QKeySequence(Qt::Key_F1), Qt::ApplicationShortcut, [this] { ShowHelp(); });
    AddShortcut(*window, QKeySequence(Qt::CTRL | Qt::Key_F10), Qt::WindowShortcut, mainForm_->Maximize);
    AddShortcut(*window, QKeySequence(Qt::CTRL | Qt::Key_F5), Qt::WindowShortcut, mainForm_->Restore);
}

QMainWindow* Suite::Window() const { return vcl::qt::MainWindow(); }

// Uses the same module as the overview entry, through a different entry name; main also calls it
// for a start that opens the forecast.
void Suite::OpenForecast() { ModuleLoader(paths_.moduleFolder).Call(paths_.forecastModule, "IniProc"); }

void Suite::ShowHelp() {
    // With no active form the topic asked for is context 0.
    vcl::Form* form = vcl::Application().ActiveForm();
    Help(paths_.helpFolder).ShowTopic(form ? ActiveHelpContext(*form) : 0);
}

}  // namespace host
