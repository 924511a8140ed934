// Change sets, what a set method takes: a table's field list and its inserted, updated and
// deleted rows. The workstation writes them from a table's change log (or from rows it builds,
// an import); the server reads them and applies them. Both go through this one codec, which
// travels as a JSON value inside the call's parameters:
//   {"fields": [...as in a packet...],
//    "changes": [{"op": "insert", "new": [...]}, {"op": "update", "old": [...], "new": [...]},
//                {"op": "delete", "old": [...]}],
//    "origem": "importacao"}            (optional: where inserted rows came from)
// Rows follow the packets' value rules; field names follow the packets' rule too, so that a
// name is the same field whatever its letter case.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "wire/Packet.h"

namespace wire {

enum class ChangeOp { Insert, Update, Delete };

// "insert", "update", "delete".
const char* op_name(ChangeOp op);

// An insert carries only the new row, a delete only the old one, an update both.
struct RowChange {
    ChangeOp op = ChangeOp::Insert;
    Row old_row;
    Row new_row;
    bool operator==(const RowChange&) const = default;
};

// Where the inserted rows of a change set came from, for the server's history; none when typed.
namespace origin {
inline constexpr const char* import = "importacao";
inline constexpr const char* instalments = "parcelamento";
}  // namespace origin

struct ChangeSet {
    Fields fields;
    std::vector<RowChange> changes;
    std::string origin;  // empty: rows typed on a screen
    bool operator==(const ChangeSet&) const = default;
};

// Refuses a change set that breaks the rules above; throws PacketError.
void check_change_set(const ChangeSet& changes);

// The change set's JSON value.
nlohmann::json write_change_set(const ChangeSet& changes);

// Receives a change set as the reader checks it: the fields and the number of changes once;
// then for each change its
// operation and its rows' values in field order (the old row before the new one), each row
// closed by end_row; last the origin, when there is one. Texts are views valid only during the
// call.
class ChangeSetSink {
public:
    virtual ~ChangeSetSink() = default;
    virtual void fields(const Fields& fields, std::size_t changes) = 0;
    virtual void change(ChangeOp op) = 0;
    virtual void text(std::string_view value) = 0;
    virtual void number(double value) = 0;
    virtual void null() = 0;
    virtual void end_row() = 0;
    virtual void origin(std::string_view origin) = 0;
};

// Reads a change set's JSON value, checking every rule as it goes; throws PacketError naming
// what is wrong. The first form hands it to the sink, the second gives it whole.
void read_change_set(const nlohmann::json& json, ChangeSetSink& sink);
ChangeSet read_change_set(const nlohmann::json& json);

}  // namespace wire
