#pragma once

#include "registry/ShareRegistry.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace norva::test {

// The shape of the tree that the churn writes: a few keys with many values of
// changing lengths and some subkeys, in a block small enough that allocations
// soon fill holes between fragments instead of growing at the top.
inline constexpr int32_t kChurnBlockSize = 131072;
inline constexpr long kChurnKeys = 5;
inline constexpr long kChurnValues = 40;
inline constexpr long kChurnSubkeys = 50;

inline std::string ChurnKey(long key) { return "Норва-Софт\\K" + std::to_string(key); }

// The text of step i names the step, so that a value read back tells which
// write it came from.
inline std::string ChurnText(long step)
{
    return "i=" + std::to_string(step) + ";" + std::string(static_cast<size_t>(step * 7919 % 300), 'x');
}

// Where step i writes: "K<key>\v<value>", or every seventh step
// "K<key>\S<subkey>\v" in a subkey that it creates first.
inline std::string ChurnPlace(long step)
{
    const std::string key = "K" + std::to_string(step % kChurnKeys);
    if (step % 7 == 0)
        return key + "\\S" + std::to_string(step % kChurnSubkeys) + "\\v";
    return key + "\\v" + std::to_string(step % kChurnValues);
}

// Changes the tree without end, from the given step on, and writes the step
// to `out` as a line once its write returned. Says "ready" first.
[[noreturn]] inline void Churn(const std::string& file, long start, std::ostream& out)
{
    const auto say = [&out](const std::string& line) { out << line << std::endl; };
    TShareRegistry registry(file, kChurnBlockSize);
    say("ready");
    for (long step = start;; ++step) {
        const std::string place = ChurnPlace(step);
        const size_t last = place.find_last_of('\\');
        registry.OpenKey("Норва-Софт\\" + place.substr(0, last));
        registry.WriteString(place.substr(last + 1), ChurnText(step));
        say(std::to_string(step));
    }
}

} // namespace norva::test
