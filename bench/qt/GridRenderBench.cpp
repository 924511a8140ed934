// What one paint of the Qt grid costs for a table of 100 rows and one of 100,000: the grid widget
// rendered into an image again and again, the cursor moved a page between paints. Prints both and
// their ratio, measured in the same run; a grid that touched every row would grow with the table.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>

#include "bench/support/ClientRows.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"
#include "vcl/qt/GridPeer.h"
#include "bench/support/Usage.h"

namespace {

struct GridOverTable {
    explicit GridOverTable(int rows) {
        bench::LoadClientRows(table, rows);
        source.SetDataSet(&table);
        grid.SetBounds(0, 0, 444, 166);
        grid.SetDataSource(&source);
        peer = vcl::qt::CreatePeer(grid, nullptr);
    }

    // Milliseconds per paint, the cursor a page further before each one.
    double PaintMs(int paints) {
        QImage image(peer->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < paints; ++i) {
            if (table.MoveBy(grid.VisibleRowCount()) == 0) table.First();
            QPainter painter(&image);
            peer->Widget()->render(&painter);
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        return took.count() / paints;
    }

    vcl::ClientDataSet table;
    vcl::DataSource source;
    vcl::DBGrid grid;
    vcl::qt::ControlPeer* peer = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_qt_grid");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GridOverTable small(100);
    GridOverTable large(100000);
    const int paints = 2000;
    small.PaintMs(200);  // warm up fonts and caches
    large.PaintMs(200);
    const double smallMs = small.PaintMs(paints);
    const double largeMs = large.PaintMs(paints);
    std::printf("grid paint, 100 rows:     %.4f ms\n", smallMs);
    std::printf("grid paint, 100000 rows:  %.4f ms\n", largeMs);
    std::printf("ratio 100000 / 100 rows:  %.2f\n", largeMs / smallMs);
    return 0;
}
