// Conversions between a field's stored value and the values and texts code and users give it.
#include "vcl/data/FieldConvert.h"

#include <algorithm>
#include <cmath>

#include "vcl/DateTime.h"
#include "vcl/Exceptions.h"
#include "vcl/Formats.h"
#include "vcl/data/Field.h"
#include "wire/Utf8.h"

namespace vcl::detail {
namespace {

// Converts values given by code or typed by users into the form a field stores, and stored values
// back into text. ConvertForField passes null through, makes text for String fields, and for other
// types takes a finite number or has NumberFromText read one. ValueAsText goes the other way and
// checks nothing.
double NumberFromText(const Field& field, const std::string& text) {
    const auto number = field.DataType() == FieldType::DateTime ? ParseDateTime(text) : ParseFloat(text);
    if (number) return *number;
    if (field.DataType() == FieldType::DateTime) throw EDatabaseError("'" + text + "' não é uma data válida.");
    throw EDatabaseError("'" + text + "' não é um número válido.");
}

}  // namespace

Value ConvertForField(const Field& field, const Value& value) {
    if (IsNullValue(value)) return value;
    if (field.DataType() == FieldType::String) {
        std::string text = std::holds_alternative<std::string>(value)
                               ? std::get<std::string>(value)
                               : FloatToStr(std::get<double>(value));
        // The size counts characters, not bytes: "ação" takes 6 bytes in UTF-8 but fits a size of
        // 4. A size of 0 means no limit.
        if (field.Size() > 0 && wire::utf8_length(text) > static_cast<std::size_t>(field.Size()))
            throw EDatabaseError("O texto é longo demais para o campo '" + field.DisplayLabel() + "' (máximo " +
                                 std::to_string(field.Size()) + " caracteres).");
        return text;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        // Empty or blank text becomes null here instead of failing to parse. String fields have
        // returned above and keep their spaces.
        if (text->find_first_not_of(' ') == std::string::npos) return std::monostate{};
        return NumberFromText(field, *text);
    }
    const double number = std::get<double>(value);
    if (!std::isfinite(number))
        throw EDatabaseError("Valor inválido para o campo '" + field.DisplayLabel() + "'.");
    return number;
}

std::string ValueAsText(FieldType type, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (IsNullValue(value)) return {};
    const double number = std::get<double>(value);
    // Dates and numbers are both stored as double, so only the type tells how to print them.
    return type == FieldType::DateTime ? DateTimeToStr(number) : FloatToStr(number);
}

}  // namespace vcl::detail
