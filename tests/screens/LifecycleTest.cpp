// Opening, showing again, closing and reopening the screen; its connection to the server; the
// date masks of each activation; the menu entry of the tab already shown; freeing the screen.
#include "tests/screens/ScreenFixture.h"

#include <gmock/gmock.h>

#include "services/Dates.h"
#include "services/Session.h"
#include "vcl/Application.h"

namespace flx_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Takes one screen through opening, showing again, closing, reopening and freeing, with boidCriado
// and frmPrevEntrada telling whether it exists. Its server calls pass through a relay that writes
// to a log, so the tests read there when a connection was made and what was fetched. The port
// comes from the shared session, so WebPort has to be set before the connect that should use it.
class LifecycleTest : public ScreenTest {};

TEST_F(LifecycleTest, OpeningTwiceRestoresTheOneScreenWithWhatItShows) {
    auto& first = OpenScreen();
    Filter("01", "062026");
    // Minimized first, so that wsNormal below can only come from the second opening.
    first.SetWindowState(vcl::wsMinimized);

    auto& second = OpenScreen();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(vcl::wsNormal, second.WindowState());
    EXPECT_EQ("01", second.medCdEmpresa->Text());
    EXPECT_EQ(3, second.cdsClienteCliente.RecordCount());
    // The log still holds the first opening, so exactly one "connect" means the second one reused
    // the connection.
    EXPECT_THAT(log_.Entries(), ::testing::Contains("connect").Times(1));
    EXPECT_EQ(vcl::Cursor::Default, vcl::Screen().GetCursor());
}

TEST_F(LifecycleTest, ReopeningAfterCloseCreatesAndConnectsANewScreenAtTheChangedPort) {
    OpenScreen();
    Filter("01", "062026");
    PickTab(*Screen().tshFormulario);
    CloseScreen();
    EXPECT_FALSE(Cli_FLX00900::boidCriado);
    EXPECT_EQ(nullptr, Cli_FLX00900::frmPrevEntrada);

    // Both relays lead to the same server but write to separate logs, which shows which port the
    // new screen used. The log is declared first so that it outlives the relay writing to it.
    EventLog otherLog;
    RpcRelay otherRelay(server_->port(), otherLog);
    services::Session().WebPort = otherRelay.port();
    // Drops the first screen's calls, so that an empty list below proves the old relay is no
    // longer used.
    log_.Clear();
    auto& s = OpenScreen();

    EXPECT_TRUE(Cli_FLX00900::boidCriado);
    EXPECT_THAT(otherLog.Entries(), ElementsAre("connect"));
    EXPECT_THAT(log_.Calls(), IsEmpty());
    EXPECT_EQ(s.tshFolhaDados, s.pgcPadrao->ActivePage());
    for (auto* table : {&s.cdsClienteCliente, &s.cdsClienteData, &s.cdsDataData, &s.cdsDataCliente})
        EXPECT_FALSE(table->Active()) << table->Name();
    EXPECT_EQ(s.medCdEmpresa, Focused());

    Filter("01", "062026");
    EXPECT_THAT(otherLog.Calls(), ElementsAre("GetClienteCliente", "GetClienteData", "GetDataData",
                                              "GetDataCliente"));
}

TEST_F(LifecycleTest, AServerThatCannotBeReachedIsReportedOnceAndTheScreenStillOpens) {
    // The port is read before the relay goes; afterwards nothing listens there and the connect
    // fails.
    const int closedPort = relay_->port();
    relay_.reset();
    services::Session().WebPort = closedPort;

    OpenScreen();
    EXPECT_TRUE(Cli_FLX00900::boidCriado);
    // An assertion, since the next line reads the first error.
    ASSERT_EQ(1u, Errors().size());
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("Não foi possível conectar"));
    EXPECT_FALSE(Screen().netPrevEntrada.Connected());

    // The same screen's next connect, made by its first call, reads the port set since.
    relay_ = std::make_unique<RpcRelay>(server_->port(), log_);
    services::Session().WebPort = relay_->port();
    Filter("01", "062026");
    // Still the one error from opening: the later connect succeeded without adding another.
    EXPECT_EQ(1u, Errors().size());
    EXPECT_THAT(log_.Entries(), ::testing::Contains("connect").Times(1));
    EXPECT_EQ(3, Screen().cdsClienteCliente.RecordCount());
}

