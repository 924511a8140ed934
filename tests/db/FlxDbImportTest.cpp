// flx-db import: companies and clients from ";"-separated files, every refused line reported with
// its number and reason, and nothing stored unless every line passes.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "tests/support/Process.h"
#include "tests/support/TestDb.h"

namespace {

using flx_test::ProcessResult;

// Runs the flx-db program on small files and compares its exit code, its output and the rows it
// leaves in the database. Each test passes a file's content to import(), which writes it out and
// starts the tool on the test's own database; rows() then reads the tables back through the
// fixture's connection. The tests go from accepted files, through one with nearly every line
// refused, to input refused before any line is looked at. Messages carry the file's path, so
// expected texts are built from file_.
class FlxDbImport : public flx_test::BackendTest {
protected:
    void TearDown() override {
        std::filesystem::remove(file_);
        BackendTest::TearDown();
    }

    // Binary mode keeps carriage returns, the byte order mark and broken UTF-8 exactly as the test
    // wrote them. The stream is a temporary, closed at the end of its statement, so the content is
    // on disk before the tool opens it.
    ProcessResult import(const std::string& kind, const std::string& content) {
        std::ofstream(file_, std::ios::binary) << content;
        return flx_test::run_process({FLX_DB_TOOL, "import", kind, "--db", database().url(), file_});
    }

    std::vector<std::vector<db::Value>> rows(const std::string& sql) { return conn().query(sql).rows; }

