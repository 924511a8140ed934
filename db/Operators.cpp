// Operator passwords are kept only as libsodium Argon2id hashes (interactive limits).
#include "db/Operators.h"
#include <sodium.h>
#include <mutex>

namespace db {
namespace {

void init_sodium() {
    static std::once_flag once;
    // If the start fails, the exception leaves the flag unset, so the next call tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0) throw Error(Error::Kind::Other, "libsodium could not start");
    });
}

// Verified against when the operator is unknown, so that case costs as much as a wrong password.
const std::string& stand_in_hash() {
    // Made by hash_password itself, so it carries the same cost limits as the hashes of real
    // operators, and kept for later calls.
    static const std::string hash = hash_password("stand-in for an unknown operator");
    return hash;
}

}  // namespace

std::string hash_password(const std::string& password) {
    init_sodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(Error::Kind::Other, "password hashing ran out of memory");
    return out;
}

bool verify_password(const std::string& hash, const std::string& password) {
    init_sodium();
    // The salt and limits are read from the hash text, so hashes stored under other limits still
    // verify. A malformed hash gives false, like a wrong password.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void add_operator(Connection& c, const std::string& code, const std::string& name,
                  const std::string& password) {
    // The unique index is on the lower-case code, so adding ANA when ana exists is refused too.
    c.execute("INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR, DSSENHAHASH) VALUES (:CODE, :NAME, :HASH)",
              {{"CODE", code}, {"NAME", name}, {"HASH", hash_password(password)}});
}

bool operator_exists(Connection& c, const std::string& code) {
    return !c.query("SELECT 1 FROM OPERADOR WHERE CDOPERADOR = :CODE", {{"CODE", code}}).rows.empty();
}

void grant(Connection& c, const std::string& code, const std::string& company) {
    // When the pair is already there the SELECT yields no row and nothing is inserted. The
    // repeated names share one number each, so two values serve all four places.
    c.execute("INSERT INTO OPEREMPRESA (CDOPERADOR, CDEMPRESA) SELECT :CODE, :COMPANY"
              " WHERE NOT EXISTS (SELECT 1 FROM OPEREMPRESA"
              " WHERE CDOPERADOR = :CODE AND CDEMPRESA = :COMPANY)",
              {{"CODE", code}, {"COMPANY", company}});
}

bool operator_may_use(Connection& c, const std::string& code, const std::string& company) {
    return !c.query("SELECT 1 FROM OPEREMPRESA WHERE CDOPERADOR = :CODE AND CDEMPRESA = :COMPANY",
                    {{"CODE", code}, {"COMPANY", company}})
                .rows.empty();
}

bool authenticate(Connection& c, const std::string& code, const std::string& password) {
    // The code is matched exactly here, so a code typed in another letter case must first be
    // turned into its stored spelling.
    const Result r = c.query("SELECT DSSENHAHASH FROM OPERADOR WHERE CDOPERADOR = :CODE", {{"CODE", code}});
    return verify_stored_password(r.rows.empty() ? nullptr : std::get_if<std::string>(&r.rows[0][0]),
                                  password);
}

bool verify_stored_password(const std::string* hash, const std::string& password) {
    if (hash) return verify_password(*hash, password);
    verify_password(stand_in_hash(), password);
    return false;
}

}  // namespace db
