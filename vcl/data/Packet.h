// Data packets (rows a get method returns) and change sets (what a set method takes), and their
// JSON form on the wire.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Value.h"

namespace vcl {

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;  // characters of a text field; 0 for other types
    bool operator==(const FieldDef&) const = default;
};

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

// "string", "float", "datetime".
std::string FieldTypeName(FieldType type);

nlohmann::json ToJson(const DataPacket& packet);
nlohmann::json ToJson(const ChangeSet& changes);
// Strict readers: anything malformed is an EDatabaseError naming what is wrong.
DataPacket DataPacketFromJson(const nlohmann::json& json);
ChangeSet ChangeSetFromJson(const nlohmann::json& json);
DataPacket ParseDataPacket(std::string_view jsonText);
ChangeSet ParseChangeSet(std::string_view jsonText);

}  // namespace vcl