TEST_F(LifecycleTest, EveryActivationSetsTheDateMaskOfTheTwoEditableDateFields) {
    auto& s = OpenScreen();
    EXPECT_EQ(services::DateMask(), s.cdsClienteDataDTPREVENTR->EditMask());
    EXPECT_EQ(services::DateMask(), s.cdsDataDataDTPREVENTR->EditMask());
    EXPECT_EQ("", s.cdsDataClienteDTPREVENTR->EditMask());

    // Blanked by hand, so that the masks found after the second OpenScreen were set by that
    // activation and are not left over from the first.
    s.cdsClienteDataDTPREVENTR->SetEditMask("");
    s.cdsDataDataDTPREVENTR->SetEditMask("");
    OpenScreen();
    EXPECT_EQ(services::DateMask(), s.cdsClienteDataDTPREVENTR->EditMask());
    EXPECT_EQ(services::DateMask(), s.cdsDataDataDTPREVENTR->EditMask());
}

TEST_F(LifecycleTest, TheMenuEntryOfTheTabShownDoesNotReloadIt) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    log_.Clear();

    ClickMenu(*s.mnuFolhaDados);
    EXPECT_THAT(log_.Entries(), IsEmpty());

    ClickMenu(*s.mnuFormulario);
    EXPECT_EQ(s.tshFormulario, s.pgcPadrao->ActivePage());
    // Only the date view's master and detail are fetched; the client view is not loaded again.
    EXPECT_THAT(log_.Calls(), ElementsAre("GetDataData", "GetDataCliente"));
}

// A link held outside the screen, counting what it is told.
class WatchingLink : public vcl::DataLink {
public:
    int activeChanges = 0;
    void ActiveChanged() override { ++activeChanges; }
};

TEST_F(LifecycleTest, FreeingTheScreenMidEditLetsGoOfEveryLinkIntoIt) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    vcl::Application().Run([&] { s.cdsClienteData.Edit(); });
    Type(*s.dbgClienteData, "1");
    ASSERT_EQ(vcl::dsEdit, s.cdsClienteData.State());

    // Three kinds of link reach into the screen from outside: a link on its data source, a source
    // on its table, and a grid column bound to a field of that table. All are locals that outlive
    // the screen, so a pointer left behind would show below.
    WatchingLink outsideLink;
    outsideLink.SetDataSource(&s.dtsClienteData);
    vcl::DataSource outsideSource(&s.cdsDataData);
    vcl::DBGrid outsideGrid(nullptr);
    outsideGrid.Columns().Add("DTPREVENTR");
    outsideGrid.SetDataSource(&outsideSource);
    // Makes sure the column was bound, or the null field expected after the delete would prove
    // nothing.
    ASSERT_NE(nullptr, outsideGrid.Columns()[0].GetField());
    // Counted after linking, so the rise checked below comes from freeing the screen.
    const int activeChangesBefore = outsideLink.activeChanges;

    // The reference s dangles from here on; the checks below touch only the globals and the
    // outside objects.
    delete &s;

    EXPECT_EQ(nullptr, Cli_FLX00900::frmPrevEntrada);
    EXPECT_FALSE(Cli_FLX00900::boidCriado);
    EXPECT_EQ(nullptr, outsideLink.GetDataSource());
    EXPECT_LT(activeChangesBefore, outsideLink.activeChanges);
    EXPECT_EQ(nullptr, outsideSource.DataSet());
    EXPECT_EQ(nullptr, outsideGrid.DataSet());
    EXPECT_EQ(nullptr, outsideGrid.Columns()[0].GetField());
    EXPECT_THAT(Errors(), IsEmpty());
}

}  // namespace
}  // namespace flx_test
