#include "platform/SharedBlock.h"

namespace norva::platform {

// Shared blocks are not made on Windows yet: every attach fails with the
// system's "not supported" error, so a product registry cannot be opened.
namespace {

constexpr int kNotSupported = 50;  // ERROR_NOT_SUPPORTED

} // namespace

struct SharedBlock::LockState {
};

SharedBlock::SharedBlock(const std::string& /*name*/) : state_(std::make_unique<LockState>()) {}

SharedBlock::~SharedBlock() = default;

void* SharedBlock::SideArea() const
{
    return nullptr;
}

SharedBlock::Attach SharedBlock::AttachBlock(size_t /*size*/, const std::function<void(Attach, int)>& /*ready*/)
{
    error_ = kNotSupported;
    return Attach::OpenFailed;
}

void SharedBlock::Detach(const std::function<void(int)>& /*leaving*/) {}

bool SharedBlock::Lock()
{
    return false;
}

void SharedBlock::Unlock() {}

void SharedBlock::RemoveAbandoned() {}

} // namespace norva::platform
