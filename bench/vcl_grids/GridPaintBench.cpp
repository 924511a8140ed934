// What one repaint of a grid costs after the user pages down: the texts of the visible cells,
// for a table of 100 rows and one of 100,000. Prints the ratio of the two, measured in the same
// run; a grid that read every row would show it growing with the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace {

struct GridOverTable {
    explicit GridOverTable(int rows) {
        vcl::DataPacket packet{{{"NRINSJURCLIE", vcl::FieldType::String, 20},
                                {"NMRAZSOCCLIE", vcl::FieldType::String, 50},
                                {"VRPREVENTR", vcl::FieldType::Float, 0}},
                               {}};
        packet.rows.reserve(rows);
        for (int i = 0; i < rows; ++i)
            packet.rows.push_back({std::to_string(10000000 + i), "Cliente " + std::to_string(i), i * 1.25});
        table.LoadFromPacket(std::move(packet));
        table.FieldByName("VRPREVENTR").SetDisplayFormat("#,##0.00");
        table.FieldByName("NRINSJURCLIE").OnGetText = [](vcl::Field& field, std::string& text, bool) {
            text = field.AsString().substr(0, 2) + "." + field.AsString().substr(2);
        };
        source.SetDataSet(&table);
        grid.SetBounds(0, 0, 444, 166);
        grid.SetDataSource(&source);
    }

    vcl::ClientDataSet table;
    vcl::DataSource source;
    vcl::DBGrid grid;
};

// Pages down (wrapping round at the end) and reads every visible cell, as a repaint does.
void BM_PageAndPaint(benchmark::State& state) {
    GridOverTable fixture(static_cast<int>(state.range(0)));
    vcl::DBGrid& grid = fixture.grid;
    std::size_t chars = 0;
    for (auto _ : state) {
        if (fixture.table.MoveBy(grid.VisibleRowCount()) == 0) fixture.table.First();
        for (int r = 0; r < grid.VisibleRowCount(); ++r)
            for (int c = 0; c < grid.Columns().Count(); ++c) chars += grid.CellText(grid.TopRow() + r, c).size();
    }
    benchmark::DoNotOptimize(chars);
}

BENCHMARK(BM_PageAndPaint)->Arg(100)->Arg(100000);

// Keeps each run's time per iteration so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto small = reporter.times.find("BM_PageAndPaint/100");
    const auto large = reporter.times.find("BM_PageAndPaint/100000");
    if (small != reporter.times.end() && large != reporter.times.end())
        std::printf("page and repaint: 100 rows %.0f ns, 100000 rows %.0f ns, ratio %.2f\n", small->second,
                    large->second, large->second / small->second);
    benchmark::Shutdown();
}
