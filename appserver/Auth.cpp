// Basic-auth parsing and the verified-credential memory.
#include "appserver/Auth.h"
#include <sodium.h>
#include <stdexcept>
#include "db/Operators.h"

namespace appserver {
namespace {

constexpr int max_parallel_checks = 4;
constexpr std::size_t max_remembered = 4096;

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

}  // namespace

std::optional<Credentials> parse_basic_auth(const std::string& header) {
    static const std::string scheme = "Basic ";
    if (header.size() <= scheme.size() || header.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    const auto decoded = base64_decode(header.substr(scheme.size()));
    if (!decoded) return std::nullopt;
    const auto colon = decoded->find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    return Credentials{decoded->substr(0, colon), decoded->substr(colon + 1)};
}

Authenticator::Authenticator(std::chrono::seconds remember) : remember_(remember) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    randombytes_buf(key_.data(), key_.size());
}

Authenticator::Digest Authenticator::digest(const Credentials& c) const {
    Digest d;
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_.data(), key_.size(), d.size());
    // The code's length first, so that no two (code, password) pairs give the same input.
    const std::string length = std::to_string(c.code.size()) + ":";
    for (const auto* part : {&length, &c.code, &c.password})
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part->data()),
                                  part->size());
    crypto_generichash_final(&state, d.data(), d.size());
    return d;
}

bool Authenticator::remembered(const Digest& d) {
    const auto it = verified_.find(d);
    if (it == verified_.end()) return false;
    if (std::chrono::steady_clock::now() < it->second) return true;
    verified_.erase(it);
    return false;
}

bool Authenticator::verify(db::Connection& conn, const Credentials& credentials) {
    const Digest d = digest(credentials);
    {
        std::unique_lock lock(mutex_);
        if (remembered(d)) return true;
        slot_freed_.wait(lock, [&] { return checks_running_ < max_parallel_checks; });
        if (remembered(d)) return true;
        ++checks_running_;
    }
    struct SlotRelease {
        Authenticator& a;
        ~SlotRelease() {
            std::lock_guard lock(a.mutex_);
            --a.checks_running_;
            a.slot_freed_.notify_all();
        }
    } release{*this};
    if (!db::authenticate(conn, credentials.code, credentials.password)) return false;
    std::lock_guard lock(mutex_);
    if (verified_.size() >= max_remembered) forget_expired();
    verified_[d] = std::chrono::steady_clock::now() + remember_;
    return true;
}

void Authenticator::forget_expired() {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(verified_, [&](const auto& entry) { return entry.second <= now; });
}

}  // namespace appserver
