// A report engine without pages: it knows definitions by code and the names of their query
// parameters, and records each command with the parameter values the screen gave. The tests
// and the scenario runner's definitions of a code use it.
#pragma once
#include <string>
#include <vector>

#include "services/forms/ReportEngine.h"

namespace services {

class HeadlessReportEngine : public IReportEngine {
public:
    struct Run {
        TReportCommand command;
        std::string code;
        bool ran = false;  // false when the screen's handler stopped the report
        TReportParams params;
    };

    // A definition of that code, in any directory, whose queries take these parameters.
    void AddDefinition(const std::string& code, std::vector<std::string> parameters);

    bool DefinitionExists(const std::string& code, const std::string& directory) override;
    // A definition without parameters.
    void NewDefinition(const std::string& code, const std::string& directory, const std::string& title) override;
    // Raises vcl::Exception for a code it does not know.
    void Execute(TReportCommand command, TReportDesignerDialog& dialog) override;

    const std::vector<Run>& Runs() const { return runs_; }

private:
    struct Definition {
        std::string code;
        std::vector<std::string> parameters;
    };
    const Definition* Find(const std::string& code) const;

    std::vector<Definition> definitions_;
    std::vector<Run> runs_;
};

}  // namespace services
