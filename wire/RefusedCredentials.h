// How the server refuses a call's credentials (a wrong code or password, a changed password, an
// operator removed): HTTP 401 with a JSON-RPC error of this code and this text. The workstation
// goes by the code; a peer that reads only the text still finds the text it always got.
#pragma once

namespace wire {

constexpr int refused_credentials_code = -32009;
inline constexpr const char* refused_credentials_text = "Operador ou senha inválidos.";

}  // namespace wire
