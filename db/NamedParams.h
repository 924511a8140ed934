// Turns a statement with :NAME parameters into one with numbered placeholders, and puts the
// caller's values in that order. Shared by both backends so that they read parameters alike.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "db/Database.h"

namespace db::detail {

struct NumberedStatement {
    std::string sql;                 // each :NAME replaced by prefix + its number (from 1)
    std::vector<std::string> names;  // names[n - 1] is the parameter numbered n
};

// Whether two parameter or column names are the same, ignoring letter case.
bool same_name(std::string_view a, std::string_view b);

// Names are matched without regard to letter case; a name used twice gets the same number.
// String literals, quoted identifiers, comments and :: casts are left as they are.
NumberedStatement number_parameters(std::string_view sql, std::string_view prefix);

// The statement with each :NAME (found as number_parameters finds them) replaced by what
// `replacement` gives for the name, which comes without its colon.
std::string replace_parameters(std::string_view sql,
                               const std::function<std::string(std::string_view name)>& replacement);

// The values for names, in order. A name with no value, or a value for no name, raises Error.
std::vector<const Value*> order_values(const std::vector<std::string>& names, const Params& params);

}  // namespace db::detail
