// The shared data module of the host.
#include "services/DBGeral.h"

#include "db/Schema.h"
#include "vcl/Exceptions.h"

namespace services {

// The old connection is closed first and the new one stays local until the table check has passed.
// A failure at either step therefore leaves adcGeral_ empty, never holding a database without the
// suite's tables.
void TdtmDBGeral::Connect(const std::string& url) {
    Disconnect();
    std::unique_ptr<db::Connection> connection;
    try {
        connection = db::connect(url);
    } catch (const db::Error& e) {
        std::string cause = e.what();
        // For a text of nothing but blanks, find_last_not_of gives npos; adding 1 wraps to 0 and
        // the whole text is erased.
        cause.erase(cause.find_last_not_of(" \n\t") + 1);
        throw vcl::Exception("Não foi possível conectar ao banco de dados: " + cause);
    }
    const std::vector<std::string> missing = db::missing_tables(*connection);
    if (!missing.empty()) {
        std::string list;
        for (const std::string& table : missing) list += (list.empty() ? "" : ", ") + table;
        throw vcl::Exception("O banco de dados não tem as tabelas do sistema (faltam " + list +
                             "): crie-as com flx-db init.");
    }
    adcGeral_ = std::move(connection);
}

// No table check here: the caller answers for the schema. A null pointer leaves the module
// disconnected.
void TdtmDBGeral::Connect(std::unique_ptr<db::Connection> connection) {
    adcGeral_ = std::move(connection);
}

// References obtained from adcGeral() dangle after this.
void TdtmDBGeral::Disconnect() { adcGeral_.reset(); }

db::Connection& TdtmDBGeral::adcGeral() {
    if (!adcGeral_) throw vcl::Exception("Sem conexão com o banco de dados.");
    return *adcGeral_;
}

TdtmDBGeral& dtmDBGeral() {
    static TdtmDBGeral module;
    return module;
}

}  // namespace services
