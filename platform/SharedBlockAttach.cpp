#include "platform/SharedBlock.h"

namespace norva::platform {

// The steps of attaching and detaching that both systems take alike, around
// their own locks and mappings.

SharedBlock::Attach SharedBlock::FinishAttach(Attach result, int liveUsers,
                                              const std::function<void(Attach, int)>& ready)
{
    try {
        if (ready)
            ready(result, liveUsers);
    } catch (...) {
        // Still under the attachment lock: nobody can have joined the half-made block.
        DetachLocked();
        UnlockAttachment();
        throw;
    }
    UnlockAttachment();
    return result;
}

void SharedBlock::Detach(const std::function<void(int)>& leaving)
{
    if (address_ == nullptr || !LockAttachment())
        return;
    if (leaving)
        leaving(UsersStaying());
    DetachLocked();
    UnlockAttachment();
}

} // namespace norva::platform
