// The overview opened through the host's menu with real Qt input: the chart, the months and the
// largest clients filled from the fixture (with three more months sent through the server), the
// mouse resting on a bar, and a double click on a day opening the entry screen on that day.
#include <memory>
#include <QApplication>
#include <QDate>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QRegularExpression>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>

#include "services/Session.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "tests/qt/SuiteFixture.h"
#include "vcl/qt/ChartPeer.h"

namespace qt_test {
namespace {

class OverviewScreen : public SuiteTest {
protected:
    // Entries of company 01 in the next three months: the 15th of each (100, 200 and 300), and
    // the 20th of the first (150).
    static void SendLaterMonths() {
        nlohmann::json changes = nlohmann::json::array();
        const QDate first(Data().year, Data().month, 1);
        for (const auto& [ahead, day, value] : {std::tuple{1, 15, 100.0}, std::tuple{1, 20, 150.0},
                                                std::tuple{2, 15, 200.0}, std::tuple{3, 15, 300.0}}) {
            const double ole = static_cast<double>(QDate(1899, 12, 30).daysTo(first.addMonths(ahead).addDays(day - 1)));
            changes.push_back({{"op", "insert"}, {"new", {"01", "C2", ole, value}}});
        }
        const nlohmann::json set = {
            {"fields", nlohmann::json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
                {"name":"CDCLIENTE","type":"string","size":21},{"name":"DTPREVENTR","type":"datetime"},
                {"name":"VRPREVENTR","type":"float"}])")},
            {"changes", changes}};
        services::TNetConnection net;
        net.Host = services::Session().WebURL;
        net.Port = services::Session().WebPort;
        services::CheckResultServ(net.AppServer("SetClienteData", {set}));
    }

    static vcl::qt::ChartPeer* Chart() {
        auto* view = Find<QChartView>("chtDias");
        return view ? dynamic_cast<vcl::qt::ChartPeer*>(vcl::qt::PeerOfWidget(view)) : nullptr;
    }
    static QBarSet* Bars() {
        vcl::qt::ChartPeer* chart = Chart();
        if (!chart || chart->View()->chart()->series().isEmpty()) return nullptr;
        auto* series = static_cast<QBarSeries*>(chart->View()->chart()->series().first());
        return series->barSets().isEmpty() ? nullptr : series->barSets().first();
    }
};

TEST_F(OverviewScreen, ShowsTheDaysMonthsAndClientsAndOpensTheEntryScreenOnADay) {
    SendLaterMonths();
    ASSERT_NE(OpenOverview("01"), nullptr);
    EXPECT_EQ(Find<QLineEdit>("edtNmEmpresa")->text(), "Empresa Teste Ltda");
    QTest::mouseClick(Find<QPushButton>("btnAtualizar"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Bars() && Bars()->count() == 6; }));

    // Days 5 and 10 of this month, then those of the next three.
    EXPECT_EQ(Bars()->at(0), 1001234.56);
    EXPECT_EQ(Bars()->at(1), 20);
    EXPECT_EQ(Bars()->at(3), 150);
    EXPECT_EQ(Bars()->at(5), 300);
    const QDate first(Data().year, Data().month, 1);
    EXPECT_EQ(Cell("dbgMeses", 0, 0), first.toString("MM/yyyy"));
    EXPECT_EQ(Cell("dbgMeses", 0, 1), "1.001.254,56");
    EXPECT_EQ(Cell("dbgMeses", 0, 2), "0,00");
    EXPECT_EQ(Cell("dbgMeses", 1, 1), "250,00");
    EXPECT_EQ(Cell("dbgMeses", 3, 1), "300,00");
    EXPECT_EQ(Cell("dbgMeses", 5, 0), first.addMonths(5).toString("MM/yyyy"));
    EXPECT_EQ(Cell("dbgClientes", 0, 0), "11.222.333/0001-81");
    EXPECT_EQ(Cell("dbgClientes", 0, 2), "1.000.750,00");
    EXPECT_EQ(Cell("dbgClientes", 1, 1), "Ana Cliente");
    EXPECT_EQ(Find<QLabel>("lblTotal")->text(), "Total do período: 1.002.004,56");

    // The mouse resting on the first bar names its day and sum, once the chart is laid out.
    QWidget* viewport = Chart()->View()->viewport();
    ASSERT_TRUE(WaitFor([] { return Chart()->View()->chart()->plotArea().left() > 40; }));
    // The value axis counts in Brazilian form (1.000.000), never as a bare run of digits.
    QStringList axisTexts;
    for (QGraphicsItem* item : Chart()->View()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) axisTexts << text->toPlainText();
    EXPECT_TRUE(axisTexts.contains("1.000.000")) << axisTexts.join(" ").toStdString();
    EXPECT_TRUE(axisTexts.filter(QRegularExpression("^\\d{4,}$")).isEmpty()) << axisTexts.join(" ").toStdString();
    const QString day5 = QString::fromStdString(Data().Day(5));
    QTest::mouseMove(viewport, Chart()->BarPosition(0));
    ASSERT_TRUE(WaitFor([&] { return !Find<QLabel>("lblDia")->text().isEmpty(); }));
    EXPECT_TRUE(Find<QLabel>("lblDia")->text().endsWith(day5 + ": 1.001.234,56 (2 clientes)"))
        << Find<QLabel>("lblDia")->text().toStdString();
    SaveScreenshot("overview");

