// Date text for the databases, refusing a date that does not exist before it is sent.
#include "db/DateText.h"
#include "wire/DateText.h"

namespace db::detail {

std::string date_text(const Date& d) {
    if (!wire::is_valid_date(d))
        throw Error(Error::Kind::Other, "invalid date " + std::to_string(d.year) + "-" +
                                            std::to_string(d.month) + "-" + std::to_string(d.day));
    return wire::iso_date_text(d);
}

}  // namespace db::detail
