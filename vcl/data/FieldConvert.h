// Conversions between a field's stored value and the values and texts code and users give it.
#pragma once
#include <string>

#include "vcl/Value.h"

namespace vcl {

class Field;

namespace detail {

// The value as the field stores it: text for a text field (checked against its size), a finite
// number for number and date fields (read from text in the workstation's formats; empty text is
// null). Anything else is an EDatabaseError naming the field.
Value ConvertForField(const Field& field, const Value& value);
// The value as plain text: numbers without grouping, dates dd/mm/yyyy (with the time when there
// is one), null as empty text.
std::string ValueAsText(FieldType type, const Value& value);

}  // namespace detail
}  // namespace vcl
