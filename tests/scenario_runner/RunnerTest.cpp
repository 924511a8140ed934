// The runner against a small form of its own, a temporary database and a real flx-appserver:
// every kind of command, checks that fail with what they saw, lines that cannot be carried out,
// the server stopped and started, a modal screen, and the end-of-file checks.
#include <gmock/gmock.h>

#include <sstream>

#include "tests/scenario_runner/TestForm.h"
#include "tools/scenario/Runner.h"
#include "tools/scenario/Stage.h"
#include "vcl/Application.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Company 01 with two clients in June 2026, and operator ana who may use it.
const std::string kSeed = R"scn(
sql "INSERT INTO EMPRESA VALUES ('01', 'Alfa Comércio Ltda')"
sql "INSERT INTO CLIENTE VALUES ('C001', '11144477735', 'Maria Souza', 'Maria', 'F')"
sql "INSERT INTO CLIENTE VALUES ('C002', '04252011000110', 'Lojas Gama Ltda', 'Gama', 'J')"
sql "INSERT INTO PREVENTRADA VALUES ('01', 'C001', '2026-06-05', 100.5)"
sql "INSERT INTO PREVENTRADA VALUES ('01', 'C002', '2026-06-10', 75)"
operator ana segredo-Longo1 01
login ana segredo-Longo1
open entry
)scn";

// Runs scenario text in this process through a Stage and a Runner, and checks both the tally and
// the printed transcript. RunScript builds a new Stage for each call, and kSeed in front of a
// script gives it data, a login and an open screen. Expect lines count as passed or failed, while
// set-up and action lines count only when they fail, so the totals are smaller than the number of
// lines. What a script leaves undone is added as failures at its end.
struct Outcome {
    Tally tally;
    std::string transcript;
};

Outcome RunScript(const std::string& text, bool withReport = true) {
    StageOptions options;
    options.appserver = FLX_APPSERVER;
    // The callback runs only when the script reaches its open entry line. The flag is captured by
    // value and handed to the form, where it decides whether open report finds a screen to open.
    options.openEntry = [withReport] {
        (new flx_test::TfrmTeste(vcl::Application().MainForm(), withReport))->Show();
    };
    Stage stage(options);
    std::ostringstream out;
    // The checks made at the end of the file are already in the tally and the transcript when Run
    // returns.
    const Tally tally = Runner(stage, out).Run(ParseScript(text));
    return {tally, out.str()};
}

// Every check passes: the tally counts them and nothing fails.
void ExpectAllPass(const Outcome& outcome, int checks) {
    // The transcript is attached to both checks because the bare numbers would not say which line
    // of the script went wrong.
    EXPECT_EQ(0, outcome.tally.failed) << outcome.transcript;
    EXPECT_EQ(checks, outcome.tally.passed) << outcome.transcript;
}

TEST(RunnerTest, FocusTypingKeysClicksAndWhatTheUserSees) {
    // The typed 1234 reads back as 12/34 because the field puts in the slash itself. Focusing
    // edtNome again matters: it selects the old text, so "Novo" replaces "Olá" and is not added to
    // it.
    const Outcome outcome = RunScript(kSeed + R"scn(
expect focus edtNome
type "Olá"
expect text edtNome "Olá"
focus edtNome               # the whole text is selected: typing replaces it
type "Novo"
expect text edtNome "Novo"
key Backspace
expect text edtNome "Nov"
key Tab
expect focus medCodigo
type "1234"
expect text medCodigo "12/34"
click rbtB
expect checked rbtB true
expect checked rbtA false
click mnuMarcar
expect checked mnuMarcar true
expect enabled mnuDesligado false
click mnuDesligado
expect text edtNome "Nov"
click tshDois
expect active pgcPaginas tshDois
expect visible dbgItens true
expect visible dbgClientes false
expect text tshDois "Dois"
today 15/06/2026
click btnHoje
expect text lblHoje "15/06/2026"
expect no message
)scn");
    ExpectAllPass(outcome, 17);
    // Clicking a disabled item is no failure, since a user can do the same. The runner only notes
    // it, and the text check that follows the click in the script shows that the form did not
    // react.
    EXPECT_THAT(outcome.transcript, HasSubstr("the menu item is disabled: nothing happens"));
}

