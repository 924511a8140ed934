// The forecast report FLX009 written by flx-report from a fixture of two granted companies and
// one that is not: the PDF's text (read back with pdftotext) and the CSV lines, client codes
// holding quotes and SQL, the operator's grants, and the errors of the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/Operators.h"
#include "tests/support/Process.h"
#include "tests/support/Seed.h"
#include "tests/support/TestDb.h"

namespace {

using flx_test::run_process;

// Runs the report program as a child process against a seeded database and judges it by its exit
// status, its error text and the PDF or CSV it leaves behind. SetUp fills the database and makes
// an output folder, Report builds the command line, and Csv and Read bring the written file back
// as bytes to compare. TearDown deletes the folder again. The closing suite checks only the
// command line, so it uses neither the database nor the folder.
const std::string kPassword = "relatorio-S3nha!";

class ReportFiles : public flx_test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // seeding below would still run for a skipped test.
        if (IsSkipped()) return;
        db::Connection& c = conn();
        flx_test::insert_companies(c, {{"01", "Alfa Comércio Ltda"}, {"02", "Beta Indústria S.A."},
                                       {"03", "Gama Oculta Ltda"}});
        // The samples supply C001 to C003, which the entries below refer to. The three clients
        // added here carry an apostrophe, a condition and a whole statement inside the code
        // itself.
        std::vector<flx_test::SeedClient> clients = flx_test::sample_clients();
        clients.push_back({"O'BRIEN", "52998224725", "Pedro O'Brien", "Pedro", "F"});
        clients.push_back({"X' OR '1'='1", "11222333000181", "Cotas Aspas Ltda", "Cotas", "J"});
        clients.push_back({"';DELETE FROM CLIENTE", "39053344705", "Drop Silva", "Drop", "F"});
        flx_test::insert_clients(c, clients);
        // The 777 and 5000 rows each break one condition only, the grant or the period, so a
        // filter that stops working betrays itself by its own amount.
        flx_test::insert_entries(c, {
            {"01", "C001", {2026, 6, 5}, 1234.56},
            {"01", "C001", {2026, 6, 20}, 100},
            {"01", "C002", {2026, 6, 10}, 2500.5},
            {"02", "C003", {2026, 6, 15}, 99.99},
            {"02", "O'BRIEN", {2026, 6, 16}, 10},
            {"02", "X' OR '1'='1", {2026, 6, 17}, 20},
            {"01", "';DELETE FROM CLIENTE", {2026, 6, 18}, 30},
            {"03", "C001", {2026, 6, 7}, 777},       // a company not granted to ana
            {"01", "C001", {2026, 7, 1}, 5000},      // after the range
        });
        db::add_operator(c, "ana", "Ana Prado", kPassword);
        db::grant(c, "ana", "01");
        db::grant(c, "ana", "02");
        db::add_operator(c, "bia", "Bia Lopes", kPassword);
        db::grant(c, "bia", "02");
        // The process id and the backend name keep the folders apart when test processes run side
        // by side or one process goes through several backends.
        out_ = std::filesystem::temp_directory_path() /
               ("flx-report-" + std::to_string(::getpid()) + "-" + flx_test::backend_name(GetParam()));
        std::filesystem::create_directories(out_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload taking an error_code does not throw when the delete fails, so the base
        // TearDown is still reached.
        std::filesystem::remove_all(out_, ignored);
        BackendTest::TearDown();
    }

    // The password goes in on standard input, ended by a line break, and not among the arguments.
    // The extra options come after the defaults, so a test that passes --out or --from gives it
    // twice and counts on the later one taking effect.
    flx_test::ProcessResult Report(const std::string& file, std::vector<std::string> extra = {},
                                   const std::string& op = "ana", const std::string& password = kPassword) {
        std::vector<std::string> args = {FLX_REPORT_TOOL, "--db", database().url(), "--operator", op,
                                         "--from", "01/06/2026", "--to", "30/06/2026", "--out", file};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_process(args, password + "\n");
    }

    std::string Read(const std::string& file) {
        // Binary mode leaves the byte order mark and the \r\n line ends as they were written. A
        // file that cannot be opened reads as empty text, which then fails the caller's
        // comparison.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Csv(std::vector<std::string> extra = {}, const std::string& op = "ana") {
        const std::string file = (out_ / "forecast.csv").string();
        const flx_test::ProcessResult result = Report(file, std::move(extra), op);
        // An ASSERT cannot be used in a function that returns a value, so after a failed run the
        // file is still read and compared.
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return Read(file);
    }

    long long Count(const std::string& table) {
        // The count is taken as the double alternative of the cell, and std::get throws if the
        // cell ever holds another type.
        return static_cast<long long>(std::get<double>(conn().query("SELECT COUNT(*) FROM " + table).rows[0][0]));
    }

    std::filesystem::path out_;
};

