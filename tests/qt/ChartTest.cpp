// The bar chart as it is drawn: under as many bars as a half year of days has, every day's label
// is drawn whole, not cut down to an ellipsis.
#include <gtest/gtest.h>
#include <QtCharts/QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QStringList>
#include "tests/qt/SuiteFixture.h"
#include "vcl/Application.h"
#include "vcl/controls/Chart.h"
#include "vcl/qt/Backend.h"

namespace qt_test {
namespace {

// An MDI child holding a chart of the overview's size.
class ChartForm : public TestChildForm {
public:
    ChartForm() : TestChildForm("frmGrafico", "Gráfico", 790, 260) {
        chart = new vcl::BarChart(this);
        chart->SetName("chtGrafico");
        chart->SetParent(this);
        chart->SetBounds(0, 0, 772, 250);
    }
    vcl::BarChart* chart;
};

class Chart : public SuiteTest {};

TEST_F(Chart, EveryDaysLabelIsDrawnWholeUnderManyBars) {
    auto* form = new ChartForm;
    std::vector<vcl::ChartBar> bars;
    QStringList labels;
    for (int day = 0; day < 60; ++day) {
        const QString label = QString("%1/%2").arg(day % 28 + 1, 2, 10, QChar('0')).arg(day / 28 + 1, 2, 10, QChar('0'));
        labels << label;
        bars.push_back({label.toStdString(), 1000.0 * (day % 7 + 1), ""});
    }
    vcl::qt::UserAction([form, &bars] {
        form->chart->SetBars(bars);
        form->Show();
    });
    auto* view = Find<QChartView>("chtGrafico");
    ASSERT_NE(view, nullptr);
    // The day labels drawn, once the chart is laid out: each whole, none cut to an ellipsis
    // (Qt may leave out one at either end, where it would reach past the plot).
    QStringList drawn, cut;
    const auto read = [&] {
        drawn.clear();
        cut.clear();
        for (QGraphicsItem* item : view->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (!text || !text->isVisible()) continue;
            const QString shown = text->toPlainText();
            if (labels.contains(shown)) drawn << shown;
            else if (shown.contains(QChar(0x2026)) || shown.contains(QChar(0x22EE))) cut << shown;
        }
        return drawn.size() + cut.size() >= labels.size() - 2;
    };
    ASSERT_TRUE(WaitFor(read)) << drawn.join(" ").toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(" ").toStdString();
    EXPECT_GE(drawn.size(), labels.size() - 2) << drawn.join(" ").toStdString();
    vcl::qt::UserAction([form] { form->Close(); });
    delete form;
}

}  // namespace
}  // namespace qt_test
