// Reading and checking change sets: the shared reader first, then the rules of this server.
#include "appserver/ChangeSet.h"
#include <cmath>
#include <set>
#include <variant>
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
};

Layout read_layout(const wire::Fields& fields) {
    if (fields.empty()) invalid_params("Conjunto de alterações inválido: lista de campos ausente.");
    Layout layout;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& name = fields[i].name;
        const int at = static_cast<int>(i);
        if (wire::same_name(name, "CDEMPRESA")) layout.company = at;
        else if (wire::same_name(name, "CDCLIENTE")) layout.client = at;
        else if (wire::same_name(name, "DTPREVENTR")) layout.date = at;
        else if (wire::same_name(name, "VRPREVENTR")) layout.value = at;
    }
    return layout;
}

double read_value(const wire::Value& v) {
    const double* d = std::get_if<double>(&v);
    if (!d) invalid_params("O valor deve ser um número.");
    if (std::fabs(*d) >= value_limit) invalid_params("O valor está fora do limite permitido.");
    return wire::round_cents(*d);
}

EntryRow read_row(const wire::Row& row, const Layout& layout) {
    EntryRow out;
    auto present = [&](int at) { return at >= 0 && !std::holds_alternative<std::monostate>(row[at]); };
    if (present(layout.company))
        out.company = read_code(row[layout.company], company_size, "O código da empresa");
    if (present(layout.client))
        out.client = read_code(row[layout.client], client_size, "O código do cliente");
    if (present(layout.date)) out.date = read_ole_date(row[layout.date], "A data");
    if (present(layout.value)) out.value = read_value(row[layout.value]);
    return out;
}

wire::ChangeSet read_wire_change_set(const nlohmann::json& change_set) {
    // Counted before anything is read, so that an oversized set costs no more than its parse.
    const auto list = change_set.is_object() ? change_set.find("changes") : change_set.end();
    if (change_set.is_object() && list != change_set.end() && list->is_array() && list->size() > max_changes)
        invalid_params("Conjunto de alterações grande demais: no máximo " +
                       std::to_string(max_changes) + " alterações por envio.");
    try {
        return wire::read_change_set(change_set);
    } catch (const wire::PacketError& error) {
        invalid_params("Conjunto de alterações inválido: " + std::string(error.what()) + ".");
    }
}

}  // namespace

EntryChanges read_change_set(const nlohmann::json& change_set) {
    const wire::ChangeSet set = read_wire_change_set(change_set);
    const Layout layout = read_layout(set.fields);
    EntryChanges read{{}, set.origin};
    read.changes.reserve(set.changes.size());
    for (const wire::RowChange& c : set.changes) {
        Change change{c.op, {}, {}};
        if (c.op != ChangeOp::Insert) change.old_row = read_row(c.old_row, layout);
        if (c.op != ChangeOp::Delete) change.new_row = read_row(c.new_row, layout);
        read.changes.push_back(std::move(change));
    }
    return read;
}

std::vector<std::string> companies_of(const std::vector<Change>& changes) {
    std::set<std::string> companies;
    for (const auto& c : changes)
        for (const auto* row : {&c.old_row, &c.new_row})
            if (row->company) companies.insert(*row->company);
    return {companies.begin(), companies.end()};
}

}  // namespace appserver
