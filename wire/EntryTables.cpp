/*
 * Defines the field lists that give the tables their column names, types and text sizes, built
 * once when the program starts. Rows hold values by position, so the order of a list is part of
 * its meaning. The header's extern declarations give these constants external linkage; without
 * them each const would be private to this source file.
 */
#include "wire/EntryTables.h"

namespace wire::tables {

const Fields cliente_cliente = {{"NRINSJURCLIE", FieldType::String, 20},
                                {"NMRAZSOCCLIE", FieldType::String, 50},
                                {"CDCLIENTE", FieldType::String, 21},
                                {"IDTPIJURCLIE", FieldType::String, 1},
                                {"CDEMPRESA", FieldType::String, 2}};
const Fields cliente_data = {{"CDEMPRESA", FieldType::String, 2},
                             {"CDCLIENTE", FieldType::String, 21},
                             {"DTPREVENTR", FieldType::DateTime},
                             {"VRPREVENTR", FieldType::Float}};
const Fields data_data = {{"CDEMPRESA", FieldType::String, 2},
                          {"DTPREVENTR", FieldType::DateTime}};
// The value stands before the date here, the reverse of cliente_data, so rows of the two lists
// cannot be exchanged by position.
const Fields data_cliente = {{"CDEMPRESA", FieldType::String, 2},
                             {"CDCLIENTE", FieldType::String, 21},
                             {"VRPREVENTR", FieldType::Float},
                             {"DTPREVENTR", FieldType::DateTime},
                             {"NRINSJURCLIE", FieldType::String, 20},
                             {"NMRAZSOCCLIE", FieldType::String, 50},
                             {"IDTPIJURCLIE", FieldType::String, 1}};
const Fields cliente_mes = {{"CTCLIENTE", FieldType::Float}};
const Fields data_mes = {{"CTDATA", FieldType::Float}};
const Fields data_aux = {{"DTPREVENTR", FieldType::DateTime}};

}  // namespace wire::tables
