#include "ui/FontSubstitutions.h"

namespace norva {

namespace {

// Windows has the forms' own faces (Tahoma, Arial, Times New Roman, Courier
// New, Verdana, Microsoft Sans Serif), which Qt draws under their names.
// What its font database does not take are the names that only the system's
// font substitutes resolve: the dialog aliases, the bitmap MS Sans Serif
// (whose TrueType twin is Microsoft Sans Serif) and the "Cyr" names of the
// old Cyrillic sets, which are the same faces today.
constexpr TFontSubstitution kSubstitutions[] = {
    {"MS Sans Serif", "Microsoft Sans Serif"},
    {"MS Shell Dlg", "Microsoft Sans Serif"},
    {"MS Shell Dlg 2", "Tahoma"},
    {"Arial Cyr", "Arial"},
    {"Helvetica", "Arial"},
    {"Courier New Cyr", "Courier New"},
    {"Courier", "Courier New"},
    {"Times New Roman Cyr", "Times New Roman"},
};

} // namespace

std::span<const TFontSubstitution> FontSubstitutions()
{
    return kSubstitutions;
}

} // namespace norva
