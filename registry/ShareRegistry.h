#pragma once

#include "platform/MessageEndpoint.h"
#include "registry/MessageHook.h"
#include "registry/RegistryError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

class TShareMemManager;
struct RegistryBlocks;
class RegistryTree;
class Registrations;
class TNotifyRules;
struct FlushTracker;
struct ImageNode;

// One node of a registry as the tree walk meets it, in pre-order.
struct RegistryEntry {
    int depth = 0;
    std::string name;
    std::string value;
    uint8_t kind = 0;
};

// The product registry: a tree of keys and text values under the root
// "Норва-Софт", shared live by every process that opens the same file and
// saved to the file by Flush. Texts are UTF-8 here and Windows-1251 inside.
// The shared blocks are named after the file's canonical path, so that every
// path of one file (relative, through links) meets one tree and two files
// never share one. Each operation holds the data block's lock, so other
// processes and the flush never see half a change, and each change of the
// tree is undone whole when it fails or its process dies half way (see
// TShareMemManager::Change). Names and value texts longer than the file can
// hold (1024 characters) are refused.
class TShareRegistry {
public:
    static constexpr int32_t kDefaultSize = 1048576;

    // Opens the registry of the file, creating the file when it is missing;
    // the first user on the machine loads it into shared memory.
    explicit TShareRegistry(const std::string& fileName, int32_t size = kDefaultSize);
    TShareRegistry(const TShareRegistry&) = delete;
    TShareRegistry& operator=(const TShareRegistry&) = delete;
    // Does not flush; waits about 3 s at most for running flushes.
    ~TShareRegistry();

    void OpenKey(const std::string& path);
    void CloseKey();
    // A missing value is created with the default.
    std::string ReadString(const std::string& name, const std::string& defaultValue);
    void WriteString(const std::string& name, const std::string& text);
    // The value of a key without creating either: for callers that only look
    // and must not leave empty keys in a tree that other programs share.
    // Nothing when the key path is invalid or the key or value is missing.
    std::optional<std::string> FindString(const std::string& keyPath, const std::string& name) const;
    // Merges a template text file; answers the first section's name.
    std::string ImportText(const std::string& path);
    // Makes the shared tree hold what a registry file's image holds, as every
    // attached process then sees it: nodes the image lacks go (with their
    // registrations), values and kinds take the image's (posting change
    // notifications where a value changed), nodes only the image has are
    // added at the end of their key. Nothing is flushed: this is for putting
    // back a tree whose file already holds the image. A damaged image raises
    // the errors of reading a file and changes nothing; a block too small
    // for the image raises the exhaustion error with the tree partly put back.
    void RestoreImage(std::string_view image);
    // Starts a background write of the file when the tree has changed.
    void Flush();
    // Waits about 3 s at most for the flushes started so far. True when the
    // newest image that they took reached the file, or a newer one did (from
    // any process); false when one is still running or that image did not
    // reach the file. For callers that must know.
    bool WaitForFlushes();

    std::string RootName() const;
    const std::string& FileName() const { return fileName_; }
    bool Modified() const { return modified_; }
    // The data block's offset of the current key; -1 when none is open.
    int32_t CurrentKey() const { return current_; }
    // The value text of a node (empty when it has none) and its kind.
    std::string NodeValue(int32_t node, uint8_t& kind) const;
    // The whole tree in pre-order.
    std::vector<RegistryEntry> Entries() const;
    // How many processes are attached to the data block.
    int32_t UserCount() const;

    TNotifyRules& NotifyRules() { return *rules_; }
    // Registers this process's endpoint on a node; the rules use it.
    void Register(int32_t node);
    void Unregister(int32_t node);

private:
    int32_t CurrentKeyOrRaise() const;
    void OpenKeyPath(const std::string& normal);
    int32_t FindOrCreateValue(const std::string& name, bool& created);
    void SetValueText(int32_t node, std::string_view text);
    void MakeNamedValueAString(int32_t node);
    void RestoreNode(int32_t node, const ImageNode& wanted);
    TShareMemManager& Data() const;
    void LoadFile(TShareMemManager& block);
    bool OnMessage(const platform::EndpointMessage& message);

    std::string fileName_;
    std::shared_ptr<FlushTracker> flushes_;
    int32_t current_ = -1;
    bool modified_ = false;
    std::shared_ptr<RegistryBlocks> blocks_;
    std::unique_ptr<RegistryTree> tree_;
    std::unique_ptr<Registrations> registrations_;
    std::unique_ptr<TNotifyRules> rules_;
    MessageHookId hook_ = 0;
};

} // namespace norva
