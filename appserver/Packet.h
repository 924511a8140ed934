// Data packets: the fields of the table that loads them (name, type, size) and rows of values,
// built from a query result whose columns come in the same order.
#pragma once
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "db/Database.h"

namespace appserver {

enum class FieldKind { String, Float, DateTime };

struct FieldDef {
    std::string name;
    FieldKind kind;
    int size = 0;  // characters, for strings only
};

using Fields = std::vector<FieldDef>;

nlohmann::json fields_json(const Fields& fields);

// The result's columns must match `fields` one for one, in order.
nlohmann::json make_packet(const Fields& fields, const db::Result& result);

// The fields of each table of the entry screen, in the tables' own order.
namespace tables {
extern const Fields cliente_cliente;  // the client list of the month
extern const Fields cliente_data;     // the dates and values of one client
extern const Fields data_data;        // the dates of the month
extern const Fields data_cliente;     // the clients and values of one date
extern const Fields cliente_mes;      // CTCLIENTE
extern const Fields data_mes;         // CTDATA
extern const Fields data_aux;         // DTPREVENTR
}  // namespace tables

}  // namespace appserver
