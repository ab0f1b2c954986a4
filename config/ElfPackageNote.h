#pragma once

#include <string>

namespace norva {

// Linux programs carry no version resource; the freedesktop.org package
// metadata note (section ".note.package", owner "FDO", type 0xcafe1a7e, a
// JSON object) is where an ELF file states its package and version. Answers
// the note's "version" text; empty when the file is no ELF file, has no such
// note, or anything on the way lies outside the file or is malformed.
std::string ReadElfPackageVersion(const std::string& fileName);

} // namespace norva
