/*
 * Keeps a tree of named nodes with text values inside a shared memory block, linked by byte
 * offsets from the block's base instead of pointers. Reads go through Node and TextAt, which turn
 * an offset outside the data area, such as the -1 that ends a list, into null or an empty text.
 * Writes to existing records go through a Change on the block, which a method may open while its
 * caller's is still open. Whether a child list is in order is remembered in this object, not in
 * the block, and CreateChild and RemoveNode drop the answers for lists they append to unsorted or
 * free.
 */
#include "registry/RegistryTree.h"

#include "config/Cp1251.h"
#include "platform/Format.h"
#include "registry/RegistryCollation.h"
#include "registry/RegistryError.h"
#include "registry/RegistryNames.h"

#include <cstddef>
#include <cstring>

namespace norva {

// The base address and the bounds are read once, so every later range check holds only while the
// block stays mapped at this place.
RegistryTree::RegistryTree(TShareMemManager& block)
    : block_(block), base_(block.Base()), dataOffset_(block.DataAreaOffset()), totalSize_(block.TotalSize())
{
}

int32_t RegistryTree::CreateRoot()
{
    // Root returns the start of the data area without looking, so this record has to land there:
    // the root must be the block's first allocation.
    TShareMemManager::Change change(block_);
    auto* root = static_cast<TRegistryNode*>(change.Allocate(sizeof(TRegistryNode)));
    *root = TRegistryNode {-1, -1, -1, 0, -1, -1, -1, -1, rkKey, -1};
    const int32_t offset = block_.ToOffset(root);
    SetName(offset, kDefaultRootName);
    return offset;
}

int32_t RegistryTree::Root() const { return dataOffset_; }

TRegistryNode* RegistryTree::Node(int32_t offset) const
{
    // The lower bound is tested first, so a negative link never reaches the unsigned comparison;
    // the sum is widened, so an offset near the int32_t limit cannot wrap. Only the range is
    // checked, not that a node begins at the offset.
    if (offset < dataOffset_ || static_cast<int64_t>(offset) + sizeof(TRegistryNode) > static_cast<size_t>(totalSize_))
        return nullptr;
    return reinterpret_cast<TRegistryNode*>(base_ + offset);
}

std::string_view RegistryTree::TextAt(int32_t offset) const
{
    if (offset < dataOffset_ || offset >= totalSize_)
        return {};
    const char* text = base_ + offset;
    // A damaged block may lack the terminator; the text then ends with the block.
    return std::string_view(text, strnlen(text, static_cast<size_t>(totalSize_ - offset)));
}

std::string_view RegistryTree::Name(int32_t node) const
{
    const TRegistryNode* record = Node(node);
    return record != nullptr ? TextAt(record->name) : std::string_view();
}

std::string_view RegistryTree::Value(int32_t node) const
{
    const TRegistryNode* record = Node(node);
    return record != nullptr ? TextAt(record->value) : std::string_view();
}

std::string_view RegistryTree::RootName() const
{
    const std::string_view stored = Name(Root());
    // Only the length is compared: a stored name of another length, or none at all, gives way to
    // the default.
    return stored.size() == kDefaultRootName.size() ? stored : kDefaultRootName;
}

int32_t RegistryTree::FindChild(int32_t parent, std::string_view name) const
{
    // An empty name or the default value's name means the node itself, so the parent comes back as
    // its own child.
    if (name.empty() || name == kDefaultValueName)
        return parent;
    const TRegistryNode* record = Node(parent);
    if (record == nullptr)
        return -1;
    // Names made of allowed characters compare equal only when their bytes are
    // equal, so such a lookup needs no collation and no sorted list: it finds
    // the same child as the ordered walk, and also one that a list in file
    // order holds after a greater name. Other names take the ordered walk.
    const bool plain = HasOnlyAllowedCharacters(name);
    // The count bounds the walk, so that a cycle in a damaged block ends.
    int32_t steps = block_.FragmentCount();
    for (int32_t child = record->firstChild; Node(child) != nullptr && steps-- > 0; child = Node(child)->next) {
        if (Node(child)->name < 0)
            throw ERegistryError(kKeyWithoutName);
        if (plain) {
            if (Name(child) == name)
                return child;
            continue;
        }
        const int order = RegistryCompare(Name(child), name);
        if (order == 0)
            return child;
        if (order > 0)
            break;
    }
    return -1;
}

// The field is a byte position within the record, taken from offsetof, so one routine serves all
// the int32_t links and counts.
void RegistryTree::SetLink(TShareMemManager::Change& change, int32_t node, size_t field, int32_t value)
{
    change.StoreAt(node + static_cast<int32_t>(field), value);
}

void RegistryTree::SetKind(int32_t node, uint8_t kind)
{
    if (Node(node) == nullptr)
        throw ERegistryError(kDamagedTree);
    TShareMemManager::Change change(block_);
    change.StoreAt(node + static_cast<int32_t>(offsetof(TRegistryNode, kind)), kind);
}

void RegistryTree::SetNotifyHead(int32_t node, int32_t head)
{
    if (Node(node) == nullptr)
        throw ERegistryError(kDamagedTree);
    TShareMemManager::Change change(block_);
    SetLink(change, node, offsetof(TRegistryNode, notifyHead), head);
}

bool RegistryTree::IsOrdered(int32_t parent)
{
    // Children mostly come to one parent in a row.
    if (parent == lastAsked_.first)
        return lastAsked_.second;
    if (const auto known = ordered_.find(parent); known != ordered_.end()) {
        lastAsked_ = *known;
        return known->second;
    }
    bool ordered = true;
    bool first = true;
    int32_t steps = block_.FragmentCount();
    std::string_view previous;
    for (int32_t child = Node(parent)->firstChild; ordered && Node(child) != nullptr && steps-- > 0;
         child = Node(child)->next) {
        if (Node(child)->name < 0)
            continue;
        // Equal neighbours still count as ordered, and children without a name are passed over.
        // The walk stops at the first pair out of order.
        ordered = first || RegistryCompare(previous, Name(child)) <= 0;
        previous = Name(child);
        first = false;
    }
    ordered_.emplace(parent, ordered);
    lastAsked_ = {parent, ordered};
    return ordered;
}

// Gives the child that the new name goes in front of, or -1 for the end of the list. With children
// A and C, B yields C, while D yields -1 without a walk if the list is ordered. An equal name goes
// after those already there, since only a greater one stops the walk. The parent must be valid:
// CreateChild checks it first.
int32_t RegistryTree::InsertionPoint(int32_t parent, std::string_view name)
{
    // Names mostly arrive in order, so a name above the last child of an
    // ordered list goes to the end without a walk.
    const TRegistryNode* owner = Node(parent);
    const TRegistryNode* last = Node(owner->lastChild);
    if (last == nullptr || (last->name >= 0 && RegistryCompare(Name(owner->lastChild), name) <= 0 && IsOrdered(parent)))
        return -1;
    int32_t steps = block_.FragmentCount();
    for (int32_t child = owner->firstChild; Node(child) != nullptr && steps-- > 0; child = Node(child)->next)
        if (Node(child)->name >= 0 && RegistryCompare(Name(child), name) > 0)
            return child;
    return -1;
}

int32_t RegistryTree::CreateChild(int32_t parent, std::string_view name, bool sorted)
{
    // All refusals come before the Change is opened, so a rejected name leaves the block
    // untouched. An existing child of the same name is no reason to refuse.
    if (name.empty())
        throw ERegistryError(kEmptyKeyName);
    if (!HasOnlyAllowedCharacters(name))
        throw ERegistryError(Format(kBadKeyName, Cp1251ToUtf8(name).c_str()));
    if (name.size() > kMaxRegistryText)
        throw ERegistryError(Format(kNameTooLong, kMaxRegistryText));
    if (Node(parent) == nullptr)
        throw ERegistryError(kDamagedTree);

    TShareMemManager::Change change(block_);
    if (!sorted && !ordered_.empty()) {
        // An append without sorting may break the order, so the remembered answer goes. As -1 is
        // no valid parent, the next IsOrdered call for this parent has to walk the list again.
        ordered_.erase(parent);
        lastAsked_ = {-1, false};
    }
    const int32_t before = sorted ? InsertionPoint(parent, name) : -1;
    // The record and its name are both allocated before the first link is written, so a failure in
    // either leaves the siblings' links as they were.
    auto* created = static_cast<TRegistryNode*>(change.Allocate(sizeof(TRegistryNode)));
    const int32_t node = block_.ToOffset(created);
    const int32_t storedName = block_.ToOffset(change.AllocateText(name));
    const TRegistryNode* owner = Node(parent);
    // Copies, not references: the record's fields are not aligned.
    const int32_t previous = before < 0 ? int32_t {owner->lastChild} : int32_t {Node(before)->previous};
    // The new node is part of this change: it needs no undo of its own.
    *created = TRegistryNode {parent, before, previous, 0, -1, -1, storedName, -1, rkKey, -1};

    // Putting B between A and C makes B the next of A and the previous of C, and the count goes
    // from 2 to 3; the parent's first and last links stay. In an empty list before and previous
    // are both -1, so both of those links take the new node.
    SetLink(change, parent, offsetof(TRegistryNode, childCount), owner->childCount + 1);
    if (Node(previous) != nullptr)
        SetLink(change, previous, offsetof(TRegistryNode, next), node);
    else
        SetLink(change, parent, offsetof(TRegistryNode, firstChild), node);
    if (before >= 0)
        SetLink(change, before, offsetof(TRegistryNode, previous), node);
    else
        SetLink(change, parent, offsetof(TRegistryNode, lastChild), node);
    return node;
}

bool RegistryTree::SetValue(int32_t node, std::string_view text)
{
    const TRegistryNode* record = Node(node);
    if (record == nullptr)
        throw ERegistryError(kDamagedTree);
    // Equality is that of RegistryCompare, not of bytes, and an equal text leaves the stored one
    // as it is.
    if (record->value >= 0 && RegistryCompare(Value(node), text) == 0)
        return false;
    // A node without a value already reads as empty. Emptying a node that has a text does store an
    // empty one.
    if (record->value < 0 && text.empty())
        return false;
    if (text.size() > kMaxRegistryText)
        throw ERegistryError(Format(kValueTooLong, Cp1251ToUtf8(Name(node)).c_str(), kMaxRegistryText));
    // The new text is stored before the old one goes, so that an exhausted
    // block leaves the old value in place.
    TShareMemManager::Change change(block_);
    const int32_t stored = block_.ToOffset(change.AllocateText(text));
    // The record lies in the block itself, so the old text's address must be taken before SetLink
    // overwrites the offset. The old text is freed last, when the node no longer points to it.
    void* old = block_.ToAddress(record->value);
    SetLink(change, node, offsetof(TRegistryNode, value), stored);
    change.Free(old);
    return true;
}

// Checks the length only: the characters, an empty name and the validity of the node are up to the
// caller.
void RegistryTree::SetName(int32_t node, std::string_view name)
{
    if (name.size() > kMaxRegistryText)
        throw ERegistryError(Format(kNameTooLong, kMaxRegistryText));
    TShareMemManager::Change change(block_);
    const int32_t stored = block_.ToOffset(change.AllocateText(name));
    void* old = block_.ToAddress(Node(node)->name);
    SetLink(change, node, offsetof(TRegistryNode, name), stored);
    change.Free(old);
}

std::vector<int32_t> RegistryTree::Subtree(int32_t node) const
{
    std::vector<int32_t> nodes;
    if (Node(node) == nullptr)
        return nodes;
    // The fragment count bounds the walk, so that a cycle in a damaged block ends.
    int32_t budget = block_.FragmentCount();
    std::vector<int32_t> stack {node};
    while (!stack.empty() && budget-- > 0) {
        const int32_t current = stack.back();
        stack.pop_back();
        nodes.push_back(current);
        // Every node but the top one costs the budget twice, once pushed and once popped: a node
        // with two children uses 5. A child is pushed only after Node accepted it, so the popped
        // offset needs no check. Parents come out before their descendants.
        for (int32_t child = Node(current)->firstChild; Node(child) != nullptr && budget > 0;
             child = Node(child)->next, --budget)
            stack.push_back(child);
    }
    return nodes;
}

void RegistryTree::RemoveNode(int32_t node)
{
    const TRegistryNode* record = Node(node);
    // The root is refused because the tree always starts at its fixed place.
    if (record == nullptr || node == Root() || Node(record->parent) == nullptr)
        throw ERegistryError(kDamagedTree);
    // Gathered before anything is freed, since the walk reads the links of the very records that
    // go.
    const std::vector<int32_t> doomed = Subtree(node);
    TShareMemManager::Change change(block_);
    const int32_t parent = record->parent;
    const int32_t previous = record->previous;
    const int32_t next = record->next;
    // Taking B out of A, B, C makes C the next of A and A the previous of C. For an only child
    // both neighbours are -1, which empties the parent's first and last links. Links among the
    // doomed nodes are left alone, as they go together.
    if (Node(previous) != nullptr)
        SetLink(change, previous, offsetof(TRegistryNode, next), next);
    else
        SetLink(change, parent, offsetof(TRegistryNode, firstChild), next);
    if (Node(next) != nullptr)
        SetLink(change, next, offsetof(TRegistryNode, previous), previous);
    else
        SetLink(change, parent, offsetof(TRegistryNode, lastChild), previous);
    SetLink(change, parent, offsetof(TRegistryNode, childCount), Node(parent)->childCount - 1);
    for (const int32_t gone : doomed) {
        // All three addresses are worked out before the first Free, because the name and value
        // offsets are read from the record that is itself freed. The parent's remembered order may
        // stay: removing a child cannot break an order, and an outdated false only costs a walk.
        void* name = block_.ToAddress(Node(gone)->name);
        void* value = block_.ToAddress(Node(gone)->value);
        void* itself = block_.ToAddress(gone);
        change.Free(name);
        change.Free(value);
        change.Free(itself);
        // A later node may be given these bytes.
        ordered_.erase(gone);
    }
    // IsOrdered looks here before the map, so an answer for a freed node would otherwise outlive
    // its entry there.
    lastAsked_ = {-1, false};
}

} // namespace norva
