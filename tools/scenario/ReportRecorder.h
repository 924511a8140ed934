// The report engine a scenario runs on: it passes each command to the engine behind it (the real
// one over the report folder, or a headless one that knows the scenario's definition) and keeps
// what the checks ask: how often each command ran its report, and the parameter values of the
// last run.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/forms/ReportEngine.h"

namespace scenario {

class ReportRecorder : public services::IReportEngine {
public:
    explicit ReportRecorder(std::shared_ptr<services::IReportEngine> engine) : engine_(std::move(engine)) {}

    void SetEngine(std::shared_ptr<services::IReportEngine> engine) { engine_ = std::move(engine); }

    bool DefinitionExists(const std::string& code, const std::string& directory) override;
    void NewDefinition(const std::string& code, const std::string& directory, const std::string& title) override;
    // A command counts once the engine is through with it and the screen let the report run; a
    // parameter error or a cleared flag does not count.
    void Execute(services::TReportCommand command, services::TReportDesignerDialog& dialog) override;

    int Runs(services::TReportCommand command) const;
    void Reset() { runs_.clear(); }
    // The parameter values of the last run, if a report ran.
    const std::optional<services::TReportParams>& LastParams() const { return last_; }

private:
    std::shared_ptr<services::IReportEngine> engine_;
    std::map<services::TReportCommand, int> runs_;
    std::optional<services::TReportParams> last_;
};

// "edit", "print", "preview", "saveas", "setup" as a command; nothing for another word.
std::optional<services::TReportCommand> ReportCommandNamed(const std::string& name);

// A parameter value as a scenario writes it: a date-time as dd/mm/yyyy (an empty or invalid
// date as its number, 0 or below), null as empty.
std::string ParamText(const services::TReportParam& param);

}  // namespace scenario
