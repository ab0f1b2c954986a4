#include "platform/ThreadPriority.h"

#include "platform/win32/System.h"

namespace norva::platform {

void LowerCurrentThreadPriority()
{
    // The lowest priority rather than the idle one: an idle thread gets
    // nothing while other work keeps the processors busy, and a registry
    // flush starved that way never reaches the disk.
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_LOWEST);
}

} // namespace norva::platform
