// The entry screen's scenario fixture.
#include "tests/screens/ScreenFixture.h"

#include <dlfcn.h>

#include "db/Operators.h"
#include "services/DBGeral.h"
#include "services/Session.h"
#include "tests/support/Seed.h"
#include "vcl/Application.h"

namespace flx_test {

using Cli_FLX00900::TfrmPrevEntrada;

void SeedForecast(db::Connection& conn) {
    insert_companies(conn, {{"01", "Alfa Comércio Ltda"},
                            {"02", "Beta Indústria S.A."},
                            {"03", "Gama Serviços Ltda"}});
    insert_clients(conn, sample_clients());
    insert_entries(conn, {
        {"01", "C001", {2026, 6, 5}, 100.5}, {"01", "C001", {2026, 6, 20}, 200},
        {"01", "C003", {2026, 6, 5}, 50},    {"01", "C002", {2026, 6, 10}, 75},
        {"01", "C001", {2026, 7, 3}, 300},   {"03", "C001", {2026, 6, 10}, 999},
    });
    db::add_operator(conn, "ana", "Ana Prado", "ana-S3nha!longa");
    db::grant(conn, "ana", "01");
    db::grant(conn, "ana", "02");
}

void ScreenTest::SetUp() {
    headless_ = vcl::InstallHeadless();
    busy_ = std::make_shared<RecordingBusy>(log_);
    vcl::SetBusyIndicator(busy_);

    db_ = std::make_unique<TestDb>();
    SeedForecast(Conn());
    server_ = std::make_unique<ServerProcess>(db_->url());
    relay_ = std::make_unique<RpcRelay>(server_->port(), log_);

    auto& session = services::Session();
    session.OperatorCode = "ana";
    session.OperatorPassword = "ana-S3nha!longa";
    session.WebURL = "127.0.0.1";
    session.WebPort = relay_->port();
    session.WebSecurity.Plain = true;  // the relay on loopback
    services::dtmDBGeral().Connect(db_->url());

    mainWindow_ = std::make_unique<vcl::Form>();
    mainWindow_->SetName("frmPrincipal");
    mainWindow_->SetFormStyle(vcl::fsMDIForm);
    vcl::Application().SetMainForm(mainWindow_.get());
    mainWindow_->Show();
}

void ScreenTest::TearDown() {
    if (Cli_FLX00900::boidCriado) CloseScreen();
    vcl::Application().SetMainForm(nullptr);
    mainWindow_.reset();
    services::dtmDBGeral().Disconnect();
    services::Session().Logout();
    relay_.reset();
    server_.reset();
    db_.reset();
}

TfrmPrevEntrada& ScreenTest::OpenScreen() {
    void* module = dlopen(FLX_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (!module) throw std::runtime_error("the module is not loaded");
    const auto iniProc = reinterpret_cast<void (*)()>(dlsym(module, "IniProc"));
    dlclose(module);
    if (!iniProc) throw std::runtime_error("the module does not export IniProc");
    vcl::Application().Run(iniProc);
    return Screen();
}

TfrmPrevEntrada& ScreenTest::Screen() {
    if (!Cli_FLX00900::frmPrevEntrada) throw std::runtime_error("no screen is open");
    return *Cli_FLX00900::frmPrevEntrada;
}

void ScreenTest::CloseScreen() {
    vcl::Application().Run([this] { Screen().Close(); });
}

void ScreenTest::Focus(vcl::WinControl& control) { vcl::Application().UserFocus(control); }

void ScreenTest::Type(vcl::WinControl& control, const std::string& text) {
    Focus(control);
    vcl::Application().TypeText(text);
}

void ScreenTest::Press(vcl::Word key, vcl::ShiftState shift) { vcl::Application().PressKey(key, shift); }

void ScreenTest::Click(vcl::Control& control) { vcl::Application().ClickControl(control); }

void ScreenTest::ClickMenu(vcl::MenuItem& item) { vcl::Application().ClickMenuItem(item); }

void ScreenTest::PickTab(vcl::TabSheet& tab) { vcl::Application().SelectTab(tab); }

void ScreenTest::Filter(const std::string& company, const std::string& month) {
    Type(*Screen().medCdEmpresa, company);
    Type(*Screen().depMes, month);
    LeavePanel();
}

void ScreenTest::LeavePanel() { Focus(*Screen().dbgPadrao); }

vcl::WinControl* ScreenTest::Focused() { return Screen().ActiveControl(); }

std::vector<std::string> ScreenTest::EnabledCommands() {
    auto& s = Screen();
    std::vector<std::string> on;
    for (vcl::SpeedButton* b : {s.sbtIncluir, s.sbtAlterar, s.sbtExcluir, s.sbtConfirmar,
                                s.sbtCancelar, s.sbtProcurar, s.sbtVerificar})
        if (b->Enabled()) on.push_back(b->Name());
    return on;
}

std::vector<std::string> ScreenTest::EnabledCommandItems() {
    auto& s = Screen();
    std::vector<std::string> on;
    for (vcl::MenuItem* m : {s.mnuIncluir, s.mnuAlterar, s.mnuExcluir, s.mnuConfirmar,
                             s.mnuCancelar, s.mnuProcurar, s.mnuVerificar})
        if (m->Enabled()) on.push_back(m->Name());
    return on;
}

std::vector<std::vector<std::string>> ScreenTest::Cells(vcl::DBGrid& grid) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < grid.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < grid.Columns().Count(); ++c) row.push_back(grid.CellText(r, c));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace flx_test
