// Change-set application: one statement per change, every value a bound parameter; updates and
// deletions match the original entry, key and value, so a stale screen cannot overwrite. Each
// statement also requires the operator's grant of the companies it touches, so no separate read
// of the grants goes before it and a grant withdrawn a moment ago already holds.
#include "appserver/ApplyChanges.h"
#include "appserver/RpcError.h"
#include "appserver/Store.h"

namespace appserver {
namespace {

// INSERT ... SELECT takes a WHERE clause, which VALUES does not, so the grant condition decides
// whether the row is stored: without the grant the statement runs normally and inserts zero rows.
const std::string insert_entry =
    "INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR) "
    "SELECT :EMPRESA, :CLIENTE, :DATA, :VALOR WHERE " + operator_may_use(":EMPRESA");

// Values are stored with two decimals; half a cent of tolerance absorbs binary noise.
const std::string update_entry =
    "UPDATE PREVENTRADA SET CDEMPRESA = :EMPRESA, CDCLIENTE = :CLIENTE, DTPREVENTR = :DATA, "
    "VRPREVENTR = :VALOR "
    "WHERE CDEMPRESA = :OLD_EMPRESA AND CDCLIENTE = :OLD_CLIENTE AND DTPREVENTR = :OLD_DATA "
    "AND ABS(VRPREVENTR - :OLD_VALOR) < 0.005 AND " + operator_may_use(":OLD_EMPRESA") + " AND " +
    operator_may_use(":EMPRESA");

const std::string delete_entry =
    "DELETE FROM PREVENTRADA "
    "WHERE CDEMPRESA = :OLD_EMPRESA AND CDCLIENTE = :OLD_CLIENTE AND DTPREVENTR = :OLD_DATA "
    "AND ABS(VRPREVENTR - :OLD_VALOR) < 0.005 AND " + operator_may_use(":OLD_EMPRESA");

// Client and value are left out of the condition, so one statement removes the entries of all
// clients on that date and its row count can exceed one.
const std::string delete_date =
    "DELETE FROM PREVENTRADA WHERE CDEMPRESA = :OLD_EMPRESA AND DTPREVENTR = :OLD_DATA AND " +
    operator_may_use(":OLD_EMPRESA");

// Tests that the fields are present, not what they hold: a value of 0 or an empty code still
// counts as given.
bool is_entry(const EntryRow& r) { return r.company && r.client && r.date && r.value; }

// Dereferences the optionals unchecked, so the row must have passed is_entry through check_changes
// first. The prefix keeps the two rows of an update apart: "" binds VALOR, "OLD_" binds OLD_VALOR.
void add_entry(db::Params& p, const EntryRow& r, const std::string& prefix) {
    p.emplace_back(prefix + "EMPRESA", *r.company);
    p.emplace_back(prefix + "CLIENTE", *r.client);
    p.emplace_back(prefix + "DATA", *r.date);
    p.emplace_back(prefix + "VALOR", *r.value);
}

long long apply_entry(const CallContext& ctx, const Change& c) {
    const EntryWrite write = entry_write(ctx, c);
    // Zero rows affected is the only sign of a missing grant or a changed original. unchanged
    // throws, so the return below is reached only after a write took effect.
    if (ctx.conn().execute(*write.sql, write.params) == 0) unchanged(ctx, c);
    return 1;
}

long long apply_date(const CallContext& ctx, const Change& c) {
    // Leaves before any optional is read, because check_changes demands company and date only of
    // deletions.
    if (c.op != ChangeOp::Delete) return 0;
    db::Params params = {{"OLD_EMPRESA", *c.old_row.company}, {"OLD_DATA", *c.old_row.date}};
    ctx.add_operator(params);
    const long long removed = ctx.conn().execute(delete_date, params);
    // A date that no longer has entries is reported as an error, not counted as zero removed.
    if (removed == 0) unchanged(ctx, c);
    return removed;
}

}  // namespace

void unchanged(const CallContext& ctx, const Change& c) {
    // Grants are checked before the conflict is raised, so an operator without one is told so.
    // companies_of covers both rows: an update moving an entry from company 01 to 02 checks both.
    for (const auto& company : companies_of({c})) ctx.require_company(company);
    throw RpcError(code::conflict,
                   "O registro foi alterado ou excluído por outro usuário. Atualize os dados.");
}

EntryWrite entry_write(const CallContext& ctx, const Change& c) {
    // The SQL pointer refers to a namespace-level constant, so it stays valid after the return. It
    // is null until the switch picks a statement.
    EntryWrite w{nullptr, {}};
    ctx.add_operator(w.params);
    switch (c.op) {
        case ChangeOp::Insert:
            add_entry(w.params, c.new_row, "");
            w.sql = &insert_entry;
            break;
        case ChangeOp::Update:
            add_entry(w.params, c.new_row, "");
            add_entry(w.params, c.old_row, "OLD_");
            w.sql = &update_entry;
            break;
        case ChangeOp::Delete:
            add_entry(w.params, c.old_row, "OLD_");
            w.sql = &delete_entry;
            break;
    }
    return w;
}

void check_changes(const std::vector<Change>& changes, ChangeTable table) {
    for (const auto& c : changes) {
        switch (table) {
            case ChangeTable::Entries:
                // An insert is judged by its new row alone, a deletion by its old row alone, and
                // an update needs both complete.
                if ((c.op != ChangeOp::Insert && !is_entry(c.old_row)) ||
                    (c.op != ChangeOp::Delete && !is_entry(c.new_row)))
                    invalid_params("Conjunto de alterações inválido: empresa, cliente, data e "
                                   "valor devem ser informados em cada linha.");
                break;
            case ChangeTable::Dates:
                if (c.op == ChangeOp::Delete && !(c.old_row.company && c.old_row.date))
                    invalid_params("Conjunto de alterações inválido: empresa e data devem ser "
                                   "informadas na exclusão de uma data.");
                break;
            case ChangeTable::Clients:
                if (c.op == ChangeOp::Delete)
                    throw RpcError(code::rule_refused,
                                   "Não é possível excluir um cliente sem informar o mês: use a "
                                   "exclusão do cliente no mês.");
                break;
        }
    }
}

long long apply_changes(const CallContext& ctx, const std::vector<Change>& changes,
                        ChangeTable table) {
    // A table whose rows store nothing still needs the grant of what it names.
    if (table == ChangeTable::Clients)
        for (const auto& company : companies_of(changes)) ctx.require_company(company);
    // Counts entries, not changes: one insert and one update give 2, while deleting a single date
    // that holds three entries gives 3. Client changes match neither branch and leave it at 0.
    long long applied = 0;
    // Changes run in the order sent, so a later one sees the effect of an earlier one. A throw
    // midway leaves the earlier statements executed, and undoing them is up to the caller's
    // transaction.
    for (const auto& c : changes) {
        if (table == ChangeTable::Entries) applied += apply_entry(ctx, c);
        else if (table == ChangeTable::Dates) applied += apply_date(ctx, c);
    }
    return applied;
}

}  // namespace appserver
