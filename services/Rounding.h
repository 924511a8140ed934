// Rounding of money values as the user reads them: on the decimal value, not on its binary form.
#pragma once

namespace services {

// `value` rounded to `decimals` places, half away from zero on the decimal value that `value`
// denotes (its shortest decimal form): 2.675 gives 2.68 though its binary form lies below.
double RoundDec(double value, int decimals);

}  // namespace services
