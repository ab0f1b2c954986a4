#pragma once

#include "registry/ShareMemManager.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norva {

enum TRegistryKind : uint8_t { rkKey = 0, rkString = 1, rkInteger = 2, rkBoolean = 3, rkDateTime = 4, rkFloat = 5 };

// A node of the registry tree as it lies in the data block; every process of
// the product family reads the same layout. Links are offsets from the
// block's start, -1 for none.
#pragma pack(push, 1)
struct TRegistryNode {
    int32_t parent;
    int32_t next;
    int32_t previous;
    int32_t childCount;
    int32_t firstChild;
    int32_t lastChild;
    int32_t name;
    int32_t value;
    uint8_t kind;
    int32_t notifyHead;
};
#pragma pack(pop)
static_assert(sizeof(TRegistryNode) == 37);

// The tree of keys and values inside a data block. Nodes are named by their
// offsets; texts are Windows-1251 bytes. A link that leads outside the block
// is treated as none, so a damaged block yields missing nodes, not wild reads.
// The caller holds the block's lock around each operation. Each change of the
// tree is one change of the block (TShareMemManager::Change): a failure or a
// crash half way leaves the tree as it was before the call.
class RegistryTree {
public:
    explicit RegistryTree(TShareMemManager& block);

    // Allocates the root, the first fragment of a fresh block.
    int32_t CreateRoot();
    // The node at the start of the data area.
    int32_t Root() const;

    TRegistryNode* Node(int32_t offset) const;
    std::string_view Name(int32_t node) const;
    std::string_view Value(int32_t node) const;
    // The root's stored name when it has the usual ten characters, else the usual name.
    std::string_view RootName() const;

    // The default value name (or an empty one) yields the parent itself; -1
    // when there is no such child.
    int32_t FindChild(int32_t parent, std::string_view name) const;
    // Checks the name, then links the new node at the end or before the
    // first child whose name compares greater.
    int32_t CreateChild(int32_t parent, std::string_view name, bool sorted);
    // Replaces the value text; false when it compares equal and nothing
    // changed. A text longer than the file can hold is refused.
    bool SetValue(int32_t node, std::string_view text);
    void SetName(int32_t node, std::string_view name);
    void SetKind(int32_t node, uint8_t kind);
    // The head of the node's registrations, an offset in the notify block.
    void SetNotifyHead(int32_t node, int32_t head);
    // The node and every node below it, the node first.
    std::vector<int32_t> Subtree(int32_t node) const;
    // Unlinks a node other than the root from its parent and frees it with
    // everything below it: records, names and values. The registrations on
    // those nodes are the caller's to drop first.
    void RemoveNode(int32_t node);

    TShareMemManager& Block() const { return block_; }

private:
    std::string_view TextAt(int32_t offset) const;
    static void SetLink(TShareMemManager::Change& change, int32_t node, size_t field, int32_t value);
    // The child that a sorted insertion of the name goes before; -1 for the end.
    int32_t InsertionPoint(int32_t parent, std::string_view name);
    bool IsOrdered(int32_t parent);

    TShareMemManager& block_;
    // Whether a parent's children are in name order. Only the file's loader
    // appends out of order, and only into a block that nobody else sees yet;
    // sorted insertion keeps an ordered list ordered and an unordered one
    // unordered, so the answer for a node never changes once known.
    std::unordered_map<int32_t, bool> ordered_;
    std::pair<int32_t, bool> lastAsked_ {-1, false};
    // The block's layout does not change while it is attached; lookups are hot.
    char* base_;
    int32_t dataOffset_;
    int32_t totalSize_;
};

} // namespace norva
