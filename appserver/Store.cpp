// Database error mapping and the retrying transaction.
#include "appserver/Store.h"
#include <chrono>
#include <random>
#include <thread>

namespace appserver {
namespace {
constexpr int busy_attempts = 6;
}

RpcError error_from_db(const db::Error& e) {
    switch (e.kind()) {
        case db::Error::Kind::Unique:
            return {code::rule_refused, "Já existe previsão para esta empresa, cliente e data."};
        case db::Error::Kind::ForeignKey:
            return {code::rule_refused, "Empresa ou cliente não cadastrado."};
        case db::Error::Kind::Check:
            return {code::rule_refused, "Valor deve ser maior que zero."};
        case db::Error::Kind::Busy:
            return {code::server_error, "O servidor está ocupado. Tente novamente em instantes."};
        case db::Error::Kind::Connection:
            return {code::database_unavailable,
                    "O banco de dados não está disponível no momento. Tente novamente em instantes."};
        case db::Error::Kind::ReadOnly:
            return {code::database_read_only,
                    "O banco de dados está somente para leitura: nada pôde ser gravado. "
                    "Avise o administrador."};
        case db::Error::Kind::DiskFull:
            return {code::disk_full,
                    "Não há espaço em disco para gravar no banco de dados. Avise o administrador."};
        case db::Error::Kind::NotNull:
        case db::Error::Kind::Other:
            break;
    }
    return {code::server_error, "Erro interno no servidor de aplicação."};
}

long long in_transaction(db::Connection& conn, const std::function<long long()>& work) {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    for (int attempt = 1;; ++attempt) {
        try {
            db::Transaction tx(conn);
            const long long applied = work();
            tx.commit();
            return applied;
        } catch (const db::Error& e) {
            if (e.kind() != db::Error::Kind::Busy || attempt == busy_attempts) throw;
        }
        std::uniform_int_distribution<int> wait_ms(5 * attempt, 25 * attempt);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms(jitter)));
    }
}

}  // namespace appserver
