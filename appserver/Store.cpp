// Database error mapping and the retrying transaction.
#include "appserver/Store.h"
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace appserver {
namespace {

constexpr int busy_attempts = 6;

// SQLite lets one writer in at a time and has the others poll for the lock with growing sleeps,
// so under many writers one of them can miss its turn again and again for a second and more.
// Writers of this process take turns here first, in the order they came: each waits only for
// the writes ahead of it.
class WriterTurns {
public:
    class Turn {
    public:
        explicit Turn(WriterTurns& turns) : turns_(turns) {
            std::unique_lock lock(turns_.mutex_);
            const unsigned long long mine = turns_.next_++;
            turns_.changed_.wait(lock, [&] { return turns_.serving_ == mine; });
        }
        ~Turn() {
            {
                std::lock_guard lock(turns_.mutex_);
                ++turns_.serving_;
            }
            turns_.changed_.notify_all();
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        WriterTurns& turns_;
    };

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned long long next_ = 0, serving_ = 0;
};

WriterTurns& sqlite_writers() {
    static WriterTurns turns;
    return turns;
}

}  // namespace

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

std::string operator_may_use(const std::string& company) {
    return "EXISTS (SELECT 1 FROM OPEREMPRESA G JOIN OPERADOR O ON O.CDOPERADOR = G.CDOPERADOR "
           "WHERE G.CDOPERADOR = :OPERADOR AND G.CDEMPRESA = " + company +
           " AND O.DSSENHAHASH = COALESCE(:SENHAHASH, O.DSSENHAHASH))";
}

long long in_transaction(db::Connection& conn, const std::function<long long()>& work) {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    for (int attempt = 1;; ++attempt) {
        try {
            std::optional<WriterTurns::Turn> turn;
            if (conn.backend() == db::Backend::SQLite) turn.emplace(sqlite_writers());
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
