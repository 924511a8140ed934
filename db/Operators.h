// Operators of the suite: salted slow password hashes, and which companies each one may use.
#pragma once
#include <string>
#include "db/Database.h"

namespace db {

// Argon2id hash in the self-describing text form (salt and limits included).
std::string hash_password(const std::string& password);
bool verify_password(const std::string& hash, const std::string& password);
// verify_password against the stored hash; without one (no such operator), false after as much
// work as a wrong password takes, so that the answer's timing does not tell which it was.
bool verify_stored_password(const std::string* hash, const std::string& password);

// Adds an operator with the hash of the password; a code already taken raises Error::Unique.
void add_operator(Connection& c, const std::string& code, const std::string& name,
                  const std::string& password);
bool operator_exists(Connection& c, const std::string& code);

// Lets the operator use the company; granting twice is harmless. An unknown operator or
// company raises Error::ForeignKey.
void grant(Connection& c, const std::string& code, const std::string& company);
bool operator_may_use(Connection& c, const std::string& code, const std::string& company);

// True when the operator exists and the password is his. Takes about as long for an unknown
// operator as for a wrong password, so that the answer's timing does not tell which it was.
bool authenticate(Connection& c, const std::string& code, const std::string& password);

}  // namespace db