    // From the next month on, a double click on its 20th opens the entry screen on that company,
    // month and day.
    QTest::mouseClick(Find<QLineEdit>("depMesIni"), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::mouseClick(Find<QPushButton>("btnAtualizar"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Bars() && Bars()->count() == 4; }));
    ASSERT_TRUE(WaitFor([] { return Chart()->View()->chart()->plotArea().left() > 40; }));
    const QDate next = first.addMonths(1);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, Chart()->BarPosition(1));
    ASSERT_TRUE(WaitFor([] { return Cell("dbgDataCliente", 0, 2) == "150,00"; }))
        << Cell("dbgDataCliente", 0, 2).toStdString();
    EXPECT_EQ(Find<QLineEdit>("medCdEmpresa")->text(), "01");
    EXPECT_EQ(Find<QLineEdit>("depMes")->text(), next.toString("MM/yyyy"));
    EXPECT_EQ(Cell("dbgDataData", 1, 0), next.addDays(19).toString("dd/MM/yyyy"));
    EXPECT_EQ(Grid("dbgDataData")->PaintedCurrentRow(), 1);
    EXPECT_EQ(Cell("dbgDataCliente", 0, 1), "Beta Comercio Ltda");
    EXPECT_EQ(FocusName(), "dbgDataData");
    SaveScreenshot("overview-opened-day");
}

// Parcelar... shows the client's inscription under the mask of its person type once the client
// is found, whether its digits were typed or it was picked from the search list.
TEST_F(OverviewScreen, ParcelarShowsTheClientsInscriptionFormatted) {
    ASSERT_NE(OpenOverview("01"), nullptr);
    QString typed, typedName, picked, pickedName;
    WhenModal("frmParcelasWindow", [&](QWidget& dialog) {
        auto* inscription = dialog.findChild<QLineEdit*>("edtInscricao");
        auto* name = dialog.findChild<QLineEdit*>("edtNmCliente");
        host::TypeKeys("11222333000181\t");
        typed = inscription->text();
        typedName = name->text();
        WhenModal("flxSearch", [](QWidget& search) {
            QTest::keyClicks(search.findChild<QLineEdit*>("filter"), "Ana");
            for (QPushButton* button : search.findChildren<QPushButton*>())
                if (button->text() == "OK") button->click();
        });
        QTest::mouseClick(dialog.findChild<QToolButton*>("btpCliente"), Qt::LeftButton);
        picked = inscription->text();
        pickedName = name->text();
        dialog.close();
    });
    QTest::mouseClick(Find<QPushButton>("btnParcelar"), Qt::LeftButton);
    EXPECT_EQ(typed, "11.222.333/0001-81");
    EXPECT_EQ(typedName, "Beta Comercio Ltda");
    EXPECT_EQ(picked, "123.456.789-09");
    EXPECT_EQ(pickedName, "Ana Cliente");
}

// Esc dismisses the overview's two dialogs from the keyboard, wherever their focus is, as it
// does the other dialogs of the suite. A dialog Esc left open is closed after a while all the
// same, so that the test fails rather than waits.
TEST_F(OverviewScreen, EscClosesParcelarAndTheHistory) {
    ASSERT_NE(OpenOverview("01"), nullptr);
    QTest::mouseClick(Find<QPushButton>("btnAtualizar"), Qt::LeftButton);  // the history wants a period shown
    ASSERT_TRUE(WaitFor([] { return Bars() && Bars()->count() > 0; }));
    for (const auto& [button, dialog] : {std::pair<const char*, QString>{"btnParcelar", "frmParcelasWindow"},
                                         std::pair<const char*, QString>{"btnHistorico", "frmHistoricoWindow"}}) {
        const auto stayed = std::make_shared<bool>(false);
        bool shown = false;
        WhenModal(dialog, [&shown, stayed](QWidget& up) {
            shown = true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTimer::singleShot(3000, &up, [&up, stayed] {
                if (!up.isVisible()) return;
                *stayed = true;
                up.close();
            });
        });
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        EXPECT_TRUE(shown) << dialog.toStdString();
        EXPECT_FALSE(*stayed) << dialog.toStdString() << " stayed open after Esc";
    }
}

}  // namespace
}  // namespace qt_test
