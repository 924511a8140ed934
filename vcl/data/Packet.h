// Data packets (rows a get method returns) as a table holds them, and their JSON text. Change
// sets (what a set method takes) are wire::ChangeSet.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Value.h"
#include "wire/ChangeSet.h"

namespace vcl {

using FieldDef = wire::FieldDef;

using Row = wire::Row;

struct DataPacket {
    std::vector<FieldDef> fields;
    std::vector<Row> rows;
    bool operator==(const DataPacket&) const = default;
};

// What a table's change log becomes (wire/ChangeSet.h writes and reads it).
using ChangeOp = wire::ChangeOp;
using RowChange = wire::RowChange;
using ChangeSet = wire::ChangeSet;

// Checks that every row has a value per field and that each value suits its field's type (text,
// finite number or null); names must be unique and non-empty. Throws EDatabaseError.
void CheckPacket(const DataPacket& packet);

// A packet whose every rule has been checked once: on construction, or by the reader of its text
// as it went. A table loads it without checking it again.
class CheckedPacket {
public:
    explicit CheckedPacket(DataPacket packet);  // throws EDatabaseError
    const DataPacket& Packet() const { return packet_; }
    DataPacket Release() && { return std::move(packet_); }

private:
    CheckedPacket() = default;
    DataPacket packet_;
    friend class PacketBuilder;
};

// Collects what the packet reader hands over (wire::read_packet, wire::read_packet_reply).
class PacketBuilder : public wire::PacketSink {
public:
    void fields(const wire::Fields& fields) override;
    void expect_rows(std::size_t count) override;
    void text(std::string_view value) override;
    void number(double value) override;
    void null() override;
    void end_row() override;
    // The packet read; only after the reader has returned without raising.
    CheckedPacket Take() &&;

private:
    CheckedPacket checked_;
    Row row_;
};

// The EDatabaseError that refuses a packet for the reader's reason.
[[noreturn]] void RefusePacket(const wire::PacketError& error);

// "string", "float", "datetime".
std::string FieldTypeName(FieldType type);

// The packet's text as the server writes it.
std::string PacketText(const DataPacket& packet);
// Strict reader: anything malformed is an EDatabaseError naming what is wrong.
CheckedPacket ParseDataPacket(std::string_view jsonText);

}  // namespace vcl
