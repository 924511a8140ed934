// The report lines of the scenarios: a definition of the scenario's own, and the checks on the
// report runs and their parameters.
#include <memory>

#include "services/forms/HeadlessReportEngine.h"
#include "tools/scenario/Runner.h"
#include "tools/scenario/Script.h"
#include "tools/scenario/Stage.h"
#include "vcl/SameText.h"

namespace scenario {

// From this line the engine knows only this definition, with these parameters ("none": none),
// and runs no query.
void Runner::SetUpReportDefinition(const Command& command) {
    auto engine = std::make_shared<services::HeadlessReportEngine>();
    std::vector<std::string> params;
    if (command.args[1] != "none") params = SplitCommas(command.args[1]);
    engine->AddDefinition(command.args[0], std::move(params));
    stage_.Reports().SetEngine(std::move(engine));
}

Runner::Verdict Runner::CheckReport(const Command& command) {
    const auto& a = command.args;
    const ReportRecorder& reports = stage_.Reports();
    if (command.op == Op::ExpectReport) {
        const int runs = reports.Runs(*ReportCommandNamed(a[0]));
        return {runs == std::stoi(a[1]), "it ran " + std::to_string(runs) + " time(s)"};
    }
    if (!reports.LastParams()) return {false, "no report has run"};
    const services::TReportParam* param = reports.LastParams()->FindParam(a[0]);
    if (!param) return {false, "the last report had no parameter " + a[0]};
    const std::string text = ParamText(*param);
    return {text == a[1], "saw " + Quoted(text)};
}

}  // namespace scenario
