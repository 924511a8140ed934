// Argument checks shared by the call arguments and the rows of change sets.
#include "appserver/Arguments.h"
#include "appserver/OleDate.h"
#include "appserver/RpcError.h"
#include "wire/Utf8.h"

namespace appserver {

std::string read_code(const std::string_view* text, int size, std::string_view what) {
    if (!text) invalid_params(std::string(what) + " deve ser um texto.");
    // The limit counts characters, not bytes, so an accented letter that takes two bytes in UTF-8
    // uses up one place.
    if (wire::utf8_length(*text) > static_cast<std::size_t>(size))
        invalid_params(std::string(what) + " tem mais de " + std::to_string(size) + " caracteres.");
    // The bytes are read as unsigned because, where char is signed, UTF-8 bytes from 0x80 up would
    // be negative, fall below 0x20 and be refused as control characters.
    for (unsigned char c : *text)
        if (c < 0x20 || c == 0x7F) invalid_params(std::string(what) + " contém caracteres inválidos.");
    return std::string(*text);
}

std::string read_code(const nlohmann::json& value, int size, std::string_view what) {
    const auto* text = value.get_ptr<const std::string*>();
    // The view borrows the string inside the JSON value, with no copy. A null pointer, not an
    // empty view, signals a wrong type, so an empty string passes as text.
    const std::string_view view = text ? std::string_view(*text) : std::string_view();
    return read_code(text ? &view : nullptr, size, what);
}

db::Date read_ole_date(const double* number, std::string_view what) {
    if (!number) invalid_params(std::string(what) + " deve ser uma data.");
    auto date = date_from_ole(*number);
    if (!date) throw RpcError(code::rule_refused, std::string(what) + " não é uma data válida.");
    return *date;
}

db::Date read_ole_date(const nlohmann::json& value, std::string_view what) {
    // The 0 for a non-number is never read as a date, since the next line then passes a null
    // pointer.
    const double number = value.is_number() ? value.get<double>() : 0;
    return read_ole_date(value.is_number() ? &number : nullptr, what);
}

Arguments::Arguments(const nlohmann::json& params, std::size_t count) : params_(params) {
    // This check is what keeps the accessors in range: they index without testing, so callers must
    // stay below the count given here. The list is held by reference and must outlive this object.
    if (!params_.is_array() || params_.size() != count)
        invalid_params("Número de parâmetros inválido: são esperados " + std::to_string(count) + ".");
}

std::string Arguments::company(std::size_t i) const {
    return read_code(params_[i], company_size, "O código da empresa");
}

std::string Arguments::client(std::size_t i) const {
    return read_code(params_[i], client_size, "O código do cliente");
}

db::Date Arguments::date(std::size_t i) const {
    return read_ole_date(params_[i], "A data");
}

std::optional<db::Date> Arguments::date_or_none(std::size_t i) const {
    // Only an exact 0 means no date. Text or null fails the first test and goes on to date(),
    // which refuses it.
    if (params_[i].is_number() && params_[i].get<double>() == 0) return std::nullopt;
    return date(i);
}

db::Date Arguments::date_text(std::size_t i) const {
    // Tested first because get<std::string> on another type would throw the JSON library's own
    // exception instead of invalid params.
    if (!params_[i].is_string()) invalid_params("A data deve ser um texto dd/mm/aaaa.");
    auto date = date_from_text(params_[i].get<std::string>());
    if (!date)
        throw RpcError(code::rule_refused, "A data informada não é uma data válida (dd/mm/aaaa).");
    return *date;
}

}  // namespace appserver
