// flx-report: the forecast report FLX009 from the command line, as a PDF or CSV file, for
// scheduled exports. The operator's password comes on standard input and is checked as the
// login checks it; the report shows only the companies granted to that operator.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "db/Database.h"
#include "db/Operators.h"
#include "services/forms/ReportEngine.h"
#include "services/report/FileReportEngine.h"
#include "vcl/DateTime.h"
#include "vcl/Exceptions.h"
#include "vcl/qt/QtPrinting.h"
#include "wire/RefusedCredentials.h"

namespace {

// Printed to standard output for help and to standard error after a usage error. FLX_REPORTS_DIR
// is pasted between the literals, so the build must define it as a quoted string.
const char* kUsage =
    "usage: flx-report --db URL --operator CODE --from dd/mm/yyyy --to dd/mm/yyyy\n"
    "                  [--clients C1,C2,...] --out FILE.pdf|FILE.csv [--reports DIR]\n"
    "Writes the forecast report FLX009 for the dates and clients (all when --clients is not\n"
    "given) of the companies granted to the operator. The operator's password is read from\n"
    "standard input (one line). URL is sqlite:PATH or postgresql://...; DIR holds the report\n"
    "definitions (default: " FLX_REPORTS_DIR ").\n"
    "Exit status: 0 done, 1 the report could not be made, 2 wrong options.\n";

// Not derived from std::exception, so the handler around Run would not catch it; throw it only
// from Parse, whose own handler in main turns it into the usage text and status 2.
struct UsageError {
    std::string message;
};

// An empty string means the option was not given, so --clients with an empty value also asks for
// all clients. The dates stay as typed until Run converts them.
struct Options {
    std::string db, operatorCode, from, to, clients, out;
    std::string reports = FLX_REPORTS_DIR;
    bool help = false;
};

// An option given twice keeps its last value, and the word after an option is taken as its value
// even when it starts with dashes.
Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Looked for only where an option may stand: in "--operator help" the word has already
        // been consumed as the operator's code.
        if (arg == "--help" || arg == "-h" || arg == "help") {
            options.help = true;
            // The rest of the line is still read, so an unknown option after --help remains an
            // error.
            continue;
        }
        std::string* target = arg == "--db"         ? &options.db
                              : arg == "--operator" ? &options.operatorCode
                              : arg == "--from"     ? &options.from
                              : arg == "--to"       ? &options.to
                              : arg == "--clients"  ? &options.clients
                              : arg == "--out"      ? &options.out
                              : arg == "--reports"  ? &options.reports
                                                    : nullptr;
        if (!target) throw UsageError{"unknown option '" + arg + "'"};
        // The step to the value comes first, so i equals argc exactly when the option was the last
        // word; arg is a copy and still names the option.
        if (++i == argc) throw UsageError{arg + " needs a value"};
        *target = argv[i];
    }
    // Must come before the required options are checked, or --help alone would be refused.
    if (options.help) return options;
    // Checked in this order, and the first one missing is the one reported. --clients and
    // --reports are left out because an empty client list has a meaning and the folder has a
    // default.
    for (const auto& [value, name] : {std::pair{&options.db, "--db"}, {&options.operatorCode, "--operator"},
                                      {&options.from, "--from"}, {&options.to, "--to"}, {&options.out, "--out"}})
        if (value->empty()) throw UsageError{std::string(name) + " is required"};
    return options;
}

vcl::TDateTime DateOption(const std::string& text) {
    const std::optional<vcl::TDateTime> date = vcl::ParseDate(text);
    if (!date) throw vcl::Exception("'" + text + "' não é uma data válida (dd/mm/aaaa).");
    return *date;
}

std::string ReadPassword() {
    std::string password;
    std::getline(std::cin, password);
    // getline removes only the line feed; a carriage return left by a CR LF line end would
    // otherwise count as part of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return password;
}

// The six parameters as the report screen gives them.
void FillParams(services::TReportParams& params, const Options& options, vcl::TDateTime from, vcl::TDateTime to) {
    // A parameter the definition does not declare is passed over. Both dates go in twice, as text
    // and as date-time values; without clients P_CDCLIENTE is empty and P_TCDCLIENTE is "T", while
    // with "C1,C2" the list is passed and P_TCDCLIENTE is empty.
    const auto set = [&](const char* name, auto&& apply) {
        if (services::TReportParam* param = params.FindParam(name)) apply(*param);
    };
    set("P_DATAINI", [&](services::TReportParam& p) { p.SetAsString(vcl::DateToStr(from)); });
    set("P_DATAFIN", [&](services::TReportParam& p) { p.SetAsString(vcl::DateToStr(to)); });
    set("P_DTINI", [&](services::TReportParam& p) { p.SetAsDateTime(from); });
    set("P_DTFIM", [&](services::TReportParam& p) { p.SetAsDateTime(to); });
    set("P_CDCLIENTE", [&](services::TReportParam& p) { p.SetAsString(options.clients); });
    set("P_TCDCLIENTE", [&](services::TReportParam& p) { p.SetAsString(options.clients.empty() ? "T" : ""); });
}

// The order matters: dates are checked before the database is opened or the password read, and the
// operator is authenticated before the report is loaded or run.
int Run(const Options& options, int argc, char** argv) {
    const vcl::TDateTime from = DateOption(options.from);
    const vcl::TDateTime to = DateOption(options.to);
    // Equal dates pass and give a report of a single day.
    if (to < from) throw vcl::Exception("A data inicial deve ser menor ou igual à data final.");

    std::unique_ptr<db::Connection> connection;
    try {
        connection = db::connect(options.db);
    } catch (const std::exception&) {
        // Replaces the connection's own error, whose details therefore do not reach the output.
        throw vcl::Exception("Não foi possível conectar ao banco de dados.");
    }
    if (!db::authenticate(*connection, options.operatorCode, ReadPassword()))
        throw vcl::Exception(wire::refused_credentials_text);

    // PDF pages are drawn with Qt's fonts; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform when this object is built, so the variable has to be set before it.
    // It also keeps a reference to argc, which as a parameter of Run outlives it.
    QApplication app(argc, argv);
    vcl::qt::InstallQtPrinting();

    // Both callbacks capture by reference, so the engine must not outlive the connection or the
    // options; declared after them, it is destroyed first.
    services::report::FileReportEngine engine([&]() -> db::Connection& { return *connection; },
                                              [&] { return options.operatorCode; });
    const services::report::ReportDefinition definition = services::report::LoadDefinition(options.reports, "FLX009");
    // Built from the names the definition declares, so FillParams can only set values for those.
    services::TReportParams params(definition.ParameterNames());
    FillParams(params, options, from, to);
    engine.SaveAs(definition, params, options.out);
    vcl::SetPrintDevices(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "flx-report: " << e.message << "\n" << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    // A second handler, apart from the one for options: a failure here gives status 1 and the
    // message without the usage text.
    try {
        return Run(options, argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "flx-report: " << e.what() << "\n";
        return 1;
    }
}
