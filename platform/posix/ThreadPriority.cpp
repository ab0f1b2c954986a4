#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace norva::platform {

void LowerCurrentThreadPriority()
{
    // The lowest nice value rather than the idle scheduling class: an idle
    // thread gets nothing while other work keeps the processors busy, and a
    // registry flush starved that way never reaches the disk. At nice 19 it
    // still gets its small share. On Linux the nice value of a thread id is
    // that thread's own.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

} // namespace norva::platform
