#include "platform/Interrupt.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace norva::platform {
namespace {

volatile std::sig_atomic_t counted = 0;
void CountSignal(int)
{
    counted = counted + 1;
}

TEST(InterruptTest, SignalsBecomeAFlagWhileTheCatcherLives)
{
    const struct {
        int signal;
        bool hangUp;
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, true}};
    for (const auto& [signal, hangUp] : cases) {
        SCOPED_TRACE(signal);
        counted = 0;
        std::signal(signal, CountSignal);
        {
            const TInterruptCatcher catcher(hangUp);
            EXPECT_FALSE(catcher.Requested());
            std::raise(signal);
            EXPECT_TRUE(catcher.Requested());
            EXPECT_EQ(counted, 0);
        }
        // The handling from before is back.
        std::raise(signal);
        EXPECT_EQ(counted, 1);
        // A new catcher starts without the old request.
        const TInterruptCatcher next(hangUp);
        EXPECT_FALSE(next.Requested());
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
}

// Unless asked for, a hang-up is left to the handling from before.
TEST(InterruptTest, AHangUpIsCaughtOnlyWhenAskedFor)
{
    counted = 0;
    std::signal(SIGHUP, CountSignal);
    {
        const TInterruptCatcher catcher;
        std::raise(SIGHUP);
        EXPECT_FALSE(catcher.Requested());
        EXPECT_EQ(counted, 1);
    }
    std::signal(SIGHUP, SIG_DFL);
}

// The process ends by the signal that came, as a shell and a parent see it.
TEST(InterruptTest, EndingAsRequestedEndsByTheSignal)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0) {
            const TInterruptCatcher catcher(true);
            std::raise(signal);
            if (catcher.Requested())
                catcher.EndAsRequested();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

} // namespace
} // namespace norva::platform
