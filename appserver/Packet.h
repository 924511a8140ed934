// Data packets written straight from a query result into the reply text, with no JSON tree in
// between; the fields of each table are the ones the workstation's tables declare.
#pragma once
#include <string>
#include "db/Database.h"
#include "wire/EntryTables.h"

namespace appserver {

// The packet text of a result whose columns match `fields` one for one, in order.
std::string packet_text(const wire::Fields& fields, const db::Result& result);

}  // namespace appserver
