#pragma once

namespace norva::platform {

// Gives the calling thread the smallest share of the processor that still
// lets it finish under load. Best effort: a system that refuses leaves the
// priority as it was.
void LowerCurrentThreadPriority();

} // namespace norva::platform
