#pragma once

#include "config/Cp1251.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace norva::test {

// Registry file images written by hand, byte by byte, independent of the
// writer under test. Names and values are given in UTF-8.
class ImageBuilder {
public:
    ImageBuilder() : bytes_("Norva-Soft(R) software registry(TM) disk file. Never edit by third-party software.\r\nNSSR-1.0") {}

    ImageBuilder& Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<char>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    ImageBuilder& Text(std::string_view utf8)
    {
        const std::string text = Utf8ToCp1251(utf8);
        Int(static_cast<int32_t>(text.size()));
        bytes_ += text;
        return *this;
    }
    // A node's record up to and including its child count; the children follow.
    ImageBuilder& Node(std::string_view name, std::string_view value, uint8_t kind, int32_t children)
    {
        Text(name).Text(value);
        bytes_.push_back(static_cast<char>(kind));
        return Int(children);
    }

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace norva::test
