#pragma once

#include "ui/Canvas.h"
#include "ui/Colors.h"

#include <cstdint>
#include <span>

namespace norva {

// The controls draw their shading themselves with these; each works on one
// rectangle of a canvas and keeps no state.

// Banded vertical fade of colour in r: the first band (at the bottom when
// upward) is the lightest (or darkest) and the bands approach the colour.
// steps 0 draws nothing; steps above 128 count as 128.
void GradientFill(TCanvas& canvas, const TRect& r, int steps, bool upward, bool lighten, TColor color);

// One-pixel relief line along the top row (or left column) of r that fades
// out at both ends.
void DrawShadedLine(TCanvas& canvas, TColor color, bool lighten, const TRect& r, bool vertical);

// Scales every pixel of r by its brightness factor (128 keeps it, one byte per
// pixel, rows from the top). The base is the canvas's pixels when color is
// clNone, else color. Factors missing at the end of a short map keep their pixel.
void DrawBrightnessMap(TCanvas& canvas, const TRect& r, TColor color, std::span<const std::uint8_t> map);

// Every pixel of r becomes one third of itself and two thirds of color
// (-1: the button face).
void BlendRect(TCanvas& canvas, const TRect& r, TColor color);

constexpr int kEmblemWidth = 30;
constexpr int kEmblemHeight = 26;
// The emblem's brightness map: a staircase of small bevelled squares.
std::span<const std::uint8_t> EmblemMap();
void DrawEmblem(TCanvas& canvas, int x, int y, TColor color);

} // namespace norva
