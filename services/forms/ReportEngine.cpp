// Report parameters, the designer dialog and the engine in force.
#include "services/forms/ReportEngine.h"

#include "services/Text.h"
#include "services/report/FileReportEngine.h"
#include "vcl/Exceptions.h"

namespace services {
namespace {

// Holds the report engine in force and carries parameter values between a screen and that engine.
// The engine is made on first use, and returning a reference to the shared pointer lets
// SetReportEngine replace it in place.
std::shared_ptr<IReportEngine>& Engine() {
    static std::shared_ptr<IReportEngine> engine = std::make_shared<report::FileReportEngine>();
    return engine;
}

}  // namespace

void TReportParam::SetAsString(const std::string& text) {
    // Type and value are set together, so that the engine never reads a date under the type of a
    // text.
    DataType = vcl::FieldType::String;
    Value = text;
}

void TReportParam::SetAsDateTime(vcl::TDateTime date) {
    DataType = vcl::FieldType::DateTime;
    Value = date;
}

TReportParams::TReportParams(const std::vector<std::string>& names) {
    // Each parameter starts as text with a null value until a screen sets it.
    for (const std::string& name : names) items_.push_back({name, vcl::FieldType::String, {}});
}

TReportParam* TReportParams::FindParam(std::string_view name) {
    for (TReportParam& param : items_)
        if (SameText(param.Name, name)) return &param;
    return nullptr;
}

const TReportParam* TReportParams::FindParam(std::string_view name) const {
    // The cast shares the search above, which changes nothing.
    return const_cast<TReportParams*>(this)->FindParam(name);
}

TReportParam& TReportParams::ParamByName(std::string_view name) {
    TReportParam* param = FindParam(name);
    if (!param) throw vcl::Exception("Parâmetro '" + std::string(name) + "' não encontrado.");
    return *param;
}

bool ExistParam(const TReportParams& params, std::string_view name) {
    return params.FindParam(name) != nullptr;
}

bool TReportDesignerDialog::GetQueryParams(TReportParams& params) {
    // With no handler bound the flag stays true and the report runs.
    bool flag = true;
    if (OnBeforeGetQueryParams) OnBeforeGetQueryParams(params, flag);
    return flag;
}

IReportEngine& ReportEngine() { return *Engine(); }

void SetReportEngine(std::shared_ptr<IReportEngine> engine) {
    // A null pointer brings back a new file engine, so there is always one in force. References
    // obtained earlier from ReportEngine do not keep the old engine alive.
    Engine() = engine ? std::move(engine) : std::make_shared<report::FileReportEngine>();
}

}  // namespace services
