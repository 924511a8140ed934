// The fields of each table of the forecast entry screen, in the tables' own order: what the
// server's get methods return and what the screen's tables declare.
#pragma once
#include "wire/Packet.h"

namespace wire::tables {

extern const Fields cliente_cliente;  // the client list of the month
extern const Fields cliente_data;     // the dates and values of one client
extern const Fields data_data;        // the dates of the month
extern const Fields data_cliente;     // the clients and values of one date
extern const Fields cliente_mes;      // CTCLIENTE
extern const Fields data_mes;         // CTDATA
extern const Fields data_aux;         // DTPREVENTR

}  // namespace wire::tables
