// Picks the backend from the database URL, and the shared parts of the interface.
#include "db/Database.h"
#include "db/Backends.h"
#include "db/NamedParams.h"
#include <type_traits>

namespace db {

int Result::column(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (detail::same_name(columns[i], name)) return static_cast<int>(i);
    return -1;
}

std::size_t Connection::query_each(const std::string& sql, const Params& params, const RowReader& read) {
    const Result result = query(sql, params);
    for (const auto& row : result.rows) read(row);
    return result.rows.size();
}

void view_row(const std::vector<Value>& row, std::vector<CellView>& view) {
    view.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        view[i] = std::visit([](const auto& value) -> CellView {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) return std::string_view(value);
            else return value;
        }, row[i]);
}

std::size_t Connection::query_each_view(const std::string& sql, const Params& params, const RowViewReader& read) {
    std::vector<CellView> view;
    return query_each(sql, params, [&](const std::vector<Value>& row) {
        view_row(row, view);
        read(view);
    });
}

std::unique_ptr<Connection> connect(const std::string& url, Open open) {
    if (url.rfind("sqlite:", 0) == 0) {
        // SQLite takes an empty name for a private database removed when it closes: whatever is
        // written there would be lost, and flx-db init would report a schema it never kept.
        if (url.size() == 7) throw Error(Error::Kind::Connection, "a sqlite: URL needs the path of the database file");
        return detail::open_sqlite(url.substr(7), open);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return detail::open_postgresql(url);
    throw Error(Error::Kind::Connection, "database URL must start with sqlite: or postgresql://");
}

}  // namespace db