TEST(RunnerTest, AFailedCheckSaysWhatItSawAndTheRunGoesOn) {
    // The six wrong expectations stand before a right one, so the single pass proves that a failed
    // check does not end the run. An empty text is reported as a pair of quotes, so that it can be
    // seen.
    const Outcome outcome = RunScript(kSeed + R"scn(
expect focus btnCarregar
expect text edtNome "x"
expect enabled btnCarregar false
expect rows cdsItens 3
expect state cdsItens edit
expect message "Nada"
expect focus edtNome
)scn");
    EXPECT_EQ(1, outcome.tally.passed);
    EXPECT_EQ(6, outcome.tally.failed);
    for (const char* line : {"FAIL  expect focus btnCarregar: saw edtNome",
                             "FAIL  expect text edtNome \"x\": saw \"\"",
                             "FAIL  expect enabled btnCarregar false: saw true",
                             "FAIL  expect rows cdsItens 3: saw 2",
                             "FAIL  expect state cdsItens edit: saw browse",
                             "FAIL  expect message \"Nada\": no message was shown",
                             "ok    expect focus edtNome"})
        EXPECT_THAT(outcome.transcript, HasSubstr(line));
}

TEST(RunnerTest, UnknownNamesAndFailingSetUpFailTheirLine) {
    // A table that does not exist fails even when 0 rows are expected, so a misspelt name cannot
    // pass as an empty table. The sql line repeats the key 01 from the seed, and the operator line
    // names company 77, which the seed lacks. The last check passes because none of the failed
    // focus and cell lines moved the focus.
    const Outcome outcome = RunScript(kSeed + R"scn(
focus edtNada
expect focus grdNada.CAMPO
expect rows cdsNada 0
cell dbgItens 9 VALOR
cell dbgItens 1 NADA
sql "INSERT INTO EMPRESA VALUES ('01', 'De novo')"
operator bia outra-Senha1 77
expect focus edtNome
)scn");
    EXPECT_EQ(1, outcome.tally.passed);
    // The sql and operator lines are covered by this count alone; the messages below belong to the
    // other five.
    EXPECT_EQ(7, outcome.tally.failed);
    for (const char* line : {"no control named \"edtNada\" on frmTeste",
                             "no control named \"grdNada\" on frmTeste",
                             "no table named \"cdsNada\" on frmTeste",
                             "the grid dbgItens shows 2 row(s), no row 9",
                             "the grid dbgItens has no column of field \"NADA\""})
        EXPECT_THAT(outcome.transcript, HasSubstr(line));
}

TEST(RunnerTest, ChecksAndActionsWithoutAScreenFail) {
    // The failures are the line before the screen opens and the line after it closes. Without
    // kSeed there is no login, and open entry still works.
    const Outcome outcome = RunScript(R"scn(
expect focus edtNome
open entry
close
click btnCarregar
)scn");
    EXPECT_EQ(0, outcome.tally.passed);
    EXPECT_EQ(2, outcome.tally.failed);
    EXPECT_THAT(outcome.transcript, HasSubstr("FAIL  no screen is open"));
}

