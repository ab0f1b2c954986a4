#include "platform/Interrupt.h"

#include <gtest/gtest.h>
#include <csignal>

namespace norva::platform {
namespace {

volatile std::sig_atomic_t counted = 0;
void CountSignal(int)
{
    counted = counted + 1;
}

TEST(InterruptTest, SignalsBecomeAFlagWhileTheCatcherLives)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        counted = 0;
        std::signal(signal, CountSignal);
        {
            const TInterruptCatcher catcher;
            EXPECT_FALSE(catcher.Requested());
            std::raise(signal);
            EXPECT_TRUE(catcher.Requested());
            EXPECT_EQ(counted, 0);
        }
        // The handling from before is back.
        std::raise(signal);
        EXPECT_EQ(counted, 1);
        // A new catcher starts without the old request.
        const TInterruptCatcher next;
        EXPECT_FALSE(next.Requested());
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

} // namespace
} // namespace norva::platform
