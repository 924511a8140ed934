// Checks of a scenario (what the user sees and what went to the server) and the dumps.
#include "tools/scenario/Runner.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "tools/scenario/Names.h"
#include "tools/scenario/Stage.h"
#include "vcl/SameText.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/MaskEdit.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/grids/DBGrid.h"

namespace scenario {
namespace {

// Compares what a scenario expects with the active screen, the dialog log, the recorded calls, the
// reports and the database, and dumps some of these as notes. Check picks a helper by operation;
// the outcome is a verdict with a text of what was seen, while a control or table that cannot be
// found raises NotFound instead. Messages are consumed in order through checkedMessages_, which
// CheckMessage moves forward and Dump only reads. Busy events are counted from busyMark_, which
// the reset of calls sets.
const char* StateName(vcl::DataSetState state) {
    switch (state) {
    case vcl::dsInactive: return "inactive";
    case vcl::dsBrowse: return "browse";
    case vcl::dsEdit: return "edit";
    case vcl::dsInsert: return "insert";
    }
    return "";
}

const char* BoolName(bool value) { return value ? "true" : "false"; }

}  // namespace

Runner::Verdict Runner::Check(const Command& command) {
    const auto& a = command.args;
    switch (command.op) {
    case Op::ExpectMessage:
    case Op::ExpectAnyMessage:
    case Op::ExpectNoMessage: return CheckMessage(command);
    case Op::ExpectFocus: return CheckFocus(a[0]);
    case Op::ExpectEnabled:
    case Op::ExpectChecked:
    case Op::ExpectVisible: return CheckFlag(command);
    case Op::ExpectText: return CheckText(a[0], a[1]);
    case Op::ExpectActive: {
        auto& pages = Require<vcl::PageControl>(ActiveScreen(), a[0], "page control");
        const vcl::TabSheet* active = pages.ActivePage();
        // Without an active tab there is no page to ask for a name, so "(no tab)" stands in and is
        // what the verdict reports.
        const std::string name = active ? active->Name() : "(no tab)";
        return {vcl::SameText(name, a[1]), "saw " + name};
    }
    case Op::ExpectState:
    case Op::ExpectRows:
    case Op::ExpectField:
    case Op::ExpectReadOnly: return CheckTable(command);
    case Op::ExpectCell:
    case Op::ExpectButton: return CheckGrid(command);
    case Op::ExpectSent:
    case Op::ExpectCalls:
    case Op::ExpectBusy: return CheckCalls(command);
    case Op::ExpectSql: return CheckSql(a[0], a[1]);
    case Op::ExpectReport:
    case Op::ExpectParam: return CheckReport(command);
    default: return {false, "not a check"};
    }
}

Runner::Verdict Runner::CheckMessage(const Command& command) {
    const auto& log = stage_.Dialogs().Log();
    // checkedMessages_ counts the messages already consumed: with 5 in the log and 3 consumed, 2
    // are unchecked and index 3 is next.
    const std::size_t unchecked = log.size() - checkedMessages_;
    if (command.op == Op::ExpectNoMessage) {
        std::string saw;
        // Consumes everything left, so a failed check lists each unexpected message once and later
        // checks start after them.
        for (; checkedMessages_ < log.size(); ++checkedMessages_)
            saw += (saw.empty() ? "saw " : ", ") + Quoted(log[checkedMessages_].text);
        return {unchecked == 0, saw};
    }
    if (unchecked == 0) return {false, "no message was shown"};
    // The message is consumed even when its text differs, so the next message check looks at the
    // one after it.
    const std::string& text = log[checkedMessages_++].text;
    if (command.op == Op::ExpectAnyMessage) return {true, ""};
    return {text == command.args[0], "saw " + Quoted(text)};
}

Runner::Verdict Runner::CheckFocus(const std::string& expected) {
    vcl::Form& screen = ActiveScreen();
    // The named control must exist, so that a misspelt name is not taken for a wrong focus.
    Require<vcl::WinControl>(screen, expected.substr(0, expected.find('.')), "control");
    const std::string focus = FocusName(screen);
    // A grid named without a field has the focus whichever of its columns is selected.
    const bool withField = expected.find('.') != std::string::npos;
    // For "dbgPadrao" a focus of "dbgPadrao.NRINSJURCLIE" is cut at the dot and matches; for
    // "dbgPadrao.NRINSJURCLIE" the whole text is compared. The verdict shows the full focus either
    // way.
    return {vcl::SameText(withField ? focus : focus.substr(0, focus.find('.')), expected), "saw " + focus};
}

Runner::Verdict Runner::CheckFlag(const Command& command) {
    vcl::Form& screen = ActiveScreen();
    const std::string& name = command.args[0];
    // Any word other than "true" is taken as false.
    const bool expected = command.args[1] == "true";
    vcl::Component* target = FindNamed(screen, name);
    if (!target) throw NotFound("nothing named \"" + name + "\" on " + FormName(screen));
    // Stays empty when the question does not fit the target, such as "checked" on a control that
    // is no radio button; that raises NotFound below and is not mistaken for false.
    std::optional<bool> value;
    if (auto* item = dynamic_cast<vcl::MenuItem*>(target)) {
        if (command.op == Op::ExpectEnabled) value = item->EffectiveEnabled();
        if (command.op == Op::ExpectChecked) value = item->Checked();
        if (command.op == Op::ExpectVisible) value = item->Visible();
    } else if (auto* control = dynamic_cast<vcl::Control*>(target)) {
        if (command.op == Op::ExpectEnabled) value = control->EffectiveEnabled();
        if (command.op == Op::ExpectVisible) value = control->Showing();
        if (command.op == Op::ExpectChecked)
            if (auto* radio = dynamic_cast<vcl::RadioButton*>(control)) value = radio->Checked();
    }
    if (!value) throw NotFound("\"" + name + "\" is not something that can be checked");
    return {*value == expected, std::string("saw ") + BoolName(*value)};
}

Runner::Verdict Runner::CheckText(const std::string& name, const std::string& expected) {
    vcl::Form& screen = ActiveScreen();
    vcl::Component* target = FindNamed(screen, name);
    std::string text;
    // The order matters: the mask edit is tested before the general control, so that its EditText
    // is compared and not its Text. A null target fails every cast and ends in the throw.
    if (auto* item = dynamic_cast<vcl::MenuItem*>(target)) text = item->Caption();
    else if (auto* masked = dynamic_cast<vcl::MaskEdit*>(target)) text = masked->EditText();
    else if (auto* control = dynamic_cast<vcl::Control*>(target)) text = control->Text();
    else throw NotFound("no control named \"" + name + "\" on " + FormName(screen));
    return {text == expected, "saw " + Quoted(text)};
}

Runner::Verdict Runner::CheckTable(const Command& command) {
    const auto& a = command.args;
    vcl::ClientDataSet& table = RequireTable(ActiveScreen(), a[0]);
    switch (command.op) {
    case Op::ExpectState: {
        const std::string state = StateName(table.State());
        return {state == a[1], "saw " + state};
    }
    case Op::ExpectRows: {
        // A closed table counts as 0 rows, without being asked for a record count.
        const int rows = table.Active() ? table.RecordCount() : 0;
        return {rows == std::stoi(a[1]), "saw " + std::to_string(rows)};
    }
    case Op::ExpectField: {
        const vcl::Field& field = table.FieldByName(a[1]);
        // A closed table fails the check even when an empty text is expected.
        if (!table.Active()) return {false, "the table is closed"};
        const std::string text = field.AsString();
        return {text == a[2], "saw " + Quoted(text)};
    }
    default: {  // ExpectReadOnly
        const bool readOnly = table.FieldByName(a[1]).ReadOnly();
        return {BoolName(readOnly) == a[2], std::string("saw ") + BoolName(readOnly)};
    }
    }
}

Runner::Verdict Runner::CheckGrid(const Command& command) {
    const auto& a = command.args;
    auto& grid = Require<vcl::DBGrid>(ActiveScreen(), a[0], "grid");
    // The two checks order their arguments differently: grid, field, style here; grid, row, field,
    // text below.
    if (command.op == Op::ExpectButton) {
        const int column = RequireColumn(grid, a[1]);
        const std::string style = grid.Columns()[column].ShowsEditButton() ? "ellipsis" : "none";
        return {style == a[2], "saw " + style};
    }
    const int column = RequireColumn(grid, a[2]);
    const std::string text = grid.CellText(RequireRow(grid, a[1]), column);
    return {text == a[3], "saw " + Quoted(text)};
}

Runner::Verdict Runner::CheckCalls(const Command& command) {
    const auto& a = command.args;
    if (command.op == Op::ExpectCalls) {
        const int calls = stage_.Calls().Calls(a[0]);
        return {calls == std::stoi(a[1]), "saw " + std::to_string(calls)};
    }
    if (command.op == Op::ExpectBusy) {
        const int kind = std::stoi(a[0]);
        const auto& events = stage_.Busy().Events();
        // Events before the mark came before the last reset and are skipped. Of the rest only
        // those of this kind with show set count. With a mark of 4 and 9 events, indexes 4 to 8
        // are looked at.
        const auto shown = std::count_if(events.begin() + static_cast<std::ptrdiff_t>(busyMark_),
                                         events.end(),
                                         [kind](const auto& e) { return e.show && e.kind == kind; });
        return {shown == std::stoi(a[1]), "saw " + std::to_string(shown)};
    }
    const auto sent = stage_.Calls().LastSent(a[0]);
    // Having no record differs from an empty change set, which is recorded as 0 0 0 and can be
    // expected as such.
    if (!sent) return {false, "no change set was sent with " + a[0]};
    // The counts are compared as text, so the expected ones must be written plainly: "2" matches
    // 2, "02" does not.
    const std::string saw = std::to_string(sent->inserts) + " " + std::to_string(sent->updates) +
                            " " + std::to_string(sent->deletes);
    return {saw == a[1] + " " + a[2] + " " + a[3], "saw " + saw};
}

// What the suite database holds: every row of the query, its values joined by "|", the rows by
// ";"; null is empty, a number in its shortest form, a date as yyyy-mm-dd.
Runner::Verdict Runner::CheckSql(const std::string& select, const std::string& expected) {
    const db::Result result = stage_.Database().query(select);
    std::string saw;
    for (std::size_t r = 0; r < result.rows.size(); ++r) {
        if (r) saw += ";";
        for (std::size_t c = 0; c < result.rows[r].size(); ++c) {
            if (c) saw += "|";
            const db::Value& value = result.rows[r][c];
            // Starts empty for every cell, so that a null, or a string appended directly, adds
            // nothing more at the end of the loop. Strings bypass the buffer, as they may be
            // longer than its 32 bytes. Numbers and text in the rows (1, null) and (2.5, "x") give
            // "1|;2.5|x".
            char text[32] = "";
            if (const auto* s = std::get_if<std::string>(&value)) saw += *s;
            else if (const auto* d = std::get_if<double>(&value)) std::snprintf(text, sizeof text, "%.15g", *d);
            else if (const auto* date = std::get_if<db::Date>(&value))
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
            saw += text;
        }
    }
    return {saw == expected, "saw " + Quoted(saw)};
}

void Runner::Dump(const Command& command) {
    const std::string& what = command.args[0];
    if (what == "messages") {
        // The mark is only read here, so a dump does not change which message the next check sees.
        const auto& log = stage_.Dialogs().Log();
        for (std::size_t i = 0; i < log.size(); ++i)
            Note((i < checkedMessages_ ? "checked   " : "unchecked ") + Quoted(log[i].text));
        if (log.empty()) Note("no messages");
        return;
    }
    if (what == "calls") {
        for (const auto& [method, count] : stage_.Calls().Counts())
            Note(method + " " + std::to_string(count));
        if (stage_.Calls().Counts().empty()) Note("no calls since the last reset");
        return;
    }
    // Messages and calls can be dumped with no screen open; everything from here on needs one and
    // raises NotFound otherwise.
    vcl::Form& screen = ActiveScreen();
    if (what == "focus") return Note(FocusName(screen));
    // A name is tried as a grid first and as a table after that; if it is neither, RequireTable
    // raises NotFound.
    if (auto* grid = dynamic_cast<vcl::DBGrid*>(FindNamed(screen, what))) {
        std::string titles;
        for (int c = 0; c < grid->Columns().Count(); ++c)
            titles += (c ? " | " : "") + grid->Columns()[c].FieldName();
        Note(titles);
        for (int r = 0; r < grid->RowCount(); ++r) {
            std::string row = r == grid->CurrentRow() ? "> " : "  ";
            for (int c = 0; c < grid->Columns().Count(); ++c)
                row += (c ? " | " : "") + grid->CellText(r, c);
            Note(row);
        }
        return;
    }
    vcl::ClientDataSet& table = RequireTable(screen, what);
    Note(std::string("state ") + StateName(table.State()) + ", " +
         std::to_string(table.Active() ? table.RecordCount() : 0) + " row(s)");
    // Fields and rows are listed for an open table only; the dump of a closed one ends with its
    // state and 0 rows.
    if (!table.Active()) return;
    std::string names;
    for (const vcl::Field& field : table.Fields()) names += (names.empty() ? "" : " | ") + field.FieldName();
    Note(names);
    for (int r = 0; r < table.RowCount(); ++r) {
        std::string row = r == table.RowIndex() ? "> " : "  ";
        // A flag is needed because the row starts with its marker and is never empty, unlike the
        // list of names above.
        bool first = true;
        for (const vcl::Field& field : table.Fields()) {
            row += (first ? "" : " | ") + table.DisplayTextAt(r, field);
            first = false;
        }
        Note(row);
    }
}

}  // namespace scenario
