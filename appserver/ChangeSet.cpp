// Reading and checking change sets: the shared reader first, then the rules of this server.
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

double read_value(const double* v) {
    if (!v) invalid_params("O valor deve ser um número.");
    if (std::fabs(*v) >= value_limit) invalid_params("O valor está fora do limite permitido.");
    return wire::round_cents(*v);
}

// Takes each row's values by their field's name as the shared reader hands them over, and holds
// them to this server's rules.
class EntryReader : public wire::ChangeSetSink {
public:
    void fields(const wire::Fields& fields, std::size_t changes) override {
        layout_ = read_layout(fields);
        read_.changes.reserve(changes);
    }
    void change(ChangeOp op) override {
        read_.changes.push_back({op, {}, {}});
        row_ = op == ChangeOp::Insert ? &read_.changes.back().new_row : &read_.changes.back().old_row;
        at_ = 0;
    }
    void text(std::string_view value) override { take(&value, nullptr); }
    void number(double value) override { take(nullptr, &value); }
    void null() override { ++at_; }
    void end_row() override {
        Change& change = read_.changes.back();
        if (change.op == ChangeOp::Update && row_ == &change.old_row) row_ = &change.new_row;
        at_ = 0;
    }
    void origin(std::string_view origin) override { read_.origin = origin; }
    EntryChanges take() && { return std::move(read_); }

private:
    void take(const std::string_view* text, const double* number) {
        const int at = at_++;
        if (at == layout_.company) row_->company = read_code(text, company_size, "O código da empresa");
        else if (at == layout_.client) row_->client = read_code(text, client_size, "O código do cliente");
        else if (at == layout_.date) row_->date = read_ole_date(number, "A data");
        else if (at == layout_.value) row_->value = read_value(number);
    }

    Layout layout_;
    EntryChanges read_;
    EntryRow* row_ = nullptr;
    int at_ = 0;
};

}  // namespace

EntryChanges read_change_set(const nlohmann::json& change_set) {
    // Counted before anything is read, so that an oversized set costs no more than its parse.
    const auto list = change_set.is_object() ? change_set.find("changes") : change_set.end();
    if (change_set.is_object() && list != change_set.end() && list->is_array() && list->size() > max_changes)
        invalid_params("Conjunto de alterações grande demais: no máximo " +
                       std::to_string(max_changes) + " alterações por envio.");
    EntryReader reader;
    try {
        wire::read_change_set(change_set, reader);
    } catch (const wire::PacketError& error) {
        invalid_params("Conjunto de alterações inválido: " + std::string(error.what()) + ".");
    }
    return std::move(reader).take();
}

std::vector<std::string> companies_of(const std::vector<Change>& changes) {
    std::set<std::string> companies;
    for (const auto& c : changes)
        for (const auto* row : {&c.old_row, &c.new_row})
            if (row->company) companies.insert(*row->company);
    return {companies.begin(), companies.end()};
}

}  // namespace appserver
