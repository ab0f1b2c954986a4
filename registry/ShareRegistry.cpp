/*
 * Opens a registry file as a tree in shared memory and serves reads, writes, template imports,
 * image restores and change notices on it. The process that creates the data block loads the file
 * into it; later ones join the tree already there. OpenKey sets current_, the key under which
 * ReadString, WriteString and ImportText look up values. Plain lookups hold the data block's
 * Guard, value edits run as Changes, and modified_ tells Flush whether to start a write. Incoming
 * change messages go through OnMessage to the notify rules.
 */
#include "registry/ShareRegistry.h"

#include "config/Cp1251.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "registry/NotifyRules.h"
#include "registry/RegistryFlushThread.h"
#include "registry/RegistryImage.h"
#include "registry/RegistryNames.h"
#include "registry/RegistryTree.h"
#include "registry/Registrations.h"
#include "registry/ShareMemManager.h"
#include "registry/TemplateText.h"

#include <algorithm>
#include <functional>

namespace norva {

namespace {

// Flushes still running when the registry goes get this long to finish.
constexpr std::chrono::milliseconds kFlushWait {3000};

// A registry file, or a template, that is no plain file (a FIFO, a device
// such as /dev/zero) would hang or flood the reader: it cannot be opened.
std::string ReadWholeFile(const std::string& path)
{
    std::optional<std::string> bytes = platform::ReadPlainFile(path);
    if (!bytes)
        throw EFOpenError(Format(kCannotOpenFile, path.c_str()));
    return std::move(*bytes);
}

void CreateEmptyFile(const std::string& path)
{
    // Another process may have made it in the meantime; that one is as good.
    if (platform::CreateFileContents(path, EmptyImage()) == platform::Created::Failed && !platform::FileExists(path))
        throw EFCreateError(Format(kCannotCreateFile, path.c_str()));
}

// A value name in the registry's form; names that Windows-1251 cannot hold
// are refused as bad names.
std::string ValueName(const std::string& name)
{
    const std::optional<std::string> bytes = ToRegistryName(name);
    if (!bytes)
        throw ERegistryError(Format(kBadKeyName, name.c_str()));
    return *bytes;
}

// The node of a normalised key path. A missing level is made by createLevel
// when one is given; otherwise the walk answers -1.
int32_t WalkKeyPath(const RegistryTree& tree, std::string_view normal,
                    const std::function<int32_t(int32_t parent, std::string_view level)>& createLevel)
{
    // normal must begin with the root's name; that many characters and the slash after them are
    // dropped. For a root R, the path R\A\B leaves A\B and yields the levels A and B, while R
    // alone answers with the root itself.
    int32_t node = tree.Root();
    std::string_view rest = normal.substr(tree.RootName().size());
    if (!rest.empty())
        rest.remove_prefix(1);
    while (!rest.empty()) {
        const size_t slash = rest.find('\\');
        const std::string_view level = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        int32_t child = tree.FindChild(node, level);
        if (child < 0) {
            if (!createLevel)
                return -1;
            child = createLevel(node, level);
        }
        node = child;
    }
    return node;
}

} // namespace

// The data block and its notify block. The notify block shares the data
// block's lock and change journal, since its registration lists hang off the
// data block's nodes; it is attached second and leaves first.
struct RegistryBlocks {
    std::unique_ptr<TShareMemManager> data;
    // Declared after data because members are destroyed in reverse order: its destructor still
    // locks the owner.
    std::unique_ptr<TShareMemManager> notify;
};

TShareRegistry::TShareRegistry(const std::string& fileName, int32_t size)
    : fileName_(fileName), flushes_(std::make_shared<FlushTracker>()), blocks_(std::make_shared<RegistryBlocks>())
{
    // The file's identity on this system: names that differ only in letter
    // case are different files here.
    const std::string mapping = platform::CanonicalPath(fileName);
    hook_ = InstallMessageHook([this](const platform::EndpointMessage& message) { return OnMessage(message); });
    try {
        blocks_->data = std::make_unique<TShareMemManager>(mapping, size, [this](TShareMemManager& block) { LoadFile(block); });
        // The notify block gets 1/32 of the size. A manager refuses fewer than 192 bytes, so size
        // has to be at least 32 * 192 = 6144.
        blocks_->notify = std::make_unique<TShareMemManager>(mapping + " -=- Notify", size / 32,
                                                             TShareMemManager::FirstUserInit(), blocks_->data.get());
        tree_ = std::make_unique<RegistryTree>(*blocks_->data);
        registrations_ = std::make_unique<Registrations>(*tree_, *blocks_->notify);
        rules_ = std::make_unique<TNotifyRules>(*this);
    } catch (...) {
        // The class's destructor does not run when its constructor throws, so the hook, which
        // captures this, and the blocks are released here, the notify block before its lock owner.
        blocks_->notify.reset();
        blocks_->data.reset();
        RemoveMessageHook(hook_);
        throw;
    }
}

// Order matters: the hook goes first so that no message reaches rules_ any more, then running
// flushes get their wait, then the helpers go before the blocks they refer to.
TShareRegistry::~TShareRegistry()
{
    RemoveMessageHook(hook_);
    TRegistryFlushThread::WaitFor(*flushes_, Data(), kFlushWait);
    rules_.reset();
    registrations_.reset();
    tree_.reset();
    // A flush that is still running keeps the blocks until it ends.
    blocks_.reset();
}

TShareMemManager& TShareRegistry::Data() const { return *blocks_->data; }

void TShareRegistry::LoadFile(TShareMemManager& block)
{
    // tree_ does not exist yet while the block is being attached, so a local tree does the
    // loading.
    RegistryTree tree(block);
    tree.CreateRoot();
    if (!platform::FileExists(fileName_))
        CreateEmptyFile(fileName_);
    ReadImage(ReadWholeFile(fileName_), tree, fileName_);
}

std::string TShareRegistry::RootName() const
{
    TShareMemManager::Guard guard(Data());
    return Cp1251ToUtf8(tree_->RootName());
}

int32_t TShareRegistry::UserCount() const
{
    TShareMemManager::Guard guard(Data());
    return Data().UserCount();
}

void TShareRegistry::OpenKey(const std::string& path)
{
    TShareMemManager::Guard guard(Data());
    OpenKeyPath(CheckedKeyPath(path, tree_->RootName()));
}

void TShareRegistry::OpenKeyPath(const std::string& normal)
{
    // current_ is assigned only after the whole walk, so a failure leaves the earlier key open.
    // Levels made before the failure stay, unless an enclosing Change undoes them, since each
    // CreateChild is a change of its own.
    current_ = WalkKeyPath(*tree_, normal, [this](int32_t parent, std::string_view level) {
        modified_ = true;
        return tree_->CreateChild(parent, level, true);
    });
}

void TShareRegistry::CloseKey() { current_ = -1; }

std::optional<std::string> TShareRegistry::FindString(const std::string& keyPath, const std::string& name) const
{
    const std::optional<std::string> valueName = ToRegistryName(name);
    if (!valueName)
        return std::nullopt;
    TShareMemManager::Guard guard(Data());
    const std::optional<std::string> normal = NormaliseKeyPath(Utf8ToCp1251(keyPath), tree_->RootName());
    if (!normal)
        return std::nullopt;
    int32_t node = WalkKeyPath(*tree_, *normal, nullptr);
    if (node >= 0)
        node = tree_->FindChild(node, *valueName);
    if (node < 0)
        return std::nullopt;
    return Cp1251ToUtf8(tree_->Value(node));
}

int32_t TShareRegistry::CurrentKeyOrRaise() const
{
    if (current_ < 0)
        throw ERegistryError(kNoCurrentKey);
    return current_;
}

// Requires the data block's lock and a name already in registry form. FindChild answers the
// default value name with the key itself, so created is then false and no node is added.
int32_t TShareRegistry::FindOrCreateValue(const std::string& name, bool& created)
{
    const int32_t key = CurrentKeyOrRaise();
    int32_t node = tree_->FindChild(key, name);
    created = node < 0;
    if (created) {
        node = tree_->CreateChild(key, name, true);
        modified_ = true;
    }
    return node;
}

void TShareRegistry::SetValueText(int32_t node, std::string_view text)
{
    if (tree_->SetValue(node, text))
        registrations_->PostChange(node);
}

// A named value without children is a string once it is read or written;
// the key's own default value keeps the key's kind.
void TShareRegistry::MakeNamedValueAString(int32_t node)
{
    const TRegistryNode* record = tree_->Node(node);
    if (node != current_ && record->childCount == 0 && record->kind != rkString)
        tree_->SetKind(node, rkString);
}

// A read can write: a missing value is created with the default. On a key without Port,
// ReadString("Port", "80") stores 80 and returns it, and later calls return whatever is stored
// then. One Change spans creation, text and kind, so others never see a value half made.
std::string TShareRegistry::ReadString(const std::string& name, const std::string& defaultValue)
{
    const std::string valueName = ValueName(name);
    TShareMemManager::Change change(Data());
    bool created = false;
    const int32_t node = FindOrCreateValue(valueName, created);
    std::string result;
    if (created) {
        SetValueText(node, Utf8ToCp1251(defaultValue));
        result = defaultValue;
    } else {
        result = Cp1251ToUtf8(tree_->Value(node));
    }
    MakeNamedValueAString(node);
    return result;
}

void TShareRegistry::WriteString(const std::string& name, const std::string& text)
{
    const std::string valueName = ValueName(name);
    const std::string bytes = Utf8ToCp1251(text);
    TShareMemManager::Change change(Data());
    bool created = false;
    const int32_t node = FindOrCreateValue(valueName, created);
    // An equal text neither notifies nor marks the registry modified; a value just created has set
    // modified_ already.
    if (tree_->Value(node) != bytes) {
        SetValueText(node, bytes);
        modified_ = true;
    }
    MakeNamedValueAString(node);
}

// The guard spans all sections, so other processes see the import only once it ends, but each
// value is its own Change: a failure keeps the values stored before it. current_ is left at the
// key of the last section.
std::string TShareRegistry::ImportText(const std::string& path)
{
    const std::vector<TemplateSection> sections = ParseTemplate(ReadWholeFile(path));
    TShareMemManager::Guard guard(Data());
    for (const TemplateSection& section : sections) {
        OpenKey(Cp1251ToUtf8(section.name));
        const int32_t key = current_;
        tree_->SetKind(key, rkKey);
        for (const TemplateValue& value : section.values) {
            TShareMemManager::Change change(Data());
            bool created = false;
            const int32_t node = FindOrCreateValue(value.name, created);
            if (node != key) {
                constexpr std::string_view kLetters = "?SIBDF";
                // The letter's index is the kind: S gives 1, rkString, and F gives 5, rkFloat. The
                // question mark fills place 0, which is rkKey.
                tree_->SetKind(node, static_cast<uint8_t>(kLetters.find(value.kind)));
            }
            SetValueText(node, value.data);
        }
    }
    modified_ = true;
    return sections.empty() ? std::string() : Cp1251ToUtf8(sections.front().name);
}

void TShareRegistry::RestoreImage(std::string_view image)
{
    const ImageNode wanted = ParseImage(image, fileName_);
    // Other processes see the tree again once it is whole.
    TShareMemManager::Guard guard(Data());
    const int32_t root = tree_->Root();
    if (tree_->Name(root) != wanted.name)
        tree_->SetName(root, wanted.name);
    RestoreNode(root, wanted);
}

// Brings one node in line with its image, then does the same for each child. Nodes whose names
// match are reused, so their offsets and registrations survive. Must not run inside an open
// Change: removals free fragments and later CreateChild calls allocate, which one change forbids.
void TShareRegistry::RestoreNode(int32_t node, const ImageNode& wanted)
{
    if (tree_->Node(node)->kind != wanted.kind)
        tree_->SetKind(node, wanted.kind);
    SetValueText(node, wanted.value);
    // Names of a key are unique; the image's names are matched byte for byte.
    std::vector<std::pair<int32_t, std::string>> children;
    // Each node takes at least one fragment, so a sound list is never longer than the fragment
    // count; the budget ends the walk over a damaged list that loops.
    int32_t budget = Data().FragmentCount();
    for (int32_t child = tree_->Node(node)->firstChild; tree_->Node(child) != nullptr && budget-- > 0;
         child = tree_->Node(child)->next)
        children.emplace_back(child, std::string(tree_->Name(child)));
    for (const auto& [child, name] : children) {
        const std::string& childName = name;
        const bool kept = std::any_of(wanted.children.begin(), wanted.children.end(),
                                      [&childName](const ImageNode& image) { return image.name == childName; });
        if (!kept) {
            TShareMemManager::Change change(Data());
            // The list heads lie in the nodes, so registrations are dropped while the nodes still
            // exist. Both blocks share a journal, which lets this one Change undo all of it.
            for (const int32_t gone : tree_->Subtree(child))
                registrations_->RemoveAll(gone);
            tree_->RemoveNode(child);
        }
    }
    for (const ImageNode& image : wanted.children) {
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&image](const auto& child) { return child.second == image.name; });
        const int32_t child = found != children.end() ? found->first : tree_->CreateChild(node, image.name, false);
        RestoreNode(child, image);
    }
}

