// Faults of the Qt backend that must not pass quietly: an exception escaping the wait's event
// loop, and a control of a kind no peer draws.
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include "vcl/controls/Control.h"
#include "vcl/qt/Await.h"
#include "vcl/qt/Peer.h"

namespace {

// A handler that throws while a server call is awaited: the call is still waited for, and the
// exception goes on to the caller instead of ending the process with a running thread.
TEST(QtBackendFaults, AnExceptionEscapingTheWaitLoopWaitsForTheWorkAndGoesOn) {
    std::atomic<bool> done{false};
    QTimer::singleShot(0, [] { throw std::runtime_error("de um temporizador"); });
    try {
        vcl::qt::AwaitInBackground([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
        });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "de um temporizador");
    }
    EXPECT_TRUE(done);
}

// A control kind of its own, which neither the backend nor a registered factory draws.
class Gauge : public vcl::Control {
public:
    Gauge() { SetName("ggeNivel"); }
};

TEST(QtBackendFaults, AControlNoPeerDrawsIsAFaultNamedAtOnce) {
    Gauge gauge;
    try {
        vcl::qt::CreatePeer(gauge, nullptr);
        FAIL() << "a blank peer was made";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no Qt peer draws control ggeNivel"), std::string::npos) << e.what();
    }
    EXPECT_EQ(vcl::qt::PeerOf(gauge), nullptr);
}

}  // namespace