TEST(RunnerTest, ServerCallsBusyAnimationsAndTheLoadedGrid) {
    // Row 1 of the clients grid is C002 and row 2 is C001, so choosing a cell also moves the
    // table's current record, from C002 to C001 and back. Leaving the grid and returning by its
    // bare name must keep both the row and the column.
    const Outcome outcome = RunScript(kSeed + R"scn(
reset calls
click btnCarregar
expect no message
expect calls GetClienteCliente 1
expect calls GetDataData 0
expect busy 6 1
expect busy 1 0
expect state cdsClientes browse
expect rows cdsClientes 2
expect cell dbgClientes 1 NMRAZSOCCLIE "Lojas Gama Ltda"
expect cell dbgClientes current NRINSJURCLIE "04252011000110"
expect field cdsClientes CDCLIENTE "C002"
expect readonly cdsItens CODIGO true
expect readonly cdsItens VALOR false
expect button dbgClientes NRINSJURCLIE ellipsis
expect button dbgClientes NMRAZSOCCLIE none
cell dbgClientes 2 NRINSJURCLIE
expect field cdsClientes CDCLIENTE "C001"
expect focus dbgClientes.NRINSJURCLIE
click dbgClientes.button
expect text edtNome "reticências"
cell dbgClientes 1 NMRAZSOCCLIE
focus edtNome
focus dbgClientes           # the grid keeps its current cell
expect focus dbgClientes.NMRAZSOCCLIE
expect focus dbgClientes
expect focus dbgClientes.NRINSJURCLIE
expect field cdsClientes CDCLIENTE "C002"
dump dbgClientes
dump cdsClientes
dump focus
dump calls
reset calls
expect calls GetClienteCliente 0
expect busy 6 0
)scn");
    EXPECT_EQ(22, outcome.tally.passed) << outcome.transcript;
    // The one failure is intended. A grid named without a column matches whichever cell is
    // current, but with a column it must be the current one, here NMRAZSOCCLIE.
    EXPECT_EQ(1, outcome.tally.failed);
    EXPECT_THAT(outcome.transcript,
                HasSubstr("FAIL  expect focus dbgClientes.NRINSJURCLIE: saw dbgClientes.NMRAZSOCCLIE"));
    // The mark stands before the current row, which is C002 again when the grid is dumped.
    EXPECT_THAT(outcome.transcript, HasSubstr("> 04252011000110 | Lojas Gama Ltda"));
    EXPECT_THAT(outcome.transcript, HasSubstr("state browse, 2 row(s)"));
    EXPECT_THAT(outcome.transcript, HasSubstr("            dbgClientes.NMRAZSOCCLIE\n"));
    EXPECT_THAT(outcome.transcript, HasSubstr("GetClienteCliente 1"));
}

TEST(RunnerTest, TheServerStoppedMidwayGivesTheUserAnErrorAndComesBack) {
    // Deleting the only entry of C002 makes the count fall from 2 to 1, which a table left over
    // from the first load could not show. The error checked before the restart no longer counts
    // when expect no message is reached.
    const Outcome outcome = RunScript(kSeed + R"scn(
click btnCarregar
expect rows cdsClientes 2
server stop
click btnCarregar
expect message "Não foi possível comunicar com o servidor de aplicação."
server start
sql "DELETE FROM PREVENTRADA WHERE CDCLIENTE = 'C002'"
click btnCarregar
expect no message
expect rows cdsClientes 1
)scn");
    ExpectAllPass(outcome, 4);
    EXPECT_THAT(outcome.transcript,
                HasSubstr("error \"Não foi possível comunicar com o servidor de aplicação.\""));
}

TEST(RunnerTest, ChangeSetsSentAreCountedByKind) {
    // The items table starts with two rows. One is changed, one deleted and one added, so the row
    // count goes from 2 to 1 and back to 2, and one change of each kind is sent in a single call.
    // The answer has to be queued before Ctrl+Delete, because the question comes up while that key
    // is being handled.
    const Outcome outcome = RunScript(kSeed + R"scn(
click tshDois
cell dbgItens 1 VALOR
type "7"
key Down                    # posts the first row
expect state cdsItens browse
expect cell dbgItens 1 VALOR "7,00"
answer yes
key Ctrl+Delete             # the second row, after the confirmation
expect message "Excluir registro?"
expect rows cdsItens 1
key Down                    # a new row after the last one
type "9"
expect state cdsItens insert
key Up
expect rows cdsItens 2
click btnEnviar
expect sent SetDataCliente 1 1 1
expect calls SetDataCliente 1
expect any message
)scn");
    ExpectAllPass(outcome, 9);
}

