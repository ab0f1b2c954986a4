#include "ui/FontSubstitutions.h"

namespace norva {

namespace {

// Metric-compatible families where they exist (Liberation is drawn to the
// widths of Arial, Times New Roman and Courier New). Tahoma took the place of
// MS Sans Serif in dialogs at the same widths, so forms laid out for it fit
// with Liberation Sans; DejaVu Sans runs about a sixth wider and cuts their
// texts. Verdana, the wide face, gets DejaVu Sans.
constexpr TFontSubstitution kSubstitutions[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Cyr", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Courier New", "Liberation Mono"},
    {"Courier New Cyr", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"Times New Roman Cyr", "Liberation Serif"},
};

} // namespace

std::span<const TFontSubstitution> FontSubstitutions()
{
    return kSubstitutions;
}

} // namespace norva
