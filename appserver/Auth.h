// HTTP Basic authentication of operators against OPERADOR, with a short-lived memory of
// credentials already verified so that the slow hash is not paid on every call.
#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include "db/Database.h"

namespace appserver {

struct Credentials {
    std::string code;
    std::string password;
};

// The operator and password of an "Authorization: Basic ..." header value; empty when absent
// or malformed.
std::optional<Credentials> parse_basic_auth(const std::string& header);

class Authenticator {
public:
    explicit Authenticator(std::chrono::seconds remember = std::chrono::seconds(60));

    // True when the credentials are an operator's. Only a keyed digest of them is remembered,
    // never the password itself.
    bool verify(db::Connection& conn, const Credentials& credentials);

private:
    using Digest = std::array<unsigned char, 32>;
    Digest digest(const Credentials& credentials) const;
    bool remembered(const Digest& d);  // with mutex_ held
    void forget_expired();             // with mutex_ held

    const std::chrono::seconds remember_;
    std::array<unsigned char, 32> key_{};
    std::mutex mutex_;
    std::map<Digest, std::chrono::steady_clock::time_point> verified_;
    // Each hash check takes a lot of memory: only a few run at once, the others wait and then
    // usually find the credential already verified.
    std::condition_variable slot_freed_;
    int checks_running_ = 0;
};

}  // namespace appserver
