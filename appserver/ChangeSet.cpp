// Reading and checking change sets.
#include "appserver/ChangeSet.h"
#include <cmath>
#include <set>
#include "appserver/Arguments.h"
#include "appserver/RpcError.h"
#include "wire/Names.h"
#include "wire/Rounding.h"

namespace appserver {
namespace {

// NUMERIC(15,2) holds thirteen digits before the decimal point.
constexpr double value_limit = 1e13;

// Positions of the fields this server reads; -1 when the table does not have the field.
struct Layout {
    int company = -1, client = -1, date = -1, value = -1;
    std::size_t width = 0;
};

Layout read_layout(const nlohmann::json& fields) {
    if (!fields.is_array() || fields.empty())
        invalid_params("Conjunto de alterações inválido: lista de campos ausente.");
    Layout layout;
    layout.width = fields.size();
    // Names compare as the workstation's tables compare them, ignoring letter case.
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string())
            invalid_params("Conjunto de alterações inválido: campo sem nome.");
        const auto& name = f["name"].get_ref<const std::string&>();
        for (std::string_view earlier : seen)
            if (wire::same_name(earlier, name)) invalid_params("Conjunto de alterações inválido: campo repetido.");
        seen.push_back(name);
        const int at = static_cast<int>(i);
        if (wire::same_name(name, "CDEMPRESA")) layout.company = at;
        else if (wire::same_name(name, "CDCLIENTE")) layout.client = at;
        else if (wire::same_name(name, "DTPREVENTR")) layout.date = at;
        else if (wire::same_name(name, "VRPREVENTR")) layout.value = at;
    }
    return layout;
}

double read_value(const nlohmann::json& v) {
    if (!v.is_number()) invalid_params("O valor deve ser um número.");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) >= value_limit)
        invalid_params("O valor está fora do limite permitido.");
    return wire::round_cents(d);
}

EntryRow read_row(const nlohmann::json& row, const Layout& layout) {
    if (!row.is_array() || row.size() != layout.width)
        invalid_params("Conjunto de alterações inválido: linha não corresponde aos campos.");
    EntryRow out;
    auto present = [&](int at) { return at >= 0 && !row[at].is_null(); };
    if (present(layout.company))
        out.company = read_code(row[layout.company], company_size, "O código da empresa");
    if (present(layout.client))
        out.client = read_code(row[layout.client], client_size, "O código do cliente");
    if (present(layout.date)) out.date = read_ole_date(row[layout.date], "A data");
    if (present(layout.value)) out.value = read_value(row[layout.value]);
    return out;
}

ChangeOp read_op(const nlohmann::json& change) {
    const auto op = change.find("op");
    if (op == change.end() || !op->is_string())
        invalid_params("Conjunto de alterações inválido: operação ausente.");
    const auto& name = op->get_ref<const std::string&>();
    if (name == "insert") return ChangeOp::Insert;
    if (name == "update") return ChangeOp::Update;
    if (name == "delete") return ChangeOp::Delete;
    invalid_params("Conjunto de alterações inválido: operação desconhecida.");
}

const nlohmann::json& member(const nlohmann::json& change, const char* name) {
    const auto it = change.find(name);
    if (it == change.end())
        invalid_params(std::string("Conjunto de alterações inválido: falta a linha \"") + name + "\".");
    return *it;
}

}  // namespace

std::vector<Change> read_change_set(const nlohmann::json& change_set) {
    if (!change_set.is_object())
        invalid_params("Conjunto de alterações inválido.");
    const Layout layout = read_layout(change_set.value("fields", nlohmann::json()));
    const auto it = change_set.find("changes");
    if (it == change_set.end() || !it->is_array())
        invalid_params("Conjunto de alterações inválido: lista de alterações ausente.");
    if (it->size() > max_changes)
        invalid_params("Conjunto de alterações grande demais: no máximo " +
                       std::to_string(max_changes) + " alterações por envio.");
    std::vector<Change> changes;
    changes.reserve(it->size());
    for (const auto& c : *it) {
        if (!c.is_object()) invalid_params("Conjunto de alterações inválido.");
        Change change{read_op(c), {}, {}};
        if (change.op != ChangeOp::Insert) change.old_row = read_row(member(c, "old"), layout);
        if (change.op != ChangeOp::Delete) change.new_row = read_row(member(c, "new"), layout);
        changes.push_back(std::move(change));
    }
    return changes;
}

std::vector<std::string> companies_of(const std::vector<Change>& changes) {
    std::set<std::string> companies;
    for (const auto& c : changes)
        for (const auto* row : {&c.old_row, &c.new_row})
            if (row->company) companies.insert(*row->company);
    return {companies.begin(), companies.end()};
}

}  // namespace appserver
