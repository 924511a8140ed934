// Packet text from result rows: text as text, numbers as numbers, dates as OLE day numbers.
#include "appserver/Packet.h"
#include <algorithm>
#include <stdexcept>
#include "appserver/OleDate.h"

namespace appserver {
namespace {

void write_cell(wire::PacketWriter& out, const wire::FieldDef& field, const db::CellView& value) {
    if (std::holds_alternative<std::monostate>(value)) return out.null();
    switch (field.type) {
        case wire::FieldType::String:
            if (auto* s = std::get_if<std::string_view>(&value)) return out.text(*s);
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

// The bytes of a row at its widest, but for escapes and characters of more than one byte:
// texts quoted, numbers at most 24 characters, each followed by a comma, in brackets.
std::size_t widest_row(const wire::Fields& fields) {
    std::size_t bytes = 3;
    for (const auto& field : fields)
        bytes += field.type == wire::FieldType::String ? static_cast<std::size_t>(field.size) + 3 : 25;
    return bytes;
}

std::string with_room(std::size_t bytes) {
    std::string text;
    text.reserve(std::max<std::size_t>(bytes, 4 * 1024));
    return text;
}

}  // namespace

// Room for a packet of a few dozen rows, the usual size, from the start, or for all the rows
// expected; a larger one grows.
PacketText::PacketText(const wire::Fields& fields, std::size_t expected_rows)
    : fields_(fields), text_(with_room(expected_rows * widest_row(fields))), out_(text_, fields) {}

void PacketText::add(const std::vector<db::CellView>& row) {
    if (row.size() != fields_.size()) throw std::logic_error("query does not match its packet");
    out_.begin_row();
    for (std::size_t i = 0; i < fields_.size(); ++i) write_cell(out_, fields_[i], row[i]);
    out_.end_row();
}

void PacketText::add(const std::vector<db::Value>& row) {
    db::view_row(row, held_row_);
    add(held_row_);
}

std::string PacketText::finish() && {
    out_.finish();
    return std::move(text_);
}

std::string packet_text(const wire::Fields& fields, const db::Result& result) {
    PacketText packet(fields);
    for (const auto& row : result.rows) packet.add(row);
    return std::move(packet).finish();
}

std::string query_packet_text(db::Connection& conn, const wire::Fields& fields, const std::string& sql,
                              const db::Params& params, std::size_t* rows) {
    PacketText packet(fields);
    const std::size_t n = conn.query_each_view(sql, params, [&](const std::vector<db::CellView>& row) { packet.add(row); });
    if (rows) *rows = n;
    return std::move(packet).finish();
}

}  // namespace appserver
