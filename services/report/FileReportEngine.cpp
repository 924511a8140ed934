// The report engine over definition files.
#include "services/report/FileReportEngine.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/DBGeral.h"
#include "services/Session.h"
#include "services/Text.h"
#include "services/report/ReportCsv.h"
#include "services/report/ReportLayout.h"
#include "vcl/DateTime.h"
#include "vcl/Dialogs.h"
#include "vcl/FileDialogs.h"
#include "vcl/Exceptions.h"

namespace services::report {
namespace {

// Gives the text that stands for a parameter in the subtitle. A number is read as a date; zero or
// a negative number gives empty text, as does a value that is neither text nor number.
std::string ParamText(const TReportParam& param) {
    if (const auto* text = std::get_if<std::string>(&param.Value)) return *text;
    if (const auto* number = std::get_if<double>(&param.Value)) return *number > 0 ? vcl::DateToStr(*number) : "";
    return {};
}

// Today (as the workstation's date says) and the time of day of the clock.
std::string PrintedAt() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char time[8];
    // The "% 100" leaves the hour and minute as they are but bounds each to two digits, so "09:05"
    // with its terminator takes six of the eight bytes.
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
    return vcl::DateToStr(vcl::Date()) + " " + time;
}

// Lower case lets SaveAs accept "saida.PDF" as ".pdf"; a path with no extension gives "". The cast
// to unsigned char is needed because tolower is undefined for negative char values.
std::string Extension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw vcl::Exception("Não foi possível ler o arquivo '" + path + "'.");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

// Copies the subtitle from left to right, with i just past the last "}" handled. With A = "x", "De
// {A} a {B}" becomes "De x a {B}" when B is not a parameter: an unknown name keeps its braces. A
// "{" that is never closed is copied with the rest of the text. Inserted values are not searched
// for braces again.
std::string FillSubtitle(const std::string& subtitle, const TReportParams& params) {
    std::string out;
    for (std::size_t i = 0; i < subtitle.size();) {
        const std::size_t open = subtitle.find('{', i);
        const std::size_t close = open == std::string::npos ? open : subtitle.find('}', open);
        if (close == std::string::npos) {
            out += subtitle.substr(i);
            break;
        }
        out += subtitle.substr(i, open - i);
        const TReportParam* param = params.FindParam(subtitle.substr(open + 1, close - open - 1));
        out += param ? ParamText(*param) : subtitle.substr(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

// An empty function selects its default. Both functions are kept and called at each use, so a
// change of connection or operator shows in the next report without a new engine.
FileReportEngine::FileReportEngine(std::function<db::Connection&()> database,
                                   std::function<std::string()> operatorCode)
    : database_(database ? std::move(database) : [] () -> db::Connection& { return dtmDBGeral().adcGeral(); }),
      operatorCode_(operatorCode ? std::move(operatorCode) : [] { return Session().OperatorCode; }) {}

bool FileReportEngine::DefinitionExists(const std::string& code, const std::string& directory) {
    // The overload with an error code makes a missing or unreadable folder answer false instead of
    // throwing.
    std::error_code error;
    return !code.empty() && std::filesystem::is_regular_file(DefinitionPath(directory, code), error);
}

void FileReportEngine::NewDefinition(const std::string& code, const std::string& directory, const std::string& title) {
    WriteFile(DefinitionPath(directory, code), NewDefinitionText(title));
}

void FileReportEngine::Execute(TReportCommand command, TReportDesignerDialog& dialog) {
    // The definition comes first because its parameter names build the set that the dialog fills.
    // A false from GetQueryParams ends the command before any query or output.
    const ReportDefinition definition = LoadDefinition(dialog.ReportDirectory, dialog.ReportCode);
    TReportParams params(definition.ParameterNames());
    if (!dialog.GetQueryParams(params)) return;
    vcl::IPrintDevices& devices = vcl::PrintDevices();
    switch (command) {
    case TReportCommand::Edit: Edit(definition, dialog.ReportDirectory); break;
    case TReportCommand::Print: devices.Print(Pages(definition, params)); break;
    case TReportCommand::Preview: devices.Preview(Pages(definition, params)); break;
    case TReportCommand::PrinterSetup:
        // Pages is called only after the setup is confirmed, and it asks the devices for their
        // paper at that point.
        if (devices.PageSetup()) devices.Print(Pages(definition, params));
        break;
    case TReportCommand::SaveAs: {
        const std::optional<std::string> path = vcl::FileDialogs().SaveFile(
            "Salvar relatório como", "Documento PDF (*.pdf);;Planilha CSV separada por ponto e vírgula (*.csv)");
        if (path) SaveAs(definition, params, *path);
        break;
    }
    }
}

ReportData FileReportEngine::Run(const ReportDefinition& definition, const TReportParams& params) {
    return RunQuery(database_(), definition, params, operatorCode_());
}

// Runs the query, then lays out its rows. The heading is a local that the layout refers to, which
// is enough because LayOut finishes before this returns.
vcl::PrintDocument FileReportEngine::Pages(const ReportDefinition& definition, const TReportParams& params) {
    const ReportData data = Run(definition, params);
    const PageHeading heading{FillSubtitle(definition.subtitle, params), operatorCode_(), PrintedAt()};
    return LayOut(definition, data, heading, vcl::PrintDevices().Paper());
}

// The extension is checked before any query runs. For CSV the whole text is built before WriteFile
// opens the file, so a failing query leaves an existing file untouched.
void FileReportEngine::SaveAs(const ReportDefinition& definition, const TReportParams& params, const std::string& path) {
    const std::string extension = Extension(path);
    if (extension == ".pdf") vcl::PrintDevices().WritePdf(Pages(definition, params), path);
    else if (extension == ".csv") WriteFile(path, CsvText(definition, Run(definition, params)));
    else throw vcl::Exception("Informe um arquivo terminado em .pdf ou .csv: '" + path + "'.");
}

void FileReportEngine::Edit(const ReportDefinition& definition, const std::string& directory) {
    const std::string path = DefinitionPath(directory, definition.code);
    const std::string title = "Relatório " + definition.code + " - " + definition.title;
    // The editor gets the raw file text, not a rewritten definition, so the layout of the JSON
    // survives an edit.
    std::string text = ReadFile(path);
    // A definition that no longer reads is not saved: the editor opens again on what was typed.
    while (const std::optional<std::string> edited = vcl::PrintDevices().EditText(title, text)) {
        try {
            // Parsed only to check it; the result is dropped and the typed text itself is written.
            // Closing the editor without a text ends the loop with the file unchanged.
            ParseDefinition(definition.code, *edited);
        } catch (const vcl::Exception& e) {
            vcl::Dialogs().ShowError(e.what());
            text = *edited;
            continue;
        }
        WriteFile(path, *edited);
        return;
    }
}

}  // namespace services::report
