// User actions of a scenario: opening and closing screens, focus, typing, keys, clicks on
// controls, tabs, menu items and grid cells, and the answers queued for dialogs.
#include "tools/scenario/Runner.h"

#include "tools/scenario/KeyNames.h"
#include "tools/scenario/Names.h"
#include "tools/scenario/Stage.h"
#include "vcl/Application.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/PageControl.h"
#include "vcl/grids/DBGrid.h"

namespace scenario {

// Carries out the user actions of a scenario by driving the application object, or by queuing
// answers in the stage's dialogs, search and file dialogs ahead of the action that asks for them.
// Control names are resolved on the active screen at the moment of the action, and a name that is
// not there raises NotFound. A disabled control, menu item or tab only adds a note, except for the
// print command in OpenReport, which raises. Operations that are not actions pass through without
// effect.
void Runner::Act(const Command& command) {
    auto& app = vcl::Application();
    const auto& a = command.args;
    switch (command.op) {
    case Op::OpenEntry: app.Run(stage_.EntryProc()); break;
    case Op::OpenReport: OpenReport(); break;
    case Op::Close: {
        vcl::Form& screen = ActiveScreen();
        app.Run([&] { screen.Close(); });
        break;
    }
    case Op::Focus: {
        auto& control = Require<vcl::WinControl>(ActiveScreen(), a[0], "control");
        // Only a note: UserFocus still runs, so the attempt is made as a user would make it.
        if (!control.CanFocus()) Note("it cannot take the focus (disabled or hidden): nothing happens");
        app.UserFocus(control);
        // As after a Tab into it, also when the edit had the focus already.
        if (auto* edit = dynamic_cast<vcl::Edit*>(&control); edit && edit->Focused()) edit->SelectAll();
        break;
    }
    case Op::Type: app.TypeText(a[0]); break;
    case Op::Key: {
        const vcl::KeyStroke stroke = *ParseKeyName(a[0]);
        app.PressKey(stroke.key, stroke.shift);
        break;
    }
    case Op::Cell: ClickCell(a[0], a[1], a[2]); break;
    case Op::Click: Click(a[0]); break;
    case Op::AnswerYes: stage_.Dialogs().ScriptConfirm(vcl::mrYes); break;
    case Op::AnswerNo: stage_.Dialogs().ScriptConfirm(vcl::mrNo); break;
    case Op::Pick: stage_.Search().Queue(SplitCommas(a[0])); break;
    case Op::PickNone: stage_.Search().Queue({}); break;
    case Op::AnswerFile:
        if (a[0].empty()) stage_.FileDialogs().ScriptCancel();
        else stage_.FileDialogs().ScriptSave(a[0]);
        break;
    case Op::ResetCalls:
        stage_.Calls().Reset();
        stage_.Reports().Reset();
        // The busy events are not cleared; the mark remembers how many there were, and CheckCalls
        // counts from there. With 4 events so far, counting starts at index 4.
        busyMark_ = stage_.Busy().Events().size();
        break;
    default: break;
    }
}

void Runner::Click(const std::string& name) {
    auto& app = vcl::Application();
    vcl::Form& screen = ActiveScreen();
    const std::string suffix = ".button";
    // The size test keeps out a bare ".button", which would leave an empty grid name.
    // "dbgPadrao.button" has 16 characters, less 7 for the suffix, so the first 9 name the grid.
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
        auto& grid = Require<vcl::DBGrid>(screen, name.substr(0, name.size() - suffix.size()), "grid");
        grid.ClickEditButton();
        return;
    }
    vcl::Component* target = FindNamed(screen, name);
    if (auto* item = dynamic_cast<vcl::MenuItem*>(target)) {
        if (!item->EffectiveEnabled()) Note("the menu item is disabled: nothing happens");
        return app.ClickMenuItem(*item);
    }
    // Tested before the general control branch, so a tab is selected and never reaches
    // ClickControl.
    if (auto* tab = dynamic_cast<vcl::TabSheet*>(target)) {
        if (!tab->EffectiveEnabled()) Note("the tab is disabled: nothing happens");
        return app.SelectTab(*tab);
    }
    if (auto* control = dynamic_cast<vcl::Control*>(target)) {
        if (!control->EffectiveEnabled() || !control->Showing())
            Note("it is disabled or hidden: nothing happens");
        return app.ClickControl(*control);
    }
    throw NotFound("nothing to click named \"" + name + "\" on " + FormName(screen));
}

void Runner::ClickCell(const std::string& gridName, const std::string& row, const std::string& field) {
    auto& grid = Require<vcl::DBGrid>(ActiveScreen(), gridName, "grid");
    // The column is resolved first, so of an unknown field and a bad row the field is reported.
    const int column = RequireColumn(grid, field);
    grid.ClickCell(RequireRow(grid, row), column);
}

// The entry screen's print command; the report screen it opens runs the following lines.
void Runner::OpenReport() {
    vcl::Form& screen = ActiveScreen();
    auto& print = Require<vcl::Control>(screen, "sbtImprimir", "print command");
    if (!print.EffectiveEnabled()) throw NotFound("the print command is disabled");
    // Must be read before the click: an unchanged count afterwards is how a click that opened no
    // screen is noticed.
    const int before = modalRuns_;
    vcl::Application().ClickControl(print);
    if (modalRuns_ == before)
        throw NotFound("the report screen is not available: the print command of " +
                       FormName(screen) + " opened no screen");
}

}  // namespace scenario
