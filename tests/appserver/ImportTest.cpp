// flx-import against a real server on the fixture: a clean file stored whole, a dry run storing
// nothing, every refused row named with its line and reason while nothing is stored, and the
// companies already sent taken out again when a later company's change set is refused.
#include <gtest/gtest.h>
#include <fstream>
#include "services/DBGeral.h"
#include "services/Session.h"
#include "services/import/ForecastImport.h"
#include "services/net/TNetConnection.h"
#include "tests/appserver/AppServerFixture.h"
#include "tests/support/Process.h"
#include "vcl/Exceptions.h"

namespace flx_test {
namespace {

// Runs the import tool as a child process and judges it by exit code, output and a comparison of
// all stored entries with a snapshot taken before the run. Most fixture tests go through
// flx_import, which turns CSV text and options into a temporary file and a command line. The clash
// at storing is tested by calling services::StoreImport in this process, with entries handed over
// as already checked. The ImportTool tests at the end use neither the fixture's server nor its
// database.
class Import : public AppServerTest {
protected:
    ProcessResult flx_import(const std::string& csv, std::vector<std::string> extra = {},
                             const std::string& user = "ana", const std::string& password = ana_password) {
        // The process id keeps test processes running side by side from overwriting each other's
        // file; within one process the calls follow one another and each removes its file.
        const std::string file = ::testing::TempDir() + "import-" + std::to_string(::getpid()) + ".csv";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool opens it. Binary mode keeps the line endings exactly as each
        // test wrote them.
        std::ofstream(file, std::ios::binary) << csv;
        std::vector<std::string> argv = {FLX_IMPORT_TOOL, "--db", database().url(), "--server",
                                         "127.0.0.1:" + std::to_string(port()), "--server-plain",
                                         "--operator", user};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(file);
        // The password travels apart from argv, ended by a newline like a typed line.
        ProcessResult r = run_process(argv, password + "\n");
        std::remove(file.c_str());
        return r;
    }
};

// The header as the report writes it, with a column the import does not read.
const std::string header = "Empresa;Cliente;Razão Social;Data;Valor\r\n";

TEST_P(Import, ACleanFileIsStoredWholeOneChangeSetPerCompany) {
    const auto before = all_entries(conn());
    // The leading bytes are a UTF-8 byte order mark, which must not become part of the first
    // column's name. The quoted name holds a semicolon that must not split the row, and the blank
    // line is neither refused nor counted, hence three rows in the output.
    const std::string csv = "\xEF\xBB\xBF" + header +
        "01;C002;Lojas Gama Ltda;01/07/2026;\"1.234,567\"\r\n"
        "1;000.000.001-91;\"Lima; José\";02/07/2026;10\r\n"   // by inscription, company padded
        "\r\n"
        "02;C003;José Lima;05/06/2026;0,5\r\n";
    const ProcessResult r = flx_import(csv);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "3 linha(s) importada(s).\n");
    auto expected = before;
    // "1.234,567" has a dot for thousands and a comma for decimals: it reads as 1234.567 and is
    // stored rounded to two places, 1234.57.
    expected.insert(expected.end(), {{"01", "C002", "2026-07-01", 1234.57},
                                     {"01", "C003", "2026-07-02", 10},
                                     {"02", "C003", "2026-06-05", 0.5}});
    // The new rows were appended at the end, so they must be sorted into the order all_entries
    // returns before the vectors can be equal. Company, client and date are enough, as no two
    // entries share all three.
    std::sort(expected.begin(), expected.end(), [](const StoredEntry& a, const StoredEntry& b) {
        return std::tie(a.company, a.client, a.date) < std::tie(b.company, b.client, b.date);
    });
    EXPECT_EQ(all_entries(conn()), expected);
}

TEST_P(Import, ADryRunChecksAndStoresNothing) {
    const auto before = all_entries(conn());
    const ProcessResult r = flx_import(header + "01;C002;x;01/07/2026;5\n", {"--dry-run"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "1 linha(s) conferida(s), nenhuma recusada; nada foi gravado (simulação).\n");
    EXPECT_EQ(all_entries(conn()), before);
}

TEST_P(Import, EveryRefusedRowIsNamedAndNothingIsStored) {
    const auto before = all_entries(conn());
    const std::string csv = header +
        "01;C002;;01/07/2026;5\n"          // 2: good
        "09;C002;;01/07/2026;5\n"          // 3
        ";C002;;01/07/2026;5\n"            // 4
        "01;C999;;01/07/2026;5\n"          // 5
        "01;;;01/07/2026;5\n"              // 6
        "01;C002;;31/02/2026;5\n"          // 7
        "01;C002;;;5\n"                    // 8
        "01;C002;;02/07/2026;0,004\n"      // 9
        "01;C002;;03/07/2026;abc\n"        // 10
        "01;C002;;04/07/2026;\n"           // 11
        "01;C002;;01/07/2026;7\n"          // 12: same key as line 2
        "01;C001;;05/06/2026;7\n"          // 13: already stored
        "02;C002;;05/07/2026;8\n";         // 14: good for ana
    const ProcessResult r = flx_import(csv);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out,
              "linha 3: Empresa não cadastrada.\n"
              "linha 4: Empresa deve ser informada.\n"
              "linha 5: Cliente não cadastrado.\n"
              "linha 6: Cliente deve ser informado.\n"
              "linha 7: '31/02/2026' não é uma data válida.\n"
              "linha 8: Data deve ser informada.\n"
              "linha 9: Valor deve ser maior que zero.\n"
              "linha 10: 'abc' não é um valor válido.\n"
              "linha 11: Valor deve ser informado.\n"
              "linha 12: Empresa, cliente e data repetem os da linha 2.\n"
              "linha 13: Data já cadastrada para empresa e cliente informados.\n"
              "11 linha(s) recusada(s); nada foi importado.\n");
    EXPECT_EQ(all_entries(conn()), before);

    // Company 02 is not granted to rui: its row is refused, the granted one stores nothing.
    const ProcessResult rui = flx_import(header + "01;C002;;01/07/2026;5\n02;C002;;01/07/2026;5\n",
                                         {}, "rui", rui_password);
    EXPECT_EQ(rui.exit_code, 1);
    EXPECT_EQ(rui.out, "linha 3: Empresa não relacionada ao operador logado.\n"
                       "1 linha(s) recusada(s); nada foi importado.\n");
    EXPECT_EQ(all_entries(conn()), before);
}

TEST_P(Import, AFileItCannotReadOrACredentialRefusedStoresNothing) {
    const auto before = all_entries(conn());
    struct Case { std::string csv, password, error; };
    // The first three fail on the file itself; the last has an importable row, so only the
    // password can be the cause.
    const Case cases[] = {
        {"Empresa;Cliente;Valor\n01;C002;5\n", ana_password, "O cabeçalho do arquivo não tem a coluna Data."},
        {header + "01;\"C002;;01/07/2026;5\n", ana_password, "Aspas abertas na linha 2 não foram fechadas."},
        {"", ana_password, "O arquivo está vazio."},
        {header + "01;C002;;01/07/2026;5\n", "errada", "Operador ou senha inválidos."},
    };
    for (const auto& c : cases) {
        const ProcessResult r = flx_import(c.csv, {}, "ana", c.password);
        EXPECT_EQ(r.exit_code, 1) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    EXPECT_EQ(all_entries(conn()), before);
}

TEST_P(Import, ACompanyRefusedAtStoringTakesOutTheCompaniesSentBeforeIt) {
    // StoreImport is given no credentials, so the operator must be in the shared session before it
    // is called.
    services::Session().OperatorCode = "ana";
    services::Session().OperatorPassword = ana_password;
    services::TNetConnection server;
    server.Port = port();
    const auto before = all_entries(conn());
    // Company 02's entry was stored by someone else after the check.
    const std::vector<services::ImportEntry> checked = {
        {2, "01", "C002", ole::jul01, 5}, {3, "02", "C001", ole::jun10, 6}};
    // Company 01's entry is acceptable by itself, so it is the refusal of company 02 that must
    // undo it.
    try {
        services::StoreImport(checked, server);
        ADD_FAILURE() << "the clash was not reported";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Empresa 02: Já existe previsão para esta empresa, cliente "
                                         "e data. Nada foi importado.");
    }
    // Equality also shows that undoing left alone the entry which caused the clash.
    EXPECT_EQ(all_entries(conn()), before);
    // The session outlives this test, so it is cleared for the next one.
    services::Session().Logout();
}

FLX_INSTANTIATE_BACKENDS(Import);

TEST(ImportTool, HelpGoesToStandardOutputAndAnUnknownOptionIsNamed) {
    for (const char* asked : {"--help", "-h", "help"}) {
        // None of the options an import needs is given, so help has to be answered without them.
        const ProcessResult r = run_process({FLX_IMPORT_TOOL, asked});
        EXPECT_EQ(r.exit_code, 0) << asked << r.err;
        EXPECT_NE(r.out.find("usage: flx-import --db URL"), std::string::npos) << asked << r.out;
        EXPECT_NE(r.out.find("--server-plain"), std::string::npos) << asked;
    }
    const ProcessResult unknown = run_process({FLX_IMPORT_TOOL, "--colour", "red"});
    // A wrong command line exits with 2, unlike the 1 of a refused import.
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_NE(unknown.err.find("unknown option --colour"), std::string::npos) << unknown.err;
}

// A folder given for the file is named as a file that cannot be opened, before any connection.
TEST(ImportTool, AFolderIsAFileItCannotOpen) {
    const std::string folder = ::testing::TempDir();
    // Neither the database path nor the server address is meant to answer; had the tool tried one
    // first, the exact error text below would not match.
    const ProcessResult r = run_process({FLX_IMPORT_TOOL, "--db", "sqlite:/nowhere/flx.db", "--server", "127.0.0.1:1",
                                         "--server-plain", "--operator", "ana", folder},
                                        "senha\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "flx-import: Não foi possível abrir o arquivo " + folder + ".\n");
}

}  // namespace
}  // namespace flx_test
