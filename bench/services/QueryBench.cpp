// What the client search costs: qryCliente opened with the all flag through TADOIBQuery and the
// formatted inscription of every row, next to the same rows read straight through the database
// interface. Prints the ratio of the two, measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/support/TimesReporter.h"
#include "services/ReferenceQueries.h"
#include "db/Schema.h"
#include "services/Query.h"
#include "services/Text.h"
#include "vcl/MaskText.h"

namespace {

namespace sql = services::reference_sql;

// A SQLite file of clients, removed when the program ends.
struct ClientFile {
    std::filesystem::path path;
    std::unique_ptr<db::Connection> conn;
    // The connection is closed before its file is removed. Left to the member destructors, it
    // would still be open at the remove, since they run after this body.
    ~ClientFile() {
        conn.reset();
        std::filesystem::remove(path);
    }
};

// The database with `rows` clients, made once per size.
db::Connection& ClientDatabase(int rows) {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count, so the map keeps each size's database for the whole process. References into a
    // std::map stay valid when the other size is added.
    static std::map<int, ClientFile> files;
    ClientFile& file = files[rows];
    if (file.conn) return *file.conn;
    // The process id keeps two runs at the same time off each other's file, and the row count
    // keeps the two sizes apart.
    file.path = std::filesystem::temp_directory_path() /
                ("flx-bench-query-" + std::to_string(getpid()) + "-" + std::to_string(rows) + ".db");
    file.conn = db::connect("sqlite:" + file.path.string(), db::Open::Create);
    db::Connection& conn = *file.conn;
    db::create_schema(conn);
    // One transaction for all the rows: SQLite would otherwise commit after each insert, which
    // makes 20000 rows slow to seed.
    db::Transaction tx(conn);
    for (int i = 0; i < rows; ++i) {
        char inscription[24];
        // Every third row gets 11 digits and the others 14, in step with the F or J below: row 0
        // gives 00010000000 with F, row 1 gives 00000010000007 with J.
        std::snprintf(inscription, sizeof inscription, i % 3 ? "%014d" : "%011d", 10000000 + i * 7);
        conn.execute("INSERT INTO CLIENTE VALUES (:C, :I, :N, :N, :T)",
                     {{"C", std::to_string(100000 + i)}, {"I", std::string(inscription)},
                      {"N", "Cliente de Demonstração Número " + std::to_string(i) + " Ltda"},
                      {"T", std::string(i % 3 ? "J" : "F")}});
    }
    tx.commit();
    return conn;
}

void DirectRead(benchmark::State& state) {
    // Seeding happens before the loop over the state, so it isn't timed.
    db::Connection& conn = ClientDatabase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const db::Result result = conn.query(sql::joined(sql::qryCliente), {{"P_CDCLIENTE", std::string()}, {"P_TCDCLIENTE", std::string("T")}});
        benchmark::DoNotOptimize(result.rows.size());
    }
}

void SearchListThroughQuery(benchmark::State& state) {
    db::Connection& conn = ClientDatabase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The query is built afresh in each pass, so its fields, SQL text and parameters count in
        // the time along with the rows.
        services::TADOIBQuery query("qryCliente");
        query.Connection = &conn;
        for (const std::string& line : sql::qryCliente) query.SQL.Add(line);
        // This reference is used again after three more AddField calls, so it has to stay valid
        // while fields are added.
        vcl::Field& inscription = query.AddField("NRINSJURCLIE", vcl::FieldType::String, 20);
        // The mask depends on another column, so each text made here also costs a lookup by name
        // and a PictPess call.
        inscription.OnGetText = [](vcl::Field& field, std::string& text, bool) {
            text = vcl::FormatMaskText(services::PictPess(field.DataSet().FieldByName("IDTPIJURCLIE").AsString()),
                                       field.AsString());
        };
        query.AddField("NMRAZSOCCLIE", vcl::FieldType::String, 50);
        query.AddField("CDCLIENTE", vcl::FieldType::String, 21);
        query.AddField("IDTPIJURCLIE", vcl::FieldType::String, 1);
        query.ParamByName("P_CDCLIENTE").SetAsString("");
        query.ParamByName("P_TCDCLIENTE").SetAsString("T");
        query.Open();
        size_t shown = 0;
        // Summing the lengths uses each formatted text, and DoNotOptimize then keeps the sum from
        // being dropped.
        for (int row = 0; row < query.RowCount(); ++row) shown += query.DisplayTextAt(row, inscription).size();
        benchmark::DoNotOptimize(shown);
    }
}

// The name and argument form the run's name, such as DirectRead/1000, by which main looks up the
// times; a size changed here must change there too.
BENCHMARK(DirectRead)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchListThroughQuery)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Collects the mean time of each run to print the ratios at the end.
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string size : {"1000", "20000"}) {
        const auto direct = reporter.Time("DirectRead/" + size);
        const auto query = reporter.Time("SearchListThroughQuery/" + size);
        // A benchmark filter on the command line can leave out either run, and a ratio needs both.
        if (direct && query)
            std::printf("%s clients: search list through the query takes %.2fx the direct read\n", size.c_str(),
                        *query / *direct);
    }
    benchmark::Shutdown();
}
