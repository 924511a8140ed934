// TLS between the workstation's connection and flx-appserver: a certificate that verifies works;
// one that does not (another authority, another name, expired, self-signed) is refused with the
// reason; TLS and plain HTTP meeting each other fail with a message and the server serves on; a
// handshake that never ends is closed by the server's time limits without holding a worker.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "services/Session.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "tests/appserver/AppServerFixture.h"
#include "tests/support/Process.h"
#include "tests/support/TestCertificates.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"

namespace flx_test {
namespace {

using services::Session;
namespace fs = std::filesystem;

class Tls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = ::testing::TempDir() + "flx-tls-" + std::to_string(::getpid());
        for (const char* sub : {"/other", "/self"}) fs::create_directories(folder_ + sub);
        authority_ = std::make_unique<TestAuthority>(folder_, "flx test authority");
        other_authority_ = std::make_unique<TestAuthority>(folder_ + "/other", "another authority");
        good_ = authority_->issue("server", {"127.0.0.1"});
    }
    static void TearDownTestSuite() {
        authority_.reset();
        other_authority_.reset();
        fs::remove_all(folder_);
    }

    void SetUp() override {
        seed_fixture(db_.conn());
        headless_ = vcl::InstallHeadless();
        Session().OperatorCode = "ana";
        Session().OperatorPassword = ana_password;
    }
    void TearDown() override {
        Session().Logout();
        Session().WebSecurity = {};
    }

    std::unique_ptr<ServerProcess> tls_server(const CertificateFiles& files, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--tls-cert", files.certificate, "--tls-key", files.key});
        return std::make_unique<ServerProcess>(db_.url(), extra);
    }

    // Connects as a workstation would and makes one call; empty when it worked, else the text
    // the user was given.
    static std::string connect_and_call(const std::string& host, int port, services::ServerSecurity security) {
        Session().WebSecurity = std::move(security);
        services::TNetConnection net;
        net.Host = host;
        net.Port = port;
        try {
            net.Open();
            services::CheckResultServ(net.AppServer("GetDataData", {std::string("01"), ole::jun01, ole::jun30}));
            return {};
        } catch (const vcl::Exception& e) {
            return e.what();
        }
    }

    static inline std::string folder_;
    static inline std::unique_ptr<TestAuthority> authority_, other_authority_;
    static inline CertificateFiles good_;
    TestDb db_;
    vcl::HeadlessSet headless_;
};

TEST_F(Tls, OnlyACertificateOfTheTrustedAuthorityForTheAddressUsedIsAccepted) {
    const auto server = tls_server(good_);
    const int port = server->port();
    const std::string where = "127.0.0.1:" + std::to_string(port);
    const std::string refused = "O certificado do servidor de aplicação em ";
    struct Case {
        const char* what;
        std::string host;
        services::ServerSecurity security;
        std::string message;  // empty: works
    } cases[] = {
        {"the trusted authority", "127.0.0.1", {authority_->own().certificate, false}, ""},
        {"another authority", "127.0.0.1", {other_authority_->own().certificate, false},
         refused + where + " foi recusado: o certificado não foi emitido pela autoridade configurada."},
        {"the system's authorities", "127.0.0.1", {"", false},
         refused + where + " foi recusado: o certificado não foi emitido pela autoridade configurada."},
        {"another name for the same server", "localhost", {authority_->own().certificate, false},
         refused + "localhost:" + std::to_string(port) + " foi recusado: o certificado não é do endereço localhost."},
        {"an authority file that cannot be read", "127.0.0.1", {folder_ + "/none.pem", false},
         "Não foi possível ler o certificado da autoridade " + folder_ + "/none.pem."},
        {"plain HTTP", "127.0.0.1", {"", true},
         "O servidor de aplicação em " + where +
             " recusou a conexão: Este servidor de aplicação aceita somente conexões seguras (TLS)."},
    };
    for (const auto& c : cases) EXPECT_EQ(connect_and_call(c.host, port, c.security), c.message) << c.what;
    // Every refusal above left the server serving.
    EXPECT_EQ(connect_and_call("127.0.0.1", port, {authority_->own().certificate, false}), "");
}

