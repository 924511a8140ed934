// The scenario fixture of the entry screen: a real flx-appserver on a small SQLite database,
// reached through the recording relay, a headless host main window, and user steps (open the
// screen as the host does, focus, type, press, click, leave the filter) with what the user sees.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Cli_FLX00900/PrevEntrada.h"
#include "tests/screens/EventLog.h"
#include "tests/screens/RpcRelay.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDb.h"
#include "vcl/Headless.h"

namespace flx_test {

// OLE date numbers of the fixture's days.
namespace ole {
constexpr double jun01 = 46174, jun05 = 46178, jun10 = 46183, jun20 = 46193, jun30 = 46203,
                 jul01 = 46204, jul31 = 46234;
}

// Companies 01 and 02 are the operator's; 03 exists but is not. June 2026 of company 01 holds
// three clients and three dates; July holds one entry; August none.
void SeedForecast(db::Connection& conn);

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host's menu entry: IniProc, found in the module as the host finds it.
    Cli_FLX00900::TfrmPrevEntrada& OpenScreen();
    Cli_FLX00900::TfrmPrevEntrada& Screen();
    // Closes the screen as its window's close box does.
    void CloseScreen();

    void Focus(vcl::WinControl& control);
    void Type(vcl::WinControl& control, const std::string& text);
    void Press(vcl::Word key, vcl::ShiftState shift = {});
    void Click(vcl::Control& control);
    void ClickMenu(vcl::MenuItem& item);
    void PickTab(vcl::TabSheet& tab);
    // Company and month typed into the filter, then the focus to the client grid.
    void Filter(const std::string& company, const std::string& month);
    void LeavePanel();

    std::vector<std::string> Errors() const { return headless_.dialogs->Errors(); }
    vcl::WinControl* Focused();
    // "name" of each enabled command button, and "name" of each enabled command menu entry.
    std::vector<std::string> EnabledCommands();
    std::vector<std::string> EnabledCommandItems();
    // Every cell of the grid, row by row, as shown.
    std::vector<std::vector<std::string>> Cells(vcl::DBGrid& grid);

    db::Connection& Conn() { return db_->conn(); }
    vcl::HeadlessSet headless_;
    EventLog log_;
    std::shared_ptr<RecordingBusy> busy_;
    std::unique_ptr<TestDb> db_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<RpcRelay> relay_;

private:
    std::unique_ptr<vcl::Form> mainWindow_;
};

}  // namespace flx_test
