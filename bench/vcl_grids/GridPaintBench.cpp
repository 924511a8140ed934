// What one repaint of a grid costs after the user pages down: the texts of the visible cells,
// for a table of 100 rows and one of 100,000. Prints the ratio of the two, measured in the same
// run; a grid that read every row would show it growing with the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/ClientRows.h"
#include "bench/support/TimesReporter.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace {

struct GridOverTable {
    explicit GridOverTable(int rows) {
        bench::LoadClientRows(table, rows);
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto small = reporter.Time("BM_PageAndPaint/100");
    const auto large = reporter.Time("BM_PageAndPaint/100000");
    if (small && large)
        std::printf("page and repaint: 100 rows %.0f ns, 100000 rows %.0f ns, ratio %.2f\n", *small, *large,
                    *large / *small);
    benchmark::Shutdown();
}
