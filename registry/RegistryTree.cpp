#include "registry/RegistryTree.h"

#include "config/Cp1251.h"
#include "platform/Format.h"
#include "registry/RegistryCollation.h"
#include "registry/RegistryError.h"
#include "registry/RegistryNames.h"

#include <cstring>

namespace norva {

RegistryTree::RegistryTree(TShareMemManager& block)
    : block_(block), base_(block.Base()), dataOffset_(block.DataAreaOffset()), totalSize_(block.TotalSize())
{
}

int32_t RegistryTree::CreateRoot()
{
    auto* root = static_cast<TRegistryNode*>(block_.Allocate(sizeof(TRegistryNode)));
    *root = TRegistryNode {-1, -1, -1, 0, -1, -1, -1, -1, rkKey, -1};
    const int32_t offset = block_.ToOffset(root);
    SetName(offset, kDefaultRootName);
    return offset;
}

int32_t RegistryTree::Root() const { return dataOffset_; }

TRegistryNode* RegistryTree::Node(int32_t offset) const
{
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
    return stored.size() == kDefaultRootName.size() ? stored : kDefaultRootName;
}

int32_t RegistryTree::FindChild(int32_t parent, std::string_view name) const
{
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

int32_t RegistryTree::CreateChild(int32_t parent, std::string_view name, bool sorted)
{
    if (name.empty())
        throw ERegistryError(kEmptyKeyName);
    if (!HasOnlyAllowedCharacters(name))
        throw ERegistryError(Format(kBadKeyName, Cp1251ToUtf8(name).c_str()));
    if (Node(parent) == nullptr)
        throw ERegistryError(kDamagedTree);

    auto* created = static_cast<TRegistryNode*>(block_.Allocate(sizeof(TRegistryNode)));
    const int32_t node = block_.ToOffset(created);
    *created = TRegistryNode {parent, -1, -1, 0, -1, -1, -1, -1, rkKey, -1};
    try {
        SetName(node, name);
    } catch (...) {
        void* address = created;
        block_.Free(address);
        throw;
    }

    TRegistryNode* owner = Node(parent);
    ++owner->childCount;
    int32_t before = -1;
    // Names mostly arrive in order, so a name above the last child is appended
    // without walking the list.
    if (sorted && Node(owner->lastChild) != nullptr && RegistryCompare(Name(owner->lastChild), name) > 0) {
        int32_t steps = block_.FragmentCount();
        for (int32_t child = owner->firstChild; Node(child) != nullptr && steps-- > 0; child = Node(child)->next) {
            if (Node(child)->name >= 0 && RegistryCompare(Name(child), name) > 0) {
                before = child;
                break;
            }
        }
    }
    if (before < 0) {
        created->previous = owner->lastChild;
        if (TRegistryNode* last = Node(owner->lastChild))
            last->next = node;
        else
            owner->firstChild = node;
        owner->lastChild = node;
    } else {
        TRegistryNode* next = Node(before);
        created->next = before;
        created->previous = next->previous;
        if (TRegistryNode* previous = Node(next->previous))
            previous->next = node;
        else
            owner->firstChild = node;
        next->previous = node;
    }
    return node;
}

bool RegistryTree::SetValue(int32_t node, std::string_view text)
{
    TRegistryNode* record = Node(node);
    if (record == nullptr)
        throw ERegistryError(kDamagedTree);
    if (record->value >= 0 && RegistryCompare(Value(node), text) == 0)
        return false;
    if (record->value < 0 && text.empty())
        return false;
    // The new text is stored before the old one goes, so that an exhausted
    // block leaves the old value in place.
    const int32_t stored = block_.ToOffset(block_.AllocateText(text));
    void* old = block_.ToAddress(record->value);
    record->value = stored;
    block_.Free(old);
    return true;
}

void RegistryTree::SetName(int32_t node, std::string_view name)
{
    const int32_t stored = block_.ToOffset(block_.AllocateText(name));
    TRegistryNode* record = Node(node);
    void* old = block_.ToAddress(record->name);
    record->name = stored;
    block_.Free(old);
}

} // namespace norva
