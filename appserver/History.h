// The history of the forecast as the server writes it: a row for every entry it stores, changes
// or removes, with the operator, the time and the value before and after, written inside the
// change's own transaction so that it is kept or rolled back with it.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "appserver/ApplyChanges.h"
#include "appserver/ChangeSet.h"
#include "db/Database.h"

namespace appserver {

// The operations as the history names them.
namespace operation {
inline constexpr const char* insert = "Inclusão";
inline constexpr const char* update = "Alteração";
inline constexpr const char* remove = "Exclusão";
inline constexpr const char* remove_client = "Exclusão do cliente no mês";
inline constexpr const char* remove_date = "Exclusão da data";
inline constexpr const char* import = "Importação";
inline constexpr const char* instalments = "Parcelamento";
}  // namespace operation

// What the inserts of a change set are: its origin names an import or instalments
// (wire::origin); without one they are plain inclusions. Any other origin is refused as invalid
// params.
const char* insert_operation(const std::string& origin);

class History {
public:
    // Stamps every row with the operator and this moment (UTC).
    History(db::Connection& conn, std::string operator_code);

    // Before a deletion: a row for each entry of PREVENTRADA that `where` selects, with its
    // value as the value before.
    void add_removed(const char* operation, const std::string& where, const db::Params& params);
    // Before a change set is applied: the entries its date deletions will remove.
    void add_removed_dates(const std::vector<Change>& changes, ChangeTable table);
    // After a change set was applied: a row for each entry it inserted, changed or removed.
    // Writes them in a few statements.
    void add_changes(const std::vector<Change>& changes, ChangeTable table, const char* inserted);
    // The same rows of entry changes as parts of one data-modifying WITH, to be named `name`
    // followed by their number from 0: an INSERT per row that writes once for each row that
    // `source`, an earlier part of it, returns; their parameters are added to `params`.
    std::vector<std::string> inserts_after(const std::string& source, const std::string& name,
                                           const std::vector<Change>& changes, const char* inserted,
                                           db::Params& params) const;

private:
    struct Row {
        const char* operation;
        const EntryRow* key;
        std::optional<double> before, after;
    };
    static std::vector<Row> rows_of(const std::vector<Change>& changes, const char* inserted);
    // The row's values as a list of parameters numbered `number`, added to `p`.
    std::string row_values(const Row& r, std::size_t number, db::Params& p) const;

    db::Connection& conn_;
    std::string operator_;
    std::string moment_;
};

}  // namespace appserver
