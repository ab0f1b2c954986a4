#pragma once

#include "registry/RegistryCollation.h"
#include "registry/RegistryTree.h"
#include "registry/ShareMemManager.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace norva::test {

// Walks a registry's data block as its shared layout lies in memory (the
// header and fragment table read byte by byte, not through the manager) and
// lists every broken rule: a table that is unsorted, overlapping or out of
// the data area, counts that do not add up, tree links that disagree, nodes
// and texts that are not whole fragments of their own, fragments that
// nothing uses or that two things use. With `ordered`, children must also be
// in name order. An empty answer means the block is sound.
inline std::vector<std::string> CheckStructure(TShareMemManager& block, bool ordered)
{
    std::vector<std::string> problems;
    const auto fail = [&](const std::string& what) { problems.push_back(what); };
    TShareMemManager::Guard guard(block);
    const char* base = block.Base();
    const auto read32 = [&](int64_t offset) {
        int32_t value;
        std::memcpy(&value, base + offset, 4);
        return value;
    };
    int16_t mark;
    std::memcpy(&mark, base + 10, 2);
    const int32_t highWater = read32(12), total = read32(16), freeBytes = read32(20), dataOffset = read32(24);
    const int32_t capacity = read32(32), count = read32(36);
    const int32_t dataSize = total - dataOffset;
    if (mark != 1800 || dataOffset != total / 4 || capacity != (total / 4 - 40) / 8 || count < 0 || count > capacity)
        return {"header"};

    // Fragment starts (from the block's start) and their lengths.
    std::map<int32_t, int32_t> fragments;
    int64_t used = 0;
    int32_t previousLast = -1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t first = read32(40 + 8 * i), last = read32(44 + 8 * i);
        if (first <= previousLast || last < first || last >= dataSize)
            fail("table entry " + std::to_string(i));
        previousLast = last;
        used += last - first + 1;
        fragments[dataOffset + first] = last - first + 1;
    }
    if (used != dataSize - freeBytes)
        fail("free bytes " + std::to_string(freeBytes) + ", table uses " + std::to_string(used));
    if (count > 0 && highWater < previousLast)
        fail("high-water mark below the last fragment");

    std::set<int32_t> referenced;
    const auto claim = [&](int32_t offset, const std::string& what) {
        if (!referenced.insert(offset).second)
            fail(what + " used twice at " + std::to_string(offset));
        if (!fragments.count(offset))
            fail(what + " is no fragment at " + std::to_string(offset));
    };
    const auto text = [&](int32_t offset, const std::string& what) -> std::string {
        claim(offset, what);
        const auto found = fragments.find(offset);
        if (found == fragments.end())
            return {};
        const size_t length = strnlen(base + offset, static_cast<size_t>(found->second));
        if (length == 0 || length + 1 != static_cast<size_t>(found->second))
            fail(what + " text does not fill its fragment at " + std::to_string(offset));
        return std::string(base + offset, length);
    };
    const auto node = [&](int32_t offset) {
        TRegistryNode record;
        std::memcpy(&record, base + offset, sizeof record);
        return record;
    };

    std::vector<int32_t> pending {dataOffset};
    while (!pending.empty() && problems.size() < 20) {
        const int32_t at = pending.back();
        pending.pop_back();
        claim(at, "node");
        if (fragments.count(at) && fragments[at] != static_cast<int32_t>(sizeof(TRegistryNode))) {
            fail("node fragment of another size at " + std::to_string(at));
            continue;
        }
        const TRegistryNode record = node(at);
        text(record.name, "name");
        if (record.value != -1)
            text(record.value, "value");
        if (record.kind > rkFloat)
            fail("kind " + std::to_string(record.kind));
        int32_t children = 0;
        int32_t previous = -1;
        std::string previousName;
        for (int32_t child = record.firstChild; child != -1 && problems.size() < 20; child = node(child).next) {
            if (!fragments.count(child)) {
                fail("child link to no fragment at " + std::to_string(child));
                break;
            }
            const TRegistryNode entry = node(child);
            if (entry.parent != at || entry.previous != previous)
                fail("links of child " + std::to_string(child));
            const std::string name = fragments.count(entry.name) ? std::string(base + entry.name) : std::string();
            if (ordered && children > 0 && RegistryCompare(previousName, name) > 0)
                fail("child order at " + std::to_string(child));
            previousName = name;
            previous = child;
            pending.push_back(child);
            if (++children > count)
                break;
        }
        if (children != record.childCount || previous != record.lastChild)
            fail("child count or last child of " + std::to_string(at));
    }
    if (problems.empty() && referenced.size() != fragments.size())
        fail(std::to_string(fragments.size() - referenced.size()) + " fragments that nothing uses");
    return problems;
}

} // namespace norva::test