    // The process id keeps test programs running side by side off each other's file. Tests within
    // one process share the name, and each import overwrites what was there.
    const std::string file_ = testing::TempDir() + "flx-db-import-" + std::to_string(::getpid()) + ".csv";
};

// Builds a std::string first, so that the value holds text and compares equal to what a query
// returns.
db::Value text(const char* s) { return std::string(s); }

TEST_P(FlxDbImport, CompaniesWithCodesPaddedQuotesAndASpreadsheetsByteOrderMark) {
    // The header has its columns in reverse order and one in lower case, so they must be matched
    // by name. Code 7 is stored as 07, the quoted field keeps its semicolon and turns each doubled
    // quote into one, and the blank last line is not counted as a company.
    const ProcessResult r = import("companies", "\xEF\xBB\xBFnmempresa;CDEMPRESA\r\n"
                                                "Sete Comércio Ltda;7\r\n"
                                                "\"Oito; Filhos e \"\"Cia\"\"\";08\r\n"
                                                "\r\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "imported 2 companies from " + file_ + "\n");
    EXPECT_EQ(rows("SELECT CDEMPRESA, NMEMPRESA FROM EMPRESA ORDER BY CDEMPRESA"),
              (std::vector<std::vector<db::Value>>{{text("07"), text("Sete Comércio Ltda")},
                                                   {text("08"), text("Oito; Filhos e \"Cia\"")}}));
}

TEST_P(FlxDbImport, ClientsWithInscriptionsStoredAsDigits) {
    // The punctuation goes, so 111.444.777-35 is stored as 11144477735. A lower-case j becomes J,
    // and an empty trade name is stored as empty text, not as null.
    const ProcessResult r = import("clients", "CDCLIENTE;NRINSJURCLIE;NMRAZSOCCLIE;NMFANTCLIE;IDTPIJURCLIE\n"
                                              "C1;111.444.777-35;José da Silva;;F\n"
                                              "C2;11222333000181;Gaúcha Tecidos S.A.;Gaúcha;j\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "imported 2 clients from " + file_ + "\n");
    EXPECT_EQ(rows("SELECT CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, IDTPIJURCLIE FROM CLIENTE ORDER BY CDCLIENTE"),
              (std::vector<std::vector<db::Value>>{
                  {text("C1"), text("11144477735"), text("José da Silva"), text(""), text("F")},
                  {text("C2"), text("11222333000181"), text("Gaúcha Tecidos S.A."), text("Gaúcha"), text("J")}}));
}

TEST_P(FlxDbImport, EveryRefusedLineIsReportedAndNothingIsStored) {
    // OLD takes both a code and an inscription: the line that reuses the code and the one that
    // reuses 529.982.247-25 are refused for different reasons.
    conn().execute("INSERT INTO CLIENTE VALUES ('OLD', '52998224725', 'Antigo', 'Antigo', 'F')");
    const ProcessResult r = import("clients",
        "CDCLIENTE;NRINSJURCLIE;NMRAZSOCCLIE;NMFANTCLIE;IDTPIJURCLIE\n"
        "C1;111.444.777-35;Certo;;F\n"
        "C2;111.444.777-36;Dígito errado;;F\n"
        "C3;11.222.333/0001-82;Dígito errado;;J\n"
        "C4;11144477735;CPF como CNPJ;;J\n"
        "C5;1114447773A;Letra;;F\n"
        "C6;11222333000181;Tipo;;X\n"
        "C1;11222333000181;Código repetido;;J\n"
        "OLD;11222333000181;Já existe;;J\n"
        "C9;529.982.247-25;Inscrição de outro;;F\n"
        "C10;111.444.777-35;Inscrição repetida;;F\n"
        "C11;11222333000181;;;J\n"
        "C12;11222333000181;" + std::string(51, 'n') + ";;J\n"
        "C123456789012345678901;11222333000181;Código longo;;J\n"
        "C14;11222333000181;Poucos campos\n"
        "C15;11222333000181;\"Campo com \n quebra de linha\";;J\n"
        "C16;11222333000181;Mal formado \xC3;;J\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    const std::string at = file_ + ":";
    EXPECT_EQ(r.err, at + "3: the CPF 111.444.777-36 is not valid\n" +
                     at + "4: the CNPJ 11.222.333/0001-82 is not valid\n" +
                     at + "5: the CNPJ 11144477735 is not valid\n" +
                     at + "6: the inscription 1114447773A holds something other than digits\n" +
                     at + "7: the person type must be F (CPF) or J (CNPJ), not \"X\"\n" +
                     at + "8: client C1 repeats line 2\n" +
                     at + "9: client OLD already exists\n" +
                     at + "10: the inscription 529.982.247-25 already belongs to client OLD\n" +
                     at + "11: inscription 11144477735 repeats line 2\n" +
                     at + "12: the corporate name is empty\n" +
                     at + "13: the corporate name has 51 characters, more than the 50 that fit\n" +
                     at + "14: the client code has 22 characters, more than the 21 that fit\n" +
                     at + "15: has 3 fields, the header 5\n" +
                     at + "16: the corporate name holds a control character\n" +
                     at + "18: the corporate name is not valid UTF-8 text\n" +
                     "flx-db: nothing imported: 15 of 16 lines refused\n");
    EXPECT_EQ(rows("SELECT CDCLIENTE FROM CLIENTE"), (std::vector<std::vector<db::Value>>{{text("OLD")}}));
}

TEST_P(FlxDbImport, AFileThatIsNotAnImportIsRefusedWhole) {
    conn().execute("INSERT INTO EMPRESA VALUES ('01', 'Primeira')");
    // Each message is looked for as a part of the error output, so a case need only give the words
    // that tell its reason. The last case expects code 1 to be padded before the lookup, and so to
    // meet the stored 01.
    struct Case {
        std::string content, message;
    } cases[] = {
        {"", "the first line must name the columns CDEMPRESA;NMEMPRESA"},
        {"CODIGO;NOME\n01;X\n", "the first line must name the columns CDEMPRESA;NMEMPRESA, in any order"},
        {"CDEMPRESA;NMEMPRESA\n", "has no companies below its header"},
        {"CDEMPRESA;NMEMPRESA\n02;\"Aspas\n", "flx-db: Aspas abertas na linha 2 não foram fechadas.\n"},
        {"CDEMPRESA;NMEMPRESA\n1;Outra\n123;Longa\n;Vazia\n", ":2: company 01 already exists\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = import("companies", c.content);
        EXPECT_EQ(r.exit_code, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The loop looked for one message per file, so the last file is run again for its other two
    // lines. The index ties this to the order of the cases: a case put before it would shift it.
    const ProcessResult last = import("companies", cases[4].content);
    EXPECT_NE(last.err.find(":3: the company code has 3 characters"), std::string::npos) << last.err;
    EXPECT_NE(last.err.find(":4: the company code is empty"), std::string::npos) << last.err;
    // Neither the refused files nor the valid second line of one of them added a company.
    EXPECT_EQ(rows("SELECT CDEMPRESA, NMEMPRESA FROM EMPRESA"),
              (std::vector<std::vector<db::Value>>{{text("01"), text("Primeira")}}));

    const ProcessResult missing = flx_test::run_process({FLX_DB_TOOL, "import", "companies", "--db", database().url(),
                                                         file_ + ".none"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "flx-db: cannot read " + file_ + ".none\n");
    // A folder exists and on Linux can even be opened for reading; only the read fails. The tool
    // has to notice that too, and not take the folder for an empty file.
    const std::string folder = testing::TempDir();
    const ProcessResult notAFile = flx_test::run_process({FLX_DB_TOOL, "import", "companies", "--db", database().url(),
                                                          folder});
    EXPECT_EQ(notAFile.exit_code, 1);
    EXPECT_EQ(notAFile.err, "flx-db: cannot read " + folder + "\n");
}

FLX_INSTANTIATE_BACKENDS(FlxDbImport);

}  // namespace
