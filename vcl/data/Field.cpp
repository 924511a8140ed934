// Typed access to a field's value in the current row, and its display and edit texts.
#include "vcl/data/Field.h"

#include <climits>
#include <cmath>

#include "vcl/Exceptions.h"
#include "vcl/Formats.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/FieldConvert.h"

namespace vcl {

// Gives typed access to one column of the table's current row, without holding the value itself.
// Reads ask the table through FieldValue by index_; the setters all end in SetValue, which
// converts before calling SetFieldValue, so a refused value never reaches the table. DisplayText,
// Text and SetText let the handlers take over first, while the typed accessors bypass them. A size
// is kept for String fields only and is 0 for the others.
Field::Field(ClientDataSet& dataSet, int index, std::string name, FieldType type, int size)
    : dataSet_(dataSet), index_(index), name_(std::move(name)), type_(type),
      size_(type == FieldType::String ? size : 0) {}

void Field::FocusControl() {
    if (FocusControlHook) FocusControlHook(*this);
}

Value Field::Value() const { return dataSet_.FieldValue(index_); }

bool Field::IsNull() const { return IsNullValue(dataSet_.FieldValue(index_)); }

std::string Field::AsString() const { return detail::ValueAsText(type_, dataSet_.FieldValue(index_)); }

double Field::AsFloat() const {
    const vcl::Value& value = dataSet_.FieldValue(index_);
    if (const double* number = std::get_if<double>(&value)) return *number;
    if (IsNullValue(value)) return 0;
    const std::string& text = std::get<std::string>(value);
    if (const auto number = ParseFloat(text)) return *number;
    throw EDatabaseError("'" + text + "' não é um número válido.");
}

int Field::AsInteger() const {
    const double number = AsFloat();
    // Only text must be whole: "2,5" in a String field raises, while 2.5 in a Float field goes on
    // and rounds to 3, since std::round sends halves away from zero.
    if (type_ == FieldType::String && number != std::trunc(number))
        throw EDatabaseError("'" + AsString() + "' não é um número inteiro válido.");
    const double rounded = std::round(number);
    // The range is tested on the double, because casting a double that does not fit in an int is
    // undefined behaviour.
    if (rounded < INT_MIN || rounded > INT_MAX)
        throw EDatabaseError("O valor do campo '" + DisplayLabel() + "' não cabe em um inteiro.");
    return static_cast<int>(rounded);
}

TDateTime Field::AsDateTime() const {
    const vcl::Value& value = dataSet_.FieldValue(index_);
    // A stored number is returned as the date whatever the field's type; only text is parsed.
    if (const double* number = std::get_if<double>(&value)) return *number;
    if (IsNullValue(value)) return 0;
    const std::string& text = std::get<std::string>(value);
    if (const auto date = ParseDateTime(text)) return *date;
    throw EDatabaseError("'" + text + "' não é uma data válida.");
}

void Field::SetValue(const vcl::Value& value) { dataSet_.SetFieldValue(*this, detail::ConvertForField(*this, value)); }

void Field::SetAsString(const std::string& text) { SetValue(text); }

void Field::SetAsFloat(double value) { SetValue(value); }

void Field::SetAsDateTime(TDateTime value) {
    // The date is formatted here because ConvertForField would write the bare number into a String
    // field.
    if (type_ == FieldType::String) SetValue(DateTimeToStr(value));
    else SetValue(value);
}

// Null passes through the conversion unchanged for every field type.
void Field::Clear() { SetValue(std::monostate{}); }

// The handlers take the field as the platform passes it, not as const; reading text changes nothing.
std::string Field::DisplayText() const {
    std::string text;
    if (OnGetText) {
        // The handler starts from an empty text, and what it leaves there is the result, even if
        // that is still empty.
        OnGetText(const_cast<Field&>(*this), text, true);
        return text;
    }
    const vcl::Value& value = dataSet_.FieldValue(index_);
    // A null skips the format and shows as empty text, not as a formatted zero.
    if (type_ == FieldType::Float && !displayFormat_.empty() && std::holds_alternative<double>(value))
        return FormatFloat(displayFormat_, std::get<double>(value));
    return detail::ValueAsText(type_, value);
}

std::string Field::Text() const {
    std::string text;
    if (OnGetText) {
        OnGetText(const_cast<Field&>(*this), text, false);
        return text;
    }
    return AsString();
}

void Field::SetText(const std::string& text) {
    if (OnSetText) OnSetText(*this, text);
    else SetAsString(text);
}

}  // namespace vcl
