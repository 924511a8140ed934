// The report screen in the suite: the entry screen's print command opens it as a modal dialog on
// the month in course with all clients; its preview command shows the forecast of the fixture's
// company in Qt's print preview. Its picture goes to artifacts/report-screen.png.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "services/Session.h"
#include "tests/qt/SuiteFixture.h"

namespace qt_test {
namespace {

class ReportScreen : public SuiteTest {};

TEST_F(ReportScreen, PrintOpensTheReportScreenAndItsPreviewShowsTheForecast) {
    services::Session().ReportFolder = FLX_REPORTS_DIR;
    ASSERT_NE(OpenForecast(), nullptr);
    ChooseCompanyAndMonth("01");

    bool allClients = false, saved = false;
    QString initial;
    int previewPages = 0;
    WhenModal("frmRelPrevEncaixeWindow", [&](QWidget& dialog) {
        allClients = dialog.findChild<QRadioButton*>("rbtEmpTodos")->isChecked();
        initial = dialog.findChild<QLineEdit*>("depDtInicial")->text();
        QDir().mkpath(FLX_ARTIFACT_DIR);
        saved = dialog.grab().save(QString(FLX_ARTIFACT_DIR) + "/report-screen.png", "PNG");
        WhenModal("flxPreview", [&](QWidget& preview) {
            QTRY_VERIFY(preview.findChild<QPrintPreviewWidget*>()->pageCount() > 0);
            previewPages = preview.findChild<QPrintPreviewWidget*>()->pageCount();
            preview.close();
        });
        QTest::mouseClick(dialog.findChild<QToolButton*>("sbtPreview"), Qt::LeftButton);
        dialog.close();
    });
    QTest::mouseClick(Find<QToolButton>("sbtImprimir"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(allClients);
    EXPECT_EQ(initial.toStdString(), Data().Day(1));
    EXPECT_GE(previewPages, 1);
    EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace qt_test
