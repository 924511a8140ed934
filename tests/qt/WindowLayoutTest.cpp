// A screen's window as the window system changes it: maximized where it first opens, restored,
// tiled and cascaded, the whole screen shows, and what the layout aligns or anchors follows.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include "tests/qt/SuiteFixture.h"
#include "vcl/Application.h"
#include "vcl/qt/Backend.h"

namespace qt_test {
namespace {

class WindowLayout : public SuiteTest {};

// Where a widget lies in the screen's client area.
QRect InClient(QWidget* widget, QWidget* client) { return {widget->mapTo(client, QPoint(0, 0)), widget->size()}; }

struct Placement {
    int labelGap, navigatorGap, datesGap, clientsWidth;
};

Placement Measure(QMdiSubWindow* screen) {
    QWidget* client = screen->widget();
    const auto rightGap = [client](const char* name) {
        return client->width() - InClient(SuiteTest::Find(name), client).right();
    };
    return {rightGap("lblCodTela"), rightGap("dbnPadrao"), rightGap("dbgClienteData"), SuiteTest::Find("dbgPadrao")->width()};
}

void ExpectWholeScreenShown(QMdiSubWindow* screen, const char* how) {
    SCOPED_TRACE(how);
    QWidget* viewport = screen->mdiArea()->viewport();
    for (const char* name : {"panMenu", "lblCodTela", "medCdEmpresa", "dbgPadrao", "dbgClienteData", "dbnPadrao"}) {
        QWidget* widget = SuiteTest::Find(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(widget->isVisible()) << name;
        const QRect where(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(viewport->rect().contains(where)) << name << " at " << where.x() << "," << where.y();
    }
    // The form's model has the size the window gives it.
    const vcl::Form* form = vcl::Application().ActiveForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ClientRect().Width(), screen->widget()->width());
}

TEST_F(WindowLayout, MaximizeRestoreTileAndCascadeShowTheWholeScreenAndTheLayoutFollows) {
    Suite().Window()->resize(1180, 860);
    QMdiSubWindow* screen = OpenForecast();
    ASSERT_NE(screen, nullptr);
    const QSize normalSize = screen->size();
    const Placement normal = Measure(screen);

    screen->showMaximized();
    ASSERT_TRUE(WaitFor([screen] { return screen->isMaximized(); }));
    QApplication::processEvents();
    ExpectWholeScreenShown(screen, "maximized");
    const Placement maximized = Measure(screen);
    EXPECT_EQ(maximized.labelGap, normal.labelGap) << "the code label stays at the right edge";
    EXPECT_EQ(maximized.navigatorGap, normal.navigatorGap);
    EXPECT_EQ(maximized.datesGap, normal.datesGap) << "the dates grid is aligned right";
    EXPECT_GT(maximized.clientsWidth, normal.clientsWidth + 300) << "the clients grid fills the space left";
    SaveScreenshot("window-maximized");

    screen->showNormal();
    ASSERT_TRUE(WaitFor([screen] { return !screen->isMaximized(); }));
    QApplication::processEvents();
    EXPECT_EQ(screen->size(), normalSize);
    ExpectWholeScreenShown(screen, "restored");
    EXPECT_EQ(Measure(screen).clientsWidth, normal.clientsWidth);

    screen->mdiArea()->tileSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(screen->geometry(), screen->mdiArea()->viewport()->rect()) << "one screen tiled fills the area";
    ExpectWholeScreenShown(screen, "tiled");
    EXPECT_EQ(Measure(screen).labelGap, normal.labelGap);

    screen->mdiArea()->cascadeSubWindows();
    QApplication::processEvents();
    ExpectWholeScreenShown(screen, "cascaded");
    EXPECT_EQ(Measure(screen).datesGap, normal.datesGap);
}

// Without the mouse: Ctrl+F10 maximizes the active screen and Ctrl+F5 gives it back its size, as
// the Janela menu's Maximizar and Restaurar do; the focus stays where it was.
TEST_F(WindowLayout, TheActiveScreenIsMaximizedAndRestoredFromTheKeyboardAndTheJanelaMenu) {
    QMdiSubWindow* screen = OpenForecast();
    ASSERT_NE(screen, nullptr);
    const QSize normalSize = screen->size();
    const vcl::Form* form = vcl::Application().ActiveForm();
    ASSERT_NE(form, nullptr);

    PressKey(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([screen] { return screen->isMaximized(); }));
    EXPECT_EQ(form->WindowState(), vcl::wsMaximized);
    EXPECT_EQ(FocusName(), "medCdEmpresa");
    PressKey(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([screen] { return !screen->isMaximized(); }));
    EXPECT_EQ(form->WindowState(), vcl::wsNormal);
    EXPECT_EQ(screen->size(), normalSize);
    EXPECT_EQ(FocusName(), "medCdEmpresa");

    QAction* maximize = MenuAction({"Janela", "Maximizar\tCtrl+F10"});
    QAction* restore = MenuAction({"Janela", "Restaurar\tCtrl+F5"});
    ASSERT_NE(maximize, nullptr);
    ASSERT_NE(restore, nullptr);
    maximize->trigger();
    ASSERT_TRUE(WaitFor([screen] { return screen->isMaximized(); }));
    restore->trigger();
    ASSERT_TRUE(WaitFor([screen] { return !screen->isMaximized(); }));
    EXPECT_EQ(screen->size(), normalSize);
}

// The overview maximized: the chart and the grids both take a share of the added height, and the
// commands and the period's total keep their distance to the right edge.
TEST_F(WindowLayout, AMaximizedOverviewGrowsItsChartAndGridsAndKeepsItsCommandsAtTheRight) {
    Suite().Window()->resize(1180, 860);
    QMdiSubWindow* screen = OpenOverview();
    ASSERT_NE(screen, nullptr);
    QWidget* client = screen->widget();
    struct Shape {
        int chart, grids;
        std::vector<int> rightGaps;
    };
    const auto measure = [client] {
        Shape shape{Find("chtDias")->height(), Find("panGrades")->height(), {}};
        for (const char* name : {"btnParcelar", "btnImportar", "btnHistorico", "lblTotal", "lblCodTela"})
            shape.rightGaps.push_back(client->width() - InClient(Find(name), client).right());
        return shape;
    };
    const Shape normal = measure();

    screen->showMaximized();
    ASSERT_TRUE(WaitFor([screen] { return screen->isMaximized(); }));
    QApplication::processEvents();
    const Shape maximized = measure();
    const int added = maximized.chart + maximized.grids - normal.chart - normal.grids;
    EXPECT_GT(added, 150);
    EXPECT_GT(maximized.chart - normal.chart, added / 2) << "the chart, the larger view, takes the larger share";
    EXPECT_GT(maximized.grids - normal.grids, added / 4);
    EXPECT_EQ(maximized.rightGaps, normal.rightGaps);
    SaveScreenshot("overview-maximized");

    screen->showNormal();
    ASSERT_TRUE(WaitFor([screen] { return !screen->isMaximized(); }));
    QApplication::processEvents();
    const Shape restored = measure();
    EXPECT_EQ(restored.chart, normal.chart);
    EXPECT_EQ(restored.grids, normal.grids);
}

// Beside a maximized screen the area opens the next one maximized too: that screen is laid out
// for the whole area, and counts as maximized, as if the user had maximized it.
TEST_F(WindowLayout, AScreenOpenedBesideAMaximizedOneFillsTheAreaToo) {
    Suite().Window()->resize(1180, 860);
    QMdiSubWindow* forecast = OpenForecast();
    ASSERT_NE(forecast, nullptr);
    PressKey(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([forecast] { return forecast->isMaximized(); }));

    QMdiSubWindow* overview = OpenOverview();
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(WaitFor([overview] { return overview->isMaximized(); }));
    QWidget* client = overview->widget();
    ASSERT_TRUE(WaitFor([client] { return Find("chtDias")->width() == client->width(); }))
        << "chart " << Find("chtDias")->width() << " in a client " << client->width() << " wide";
    EXPECT_EQ(vcl::Application().ActiveForm()->WindowState(), vcl::wsMaximized);
    EXPECT_GT(client->width(), 1000);
}

// The model follows a move of the window as a user action; a later change of the form's size
// keeps the window where the user put it.
TEST_F(WindowLayout, AMovedWindowStaysWhereTheUserPutIt) {
    QMdiSubWindow* screen = OpenForecast();
    ASSERT_NE(screen, nullptr);
    screen->move(40, 30);
    QApplication::processEvents();
    vcl::Form* form = vcl::Application().ActiveForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Top(), 30);
    screen->resize(screen->size() + QSize(30, 20));
    QApplication::processEvents();
    EXPECT_EQ(screen->pos(), QPoint(40, 30));
    ExpectWholeScreenShown(screen, "grown");

    // During a server call the window may still be moved; the model is not changed behind the
    // user-action entry, and the window is not put back afterwards.
    {
        const vcl::qt::UserActionsHeld held;
        screen->move(90, 60);
        QApplication::processEvents();
        EXPECT_EQ(form->Left(), 40);
        EXPECT_EQ(form->Top(), 30);
    }
    vcl::qt::UserAction([form] { form->SetWidth(form->Width() + 10); });
    QApplication::processEvents();
    EXPECT_EQ(screen->pos(), QPoint(90, 60));
}

// By keyboard alone: Tab out of Mês reaches the tab row, which shows the focus and changes the
// view with Left and Right; one more Tab reaches the grid.
TEST_F(WindowLayout, EveryFocusStopAfterTheMonthShowsItselfAndActs) {
    ASSERT_NE(OpenForecast(), nullptr);
    ChooseCompanyAndMonth("01");
    auto* tabs = Find<QTabBar>("pgcPadraoTabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(FocusName(), "pgcPadraoTabs");
    EXPECT_TRUE(tabs->hasFocus()) << "the focus frame is drawn on the active tab";
    PressKey(Qt::Key_Right);
    ASSERT_TRUE(WaitFor([tabs] { return tabs->currentIndex() == 1; }));
    EXPECT_TRUE(Find("dbgDataData")->isVisible());
    EXPECT_EQ(FocusName(), "pgcPadraoTabs");
    PressKey(Qt::Key_Right);
    EXPECT_EQ(tabs->currentIndex(), 1) << "no tab after the last";
    PressKey(Qt::Key_Left);
    ASSERT_TRUE(WaitFor([tabs] { return tabs->currentIndex() == 0; }));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "dbgPadrao");
}

// A tab changed from the Operação menu leaves the focus on the tab row, where the focus frame
// shows it, and Tab goes on from there to the new tab's first grid.
TEST_F(WindowLayout, ATabChangedFromTheMenuLeavesTheFocusShownOnTheTabRow) {
    ASSERT_NE(OpenForecast(), nullptr);
    ChooseCompanyAndMonth("01");
    QTest::mouseClick(Grid("dbgClienteData"), Qt::LeftButton, {}, QPoint(20, 30));
    ASSERT_EQ(FocusName(), "dbgClienteData");
    auto* tabs = Find<QTabBar>("pgcPadraoTabs");
    ASSERT_NE(tabs, nullptr);
    QAction* dataCliente = MenuAction({"Operação", "Data/Cliente"});
    ASSERT_NE(dataCliente, nullptr);
    dataCliente->trigger();
    ASSERT_TRUE(WaitFor([tabs] { return tabs->currentIndex() == 1; }));
    EXPECT_EQ(FocusName(), "pgcPadraoTabs");
    const QImage withFocus = tabs->grab().toImage();
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "dbgDataData");
    EXPECT_NE(tabs->grab().toImage(), withFocus) << "no focus frame was drawn on the active tab";
}

}  // namespace
}  // namespace qt_test
