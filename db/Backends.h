// The two backends' constructors, reached only through db::connect, and what both share.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include "db/Database.h"

namespace db::detail {

std::unique_ptr<Connection> open_sqlite(const std::string& path, Open open);
std::unique_ptr<Connection> open_postgresql(const std::string& url);

// Puts `text` into a cell of a row that is read again and again, in the room of the text it held.
inline void assign_text(Value& cell, std::string_view text) {
    if (auto* held = std::get_if<std::string>(&cell)) held->assign(text);
    else cell.emplace<std::string>(text);
}

}  // namespace db::detail
