// The server's log of failures: a failure repeated on every call is written when first seen, and
// then once per interval with the number of times it happened meanwhile; each kind on its own.
#include <gtest/gtest.h>
#include <chrono>
#include <sstream>
#include <thread>
#include "appserver/FailureLog.h"

namespace {

TEST(FailureLog, ARepeatedFailureIsWrittenOncePerIntervalWithItsCount) {
    std::ostringstream out;
    appserver::FailureLog log(out, std::chrono::seconds(1));
    for (int i = 1; i <= 5; ++i) log.note("no room left to write", "disk full " + std::to_string(i));
    log.note("database unavailable", "connection refused");
    EXPECT_EQ(out.str(),
              "flx-appserver: no room left to write: disk full 1\n"
              "flx-appserver: database unavailable: connection refused\n");

    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    out.str("");
    log.note("no room left to write", "disk full 6");
    log.note("no room left to write", "disk full 7");
    EXPECT_EQ(out.str(),
              "flx-appserver: no room left to write: disk full 6 (and 4 more since the last report)\n");
}

}  // namespace
