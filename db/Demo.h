// Demonstration data: three companies, a few hundred clients with valid CPF and CNPJ numbers and
// forecast entries over the months around a given day. The same seed and day give the same data.
#pragma once
#include <cstdint>
#include "db/Database.h"

namespace db {

Date today();

// Loads the data in one transaction; returns false and changes nothing when it is already there.
bool load_demo(Connection& c, std::uint64_t seed, Date around = today());

// Check digits of Brazilian registration numbers, on digit strings (11 for CPF, 14 for CNPJ).
bool valid_cpf(const std::string& digits);
bool valid_cnpj(const std::string& digits);

}  // namespace db
