// The statement reads: WITH E AS (the change RETURNING 1), H0 AS (its history row FROM E), H1 AS
// (a second one FROM H0), K AS (the key, counting E) SELECT COUNT(*) FROM E. Each part writes
// only when the change did, so a change whose grant or original is gone writes nothing at all.
#include "appserver/OneStatementWrite.h"
#include "appserver/History.h"
#include "appserver/SentChanges.h"

namespace appserver {

std::optional<long long> write_in_one_statement(const CallContext& ctx, const std::vector<Change>& changes,
                                                ChangeTable table, const char* inserted) {
    if (ctx.conn().backend() != db::Backend::PostgreSQL || table != ChangeTable::Entries ||
        changes.size() != 1)
        return std::nullopt;
    const Change& change = changes.front();
    return write_once(ctx, [&] {
        EntryWrite write = entry_write(ctx, change);
        std::string sql = "WITH E AS (" + *write.sql + " RETURNING 1)";
        const History history(ctx.conn(), ctx.operator_code());
        std::size_t part = 0;
        for (const auto& insert : history.inserts_after("E", "H", changes, inserted, write.params))
            sql += ", H" + std::to_string(part++) + " AS (" + insert + ")";
        if (const auto key = key_insert_after(ctx, "E", write.params); !key.empty())
            sql += ", K AS (" + key + ")";
        sql += " SELECT COUNT(*) FROM E";
        const db::Result written = ctx.conn().query(sql, write.params);
        if (std::get<double>(written.rows.at(0).at(0)) == 0) unchanged(ctx, change);
        return 1LL;
    });
}

}  // namespace appserver
