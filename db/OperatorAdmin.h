// What an administrator does with operators beyond adding them: find one whatever the letter case
// of the code, list them with their companies, withdraw a company, remove an operator.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "db/Database.h"

namespace db {

struct OperatorSummary {
    std::string code, name;
    std::vector<std::string> companies;  // in code order
};

// The code as stored of the operator whose code matches `code` without regard to letter case.
std::optional<std::string> find_operator(Connection& c, const std::string& code);
bool company_exists(Connection& c, const std::string& company);

// Every operator in code order.
std::vector<OperatorSummary> list_operators(Connection& c);

// Withdraws the company from the operator; false when the operator did not have it.
bool revoke(Connection& c, const std::string& code, const std::string& company);

// Removes the operator and his companies in one transaction; false when there was none.
bool remove_operator(Connection& c, const std::string& code);

}  // namespace db
