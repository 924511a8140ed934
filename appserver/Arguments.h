// Reads and checks the positional arguments of a call before anything reaches the database:
// JSON types, text sizes, finite numbers, dates within the accepted years.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>
#include "db/Database.h"

namespace appserver {

constexpr int company_size = 2;
constexpr int client_size = 21;

// A code: text of at most `size` characters, no control characters. Throws invalid params.
// Read from a call's argument, or from a value of a change set's row (`text` null when the
// value is no text).
std::string read_code(const nlohmann::json& value, int size, std::string_view what);
std::string read_code(const std::string_view* text, int size, std::string_view what);
// An OLE date number, its day part taken. A number that is no date in the accepted years is
// refused as an invalid date, a rule refusal; anything but a number (`number` null) as invalid
// params.
db::Date read_ole_date(const nlohmann::json& value, std::string_view what);
db::Date read_ole_date(const double* number, std::string_view what);

class Arguments {
public:
    // Refuses a parameter list that is not an array of exactly `count` values.
    Arguments(const nlohmann::json& params, std::size_t count);

    std::string company(std::size_t i) const;
    std::string client(std::size_t i) const;
    db::Date date(std::size_t i) const;       // an OLE date number
    // An OLE date number where 0 stands for no date, as the workstation sends for a row whose date
    // is not typed yet (a new date row loads its clients with it): nullopt then.
    std::optional<db::Date> date_or_none(std::size_t i) const;
    db::Date date_text(std::size_t i) const;  // "dd/mm/yyyy", refused like a date number
    const nlohmann::json& raw(std::size_t i) const { return params_[i]; }

private:
    const nlohmann::json& params_;
};

}  // namespace appserver
