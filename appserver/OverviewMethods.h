// The read methods of the month overview: receipts per day and per month (beside the same months
// of the year before), the clients with the largest sums, the entries of a period and their
// history. Each is
// one aggregate query, checked against the operator's grants like the entry screen's methods.
#pragma once
#include <nlohmann/json.hpp>
#include "appserver/Methods.h"

namespace appserver {

// The longest range the overview may ask for, in months.
constexpr int overview_max_months = 24;

nlohmann::json GetResumoDia(const nlohmann::json& params, const CallContext& ctx);
nlohmann::json GetResumoMes(const nlohmann::json& params, const CallContext& ctx);
nlohmann::json GetResumoCliente(const nlohmann::json& params, const CallContext& ctx);
nlohmann::json GetPrevisaoPeriodo(const nlohmann::json& params, const CallContext& ctx);
// The history of the company's entries dated in the period, of one client or (with an empty
// client code) of all, the latest change first.
nlohmann::json GetHistorico(const nlohmann::json& params, const CallContext& ctx);

}  // namespace appserver
