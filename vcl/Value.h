// A field value as tables, packets and queries carry it: null, text or number. Date-times are
// numbers in the OLE Automation form (days since 30/12/1899, time of day as the fraction).
#pragma once
#include <string>
#include <variant>
#include "wire/Packet.h"

namespace vcl {

using FieldType = wire::FieldType;

using Value = wire::Value;

inline bool IsNullValue(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace vcl
