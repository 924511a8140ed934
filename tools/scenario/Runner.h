// Runs a parsed scenario on a stage: set-up commands, user actions through the application's
// user-action entry, checks, and a transcript of all of it. A modal screen opened by an action
// runs the lines that follow until it closes, as a user works in a modal dialog.
#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tools/scenario/Script.h"

namespace vcl {
class Form;
}

namespace scenario {

class Stage;

struct Tally {
    int passed = 0;
    int failed = 0;  // failed checks, and lines that could not be carried out
};

class Runner {
public:
    Runner(Stage& stage, std::ostream& out);
    // Runs every command, then the end-of-file checks (animations and painting locks released,
    // no queued answer left). Lines the script could not understand fail without running.
    Tally Run(const Script& script);

private:
    // What a check saw: passed, or why not.
    struct Verdict {
        bool ok;
        std::string saw;
    };

    void RunLines();
    void Execute(const Command& command);
    void SetUp(const Command& command);
    void Act(const Command& command);
    Verdict Check(const Command& command);
    void Dump(const Command& command);

    // Checks of Checks.cpp.
    Verdict CheckMessage(const Command& command);
    Verdict CheckFocus(const std::string& expected);
    Verdict CheckFlag(const Command& command);
    Verdict CheckText(const std::string& name, const std::string& expected);
    Verdict CheckTable(const Command& command);
    Verdict CheckGrid(const Command& command);
    Verdict CheckCalls(const Command& command);
    Verdict CheckSql(const std::string& select, const std::string& expected);

    // Report scenarios, in Reports.cpp.
    void SetUpReportDefinition(const Command& command);
    Verdict CheckReport(const Command& command);

    // Actions of Actions.cpp.
    void Click(const std::string& name);
    void ClickCell(const std::string& gridName, const std::string& row, const std::string& field);
    void OpenReport();

    void Print(const Command& command, const char* mark, const std::string& detail = {});
    void Note(const std::string& text);
    void Fail(const Command& command, const std::string& why);
    // Messages shown since the last report, into the transcript.
    void ReportShown();
    void EndOfFileChecks();

    Stage& stage_;
    std::ostream& out_;
    const Script* script_ = nullptr;
    std::size_t next_ = 0;                 // the next command to run
    std::vector<vcl::Form*> modal_;        // the modal screens whose lines are running
    int modalRuns_ = 0;
    std::size_t checkedMessages_ = 0;      // messages the checks have taken
    std::size_t reportedMessages_ = 0;     // messages written to the transcript
    std::size_t busyMark_ = 0;             // busy events before the last reset
    Tally tally_;
};

}  // namespace scenario
