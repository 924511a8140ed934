// Packet text from result rows: text as text, numbers as numbers, dates as OLE day numbers.
#include "appserver/Packet.h"
#include <stdexcept>
#include "appserver/OleDate.h"

namespace appserver {
namespace {

void write_cell(wire::PacketWriter& out, const wire::FieldDef& field, const db::Value& value) {
    if (std::holds_alternative<std::monostate>(value)) return out.null();
    // A value whose type is not the field's breaks out to the throw, so a query that drifts from
    // its field list fails instead of sending a wrong cell.
    switch (field.type) {
        case wire::FieldType::String:
            if (auto* s = std::get_if<std::string>(&value)) return out.text(*s);
            break;
        case wire::FieldType::Float:
            if (auto* d = std::get_if<double>(&value)) return out.number(*d);
            break;
        case wire::FieldType::DateTime:
            if (auto* d = std::get_if<db::Date>(&value)) return out.number(static_cast<double>(ole_from_date(*d)));
            break;
    }
    throw std::logic_error("column type does not match field " + field.name);
}

}  // namespace

std::string packet_text(const wire::Fields& fields, const db::Result& result) {
    std::string text;
    // A guess of 64 bytes a cell, plus one row so that an empty result reserves too: 10 rows of 4
    // fields reserve 2816. Longer text still grows the string.
    text.reserve(64 * (result.rows.size() + 1) * fields.size());
    wire::PacketWriter out(text, fields);
    for (const auto& row : result.rows) {
        // Checked first because the loop below indexes the row by the field count and would
        // overrun a shorter one.
        if (row.size() != fields.size()) throw std::logic_error("query does not match its packet");
        out.begin_row();
        for (std::size_t i = 0; i < fields.size(); ++i) write_cell(out, fields[i], row[i]);
        out.end_row();
    }
    out.finish();
    return text;
}

}  // namespace appserver
