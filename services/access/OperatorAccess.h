// The logged-in operator, the companies the suite grants to an operator, and where the
// application server is: what the screens ask of the host's session.
#pragma once
#include <string>

namespace services {

// The code of the logged-in operator (empty when nobody is logged in).
std::string Operador();

// True when OPEREMPRESA grants `company` to `operatorCode`. Reads through the shared connection
// of dtmDBGeral with both codes as bound parameters; a database failure raises.
bool AcessoOperEmpresa(const std::string& operatorCode, const std::string& company);

// The application server's host and port, read from the session at each call so that a changed
// setting takes effect at the next connect.
std::string WebURL();
int WebPort();

}  // namespace services
