// Building the chart from the model's bars and feeding the mouse back.
#include "vcl/qt/ChartPeer.h"

#include <QLocale>
#include <QMouseEvent>
#include <QToolTip>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QValueAxis>

#include "vcl/Application.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Controls.h"
#include "vcl/qt/Looks.h"

namespace vcl::qt {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ChartPeer::ChartPeer(vcl::BarChart& chart, ContainerPeer* parent)
    : ControlPeer(chart, new QChartView(ParentArea(parent)), parent) {
    View()->setRenderHint(QPainter::Antialiasing);
    View()->chart()->legend()->hide();
    View()->chart()->setMargins(QMargins(4, 4, 4, 4));
    // Values on the axis as Brazilian readers write them: 200.000.
    View()->chart()->setLocalizeNumbers(true);
    View()->chart()->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A graphics view receives its mouse events on the viewport, so a filter on the view itself
    // would miss the presses.
    View()->viewport()->installEventFilter(this);
    AddInputWidget(View()->viewport());
}

void ChartPeer::ApplyText() { View()->chart()->setTitle(Q(Control()->Caption())); }

void ChartPeer::ApplyState() {
    vcl::BarChart* chart = Chart();
    // The series is rebuilt only when the bars' revision has moved on. A change of the current
    // bar, which hovering causes often, just moves the selection below.
    if (shownRevision_ != chart->BarsRevision()) Rebuild();
    if (!set_) return;
    set_->deselectAllBars();
    if (chart->CurrentBar() >= 0) set_->selectBar(chart->CurrentBar());
}

void ChartPeer::Rebuild() {
    QChart* chart = View()->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    const std::vector<vcl::ChartBar>& bars = Chart()->Bars();
    shownRevision_ = Chart()->BarsRevision();
    set_ = nullptr;
    if (bars.empty()) return;

    set_ = new QBarSet(QString());
    set_->setColor(QColor(0x2f, 0x6f, 0xb3));
    set_->setSelectedColor(QColor(0xe0, 0x8a, 0x1e));
    QStringList labels;
    double highest = 0;
    for (const vcl::ChartBar& bar : bars) {
        set_->append(bar.value);
        labels << Q(bar.label);
        highest = std::max(highest, bar.value);
    }
    auto* series = new QBarSeries;
    series->append(set_);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    auto* days = new QBarCategoryAxis;
    days->append(labels);
    days->setLabelsAngle(bars.size() > 12 ? -90 : 0);
    QFont small = days->labelsFont();
    small.setPixelSize(Scaled(bars.size() > 40 ? 8 : 10));
    days->setLabelsFont(small);
    // A label that does not fit its room is shown whole rather than cut down to an ellipsis:
    // under many bars the room Qt gives the turned labels is a little short of them.
    days->setTruncateLabels(false);
    chart->addAxis(days, Qt::AlignBottom);
    series->attachAxis(days);
    auto* values = new QValueAxis;
    values->setRange(0, highest > 0 ? highest * 1.1 : 1);
    values->setLabelFormat("%.0f");
    values->applyNiceNumbers();
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);

    QObject::connect(series, &QBarSeries::hovered, this, [this](bool over, int index, QBarSet*) {
        vcl::BarChart* c = Chart();
        if (!c) return;
        if (over && index >= 0 && index < static_cast<int>(c->Bars().size()))
            QToolTip::showText(QCursor::pos(), Q(c->Bars()[static_cast<std::size_t>(index)].hint), View());
        else
            QToolTip::hideText();
        UserAction([c, over, index] { c->HoverBar(over ? index : -1); });
    });
    QObject::connect(series, &QBarSeries::doubleClicked, this, [this](int index, QBarSet*) {
        if (vcl::BarChart* c = Chart()) UserAction([c, index] { c->DblClickBar(index); });
    });
}

QPoint ChartPeer::BarPosition(int index) const {
    QChart* chart = View()->chart();
    if (!set_ || chart->series().isEmpty()) return {};
    const QPointF top = chart->mapToPosition(QPointF(index, set_->at(index) / 2), chart->series().first());
    return View()->mapFromScene(chart->mapToScene(top));
}

bool ChartPeer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (vcl::Control* c = Control()) UserAction([c] { vcl::Application().ClickControl(*c); });
    }
    // The press is passed on after the click has run, so Qt Charts still gets the mouse events
    // behind its own signals.
    return ControlPeer::eventFilter(watched, event);
}

}  // namespace vcl::qt
