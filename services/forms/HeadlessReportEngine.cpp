// The headless report engine.
#include "services/forms/HeadlessReportEngine.h"

#include "services/Text.h"
#include "vcl/Exceptions.h"

namespace services {

// Keeps report definitions in memory and answers the engine interface from them, so a command
// produces a record instead of pages. Execute finds the definition by code, lets the dialog's
// handler fill a fresh set of parameters and appends the outcome to the runs. A code must be added
// before a command names it.
void HeadlessReportEngine::AddDefinition(const std::string& code, std::vector<std::string> parameters) {
    definitions_.push_back({code, std::move(parameters)});
}

bool HeadlessReportEngine::DefinitionExists(const std::string& code, const std::string&) {
    return Find(code) != nullptr;
}

void HeadlessReportEngine::NewDefinition(const std::string& code, const std::string&, const std::string&) {
    AddDefinition(code, {});
}

void HeadlessReportEngine::Execute(TReportCommand command, TReportDesignerDialog& dialog) {
    const Definition* definition = Find(dialog.ReportCode);
    if (!definition) throw vcl::Exception("Relatório '" + dialog.ReportCode + "' desconhecido.");
    Run run{command, definition->code, false, TReportParams(definition->parameters)};
    // A run the handler refuses is still recorded, with ran left false.
    run.ran = dialog.GetQueryParams(run.params);
    runs_.push_back(std::move(run));
}

const HeadlessReportEngine::Definition* HeadlessReportEngine::Find(const std::string& code) const {
    // With duplicate codes the first one added wins.
    for (const Definition& definition : definitions_)
        if (SameText(definition.code, code)) return &definition;
    return nullptr;
}

}  // namespace services