TEST(RunnerTest, ConfirmationsAndSearchesTakeTheQueuedAnswers) {
    // Answers and picks are queued before the click that asks for them. A pick may name a row by
    // any value used here, so Verde,1 gives "Verde,Azul", and pick none cancels the search.
    const Outcome outcome = RunScript(kSeed + R"scn(
answer yes
click btnPerguntar
expect message "Continua?"
expect message "Sim"
answer no
click btnPerguntar
expect any message
expect message "Não"
pick Verde
click btnBuscar
expect text edtNome "Verde"
pick 1
click btnBuscar
expect text edtNome "Azul"
pick none
click btnBuscar
expect text edtNome "cancelado"
pick Verde,1                # a list search takes one row per value, in that order
click btnListar
expect text edtNome "Verde,Azul"
pick none
click btnListar
expect text edtNome "cancelado"
click btnPerguntar
pick Roxo
click btnBuscar
dump messages
)scn");
    EXPECT_EQ(9, outcome.tally.passed) << outcome.transcript;
    // The failures come from the last two clicks: a question with nothing queued to answer it, and
    // a pick that no row of the search shows. Neither leaves the run waiting for a user.
    EXPECT_EQ(2, outcome.tally.failed);
    EXPECT_THAT(outcome.transcript, HasSubstr("question \"Continua?\", answered yes"));
    EXPECT_THAT(outcome.transcript, HasSubstr("FAIL  No answer scripted for the question \"Continua?\""));
    EXPECT_THAT(outcome.transcript, HasSubstr("FAIL  the search \"Cores\" has no row showing \"Roxo\""));
}

TEST(RunnerTest, AModalScreenRunsTheLinesUntilItCloses) {
    // A modal screen holds up the line that opened it, so the lines down to close have to run
    // while open report is still under way. The text in edtNome after that shows that the entry
    // form went on once the report had closed.
    const Outcome outcome = RunScript(kSeed + R"scn(
open report
expect focus edtPeriodo
type "06/2026"
expect text edtPeriodo "06/2026"
close
expect text edtNome "relatório fechado"
expect focus edtNome
)scn");
    ExpectAllPass(outcome, 4);
}

TEST(RunnerTest, APrintCommandThatOpensNothingIsReportedAsNotAvailable) {
    // With false the form has no report to show. The line fails on its own, and the check after it
    // still finds the entry screen with its focus.
    const Outcome outcome = RunScript(kSeed + "open report\nexpect focus edtNome\n", false);
    EXPECT_EQ(1, outcome.tally.passed);
    EXPECT_EQ(1, outcome.tally.failed);
    EXPECT_THAT(outcome.transcript, HasSubstr("FAIL  the report screen is not available"));
}

TEST(RunnerTest, AnimationsLocksAndAnswersLeftOverFailTheFile) {
    // Nothing is wrong while the lines run: the check of the running animation passes. The four
    // failures appear only at the end, one for each thing left over, and so carry "end" in place
    // of a line number.
    const Outcome outcome = RunScript(kSeed + R"scn(
click btnAnimar
click btnTravar
answer yes
pick Azul
expect busy 1 1
)scn");
    EXPECT_EQ(1, outcome.tally.passed);
    EXPECT_EQ(4, outcome.tally.failed);
    for (const char* line : {"end  FAIL  a busy animation was not hidden again",
                             "end  FAIL  window painting was not resumed",
                             "end  FAIL  a queued answer was never asked for",
                             "end  FAIL  a queued pick was never asked for"})
        EXPECT_THAT(outcome.transcript, HasSubstr(line));
}

TEST(RunnerTest, AFileWithALineItCannotUnderstandIsNotRun) {
    // The first check is a valid line, yet it does not pass, because one unreadable line keeps the
    // whole file from running. The two failures are the misspelt focuss and the bare server. The
    // absence of "open entry" from the transcript shows that the seed lines were not carried out
    // either.
    const Outcome outcome = RunScript(kSeed + "expect focus edtNome\nexpect focuss edtNome\nserver\n");
    EXPECT_EQ(0, outcome.tally.passed);
    EXPECT_EQ(2, outcome.tally.failed);
    EXPECT_THAT(outcome.transcript, HasSubstr("FAIL  cannot understand this line: unknown command \"server\""));
    EXPECT_THAT(outcome.transcript, HasSubstr("the file was not run"));
    EXPECT_THAT(outcome.transcript, Not(HasSubstr("open entry")));
}

TEST(RunnerTest, PasswordsStayOutOfTheTranscript) {
    const Outcome outcome = RunScript(kSeed);
    // The seed holds the password twice, in the operator line and in the login line, and searching
    // the whole transcript covers both.
    EXPECT_THAT(outcome.transcript, Not(HasSubstr("segredo-Longo1")));
    EXPECT_THAT(outcome.transcript, HasSubstr("login ana ***"));
}

}  // namespace
}  // namespace scenario
