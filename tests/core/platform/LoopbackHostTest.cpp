// Which feed addresses may go without a proxy, and over plain HTTP in the tests: only
// hosts that can only be this machine.
#include "platform/LoopbackHost.h"

#include <gtest/gtest.h>

namespace {

TEST(LoopbackHost, OnlyAddressesOfThisMachineCount)
{
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"localhost", true},
        {"127.0.0.1", true},
        {"127.255.3.4", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"128.0.0.1", false},
        {"10.0.0.1", false},
        {"::2", false},
        {"::ffff:10.0.0.1", false},
        {"localhost.example.org", false},
        {"127.0.0.1.example.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLoopbackHost(c.host), c.loopback) << c.host;
}

} // namespace
