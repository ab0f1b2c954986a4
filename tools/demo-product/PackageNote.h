#pragma once

// Puts the freedesktop.org package metadata note into the program that
// includes this header once: section ".note.package", owner "FDO", type
// 0xcafe1a7e, and a JSON object naming the package and its version. The
// setup reads the version from it as a Windows program's version resource.

#include <cstddef>
#include <cstdint>

#define NORVA_PACKAGE_NOTE_TEXT(name, version) "{\"type\":\"norva\",\"name\":\"" name "\",\"version\":\"" version "\"}"

namespace norva::note {

template <std::size_t N>
struct alignas(4) PackageNote {
    std::uint32_t nameSize = 4;
    std::uint32_t descSize = N;
    std::uint32_t type = 0xcafe1a7e;
    char owner[4] = {'F', 'D', 'O', '\0'};
    char desc[(N + 3) & ~std::size_t{3}] = {};

    constexpr explicit PackageNote(const char (&json)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            desc[i] = json[i];
    }
};

} // namespace norva::note

// The explicit alignment keeps the compiler from padding the note to the
// wider alignment it gives large objects, which note readers refuse.
#define NORVA_PACKAGE_NOTE(name, version)                                                                         \
    [[gnu::section(".note.package"), gnu::used, gnu::aligned(4)]] static constexpr norva::note::PackageNote norvaPackageNote{     \
        NORVA_PACKAGE_NOTE_TEXT(name, version)};
