// Change-set application: one statement per change, every value a bound parameter; updates and
// deletions match the original entry, key and value, so a stale screen cannot overwrite.
#include "appserver/ApplyChanges.h"
#include "appserver/RpcError.h"

namespace appserver {
namespace {

const char* const insert_entry =
    "INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR) "
    "VALUES (:EMPRESA, :CLIENTE, :DATA, :VALOR)";

// Values are stored with two decimals; half a cent of tolerance absorbs binary noise.
const char* const update_entry =
    "UPDATE PREVENTRADA SET CDEMPRESA = :EMPRESA, CDCLIENTE = :CLIENTE, DTPREVENTR = :DATA, "
    "VRPREVENTR = :VALOR "
    "WHERE CDEMPRESA = :OLD_EMPRESA AND CDCLIENTE = :OLD_CLIENTE AND DTPREVENTR = :OLD_DATA "
    "AND ABS(VRPREVENTR - :OLD_VALOR) < 0.005";

const char* const delete_entry =
    "DELETE FROM PREVENTRADA "
    "WHERE CDEMPRESA = :OLD_EMPRESA AND CDCLIENTE = :OLD_CLIENTE AND DTPREVENTR = :OLD_DATA "
    "AND ABS(VRPREVENTR - :OLD_VALOR) < 0.005";

const char* const delete_date =
    "DELETE FROM PREVENTRADA WHERE CDEMPRESA = :OLD_EMPRESA AND DTPREVENTR = :OLD_DATA";

[[noreturn]] void conflict() {
    throw RpcError(code::conflict,
                   "O registro foi alterado ou excluído por outro usuário. Atualize os dados.");
}

bool is_entry(const EntryRow& r) { return r.company && r.client && r.date && r.value; }

void add_entry(db::Params& p, const EntryRow& r, const std::string& prefix) {
    p.emplace_back(prefix + "EMPRESA", *r.company);
    p.emplace_back(prefix + "CLIENTE", *r.client);
    p.emplace_back(prefix + "DATA", *r.date);
    p.emplace_back(prefix + "VALOR", *r.value);
}

long long apply_entry(db::Connection& conn, const Change& c) {
    db::Params p;
    switch (c.op) {
        case ChangeOp::Insert:
            add_entry(p, c.new_row, "");
            return conn.execute(insert_entry, p);
        case ChangeOp::Update:
            add_entry(p, c.new_row, "");
            add_entry(p, c.old_row, "OLD_");
            if (conn.execute(update_entry, p) == 0) conflict();
            return 1;
        case ChangeOp::Delete:
            add_entry(p, c.old_row, "OLD_");
            if (conn.execute(delete_entry, p) == 0) conflict();
            return 1;
    }
    return 0;
}

long long apply_date(db::Connection& conn, const Change& c) {
    if (c.op != ChangeOp::Delete) return 0;
    const long long removed = conn.execute(
        delete_date, {{"OLD_EMPRESA", *c.old_row.company}, {"OLD_DATA", *c.old_row.date}});
    if (removed == 0) conflict();
    return removed;
}

}  // namespace

void check_changes(const std::vector<Change>& changes, ChangeTable table) {
    for (const auto& c : changes) {
        switch (table) {
            case ChangeTable::Entries:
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

long long apply_changes(db::Connection& conn, const std::vector<Change>& changes,
                        ChangeTable table) {
    long long applied = 0;
    for (const auto& c : changes) {
        if (table == ChangeTable::Entries) applied += apply_entry(conn, c);
        else if (table == ChangeTable::Dates) applied += apply_date(conn, c);
    }
    return applied;
}

}  // namespace appserver
