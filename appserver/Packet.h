// Data packets written straight from a query's rows into the reply text, with no JSON tree in
// between; the fields of each table are the ones the workstation's tables declare.
#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "db/Database.h"
#include "wire/EntryTables.h"

namespace appserver {

// A packet written row by row; each row's columns match the fields one for one, in order.
class PacketText {
public:
    // `expected_rows`, when known, gives the text room for them all at once: a large packet
    // grown by doubling would copy itself and touch fresh memory at each step.
    explicit PacketText(const wire::Fields& fields, std::size_t expected_rows = 0);
    void add(const std::vector<db::Value>& row);
    std::string finish() &&;
private:
    const wire::Fields& fields_;
    std::string text_;
    wire::PacketWriter out_;
};

// The packet text of a result whose columns match `fields`.
std::string packet_text(const wire::Fields& fields, const db::Result& result);

// The packet of a query, written as its rows are read, none of them kept; `rows` gets their number.
std::string query_packet_text(db::Connection& conn, const wire::Fields& fields, const std::string& sql,
                              const db::Params& params, std::size_t* rows = nullptr);

}  // namespace appserver
