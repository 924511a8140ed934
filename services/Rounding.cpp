// Screen rounding is the decimal rounding the server applies to stored values.
#include "services/Rounding.h"
#include "wire/Rounding.h"

namespace services {

double RoundDec(double value, int decimals) { return wire::round_decimal(value, decimals); }

}  // namespace services
