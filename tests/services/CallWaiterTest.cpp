// The wait for server exchanges: what the work returns or throws reaches the caller through any
// wait, and a wait that comes back without running the work is an error, not a made-up result.
#include "services/net/CallWaiter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "vcl/Exceptions.h"

namespace {

class CallWaiterTest : public ::testing::Test {
protected:
    void TearDown() override { services::SetCallWaiter({}); }
};

TEST_F(CallWaiterTest, AWaitOnAnotherThreadGivesBackTheResultAndTheError) {
    services::SetCallWaiter([](const std::function<void()>& work) {
        std::exception_ptr error;
        std::thread([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        }).join();
        if (error) std::rethrow_exception(error);
    });
    EXPECT_EQ("resposta", services::WaitForResult([] { return std::string("resposta"); }));
    EXPECT_THROW(services::WaitForResult([]() -> int { throw std::runtime_error("falhou"); }),
                 std::runtime_error);
}

TEST_F(CallWaiterTest, AWaitThatNeverRunsTheWorkIsAnError) {
    services::SetCallWaiter([](const std::function<void()>&) {});
    try {
        services::WaitForResult([] { return std::string("resposta"); });
        FAIL() << "no error";
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ("A chamada ao servidor de aplicação terminou sem resposta.", e.what());
    }
}

}  // namespace