// A TLS write to a connection the other side has closed (a balancer that dropped it, a server
// that went away) raises SIGPIPE, which by default ends the program: once the workstation's
// connection is in use, such a write must fail that call instead.
TEST_F(Tls, AWriteToAClosedConnectionFailsInsteadOfEndingTheProgram) {
    const auto server = tls_server(good_);
    std::signal(SIGPIPE, SIG_DFL);  // as a program leaves it (the test's helpers ignore it)
    EXPECT_EQ(connect_and_call("127.0.0.1", server->port(), {authority_->own().certificate, false}), "");
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ::close(ends[1]);
    EXPECT_EQ(::write(ends[0], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[0]);
}

TEST_F(Tls, AnExpiredOrSelfSignedCertificateIsRefused) {
    const auto expired = authority_->issue("expired", {"127.0.0.1"}, -2 * 24 * 3600, -3600);
    const auto self_signed = TestAuthority(folder_ + "/self", "127.0.0.1").own();
    const struct {
        CertificateFiles files;
        std::string trusted, reason;
    } cases[] = {
        {expired, authority_->own().certificate, "o certificado expirou."},
        {self_signed, authority_->own().certificate,
         "o certificado é autoassinado, não emitido pela autoridade configurada."},
    };
    for (const auto& c : cases) {
        const auto server = tls_server(c.files);
        const std::string message = connect_and_call("127.0.0.1", server->port(), {c.trusted, false});
        EXPECT_NE(message.find("foi recusado: " + c.reason), std::string::npos) << message;
    }
}

TEST_F(Tls, ATlsWorkstationAgainstAPlainServerIsToldAndTheServerServesOn) {
    ServerProcess plain(db_.url());
    const std::string where = "127.0.0.1:" + std::to_string(plain.port());
    EXPECT_EQ(connect_and_call("127.0.0.1", plain.port(), {authority_->own().certificate, false}),
              "Não foi possível estabelecer uma conexão segura (TLS) com o servidor de aplicação em " +
                  where + "; ele pode estar servindo sem TLS.");
    EXPECT_EQ(connect_and_call("127.0.0.1", plain.port(), {"", true}), "");
}

// A client that opens a TLS handshake and never finishes it.
int stalled_handshake(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "connect";
    const unsigned char handshake_record = 22;
    if (::send(fd, &handshake_record, 1, 0) != 1) ADD_FAILURE() << "send";
    return fd;
}

TEST_F(Tls, HandshakesThatNeverEndHoldNoWorkerAndAreClosedAtTheRequestTimeLimit) {
    const auto server = tls_server(good_, {"--threads", "1", "--request-seconds", "1", "--idle-seconds", "1"});
    std::vector<int> stalled;
    for (int i = 0; i < 8; ++i) stalled.push_back(stalled_handshake(server->port()));
    // With one database worker, a call goes through while the handshakes hang.
    EXPECT_EQ(connect_and_call("127.0.0.1", server->port(), {authority_->own().certificate, false}), "");
    for (const int fd : stalled) {
        timeval wait{30, 0};  // a bound for a broken server, far above the limit
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte;
        EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "the server did not close the stalled handshake";
        ::close(fd);
    }
}

TEST_F(Tls, TheServerRefusesToStartWithoutAUsableCertificateAndKey) {
    const auto other = authority_->issue("other", {"127.0.0.1"});
    const struct {
        std::vector<std::string> args;
        int status;
        std::string words;
    } cases[] = {
        {{"--tls-cert", good_.certificate}, 2, "--tls-cert and --tls-key go together"},
        {{"--tls-cert", folder_ + "/none.pem", "--tls-key", good_.key}, 1, "cannot use the certificate " + folder_ + "/none.pem"},
        {{"--tls-cert", good_.certificate, "--tls-key", good_.certificate}, 1, "cannot use the private key"},
        {{"--tls-cert", good_.certificate, "--tls-key", other.key}, 1, "key values mismatch"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {FLX_APPSERVER, "--db", db_.url()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = run_process(argv);
        EXPECT_EQ(r.exit_code, c.status) << r.err;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace flx_test
