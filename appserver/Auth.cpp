// Basic-auth parsing, the operator lookup and the verified-credential memory.
#include "appserver/Auth.h"
#include <sodium.h>
#include <algorithm>
#include <stdexcept>

namespace appserver {
namespace {

// Upper bound on remembered entries, enforced in remember().
constexpr std::size_t max_remembered = 4096;
constexpr std::size_t operator_code_size = 20;

// A buffer as long as the input is always enough, as four characters give at most three bytes:
// "YTpi" becomes "a:b". With no characters to ignore and no end pointer, the whole text must be
// valid, padded base64, or the result is nullopt.
std::optional<std::string> base64_decode(const std::string& in) {
    std::string out(in.size(), '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), in.data(),
                          in.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

// The bytes are taken as unsigned so that those from 0x80 up, as in accented letters, are not seen
// as negative and counted as control characters. The size limit counts bytes.
bool could_be_a_code(const std::string& code) {
    return !code.empty() && code.size() <= operator_code_size &&
           std::none_of(code.begin(), code.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

}  // namespace

std::optional<Credentials> parse_basic_auth(const std::string& header) {
    static const std::string scheme = "Basic ";
    if (header.size() <= scheme.size() || header.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    const auto decoded = base64_decode(header.substr(scheme.size()));
    if (!decoded) return std::nullopt;
    // Splits at the first colon, so a password may hold colons and a code may not: "ana:x:y" gives
    // "ana" and "x:y". An empty password passes here.
    const auto colon = decoded->find(':');
    if (colon == std::string::npos) return std::nullopt;
    Credentials credentials{decoded->substr(0, colon), decoded->substr(colon + 1)};
    if (!could_be_a_code(credentials.code)) return std::nullopt;
    return credentials;
}

std::optional<StoredOperator> find_stored_operator(db::Connection& conn, const std::string& code) {
    // LOWER on both sides, as the unique index on the code has it: one operator at most, found
    // through the index.
    const db::Result r = conn.query(
        "SELECT CDOPERADOR, DSSENHAHASH FROM OPERADOR WHERE LOWER(CDOPERADOR) = LOWER(:CODE)",
        {{"CODE", code}});
    if (r.rows.empty()) return std::nullopt;
    // A NULL code or hash holds no string, and the operator then counts as not found.
    const auto* stored_code = std::get_if<std::string>(&r.rows[0][0]);
    const auto* hash = std::get_if<std::string>(&r.rows[0][1]);
    if (!stored_code || !hash) return std::nullopt;
    return StoredOperator{*stored_code, *hash};
}

// sodium_init returns 1 when it has already run, so only a negative result is a failure. The key
// is random for each instance, so digests of one mean nothing to another.
CredentialMemory::CredentialMemory(std::chrono::seconds remember) : remember_(remember) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    randombytes_buf(key_.data(), key_.size());
}

CredentialMemory::Digest CredentialMemory::digest(const Credentials& c) const {
    Digest d;
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_.data(), key_.size(), d.size());
    // The code's length first, so that no two (code, password) pairs give the same input.
    const std::string length = std::to_string(c.code.size()) + ":";
    // For example "ab" with "c" feeds "2:abc", while "a" with "bc" feeds "1:abc".
    for (const auto* part : {&length, &c.code, &c.password})
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part->data()),
                                  part->size());
    crypto_generichash_final(&state, d.data(), d.size());
    return d;
}

// A match needs an unexpired entry whose stored code and hash equal the row just read, so a
// changed password hash ends it at once. An entry that fails is erased.
bool CredentialMemory::knows(const Credentials& credentials, const StoredOperator& stored) {
    const auto it = verified_.find(digest(credentials));
    if (it == verified_.end()) return false;
    const Verified& v = it->second;
    if (std::chrono::steady_clock::now() < v.until && v.stored.code == stored.code &&
        v.stored.hash == stored.hash)
        return true;
    verified_.erase(it);
    return false;
}

// Compares with no current row, unlike knows(): the caller gets the operator as remembered. On a
// miss `stored` is left untouched.
bool CredentialMemory::recall(const Digest& digest, StoredOperator& stored) const {
    const auto it = verified_.find(digest);
    if (it == verified_.end() || std::chrono::steady_clock::now() >= it->second.until) return false;
    stored = it->second.stored;
    return true;
}

void CredentialMemory::forget(const Credentials& credentials) { verified_.erase(digest(credentials)); }

// Checks nothing itself; the caller must have verified the credentials. At the limit expired
// entries go first, and if that frees none, all go, which only costs new verifications.
// Remembering a known pair again renews its time.
void CredentialMemory::remember(const Credentials& credentials, const StoredOperator& stored) {
    const auto now = std::chrono::steady_clock::now();
    if (verified_.size() >= max_remembered)
        std::erase_if(verified_, [&](const auto& entry) { return entry.second.until <= now; });
    if (verified_.size() >= max_remembered) verified_.clear();
    verified_[digest(credentials)] = {stored, now + remember_};
}

}  // namespace appserver
