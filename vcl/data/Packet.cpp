// Data packets: their checks and their JSON text, through the wire codec.
#include "vcl/data/Packet.h"

#include "vcl/Exceptions.h"
#include "wire/Packet.h"

namespace vcl {

std::string FieldTypeName(FieldType type) { return wire::type_name(type); }

// Fields are checked before rows, because each row is then checked against them. The row label
// counts from one, so a fault at index 0 is reported under "linha 1".
void CheckPacket(const DataPacket& packet) {
    try {
        wire::check_fields(packet.fields);
        for (std::size_t i = 0; i < packet.rows.size(); ++i)
            wire::check_row(packet.fields, packet.rows[i], [i] { return "linha " + std::to_string(i + 1); });
    } catch (const wire::PacketError& error) {
        RefusePacket(error);
    }
}

std::string PacketText(const DataPacket& packet) {
    std::string text;
    wire::PacketWriter writer(text, packet.fields);
    for (const Row& row : packet.rows) {
        writer.begin_row();
        // Values go out by position, with no field name, so a row must hold them in field order.
        for (const Value& value : row) {
            if (const auto* t = std::get_if<std::string>(&value)) writer.text(*t);
            else if (const auto* number = std::get_if<double>(&value)) writer.number(*number);
            else writer.null();
        }
        writer.end_row();
    }
    writer.finish();
    return text;
}

// A wire error leaves through RefusePacket, which never returns, so Take runs only after a
// complete read.
CheckedPacket ParseDataPacket(std::string_view jsonText) {
    PacketBuilder builder;
    try {
        wire::read_packet(jsonText, builder);
    } catch (const wire::PacketError& error) {
        RefusePacket(error);
    }
    return std::move(builder).Take();
}

// The check reads packet_, since the parameter has already been moved from; a throw here means no
// object exists.
CheckedPacket::CheckedPacket(DataPacket packet) : packet_(std::move(packet)) { CheckPacket(packet_); }

void PacketBuilder::fields(const wire::Fields& fields) { checked_.packet_.fields = fields; }

void PacketBuilder::expect_rows(std::size_t count) { checked_.packet_.rows.reserve(count); }

// Copies the characters, so the view need not outlive the call.
void PacketBuilder::text(std::string_view value) { row_.emplace_back(std::in_place_type<std::string>, value); }

void PacketBuilder::number(double value) { row_.emplace_back(value); }

void PacketBuilder::null() { row_.emplace_back(std::monostate{}); }

// The moved-from row is replaced by a fresh one, with room for one value per field.
void PacketBuilder::end_row() {
    checked_.packet_.rows.push_back(std::move(row_));
    row_ = Row();
    row_.reserve(checked_.packet_.fields.size());
}

CheckedPacket PacketBuilder::Take() && { return std::move(checked_); }

// Separates text that could not be read from a packet that breaks a rule.
void RefusePacket(const wire::PacketError& error) {
    if (error.unreadable()) throw EDatabaseError("Pacote de dados ilegível: " + std::string(error.what()) + ".");
    throw EDatabaseError("Pacote de dados inválido: " + std::string(error.what()) + ".");
}

}  // namespace vcl
