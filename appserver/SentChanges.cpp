// The keys live in ENVIOALTERACAO. The key is written first in the change's transaction, so the
// same change arriving meanwhile at another server waits on that row until the first attempt
// commits (then it reads the count) or rolls back (then it applies the change itself).
#include "appserver/SentChanges.h"
#include <atomic>
#include <cctype>
#include <ctime>
#include <optional>
#include "appserver/RpcError.h"
#include "appserver/Store.h"

namespace appserver {
namespace {

constexpr long long kept_seconds = 24 * 60 * 60;
// Old keys are removed after every this many applications of this server, not on each.
constexpr unsigned expiry_interval = 64;

bool valid_key(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (const char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

db::Params key_params(const CallContext& ctx) {
    return {{"OPERADOR", ctx.operator_code()}, {"CHAVE", ctx.sent_change_key()}};
}

std::optional<long long> applied_before(const CallContext& ctx) {
    const auto found = ctx.conn().query(
        "SELECT QTAPLICADA FROM ENVIOALTERACAO WHERE CDOPERADOR = :OPERADOR AND CDCHAVEENVIO = :CHAVE",
        key_params(ctx));
    if (found.rows.empty()) return std::nullopt;
    return static_cast<long long>(std::get<double>(found.rows.at(0).at(0)));
}

void claim_key(const CallContext& ctx) {
    auto params = key_params(ctx);
    params.emplace_back("AGORA", static_cast<double>(std::time(nullptr)));
    ctx.conn().execute(
        "INSERT INTO ENVIOALTERACAO (CDOPERADOR, CDCHAVEENVIO, QTAPLICADA, NRSEGENVIO) "
        "VALUES (:OPERADOR, :CHAVE, 0, :AGORA)",
        params);
}

void record_count(const CallContext& ctx, long long applied) {
    auto params = key_params(ctx);
    params.emplace_back("QTAPLICADA", static_cast<double>(applied));
    ctx.conn().execute(
        "UPDATE ENVIOALTERACAO SET QTAPLICADA = :QTAPLICADA "
        "WHERE CDOPERADOR = :OPERADOR AND CDCHAVEENVIO = :CHAVE",
        params);
}

void expire_now_and_then(db::Connection& conn) {
    static std::atomic<unsigned> applications{0};
    if (++applications % expiry_interval != 0) return;
    conn.execute("DELETE FROM ENVIOALTERACAO WHERE NRSEGENVIO < :LIMITE",
                 {{"LIMITE", static_cast<double>(std::time(nullptr) - kept_seconds)}});
}

void require_valid_key(const CallContext& ctx) {
    if (!valid_key(ctx.sent_change_key()))
        invalid_params("Chave de envio inválida: de 1 a 64 letras, dígitos, '-' ou '_'.");
}

}  // namespace

long long apply_once(const CallContext& ctx, const std::function<long long()>& apply) {
    if (ctx.sent_change_key().empty()) return in_transaction(ctx.conn(), apply);
    require_valid_key(ctx);
    if (const auto applied = applied_before(ctx)) return *applied;
    try {
        const long long applied = in_transaction(ctx.conn(), [&] {
            claim_key(ctx);
            const long long n = apply();
            record_count(ctx, n);
            return n;
        });
        expire_now_and_then(ctx.conn());
        return applied;
    } catch (const db::Error& e) {
        // Another server applied the same change while this one waited on its key.
        if (e.kind() == db::Error::Kind::Unique)
            if (const auto applied = applied_before(ctx)) return *applied;
        throw;
    }
}

std::string key_insert_after(const CallContext& ctx, const std::string& source, db::Params& params) {
    if (ctx.sent_change_key().empty()) return {};
    params.emplace_back("CHAVE", ctx.sent_change_key());
    params.emplace_back("AGORA", static_cast<double>(std::time(nullptr)));
    return "INSERT INTO ENVIOALTERACAO (CDOPERADOR, CDCHAVEENVIO, QTAPLICADA, NRSEGENVIO) "
           "SELECT :OPERADOR, :CHAVE, COUNT(*), :AGORA FROM " + source + " HAVING COUNT(*) > 0";
}

long long write_once(const CallContext& ctx, const std::function<long long()>& write) {
    if (ctx.sent_change_key().empty()) return write();
    require_valid_key(ctx);
    try {
        const long long applied = write();
        expire_now_and_then(ctx.conn());
        return applied;
    } catch (const RpcError&) {
        // The same change, applied before (or by another server that held the entry meanwhile),
        // leaves nothing for this copy to change.
        if (const auto applied = applied_before(ctx)) return *applied;
        throw;
    } catch (const db::Error& e) {
        // The entry, or the key itself, is there already from the first application.
        if (e.kind() == db::Error::Kind::Unique)
            if (const auto applied = applied_before(ctx)) return *applied;
        throw;
    }
}

}  // namespace appserver
