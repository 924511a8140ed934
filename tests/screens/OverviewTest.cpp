// The overview headless against a real server: the instalment dates and values, the dialog saving
// them as one change set, and a clash with a stored entry refusing them all and naming the dates.
#include <gmock/gmock.h>

#include "Cli_FLX00902/Historico.h"
#include "Cli_FLX00902/Parcelas.h"
#include "Cli_FLX00902/ResumoPrev.h"
#include "tests/screens/ScreenFixture.h"
#include <fstream>

#include "vcl/Application.h"
#include "vcl/FileDialogs.h"

namespace flx_test {
namespace {

using Cli_FLX00902::CalculaParcelas;
using Cli_FLX00902::Parcela;

// Checks the instalment arithmetic on its own, then the overview screen with its instalment
// dialog, history and file import. The screen tests script the answers and the modal loop first,
// then click the button that opens the dialog, and finally compare the stored entries with a copy
// taken before. Input that is refused must leave that copy unchanged. Dates and values are turned
// into text or pairs so that a failure prints readable rows.
std::vector<std::pair<std::string, double>> Shown(const std::vector<Parcela>& parcelas) {
    std::vector<std::pair<std::string, double>> out;
    for (const Parcela& p : parcelas) out.emplace_back(vcl::DateToStr(p.date), p.value);
    return out;
}

TEST(Instalments, FallOnTheSameDayOrTheMonthsLastAndSplitTotalsIntoCents) {
    using Rows = std::vector<std::pair<std::string, double>>;
    // The day comes from the first date and not from the previous instalment: after 28/02 the
    // series returns to 31/03.
    EXPECT_EQ(Shown(CalculaParcelas(vcl::EncodeDate(2026, 1, 31), 4, 100, false)),
              (Rows{{"31/01/2026", 100}, {"28/02/2026", 100}, {"31/03/2026", 100}, {"30/04/2026", 100}}));
    // Without a total, each instalment is the value rounded to cents, 10.005 giving 10.01. The
    // year 2028 is a leap year, so the 29th exists in February.
    EXPECT_EQ(Shown(CalculaParcelas(vcl::EncodeDate(2027, 12, 29), 3, 10.005, false)),
              (Rows{{"29/12/2027", 10.01}, {"29/01/2028", 10.01}, {"29/02/2028", 10.01}}));
    // Three times 33.33 is 99.99, and the cent left over goes to the first instalment.
    EXPECT_EQ(Shown(CalculaParcelas(vcl::EncodeDate(2026, 11, 15), 3, 100, true)),
              (Rows{{"15/11/2026", 33.34}, {"15/12/2026", 33.33}, {"15/01/2027", 33.33}}));
    // 59 cents cannot give 60 instalments a cent each, so the result is empty; 60 cents is the
    // smallest total that can.
    EXPECT_EQ(CalculaParcelas(vcl::EncodeDate(2026, 6, 1), 60, 0.59, true).size(), 0u);
    EXPECT_EQ(CalculaParcelas(vcl::EncodeDate(2026, 6, 1), 60, 0.60, true).back().value, 0.01);
}

// Every stored entry as "company client YYYY-MM-DD value".
std::vector<std::string> Entries(db::Connection& conn) {
    std::vector<std::string> out;
    for (const auto& row : conn.query("SELECT CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR FROM PREVENTRADA "
                                      "ORDER BY CDEMPRESA, CDCLIENTE, DTPREVENTR").rows) {
        // std::get throws when a column holds another type, so a change in the stored types fails
        // the test here.
        const auto& d = std::get<db::Date>(row[2]);
        char text[96];
        // Zero-padded dates make text order follow date order, which lets the tests add rows to a
        // copy and sort it to match the query.
        std::snprintf(text, sizeof text, "%s %s %04d-%02d-%02d %.2f", std::get<std::string>(row[0]).c_str(),
                      std::get<std::string>(row[1]).c_str(), d.year, d.month, d.day, std::get<double>(row[3]));
        out.push_back(text);
    }
    return out;
}

// Adds the steps shared by the overview tests: opening the screen for company 01 and running its
// instalment dialog from start to finish.
class Overview : public ScreenTest {
protected:
    Cli_FLX00902::TfrmResumoPrev& Open() {
        // The form is reached through the global frmResumoPrev, which is read only after the
        // creating call has run.
        vcl::Application().Run([] { Cli_FLX00902::CriaResumoPrev(); });
        Type(*Cli_FLX00902::frmResumoPrev->medCdEmpresa, "01");
        return *Cli_FLX00902::frmResumoPrev;
    }
    // Parcelar... with the dialog filled as given and Salvar pressed (Sim to its question).
    void Parcelar(const std::string& inscription, const std::string& first, const std::string& count,
                  const std::string& value, bool total) {
        Cli_FLX00902::TfrmResumoPrev& overview = Open();
        // The answer and the modal loop must be in place before btnParcelar is clicked, because
        // the dialog runs inside that click.
        headless_.dialogs->ScriptConfirm(vcl::mrYes);
        vcl::Application().SetModalLoop([&](vcl::Form& form) {
            // The cast is unchecked, so this loop fits only while the instalment dialog is the one
            // form shown modally.
            auto& dialog = static_cast<Cli_FLX00902::TfrmParcelas&>(form);
            Type(*dialog.edtInscricao, inscription);
            Type(*dialog.depData, first);
            Type(*dialog.edtQtde, count);
            if (total) Click(*dialog.rbtTotal);
            Type(*dialog.edtValor, value);
            Click(*dialog.btnSalvar);
            // A refused save leaves ModalResult at mrNone and the dialog open, so it is cancelled
            // to end the modal run.
            if (dialog.ModalResult() == vcl::mrNone) Click(*dialog.btnCancelar);
        });
        Click(*overview.btnParcelar);
        // The loop holds references to this method's parameters and must not stay installed after
        // it returns.
        vcl::Application().SetModalLoop(nullptr);
    }
};

TEST_F(Overview, InstalmentsAreSavedAsOneChangeSetAfterTheQuestion) {
    const auto before = Entries(Conn());
    Parcelar("04.252.011/0001-10", "31082026", "3", "1000", true);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_THAT(headless_.dialogs->Questions(),
                testing::ElementsAre("Gravar as 3 parcelas mostradas, no total de 1.000,00?"));
    auto expected = before;
    // 1000 over three gives 333.34 and twice 333.33, and the 31st falls back to the 30th in
    // September.
    expected.insert(expected.end(), {"01 C002 2026-08-31 333.34", "01 C002 2026-09-30 333.33",
                                     "01 C002 2026-10-31 333.33"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(Conn()), expected);
    // The three rows travel in one call, so they are stored or refused together.
    EXPECT_EQ(log_.CallsOf("SetClienteData").size(), 1u);
}

TEST_F(Overview, HistoryOfTheChosenClientOrOfTheDayPointedAt) {
    Parcelar("04.252.011/0001-10", "31082026", "3", "1000", true);
    // Parcelar has already opened the overview, so the same form is used again.
    Cli_FLX00902::TfrmResumoPrev& overview = *Cli_FLX00902::frmResumoPrev;
    // August to October covers the three saved instalments, which give the three bars expected
    // below.
    Type(*overview.depMesIni, "082026");
    Type(*overview.depMesFim, "102026");
    Click(*overview.btnAtualizar);
    ASSERT_EQ(overview.chtDias->Bars().size(), 3u);

    std::vector<std::string> captions;
    std::vector<std::vector<std::string>> shown;
    // Runs once for each history opened. Captions add up, while shown is overwritten, so the cell
    // checks below concern the second history, the day's.
    vcl::Application().SetModalLoop([&](vcl::Form& form) {
        auto& list = static_cast<Cli_FLX00902::TfrmHistorico&>(form);
        captions.push_back(list.Caption());
        shown = Cells(*list.dbgHistorico);
        Click(*list.btnFechar);
    });
    // With focus on the client grid the history is the client's; pointing at bar 1, the second
    // day, turns it into that of 30/09/2026.
    Focus(*overview.dbgClientes);
    Click(*overview.btnHistorico);
    vcl::Application().Run([&] { overview.chtDias->HoverBar(1); });
    Click(*overview.btnHistorico);
    vcl::Application().SetModalLoop(nullptr);

    EXPECT_EQ(captions, (std::vector<std::string>{"Histórico de Lojas Gama Ltda", "Histórico do dia 30/09/2026"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0][1], "ana");
    EXPECT_EQ(shown[0][2], "Parcelamento");
    EXPECT_EQ(shown[0][4], "30/09/2026");
    EXPECT_EQ(shown[0][5], "");
    EXPECT_EQ(shown[0][6], "333,33");
}

TEST_F(Overview, AClashWithAStoredEntryRefusesEveryInstalmentAndNamesTheDates) {
    const auto before = Entries(Conn());
    // C001 has entries on 20/06 and 03/07... only 20/06 falls on a 20th.
    Parcelar("111.444.777-35", "20052026", "3", "50", false);
    EXPECT_EQ(Errors(), std::vector<std::string>{
        "O cliente já tem previsão nesta empresa em: 20/06/2026. Nenhuma parcela foi gravada."});
    // The instalments of 20/05 and 20/07 clash with nothing, yet they are not stored either.
    EXPECT_EQ(Entries(Conn()), before);
}

TEST_F(Overview, WhatIsTypedIsCheckedBeforeAnythingIsSent) {
    struct Case { std::string inscription, first, count, value, error; };
    // The counts 61 and 1 lie just outside the range of 2 to 60, and 0,004 is above zero but
    // rounds to no cents.
    const Case cases[] = {
        {"", "01082026", "3", "10", "Cliente deve ser informado."},
        {"99999999999", "01082026", "3", "10", "Cliente não cadastrado."},
        {"11144477735", "", "3", "10", "Data deve ser informada."},
        {"11144477735", "01082026", "61", "10", "O número de parcelas deve estar entre 2 e 60."},
        {"11144477735", "01082026", "1", "10", "O número de parcelas deve estar entre 2 e 60."},
        {"11144477735", "01082026", "3", "0,004", "Valor deve ser maior que zero."},
    };
    const auto before = Entries(Conn());
    for (const Case& c : cases) {
        // Contains would also accept an error left by an earlier case, such as the count message
        // that two cases share.
        headless_.dialogs->Clear();
        Parcelar(c.inscription, c.first, c.count, c.value, false);
        EXPECT_THAT(Errors(), testing::Contains(c.error)) << c.error;
        // The question is never reached: its answer is dropped.
        while (headless_.dialogs->PendingAnswers() > 0) headless_.dialogs->Confirm("");
    }
    EXPECT_EQ(Entries(Conn()), before);
}

// Puts scripted file dialogs in place of the current ones for each test and keeps a temporary file
// for the import to read.
class OverviewImport : public Overview {
protected:
    void SetUp() override {
        Overview::SetUp();
        vcl::SetFileDialogs(files_);
    }
    void TearDown() override {
        // The file dialogs are global, so a fresh set replaces this test's scripted one before the
        // next test.
        vcl::SetFileDialogs(std::make_shared<vcl::HeadlessFileDialogs>());
        std::remove(path_.c_str());
        Overview::TearDown();
    }
    // Importar... on a file of these lines under the report's header, Sim to the question.
    void Import(const std::string& rows) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the screen reads it.
        std::ofstream(path_, std::ios::binary) << "Empresa;Cliente;Data;Valor\n" << rows;
        files_->ScriptOpen(path_);
        headless_.dialogs->ScriptConfirm(vcl::mrYes);
        // Open runs before the click, with the file name and the answer already queued.
        Click(*Open().btnImportar);
    }
    std::shared_ptr<vcl::HeadlessFileDialogs> files_ = std::make_shared<vcl::HeadlessFileDialogs>();
    // The process number keeps test runs going on at the same time from sharing a file.
    std::string path_ = ::testing::TempDir() + "overview-import-" + std::to_string(::getpid()) + ".csv";
};

TEST_F(OverviewImport, ACheckedFileIsStoredOnceTheUserAgrees) {
    const auto before = Entries(Conn());
    // A client may be given by code or by inscription: 11144477735 is stored as C001. The value
    // 20,5 uses a decimal comma.
    Import("01;C002;01/08/2026;10\n02;11144477735;02/08/2026;20,5\n");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_THAT(headless_.dialogs->Questions(), testing::ElementsAre("Todas as 2 linhas foram conferidas. Importar?"));
    EXPECT_THAT(headless_.dialogs->Messages(), testing::ElementsAre("2 linha(s) importada(s)."));
    auto expected = before;
    expected.insert(expected.end(), {"01 C002 2026-08-01 10.00", "02 C001 2026-08-02 20.50"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(Conn()), expected);
}

TEST_F(OverviewImport, ABadRowOrACompanyNotGrantedAmongGoodOnesLeavesEverythingAsItWas) {
    const auto before = Entries(Conn());
    Import("01;C002;01/08/2026;10\n03;C002;01/08/2026;10\n01;C001;20/06/2026;5\n01;C003;01/08/2026;-1\n");
    EXPECT_EQ(Errors(), std::vector<std::string>{
        "3 linha(s) recusada(s); nada foi importado.\n"
        "linha 3: Empresa não relacionada ao operador logado.\n"
        "linha 4: Data já cadastrada para empresa e cliente informados.\n"
        "linha 5: Valor deve ser maior que zero."});
    EXPECT_EQ(headless_.dialogs->Questions(), std::vector<std::string>{});
    EXPECT_EQ(Entries(Conn()), before);
    headless_.dialogs->Confirm("");  // the question's answer, never asked for
}

}  // namespace
}  // namespace flx_test
