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

// A backend's query_each: its in-place rows with each text copied into one reused row.
inline std::size_t rows_copied_out(Connection& conn, const std::string& sql, const Params& params,
                                   const RowReader& read) {
    std::vector<Value> row;
    return conn.query_each_view(sql, params, [&](const std::vector<CellView>& cells) {
        row.resize(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) assign_cell(row[i], cells[i]);
        read(row);
    });
}

}  // namespace db::detail
