// The report engine over definition files: the edit command on a missing definition makes a new
// one with the title asked, and the page layout breaks pages inside a group with its header
// again and numbers the pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "services/Session.h"
#include "services/forms/CreateScreen.h"
#include "services/forms/DadosGerRel.h"
#include "services/report/FileReportEngine.h"
#include "services/report/ReportLayout.h"
#include "vcl/Application.h"
#include "vcl/Headless.h"
#include "vcl/Printing.h"

namespace {

// Drives the report services from both ends, without a printer or a user. The first test clicks a
// report screen's buttons: the screen supplies the report code and message texts, the definition
// is looked for as a JSON file in the session's folder, and headless dialogs and print devices
// record what a user would have seen. The second test skips screen and files, parses a definition
// from text and lays out rows made in memory. Session folder, dialogs and print devices are shared
// by the whole process, so they are set before the first click.
class TfrmRelNovo : public services::TfrmDadosGerRel {
public:
    explicit TfrmRelNovo(vcl::Component* owner) : TfrmDadosGerRel(owner) {
        lblCodRel->SetCaption("FLX777");
        msgPadrao.Items = {"Arq_Rel_Err|Sem '%s' em '%s'.", "NovoCaption|Título do relatório",
                           "NovoPrompt|Informe o título do relatório:"};
    }
};

TEST(ReportEngine, EditingAMissingDefinitionAsksItsTitleAndOpensTheNewOneInTheEditor) {
    const vcl::HeadlessSet headless = vcl::InstallHeadless();
    const auto devices = std::make_shared<vcl::HeadlessPrintDevices>();
    vcl::SetPrintDevices(devices);
    // Clears the engine setting, so one put there earlier in this process does not answer the
    // clicks below.
    services::SetReportEngine(nullptr);
    // The process id keeps two test runs going at once out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("flx-reports-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    services::Session().ReportFolder = folder.string();
    vcl::Component owner;
    TfrmRelNovo* screen = services::CreateScreen<TfrmRelNovo>(&owner);
    screen->Show();

    // Printing needs an existing definition, so this click only reports the error, its two %s
    // filled with the report code and the folder.
    vcl::Application().ClickControl(*screen->sbtPrint);
    EXPECT_EQ(headless.dialogs->Errors(), std::vector<std::string>{"Sem 'FLX777' em '" + folder.string() + "'."});
    // The answer must be queued before the click, because the title is asked for while the click
    // is being handled.
    devices->ScriptText("Contas a receber");
    vcl::Application().ClickControl(*screen->sbtReportEdit);
    EXPECT_TRUE(std::filesystem::exists(folder / "FLX777.json"));
    // Exactly two events cover both clicks, so the failed print opened nothing. ASSERT stops here
    // because the next lines index the list.
    ASSERT_EQ(devices->Events().size(), 2u);
    EXPECT_EQ(devices->Events()[0].kind, vcl::HeadlessPrintDevices::Kind::TextDialog);
    EXPECT_EQ(devices->Events()[0].detail, "Título do relatório");
    EXPECT_EQ(devices->Events()[1].kind, vcl::HeadlessPrintDevices::Kind::Editor);
    EXPECT_EQ(devices->Events()[1].detail, "Relatório FLX777 - Contas a receber");
    // Still the one error from the print click: editing a missing definition is not an error.
    EXPECT_EQ(headless.dialogs->Errors().size(), 1u);

    vcl::SetPrintDevices(nullptr);
    std::filesystem::remove_all(folder);
}

TEST(ReportLayout, APageBreakInsideAGroupRepeatsItsHeaderAndEveryPageIsNumbered) {
    const services::report::ReportDefinition definition = services::report::ParseDefinition("FLX009", R"json({
        "title": "Previsão de Entrada", "query": "SELECT 1",
        "groups": [{"field": "CDEMPRESA", "header": [{"field": "CDEMPRESA", "title": "Empresa"}],
                    "total_label": "Total da empresa"}],
        "columns": [{"field": "VRPREVENTR", "title": "Valor", "format": "money", "total": true}]})json");
    services::report::ReportData data;
    data.columns = {"CDEMPRESA", "VRPREVENTR"};
    // Ten rows for company 01 and seventy for 02, so the first group ends on page one and the page
    // break falls inside the second.
    for (int row = 0; row < 80; ++row) data.rows.push_back({std::string(row < 10 ? "01" : "02"), 0.01});
    const vcl::PrintDocument document = services::report::LayOut(definition, data, {"", "ana", ""}, {});
    ASSERT_EQ(document.pages.size(), 2u);
    // Compares whole texts, so "0,10" is not found inside a longer amount.
    const auto has = [](const vcl::PrintedPage& page, const std::string& text) {
        for (const vcl::PrintedText& t : page.texts)
            if (t.text == text) return true;
        return false;
    };
    EXPECT_TRUE(has(document.pages[0], "Página 1 de 2"));
    EXPECT_TRUE(has(document.pages[1], "Página 2 de 2"));
    EXPECT_TRUE(has(document.pages[1], "Empresa 02 (continuação)"));
    EXPECT_FALSE(has(document.pages[1], "Empresa 01 (continuação)"));
    EXPECT_TRUE(has(document.pages[0], "0,10"));   // company 01
    // 70 rows of 0.01 make 0,70. Together with the 0,10 of company 01 that gives the overall 0,80.
    EXPECT_TRUE(has(document.pages[1], "0,70"));   // company 02, summed in cents
    EXPECT_TRUE(has(document.pages[1], "0,80"));   // overall
}

}  // namespace
