// How long a client list takes to arrive in a table: the JSON text of a data packet read and
// loaded into a ClientDataSet, next to the same rows read straight from a SQLite file. Prints the
// ratio of the two, measured in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "bench/support/TimesReporter.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/Packet.h"

namespace {

// Cells are matched to columns by position, so this order must stay the same in ClientRow, in the
// CREATE TABLE of ClientFile and in the SELECT of BM_ReadSqlite.
const std::vector<vcl::FieldDef> kClientFields = {{"NRINSJURCLIE", vcl::FieldType::String, 20},
                                                  {"NMRAZSOCCLIE", vcl::FieldType::String, 50},
                                                  {"CDCLIENTE", vcl::FieldType::String, 21},
                                                  {"IDTPIJURCLIE", vcl::FieldType::String, 1},
                                                  {"CDEMPRESA", vcl::FieldType::String, 2}};

// Depends on i alone, so the packet and the SQLite file hold identical rows. For i = 3 it gives
// inscription 00000010000021, code 100003 and kind F, since 3 divides i; i = 4 gives J. Codes are
// unique, as the table's primary key needs, and the zero-padded inscriptions rise with i, so
// sorting them as text keeps the order of generation.
vcl::Row ClientRow(int i) {
    char inscription[24], name[64], code[24];
    std::snprintf(inscription, sizeof inscription, "%014d", 10000000 + i * 7);
    std::snprintf(name, sizeof name, "Cliente de Demonstração Número %d Ltda", i);
    std::snprintf(code, sizeof code, "%d", 100000 + i);
    return {inscription, name, code, i % 3 ? "J" : "F", "01"};
}

std::string PacketText(int rows) {
    vcl::DataPacket packet{kClientFields, {}};
    for (int i = 0; i < rows; ++i) packet.rows.push_back(ClientRow(i));
    return vcl::PacketText(packet);
}

// SQLITE_DONE passes too, because that is what sqlite3_step returns for a finished INSERT.
void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

// A SQLite file holding the same clients, kept open as the workstation keeps its connection.
class ClientFile {
public:
    // The process id and row count in the name keep concurrent runs and the two sizes apart. A
    // file left under the same name is removed first, or CREATE TABLE would fail on the existing
    // table.
    explicit ClientFile(int rows)
        : path_(std::filesystem::temp_directory_path() /
                ("bench_dataset_" + std::to_string(getpid()) + "_" + std::to_string(rows) + ".sqlite")) {
        std::filesystem::remove(path_);
        Check(sqlite3_open(path_.c_str(), &db_), db_);
        // The transaction opened here stays open until the COMMIT below, so the rows are not
        // committed one by one. The index lets SQLite return rows by inscription without a
        // separate sort.
        Check(sqlite3_exec(db_,
                           "CREATE TABLE CLIENTE (NRINSJURCLIE VARCHAR(20), NMRAZSOCCLIE VARCHAR(50), "
                           "CDCLIENTE VARCHAR(21) PRIMARY KEY, IDTPIJURCLIE CHAR(1), CDEMPRESA CHAR(2));"
                           "CREATE INDEX CLIENTE_INSCRICAO ON CLIENTE (NRINSJURCLIE);"
                           "BEGIN;",
                           nullptr, nullptr, nullptr),
              db_);
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db_, "INSERT INTO CLIENTE VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr), db_);
        for (int i = 0; i < rows; ++i) {
            const vcl::Row row = ClientRow(i);
            // Parameters count from 1, cells from 0. SQLITE_TRANSIENT makes SQLite copy each text,
            // since bindings survive the reset while row is destroyed at the end of each pass.
            for (int c = 0; c < 5; ++c)
                sqlite3_bind_text(insert, c + 1, std::get<std::string>(row[c]).c_str(), -1, SQLITE_TRANSIENT);
            Check(sqlite3_step(insert), db_);
            sqlite3_reset(insert);
        }
        // A statement still alive would make sqlite3_close refuse to close the connection.
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr), db_);
    }
    ~ClientFile() {
        sqlite3_close(db_);
        std::filesystem::remove(path_);
    }
    // The handle is borrowed: it is valid only while this object lives, and the destructor closes
    // it.
    sqlite3* Db() const { return db_; }

private:
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

// Building the packet text and declaring the fields stay outside the timed loop; each iteration
// pays for both parsing and loading, into the same data set.
void BM_LoadPacketFromJson(benchmark::State& state) {
    const std::string text = PacketText(static_cast<int>(state.range(0)));
    vcl::ClientDataSet clients{"cdsClienteCliente"};
    for (const vcl::FieldDef& def : kClientFields) clients.AddField(def.name, def.type, def.size);
    for (auto _ : state) {
        clients.LoadFromPacket(vcl::ParseDataPacket(text));
        benchmark::DoNotOptimize(clients.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseJsonOnly(benchmark::State& state) {
    const std::string text = PacketText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The file is filled before timing starts, but preparing and finalizing the query count in every
// iteration.
void BM_ReadSqlite(benchmark::State& state) {
    const ClientFile file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3_stmt* query = nullptr;
        Check(sqlite3_prepare_v2(file.Db(),
                                 "SELECT NRINSJURCLIE, NMRAZSOCCLIE, CDCLIENTE, IDTPIJURCLIE, CDEMPRESA "
                                 "FROM CLIENTE ORDER BY NRINSJURCLIE",
                                 -1, &query, nullptr),
              file.Db());
        std::vector<vcl::Row> rows;
        while (sqlite3_step(query) == SQLITE_ROW) {
            vcl::Row row;
            row.reserve(5);
            // SQLite's text pointer lasts only until the next step, so each cell is copied into a
            // string of its own. ClientRow produces no NULLs, so the pointer needs no check here.
            for (int c = 0; c < 5; ++c)
                row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, c)),
                                             sqlite3_column_bytes(query, c)));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(query);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each Arg becomes part of the benchmark's name, such as BM_ReadSqlite/10000, which main uses to
// find its time. A size changed here must change there too.
BENCHMARK(BM_LoadPacketFromJson)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSqlite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string rows : {"10000", "100000"}) {
        const auto load = reporter.Time("BM_LoadPacketFromJson/" + rows);
        const auto parse = reporter.Time("BM_ParseJsonOnly/" + rows);
        const auto sqlite = reporter.Time("BM_ReadSqlite/" + rows);
        // A command-line filter can leave benchmarks out. Without both sides there is no ratio, so
        // the size is skipped; the parse time is optional. A load of 30 ms against a read of 20 ms
        // prints 1.50, so above 1 the packet is slower.
        if (!load || !sqlite) continue;
        std::printf("%s rows: packet JSON into table %.2f ms, SQLite read %.2f ms, ratio %.2f", rows.c_str(), *load,
                    *sqlite, *load / *sqlite);
        if (parse) std::printf(" (JSON parse alone %.2f ms)", *parse);
        std::printf("\n");
    }
    benchmark::Shutdown();
}
