// The shared data module of the host.
#include "services/DBGeral.h"

#include "vcl/Exceptions.h"

namespace services {

void TdtmDBGeral::Connect(const std::string& url) {
    Disconnect();
    try {
        adcGeral_ = db::connect(url);
    } catch (const db::Error&) {
        throw vcl::Exception("Não foi possível conectar ao banco de dados.");
    }
}

void TdtmDBGeral::Connect(std::unique_ptr<db::Connection> connection) {
    adcGeral_ = std::move(connection);
}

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
