// Rounding of money values as the user reads them: on the decimal value, not on its binary form.
#pragma once

namespace wire {

// `value` rounded to `decimals` places, half away from zero on the decimal value that `value`
// denotes (its shortest decimal form): 2.675 gives 2.68 though its binary form lies below.
// A value that is not finite comes back as it is.
double round_decimal(double value, int decimals);

inline double round_cents(double value) { return round_decimal(value, 2); }

}  // namespace wire
