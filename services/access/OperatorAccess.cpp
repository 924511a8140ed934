// Operator, server settings and the operator access check against the suite database.
#include "services/access/OperatorAccess.h"

#include "services/DBGeral.h"
#include "services/Session.h"

namespace services {

std::string Operador() { return Session().OperatorCode; }

bool AcessoOperEmpresa(const std::string& operatorCode, const std::string& company) {
    const db::Result granted = dtmDBGeral().adcGeral().query(
        "SELECT 1 FROM OPEREMPRESA WHERE CDOPERADOR = :CDOPERADOR AND CDEMPRESA = :CDEMPRESA",
        {{"CDOPERADOR", operatorCode}, {"CDEMPRESA", company}});
    return !granted.rows.empty();
}

std::string WebURL() { return Session().WebURL; }

int WebPort() { return Session().WebPort; }

}  // namespace services
