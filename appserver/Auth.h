// HTTP Basic authentication of operators against OPERADOR: the credential parsed, the operator
// found whatever the letter case of the code typed, and a short-lived memory of credentials
// already verified so that the slow hash is not paid on every call.
#pragma once
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include "db/Database.h"

namespace appserver {

struct Credentials {
    std::string code;
    std::string password;
};

// The operator and password of an "Authorization: Basic ..." header value; empty when absent,
// malformed, or when the code could be no operator's (a control character, over the column).
std::optional<Credentials> parse_basic_auth(const std::string& header);

struct StoredOperator {
    std::string code;  // as stored, which the grants name
    std::string hash;
};

// The operator whose code is `code` but for letter case (no two codes differ only in case).
std::optional<StoredOperator> find_stored_operator(db::Connection& conn, const std::string& code);

// For one thread: the event loop asks and tells it. Only a keyed digest of a credential is kept,
// never the password, together with the stored hash it was checked against: a changed password
// or a removed operator is no longer known at the next call.
class CredentialMemory {
public:
    explicit CredentialMemory(std::chrono::seconds remember = std::chrono::seconds(60));

    using Digest = std::array<unsigned char, 32>;

    bool knows(const Credentials& credentials, const StoredOperator& stored);
    // The operator the credential of `digest` was verified as lately, into `stored` (whose room
    // is reused), to be checked against the stored one by whoever uses it; false when none.
    bool recall(const Digest& digest, StoredOperator& stored) const;
    void remember(const Credentials& credentials, const StoredOperator& stored);
    void forget(const Credentials& credentials);
    // The keyed digest that stands for the credential in memory.
    Digest digest(const Credentials& credentials) const;

private:
    struct Verified {
        StoredOperator stored;
        std::chrono::steady_clock::time_point until;
    };
    const std::chrono::seconds remember_;
    std::array<unsigned char, 32> key_{};
    std::map<Digest, Verified> verified_;
};

}  // namespace appserver
