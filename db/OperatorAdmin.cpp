// Operator administration over plain statements; the code comparison uses LOWER on both sides,
// as the unique index on the codes does.
#include "db/OperatorAdmin.h"

namespace db {

std::optional<std::string> find_operator(Connection& c, const std::string& code) {
    // The stored spelling matters because revoke and remove_operator compare the code exactly: for
    // a stored ana, a search for ANA returns ana, which they can then match.
    const Result r = c.query("SELECT CDOPERADOR FROM OPERADOR WHERE LOWER(CDOPERADOR) = LOWER(:CODE)",
                             {{"CODE", code}});
    if (r.rows.empty()) return std::nullopt;
    return std::get<std::string>(r.rows[0][0]);
}

bool company_exists(Connection& c, const std::string& company) {
    return !c.query("SELECT 1 FROM EMPRESA WHERE CDEMPRESA = :COMPANY", {{"COMPANY", company}}).rows.empty();
}

std::vector<OperatorSummary> list_operators(Connection& c) {
    // The left join keeps an operator without companies, as one row whose company is null.
    const Result r = c.query(
        "SELECT O.CDOPERADOR, O.NMOPERADOR, E.CDEMPRESA FROM OPERADOR O"
        " LEFT JOIN OPEREMPRESA E ON E.CDOPERADOR = O.CDOPERADOR"
        " ORDER BY O.CDOPERADOR, E.CDEMPRESA");
    std::vector<OperatorSummary> list;
    for (const auto& row : r.rows) {
        const std::string& code = std::get<std::string>(row[0]);
        // Rows of one operator are adjacent thanks to the ORDER BY, so comparing with the last
        // entry is enough to group them; a null company adds nothing to the list.
        if (list.empty() || list.back().code != code)
            list.push_back({code, std::get<std::string>(row[1]), {}});
        if (const auto* company = std::get_if<std::string>(&row[2])) list.back().companies.push_back(*company);
    }
    return list;
}

bool revoke(Connection& c, const std::string& code, const std::string& company) {
    return c.execute("DELETE FROM OPEREMPRESA WHERE CDOPERADOR = :CODE AND CDEMPRESA = :COMPANY",
                     {{"CODE", code}, {"COMPANY", company}}) > 0;
}

bool remove_operator(Connection& c, const std::string& code) {
    Transaction t(c);
    // The company rows go first because their foreign key refers to OPERADOR and would block
    // deleting the operator.
    c.execute("DELETE FROM OPEREMPRESA WHERE CDOPERADOR = :CODE", {{"CODE", code}});
    const bool removed = c.execute("DELETE FROM OPERADOR WHERE CDOPERADOR = :CODE", {{"CODE", code}}) > 0;
    t.commit();
    return removed;
}

}  // namespace db
