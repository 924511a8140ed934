// The recording report engine of the scenarios.
#include "tools/scenario/ReportRecorder.h"

#include "vcl/DateTime.h"
#include "vcl/Formats.h"

namespace scenario {

// Stands in front of another report engine, forwards each request to it and records the runs.
// Execute puts its own handler on the dialog for the length of one command, to see the parameters
// the screen supplies. The checks then read the count per command and the last parameters, with
// ParamText giving a value as text.
bool ReportRecorder::DefinitionExists(const std::string& code, const std::string& directory) {
    return engine_->DefinitionExists(code, directory);
}

void ReportRecorder::NewDefinition(const std::string& code, const std::string& directory, const std::string& title) {
    engine_->NewDefinition(code, directory, title);
}

void ReportRecorder::Execute(services::TReportCommand command, services::TReportDesignerDialog& dialog) {
    auto screenHandler = dialog.OnBeforeGetQueryParams;
    std::optional<services::TReportParams> given;
    bool allowed = false;
    dialog.OnBeforeGetQueryParams = [&](services::TReportParams& params, bool& flag) {
        // The screen's handler goes first, so that the copies hold the values and the flag it has
        // set.
        if (screenHandler) screenHandler(params, flag);
        given = params;
        allowed = flag;
    };
    // Puts the screen's handler back even when Execute throws; the lambda refers to locals of this
    // call and must not stay on the dialog.
    struct Restore {
        services::TReportDesignerDialog& dialog;
        decltype(screenHandler)& handler;
        ~Restore() { dialog.OnBeforeGetQueryParams = handler; }
    } restore{dialog, screenHandler};
    engine_->Execute(command, dialog);
    // Nothing is counted when the engine never asked for parameters or the flag ended false; the
    // values of the previous run then stay.
    if (!given || !allowed) return;
    ++runs_[command];
    last_ = std::move(given);
}

int ReportRecorder::Runs(services::TReportCommand command) const {
    const auto found = runs_.find(command);
    return found == runs_.end() ? 0 : found->second;
}

std::optional<services::TReportCommand> ReportCommandNamed(const std::string& name) {
    using C = services::TReportCommand;
    if (name == "edit") return C::Edit;
    if (name == "print") return C::Print;
    if (name == "preview") return C::Preview;
    if (name == "saveas") return C::SaveAs;
    if (name == "setup") return C::PrinterSetup;
    return std::nullopt;
}

std::string ParamText(const services::TReportParam& param) {
    if (const auto* text = std::get_if<std::string>(&param.Value)) return *text;
    if (const auto* number = std::get_if<double>(&param.Value))
        return param.DataType == vcl::FieldType::DateTime && *number > 0 ? vcl::DateToStr(*number)
                                                                         : vcl::FloatToStr(*number);
    return {};
}

}  // namespace scenario
