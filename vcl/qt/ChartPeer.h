// The bar chart in Qt, drawn with Qt Charts: one bar set over a category axis of the bars'
// labels. Resting the mouse on a bar shows its text and makes it the model's current bar; a
// double click opens it; both run as user actions.
#pragma once
#include <QtCharts/QChartView>

#include "vcl/controls/Chart.h"
#include "vcl/qt/Peer.h"

class QBarSet;

namespace vcl::qt {

class ChartPeer : public ControlPeer {
public:
    ChartPeer(vcl::BarChart& chart, ContainerPeer* parent);
    QChartView* View() const { return static_cast<QChartView*>(Widget()); }
    // Where bar `index` stands in the view's own coordinates (its top centre), for tests.
    QPoint BarPosition(int index) const;

protected:
    void ApplyText() override;
    void ApplyState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vcl::BarChart* Chart() const { return static_cast<vcl::BarChart*>(Control()); }
    void Rebuild();
    int shownRevision_ = -1;  // the bars the series was built from
    QBarSet* set_ = nullptr;
};

}  // namespace vcl::qt
