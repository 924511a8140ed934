// The print preview of a report: a report of several pages opens on page 1 and turns to page 2
// with the preview's own "next page" command. The picture goes to artifacts/report_preview.png.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "services/report/ReportDefinition.h"
#include "services/report/ReportLayout.h"
#include "vcl/qt/QtPrinting.h"

namespace {

// Three companies of thirty entries each: two pages.
vcl::PrintDocument SeveralPages() {
    // The rows are grouped by CDEMPRESA and only the value column is totalled. The query is just a
    // placeholder in the definition, as the rows are built by hand below.
    const services::report::ReportDefinition definition = services::report::ParseDefinition("FLX009", R"json({
        "title": "Previsão de Entrada",
        "query": "SELECT 1",
        "groups": [{"field": "CDEMPRESA", "header": [{"field": "CDEMPRESA", "title": "Empresa"}],
                    "total_label": "Total da empresa"}],
        "columns": [{"field": "DTPREVENTR", "title": "Data", "format": "date", "width": 120},
                    {"field": "VRPREVENTR", "title": "Valor (R$)", "format": "money", "width": 130,
                     "total": true}]})json");
    services::report::ReportData data;
    // These names match the fields used in the definition, and each row below gives its values in
    // this order.
    data.columns = {"CDEMPRESA", "DTPREVENTR", "VRPREVENTR"};
    // Rows come company by company, so each group is contiguous. Company 2 on day 3 gives "02",
    // 03/06/2026 and 3000.5.
    for (int company = 1; company <= 3; ++company)
        for (int day = 1; day <= 30; ++day)
            data.rows.push_back({std::string("0") + std::to_string(company), db::Date{2026, 6, day}, 1000.0 * day + 0.5});
    return services::report::LayOut(definition, data, {"Período: 01/06/2026 a 30/06/2026", "ana", "18/12/2026 09:30"},
                                     vcl::PaperSize{});
}

// Preview holds this test until its dialog closes, so a timer set up beforehand works the dialog
// from inside and stores what it saw in locals, which are checked after Preview returns.
TEST(ReportPreview, OpensOnPageOneAndTurnsToPageTwo) {
    const vcl::PrintDocument document = SeveralPages();
    ASSERT_GE(document.pages.size(), 2u);
    int firstPage = 0, pages = 0, afterNext = 0;
    bool saved = false;
    auto* timer = new QTimer;
    // The locals are captured by reference, which holds because the dialog is closed by this
    // handler before the test goes on.
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != "flxPreview") return;
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        // Each early return leaves the timer running, so the check is repeated every 10 ms until
        // the preview has pages.
        if (!preview || preview->pageCount() == 0) return;
        // Stopped before anything else, or the processEvents call below could deliver another tick
        // and enter this handler again.
        timer->stop();
        timer->deleteLater();
        firstPage = preview->currentPage();
        pages = preview->pageCount();
        // The command is found by its English caption, so a translated dialog would leave the
        // preview on page 1.
        for (QAction* action : dialog->findChildren<QAction*>())
            if (action->text() == "Next page") action->trigger();
        afterNext = preview->currentPage();
        // Lets pending repaints happen so that the picture shows the page just turned to.
        QApplication::processEvents();
        QDir().mkpath(FLX_ARTIFACT_DIR);
        saved = dialog->grab().save(QString(FLX_ARTIFACT_DIR) + "/report_preview.png", "PNG");
        dialog->close();
    });
    timer->start(10);
    vcl::qt::QtPrintDevices().Preview(document);
    EXPECT_EQ(firstPage, 1);
    EXPECT_EQ(pages, static_cast<int>(document.pages.size()));
    EXPECT_EQ(afterNext, 2);
    EXPECT_TRUE(saved);
}

}  // namespace