TEST_P(ReportFiles, PdfShowsCompaniesClientsDatesValuesAndTheThreeLevelsOfTotals) {
    const std::string file = (out_ / "forecast.pdf").string();
    const flx_test::ProcessResult result = Report(file);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The final "-" sends the text to standard output, and -layout keeps words in their places on
    // the page, so a heading can be found as one phrase.
    const flx_test::ProcessResult text = run_process({"/usr/bin/pdftotext", "-layout", file, "-"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    for (const char* expected : {
             "Previsão de Entrada", "Período: 01/06/2026 a 30/06/2026", "Operador: ana", "Página 1 de 1",
             "Empresa 01 - Alfa Comércio Ltda", "Empresa 02 - Beta Indústria S.A.",
             "111.444.777-35 - Maria Souza", "04.252.011/0001-10 - Lojas Gama Ltda", "000.000.001-91 - José Lima",
             "05/06/2026", "1.234,56", "20/06/2026", "2.500,50", "99,99",
             // Maria 1.334,56; company 01: 1.334,56 + 2.500,50 + 30 = 3.865,06; company 02: 129,99
             "Total do cliente", "1.334,56", "Total da empresa", "3.865,06", "129,99", "Total geral", "3.995,05"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
    for (const char* hidden : {"Gama Oculta", "777,00", "5.000,00", "01/07/2026"})
        EXPECT_EQ(text.out.find(hidden), std::string::npos) << hidden;
}

TEST_P(ReportFiles, CsvIsOneLineAnEntryWithDecimalCommaAndNoThousandsSeparator) {
    // C001 also has a July entry and one under company 03, so the exact comparison shows that the
    // period and the grants still hold when clients are chosen.
    EXPECT_EQ(Csv({"--clients", "C001,C003"}),
              "\xEF\xBB\xBF"
              "Empresa;Cliente;Inscrição;Nome;Data;Valor\r\n"
              "01;C001;111.444.777-35;Maria Souza;05/06/2026;1234,56\r\n"
              "01;C001;111.444.777-35;Maria Souza;20/06/2026;100,00\r\n"
              "02;C003;000.000.001-91;José Lima;15/06/2026;99,99\r\n");
}

TEST_P(ReportFiles, ClientCodesHoldingQuotesAndSqlFindOnlyThoseClientsAndChangeNothing) {
    const long long clients = Count("CLIENTE"), entries = Count("PREVENTRADA");
    const std::string csv = Csv({"--clients", "O'BRIEN,X' OR '1'='1,';DELETE FROM CLIENTE"});
    // Only the code holding a semicolon is put in quotes, because the semicolon separates the
    // columns. In company 02 the entry of the 17th stands before that of the 16th and X' before
    // O'BRIEN, so the rows follow neither date nor client code.
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF"
              "Empresa;Cliente;Inscrição;Nome;Data;Valor\r\n"
              "01;\"';DELETE FROM CLIENTE\";390.533.447-05;Drop Silva;18/06/2026;30,00\r\n"
              "02;X' OR '1'='1;11.222.333/0001-81;Cotas Aspas Ltda;17/06/2026;20,00\r\n"
              "02;O'BRIEN;529.982.247-25;Pedro O'Brien;16/06/2026;10,00\r\n");
    EXPECT_EQ(Count("CLIENTE"), clients);
    EXPECT_EQ(Count("PREVENTRADA"), entries);
}

TEST_P(ReportFiles, AnOperatorNeverSeesACompanyNotGrantedToIt) {
    const std::string csv = Csv({}, "bia");
    // This also proves that the file has rows, without which the two absences below would mean
    // nothing. The line break and the semicolon tie each match to the company column.
    EXPECT_NE(csv.find("\r\n02;C003;"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("\r\n01;"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("\r\n03;"), std::string::npos) << csv;
}

TEST_P(ReportFiles, AWrongPasswordABadDateOrAnUnwritableFileIsAClearErrorWithStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::string password;
        std::string message;
    };
    // The folder is never created, so writing there fails whatever rights the user running the
    // tests has.
    const std::string unwritable = (out_ / "no-such-folder" / "forecast").string();
    const std::vector<Case> cases = {
        {{"--out", (out_ / "a.pdf").string()}, "errada", "Operador ou senha inválidos."},
        {{"--from", "31/02/2026"}, kPassword, "'31/02/2026' não é uma data válida"},
        {{"--out", unwritable + ".pdf"}, kPassword, "Não foi possível gravar o arquivo '" + unwritable + ".pdf'."},
        {{"--out", unwritable + ".csv"}, kPassword, "Não foi possível gravar o arquivo '" + unwritable + ".csv'."},
        {{"--out", (out_ / "a.txt").string()}, kPassword, ".pdf ou .csv"},
    };
    for (const Case& c : cases) {
        const flx_test::ProcessResult result = Report((out_ / "x.csv").string(), c.args, "ana", c.password);
        EXPECT_EQ(result.exit_code, 1) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // The wrong-password case names this file, so a refused operator must not leave even an empty
    // PDF.
    EXPECT_FALSE(std::filesystem::exists(out_ / "a.pdf"));
}

FLX_INSTANTIATE_BACKENDS(ReportFiles);

TEST(ReportTool, HelpGoesToStandardOutputAndAnUnknownOptionIsNamed) {
    for (const char* help : {"--help", "-h", "help"}) {
        const flx_test::ProcessResult result = run_process({FLX_REPORT_TOOL, help});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_NE(result.out.find("usage: flx-report"), std::string::npos);
    }
    const flx_test::ProcessResult unknown = run_process({FLX_REPORT_TOOL, "--colour", "red"});
    // Status 2 marks a command line that cannot be used, apart from the 1 of a report that failed.
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_NE(unknown.err.find("unknown option '--colour'"), std::string::npos) << unknown.err;
}

}  // namespace
