// The row the screen comes back to after a master table is reloaded: kept by the module, not by
// a screen, so it lasts across reloads and screens while the module stays loaded.
#pragma once
#include <string>

namespace Cli_FLX00900 {

extern std::string stCdEmpresa;
extern std::string stCdCliente;
// A date as its field gives it as text; empty means that the date table is not relocated.
extern std::string stDtPrevEntr;

}  // namespace Cli_FLX00900
