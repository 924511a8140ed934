// The two backends' constructors, reached only through db::connect, and what both share.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include "db/Database.h"

namespace db::detail {

std::unique_ptr<Connection> open_sqlite(const std::string& path, Open open);
std::unique_ptr<Connection> open_postgresql(const std::string& url);

// Puts `text` into a cell of a row that is read again and again, in the room of the text it held.
inline void assign_text(Value& cell, std::string_view text) {
    if (auto* held = std::get_if<std::string>(&cell)) held->assign(text);
    else cell.emplace<std::string>(text);
}

// Puts a cell read in place into such a row, its text copied out.
inline void assign_cell(Value& cell, const CellView& read) {
    std::visit([&](const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string_view>) assign_text(cell, value);
        else cell = value;
    }, read);
}

}  // namespace db::detail
