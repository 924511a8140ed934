// The login method: the credentials were verified before any method runs, so answering is
// enough; the reply names the operator as stored.
#include "appserver/Operator.h"

#include "appserver/Arguments.h"

namespace appserver {

std::string GetOperador(const nlohmann::json& params, const CallContext& ctx) {
    Arguments(params, 0);  // refuses any parameter
    const db::Result r = ctx.conn().query(
        "SELECT CDOPERADOR, NMOPERADOR FROM OPERADOR WHERE LOWER(CDOPERADOR) = LOWER(:OPERADOR)",
        {{"OPERADOR", ctx.operator_code()}});
    nlohmann::json reply = {{"CDOPERADOR", ctx.operator_code()}, {"NMOPERADOR", ""}};
    if (!r.rows.empty()) {
        reply["CDOPERADOR"] = std::get<std::string>(r.rows[0][0]);
        reply["NMOPERADOR"] = std::get<std::string>(r.rows[0][1]);
    }
    return reply.dump();
}

}  // namespace appserver
