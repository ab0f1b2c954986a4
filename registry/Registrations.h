#pragma once

#include "registry/RegistryTree.h"
#include "registry/ShareMemManager.h"

#include <cstdint>
#include <functional>

namespace norva {

// Window message 1319 (WM_USER + 295): lParam names a changed node of the
// registry by its offset in the data block.
inline constexpr uint32_t kRegistryChangedMessage = 1319;

// The registrations of a registry: for each node, the list of windows (here:
// message endpoints) that want to hear of its changes, kept in the notify
// block so that every process sees them. The caller holds the data block's
// lock, which the notify block shares (TShareMemManager's lock owner), so
// that adding or dropping a registration is one change of both blocks.
class Registrations {
public:
    Registrations(RegistryTree& tree, TShareMemManager& notifyBlock) : tree_(tree), block_(notifyBlock) {}

    void Add(int32_t node, uint32_t window);
    // Drops every registration of the window on the node.
    void Remove(int32_t node, uint32_t window);
    // Drops every registration on the node, whatever window made it.
    void RemoveAll(int32_t node);
    // Posts the change message to each window registered on the node; dead
    // windows are skipped silently.
    void PostChange(int32_t node);

private:
    struct Record;
    Record* At(int32_t offset) const;
    void Unlink(int32_t node, int32_t at);
    void RemoveIf(int32_t node, const std::function<bool(uint32_t window)>& doomed);

    RegistryTree& tree_;
    TShareMemManager& block_;
};

} // namespace norva
