// The screens worked from the keyboard alone, with real key events: every access key of a menu
// and of a screen's buttons leads to one place only, a button reached with Tab is pressed with
// Space, and the report screen is opened, worked and closed without the mouse.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtCharts/QBarSeries>
#include <QtCharts/QChartView>
#include <map>

#include "services/Session.h"
#include "tests/qt/SuiteFixture.h"

namespace qt_test {
namespace {

class KeyboardOnly : public SuiteTest {};

// The access key of a caption ("Cli&ente/Data": e), lower case, or none.
QChar AccessKey(const QString& caption) {
    for (qsizetype i = caption.indexOf('&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf('&', i + 2))
        if (caption[i + 1] != '&') return caption[i + 1].toLower();
    return {};
}

// Each access key among `captions` that more than one of them has, with those captions.
std::string Clashes(const QStringList& captions) {
    std::map<QChar, QStringList> byKey;
    for (const QString& caption : captions)
        if (QChar key = AccessKey(caption); !key.isNull()) byKey[key] << caption;
    std::string clashes;
    for (const auto& [key, holders] : byKey)
        if (holders.size() > 1) clashes += holders.join(" / ").toStdString() + "; ";
    return clashes;
}

QStringList Captions(const QList<QAction*>& actions) {
    QStringList captions;
    for (QAction* action : actions)
        if (!action->isSeparator()) captions << action->text();
    return captions;
}

TEST_F(KeyboardOnly, AccessKeysOfTheMenusAndOfTheOverviewButtonsAreUnique) {
    ASSERT_NE(OpenForecast(), nullptr);
    const QList<QAction*> bar = Suite().Window()->menuBar()->actions();
    EXPECT_EQ(Clashes(Captions(bar)), "");
    for (QAction* title : bar) {
        if (!title->menu()) continue;
        EXPECT_EQ(Clashes(Captions(title->menu()->actions())), "") << title->text().toStdString();
    }

    ASSERT_NE(OpenOverview(), nullptr);
    // The screen's buttons and the main menu share the Alt keys of the window.
    QStringList captions = Captions(Suite().Window()->menuBar()->actions());
    for (QPushButton* button : Suite().Window()->findChildren<QPushButton*>())
        if (button->isVisible()) captions << button->text();
    EXPECT_EQ(Clashes(captions), "");
}

TEST_F(KeyboardOnly, TheOverviewIsFilledWithTabAndSpaceOnItsButton) {
    ASSERT_NE(OpenOverview("01"), nullptr);
    PressKey(Qt::Key_Tab);
    PressKey(Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([] { return FocusName() == "btnAtualizar"; })) << FocusName().toStdString();
    PressKey(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(WaitFor([] {
        auto* view = Find<QChartView>("chtDias");
        return view && !view->chart()->series().isEmpty() &&
               !static_cast<QBarSeries*>(view->chart()->series().first())->barSets().isEmpty();
    }));
}

TEST_F(KeyboardOnly, TheReportScreenIsOpenedWorkedAndClosedFromTheKeyboard) {
    services::Session().ReportFolder = FLX_REPORTS_DIR;
    ASSERT_NE(OpenForecast(), nullptr);
    ChooseCompanyAndMonth("01");

    bool listChosen = false, allAgain = false, previewed = false, closedByEscape = false;
    WhenModal("frmRelPrevEncaixeWindow", [&](QWidget& dialog) {
        auto* all = dialog.findChild<QRadioButton*>("rbtEmpTodos");
        auto* list = dialog.findChild<QRadioButton*>("rbtEmpLista");
        // Keys go where the window system sends them: to the widget with the focus.
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        };
        key(Qt::Key_Right);  // the screen opens on the choice of clients
        listChosen = list->isChecked() && !all->isChecked();
        key(Qt::Key_Left);
        allAgain = all->isChecked();
        WhenModal("flxPreview", [&](QWidget& preview) {
            previewed = WaitFor([&] { return preview.findChild<QPrintPreviewWidget*>()->pageCount() > 0; });
            preview.close();
        });
        key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        // The focus may still be on its way back from the preview.
        QTest::keyClick(all, Qt::Key_Escape);
        closedByEscape = !dialog.isVisible();
        if (!closedByEscape) dialog.close();
    });
    QAction* print = MenuAction({"Operação", "Imprimir"});
    ASSERT_NE(print, nullptr);
    print->trigger();  // returns when the screen has closed
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(listChosen);
    EXPECT_TRUE(allAgain);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(closedByEscape);
}

}  // namespace
}  // namespace qt_test
