#pragma once

#include "platform/SharedBlock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace norva {

// Hands out fragments of one named shared block, so that records linked by
// offsets mean the same in every process that attaches to the name. The
// header and the fragment table sit at the start of the block in a layout
// that every process of the product family shares.
//
// Attaching, allocating, freeing and detaching are serialised between
// processes and threads by the block's lock; callers that make a change of
// several steps hold the same lock around it (Guard), which a thread may take
// again while it holds it.
class TShareMemManager {
public:
    // Runs with the lock held when this attach created the block, so that the
    // creator fills it before anyone else can see it. When it throws, the
    // attach is undone and the exception goes on.
    using FirstUserInit = std::function<void(TShareMemManager&)>;

    TShareMemManager(const std::string& name, int32_t size, const FirstUserInit& init = {});
    TShareMemManager(const TShareMemManager&) = delete;
    TShareMemManager& operator=(const TShareMemManager&) = delete;
    ~TShareMemManager();

    class Guard {
    public:
        explicit Guard(TShareMemManager& manager);
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard();

    private:
        TShareMemManager& manager_;
    };

    // A zero-filled fragment of n bytes; raises the exhaustion error.
    void* Allocate(int32_t n);
    // The text with a terminating zero; an empty text allocates nothing.
    void* AllocateText(std::string_view text);
    // Frees the fragment that begins at the address and clears the reference;
    // any other address is left alone.
    void Free(void*& address);

    // The address of an offset from the block's start, or none when the offset
    // lies outside the block.
    void* ToAddress(int32_t offset) const;
    // -1 for none or for an address outside the block.
    int32_t ToOffset(const void* address) const;
    char* DataStart() const;

    // The block's start, the place that offsets count from.
    char* Base() const { return static_cast<char*>(block_.Address()); }

    std::string ManagerName() const;
    int32_t UserCount() const;
    int32_t FragmentCount() const;
    int32_t Capacity() const;
    int32_t TotalSize() const;
    int32_t FreeBytes() const;
    int32_t DataAreaOffset() const;
    int32_t HighWaterMark() const;
    int32_t LargestFreeRun() const;

private:
    struct Header;
    struct Range {
        int32_t first;
        int32_t last;
    };

    Header& Head() const;
    Range* Table() const;
    void Initialise(const std::string& name, int32_t size);
    bool HeaderIsSound() const;
    [[noreturn]] void RaiseExhausted(int32_t n) const;

    platform::SharedBlock block_;
};

} // namespace norva
