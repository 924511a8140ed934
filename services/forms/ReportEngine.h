// What the report screens ask of the suite's report engine: the query parameters of a report
// definition, the designer dialog that asks the screen for their values, and the engine's
// commands (edit the definition, print, preview, save as, printer setup).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/DateTime.h"
#include "vcl/Value.h"

namespace services {

struct TReportParam {
    std::string Name;
    vcl::FieldType DataType = vcl::FieldType::String;
    vcl::Value Value;  // null until the screen sets it

    void SetAsString(const std::string& text);
    void SetAsDateTime(vcl::TDateTime date);
};

// The query parameters of a report definition, found by name without regard to letter case.
class TReportParams {
public:
    TReportParams() = default;
    explicit TReportParams(const std::vector<std::string>& names);

    int Count() const { return static_cast<int>(items_.size()); }
    TReportParam& operator[](int index) { return items_.at(static_cast<size_t>(index)); }
    const TReportParam& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
    TReportParam* FindParam(std::string_view name);
    const TReportParam* FindParam(std::string_view name) const;
    // Raises vcl::Exception "Parâmetro '<name>' não encontrado." when the definition has none.
    TReportParam& ParamByName(std::string_view name);

private:
    std::vector<TReportParam> items_;
};

// Whether the definition's queries have a parameter of that name.
bool ExistParam(const TReportParams& params, std::string_view name);

enum class TReportCommand { Edit, Print, Preview, SaveAs, PrinterSetup };

// The report designer dialog of a report screen: which definition, and the event through which
// the screen fills in the query parameters.
class TReportDesignerDialog {
public:
    std::string ReportCode;
    // Where the definitions are kept.
    std::string ReportDirectory;

    // Raised before the engine takes the parameter values. The flag comes set; a handler that
    // clears it stops the report.
    std::function<void(TReportParams& params, bool& flag)> OnBeforeGetQueryParams;

    // The engine's call: true when the report may run with the values now in `params`.
    bool GetQueryParams(TReportParams& params);
};

class IReportEngine {
public:
    virtual ~IReportEngine() = default;
    virtual bool DefinitionExists(const std::string& code, const std::string& directory) = 0;
    // Makes a new, empty definition of that code with that title, for the edit command.
    virtual void NewDefinition(const std::string& code, const std::string& directory, const std::string& title) = 0;
    // Carries out the command on the definition the dialog names. Before it runs the
    // definition's queries it asks the dialog for their parameter values (GetQueryParams).
    virtual void Execute(TReportCommand command, TReportDesignerDialog& dialog) = 0;
};

// The engine in force; it starts as the engine over the definition files of the report folder
// (services/report/FileReportEngine.h).
IReportEngine& ReportEngine();
void SetReportEngine(std::shared_ptr<IReportEngine> engine);

}  // namespace services
