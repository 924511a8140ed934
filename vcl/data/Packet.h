// Data packets (rows a get method returns) and change sets (what a set method takes), and their
// JSON form on the wire.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Value.h"

namespace vcl {

using FieldDef = wire::FieldDef;

// One row: a value per field, in the order of the field list.
using Row = std::vector<Value>;

struct DataPacket {
    std::vector<FieldDef> fields;
    std::vector<Row> rows;
    bool operator==(const DataPacket&) const = default;
};

enum class ChangeOp { Insert, Update, Delete };

// An insert carries only the new row, a delete only the old one, an update both.
struct RowChange {
    ChangeOp op = ChangeOp::Insert;
    Row oldRow;
    Row newRow;
    bool operator==(const RowChange&) const = default;
};

struct ChangeSet {
    std::vector<FieldDef> fields;
    std::vector<RowChange> changes;
    bool operator==(const ChangeSet&) const = default;
};

// Checks that every row has a value per field and that each value suits its field's type (text,
// finite number or null); names must be unique and non-empty. Throws EDatabaseError.
void CheckPacket(const DataPacket& packet);
// The same for the rows of a change set, and that each change carries the rows its operation needs.
void CheckChangeSet(const ChangeSet& changes);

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
nlohmann::json ToJson(const ChangeSet& changes);
// Strict readers: anything malformed is an EDatabaseError naming what is wrong.
CheckedPacket ParseDataPacket(std::string_view jsonText);
// A packet already parsed into a JSON tree, read by the same reader. A get reply is better read
// from its text (services::CheckPacketServ), with no tree at all.
DataPacket DataPacketFromJson(const nlohmann::json& json);
ChangeSet ChangeSetFromJson(const nlohmann::json& json);
ChangeSet ParseChangeSet(std::string_view jsonText);

}  // namespace vcl
