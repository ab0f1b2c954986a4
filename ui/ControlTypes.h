#pragma once

#include <cstdint>

namespace norva {

// Horizontal alignment of a caption and vertical placement of a text block.
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

} // namespace norva
