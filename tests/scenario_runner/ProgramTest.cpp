// The flx-scenario program: its closing line and exit status.
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/Process.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// Runs the built flx-scenario program as a child process on small scenario files and checks its
// exit status and what it prints. Write puts a file in the temporary folder, with the process id
// in its name, and remembers the path so that TearDown can remove it. The program ends with 0 when
// the checks pass, 1 when a check, a line or a file fails, and 2 when the command line cannot be
// used.
class ProgramTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("flx-scenario-test-" + std::to_string(getpid()) + "-" + name);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program opens it.
        std::ofstream(path) << text;
        files_.push_back(path.string());
        return path.string();
    }
    void TearDown() override {
        for (const auto& f : files_) std::remove(f.c_str());
    }
    std::vector<std::string> files_;
};

TEST_F(ProgramTest, PassingFilesExitZeroWithTheTotalLast) {
    const std::string a = Write("a.scn", "reset calls\nexpect calls GetDataData 0\n");
    const std::string b = Write("b.scn", "server stop\nserver start\nexpect busy 6 0\n");
    const auto result = flx_test::run_process({FLX_SCENARIO, a, b});
    EXPECT_EQ(0, result.exit_code) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("== " + a));
    // The total runs over both files and counts only the expect lines, one in each; reset and
    // server lines add nothing when they succeed.
    EXPECT_THAT(result.out, EndsWith("\n2 passed, 0 failed\n"));
}

TEST_F(ProgramTest, AFailedCheckOrAnUnreadableLineExitsNonZero) {
    const std::string failing = Write("f.scn", "expect calls GetDataData 1\n");
    const std::string unreadable = Write("u.scn", "\nexpect calls GetDataData\n");
    for (const auto& [file, line] : {std::pair{failing, "   1  FAIL  expect calls GetDataData 1: saw 0"},
                                     std::pair{unreadable, "   2  FAIL  cannot understand this line"}}) {
        const auto result = flx_test::run_process({FLX_SCENARIO, file});
        EXPECT_EQ(1, result.exit_code) << result.out;
        EXPECT_THAT(result.out, HasSubstr(line));
        EXPECT_THAT(result.out, EndsWith("\n0 passed, 1 failed\n"));
    }
}

TEST_F(ProgramTest, AMissingFileOrNoFileIsAnError) {
    const auto missing = flx_test::run_process({FLX_SCENARIO, "/nonexistent/x.scn"});
    EXPECT_EQ(1, missing.exit_code);
    EXPECT_THAT(missing.out, HasSubstr("cannot read the file"));
    EXPECT_EQ(2, flx_test::run_process({FLX_SCENARIO}).exit_code);
}

TEST_F(ProgramTest, HelpGoesToStandardOutputAndAnUnknownOptionIsNamed) {
    for (const char* asked : {"--help", "-h", "help"}) {
        const auto help = flx_test::run_process({FLX_SCENARIO, asked});
        EXPECT_EQ(0, help.exit_code) << asked;
        EXPECT_THAT(help.out, HasSubstr("usage: flx-scenario [--appserver PATH] [--module PATH] [--db URL [--server HOST:PORT]]\n"));
        EXPECT_THAT(help.out, HasSubstr("\n  --module PATH "));
        EXPECT_EQ("", help.err);
    }
    // No a.scn is written here, yet the status is 2 and not the 1 of a missing file, so the
    // options are judged before the files.
    const auto serverAlone = flx_test::run_process({FLX_SCENARIO, "--server", "127.0.0.1:1", "a.scn"});
    EXPECT_EQ(2, serverAlone.exit_code);
    EXPECT_THAT(serverAlone.err, ::testing::StartsWith("flx-scenario: --server needs the --db it serves\n"));
    const auto unknown = flx_test::run_process({FLX_SCENARIO, "-x"});
    EXPECT_EQ(2, unknown.exit_code);
    EXPECT_THAT(unknown.err, ::testing::StartsWith("flx-scenario: unknown option -x\n"));
}

}  // namespace
