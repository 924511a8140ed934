// Sorting by a text column in byte order on both backends. SQLite compares texts by their bytes;
// PostgreSQL compares them under the database's collation, which may be a linguistic one
// ("a" before "B", punctuation weighed last), so the server's own reads ask it for the "C"
// collation, byte order, and then both backends give the same order. Inscriptions are digits as
// the screens enter them, where the two orders agree. "C" is also PostgreSQL's fastest sort of
// text: no locale rules, and short keys compared as integers.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include "db/Database.h"

namespace db {

// The terms of an ORDER BY on `columns`, each in byte order: "C.NRINSJURCLIE, C.CDCLIENTE", with
// COLLATE "C" after each on PostgreSQL.
inline std::string in_byte_order(Backend backend, std::initializer_list<std::string_view> columns) {
    std::string terms;
    for (const auto column : columns) {
        if (!terms.empty()) terms += ", ";
        terms += column;
        if (backend == Backend::PostgreSQL) terms += " COLLATE \"C\"";
    }
    return terms;
}

// A statement whose text depends on the backend, built once for each.
class BackendText {
public:
    template <class Build>
    explicit BackendText(Build build) : sqlite_(build(Backend::SQLite)), postgresql_(build(Backend::PostgreSQL)) {}
    const std::string& operator()(Backend backend) const {
        return backend == Backend::SQLite ? sqlite_ : postgresql_;
    }

private:
    std::string sqlite_, postgresql_;
};

}  // namespace db
