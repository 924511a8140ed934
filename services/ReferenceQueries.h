// The fixed reference queries of the forecast entry screen, line by line as the screen stores
// them. Their text runs unchanged on SQLite and PostgreSQL.
#pragma once
#include <string>
#include <vector>

namespace services::reference_sql {

// Companies: one by code, or all when :P_TCDEMPRESA is 'T'.
inline const std::vector<std::string> qryEmpresa = {
    "SELECT",
    "   CDEMPRESA,",
    "   NMEMPRESA",
    "FROM",
    "   EMPRESA",
    "WHERE",
    "  ((CDEMPRESA = :P_CDEMPRESA) OR (:P_TCDEMPRESA = 'T'))",
    "ORDER BY",
    "   CDEMPRESA",
};

// Clients: one by code, or all when :P_TCDCLIENTE is 'T'.
inline const std::vector<std::string> qryCliente = {
    "SELECT",
    "   NRINSJURCLIE,",
    "   NMRAZSOCCLIE,",
    "   CDCLIENTE,",
    "   IDTPIJURCLIE",
    "FROM",
    "   CLIENTE",
    "WHERE",
    "   ((CDCLIENTE = :P_CDCLIENTE) OR  (:P_TCDCLIENTE = 'T'))",
    "ORDER BY",
    "   NRINSJURCLIE",
    " ",
};

// Clients by inscription number.
inline const std::vector<std::string> qryClienteAux = {
    "SELECT",
    "   NRINSJURCLIE,",
    "   NMRAZSOCCLIE,",
    "   CDCLIENTE,",
    "   IDTPIJURCLIE",
    "FROM",
    "   CLIENTE",
    "WHERE",
    "   (NRINSJURCLIE = :P_NRINSJURCLIE)",
    "ORDER BY",
    "   NRINSJURCLIE",
};

// The statement text a query component runs: its lines joined with line breaks.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string sql;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) sql += '\n';
        sql += lines[i];
    }
    return sql;
}

}  // namespace services::reference_sql
