// The host's command line over the saved settings: overrides, the server address, and a password
// that may only come on standard input.
#include <gtest/gtest.h>

#include "host/Settings.h"

namespace {

using host::ParseCommandLine;

// Checks how ParseCommandLine lays arguments over a Settings value given as the fallback, and how
// it turns down arguments it cannot use by throwing UsageError. The result carries the merged
// settings next to options for the one run, such as the operator and the screenshot path. One test
// compares an empty command line with a full one; the other walks a table of refused argument
// lists, each paired with a piece of the message it must give.
TEST(HostCommandLine, OverridesTheSavedSettingsForOneRun) {
    host::Settings saved;
    saved.databaseUrl = "sqlite:/saved.db";
    saved.serverHost = "servidor";
    saved.serverPort = 211;
    saved.reportFolder = "/relatorios";
    const host::StartOptions none = ParseCommandLine({}, saved);
    EXPECT_EQ(none.settings.databaseUrl, "sqlite:/saved.db");
    EXPECT_EQ(none.settings.serverPort, 211);

    const host::StartOptions all = ParseCommandLine(
        {"--db", "sqlite:/outro.db", "--server", "10.0.0.5:8080", "--report-dir", "/tmp/r", "--operator", "ana",
         "--password-stdin", "--open-forecast", "--screenshot", "/tmp/x.png"},
        saved);
    EXPECT_EQ(all.settings.databaseUrl, "sqlite:/outro.db");
    EXPECT_EQ(all.settings.serverHost, "10.0.0.5");
    EXPECT_EQ(all.settings.serverPort, 8080);
    EXPECT_EQ(all.settings.reportFolder, "/tmp/r");
    EXPECT_EQ(all.operatorCode, "ana");
    EXPECT_TRUE(all.passwordFromStdin);
    EXPECT_TRUE(all.openForecast);
    EXPECT_EQ(all.screenshot, "/tmp/x.png");
    // TLS unless plain HTTP is asked for; the authority's file overrides the saved one.
    EXPECT_FALSE(all.settings.serverPlain);
    // Set only after the earlier parses, so just the calls below see a saved authority file.
    saved.serverCA = "/etc/flx/ca.pem";
    const host::StartOptions tls = ParseCommandLine({"--server-ca", "/tmp/outra-ca.pem"}, saved);
    EXPECT_EQ(tls.settings.serverCA, "/tmp/outra-ca.pem");
    EXPECT_FALSE(tls.settings.serverPlain);
    // The saved settings still name an authority file here, and --server-plain is accepted: the
    // two exclude each other only when both are given as options.
    EXPECT_TRUE(ParseCommandLine({"--server-plain"}, saved).settings.serverPlain);
}

TEST(HostCommandLine, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        // A piece of the exception's text, looked for with find, so the wording around it may
        // change.
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--password", "segredo"}, "never given on the command line"},
        {{"--password=segredo"}, "never given on the command line"},
        {{"--server", "servidor"}, "HOST:PORT"},
        {{"--server", ":80"}, "HOST:PORT"},
        {{"--server", "servidor:0"}, "port from 1 to 65535"},
        {{"--server", "servidor:70000"}, "port from 1 to 65535"},
        {{"--server", "servidor:80x"}, "port from 1 to 65535"},
        {{"--db"}, "--db needs a value"},
        {{"--password-stdin"}, "needs --operator"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"--server-plain", "--server-ca", "ca.pem"}, "--server-ca and --server-plain exclude each other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        try {
            ParseCommandLine(c.args, {});
            ADD_FAILURE() << "accepted";
        } catch (const host::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
