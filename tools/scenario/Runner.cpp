// The runner's main loop, set-up commands, transcript and end-of-file checks.
#include "tools/scenario/Runner.h"

#include <iomanip>

#include "db/Operators.h"
#include "tools/scenario/Names.h"
#include "tools/scenario/Stage.h"
#include "vcl/Application.h"
#include "vcl/DateTime.h"
#include "vcl/controls/Form.h"

namespace scenario {
namespace {

// Plays a parsed script against a stage one command at a time, writing a transcript and counting
// passes and failures. Run starts RunLines, which hands each command to Execute; that sorts it
// into check, dump, set-up or action and turns a std::exception into a failed line. A modal form
// comes back into RunLines through the application's modal loop, so nested loops share the cursor
// next_ and the stack modal_. The dialog log is read by position, with separate indexes for what
// was reported and what was checked.
const char* KindName(vcl::DialogKind kind) {
    switch (kind) {
    case vcl::DialogKind::Message: return "message";
    case vcl::DialogKind::Confirm: return "question";
    case vcl::DialogKind::Error: return "error";
    }
    return "";
}

// The line for the transcript; passwords are not repeated there.
std::string Shown(const Command& command) {
    // The indexes rely on the parser having checked the argument counts: two for login, three for
    // operator.
    const auto& a = command.args;
    if (command.op == Op::Login) return "login " + a[0] + " ***";
    if (command.op == Op::Operator) return "operator " + a[0] + " *** " + a[2];
    return command.source;
}

}  // namespace

Runner::Runner(Stage& stage, std::ostream& out) : stage_(stage), out_(out) {}

Tally Runner::Run(const Script& script) {
    script_ = &script;
    next_ = 0;
    for (const SyntaxError& error : script.errors) {
        out_ << std::setw(4) << error.line << "  FAIL  cannot understand this line: " << error.message
             << "\n";
        ++tally_.failed;
    }
    // One bad line stops the whole file: the tally then holds one failure per bad line, and the
    // end-of-file checks are skipped too.
    if (!script.errors.empty()) {
        out_ << "      the file was not run\n";
        return tally_;
    }
    vcl::Application().SetModalLoop([this](vcl::Form& form) {
        ++modalRuns_;
        modal_.push_back(&form);
        RunLines();
        modal_.pop_back();
    });
    RunLines();
    // The callback holds this Runner, so it must not stay installed after the run.
    vcl::Application().SetModalLoop({});
    EndOfFileChecks();
    return tally_;
}

void Runner::RunLines() {
    const auto modalOver = [this] {
        const vcl::Form& form = *modal_.back();
        return form.ModalResult() != vcl::mrNone || !form.Showing();
    };
    while (next_ < script_->commands.size()) {
        // Tested before each command, so the lines after the one that closed the form go back to
        // the outer loop. With modal_ empty there is no form to ask, and only the end of the
        // script stops the loop.
        if (!modal_.empty() && modalOver()) return;
        // next_ moves on before Execute, because the command may open a modal form whose nested
        // RunLines must start at the following line.
        Execute(script_->commands[next_++]);
    }
}

void Runner::Execute(const Command& command) {
    try {
        if (command.IsCheck()) {
            const Verdict verdict = Check(command);
            Print(command, verdict.ok ? "ok" : "FAIL", verdict.ok ? "" : verdict.saw);
            ++(verdict.ok ? tally_.passed : tally_.failed);
        } else if (command.op == Op::Dump) {
            Print(command, "");
            Dump(command);
        } else if (command.IsSetUp()) {
            Print(command, "");
            SetUp(command);
        } else {
            // Printed before it runs, so that lines run by a modal form appear below the action
            // that opened it. A check is printed afterwards, as its mark depends on the verdict.
            Print(command, "");
            Act(command);
        }
    } catch (const std::exception& e) {  // vcl::EUnscripted among them
        Fail(command, e.what());
    }
    ReportShown();
}

void Runner::SetUp(const Command& command) {
    const auto& a = command.args;
    switch (command.op) {
    case Op::Sql: stage_.Database().execute(a[0]); break;
    case Op::SqlBefore: {
        // The lambda runs during a later command, so it keeps its own copy of the text.
        const std::string statement = a[1];
        stage_.Calls().Before(a[0], [this, statement] { stage_.Database().execute(statement); });
        break;
    }
    case Op::Operator:
        db::add_operator(stage_.Database(), a[0], a[0], a[1]);
        for (const std::string& company : SplitCommas(a[2])) db::grant(stage_.Database(), a[0], company);
        break;
    case Op::Login: stage_.Login(a[0], a[1]); break;
    case Op::ServerStop: stage_.Server().Stop(); break;
    case Op::ServerStart: stage_.Server().Start(); break;
    // The parser has already refused text that ParseDate cannot read, so the result holds a value.
    case Op::Today: stage_.SetToday(*vcl::ParseDate(a[0])); break;
    case Op::ReportDefinition: SetUpReportDefinition(command); break;
    case Op::Signal: stage_.RunTurns().Signal(a[0]); break;
    case Op::Wait: stage_.RunTurns().Wait(a[0]); break;
    default: break;
    }
}

void Runner::Print(const Command& command, const char* mark, const std::string& detail) {
    // std::left stays in force on a stream, so std::right is restored for the line numbers. An
    // empty mark still fills four columns and keeps the commands aligned.
    out_ << std::setw(4) << command.line << "  " << std::left << std::setw(4) << mark << std::right
         << "  " << Shown(command);
    if (!detail.empty()) out_ << ": " << detail;
    out_ << "\n";
}

void Runner::Note(const std::string& text) { out_ << "            " << text << "\n"; }

// An action's line is in the transcript already; a check's is not.
void Runner::Fail(const Command& command, const std::string& why) {
    if (command.IsCheck()) Print(command, "FAIL", why);
    else out_ << std::setw(4) << command.line << "  FAIL  " << why << "\n";
    ++tally_.failed;
}

// The log is read from an index and never emptied here, because the checks count their own
// position in the same log.
void Runner::ReportShown() {
    const auto& log = stage_.Dialogs().Log();
    for (; reportedMessages_ < log.size(); ++reportedMessages_) {
        const vcl::DialogEntry& entry = log[reportedMessages_];
        std::string text = std::string(KindName(entry.kind)) + " " + Quoted(entry.text);
        if (entry.kind == vcl::DialogKind::Confirm)
            text += entry.answer == vcl::mrYes  ? ", answered yes"
                    : entry.answer == vcl::mrNo ? ", answered no"
                                                : ", not answered";
        Note(text);
    }
}

void Runner::EndOfFileChecks() {
    // Only a failure is counted; a finding that holds adds nothing to the passed total.
    const auto finding = [this](bool ok, const std::string& what) {
        if (ok) return;
        out_ << " end  FAIL  " << what << "\n";
        ++tally_.failed;
    };
    finding(stage_.Busy().Balanced(), "a busy animation was not hidden again");
    finding(stage_.Screen().Balanced(), "window painting was not resumed");
    finding(stage_.Dialogs().PendingAnswers() == 0, "a queued answer was never asked for");
    finding(stage_.Search().Pending() == 0, "a queued pick was never asked for");
    finding(stage_.FileDialogs().PendingAnswers() == 0, "a queued file name was never asked for");
    finding(stage_.Calls().PendingBefore() == 0, "a call awaited by \"sql before\" was never made");
    // Leftover messages are noted without failing the file: 5 logged and 3 checked prints 2. The
    // subtraction is unsigned, so checkedMessages_ must not pass the log's size.
    if (const std::size_t left = stage_.Dialogs().Log().size() - checkedMessages_; left > 0)
        out_ << " end        " << left << " message(s) shown were not checked\n";
}

}  // namespace scenario
