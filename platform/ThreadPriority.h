#pragma once

namespace norva::platform {

// Lets the calling thread run only when nothing else wants the processor.
// Best effort: a system that refuses leaves the priority as it was.
void LowerCurrentThreadToIdle();

} // namespace norva::platform
