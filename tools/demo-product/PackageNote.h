#pragma once

// Puts the freedesktop.org package metadata note into the program that
// includes this header once: section ".note.package", owner "FDO", type
// 0xcafe1a7e, and a JSON object naming the package and its version. The
// setup reads the version from it as a Windows program's version resource.

#include <cstddef>
#include <cstdint>

#define NORVA_PACKAGE_NOTE_TEXT(name, version) "{\"type\":\"norva\",\"name\":\"" name "\",\"version\":\"" version "\"}"

namespace norva::note {

// An aggregate, so that the compiler places it read-only as a note must be.
template <std::size_t N>
struct alignas(4) PackageNote {
    std::uint32_t nameSize;
    std::uint32_t descSize;
    std::uint32_t type;
    char owner[4];
    char desc[(N + 3) & ~std::size_t{3}];
};

} // namespace norva::note

// The section is opened once with the note type before the compiler names it:
// left to the compiler, it gets the flags of plain data, which the assembler
// warns about for a ".note" name. The explicit alignment keeps the compiler
// from padding the note to the wider alignment it gives large objects, which
// note readers refuse.
#define NORVA_PACKAGE_NOTE(name, version)                                                                         \
    asm(".pushsection .note.package,\"a\",@note\n\t.popsection");                                                 \
    [[gnu::section(".note.package"), gnu::used, gnu::aligned(4)]] static const norva::note::PackageNote<         \
        sizeof(NORVA_PACKAGE_NOTE_TEXT(name, version))>                                                           \
        norvaPackageNote{4, sizeof(NORVA_PACKAGE_NOTE_TEXT(name, version)), 0xcafe1a7e, "FDO",                    \
                         NORVA_PACKAGE_NOTE_TEXT(name, version)};