void TShareRegistry::Flush()
{
    if (!modified_)
        return;
    // This pointer addresses the data block but shares ownership of blocks_, so a flush that
    // outlives the registry keeps both blocks attached.
    TRegistryFlushThread::Start(std::shared_ptr<TShareMemManager>(blocks_, blocks_->data.get()), fileName_, flushes_);
    // Cleared once the flush has started, not when it ends, so later edits ask for a flush of
    // their own; if Start throws, the flag stays set.
    modified_ = false;
}

bool TShareRegistry::WaitForFlushes() { return TRegistryFlushThread::WaitFor(*flushes_, Data(), kFlushWait); }

std::string TShareRegistry::NodeValue(int32_t node, uint8_t& kind) const
{
    TShareMemManager::Guard guard(Data());
    const TRegistryNode* record = tree_->Node(node);
    if (record == nullptr)
        throw ERegistryError(kDamagedTree);
    kind = record->kind;
    return Cp1251ToUtf8(tree_->Value(node));
}

// Lists the tree depth first, each parent ahead of its children, with an explicit stack instead of
// recursion. The budget is the number of fragments, so a tree whose links loop ends in
// kDamagedTree rather than running on.
std::vector<RegistryEntry> TShareRegistry::Entries() const
{
    TShareMemManager::Guard guard(Data());
    std::vector<RegistryEntry> entries;
    int32_t budget = Data().FragmentCount();
    std::vector<std::pair<int32_t, int>> stack {{tree_->Root(), 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        const TRegistryNode* record = tree_->Node(node);
        if (record == nullptr || budget-- <= 0)
            throw ERegistryError(kDamagedTree);
        entries.push_back({depth, Cp1251ToUtf8(tree_->Name(node)), Cp1251ToUtf8(tree_->Value(node)), record->kind});
        const size_t base = stack.size();
        // The sibling walk stops after budget + 1 nodes; that many waiting entries exhaust the
        // budget as they are popped, so a looping list is reported too.
        for (int32_t child = record->firstChild; tree_->Node(child) != nullptr && stack.size() - base <= static_cast<size_t>(budget);
             child = tree_->Node(child)->next)
            stack.push_back({child, depth + 1});
        // The stack pops from its end: children A, B are turned to B, A so that A comes out first.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    }
    return entries;
}

// Registers this process's endpoint for changes of the node; without an open endpoint the call
// does nothing and raises nothing.
void TShareRegistry::Register(int32_t node)
{
    if (!ApplicationEndpoint().IsOpen())
        return;
    TShareMemManager::Guard guard(Data());
    registrations_->Add(node, ApplicationEndpoint().Id());
}

void TShareRegistry::Unregister(int32_t node)
{
    if (!ApplicationEndpoint().IsOpen())
        return;
    TShareMemManager::Guard guard(Data());
    registrations_->Remove(node, ApplicationEndpoint().Id());
}

bool TShareRegistry::OnMessage(const platform::EndpointMessage& message)
{
    // Other messages go on to the hooks installed before this registry's.
    if (message.message != kRegistryChangedMessage)
        return false;
    rules_->Deliver(message.lParam);
    return true;
}

} // namespace norva
