// The suite's report engine: definitions kept as JSON files in the report folder, queries over
// the suite database, pages laid out headless and handed to the print devices in force, the CSV
// form written here.
#pragma once
#include <functional>
#include <string>

#include "db/Database.h"
#include "services/forms/ReportEngine.h"
#include "services/report/ReportDefinition.h"
#include "services/report/ReportQuery.h"
#include "vcl/Printing.h"

namespace services::report {

class FileReportEngine : public IReportEngine {
public:
    // Where the queries run and who is logged; by default the shared connection of dtmDBGeral
    // and the session's operator, read at each command.
    explicit FileReportEngine(std::function<db::Connection&()> database = {},
                              std::function<std::string()> operatorCode = {});

    bool DefinitionExists(const std::string& code, const std::string& directory) override;
    void NewDefinition(const std::string& code, const std::string& directory, const std::string& title) override;
    // Edit opens the definition in the editor and saves it back when it is still valid; the
    // others ask the dialog for the parameter values and run the query first. Save as writes a
    // PDF or a CSV file, chosen by the file's extension.
    void Execute(TReportCommand command, TReportDesignerDialog& dialog) override;

    // The report's pages for these parameter values, laid out on the devices' paper.
    vcl::PrintDocument Pages(const ReportDefinition& definition, const TReportParams& params);
    // Writes the report for these parameter values to a .pdf or .csv file.
    void SaveAs(const ReportDefinition& definition, const TReportParams& params, const std::string& path);

private:
    void Edit(const ReportDefinition& definition, const std::string& directory);
    ReportData Run(const ReportDefinition& definition, const TReportParams& params);

    std::function<db::Connection&()> database_;
    std::function<std::string()> operatorCode_;
};

// The subtitle with each "{NAME}" replaced by the text of that parameter's value (a date as
// dd/mm/yyyy).
std::string FillSubtitle(const std::string& subtitle, const TReportParams& params);

}  // namespace services::report
