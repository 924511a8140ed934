// The base report screen: its commands run on the report engine with the parameter values the
// derived screen gives, a missing definition is refused with the screen's message, and the
// parameter list answers by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/Session.h"
#include "services/forms/CreateScreen.h"
#include "services/forms/DadosGerRel.h"
#include "services/forms/HeadlessReportEngine.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"

namespace {

// A report screen whose checks can be made to fail and which fills P_DATAINI.
class TfrmRelTeste : public services::TfrmDadosGerRel {
public:
    // The two captions differ on purpose of the test: the refusal message quotes FLX009, so the
    // report is looked up by lblCodRel and not by the screen code.
    explicit TfrmRelTeste(vcl::Component* owner) : TfrmDadosGerRel(owner) {
        lblCodTela->SetCaption("FLX00901");
        lblCodRel->SetCaption("FLX009");
        // The part before the bar is the name the message is found by. The two %s take the report
        // code first and the directory second, so their order in the text matters.
        msgPadrao.Items = {
            "Arq_Rel_Err|O arquivo contendo a definição do relatório de código '%s' não foi encontrado no diretório '%s'."};
    }
    bool refuse = false;
    bool stop = false;

    void sbtPrintClick(vcl::Component& sender) override {
        // Abort raises an exception that shows no message. The base handler below is then not
        // reached, and with it the engine.
        if (refuse) vcl::Abort();
        TfrmDadosGerRel::sbtPrintClick(sender);
    }
    void rpddPadraoBeforeGetQueryParams(services::TReportParams& params, bool& flag) override {
        // ParamByName raises for an unknown name, so each parameter is tested first. The tests
        // define reports with different parameter lists, and one has none.
        if (services::ExistParam(params, "P_DATAINI")) params.ParamByName("P_DATAINI").SetAsString("01/03/2026");
        if (services::ExistParam(params, "P_DTINI")) params.ParamByName("P_DTINI").SetAsDateTime(46082);
        // The flag is written just to refuse; otherwise it keeps the value the caller gave it.
        if (stop) flag = false;
    }
};

class DadosGerRel : public ::testing::Test {
protected:
    DadosGerRel() {
        headless = vcl::InstallHeadless();
        // The engine and the report folder are shared settings outside the screen, so they are in
        // place before the screen is created and used.
        services::SetReportEngine(engine);
        services::Session().ReportFolder = "/srv/relatorios";
        screen = services::CreateScreen<TfrmRelTeste>(&owner);
        screen->Show();
    }
    // Clears the shared engine so that a later test does not run on this one's. The body runs
    // before the members are destroyed.
    ~DadosGerRel() override { services::SetReportEngine(nullptr); }

    vcl::HeadlessSet headless;
    std::shared_ptr<services::HeadlessReportEngine> engine = std::make_shared<services::HeadlessReportEngine>();
    // Owns the screen, which is why the fixture holds it as a plain pointer and does not delete
    // it.
    vcl::Component owner;
    TfrmRelTeste* screen;
};

TEST_F(DadosGerRel, EachCommandRunsOnTheEngineWithTheScreensParameters) {
    // The definition is added in lower case while the screen's caption is FLX009, so the lookup
    // ignores case. The order of the names fixes the indexes used below: P_DTINI is 0, P_DATAINI
    // 1, P_OUTRO 2.
    engine->AddDefinition("flx009", {"P_DTINI", "P_DATAINI", "P_OUTRO"});
    using C = services::TReportCommand;
    for (vcl::SpeedButton* button : {screen->sbtReportEdit, screen->sbtPrint, screen->sbtPreview,
                                     screen->sbtSalvarComo, screen->sbtConfigImpr})
        vcl::Application().ClickControl(*button);
    // An ASSERT, because the indexing that follows would read past the end if a run were missing.
    ASSERT_EQ(engine->Runs().size(), 5u);
    const std::vector<C> expected{C::Edit, C::Print, C::Preview, C::SaveAs, C::PrinterSetup};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine->Runs()[i].command, expected[i]);

    // Run 1 is the click on sbtPrint, the second button in the list above.
    const services::TReportParams& params = engine->Runs()[1].params;
    EXPECT_EQ(params[1].Value, vcl::Value(std::string("01/03/2026")));
    EXPECT_EQ(params[0].DataType, vcl::FieldType::DateTime);
    EXPECT_EQ(params[0].Value, vcl::Value(46082.0));
    EXPECT_TRUE(vcl::IsNullValue(params[2].Value));  // left as the engine has it
    EXPECT_TRUE(headless.screen->GetCursor() == vcl::Cursor::Default);  // the wait cursor is over
    EXPECT_TRUE(headless.dialogs->Log().empty());
}

TEST_F(DadosGerRel, AMissingDefinitionIsRefusedWithCodeAndDirectory) {
    // No definition has been added, so the command stops before the engine records a run.
    vcl::Application().ClickControl(*screen->sbtPreview);
    EXPECT_TRUE(engine->Runs().empty());
    EXPECT_EQ(headless.dialogs->Errors(),
              (std::vector<std::string>{"O arquivo contendo a definição do relatório de código 'FLX009' não foi "
                                        "encontrado no diretório '/srv/relatorios'."}));
}

TEST_F(DadosGerRel, AFailedCheckKeepsTheCommandFromTheEngine) {
    // The definition exists here, so the absent run can come only from the Abort in the derived
    // handler.
    engine->AddDefinition("FLX009", {});
    screen->refuse = true;
    vcl::Application().ClickControl(*screen->sbtPrint);
    EXPECT_TRUE(engine->Runs().empty());
}

TEST_F(DadosGerRel, AHandlerThatClearsTheFlagStopsTheReport) {
    engine->AddDefinition("FLX009", {"P_DATAINI"});
    screen->stop = true;
    vcl::Application().ClickControl(*screen->sbtPrint);
    // Unlike an aborted command, this one does reach the engine: the run is recorded, but with ran
    // false because the handler cleared the flag.
    ASSERT_EQ(engine->Runs().size(), 1u);
    EXPECT_FALSE(engine->Runs()[0].ran);
}

TEST(ReportParams, FoundByNameIgnoringCaseAndAMissingOneRaises) {
    services::TReportParams params({"P_CDCLIENTE"});
    EXPECT_TRUE(services::ExistParam(params, "p_cdcliente"));
    // The whole name has to match: one extra letter makes it a different parameter.
    EXPECT_FALSE(services::ExistParam(params, "P_TCDCLIENTE"));
    params.ParamByName("P_CdCliente").SetAsString("C1,C2");
    EXPECT_EQ(params[0].Value, vcl::Value(std::string("C1,C2")));
    try {
        params.ParamByName("P_TCDCLIENTE");
        FAIL();
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "Parâmetro 'P_TCDCLIENTE' não encontrado.");
    }
}

}  // namespace
